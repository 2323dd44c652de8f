// The keyframer's splines: Kochanek-Bartels tangents of values and of
// rotations, and the spherical cubic between rotation keys.

#include "rudfilesdk/formats/3ds/read/internal/krud3dssplines.h"

#include <algorithm>
#include <cmath>

#include "rudfilesdk/base/krudrotation.h"

namespace rudsdk_20102 {

namespace {

constexpr double kEpsilon = 1e-8;
constexpr double kHalfPi = 1.5707963267948966;

// How much of the chords before (previous) and after (next) a key makes
// its incoming and outgoing tangents.
struct Weights {
    double mInPrevious, mInNext, mOutPrevious, mOutNext;
};

// Those of key i, which has keys on both sides. A segment longer than the
// other gets the larger share of the tangent on its side, less so as
// continuity moves away from 0.
Weights WeightsOf(const std::vector<KRud3dsSplineKey>& keys, size_t i)
{
    const KRud3dsSplineKey& key = keys[i];
    const double before = double(key.mFrame - keys[i - 1].mFrame);
    const double after = double(keys[i + 1].mFrame - key.mFrame);
    const double half = 0.5 * (before + after);
    const double continuity = std::fabs(key.mContinuity);
    const double previous = before / half + continuity - continuity * before / half;
    const double next = after / half + continuity - continuity * after / half;
    const double tension = 0.5 * (1.0 - key.mTension);
    const double cMinus = 1.0 - key.mContinuity, cPlus = 1.0 + key.mContinuity;
    const double bMinus = 1.0 - key.mBias, bPlus = 1.0 + key.mBias;
    return {tension * cMinus * bPlus * previous, tension * cPlus * bMinus * previous,
            tension * cPlus * bPlus * next, tension * cMinus * bMinus * next};
}

double Dot(const KRud3dsQuaternion& a, const KRud3dsQuaternion& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

KRud3dsQuaternion Multiply(const KRud3dsQuaternion& a, const KRud3dsQuaternion& b)
{
    KRud3dsQuaternion product;
    QuaternionMultiply(product.data(), a.data(), b.data());
    return product;
}

KRud3dsQuaternion Inverse(const KRud3dsQuaternion& q)
{
    return {-q[0], -q[1], -q[2], q[3]};
}

// The logarithm of a unit quaternion: its axis times its half angle.
KRud3dsQuaternion Log(const KRud3dsQuaternion& q)
{
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    const double scale = length < kEpsilon ? 0.0 : std::atan2(length, q[3]) / length;
    return {q[0] * scale, q[1] * scale, q[2] * scale, 0.0};
}

KRud3dsQuaternion Exp(const KRud3dsQuaternion& v)
{
    const double angle = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double scale = angle < kEpsilon ? 1.0 : std::sin(angle) / angle;
    return {v[0] * scale, v[1] * scale, v[2] * scale, std::cos(angle)};
}

// The logarithm of the turn from a to b, taken the short way.
KRud3dsQuaternion LogTurn(const KRud3dsQuaternion& a, KRud3dsQuaternion b)
{
    if (Dot(a, b) < 0.0)
        b = {-b[0], -b[1], -b[2], -b[3]};
    return Log(Multiply(Inverse(a), b));
}

// Along the great arc from a to b, whichever way it goes round: a turn key
// of more than half a revolution takes its long way.
KRud3dsQuaternion Slerp(const KRud3dsQuaternion& a, const KRud3dsQuaternion& b, double t)
{
    double cosine = Dot(a, b);
    double sa, sb;
    KRud3dsQuaternion to = b;
    if (1.0 + cosine > kEpsilon) {
        cosine = std::clamp(cosine, -1.0, 1.0);
        const double angle = std::acos(cosine);
        const double sine = std::sin(angle);
        if (std::fabs(sine) > kEpsilon) {
            sa = std::sin((1.0 - t) * angle) / sine;
            sb = std::sin(t * angle) / sine;
        } else {
            sa = 1.0 - t;
            sb = t;
        }
    } else {
        // Opposite: through the quaternion at right angles to both.
        to = {-a[1], a[0], -a[3], a[2]};
        sa = std::sin((1.0 - t) * kHalfPi);
        sb = std::sin(t * kHalfPi);
    }
    KRud3dsQuaternion result;
    for (int i = 0; i < 4; ++i)
        result[i] = sa * a[i] + sb * to[i];
    return result;
}

}  // namespace

KRud3dsTangents KRud3dsHermiteTangents(const std::vector<KRud3dsSplineKey>& keys,
                                       const std::vector<KRud3dsValue3>& values)
{
    const size_t count = keys.size();
    KRud3dsTangents tangents{std::vector<KRud3dsValue3>(count), std::vector<KRud3dsValue3>(count)};
    if (count < 2)
        return tangents;
    const auto chord = [&values](size_t from, size_t to) {
        KRud3dsValue3 difference;
        for (int c = 0; c < 3; ++c)
            difference[c] = values[to][c] - values[from][c];
        return difference;
    };
    tangents.mIn[0] = tangents.mOut[0] = chord(0, 1);
    tangents.mIn[count - 1] = tangents.mOut[count - 1] = chord(count - 2, count - 1);
    for (size_t i = 1; i + 1 < count; ++i) {
        const Weights w = WeightsOf(keys, i);
        const KRud3dsValue3 previous = chord(i - 1, i), next = chord(i, i + 1);
        for (int c = 0; c < 3; ++c) {
            tangents.mIn[i][c] = w.mInPrevious * previous[c] + w.mInNext * next[c];
            tangents.mOut[i][c] = w.mOutPrevious * previous[c] + w.mOutNext * next[c];
        }
    }
    return tangents;
}

KRud3dsRotationPath::KRud3dsRotationPath(const std::vector<KRud3dsSplineKey>& keys,
                                         const std::vector<std::array<double, 4>>& turns)
    : mKeys(keys)
{
    const size_t count = keys.size();
    mRotations.reserve(count);
    KRud3dsQuaternion rotation{0.0, 0.0, 0.0, 1.0};
    for (const std::array<double, 4>& turn : turns) {
        const double length = std::sqrt(turn[1] * turn[1] + turn[2] * turn[2] + turn[3] * turn[3]);
        KRud3dsQuaternion q{0.0, 0.0, 0.0, 1.0};
        if (length > kEpsilon) {
            const double s = std::sin(turn[0] / 2.0) / length;
            q = {turn[1] * s, turn[2] * s, turn[3] * s, std::cos(turn[0] / 2.0)};
        }
        rotation = Multiply(q, rotation);
        QuaternionNormalize(rotation.data(), rotation.data());
        mRotations.push_back(rotation);
    }
    // An end key's control rotation is its own: the end segments are
    // plain arcs at their ends.
    mIn = mOut = mRotations;
    for (size_t i = 1; i + 1 < count; ++i) {
        const Weights w = WeightsOf(keys, i);
        const KRud3dsQuaternion& here = mRotations[i];
        const KRud3dsQuaternion previous = LogTurn(mRotations[i - 1], here);
        const KRud3dsQuaternion next = LogTurn(here, mRotations[i + 1]);
        KRud3dsQuaternion in, out;
        for (int c = 0; c < 4; ++c) {
            in[c] = 0.5 * ((1.0 - w.mInPrevious) * previous[c] - w.mInNext * next[c]);
            out[c] = 0.5 * (w.mOutPrevious * previous[c] + (w.mOutNext - 1.0) * next[c]);
        }
        mIn[i] = Multiply(here, Exp(in));
        mOut[i] = Multiply(here, Exp(out));
    }
}

KRud3dsQuaternion KRud3dsRotationPath::At(double frame) const
{
    if (mKeys.empty())
        return {0.0, 0.0, 0.0, 1.0};
    if (frame <= double(mKeys.front().mFrame))
        return mRotations.front();
    if (frame >= double(mKeys.back().mFrame))
        return mRotations.back();
    // The segment holding frame: the last key at or before it.
    const auto after = std::upper_bound(mKeys.begin(), mKeys.end(), frame,
                                        [](double f, const KRud3dsSplineKey& key) { return f < double(key.mFrame); });
    const size_t k = size_t(after - mKeys.begin()) - 1;
    const double u = (frame - double(mKeys[k].mFrame)) / double(mKeys[k + 1].mFrame - mKeys[k].mFrame);
    KRud3dsQuaternion q =
        Slerp(Slerp(mRotations[k], mRotations[k + 1], u), Slerp(mOut[k], mIn[k + 1], u), 2.0 * u * (1.0 - u));
    QuaternionNormalize(q.data(), q.data());
    return q;
}

}  // namespace rudsdk_20102
