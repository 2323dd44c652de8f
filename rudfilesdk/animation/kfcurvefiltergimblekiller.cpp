// The gimbal killer: unrolled keys with intermediate keys along the
// shortest rotation between distant ones.

#include "rudfilesdk/animation/kfcurvefiltergimblekiller.h"

#include <algorithm>
#include <memory>

#include "rudfilesdk/animation/internal/kfcurvefiltereuler.h"
#include "rudfilesdk/animation/keulerunroll.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterkeysync.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/krudrotationorder.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

namespace {

// Rebuilds an Euler rotation channel so that neighbouring keys stay close in angle. ApplyToCurves
// wraps its curves in a node and ends up in ApplyToCurveNode, which checks the node, optionally
// synchronises the key times, then walks the X curve's keys. Each triple is unrolled against the
// last one written and goes to a set of work curves, preceded by intermediate keys where the step
// is too large. The source curves are read throughout the walk and are replaced only at the end,
// through a clone of the node.
const char* const kMessages[] = {"No key", "Left unchanged", "Not 3 curve", "Not rotation node"};
enum { eNO_KEY = 0, eNOT_3_CURVES = 2, eNOT_ROTATION_NODE = 3 };

// Consecutive keys closer than this in Euler space (degrees squared), or
// in time (seconds), are kept as they are.
constexpr double kMaxStep2 = 75.0;
constexpr double kMinInterval = 0.0008333333333333334;
// Room added to the work curves whenever they fill up.
constexpr int kReserveStep = 250;

// Left squared to compare directly with kMaxStep2: 8 degrees on a single axis gives 64 and is
// close enough, 9 gives 81 and is not.
double Distance2(const double* a, const double* b)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

void EulerToRotation(double* m, const double* euler, int order)
{
    KRudRotationOrder(order).EulerToMatrix(m, KRudVector4(euler[0], euler[1], euler[2], 0.0));
}

// The rebuilt keys of the three channels.
class WorkCurves {
public:
    WorkCurves(KFCurve* const* sources, int reserve) : mReserved(reserve)
    {
        for (int axis = 0; axis < 3; ++axis) {
            mCurves[axis].reset(KFCurve::Create());
            mCurves[axis]->CopyFrom(*sources[axis], false);
            mCurves[axis]->ReserveKeys(reserve);
            // Opens an edit that MoveInto closes with KeyModifyEnd before handing the curve over.
            mCurves[axis]->KeyModifyBegin();
        }
    }
    // The first key: the source keys at X's key time where they exist.
    void AddFirst(KFCurve* const* sources, const KFCurveEulerKeys& keys, KTime time,
                  const double* triple)
    {
        for (int axis = 0; axis < 3; ++axis) {
            // Copying the full record keeps the source key's own settings, not just its time and
            // value.
            if (keys.KeyIndex(axis) >= 0)
                mCurves[axis]->KeySetRecord(0, sources[axis]->KeyGet(keys.KeyIndex(axis)));
            else
                mCurves[axis]->KeySet(0, time, static_cast<float>(triple[axis]));
        }
    }
    // A cubic auto key after the last.
    void Append(KTime time, const double* triple)
    {
        // AddFirst and Append write to all three curves alike, so X's count is the next index for
        // each of them.
        const int index = mCurves[0]->KeyGetCount();
        // A source of 40 keys starts with room for 40; appending at index 40 raises that to 290.
        if (index == mReserved) {
            mReserved += kReserveStep;
            for (auto& curve : mCurves)
                curve->ReserveKeys(mReserved);
        }
        for (int axis = 0; axis < 3; ++axis)
            mCurves[axis]->KeySet(index, time, static_cast<float>(triple[axis]));
    }
    // Ends the edits and hands the curves to the channels of node.
    void MoveInto(KFCurveNode& node)
    {
        for (int axis = 0; axis < 3; ++axis) {
            mCurves[axis]->KeyModifyEnd();
            // Ownership passes to the channel and the member becomes null, so MoveInto can run
            // only once.
            FindEulerChannel(node, axis)->FCurveReplace(mCurves[axis].release());
        }
    }

private:
    std::unique_ptr<KFCurve> mCurves[3];
    int mReserved;
};

}  // namespace

KFCurveFilterGimbleKiller::KFCurveFilterGimbleKiller()
    : KFCurveFilter("Gimble Killer", kMessages, int(sizeof kMessages / sizeof *kMessages))
{
    Reset();
}

void KFCurveFilterGimbleKiller::Reset()
{
    KFCurveFilter::Reset();
    mKeySync = true;
}

bool KFCurveFilterGimbleKiller::Apply(KFCurve&)
{
    GetError().SetLastErrorID(eNOT_3_CURVES);
    return false;
}

bool KFCurveFilterGimbleKiller::ApplyToCurves(KFCurve** curves, int count)
{
    if (count != 3) {
        GetError().SetLastError(eNOT_3_CURVES, "Need 3 KFCurve to apply a gimble killer filter.");
        return false;
    }
    return ApplyToEulerCurves(*this, curves, 0);
}

