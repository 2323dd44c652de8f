// KFCurveNode evaluation: time warps, stored candidates, layer combination
// and the quaternion interpolation of Euler rotation channels.

#include <cmath>
#include <memory>
#include <new>

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/krudrotationorder.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

namespace {

// Layers of up to this many channels combine in a buffer on the stack.
constexpr int kLocalChannels = 20;

using Quaternion = double[4];

// Blends component by component without normalising: halfway between (0, 0, 0, 1) and (1, 0, 0, 0)
// it gives (0.5, 0, 0, 0.5), of length about 0.71. The inputs must already agree in sign, see
// NegateIfOpposed.
void QuaternionLerp(double* out, const double* a, const double* b, double x)
{
    for (int i = 0; i < 4; ++i)
        out[i] = (1.0 - x) * a[i] + x * b[i];
}

// The cubic point of four control quaternions at u (de Casteljau).
void QuaternionDeCasteljau(double* out, const double* p0, const double* p1, const double* p2,
                           const double* p3, double u)
{
    for (int i = 0; i < 4; ++i)
        out[i] = KFCurveBezier(p0[i], p1[i], p2[i], p3[i], u);
}

// q and -q stand for the same rotation, but a componentwise blend between them depends on the
// sign. Flipping q to a non-negative dot product with previous makes the blend take the shorter
// way round.
void NegateIfOpposed(double* q, const double* previous)
{
    if (QuaternionDot(q, previous) < 0.0)
        Vector4Scale(q, q, -1.0);
}

// The automatic slope rules of the tangent bias formulas, for two given
// neighbour slopes: the right rule favours sR at bias 100, the left sL.
double RightAutoSlope(double bias, double sL, double sR)
{
    if (std::fabs(bias - 100.0) <= 1e-5)
        return sR;
    if (std::fabs(bias + 100.0) <= 1e-5)
        return sL;
    // Bias 0 gives the mean of the two slopes. With sL = 2 and sR = 6, bias 50 gives (50·2 +
    // 150·6) / 200 = 5, and bias 300 extrapolates past sR to (-200·2 + 400·6) / 200 = 10.
    const double linear = ((100.0 - bias) * sL + (100.0 + bias) * sR) / 200.0;
    const bool rising = std::fabs(sL - sR) <= 1e-5 ? sR >= sL : sR > sL;
    // The extra term is 0 at 500, so the slope has no jump there, and then grows with the square:
    // 250 at bias 750, 1000 at bias 1000.
    if (bias > 500.0)
        return linear + (rising ? 1000.0 : -1000.0) * std::pow((bias - 500.0) / 500.0, 2);
    if (bias < -500.0)
        return linear + (rising ? -1000.0 : 1000.0) * std::pow((bias + 500.0) / 500.0, 2);
    return linear;
}

// The mirror of RightAutoSlope, with the weights of the two neighbours swapped: for sL = 2 and sR
// = 6, bias 50 gives (150·2 + 50·6) / 200 = 3.
double LeftAutoSlope(double bias, double sL, double sR)
{
    if (std::fabs(bias - 100.0) <= 1e-5)
        return sL;
    if (std::fabs(bias + 100.0) <= 1e-5)
        return sR;
    const double linear = ((100.0 + bias) * sL + (100.0 - bias) * sR) / 200.0;
    if (bias > 500.0)
        return linear + (sL > sR ? 1000.0 : -1000.0) * std::pow((bias - 500.0) / 500.0, 2);
    if (bias < -500.0)
        return linear + (sL > sR ? -1000.0 : 1000.0) * std::pow((bias + 500.0) / 500.0, 2);
    return linear;
}

// A channel's plain value at a time (its curve, else 0).
double ChannelValue(const KFCurveNode& channel, KTime time)
{
    // One slot only: a node without a curve of its own yields the first curve found below it, and
    // the 0 stays when there is none. Time warps and layers play no part.
    double value = 0.0;
    channel.EvaluateCurves(&value, 1, time);
    return value;
}

// The key of curve at the floor (or ceiling) of its index at time, when
// that key lies exactly at keyTime; -1 otherwise.
int KeyAt(const KFCurve* curve, KTime time, KTime keyTime, bool ceiling)
{
    if (!curve || curve->KeyGetCount() == 0)
        return -1;
    const double x = curve->KeyFindExtrapolated(time);
    const int index = int(ceiling ? std::ceil(x) : std::floor(x));
    // The index can lie outside the keys, hence the range test before the key is read. The time
    // must match exactly: a key that is merely the nearest one on that side does not count.
    if (index < 0 || index >= curve->KeyGetCount() || curve->KeyGetTime(index) != keyTime)
        return -1;
    return index;
}

// Rotations of Euler triples in one order, relative to a reference
// rotation.
class RelativeRotations {
public:
    // The reference is converted once here and reused by each conversion in either direction.
    RelativeRotations(int order, const double* reference) : mOrder(order)
    {
        ToMatrix(mReference, reference);
    }
    // rotation · reference⁻¹ (ordinary product), so that the reference
    // itself becomes the identity.
    void Relative(double* matrix, const double* euler) const
    {
        double absolute[16];
        ToMatrix(absolute, euler);
        // The transpose of a rotation matrix is its inverse, so this removes the reference that
        // ToEuler multiplies back in. The operand order of the two calls must stay matched.
        RotationMatrixTransposeMultiply(matrix, mReference, absolute);
    }
    // The sign of a quaternion taken from a matrix says nothing about its neighbours, so callers
    // align the results before blending them.
    void RelativeQuaternion(double* q, const double* euler) const
    {
        double matrix[16];
        Relative(matrix, euler);
        RotationMatrixToQuaternion(q, matrix);
    }
    // The Euler triple of a relative rotation given as a quaternion.
    void ToEuler(double* euler, const double* q) const
    {
        double relative[16], absolute[16];
        QuaternionToRotationMatrix(relative, q);
        RotationMatrixMultiply(absolute, mReference, relative);
        KRudVector4 angles;
        KRudRotationOrder(mOrder).MatrixToEuler(angles, absolute);
        for (int i = 0; i < 3; ++i)
            euler[i] = angles[i];
    }

private:
    void ToMatrix(double* matrix, const double* euler) const
    {
        KRudRotationOrder(mOrder).EulerToMatrix(matrix, KRudVector4(euler[0], euler[1], euler[2]));
    }

