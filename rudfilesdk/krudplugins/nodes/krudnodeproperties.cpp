// KRudNode: the transform properties and their copies to and from the
// pivot sets and limits.

#include "rudfilesdk/krudplugins/nodes/krudnode.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <typeinfo>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "rudfilesdk/objectmodel/krudtypecopy.h"

namespace rudsdk_20102 {

namespace {

const char* const kRotationOrderWords[] = {"Euler XYZ", "Euler XZY", "Euler YZX", "Euler YXZ",
                                           "Euler ZXY", "Euler ZYX", "Spheric XYZ"};
const char* const kInheritTypeWords[] = {"RrSs", "RSrs", "Rrs"};

// The names of the property triples and limit sets, written out: every node
// looks all of them up.
using KTripleNames = const char* const[3];
KTripleNames kRotationStiffnessNames = {"RotationStiffnessX", "RotationStiffnessY",
                                        "RotationStiffnessZ"};
KTripleNames kMinDampRangeNames = {"MinDampRangeX", "MinDampRangeY", "MinDampRangeZ"};
KTripleNames kMaxDampRangeNames = {"MaxDampRangeX", "MaxDampRangeY", "MaxDampRangeZ"};
KTripleNames kMinDampStrengthNames = {"MinDampStrengthX", "MinDampStrengthY",
                                      "MinDampStrengthZ"};
KTripleNames kMaxDampStrengthNames = {"MaxDampStrengthX", "MaxDampStrengthY",
                                      "MaxDampStrengthZ"};
KTripleNames kPreferedAngleNames = {"PreferedAngleX", "PreferedAngleY", "PreferedAngleZ"};

// "<Kind>Active", "<Kind>Min", "<Kind>Max", then "<Kind>MinX" to "<Kind>MinZ"
// and "<Kind>MaxX" to "<Kind>MaxZ".
struct KLimitNames {
    const char* mActive;
    const char* mMin;
    const char* mMax;
    const char* mMinEnabled[3];
    const char* mMaxEnabled[3];
};
const KLimitNames kTranslationLimitNames = {
    "TranslationActive", "TranslationMin", "TranslationMax",
    {"TranslationMinX", "TranslationMinY", "TranslationMinZ"},
    {"TranslationMaxX", "TranslationMaxY", "TranslationMaxZ"}};
const KLimitNames kRotationLimitNames = {
    "RotationActive", "RotationMin", "RotationMax",
    {"RotationMinX", "RotationMinY", "RotationMinZ"},
    {"RotationMaxX", "RotationMaxY", "RotationMaxZ"}};
const KLimitNames kScalingLimitNames = {
    "ScalingActive", "ScalingMin", "ScalingMax",
    {"ScalingMinX", "ScalingMinY", "ScalingMinZ"},
    {"ScalingMaxX", "ScalingMaxY", "ScalingMaxZ"}};

// The property that mirrors each vector of the source pivot set.
KRudTypedProperty<rudDouble3> KRudNode::* const kPivotProperties[KRudPivotSet::eVECTOR_COUNT] = {
    &KRudNode::mRotationOffset,       &KRudNode::mRotationPivot,      &KRudNode::mPreRotation,
    &KRudNode::mPostRotation,         &KRudNode::mScalingOffset,      &KRudNode::mScalingPivot,
    &KRudNode::mGeometricTranslation, &KRudNode::mGeometricRotation,  &KRudNode::mGeometricScaling,
};

rudDouble3 Triple(double x, double y, double z)
{
    rudDouble3 value;
    value[0] = x;
    value[1] = y;
    value[2] = z;
    return value;
}

rudDouble3 ToTriple(const KRudVector4& vector)
{
    return Triple(vector[0], vector[1], vector[2]);
}

KRudVector4 ToVector(const rudDouble3& value)
{
    return KRudVector4(value[0], value[1], value[2]);
}

void SetVector(KRudTypedProperty<rudDouble3>& property, const KRudVector4& vector)
{
    const rudDouble3 value = ToTriple(vector);
    property.Set(&value, eRUD_VECTOR);
}

void SetBool(KRudTypedProperty<rudBool1>& property, bool value)
{
    property.Set(&value, eRUD_BOOL);
}

void SetInt(KRudTypedProperty<rudInteger1>& property, int value)
{
    property.Set(&value, eRUD_INTEGER);
}

KRudTypedProperty<rudInteger1>& InitEnum(KRudTypedProperty<rudInteger1>& property,
                                         KRudObject* owner, const char* name,
                                         const char* const* words, int wordCount, bool forceSet)
{
    property.StaticInit(owner, name, KRudGetDataType(eDT_ENUM), 0, forceSet);
    if (property.GetEnumCount() == 0) {
        for (int i = 0; i < wordCount; ++i)
            property.AddEnumValue(words[i]);
    }
    return property;
}

// Numbers, 0.0.
void InitNumberTriple(KRudTypedProperty<rudDouble1> (&properties)[3], KRudObject* owner,
                      KTripleNames& names, bool forceSet)
{
    for (int axis = 0; axis < 3; ++axis)
        properties[axis].StaticInit(owner, names[axis], KRudGetDataType(eDT_NUMBER), 0.0, forceSet);
}

void InitLimitProperties(KRudNode::KLimitProperties& limits, KRudObject* owner,
                         const KLimitNames& names, const rudDouble3& max, bool forceSet)
{
    const KRudDataType& boolType = KRudGetDataType(eDT_BOOL);
    const KRudDataType& vectorType = KRudGetDataType(eDT_VECTOR);
    limits.mActive.StaticInit(owner, names.mActive, boolType, false, forceSet);
    limits.mMin.StaticInit(owner, names.mMin, vectorType, Triple(0, 0, 0), forceSet);
    limits.mMax.StaticInit(owner, names.mMax, vectorType, max, forceSet);
    for (int axis = 0; axis < 3; ++axis)
        limits.mMinEnabled[axis].StaticInit(owner, names.mMinEnabled[axis], boolType, false, forceSet);
    for (int axis = 0; axis < 3; ++axis)
        limits.mMaxEnabled[axis].StaticInit(owner, names.mMaxEnabled[axis], boolType, false, forceSet);
}

void LimitsToProperties(const KRudNodeLimitRange& range, KRudNode::KLimitProperties& properties)
{
    using Range = KRudNodeLimitRange;
    constexpr int kMinBits[3] = {Range::eMIN_X, Range::eMIN_Y, Range::eMIN_Z};
    constexpr int kMaxBits[3] = {Range::eMAX_X, Range::eMAX_Y, Range::eMAX_Z};
    SetBool(properties.mActive, (range.mFlags & Range::eLIMIT_ACTIVE) != 0);
    for (int axis = 0; axis < 3; ++axis)
        SetBool(properties.mMinEnabled[axis], (range.mFlags & kMinBits[axis]) != 0);
    SetVector(properties.mMin, range.mMin);
    for (int axis = 0; axis < 3; ++axis)
        SetBool(properties.mMaxEnabled[axis], (range.mFlags & kMaxBits[axis]) != 0);
    SetVector(properties.mMax, range.mMax);
}

// The values of a node's limit properties of one kind.
struct KLimitValues {
    rudBool1 mActive{};
    rudDouble3 mMin{};
    rudDouble3 mMax{};
    rudBool1 mMinEnabled[3]{};
    rudBool1 mMaxEnabled[3]{};
};

// The values the refresh from the properties reads, each as its typed
// property's Get would give it into a zeroed value.
struct KRefreshValues {
    rudBool1 mQuaternionInterpolate{};
    rudDouble3 mPivots[KRudPivotSet::eVECTOR_COUNT]{};
    KLimitValues mLimits[3];
    rudInteger1 mRotationOrder{};
    rudInteger1 mInheritType{};
};

// The most ids a node's inputs may span for its refresh to find their
// values in one pass; a node of the class spans fewer than 50.
constexpr int kMaxInputSpan = 64;

// Calls visit(property, value) for each input of the refresh and the place
// of its value, in the order the properties are made, which is that of
// their ids. Written out rather than listed, so that each call knows its
// property's type.
template <class Visit>
void ForEachInput(const KRudNode& node, KRefreshValues& values, Visit&& visit)
{
    const auto pivots = [&](std::initializer_list<int> which) {
        for (int vector : which)
            visit(node.*kPivotProperties[vector], values.mPivots[vector]);
    };
    const auto limits = [&](const KRudNode::KLimitProperties& properties, KLimitValues& kind) {
        visit(properties.mActive, kind.mActive);
        visit(properties.mMin, kind.mMin);
        visit(properties.mMax, kind.mMax);
        for (int axis = 0; axis < 3; ++axis)
            visit(properties.mMinEnabled[axis], kind.mMinEnabled[axis]);
        for (int axis = 0; axis < 3; ++axis)
            visit(properties.mMaxEnabled[axis], kind.mMaxEnabled[axis]);
    };
    visit(node.mQuaternionInterpolate, values.mQuaternionInterpolate);
    pivots({KRudPivotSet::eROTATION_OFFSET, KRudPivotSet::eROTATION_PIVOT,
            KRudPivotSet::eSCALING_OFFSET, KRudPivotSet::eSCALING_PIVOT});
    limits(node.mTranslationLimitProperties, values.mLimits[0]);
    visit(node.mRotationOrder, values.mRotationOrder);
    pivots({KRudPivotSet::ePRE_ROTATION, KRudPivotSet::ePOST_ROTATION});
    limits(node.mRotationLimitProperties, values.mLimits[1]);
    visit(node.mInheritType, values.mInheritType);
    limits(node.mScalingLimitProperties, values.mLimits[2]);
    pivots({KRudPivotSet::eGEOMETRIC_TRANSLATION, KRudPivotSet::eGEOMETRIC_ROTATION,
            KRudPivotSet::eGEOMETRIC_SCALING});
}

// value as the record holds it: of the value's own type, or an enum item
// read as the integer it is stored as, it needs no conversion.
template <class T>
void CopyFromRecord(const KRudPropertyValue* record, T& value)
{
    if (!record || !record->GetStorage())
        return;
    const int type = record->GetType();
    if (type == KRudTypeCodeOf<T>::value || (std::is_same_v<T, rudInteger1> && type == eRUD_ENUM))
        value = *static_cast<const T*>(record->GetStorage());
    else
        KRudTypeCopy(&value, KRudTypeCodeOf<T>::value, record->GetStorage(), record->GetType());
}

// Reads every input as its typed property's Get would. A node of this very
// class answers every value read of its own properties with yes and does
// nothing more, so its reads skip that question and take the values shown
// for the ids from the first input's to the last's, found in one pass over
// the page chain, once the inputs' ids are seen to rise on one page. An
// object of a derived class, which may answer otherwise, or inputs out of
// id order are read one by one.
void ReadInputs(const KRudNode& node, KRefreshValues& values)
{
    const KRudPropertyHandle& firstHandle = node.mQuaternionInterpolate.GetHandle();
    const KRudPropertyPage* page = firstHandle.GetPage();
    const int first = firstHandle.GetId();
    // Wraps for a last id below the first: then far above the bound.
    const unsigned span = unsigned(node.mGeometricScaling.GetHandle().GetId()) - unsigned(first);
    bool together = typeid(node) == typeid(KRudNode) && page && first >= 0 && span < kMaxInputSpan;
    if (together) {
        // Ids rising on one page from above first - 1 to the last input's
        // are valid handles, each within the range.
        int previous = first - 1;
        ForEachInput(node, values, [&](const KRudProperty& property, auto&) {
            const KRudPropertyHandle& handle = property.GetHandle();
            together &= handle.GetPage() == page && handle.GetId() > previous;
            previous = handle.GetId();
        });
        together &= previous == first + int(span);
    }
    if (!together) {
        ForEachInput(node, values, [](const auto& property, auto& value) {
            property.Get(&value, KRudTypeCodeOf<std::decay_t<decltype(value)>>::value);
        });
        return;
    }
    KRudPropertyValue* records[kMaxInputSpan];
    page->FindValues(first, first + int(span), records);
    ForEachInput(node, values, [&](const KRudProperty& property, auto& value) {
        CopyFromRecord(records[property.GetHandle().GetId() - first], value);
    });
}

// The range as KRudLimits' setters leave it given the values: the active
// and enable bits theirs, other bits kept, x, y, z of the bounds theirs and
// w kept. True when a flag changed, which the caller's value stamp move
// must follow (krudnodelookups.h).
bool ValuesToRange(const KLimitValues& values, KRudNodeLimitRange& range)
{
    using Range = KRudNodeLimitRange;
    constexpr int kMinBits[3] = {Range::eMIN_X, Range::eMIN_Y, Range::eMIN_Z};
    constexpr int kMaxBits[3] = {Range::eMAX_X, Range::eMAX_Y, Range::eMAX_Z};
    int flags = values.mActive ? Range::eLIMIT_ACTIVE : 0;
    for (int axis = 0; axis < 3; ++axis) {
        flags |= values.mMinEnabled[axis] ? kMinBits[axis] : 0;
        flags |= values.mMaxEnabled[axis] ? kMaxBits[axis] : 0;
    }
    flags |= range.mFlags & ~(Range::eLIMIT_ACTIVE | kMinBits[0] | kMinBits[1] | kMinBits[2] |
                              kMaxBits[0] | kMaxBits[1] | kMaxBits[2]);
    range.mMin.Set(values.mMin[0], values.mMin[1], values.mMin[2], range.mMin[3]);
    range.mMax.Set(values.mMax[0], values.mMax[1], values.mMax[2], range.mMax[3]);
    const bool changed = flags != range.mFlags;
    range.mFlags = flags;
    return changed;
}

// Whether two ranges hold the same flags and, to the bit, the same vectors.
bool IsSameRange(const KRudNodeLimitRange& a, const KRudNodeLimitRange& b)
{
    const auto same = [](const KRudVector4& x, const KRudVector4& y) {
        return std::memcmp(x.Data(), y.Data(), sizeof(double) * 4) == 0;
    };
    return a.mFlags == b.mFlags && same(a.mMin, b.mMin) && same(a.mMax, b.mMax) &&
           same(a.mSpare, b.mSpare);
}

// The three limit ranges of a definition, in the order of KRudLimits::EKind.
template <class Definition>
auto LimitRanges(Definition& definition)
{
    using Range = std::conditional_t<std::is_const_v<Definition>, const KRudNodeLimitRange, KRudNodeLimitRange>;
    return std::array<Range*, 3>{&definition.mTranslationLimits,
                                 &definition.mRotationSpace.mRotationLimits,
                                 &definition.mScalingLimits};
}

}  // namespace

bool KRudNode::ConstructProperties(bool forceSet)
{
    KRudTakeNodeContainer::ConstructProperties(forceSet);
    KRudPropertyHandle root = GetRootProperty();
    root.BeginCreateOrFindProperty();

    const KRudDataType& boolType = KRudGetDataType(eDT_BOOL);
    const KRudDataType& vectorType = KRudGetDataType(eDT_VECTOR);
    const KRudDataType& numberType = KRudGetDataType(eDT_NUMBER);
    const rudDouble3 zero = Triple(0, 0, 0);
    const rudDouble3 one = Triple(1, 1, 1);
    const uint32_t transformFlags = eFLAG_ANIMATABLE | eFLAG_ANIMATED;

    mQuaternionInterpolate.StaticInit(this, "QuaternionInterpolate", boolType, false, forceSet);
    mRotationOffset.StaticInit(this, "RotationOffset", vectorType, zero, forceSet);
    mRotationPivot.StaticInit(this, "RotationPivot", vectorType, zero, forceSet);
    mScalingOffset.StaticInit(this, "ScalingOffset", vectorType, zero, forceSet);
    mScalingPivot.StaticInit(this, "ScalingPivot", vectorType, zero, forceSet);
    InitLimitProperties(mTranslationLimitProperties, this, kTranslationLimitNames, zero, forceSet);
    InitEnum(mRotationOrder, this, "RotationOrder", kRotationOrderWords, 7, forceSet);
    mRotationSpaceForLimitOnly.StaticInit(this, "RotationSpaceForLimitOnly", boolType, false,
                                          forceSet);
    InitNumberTriple(mRotationStiffness, this, kRotationStiffnessNames, forceSet);
    mAxisLen.StaticInit(this, "AxisLen", numberType, 10.0, forceSet);
    mPreRotation.StaticInit(this, "PreRotation", vectorType, zero, forceSet);
    mPostRotation.StaticInit(this, "PostRotation", vectorType, zero, forceSet);
    InitLimitProperties(mRotationLimitProperties, this, kRotationLimitNames, zero, forceSet);
    InitEnum(mInheritType, this, "InheritType", kInheritTypeWords, 3, forceSet);
    InitLimitProperties(mScalingLimitProperties, this, kScalingLimitNames, one, forceSet);
    mGeometricTranslation.StaticInit(this, "GeometricTranslation", vectorType, zero, forceSet);
    mGeometricRotation.StaticInit(this, "GeometricRotation", vectorType, zero, forceSet);
    mGeometricScaling.StaticInit(this, "GeometricScaling", vectorType, one, forceSet);
    InitNumberTriple(mMinDampRange, this, kMinDampRangeNames, forceSet);
    InitNumberTriple(mMaxDampRange, this, kMaxDampRangeNames, forceSet);
    InitNumberTriple(mMinDampStrength, this, kMinDampStrengthNames, forceSet);
    InitNumberTriple(mMaxDampStrength, this, kMaxDampStrengthNames, forceSet);
    InitNumberTriple(mPreferedAngle, this, kPreferedAngleNames, forceSet);
    mLookAtProperty.StaticInit(this, "LookAtProperty", KRudGetDataType(eDT_OBJECT));
    mUpVectorProperty.StaticInit(this, "UpVectorProperty", KRudGetDataType(eDT_OBJECT));
    mShow.StaticInit(this, "Show", boolType, true, forceSet);
    mNegativePercentShapeSupport.StaticInit(this, "NegativePercentShapeSupport", boolType, true,
                                            forceSet);
    mDefaultAttributeIndex.StaticInit(this, "DefaultAttributeIndex", KRudGetDataType(eDT_INTEGER),
                                      -1, forceSet);
    mFreeze.StaticInit(this, "Freeze", boolType, false, forceSet);
    mLODBox.StaticInit(this, "LODBox", boolType, false, forceSet);
    mLclTranslation.StaticInit(this, "Lcl Translation", KRudGetDataType(eDT_LCL_TRANSLATION), zero,
                               forceSet, transformFlags);
    mLclRotation.StaticInit(this, "Lcl Rotation", KRudGetDataType(eDT_LCL_ROTATION), zero, forceSet,
                            transformFlags);
    mLclScaling.StaticInit(this, "Lcl Scaling", KRudGetDataType(eDT_LCL_SCALING), one, forceSet,
                           transformFlags);
    // The second "Visibility" data type: a number, where the first is the
    // visibility layer element's bool.
    mVisibility.StaticInit(this, "Visibility", KRudGetDataType(eDT_VISIBILITY_NUMBER), 1.0,
                           forceSet, transformFlags);

    root.EndCreateOrFindProperty();
    return true;
}

// ---------------------------------------------------------------- single properties

bool KRudNode::GetRotationActive() const
{
    return mRotationLimitProperties.mActive.Get();
}

void KRudNode::WriteOwnSetting(KRudProperty& property, const void* value, int type)
{
    // A node of this very class answers a write as its take container
    // does, but for the results its evaluation record keeps: without one
    // the answer is the container's, and the write skips the questions.
    WriteOwnValue(property, value, type, GetClassId() == ClassId && !mEvaluationRecord);
}

void KRudNode::SetRotationActive(bool active)
{
    // A node without transform data shows a shared definition of either.
    if (mTransformData)
        GetLimits().SetRotationActive(active);
    else
        ShowSharedDefinition(active ? uint8_t(mSharedDefinition | kSharedRotationActive)
                                    : uint8_t(mSharedDefinition & ~kSharedRotationActive));
    WriteOwnSetting(mRotationLimitProperties.mActive, &active, eRUD_BOOL);
}

void KRudNode::SetTransformationInheritType(int type)
{
    // Given as the property's own type (an enum, stored as an int), the
    // value is compared and copied as it is, without a conversion.
    WriteOwnSetting(mInheritType, &type, eRUD_ENUM);
    ShowInheritType(type);
    KRudValueStamp::Advance();
}

void KRudNode::ShowInheritType(int type)
{
    if (type == ShownDefinition().mInheritType)
        return;
    // The shared definitions hold the inherit types there are.
    if (!mTransformData && type >= 0 && type <= KRudTransformDefinition::eINHERIT_RRS) {
        ShowSharedDefinition(uint8_t((mSharedDefinition & ~(3 << kSharedInheritShift)) |
                                     type << kSharedInheritShift));
    } else {
        GetTransformData().mDefinition.mInheritType = type;
        KRudValueStamp::Advance();
    }
}

void KRudNode::GetTransformationInheritType(int& type) const
{
    type = mInheritType.Get();
}

void KRudNode::SetDefaultTranslation(const KRudVector4& translation)
{
    const rudDouble3 value = ToTriple(translation);
    WriteOwnSetting(mLclTranslation, &value, eRUD_VECTOR);
}

void KRudNode::SetDefaultRotation(const KRudVector4& rotation)
{
    const rudDouble3 value = ToTriple(rotation);
    WriteOwnSetting(mLclRotation, &value, eRUD_VECTOR);
}

bool KRudNode::SetDefaultScaling(const KRudVector4& scaling)
{
    if (!mLclScaling.IsValid())
        return false;
    const rudDouble3 value = ToTriple(scaling);
    WriteOwnSetting(mLclScaling, &value, eRUD_VECTOR);
    return true;
}

KRudVector4 KRudNode::GetDefaultTranslation() const
{
    return ToVector(mLclTranslation.Get());
}

KRudVector4 KRudNode::GetDefaultRotation() const
{
    return ToVector(mLclRotation.Get());
}

KRudVector4 KRudNode::GetDefaultScaling() const
{
    return ToVector(mLclScaling.Get());
}

// ---------------------------------------------------------------- records and properties

void KRudNode::UpdatePropertiesFromPivotsAndLimits()
{
    // Copies: the writes below may make the transform data.
    const KRudPivotSet source = ShownPivotSet(eSOURCE_SET);
    for (int which = 0; which < KRudPivotSet::eVECTOR_COUNT; ++which)
        SetVector(this->*kPivotProperties[which], source.mVectors[which]);
    SetInt(mRotationOrder, source.mRotationOrder);
    SetBool(mRotationSpaceForLimitOnly, source.mRotationSpaceForLimitOnly);
    SetBool(mQuaternionInterpolate, source.mQuaternionInterpolation);

    KRudNode::KLimitProperties* const properties[3] = {
        &mTranslationLimitProperties, &mRotationLimitProperties, &mScalingLimitProperties};
    const auto ranges = LimitRanges(ShownDefinition());
    const KRudNodeLimitRange shown[3] = {*ranges[0], *ranges[1], *ranges[2]};
    for (int kind = 0; kind < 3; ++kind)
        LimitsToProperties(shown[kind], *properties[kind]);
}

void KRudNode::UpdatePivotsAndLimitsFromProperties()
{
    // Nothing below writes a property, so each is read once.
    KRefreshValues values;
    ReadInputs(*this, values);
    const bool quaternionInterpolate = values.mQuaternionInterpolate;

    const KRudPivotSet& defaults = KRudPivotSet::Default();
    bool pivotsAtDefaults = values.mRotationOrder == 0 && !quaternionInterpolate;
    for (int which = 0; which < KRudPivotSet::eVECTOR_COUNT; ++which) {
        for (int axis = 0; axis < 3; ++axis)
            pivotsAtDefaults &= values.mPivots[which][axis] == defaults.mVectors[which][axis];
    }

    if (!pivotsAtDefaults) {
        SetRotationOrder(eSOURCE_SET, values.mRotationOrder);
        for (int which = 0; which < KRudPivotSet::eVECTOR_COUNT; ++which)
            SetPivotVector(eSOURCE_SET, which, ToVector(values.mPivots[which]));
        SetUseRotationSpaceForLimitOnly(eSOURCE_SET, KRudGet<rudBool1>(mRotationSpaceForLimitOnly));
        if (quaternionInterpolate)
            GetTransformData().EditPivotSet(eSOURCE_SET).mQuaternionInterpolation = true;
        if (mTransformData)
            mTransformData->ResetPivotSet(eDESTINATION_SET);
    }

    // The limits' blocks, the stamp moved once for the three. A node
    // without transform data whose limits come out as those of a node
    // without data after reading default limit properties (the rotation
    // limits active or not) needs none: it shows a shared definition.
    const auto shown = LimitRanges(ShownDefinition());
    KRudNodeLimitRange ranges[3] = {*shown[0], *shown[1], *shown[2]};
    bool flagsChanged = false;
    for (int kind = 0; kind < 3; ++kind)
        flagsChanged |= ValuesToRange(values.mLimits[kind], ranges[kind]);
    const bool rotationActive = (ranges[1].mFlags & KRudNodeLimitRange::eLIMIT_ACTIVE) != 0;
    const auto read = LimitRanges(KRudNodeTransformData::DefaultDefinition(
        true, rotationActive, mSharedDefinition >> kSharedInheritShift));
    if (!mTransformData && IsSameRange(ranges[0], *read[0]) && IsSameRange(ranges[1], *read[1]) &&
        IsSameRange(ranges[2], *read[2])) {
        mSharedDefinition = uint8_t((mSharedDefinition & ~kSharedRotationActive) | kSharedLimitsRead |
                                    (rotationActive ? kSharedRotationActive : 0));
    } else {
        const auto written = LimitRanges(GetTransformData().mDefinition);
        for (int kind = 0; kind < 3; ++kind)
            *written[kind] = ranges[kind];
    }
    if (flagsChanged)
        KRudValueStamp::Advance();
    // The default evaluation reads the definition's inherit type, a timed
    // one the property's: after a read both see the property's.
    ShowInheritType(values.mInheritType);

    if (quaternionInterpolate) {
        for (int take = 0; take < GetTakeNodeCount(); ++take) {
            if (KFCurveNode* rotation = FindPropertyCurveNode(mLclRotation, GetTakeNodeName(take)))
                rotation->SetQuaternionInterpolation(true);
        }
    }
}

}  // namespace rudsdk_20102
