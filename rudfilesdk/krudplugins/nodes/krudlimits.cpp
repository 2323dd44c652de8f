/*
 * Reads and changes the translation, rotation and scaling limits held inside a transform
 * definition. A KRudLimits stores no limits itself: each access asks Range for the part of the
 * definition that its kind selects, and an unknown kind makes writes do nothing and reads report
 * everything off. Flag changes go through WriteFlags, which moves the value stamp so that node
 * evaluations notice them. KRudNodeLimits puts three such views over one definition.
 */
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"

#include <initializer_list>

#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"

namespace rudsdk_20102 {

namespace {

constexpr int kMinBits[3] = {KRudNodeLimitRange::eMIN_X, KRudNodeLimitRange::eMIN_Y,
                             KRudNodeLimitRange::eMIN_Z};
constexpr int kMaxBits[3] = {KRudNodeLimitRange::eMAX_X, KRudNodeLimitRange::eMAX_Y,
                             KRudNodeLimitRange::eMAX_Z};
// The active flag is left out of this mask, so GetAnyMinMaxEnabled can be true while GetActive is
// false.
constexpr int kEnableBits = KRudNodeLimitRange::eMIN_X | KRudNodeLimitRange::eMIN_Y |
                            KRudNodeLimitRange::eMIN_Z | KRudNodeLimitRange::eMAX_X |
                            KRudNodeLimitRange::eMAX_Y | KRudNodeLimitRange::eMAX_Z;

int WithBit(int flags, int bit, bool on)
{
    return on ? flags | bit : flags & ~bit;
}

// A node's evaluation notes which of its ranges have flags when the value
// stamp moves (krudnodelookups.h); flags written as they were change
// nothing it noted, so the stamp stays.
void WriteFlags(KRudNodeLimitRange& range, int flags)
{
    if (range.mFlags == flags)
        return;
    range.mFlags = flags;
    KRudValueStamp::Advance();
}

// All three bits are worked out before the single write, so one call moves the stamp at most once.
// With only eMIN_Y set, SetMinEnabled(true, false, false) leaves only eMIN_X; the active flag and
// the maximum bits keep their state.
void SetBits(KRudNodeLimitRange* range, const int (&bits)[3], bool x, bool y, bool z)
{
    if (range)
        WriteFlags(*range, WithBit(WithBit(WithBit(range->mFlags, bits[0], x), bits[1], y), bits[2], z));
}

void GetBits(const KRudNodeLimitRange* range, const int (&bits)[3], bool& x, bool& y, bool& z)
{
    const int flags = range ? range->mFlags : 0;
    x = (flags & bits[0]) != 0;
    y = (flags & bits[1]) != 0;
    z = (flags & bits[2]) != 0;
}

// The target keeps its own fourth component; the one in source is ignored.
void SetXYZ(KRudVector4& target, const KRudVector4& source)
{
    target.Set(source[0], source[1], source[2], target[3]);
}

}  // namespace

// ---------------------------------------------------------------- KRudLimits

KRudLimits::KRudLimits(KRudTransformDefinition* definition, int kind)
    : mDefinition(definition ? definition : new KRudTransformDefinition),
      mOwnsDefinition(!definition),
      mKind(kind)
{
}

// The definition is deleted only when the constructor was given null and made one itself. A
// definition passed in belongs to the caller and must outlive this object.
KRudLimits::~KRudLimits()
{
    if (mOwnsDefinition)
        delete mDefinition;
}

// Null for a kind outside the three, which is why callers test the result. The pointer leads into
// the definition itself, so writing through it changes what other views of the same definition
// see.
KRudNodeLimitRange* KRudLimits::Range() const
{
    switch (mKind) {
    case eTRANSLATION: return &mDefinition->mTranslationLimits;
    case eROTATION: return &mDefinition->mRotationSpace.mRotationLimits;
    case eSCALING: return &mDefinition->mScalingLimits;
    default: return nullptr;
    }
}

void KRudLimits::SetActive(bool active)
{
    if (KRudNodeLimitRange* range = Range())
        WriteFlags(*range, WithBit(range->mFlags, KRudNodeLimitRange::eLIMIT_ACTIVE, active));
}

bool KRudLimits::GetActive() const
{
    const KRudNodeLimitRange* range = Range();
    return range && (range->mFlags & KRudNodeLimitRange::eLIMIT_ACTIVE) != 0;
}

void KRudLimits::SetMinEnabled(bool x, bool y, bool z)
{
    SetBits(Range(), kMinBits, x, y, z);
}

void KRudLimits::SetMaxEnabled(bool x, bool y, bool z)
{
    SetBits(Range(), kMaxBits, x, y, z);
}

void KRudLimits::GetMinEnabled(bool& x, bool& y, bool& z) const
{
    GetBits(Range(), kMinBits, x, y, z);
}

void KRudLimits::GetMaxEnabled(bool& x, bool& y, bool& z) const
{
    GetBits(Range(), kMaxBits, x, y, z);
}

bool KRudLimits::GetAnyMinMaxEnabled() const
{
    const KRudNodeLimitRange* range = Range();
    return range && (range->mFlags & kEnableBits) != 0;
}

void KRudLimits::SetMin(const KRudVector4& min)
{
    if (KRudNodeLimitRange* range = Range())
        SetXYZ(range->mMin, min);
}

void KRudLimits::SetMax(const KRudVector4& max)
{
    if (KRudNodeLimitRange* range = Range())
        SetXYZ(range->mMax, max);
}

KRudVector4 KRudLimits::GetMin() const
{
    const KRudNodeLimitRange* range = Range();
    return range ? range->mMin : KRudVector4();
}

KRudVector4 KRudLimits::GetMax() const
{
    const KRudNodeLimitRange* range = Range();
    return range ? range->mMax : KRudVector4();
}

// The result starts as a copy of the input, so an unknown kind hands the vector back unchanged.
KRudVector4 KRudLimits::Apply(const KRudVector4& vector) const
{
    KRudVector4 result(vector);
    if (const KRudNodeLimitRange* range = Range())
        range->Apply(result, vector);
    return result;
}

// ------------------------------------------------------------ KRudNodeLimits

KRudNodeLimits::KRudNodeLimits(KRudNode* node, KRudTransformDefinition& definition)
    : mTranslation(&definition, KRudLimits::eTRANSLATION),
      mRotation(&definition, KRudLimits::eROTATION),
      mScaling(&definition, KRudLimits::eSCALING),
      mNode(node),
      mDefinition(definition)
{
    // A node's limits start switched off whatever flags the definition came with: the active flag
    // and the six minimum and maximum bits are cleared in each range, while the bounds and other
    // flags stay. The stamp moves only for a range that had one of these bits set.
    for (KRudNodeLimitRange* range : {&definition.mTranslationLimits,
                                      &definition.mRotationSpace.mRotationLimits,
                                      &definition.mScalingLimits})
        WriteFlags(*range, range->mFlags & ~(KRudNodeLimitRange::eLIMIT_ACTIVE | kEnableBits));
}

KRudLimits* KRudNodeLimits::GetLimits(int kind)
{
    switch (kind) {
    case KRudLimits::eTRANSLATION: return &mTranslation;
    case KRudLimits::eROTATION: return &mRotation;
    case KRudLimits::eSCALING: return &mScaling;
    default: return nullptr;
    }
}

void KRudNodeLimits::CopyFrom(const KRudNodeLimits& other)
{
    // The whole definition is assigned, not just its three limit ranges, so whatever else it holds
    // is replaced too. This bypasses WriteFlags, so the stamp has to be moved here; copying onto
    // itself changes nothing and leaves it alone.
    if (&other != this) {
        mDefinition = other.mDefinition;
        KRudValueStamp::Advance();
    }
}

}  // namespace rudsdk_20102
