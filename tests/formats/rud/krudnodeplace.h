#ifndef TESTS_FORMATS_RUD_KRUDNODEPLACE_H
#define TESTS_FORMATS_RUD_KRUDNODEPLACE_H

// Where a node is, for tests that read a written scene back and find each
// node by its names and its place rather than by its order: the quoted
// names from the root down to it, and its world transform, compared within
// the precision of a file's transform channels (floats).

#include <algorithm>
#include <cmath>
#include <string>

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {
namespace rud6test {

struct KPlace {
    std::string mPath;
    KRudAffineMatrix mWorld;
};

// By default, or at a time of the scene's current take.
inline KPlace PlaceOf(KRudNode& node, const KTime* time)
{
    std::string path;
    for (const KRudNode* at = &node; at->GetParent(); at = at->GetParent())
        path = "/\"" + std::string(at->GetName()) + "\"" + path;
    return {path, time ? node.EvaluateGlobalTransform(*time) : node.EvaluateDefaultGlobalTransform()};
}

inline bool SamePlace(const KPlace& a, const KPlace& b)
{
    if (a.mPath != b.mPath)
        return false;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const double expected = a.mWorld[row][column];
            if (std::fabs(b.mWorld[row][column] - expected) > 1e-6 * std::max(1.0, std::fabs(expected)))
                return false;
        }
    }
    return true;
}

// The path and the world translation, for a message.
inline std::string Show(const KPlace& place)
{
    return place.mPath + " at " + std::to_string(place.mWorld[3][0]) + " " + std::to_string(place.mWorld[3][1]) +
           " " + std::to_string(place.mWorld[3][2]);
}

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDNODEPLACE_H
