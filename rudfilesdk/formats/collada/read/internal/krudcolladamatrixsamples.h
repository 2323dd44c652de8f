// Internal to the Collada reader: sampled transform matrices as the
// translation, rotation and scaling curves of a node.
#ifndef RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAMATRIXSAMPLES_H
#define RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAMATRIXSAMPLES_H

// A node animated by a <matrix> takes each sample's translation, Euler
// XYZ rotation and scaling as keys of its nine curves, which interpolate
// between the samples as the sampler says. The rotation of each sample is
// the one of the equal rotations nearest the sample's before, so that the
// curves turn the way the samples do rather than jump between the twin
// angles that each sample gives on its own.

#include <array>
#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"

namespace rudsdk_20102 {
namespace ColladaMatrixSamples {

// Translation 0-2, rotation 3-5 (Euler XYZ degrees), scaling 6-8.
using Transform = std::array<double, 9>;

// Appends each sample, placed as the placement says (null: as it is), to
// transforms. False when a sample shears, which a transform cannot hold.
bool PlaceSamples(const KArrayTemplate<KRudMatrix>& samples, const KRudColladaMatrixPlacement* placement,
                  std::vector<Transform>& transforms);

// The tangents of the samples, sixteen values a key (the change of each
// value over a third of the interval) or sixteen control points (a time
// and a value each), become those of the nine curves, nine values or
// points a key: each key's control matrix placed as the key is, its
// rotation nearest the key's. Tangents of any other count are left out.
void PlaceTangents(KArrayTemplate<double>& tangents, const KArrayTemplate<KRudMatrix>& samples,
                   const std::vector<Transform>& transforms, const KRudColladaMatrixPlacement* placement);

}  // namespace ColladaMatrixSamples
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAMATRIXSAMPLES_H