    int mOrder;
    double mReference[16];
};

// Selects how the control point beside a key is derived: from tension, continuity and bias data,
// from auto biases, or from the curves' own Bezier values.
enum class TangentKind { eTCB, eAUTO, eCONTROL_POINT };

// TCB is tested first and as the whole masked type, while the AUTO bit alone is enough for eAUTO,
// whatever other type bits are set with it. Anything left counts as a control point.
TangentKind KindOf(const KFCurve& curve, int index)
{
    const uint32_t type = curve.KeyGetTangentMode(index) & eKFCURVE_TANGENT_TYPE_MASK;
    if (type == eKFCURVE_TANGENT_TCB)
        return TangentKind::eTCB;
    if (type & eKFCURVE_TANGENT_AUTO)
        return TangentKind::eAUTO;
    return TangentKind::eCONTROL_POINT;
}

}  // namespace

// ---------------------------------------------------------------- entry points

double* KFCurveNode::Evaluate(double* values, int capacity, KTime time, int* last)
{
    return EvaluateChannels(values, capacity, time, last, true);
}

// Returns the position after the last value written, so callers get the number of values by
// subtraction. Without a buffer, values comes back unchanged.
double* KFCurveNode::EvaluateChannels(double* values, int capacity, KTime time, int* last,
                                      bool useCache)
{
    if (!values || capacity <= 0)
        return values;
    return EvaluateInto(values, values + capacity, time, last, useCache);
}

