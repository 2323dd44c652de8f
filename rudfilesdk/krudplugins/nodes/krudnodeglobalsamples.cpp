/*
 * Keeps, per node and time, the transform cache an evaluation leaves in the node, so a repeated
 * request returns the kept global matrix. On a miss, Evaluate first puts the parent's kept cache
 * for that time back, then evaluates the node, and Global copies the node's cache into the map.
 */
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeglobalsamples.h"

#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"

namespace rudsdk_20102 {

KRudAffineMatrix KRudNodeGlobalSamples::Global(KRudNode& node, const KTime& time)
{
    KSamples& samples = mSamples[&node];
    const auto kept = samples.find(time.Get());
    if (kept != samples.end())
        return kept->second.mGlobal;
    const KRudAffineMatrix global = Evaluate(node, time);
    // Must follow Evaluate: copied earlier, the cache could belong to another time and be kept
    // under this key.
    samples.emplace(time.Get(), node.GetTransformData().mTimeCache);
    return global;
}

KRudAffineMatrix KRudNodeGlobalSamples::Evaluate(KRudNode& node, const KTime& time)
{
    // The parent's evaluation at time, handed back, is the one the node's
    // evaluation reads; without it the node goes up as usual.
    KRudNode* parent = node.GetParent();
    if (const KRudNodeTransformCache* above = parent ? Find(*parent, time) : nullptr)
        parent->GetTransformData().mTimeCache = *above;
    return node.EvaluateGlobalTransform(time, mSet);
}

const KRudNodeTransformCache* KRudNodeGlobalSamples::Find(const KRudNode& node, const KTime& time) const
{
    const auto found = mSamples.find(&node);
    if (found == mSamples.end())
        return nullptr;
    const auto kept = found->second.find(time.Get());
    return kept != found->second.end() ? &kept->second : nullptr;
}

}  // namespace rudsdk_20102
