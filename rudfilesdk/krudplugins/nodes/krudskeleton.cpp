/*
 * Implements a skeleton attribute whose type decides its name, its flags and whether its colour
 * counts. The type and the record of what was set explicitly are plain members beside the
 * properties, so Reset, CopyFrom and Clone have to carry them separately. Colour may be set
 * through SetLimbNodeColor only after a fitting type has been chosen.
 */
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudwordlists.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"

namespace rudsdk_20102 {

KRudClassId KRudSkeleton::ClassId;

namespace {

constexpr double kDefaultSize = 100.0;
constexpr double kDefaultLimbLength = 1.0;

bool IsKnown(KRudSkeleton::ESkeletonType type)
{
    // Relies on the types being contiguous from eROOT to eEFFECTOR. SetSkeletonType stores
    // whatever it is given, so the name lookup needs this test.
    return type >= KRudSkeleton::eROOT && type <= KRudSkeleton::eEFFECTOR;
}

bool HasLimbNodeColor(KRudSkeleton::ESkeletonType type)
{
    return type == KRudSkeleton::eLIMB || type == KRudSkeleton::eLIMB_NODE;
}

}  // namespace

KRudSkeleton::KRudSkeleton(KRudObjectRegistrar* manager, const char* name)
    : KRudNodeAttribute(manager, name)
{
}

bool KRudSkeleton::ConstructProperties(bool forceSet)
{
    KRudNodeAttribute::ConstructProperties(forceSet);
    const KRudDataType& number = KRudGetDataType(eDT_NUMBER);
    mSize.StaticInit(this, "Size", number, kDefaultSize, forceSet);
    mLimbLength.StaticInit(this, "LimbLength", number, kDefaultLimbLength, forceSet, eFLAG_UIH);
    return true;
}

bool KRudSkeleton::Construct(KRudObject* source)
{
    const bool constructed = KRudNodeAttribute::Construct(source);
    Reset(source == nullptr);
    return constructed;
}

void KRudSkeleton::Reset(bool setDefaults)
{
    mSkeletonType = eROOT;
    if (setDefaults) {
        // Written through SetColor because the type is eROOT by now, and SetLimbNodeColor would
        // refuse it.
        SetColor(GetLimbNodeColorDefault());
        Color.ModifyFlag(eFLAG_NOT_SAVED, true);
        const double size = kDefaultSize;
        const double limbLength = kDefaultLimbLength;
        mSize.Set(&size, eRUD_NUMBER);
        mLimbLength.Set(&limbLength, eRUD_NUMBER);
    }
    // Comes last so that a fresh or reset skeleton counts nothing as set, defaults included.
    mSetFlags = KSetFlags();
}

KRudNodeAttribute::EAttributeType KRudSkeleton::GetAttributeType() const
{
    return eSKELETON;
}

KString KRudSkeleton::GetTypeName() const
{
    // Indexed by type; an eEFFECTOR also calls itself "Root".
    static const char* const kNames[] = {"Root", "Limb", "LimbNode", "Root"};
    return KString(IsKnown(mSkeletonType) ? kNames[mSkeletonType] : "");
}

KStringList KRudSkeleton::GetTypeFlags() const
{
    if (HasLimbNodeColor(mSkeletonType))
        return KRudTypeFlags({"Skeleton"});
    if (IsKnown(mSkeletonType))
        return KRudTypeFlags({"Null", "Skeleton", "Root"});
    return KStringList();
}

void KRudSkeleton::SetSkeletonType(ESkeletonType type)
{
    mSkeletonType = type;
    mSetFlags.mSkeletonType = true;
    // The colour is marked for saving only for eLIMB and eLIMB_NODE, so the flag has to follow
    // each change of type.
    Color.ModifyFlag(eFLAG_NOT_SAVED, !HasLimbNodeColor(type));
}

void KRudSkeleton::SetColor(const KRudColor& color)
{
    rudDouble3 value;
    value[0] = color.GetRed();
    value[1] = color.GetGreen();
    value[2] = color.GetBlue();
    Color.Set(&value, eRUD_VECTOR);
}

bool KRudSkeleton::SetLimbNodeColor(const KRudColor& color)
{
    if (!HasLimbNodeColor(mSkeletonType))
        return false;
    SetColor(color);
    mSetFlags.mLimbNodeColor = true;
    return true;
}

KRudColor KRudSkeleton::GetLimbNodeColor() const
{
    const rudDouble3 color = Color.Get();
    // The property holds three components, so alpha is not kept and reads back as 1.0.
    return KRudColor(color[0], color[1], color[2], 1.0);
}

KRudColor KRudSkeleton::GetLimbNodeColorDefault()
{
    return KRudColor(0.8, 0.8, 0.8, 1.0);
}

KRudSkeleton& KRudSkeleton::CopyFrom(const KRudSkeleton& other)
{
    Reset(true);
    // The type goes before the colour, which SetLimbNodeColor takes only for a limb or limb node.
    SetSkeletonType(other.mSkeletonType);
    mSize.CopyValue(other.mSize);
    mSetFlags.mSize = true;
    // For other types the limb length stays at the 1.0 that Reset wrote.
    if (other.mSkeletonType == eLIMB) {
        mLimbLength.CopyValue(other.mLimbLength);
        mSetFlags.mLimbLength = true;
    }
    if (HasLimbNodeColor(other.mSkeletonType))
        SetLimbNodeColor(other.GetLimbNodeColor());
    // Replaces the marks made while copying, so that a size the other never set explicitly does
    // not count as set here.
    mSetFlags = other.mSetFlags;
    return *this;
}

KRudObject* KRudSkeleton::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    if (KRudSkeleton* skeleton = KRudCast<KRudSkeleton>(clone)) {
        skeleton->SetNameAndInitialName("");
        // An instance needs just the plain members, since Construct leaves the type at eROOT and
        // the set flags empty.
        if (cloneType == 1) {
            skeleton->mSkeletonType = mSkeletonType;
            skeleton->mSetFlags = mSetFlags;
        } else {
            skeleton->CopyFrom(*this);
        }
    }
    return clone;
}

KRudSkeleton* KRudSkeleton::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
