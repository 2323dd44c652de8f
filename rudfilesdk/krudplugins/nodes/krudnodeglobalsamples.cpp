#include "rudfilesdk/krudplugins/nodes/internal/krudnodeglobalsamples.h"

#include <algorithm>

#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"

namespace rudsdk_20102 {

KRudAffineMatrix KRudNodeGlobalSamples::Global(KRudNode& node, const KTime& time)
{
    std::vector<KSample>& samples = mSamples[&node];
    const auto at = std::lower_bound(samples.begin(), samples.end(), time, Earlier);
    if (at != samples.end() && at->mTime == time)
        return at->mEvaluation.mGlobal;
    const KRudAffineMatrix global = Evaluate(node, time);
    samples.insert(at, KSample{time, node.GetTransformData().mTimeCache});
    return global;
}

KRudAffineMatrix KRudNodeGlobalSamples::Evaluate(KRudNode& node, const KTime& time)
{
    // The parent's evaluation at time, handed back, is the one the node's
    // evaluation reads; without it the node goes up as usual.
    KRudNode* parent = node.GetParent();
    if (const KSample* above = parent ? Find(*parent, time) : nullptr)
        parent->GetTransformData().mTimeCache = above->mEvaluation;
    return node.EvaluateGlobalTransform(time, mSet);
}

const KRudNodeGlobalSamples::KSample* KRudNodeGlobalSamples::Find(const KRudNode& node, const KTime& time) const
{
    const auto found = mSamples.find(&node);
    if (found == mSamples.end())
        return nullptr;
    const std::vector<KSample>& samples = found->second;
    const auto at = std::lower_bound(samples.begin(), samples.end(), time, Earlier);
    return at != samples.end() && at->mTime == time ? &*at : nullptr;
}

}  // namespace rudsdk_20102
