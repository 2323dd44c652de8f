/*
 * Translates the fields of a limits block into calls on the node's limits and on its source pivot
 * set. Translation and scaling values live in the limits of their kind, while the rotation
 * default, rotation type and axis go to the node itself. Apart from the axis length nothing is
 * stored here, so a getter sees changes made to the node elsewhere.
 */
#include "rudfilesdk/krudplugins/nodes/krudnodelimitsaccessor.h"

#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

// The "RotationOrder" items that the rotation type chooses between.
constexpr int kEulerXYZ = 0;
constexpr int kSphericXYZ = 6;

}  // namespace

KRudLimits* KRudNodeLimitsAccessor::Limits(int kind) const
{
    return mLimits.GetLimits(kind);
}

int KRudNodeLimitsAccessor::SourceRotationOrder() const
{
    int order = kEulerXYZ;
    mLimits.GetNode()->GetRotationOrder(KRudNode::eSOURCE_SET, order);
    return order;
}

void KRudNodeLimitsAccessor::SetAuto(int kind, bool isAuto)
{
    KRudLimits* limits = Limits(kind);
    if (!limits)
        return;
    limits->SetActive(!isAuto);
    // One-way: making the rotation limits automatic again clears their active bit but leaves this
    // setting on.
    if (kind == KRudLimits::eROTATION && !isAuto)
        mLimits.GetNode()->SetUseRotationSpaceForLimitOnly(KRudNode::eSOURCE_SET, true);
}

bool KRudNodeLimitsAccessor::GetAuto(int kind) const
{
    const KRudLimits* limits = Limits(kind);
    return !limits || !limits->GetActive();
}

void KRudNodeLimitsAccessor::SetEnable(int kind, bool enable)
{
    KRudLimits* limits = Limits(kind);
    if (!limits || limits->GetAnyMinMaxEnabled() == enable)
        return;
    limits->SetMinEnabled(enable, enable, enable);
    limits->SetMaxEnabled(enable, enable, enable);
}

bool KRudNodeLimitsAccessor::GetEnable(int kind) const
{
    const KRudLimits* limits = Limits(kind);
    return limits && limits->GetAnyMinMaxEnabled();
}

void KRudNodeLimitsAccessor::SetDefault(int kind, const KRudVector4& vector)
{
    if (kind == KRudLimits::eROTATION) {
        mLimits.GetNode()->SetPreRotation(KRudNode::eSOURCE_SET, vector);
    } else if (KRudLimits* limits = Limits(kind)) {
        // Both bounds take the vector, so a maximum must be set after the default. SetDefault with
        // (1, 2, 3), then SetMax with (4, 5, 6), leaves the range between them, and GetDefault
        // still gives (1, 2, 3), as it reads the minimum.
        limits->SetMin(vector);
        limits->SetMax(vector);
    }
}

KRudVector4 KRudNodeLimitsAccessor::GetDefault(int kind) const
{
    if (kind == KRudLimits::eROTATION)
        return mLimits.GetNode()->GetPreRotation(KRudNode::eSOURCE_SET);
    return GetMin(kind);
}

KRudVector4 KRudNodeLimitsAccessor::GetMin(int kind) const
{
    const KRudLimits* limits = Limits(kind);
    return limits ? limits->GetMin() : KRudVector4();
}

void KRudNodeLimitsAccessor::SetMax(int kind, const KRudVector4& max)
{
    if (KRudLimits* limits = Limits(kind))
        limits->SetMax(max);
}

KRudVector4 KRudNodeLimitsAccessor::GetMax(int kind) const
{
    const KRudLimits* limits = Limits(kind);
    return limits ? limits->GetMax() : KRudVector4();
}

void KRudNodeLimitsAccessor::SetRotationType(int type)
{
    mLimits.GetNode()->SetRotationOrder(KRudNode::eSOURCE_SET, type != 0 ? kEulerXYZ : kSphericXYZ);
}

bool KRudNodeLimitsAccessor::GetRotationType() const
{
    // Orders 1 to 5 also read as true, and SetRotationType stores true as 0: order 3 read and
    // written back becomes 0.
    return SourceRotationOrder() != kSphericXYZ;
}

bool KRudNodeLimitsAccessor::GetRotationClampType() const
{
    return SourceRotationOrder() == kSphericXYZ;
}

void KRudNodeLimitsAccessor::SetAxis(const KRudVector4& axis)
{
    // The pivot setter also updates the transform definition's copy and moves the value stamp.
    mLimits.GetNode()->SetPostRotation(KRudNode::eSOURCE_SET, axis);
}

KRudVector4 KRudNodeLimitsAccessor::GetAxis() const
{
    return mLimits.GetNode()->GetPostRotation(KRudNode::eSOURCE_SET);
}

}  // namespace rudsdk_20102
