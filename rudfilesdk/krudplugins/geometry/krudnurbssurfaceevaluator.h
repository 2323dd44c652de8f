#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSSURFACEEVALUATOR_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSSURFACEEVALUATOR_H

// KRUDNURBSurfaceEvaluator: the surface evaluator (krudsurfaceevaluator.h)
// of a rational B-spline surface. The grid layout, outputs, collapsed
// borders and weighted mapping are the patch evaluator's; the basis comes
// from the knot vectors and the points are divided by their weight sums.
//
// Knots: with N control points and order k a direction reads N + k knots
// when open and N + 2k - 1 when closed (the periodic layout); the caller
// hands in vectors of at least that length. A span is a knot interval
// [t_m, t_m+1) longer than 1e-8, for m from k - 1 to count - k - 1; its
// window is the k control points from m - k + 1 on, wrapped when closed.
// Shorter intervals (repeated knots) are skipped and give no samples. Each
// span is sampled S times from t_m on, x = t_m + j (t_m+1 - t_m) / (S +
// 1e-8), and the last span of an open direction once more at j = S, which
// lies just inside the half-open interval so the basis does not vanish.
//
// Orders 1 to 4 are supported: a window holds four control points.
//
// The rational sums (W, dW/du, dW/dv) are kept for every grid point, so
// evaluating again with other control points of the same counts (a shape)
// only sums the windows.

#include "rudfilesdk/krudplugins/geometry/krudsurfaceevaluator.h"

namespace rudsdk_20102 {

class KRUDNURBSurfaceEvaluator : public KRUDSurfaceEvaluator {
public:
    // SetData kinds. All data are caller-owned; any kind resets the cached
    // point counts, and weights and knots mark the tables for rebuilding.
    enum EDataKind {
        eWEIGHTS = 0,             // one double per control point
        eU_KNOTS = 1,             // doubles, counted as above
        eV_KNOTS = 2,
        eHOMOGENEOUS_POINTS = 5   // scratch of three doubles per control point
    };

    // Orders 1 to 4 (see CreateNurbsEvaluator).
    KRUDNURBSurfaceEvaluator(int uOrder, int vOrder);

    // Evaluate needs the knots, and for a grid that has points the weights
    // and the homogeneous scratch: without them it returns false.
    void SetData(int kind, void* data) override;

    // Cox-de Boor: the basis function i of the order at x and its
    // derivative; reads knots i .. i + order. Terms whose denominator is
    // 1e-8 or less count as 0.
    static double BasisValue(double x, int i, int order, const double* knots);
    static double BasisDerivative(double x, int i, int order, const double* knots);
    // The spans of a knot vector (see above).
    static int CountSpans(const double* knots, int knotCount, int order);

protected:
    int CountPoints(const KDirection& direction) const override;
    bool ComputeUBasisSamples() override;
    bool ComputeVBasisSamples() override;
    // 1: the knots give the parameter.
    double DerivativeScale(const KDirection& direction) const override;
    bool ComputeRationalSums() override;
    bool EvaluateGrid() override;
    // The relations scale the point products by the weights.
    const double* ControlPointWeights() const override;

private:
    const double* KnotsOf(const KDirection& direction) const { return &direction == &mU ? mUKnots : mVKnots; }
    // The knots a direction reads; 0 without knots or control points.
    int64_t KnotCount(const KDirection& direction) const;
    bool SampleSpans(KDirection& direction);

    const double* mWeights = nullptr;
    const double* mUKnots = nullptr;
    const double* mVKnots = nullptr;
    double* mHomogeneousPoints = nullptr;
    KArrayTemplate<double> mRationalSums;  // W, dW/du, dW/dv per grid point
};

// A NURBS evaluator of the two orders, steps 4 and open directions; null
// for an order outside 1 to 4 or when memory runs out. Delete it when done.
KRUDNURBSurfaceEvaluator* CreateNurbsEvaluator(int uOrder, int vOrder);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSSURFACEEVALUATOR_H
