#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDNULL_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDNULL_H

// KRudNull: the attribute of a node that is a bare transform, drawn as a
// cross or not at all. Its type name and type flag are "Null".

#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

// Nulls are made with their nodes and, like them, taken from slabs in
// creation order (krudcreationorderslabs.h).
class KRudNull : public KRudNodeAttribute, public KRudCreationOrderAllocated<KRudNull> {
    KRUD_OBJECT_DECLARE(KRudNull)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudNull)

public:
    // Values of "Look".
    enum ELook { eNONE = 0, eCROSS = 1 };

    // eNULL.
    EAttributeType GetAttributeType() const override;
    // "Null" and {"Null"}.
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;

    // The values of "Size" and "Look".
    KRudNull& CopyFrom(const KRudNull& other);
    // Type 1 an instance of this null's properties; type 2 a new null with
    // this name and CopyFrom. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudNull* TypedClone(KRudObject* container, int cloneType) const;

    // The attribute's construction; a fresh null (no source) gets "Size"
    // 100 and "Look" eCROSS.
    bool Construct(KRudObject* source) override;

    KRudTypedProperty<rudDouble1> mSize;  // "Size", 100.0
    KRudTypedProperty<rudInteger1> mLook;  // "Look", enum ELook, eCROSS

protected:
    KRudNull(KRudObjectRegistrar* manager, const char* name);
    ~KRudNull() override = default;

    bool ConstructProperties(bool forceSet) override;

private:
    void SetDefaults();
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDNULL_H
