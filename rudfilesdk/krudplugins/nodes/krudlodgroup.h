#ifndef RUDFILESDK_KRUDPLUGINS_NODES_KRUDLODGROUP_H
#define RUDFILESDK_KRUDPLUGINS_NODES_KRUDLODGROUP_H

// KRudLodGroup: the attribute of a level-of-detail group, whose children
// are the levels. The distances at which the levels switch hang below the
// compound "Thresholds" and the levels' display settings below the compound
// "DisplayLevels"; the group itself creates neither's children.

#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

class KRudLodGroup : public KRudNodeAttribute {
    KRUD_OBJECT_DECLARE(KRudLodGroup)

public:
    // eLOD_GROUP.
    EAttributeType GetAttributeType() const override;
    // "LodGroup" and {"LodGroup"}.
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;

    // The values of "MinMaxDistance", "MinDistance" and "MaxDistance" only.
    KRudLodGroup& CopyFrom(const KRudLodGroup& other);
    // Type 1 an instance of this group's properties; type 2 a new group
    // with this name and CopyFrom. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudLodGroup* TypedClone(KRudObject* container, int cloneType) const;

    KRudTypedProperty<rudBool1> mMinMaxDistance;  // "MinMaxDistance", false
    KRudTypedProperty<rudDouble1> mMinDistance;  // "MinDistance", -100.0
    KRudTypedProperty<rudDouble1> mMaxDistance;  // "MaxDistance", 100.0
    KRudTypedProperty<rudBool1> mWorldSpace;  // "WorldSpace", false
    KRudProperty mThresholds;  // "Thresholds", compound
    KRudProperty mDisplayLevels;  // "DisplayLevels", compound

protected:
    KRudLodGroup(KRudObjectRegistrar* manager, const char* name);
    ~KRudLodGroup() override = default;

    bool ConstructProperties(bool forceSet) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_KRUDLODGROUP_H
