/*
 * Keeps a marker's type number and its type-specific properties in step when the type changes
 * through SetType, and reads and writes the reach values of an IK effector. The table behind
 * TypeProperties says which properties belong to a type, and SetType removes and adds by it. The
 * reach accessors ask for both the right type and an existing property, since Reset, CopyFrom and
 * Clone store the number without touching properties.
 */
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudwordlists.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"

namespace rudsdk_20102 {

KRudClassId KRudMarker::ClassId;

namespace {

// Indexed by EType, so the order has to follow the enum. GetTypeName checks the range before it
// reads.
const char* const kTypeNames[] = {"Marker", "OpticalMarker", "FKEffector", "IKEffector"};
const char* const kOcclusion = "Occlusion";
const char* const kIKReachTranslation = "IK Reach Translation";
const char* const kIKReachRotation = "IK Reach Rotation";

constexpr double kDefaultSize = 100.0;

// The type-specific properties, each with its data type of the same name.
struct KTypeProperty {
    const char* mName;
    int mDataType;
};

// mCount says how many entries are filled. The loops in SetType stop there, so the null names of
// unfilled entries are not looked up. A type with a third property needs a larger array.
struct KTypeProperties {
    KTypeProperty mProperties[2];
    int mCount;
};

const KTypeProperties& TypeProperties(KRudMarker::EType type)
{
    static const KTypeProperties none{{}, 0};
    static const KTypeProperties optical{{{kOcclusion, eDT_OCCLUSION}}, 1};
    static const KTypeProperties ikEffector{
        {{kIKReachTranslation, eDT_IK_REACH_TRANSLATION}, {kIKReachRotation, eDT_IK_REACH_ROTATION}},
        2};
    switch (type) {
    case KRudMarker::eOPTICAL: return optical;
    case KRudMarker::eIK_EFFECTOR: return ikEffector;
    default: return none;
    }
}

}  // namespace

KRudMarker::KRudMarker(KRudObjectRegistrar* manager, const char* name)
    : KRudNodeAttribute(manager, name)
{
}

bool KRudMarker::ConstructProperties(bool forceSet)
{
    KRudNodeAttribute::ConstructProperties(forceSet);
    mLook.StaticInit(this, "Look", KRudGetDataType(eDT_ENUM), eCUBE, forceSet);
    KRudAddEnumWords(mLook, {"Cube", "Hard Cross", "Light Cross", "Sphere"});
    mSize.StaticInit(this, "Size", KRudGetDataType(eDT_NUMBER), kDefaultSize, forceSet);
    mShowLabel.StaticInit(this, "ShowLabel", KRudGetDataType(eDT_BOOL), false, forceSet);
    mIKPivot.StaticInit(this, "IKPivot", KRudGetDataType(eDT_VECTOR3D), rudDouble3(), forceSet);
    return true;
}

bool KRudMarker::Construct(KRudObject* source)
{
    const bool constructed = KRudNodeAttribute::Construct(source);
    // A marker made from a source keeps the property values it has from there; only the type
    // number goes back to eSTANDARD, and Clone stores the right one afterwards.
    Reset(source == nullptr);
    return constructed;
}

void KRudMarker::Reset(bool setDefaults)
{
    mType = eSTANDARD;
    if (!setDefaults)
        return;
    const int look = eCUBE;
    const double size = kDefaultSize;
    rudDouble3 red;
    red[0] = 1.0;
    const bool showLabel = false;
    const rudDouble3 zero;
    mLook.Set(&look, eRUD_INTEGER);
    mSize.Set(&size, eRUD_NUMBER);
    Color.Set(&red, eRUD_VECTOR);
    mShowLabel.Set(&showLabel, eRUD_BOOL);
    mIKPivot.Set(&zero, eRUD_VECTOR);
}

KRudNodeAttribute::EAttributeType KRudMarker::GetAttributeType() const
{
    return eMARKER;
}

KString KRudMarker::GetTypeName() const
{
    const bool known = mType >= eSTANDARD && mType <= eIK_EFFECTOR;
    return KString(known ? kTypeNames[mType] : "");
}

KStringList KRudMarker::GetTypeFlags() const
{
    return KRudTypeFlags({"Marker"});
}

void KRudMarker::SetType(EType type)
{
    if (type == mType)
        return;
    // Read before ClearNode drops the link, so that SetNode can restore it at the end.
    KRudNode* node = GetNode();
    ClearNode();

    // Going from eOPTICAL to eIK_EFFECTOR destroys "Occlusion" here and creates the two reach
    // properties below. Going from eSTANDARD to eFK_EFFECTOR does neither, as both have the empty
    // set.
    const KTypeProperties& removed = TypeProperties(mType);
    for (int i = 0; i < removed.mCount; ++i) {
        KRudProperty property = FindProperty(removed.mProperties[i].mName);
        if (property.IsValid())
            property.Destroy();
    }
    const KTypeProperties& addedProperties = TypeProperties(type);
    for (int i = 0; i < addedProperties.mCount; ++i) {
        const KTypeProperty& added = addedProperties.mProperties[i];
        // A property of that name that is already there keeps its value and flags instead of going
        // back to 0.0.
        if (FindProperty(added.mName).IsValid())
            continue;
        KRudProperty property =
            KRudProperty::CreateOnObject(this, added.mName, KRudGetDataType(added.mDataType), "");
        if (property.IsValid()) {
            const double zero = 0.0;
            property.ModifyFlag(eFLAG_ANIMATABLE, true);
            property.Set(&zero, eRUD_NUMBER);
        }
    }

    mType = type;
    if (node)
        SetNode(node);
}

KRudProperty KRudMarker::FindIKReach(const char* name) const
{
    // The type is tested first, so a reach property on a marker of another type is not reported.
    // The empty property given instead fails the callers' IsValid test.
    return mType == eIK_EFFECTOR ? FindProperty(name) : KRudProperty();
}

void KRudMarker::SetIKReach(const char* name, double reach)
{
    KRudProperty property = FindIKReach(name);
    if (property.IsValid())
        property.Set(&reach, eRUD_NUMBER);
}

double KRudMarker::GetIKReachTranslation() const
{
    const KRudProperty property = FindIKReach(kIKReachTranslation);
    return property.IsValid() ? KRudGet<rudDouble1>(property) : 0.0;
}

double KRudMarker::GetIKReachRotation() const
{
    const KRudProperty property = FindIKReach(kIKReachRotation);
    return property.IsValid() ? KRudGet<rudDouble1>(property) : 0.0;
}

void KRudMarker::SetIKReachTranslation(double reach)
{
    SetIKReach(kIKReachTranslation, reach);
}

void KRudMarker::SetIKReachRotation(double reach)
{
    SetIKReach(kIKReachRotation, reach);
}

KRudMarker& KRudMarker::CopyFrom(const KRudMarker& other)
{
    // The number is stored without SetType, so no property is added or removed. A target that
    // becomes an IK effector this way and lacks the reach properties reads 0.0 from both reach
    // getters and ignores the setters.
    mType = other.mType;
    mLook.CopyValue(other.mLook);
    mSize.CopyValue(other.mSize);
    mShowLabel.CopyValue(other.mShowLabel);
    Color.CopyValue(other.Color);
    return *this;
}

KRudObject* KRudMarker::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    if (KRudMarker* marker = KRudCast<KRudMarker>(clone)) {
        if (cloneType == 1) {
            // The type is a plain member, not a property, so an instance of the properties does
            // not carry it.
            marker->mType = mType;
        } else {
            marker->SetNameAndInitialName("");
            marker->CopyFrom(*this);
        }
    }
    return clone;
}

KRudMarker* KRudMarker::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
