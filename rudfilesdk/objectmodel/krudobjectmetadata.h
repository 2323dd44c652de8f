#ifndef RUDFILESDK_OBJECTMODEL_KRUDOBJECTMETADATA_H
#define RUDFILESDK_OBJECTMODEL_KRUDOBJECTMETADATA_H

// KRudObjectMetaData: an object that only carries metadata in its
// properties. Registered with the RUD type "ObjectMetaData".

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudObjectMetaData : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudObjectMetaData)

public:
    // Clone type 1: an instance that shares this object's property values
    // until it sets its own; type 2: a fresh object of the class; any other
    // type: null. The clone takes this object's names and, with a
    // container, becomes one of the container's source objects.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, null unless the result is a KRudObjectMetaData.
    KRudObjectMetaData* TypedClone(KRudObject* container, int cloneType) const;
    // "ObjectMetaData".
    KString GetTypeName() const override;
    // Empty.
    KStringList GetTypeFlags() const override;

protected:
    KRudObjectMetaData(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudObjectMetaData() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDOBJECTMETADATA_H
