#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDOPTICALREFERENCE_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDOPTICALREFERENCE_H

// KRudOpticalReference: the attribute of an optical reference of a
// motion-capture set-up. It has no property besides "Color".

#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

class KRudOpticalReference : public KRudNodeAttribute {
    KRUD_OBJECT_DECLARE(KRudOpticalReference)

public:
    // eOPTICAL_REFERENCE.
    EAttributeType GetAttributeType() const override;
    // "Optical" and {"Marker"}.
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;

    // Type 1 an instance of this reference's properties, with its name;
    // type 2 an unnamed new reference with nothing copied. Other types:
    // null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudOpticalReference* TypedClone(KRudObject* container, int cloneType) const;

protected:
    KRudOpticalReference(KRudObjectRegistrar* manager, const char* name);
    ~KRudOpticalReference() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDOPTICALREFERENCE_H