// Reads the bare curves depth first, a node's own curve before its children. Unlike
// EvaluateChannels it skips time warps, layers, stored candidates and the quaternion conversions,
// and changes nothing in the node.
double* KFCurveNode::EvaluateCurves(double* values, int capacity, KTime time, int* last) const
{
    if (!values || capacity <= 0)
        return values;
    return CurvesInto(values, values + capacity, time, last);
}

double* KFCurveNode::CurvesInto(double* out, const double* end, KTime time, int* last) const
{
    if (mCurve && out < end)
        *out++ = mCurve->Evaluate(time, last);
    // last goes with this node's own curve; the children hold other curves and get none.
    for (int i = 0; i < GetCount(); ++i)
        out = Get(i)->CurvesInto(out, end, time, nullptr);
    return out;
}

// Evaluates one layer on its own: that layer node's time warp, stored candidates and next layer
// are bypassed. Its children still go through EvaluateInto, without the cache.
double* KFCurveNode::EvaluateLayer(double* values, int capacity, KTime time, int layerId,
                                   int* last)
{
    KFCurveNode* layer = GetLayerNode(EffectiveLayerId(layerId));
    if (!layer || !values || capacity <= 0)
        return values;
    double* out = values;
    const double* end = values + capacity;
    // No room check is needed, as capacity is at least 1 here.
    if (layer->mCurve)
        *out++ = layer->mCurve->Evaluate(time, last);
    return layer->ChildrenInto(out, end, time, false);
}

// ---------------------------------------------------------------- channels

// The hot path: a curve and plain children. Time warps, quaternion
// channels and layers live in functions of their own, kept out of line so
// that this frame stays small.
double* KFCurveNode::EvaluateInto(double* out, const double* end, KTime time, int* last,
                                  bool useCache)
{
    // The warp comes first, so the candidates below are compared and stored under the warped time,
    // and the children receive that time too.
    if (mTimeWarp)
        time = WarpedTime(time, useCache);
    // Only the base layer answers from stored candidates. They hold the finished values, layers
    // included, so a hit returns without touching the curves or last.
    if (useCache && mHasCandidates && mLayerId == 0 &&
        (time == mCandidates->mTime || (mFlags & eCANDIDATES_ANY_TIME))) {
        for (int i = 0; i < mCandidates->mCount && out < end; ++i)
            *out++ = mCandidates->mValues[i];
        return out;
    }

    double* const start = out;
    if (mCurve && out < end)
        *out++ = useCache ? mCurve->EvaluateWithCache(time, last) : mCurve->Evaluate(time, last);
    // A quaternion base adds its layers itself, before its conversion to Euler angles; adding them
    // here as well would apply them twice.
    if (IsQuaternionBase()) {
        out = QuaternionInto(out, end, time, useCache);
    } else {
        if (mChildren.GetCount() > 0)
            out = ChildrenInto(out, end, time, useCache);
        // The layer is combined over just what this node wrote, from start up to out.
        if (mNextLayer)
            AddNextLayer(start, int(out - start), time, useCache);
    }
    // Must follow the layers, since a later hit returns these values as the final result.
    if (useCache && mLayerId == 0)
        StoreCandidates(start, int(out - start), time);
    return out;
}

KTime KFCurveNode::WarpedTime(KTime time, bool useCache)
{
    double warped;
    // The warp's value is the new time in seconds. A warp that writes no value leaves the time as
    // it was.
    if (mTimeWarp->EvaluateInto(&warped, &warped + 1, time, nullptr, useCache) > &warped)
        time.SetSecondDouble(warped);
    return time;
}

