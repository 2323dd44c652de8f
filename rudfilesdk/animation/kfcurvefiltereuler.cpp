// The Euler channel helpers of the rotation filters.

#include "rudfilesdk/animation/internal/kfcurvefiltereuler.h"

#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilter.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/objectmodel/kdatatype.h"

namespace rudsdk_20102 {

namespace {

// Lets rotation filters treat separate X, Y and Z curves as one triple of angles. The X curve
// leads: Read takes one of its keys, looks for keys at the same time on the other two and
// remembers their indices, and Write stores a triple through those indices, so it must follow the
// Read for the same key. ApplyToEulerCurves wraps three loose curves in a temporary rotation node
// so that a filter's node operation can handle them.
const char* const kAxisNames[3] = {"X", "Y", "Z"};

}  // namespace

KFCurveEulerKeys::KFCurveEulerKeys(KFCurve* const* curves)
    : mCurves{curves[0], curves[1], curves[2]}
{
}

void KFCurveEulerKeys::Read(int xKey, double* triple)
{
    const KTime time = mCurves[0]->KeyGetTime(xKey);
    mKeys[0] = xKey;
    triple[0] = mCurves[0]->KeyGetValue(xKey);
    for (int axis = 1; axis < 3; ++axis) {
        const KFCurve& curve = *mCurves[axis];
        const double found = curve.KeyFind(time, &mLast[axis]);
        const int key = static_cast<int>(found);
        // A whole-number position means a key exactly at that time: 4.0 gives key 4, while 4.3
        // gives -1 and the value is evaluated instead.
        mKeys[axis] = found >= 0.0 && key == found ? key : -1;
        triple[axis] = mKeys[axis] >= 0 ? curve.KeyGetValue(key) : curve.Evaluate(time, &mLast[axis]);
    }
}

void KFCurveEulerKeys::Write(const double* triple)
{
    for (int axis = 0; axis < 3; ++axis) {
        // An axis without a key here is skipped, so writing never adds one.
        if (mKeys[axis] >= 0)
            mCurves[axis]->KeySetValue(mKeys[axis], static_cast<float>(triple[axis]));
    }
}

KFCurveNode* FindEulerChannel(const KFCurveNode& node, int axis)
{
    return node.FindRecursive(kAxisNames[axis]);
}

bool FindEulerCurves(const KFCurveNode& node, KFCurve** curves)
{
    for (int axis = 0; axis < 3; ++axis) {
        const KFCurveNode* channel = FindEulerChannel(node, axis);
        curves[axis] = channel ? channel->GetCurve() : nullptr;
        if (!curves[axis])
            return false;
    }
    return true;
}

bool ApplyToEulerCurves(KFCurveFilter& filter, KFCurve* const* curves, int order)
{
    std::unique_ptr<KFCurveNode> node(
        KFCurveNode::Create("R", nullptr, KFCurveNode::eLAYER_EULER_ROTATION));
    node->SetRotationOrder(order);
    const KDataType* number = KDataTypeFindByName("Number");
    for (int axis = 0; axis < 3; ++axis) {
        KFCurveNode* channel = KFCurveNode::Create(kAxisNames[axis], number);
        channel->FCurveSet(curves[axis]);
        node->Add(channel);
    }
    const bool applied = filter.ApplyToCurveNode(*node, false);
    // The curves belong to the caller, so they are detached before the temporary node is
    // destroyed.
    for (int axis = 0; axis < 3; ++axis)
        node->Get(axis)->FCurveSet(nullptr);
    return applied;
}

}  // namespace rudsdk_20102
