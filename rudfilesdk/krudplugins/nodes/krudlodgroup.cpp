/*
 * Sets up the properties of a level-of-detail attribute and copies its distance limits between
 * groups. ConstructProperties binds the members to their named properties, four with a default
 * value and two as bare compounds, and CopyFrom and Clone work through those bound members.
 * CopyFrom carries over the distance limits alone, so a target keeps its own "WorldSpace" value
 * and whatever hangs below its two compounds.
 */
#include "rudfilesdk/krudplugins/nodes/krudlodgroup.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudwordlists.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudLodGroup::ClassId;

KRudLodGroup::KRudLodGroup(KRudObjectRegistrar* manager, const char* name)
    : KRudNodeAttribute(manager, name)
{
}

bool KRudLodGroup::ConstructProperties(bool forceSet)
{
    KRudNodeAttribute::ConstructProperties(forceSet);
    const KRudDataType& boolType = KRudGetDataType(eDT_BOOL);
    const KRudDataType& number = KRudGetDataType(eDT_NUMBER);
    const KRudDataType& compound = KRudGetDataType(eDT_COMPOUND);
    mMinMaxDistance.StaticInit(this, "MinMaxDistance", boolType, false, forceSet);
    mMinDistance.StaticInit(this, "MinDistance", number, -100.0, forceSet);
    mMaxDistance.StaticInit(this, "MaxDistance", number, 100.0, forceSet);
    mWorldSpace.StaticInit(this, "WorldSpace", boolType, false, forceSet);
    mThresholds = KRudProperty::CreateOnObject(this, "Thresholds", compound, "");
    mDisplayLevels = KRudProperty::CreateOnObject(this, "DisplayLevels", compound, "");
    return true;
}

KRudNodeAttribute::EAttributeType KRudLodGroup::GetAttributeType() const
{
    return eLOD_GROUP;
}

KString KRudLodGroup::GetTypeName() const
{
    return KString("LodGroup");
}

KStringList KRudLodGroup::GetTypeFlags() const
{
    return KRudTypeFlags({"LodGroup"});
}

KRudLodGroup& KRudLodGroup::CopyFrom(const KRudLodGroup& other)
{
    mMinMaxDistance.CopyValue(other.mMinMaxDistance);
    mMinDistance.CopyValue(other.mMinDistance);
    mMaxDistance.CopyValue(other.mMaxDistance);
    return *this;
}

KRudObject* KRudLodGroup::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudLodGroup* group = KRudCast<KRudLodGroup>(clone);
    // A type 2 clone is a new group and needs the values written into it. A type 1 clone is an
    // instance of this group's properties, so nothing is copied. The null test covers the types
    // for which no clone is made.
    if (group && cloneType == 2)
        group->CopyFrom(*this);
    return clone;
}

KRudLodGroup* KRudLodGroup::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