// A base quaternion node gathers its four channels, combines its layers on
// them and writes them as three Euler angles.
double* KFCurveNode::QuaternionInto(double* out, const double* end, KTime time, bool useCache)
{
    // Starts as the identity, so a channel that writes nothing leaves its component neutral.
    Quaternion quaternion = {0.0, 0.0, 0.0, 1.0};
    // Each child gets a window of exactly one slot, so a child with several values cannot spill
    // into the next component.
    for (int i = 0; i < 4; ++i)
        mChildren[i]->EvaluateInto(&quaternion[i], &quaternion[i] + 1, time, nullptr, useCache);
    if (mNextLayer)
        AddNextLayer(quaternion, 4, time, useCache);
    double euler[3];
    QuaternionToEulerXYZ(euler, quaternion);
    for (int i = 0; i < 3 && out < end; ++i)
        *out++ = euler[i];
    return out;
}

// The next layer's EvaluateInto adds the layer after it first, so the chain is folded from its far
// end back to this node.
void KFCurveNode::AddNextLayer(double* values, int count, KTime time, bool useCache)
{
    double local[kLocalChannels];
    std::unique_ptr<double[]> heap;
    double* layer = local;
    if (count > kLocalChannels) {
        heap.reset(new double[count]);
        layer = heap.get();
    }
    // The layer may write fewer values than this node has; those beyond layerCount keep the base
    // value, and the unwritten part of the buffer is never read.
    const int layerCount =
        int(mNextLayer->EvaluateInto(layer, layer + count, time, nullptr, useCache) - layer);
    CombineLayer(values, layerCount, layer);
}

// Needs layer id 0: a quaternion node on a higher layer fails the test and hands over its four raw
// components, which CombineLayer multiplies in.
bool KFCurveNode::IsQuaternionBase() const
{
    return mLayerType == eLAYER_QUATERNION && mLayerId == 0 && mChildren.GetCount() == 4;
}

double* KFCurveNode::ChildrenInto(double* out, const double* end, KTime time, bool useCache)
{
    const int count = mChildren.GetCount();
    if (mQuaternionInterpolation && mLayerType == eLAYER_EULER_ROTATION && count == 3) {
        double euler[3];
        // On failure nothing has been written to out, and the channels are evaluated one by one
        // below.
        if (InterpolateEulerAsQuaternion(euler, time)) {
            for (int i = 0; i < 3; ++i) {
                KFCurveNode* channel = Get(i);
                // The channel's curve was not evaluated for this result, so a candidate it still
                // holds would not match the angle.
                if (useCache && channel->mCurve)
                    channel->mCurve->CandidateClear();
                // Stored on the channel as well, so that evaluating it alone at this time gives
                // the same angle as the whole rotation. This happens even when out has no room
                // left.
                if (useCache && mLayerId == 0)
                    channel->StoreCandidates(&euler[i], 1, time);
                if (out < end)
                    *out++ = euler[i];
            }
            return out;
        }
    }
    for (int i = 0; i < count; ++i)
        out = mChildren[i]->EvaluateInto(out, end, time, nullptr, useCache);
    return out;
}

void KFCurveNode::StoreCandidates(const double* values, int count, KTime time)
{
    // Trees wider than the candidate slots are evaluated every time.
    KFCurveNodeCandidates* stored = mCandidates;
    // The count is tested first, so a tree that is too wide allocates nothing. When there is no
    // storage the flag is cleared, and the next call evaluates the curves again.
    if (count > kMaxCandidates || (!stored && !(stored = MakeCandidates()))) {
        mHasCandidates = false;
        return;
    }
    stored->mTime = time;
    stored->mCount = count;
    for (int i = 0; i < count; ++i)
        stored->mValues[i] = values[i];
    // Set last: a true flag promises that mCandidates exists and is filled, and EvaluateInto
    // relies on that without a null test.
    mHasCandidates = true;
}

KFCurveNodeCandidates* KFCurveNode::MakeCandidates()
{
    return mCandidates = new (std::nothrow) KFCurveNodeCandidates;
}

