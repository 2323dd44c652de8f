// Test helper: the points of a scene's meshes where its nodes place them,
// in the scene's axes or a 3DS file's, and a comparison of two lists of
// places that a peer may give in another order.
#ifndef TESTS_FORMATS_3DS_K3DSPLACES_H
#define TESTS_FORMATS_3DS_K3DSPLACES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

namespace rudsdk_20102 {

using KPlaces = std::vector<std::array<double, 3>>;

// The points of the node's mesh (none without one) where the node puts
// them by its own values, which must be where its curves put them at
// frame 0.
inline KPlaces WorldPoints(KRudNode& node)
{
    KPlaces places;
    const KRudMesh* mesh = node.GetMesh();
    if (!mesh)
        return places;
    const KRudAffineMatrix byValues = node.EvaluateDefaultGlobalTransform();
    const KRudAffineMatrix atFrameZero = node.EvaluateGlobalTransform(KTime(0));
    for (int i = 0; i < mesh->GetControlPointsCount(); ++i) {
        const KRudVector4 place = byValues.MultT(mesh->GetControlPoints()[i]);
        const KRudVector4 animated = atFrameZero.MultT(mesh->GetControlPoints()[i]);
        EXPECT_NEAR((place - animated).Length(), 0.0, 1e-4) << node.GetName();
        places.push_back({place[0], place[1], place[2]});
    }
    return places;
}

// The points of the node's mesh where the node puts them at time.
inline KPlaces WorldPointsAt(KRudNode& node, KTime time)
{
    KPlaces places;
    const KRudMesh* mesh = node.GetMesh();
    if (!mesh)
        return places;
    const KRudAffineMatrix global = node.EvaluateGlobalTransform(time);
    for (int i = 0; i < mesh->GetControlPointsCount(); ++i) {
        const KRudVector4 place = global.MultT(mesh->GetControlPoints()[i]);
        places.push_back({place[0], place[1], place[2]});
    }
    return places;
}

// Those of every mesh of the scene.
inline KPlaces WorldPoints(KRudScene& scene)
{
    KPlaces places;
    KRudVisitNodes(*scene.GetRootNode(), [&places](KRudNode& node) {
        const KPlaces own = WorldPoints(node);
        places.insert(places.end(), own.begin(), own.end());
    });
    return places;
}

// Scene axes to a 3DS or DXF file's: (x, y, z) to (x, -z, y).
inline KPlaces InFileAxes(const KPlaces& places)
{
    KPlaces converted;
    for (const auto& p : places)
        converted.push_back({p[0], -p[2], p[1]});
    return converted;
}

// Whether every place of each list has one within tolerance in the other.
inline ::testing::AssertionResult SamePlaces(const KPlaces& actual, const KPlaces& expected, double tolerance = 1e-3)
{
    const auto covers = [tolerance](const KPlaces& from, const KPlaces& to) {
        for (const auto& p : from) {
            const bool found = std::any_of(to.begin(), to.end(), [&p, tolerance](const std::array<double, 3>& q) {
                return std::fabs(p[0] - q[0]) < tolerance && std::fabs(p[1] - q[1]) < tolerance &&
                       std::fabs(p[2] - q[2]) < tolerance;
            });
            if (!found)
                return ::testing::AssertionFailure() << "(" << p[0] << ", " << p[1] << ", " << p[2] << ") has no match";
        }
        return ::testing::AssertionSuccess();
    };
    const ::testing::AssertionResult forward = covers(actual, expected);
    return forward ? covers(expected, actual) : forward;
}

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_3DS_K3DSPLACES_H
