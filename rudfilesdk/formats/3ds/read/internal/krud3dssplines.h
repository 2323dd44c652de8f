// Internal to the 3DS reader: the keyframer's splines, evaluated as the
// keyframer evaluates them.
//
// A track's keys are Kochanek-Bartels keys at whole frames. Between two
// keys a value follows the Hermite cubic of the two keys' values and of
// the outgoing tangent of the first and the incoming tangent of the
// second, each per unit of the segment (the segment's frames run from 0
// to 1). A key's tangents are made of the chords to its neighbours,
// weighted by its tension, continuity and bias and, where the segments on
// either side differ in length, by their lengths; an end key's tangents
// are its one chord.
//
// Rotation keys are turns, each after the turns before it: the key's
// rotation is its turn applied to the key before's. Between keys the
// rotation follows the spherical cubic (squad) of the two rotations and
// their control rotations, made as the tangents above but in the
// logarithms of the turns between the keys. A turn of more than half a
// revolution between two keys is taken the long way round, as the turn
// says.
#ifndef RUDFILESDK_FORMATS_3DS_READ_INTERNAL_KRUD3DSSPLINES_H
#define RUDFILESDK_FORMATS_3DS_READ_INTERNAL_KRUD3DSSPLINES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rudsdk_20102 {

// A key as the spline reads it: its frame (the frames of a track's keys
// rise strictly) and its spline values (0 where the file has none).
struct KRud3dsSplineKey {
    int64_t mFrame;
    double mTension;
    double mContinuity;
    double mBias;
};

using KRud3dsValue3 = std::array<double, 3>;

// The incoming and outgoing tangent of each key of values, per unit of
// the segment before and after the key.
struct KRud3dsTangents {
    std::vector<KRud3dsValue3> mIn;
    std::vector<KRud3dsValue3> mOut;
};

KRud3dsTangents KRud3dsHermiteTangents(const std::vector<KRud3dsSplineKey>& keys,
                                       const std::vector<KRud3dsValue3>& values);

// A unit quaternion (x, y, z, w), w the scalar part.
using KRud3dsQuaternion = std::array<double, 4>;

// The rotation of a rotation track at any frame.
class KRud3dsRotationPath {
public:
    // turns: per key its angle (radians) and axis, in the axes and the
    // sense of the rotations the path gives.
    KRud3dsRotationPath(const std::vector<KRud3dsSplineKey>& keys,
                        const std::vector<std::array<double, 4>>& turns);

    // The rotation at frame: the first key's before it, the last key's
    // after it.
    KRud3dsQuaternion At(double frame) const;
    // The rotation of key i.
    const KRud3dsQuaternion& Key(size_t i) const { return mRotations[i]; }

private:
    std::vector<KRud3dsSplineKey> mKeys;
    std::vector<KRud3dsQuaternion> mRotations;
    std::vector<KRud3dsQuaternion> mIn;   // control rotations before each key
    std::vector<KRud3dsQuaternion> mOut;  // and after
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_READ_INTERNAL_KRUD3DSSPLINES_H