void KFCurveNode::TakeCandidates(const KFCurveNode& source)
{
    // The values are copied into this node's own storage. A source without candidates only clears
    // the flag and keeps the storage for later.
    if (source.mHasCandidates)
        StoreCandidates(source.mCandidates->mValues, source.mCandidates->mCount, source.mCandidates->mTime);
    else
        mHasCandidates = false;
}

// values: this node's count values; layer: its next layer's.
void KFCurveNode::CombineLayer(double* values, int count, const double* layer) const
{
    // A node with its own curve combines its first value only, and for the rotation types leaves
    // it unchanged.
    if (mCurve) {
        if (count >= 1 && (mLayerType == eLAYER_NONE || mLayerType == eLAYER_TRANSLATION))
            values[0] += layer[0];
        else if (count >= 1 && mLayerType == eLAYER_SCALING)
            values[0] *= layer[0];
        return;
    }
    switch (mLayerType) {
    case eLAYER_EULER_ROTATION: {
        if (count < 3)
            return;
        const KRudRotationOrder order(mRotationOrder);
        double own[16], added[16], product[16];
        order.EulerToMatrix(own, KRudVector4(values[0], values[1], values[2]));
        order.EulerToMatrix(added, KRudVector4(layer[0], layer[1], layer[2]));
        // Euler angles of two rotations cannot simply be summed, so both triples become matrices,
        // are multiplied and converted back. The layer's angles are read in this node's rotation
        // order.
        RotationMatrixMultiply(product, added, own);
        KRudVector4 angles;
        order.MatrixToEuler(angles, product);
        for (int i = 0; i < 3; ++i)
            values[i] = angles[i];
        return;
    }
    // Layer scales are factors: a base of 2 under a layer of 1.5 gives 3, and a layer of 1 changes
    // nothing.
    case eLAYER_SCALING:
        for (int i = 0; i < count; ++i)
            values[i] *= layer[i];
        return;
    case eLAYER_QUATERNION:
        if (count >= 4)
            QuaternionMultiply(values, values, layer);
        return;
    default:
        for (int i = 0; i < count; ++i)
            values[i] += layer[i];
        return;
    }
}

// ---------------------------------------------------------------- quaternion Euler

