/*
 * Sets up the parent-child constraint's properties and looks up the offsets kept for each parent.
 * The getters and SetRotationOffset both go through FindOffset, which turns a source object into a
 * property name, so reading and writing reach the same property. Offsets are looked up on each
 * call and not cached in members.
 */
#include "rudfilesdk/krudplugins/characters/krudconstraintparent.h"

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"

namespace rudsdk_20102 {

namespace {

const char* const kAxes[3] = {"X", "Y", "Z"};

// Binds three switches named prefix plus axis, for example "AffectRotationX", "AffectRotationY"
// and "AffectRotationZ". The array reference makes the compiler insist on exactly three elements,
// which matches the loop bound.
void InitAxisSwitches(KRudTypedProperty<rudBool1> (&switches)[3], KRudObject* owner,
                      const char* prefix, bool defaultValue, bool forceSet)
{
    for (int axis = 0; axis < 3; ++axis) {
        const KString name = KString(prefix) + kAxes[axis];
        switches[axis].StaticInit(owner, name.Buffer(), KRudGetDataType(eDT_BOOL), defaultValue,
                                  forceSet);
    }
}

}  // namespace

bool KRudConstraintParent::ConstructProperties(bool forceSet)
{
    const KRudDataType& boolType = KRudGetDataType(eDT_BOOL);
    const KRudDataType& objectType = KRudGetDataType(eDT_OBJECT);
    mActive.StaticInit(this, "Active", boolType, true, forceSet);
    mLock.StaticInit(this, "Lock", boolType, false, forceSet);
    mConstrainedObject.StaticInit(this, "Constrained object (Child)", objectType);
    mSource.StaticInit(this, "Source (Parent)", objectType);
    InitAxisSwitches(mAffectTranslation, this, "AffectTranslation", true, forceSet);
    InitAxisSwitches(mAffectRotation, this, "AffectRotation", true, forceSet);
    // Scaling starts switched off, unlike translation and rotation, so a new child does not take
    // its parent's scaling until these are set.
    InitAxisSwitches(mAffectScaling, this, "AffectScaling", false, forceSet);
    mWeight.StaticInit(this, "Weight", KRudGetDataType(eDT_WEIGHT), 100.0, forceSet,
                       eANIMATED_SETTING);
    return true;
}

KRudObject* KRudConstraintParent::Clone(KRudObject* container, int cloneType) const
{
    return CloneConstraint(container, cloneType);
}

KRudObject* KRudConstraintParent::GetConstraintSource(int index) const
{
    return mSource.GetSrcObject(index);
}

KRudProperty KRudConstraintParent::FindOffset(const KRudObject* source, const char* suffix) const
{
    if (!source)
        return KRudProperty();
    // A source with initial name "Model::Hips" and type prefix "Model::" gives "Hips", and the
    // suffix ".Offset T" makes it "Hips.Offset T". Using the current name instead would lose the
    // offsets after a rename.
    KString name(source->GetInitialName());
    name.FindAndReplace(source->GetTypePrefix().Buffer(), "");
    name += suffix;
    return FindProperty(name.Buffer(), true);
}

KRudVector4 KRudConstraintParent::GetOffset(const KRudObject* source, const char* suffix) const
{
    const KRudProperty property = FindOffset(source, suffix);
    // A missing property reads as no offset, so callers cannot tell it from a stored zero.
    if (!property.IsValid())
        return KRudVector4(0.0, 0.0, 0.0, 1.0);
    const rudDouble3 value = KRudGet<rudDouble3>(property);
    return KRudVector4(value[0], value[1], value[2], 1.0);
}

KRudVector4 KRudConstraintParent::GetTranslationOffset(const KRudObject* source) const
{
    return GetOffset(source, ".Offset T");
}

KRudVector4 KRudConstraintParent::GetRotationOffset(const KRudObject* source) const
{
    return GetOffset(source, ".Offset R");
}

void KRudConstraintParent::SetRotationOffset(const KRudObject* source, const KRudVector4& offset)
{
    KRudProperty property = FindOffset(source, ".Offset R");
    if (property.IsValid())
        property.Set(offset.Data(), eRUD_VECTOR4, true);
}

}  // namespace rudsdk_20102