bool KFCurveFilterGimbleKiller::ApplyToCurveNode(KFCurveNode& node, bool)
{
    KFCurve* curves[3];
    if (node.GetCount() != 3 || !FindEulerCurves(node, curves)) {
        GetError().SetLastError(eNOT_3_CURVES, "Gimble Killer. ioCurveNode does not have 3 childs.");
        return false;
    }
    if (node.GetLayerType() != KFCurveNode::eLAYER_EULER_ROTATION) {
        GetError().SetLastError(eNOT_ROTATION_NODE, "Gimble Killer. Not a Rotation node!");
        return false;
    }
    const int order = node.GetRotationOrder();
    // Only X is checked because its keys alone drive the walk below.
    if (curves[0]->KeyGetCount() == 0) {
        GetError().SetLastErrorID(eNO_KEY);
        return false;
    }
    // The walk visits X's key times only. Without synchronising, a Y or Z key at a time where X
    // has none would never be read and would be missing from the rebuilt curves.
    if (mKeySync) {
        KFCurveFilterKeySync sync;
        if (sync.NeedApplyToCurves(curves, 3)) {
            sync.SetStartTime(GetStartTime());
            sync.SetStopTime(GetStopTime());
            sync.ApplyToCurves(curves, 3);
        }
    }

    const KFCurve& x = *curves[0];
    // Looked up after synchronising, which can add keys to X and shift its indices.
    const int firstKey = GetStartKeyIndex(x);
    KFCurveEulerKeys keys(curves);
    WorkCurves work(curves, x.KeyGetCount());
    double previous[3];
    keys.Read(firstKey, previous);
    work.AddFirst(curves, keys, x.KeyGetTime(firstKey), previous);
    double previousTime = x.KeyGetTime(firstKey).GetSecondDouble();

    // There is no increment here: k moves on only once its own key has been appended, so one
    // source key can take several passes, each inserting a key nearer to it.
    for (int k = firstKey + 1; k < x.KeyGetCount();) {
        double current[3];
        keys.Read(k, current);
        // Unrolling picks the equivalent angles nearest to the previous triple: after 179 degrees,
        // -179 can be written as 181, a step of 2 instead of 358.
        EulerUnrollByOrder(current, current, previous, order);
        const double time = x.KeyGetTime(k).GetSecondDouble();
        if (Distance2(current, previous) < kMaxStep2 || time - previousTime < kMinInterval) {
            work.Append(x.KeyGetTime(k), current);
            std::copy(current, current + 3, previous);
            previousTime = time;
            ++k;
            continue;
        }
        // The first of 1/2, 1/4, ... of the rotation from the previous key
        // to this one that is a small enough step.
        double from[16] = {}, to[16] = {}, between[16] = {}, q[4];
        EulerToRotation(from, previous, order);
        EulerToRotation(to, current, order);
        // The transpose of a rotation matrix is its inverse, so between is the turn that leads
        // from the previous orientation to the current one; multiplying from by part of it gives a
        // point on the way.
        RotationMatrixTransposeMultiply(between, from, to);
        RotationMatrixToQuaternion(q, between);
        double step[3], stepTime;
        // Halving ends at the latest when the time step drops below kMinInterval: for keys 1 s
        // apart that is f = 1/2048, about 0.0005 s.
        for (double f = 0.5;; f *= 0.5) {
            // Blends the identity quaternion (0, 0, 0, 1) with q by weight f. For a 90 degree turn
            // about X and f = 0.5, (0.707, 0, 0, 0.707) becomes (0.354, 0, 0, 0.854), a 45 degree
            // turn.
            const double partialQ[4] = {f * q[0], f * q[1], f * q[2], 1.0 - f + f * q[3]};
            double partial[16] = {}, rotation[16] = {};
            QuaternionToRotationMatrix(partial, partialQ);
            RotationMatrixMultiply(rotation, from, partial);
            KRudVector4 euler;
            KRudRotationOrder(order).MatrixToEuler(euler, rotation);
            EulerUnrollByOrder(step, euler.Data(), previous, order);
            stepTime = previousTime * (1.0 - f) + time * f;
            if (Distance2(step, previous) < kMaxStep2 || stepTime - previousTime < kMinInterval)
                break;
        }
        KTime at;
        at.SetSecondDouble(stepTime);
        work.Append(at, step);
        // The inserted key becomes the new reference, and the next pass measures the same source
        // key against it.
        std::copy(step, step + 3, previous);
        previousTime = stepTime;
    }

    std::unique_ptr<KFCurveNode> rebuilt(node.CloneRecursive(true, false, false, -1));
    work.MoveInto(*rebuilt);
    // The walk ran on to X's last key regardless of the stop time; the span passed here limits
    // what is replaced in node.
    node.Replace(*rebuilt, GetStartTime(), GetStopTime(), false, true, KTime(0));
    return true;
}

}  // namespace rudsdk_20102