bool KFCurveNode::InterpolateEulerAsQuaternion(double* euler, KTime time) const
{
    // The x curve leads: its keys choose the segment, and its interpolation and tangent types
    // apply to all three channels. The y and z channels are sampled at the times of the x keys.
    const KFCurveNode* channels[3] = {Get(0), Get(1), Get(2)};
    const KFCurve* x = channels[0]->mCurve;
    if (!x || x->KeyGetCount() < 2)
        return false;
    const int n = x->KeyGetCount();
    const double index = x->KeyFindExtrapolated(time);
    const int l = int(std::floor(index));
    const int h = int(std::ceil(index));
    // Index 2.25 lies between keys 2 and 3, with u = 0.25. Exactly on a key, or outside the keys,
    // there is no segment to blend, and the caller uses the plain curves.
    if (l == h || l < 0 || h > n - 1)
        return false;
    const uint32_t interpolation = x->KeyGetInterpolation(l);
    if (interpolation != eKFCURVE_INTERPOLATION_CUBIC &&
        interpolation != eKFCURVE_INTERPOLATION_LINEAR)
        return false;

    const auto triple = [&](double* out, KTime at) {
        for (int i = 0; i < 3; ++i)
            out[i] = ChannelValue(*channels[i], at);
    };
    const KTime tl = x->KeyGetTime(l), th = x->KeyGetTime(h);
    double eulerL[3], eulerH[3];
    triple(eulerL, tl);
    triple(eulerH, th);
    // Measured from the rotation at key l, that key becomes the identity, which is why ql needs no
    // conversion.
    const RelativeRotations rotations(mRotationOrder, eulerL);
    Quaternion ql = {0.0, 0.0, 0.0, 1.0}, qh;
    rotations.RelativeQuaternion(qh, eulerH);
    const double u = index - l;
    Quaternion result;

    if (interpolation == eKFCURVE_INTERPOLATION_LINEAR) {
        NegateIfOpposed(qh, ql);
        QuaternionLerp(result, ql, qh, u);
        rotations.ToEuler(euler, result);
        return true;
    }

    // Neighbour rotations; a missing one mirrors the segment.
    const KTime tp = l > 0 ? x->KeyGetTime(l - 1) : tl - (th - tl);
    // With only two keys, at 10 and 14, tp becomes 6 and tn 18, so the made-up neighbour segments
    // last as long as the real one.
    const KTime tn = h < n - 1 ? x->KeyGetTime(h + 1) : th + (th - tl);
    double relativeH[16];
    rotations.Relative(relativeH, eulerH);
    Quaternion qp, qn;
    if (l > 0) {
        double eulerP[3];
        triple(eulerP, tp);
        rotations.RelativeQuaternion(qp, eulerP);
    } else {
        double inverse[16];
        // The inverse of the step from l to h: if the segment turns by 30 degrees, the previous
        // rotation lies 30 degrees behind key l.
        RotationMatrixTranspose(inverse, relativeH);
        RotationMatrixToQuaternion(qp, inverse);
    }
    if (h < n - 1) {
        double eulerN[3];
        triple(eulerN, tn);
        rotations.RelativeQuaternion(qn, eulerN);
    } else {
        double twice[16];
        // The same step taken twice: a turn of 30 degrees puts the next rotation at 60.
        RotationMatrixMultiply(twice, relativeH, relativeH);
        RotationMatrixToQuaternion(qn, twice);
    }
    // The signs are aligned in time order, each against a neighbour already settled. In another
    // order a later flip could undo an earlier match.
    NegateIfOpposed(ql, qp);
    NegateIfOpposed(qh, ql);
    NegateIfOpposed(qn, qh);

    const double dp = KFCurveSeconds(tp, tl), d = KFCurveSeconds(tl, th),
                 dn = KFCurveSeconds(th, tn);
    Quaternion q, r, s;
    // Slopes per second of the previous, current and next segment. A duration that is not positive
    // is replaced by 1 to avoid dividing by zero.
    for (int i = 0; i < 4; ++i) {
        q[i] = (ql[i] - qp[i]) / (dp > 0.0 ? dp : 1.0);
        r[i] = (qh[i] - ql[i]) / (d > 0.0 ? d : 1.0);
        s[i] = (qn[i] - qh[i]) / (dn > 0.0 ? dn : 1.0);
    }
    const KFCurve* y = channels[1]->mCurve;
    const KFCurve* z = channels[2]->mCurve;
    // A control point from the channels' own Bezier values beside the key
    // at keyTime, or from their values a third of the segment inside.
    const KTime third((th.Get() - tl.Get()) / 3);
    const auto bezierControl = [&](double* out, KTime keyTime, bool right) {
        double control[3];
        for (int i = 0; i < 3; ++i) {
            const KFCurve* curve = channels[i]->mCurve;
            const int key = KeyAt(curve, time, keyTime, !right);
            // Without a key of its own at keyTime, a channel is sampled inside the segment: for
            // keys at 0 and 3 seconds, the outgoing point reads the value at 1 second and the
            // incoming one at 2.
            control[i] = key < 0  ? ChannelValue(*channels[i], right ? tl + third : th - third)
                         : right ? curve->KeyGetRightBezierValue(key)
                                 : curve->KeyGetLeftBezierValue(key);
        }
        rotations.RelativeQuaternion(out, control);
    };

    // Outgoing control point at key l.
    Quaternion p1;
    switch (KindOf(*x, l)) {
    case TangentKind::eTCB: {
        const double t = x->KeyGetData(l, 0), c = x->KeyGetData(l, 1), b = x->KeyGetData(l, 2);
        for (int i = 0; i < 4; ++i) {
            // With tension, continuity and bias all 0 this is the mean of both slopes: 2 and 4
            // give 3. A tension of 1 makes it 0, and p1 falls on ql.
            const double tangent =
                dp > 0.0 ? 0.5 * (1 - t) * ((1 + b) * (1 + c) * q[i] + (1 - b) * (1 - c) * r[i])
                         : (1 - t) * (1 - b) * (1 - c) * r[i];
            // A cubic Bezier leaves its end point with three times the offset to the control
            // point, hence slope times duration over 3.
            p1[i] = ql[i] + tangent * d / 3.0;
        }
        break;
    }
    case TangentKind::eAUTO: {
        double bias[4] = {x->KeyGetRightAuto(l, true), 0.0, 0.0, 0.0};
        const KFCurve* others[2] = {y, z};
        for (int k = 0; k < 2; ++k) {
            const int key = KeyAt(others[k], time, tl, false);
            // Key 0 has no segment before it, so its bias stays 0, the even mean of the slopes.
            if (key > 0)
                bias[k + 1] = others[k]->KeyGetRightAuto(key, true);
        }
        // The fourth component has no channel of its own and takes the mean: biases 30, 0 and 60
        // give 30.
        bias[3] = (bias[0] + bias[1] + bias[2]) / 3.0;
        for (int i = 0; i < 4; ++i)
            p1[i] = ql[i] + RightAutoSlope(bias[i], q[i], r[i]) * d / 3.0;
        break;
    }
    case TangentKind::eCONTROL_POINT:
        bezierControl(p1, tl, true);
        break;
    }

    // Incoming control point at key h.
    Quaternion p2;
    switch (KindOf(*x, h)) {
    case TangentKind::eTCB: {
        const double t = x->KeyGetData(h, 0), c = x->KeyGetData(h, 1), b = x->KeyGetData(h, 2);
        for (int i = 0; i < 4; ++i) {
            const double tangent =
                dn > 0.0 ? 0.5 * (1 - t) * ((1 + b) * (1 - c) * r[i] + (1 - b) * (1 + c) * s[i])
                         : (1 - t) * (1 + b) * (1 - c) * r[i];
            // Subtracted, because the incoming control point lies before key h in time.
            p2[i] = qh[i] - tangent * d / 3.0;
        }
        break;
    }
    case TangentKind::eAUTO: {
        const double own = x->KeyGetLeftAuto(h, true);
        // The y and z channels keep x's bias unless they have a key at th that is not their last.
        double bias[4] = {own, own, own, 0.0};
        const KFCurve* others[2] = {y, z};
        for (int k = 0; k < 2; ++k) {
            const int key = KeyAt(others[k], time, th, true);
            if (key >= 0 && key < others[k]->KeyGetCount() - 1)
                bias[k + 1] = others[k]->KeyGetLeftAuto(key, true);
        }
        bias[3] = (bias[0] + bias[1] + bias[2]) / 3.0;
        for (int i = 0; i < 4; ++i)
            p2[i] = qh[i] - LeftAutoSlope(bias[i], r[i], s[i]) * d / 3.0;
        break;
    }
    case TangentKind::eCONTROL_POINT:
        bezierControl(p2, th, false);
        break;
    }

    // The signs are aligned again along the control polygon, because a point taken from a matrix
    // can come out opposed to its neighbour.
    NegateIfOpposed(p1, ql);
    NegateIfOpposed(p2, p1);
    Quaternion p3 = {qh[0], qh[1], qh[2], qh[3]};
    NegateIfOpposed(p3, p2);
    // At u = 0 this gives ql, so the curve starts from the rotation of key l.
    QuaternionDeCasteljau(result, ql, p1, p2, p3, u);
    rotations.ToEuler(euler, result);
    return true;
}

}  // namespace rudsdk_20102
