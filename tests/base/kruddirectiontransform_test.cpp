/*
 * Checks how directions, as opposed to points, pass through an affine matrix. A table pairs a
 * matrix with one input direction and the normal, tangent and mirror flag expected from it. The
 * loop builds a KRudDirectionTransform per row and gives the same direction to Normal and Tangent,
 * so a mix-up of the two shows wherever the scaling is uneven.
 */
#include "rudfilesdk/base/kruddirectiontransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rudsdk_20102 {
namespace {

KRudAffineMatrix Scaling(double x, double y, double z)
{
    return KRudAffineMatrix(KRudVector4(0, 0, 0, 0), KRudVector4(0, 0, 0, 0), KRudVector4(x, y, z, 0));
}

TEST(DirectionTransform, NormalsStayUprightTangentsFollowThePointsAndMirrorsAreTold)
{
    // With scaling (3, 1, 1) the tangent (h, h, 0) becomes (3h, h, 0), normalised to (3a, a, 0). A
    // normal is divided by the scaling instead: (h/3, h, 0) gives (a, 3a, 0).
    const double h = 1.0 / std::sqrt(2.0);
    const double a = 1.0 / std::sqrt(10.0);
    const double b = 1.0 / std::sqrt(5.0);
    const struct {
        const char* mName;
        // The 1e-200 and 1e200 scalings are chosen because a product of two of them leaves the
        // range of a double (0 or infinity), yet directions and mirror flag must match those of
        // ordinary sizes.
        KRudAffineMatrix mPlace;
        KRudVector4 mDirection;
        // Where the matrix sends the direction to zero, the input is expected back rather than a
        // division by zero.
        KRudVector4 mNormal;
        KRudVector4 mTangent;
        bool mMirrors;  // the corners of polygons moved through it are reversed
    } cases[] = {
        {"a turn, the translation aside",
         KRudAffineMatrix(KRudVector4(5, 6, 7, 0), KRudVector4(0, 0, 90, 0), KRudVector4(1, 1, 1, 0)),
         KRudVector4(1, 0, 0, 0), KRudVector4(0, 1, 0, 0), KRudVector4(0, 1, 0, 0), false},
        {"an uneven scaling", Scaling(3, 1, 1), KRudVector4(h, h, 0, 0), KRudVector4(a, 3 * a, 0, 0),
         KRudVector4(3 * a, a, 0, 0), false},
        {"a mirror keeps the normal on its side", Scaling(-1, 2, 1), KRudVector4(h, h, 0, 0),
         KRudVector4(-2 * b, b, 0, 0), KRudVector4(-b, 2 * b, 0, 0), true},
        {"two mirrors cancel", Scaling(-1, -2, 1), KRudVector4(h, h, 0, 0), KRudVector4(-2 * b, -b, 0, 0),
         KRudVector4(-b, -2 * b, 0, 0), false},
        // Flattened onto x = 0: every face there faces along x; a tangent
        // along x has nowhere to go.
        {"a flattening", Scaling(0, 1, 1), KRudVector4(1, 0, 0, 0), KRudVector4(1, 0, 0, 0),
         KRudVector4(1, 0, 0, 0), false},
        {"a face flattened edge-on", Scaling(0, 1, 1), KRudVector4(0, h, h, 0), KRudVector4(0, h, h, 0),
         KRudVector4(0, h, h, 0), false},
        {"a place keeping a line", Scaling(0, 0, 2), KRudVector4(h, 0, h, 0), KRudVector4(h, 0, h, 0),
         KRudVector4(0, 0, 1, 0), false},
        {"a tiny place", Scaling(1e-200, 2e-200, 1e-200), KRudVector4(h, h, 0, 0), KRudVector4(2 * b, b, 0, 0),
         KRudVector4(b, 2 * b, 0, 0), false},
        {"a tiny mirror", Scaling(1e-200, -2e-200, 1e-200), KRudVector4(h, h, 0, 0), KRudVector4(2 * b, -b, 0, 0),
         KRudVector4(b, -2 * b, 0, 0), true},
        {"a huge place", Scaling(1e200, 2e200, 1e200), KRudVector4(h, h, 0, 0), KRudVector4(2 * b, b, 0, 0),
         KRudVector4(b, 2 * b, 0, 0), false},
        {"no direction, its fourth component kept", Scaling(3, 1, 1), KRudVector4(0, 0, 0, 0.5),
         KRudVector4(0, 0, 0, 0.5), KRudVector4(0, 0, 0, 0.5), false},
        {"a long direction, its fourth component kept", Scaling(1, 1, 1), KRudVector4(0, 4, 0, 1),
         KRudVector4(0, 1, 0, 1), KRudVector4(0, 1, 0, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        const KRudDirectionTransform directions(c.mPlace);
        const KRudVector4 normal = directions.Normal(c.mDirection);
        const KRudVector4 tangent = directions.Tangent(c.mDirection);
        // The fourth component is compared too: it passes through while the first three are
        // normalised, so (0, 4, 0, 1) gives (0, 1, 0, 1).
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(normal[i], c.mNormal[i], 1e-14) << "normal " << i;
            EXPECT_NEAR(tangent[i], c.mTangent[i], 1e-14) << "tangent " << i;
        }
        EXPECT_EQ(directions.Mirrors(), c.mMirrors);
    }
}

}  // namespace
}  // namespace rudsdk_20102
