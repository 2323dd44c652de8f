// Sampled transform matrices as the translation, rotation and scaling
// curves of a node.

#include "rudfilesdk/formats/collada/read/internal/krudcolladamatrixsamples.h"

#include <cmath>
#include <cstdint>

#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/collada/internal/krudcolladashear.h"

namespace rudsdk_20102 {
namespace ColladaMatrixSamples {

namespace {

// Whether Euler XYZ angles turn alike.
bool TurnAlike(const KRudVector4& a, const KRudVector4& b)
{
    double ma[16] = {};
    double mb[16] = {};
    EulerXYZToRotationMatrix(ma, a[0], a[1], a[2]);
    EulerXYZToRotationMatrix(mb, b[0], b[1], b[2]);
    for (int k = 0; k < 16; ++k) {
        if (!(std::fabs(ma[k] - mb[k]) <= 1e-6))
            return false;
    }
    return true;
}

// Of the Euler XYZ angles that turn as the angles do, those nearest the
// previous ones: each angle a whole number of turns away, or the three of
// the other solution (x + 180, 180 - y, z + 180). Where Y turns by a
// quarter, X and Z turn about one axis and only their sum or difference
// counts: Z keeps its previous angle.
KRudVector4 NearestAngles(KRudVector4 angles, const KRudVector4& previous)
{
    if (std::fabs(std::fabs(angles[1]) - 90.0) < 1e-4) {
        for (double sign : {1.0, -1.0}) {
            const KRudVector4 kept(angles[0] + sign * (previous[2] - angles[2]), angles[1], previous[2], 0.0);
            if (TurnAlike(kept, angles)) {
                angles = kept;
                break;
            }
        }
    }
    const KRudVector4 twins[2] = {angles, KRudVector4(angles[0] + 180.0, 180.0 - angles[1], angles[2] + 180.0, 0.0)};
    KRudVector4 nearest;
    double nearestDistance = 0.0;
    for (int twin = 0; twin < 2; ++twin) {
        KRudVector4 candidate = twins[twin];
        double distance = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            candidate[axis] += 360.0 * std::round((previous[axis] - candidate[axis]) / 360.0);
            distance += (candidate[axis] - previous[axis]) * (candidate[axis] - previous[axis]);
        }
        if (twin == 0 || distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// A transform matrix as the node takes it, placed as the placement says:
// translation, rotation (nearest previous, when given) and scaling.
// shears: set when the matrix shears, which they cannot hold.
Transform PlacedTransform(const KRudMatrix& sample, const KRudColladaMatrixPlacement* placement,
                                      const KRudVector4* previous, bool& shears)
{
    KRudAffineMatrix matrix;
    static_cast<rudDouble44&>(matrix) = sample;
    if (placement)
        matrix = placement->mBefore * matrix * placement->mAfter;
    const ColladaShear::Parts parts = ColladaShear::Decompose(matrix);
    shears = shears || parts.mShears;
    const KRudVector4& t = parts.mTranslation;
    const KRudVector4 r = previous ? NearestAngles(parts.mRotation, *previous) : parts.mRotation;
    const KRudVector4& s = parts.mScaling;
    return {t[0], t[1], t[2], r[0], r[1], r[2], s[0], s[1], s[2]};
}

KRudVector4 RotationOf(const Transform& transform)
{
    return KRudVector4(transform[3], transform[4], transform[5], 0.0);
}

}  // namespace

bool PlaceSamples(const KArrayTemplate<KRudMatrix>& samples, const KRudColladaMatrixPlacement* placement,
                  std::vector<Transform>& transforms)
{
    bool shears = false;
    transforms.reserve(transforms.size() + size_t(samples.GetCount()));
    for (int j = 0; j < samples.GetCount(); ++j) {
        const KRudVector4 previous = j > 0 ? RotationOf(transforms.back()) : KRudVector4();
        transforms.push_back(PlacedTransform(samples[j], placement, j > 0 ? &previous : nullptr, shears));
    }
    return !shears;
}

void PlaceTangents(KArrayTemplate<double>& tangents, const KArrayTemplate<KRudMatrix>& samples,
                   const std::vector<Transform>& transforms, const KRudColladaMatrixPlacement* placement)
{
    const int64_t keys = int64_t(transforms.size());
    const bool points = tangents.GetCount() == 32 * keys;
    KArrayTemplate<double> placed;
    if (!points && tangents.GetCount() != 16 * keys) {
        tangents = placed;
        return;
    }
    const int perValue = points ? 2 : 1;
    bool shears = false;
    for (int j = 0; j < int(keys); ++j) {
        const int first = 16 * perValue * j;
        KRudMatrix control = samples[j];
        for (int k = 0; k < 16; ++k) {
            double& element = control[k % 4][k / 4];
            element = points ? tangents[first + 2 * k + 1] : element + tangents[first + k];
        }
        const Transform& key = transforms[size_t(j)];
        const KRudVector4 rotation = RotationOf(key);
        const Transform controlTransform = PlacedTransform(control, placement, &rotation, shears);
        for (int c = 0; c < 9; ++c) {
            if (points)
                placed.Add(tangents[first]);
            placed.Add(points ? controlTransform[size_t(c)] : controlTransform[size_t(c)] - key[size_t(c)]);
        }
    }
    tangents = placed;
}

}  // namespace ColladaMatrixSamples
}  // namespace rudsdk_20102
