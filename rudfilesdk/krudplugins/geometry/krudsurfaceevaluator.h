#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSURFACEEVALUATOR_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSURFACEEVALUATOR_H

// KRUDSurfaceEvaluator: samples a patch surface into a regular grid of
// points and normals, and optionally records which control points made
// each grid point, and with what weight (KRudWeightedMapping).
//
// A direction (U or V) of N control points is cut into segments: a window
// of D control points (the segment size) under a 4 x 4 basis matrix, moved
// on by I points (the increment) from one segment to the next, and sampled
// S times (the step) per increment:
//
//   segments G = (N - D) / I + 1 open, (N - D) / I + D closed;
//   samples    S x I x G, plus the segment's end point when open.
//
// Window indices past the end of a direction wrap to its start, as often as
// needed, so every grid reads control points only. A direction without
// control points, steps or segments has no samples.
//
// The basis values of one segment are computed once per configuration and
// reused by every segment and every evaluation; anything that changes the
// grid marks them for rebuilding. Control points may change between
// evaluations (a shape evaluated after its surface); evaluating a grid
// point is then a sum of 16 control points per coordinate, weighted by the
// products of the two directions' basis values (for the point and for both
// derivatives), formed as the point is evaluated rather than kept.
//
// Grid point (u, v) is written at v x GetUPointCount() + u into the
// caller's outputs (x, y, z only). Its normal is Tv x Tu, the V tangent
// first, not normalised. A border whose control points collapse to one
// point (a pole) gets one normal along its whole length, from tangents of
// the neighbouring line.
//
// The NURBS evaluator (krudnurbssurfaceevaluator.h) derives from this
// class and replaces the basis and the grid layout.

#include <cstdint>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

class KRudWeightedMapping;

class KRUDSurfaceEvaluator {
public:
    enum EBasisType { eBEZIER = 0, eBEZIER_QUADRIC = 1, eCARDINAL = 2, eBSPLINE = 3, eLINEAR = 4 };

    // Open directions, segment size 4, step 4, increment 1, a zero basis.
    KRUDSurfaceEvaluator();
    virtual ~KRUDSurfaceEvaluator();
    KRUDSurfaceEvaluator(const KRUDSurfaceEvaluator&) = delete;
    KRUDSurfaceEvaluator& operator=(const KRUDSurfaceEvaluator&) = delete;

    // Rebuilds the tables when marked, samples the grid into the outputs
    // given (either may be null) and, with a mapping sized (control points,
    // grid points), adds a relation (control point, grid point, weight) for
    // every non-zero weight. False, with nothing written, when memory for
    // the grid runs out or a subclass lacks its data.
    virtual bool Evaluate(KRudWeightedMapping* mapping = nullptr);

    // These mark the tables for rebuilding.
    virtual void SetUClosed(bool closed);
    virtual void SetVClosed(bool closed);
    virtual void SetUStep(int step);
    virtual void SetVStep(int step);
    // The basis of a patch type (EBasisType) with its segment size and
    // increment, and step 4; false, changing nothing, for another type.
    bool SetUBasisType(int type);
    bool SetVBasisType(int type);
    // A 4 x 4 basis, row k the coefficients (a, b, c, d) of control point
    // k's function a t^3 + b t^2 + c t + d on a segment.
    void SetUBasisMatrix(const double* matrix);
    void SetVBasisMatrix(const double* matrix);
    // The cardinal basis of that tension (1 is the cardinal type's),
    // segment size 4, increment 1.
    virtual void SetUCardinalTension(double tension);
    virtual void SetVCardinalTension(double tension);

    // uCount x vCount points, (u, v) at v x uCount + u, caller-owned; no
    // points, or counts that are negative or overflow, give an empty grid.
    // New counts mark the tables for rebuilding, the same counts only the
    // collapsed borders.
    virtual void SetControlPoints(KRudVector4* points, int uCount, int vCount);
    // Caller-owned outputs of GetUPointCount() x GetVPointCount() items.
    virtual void SetPointOutput(KRudVector4* points);
    virtual void SetNormalOutput(KRudVector4* normals);
    // Data a subclass needs (see there); nothing here.
    virtual void SetData(int kind, void* data);

    // Grid size of a direction as configured now.
    virtual int GetUPointCount();
    virtual int GetVPointCount();

    // Collapsed borders: start is control line 0 or 1, end the last or the
    // one before it, a line collapsing when its points lie within 1e-8 of
    // each other on every axis.
    virtual bool IsUStartCollapsed();
    virtual bool IsUEndCollapsed();
    virtual bool IsVStartCollapsed();
    virtual bool IsVEndCollapsed();

    // After Evaluate: the 16 (control point, weight) pairs of grid point
    // (u, v), its window row by row; a pair of weight 0 is no relation.
    // These are the relations Evaluate adds to a mapping. The caller keeps
    // u and v inside the grid evaluated.
    void GetGridRelations(int u, int v, int* indices, double* weights) const;

protected:
    // One direction's configuration and its sampled layout.
    struct KDirection {
        bool mClosed = false;
        int mSegmentSize = 4;  // D; a NURBS's order
        int mStep = 4;         // S
        int mIncrement = 1;    // I
        int mPointCount = 0;   // cached grid size; 0: count again
        int mControlPointCount = 0;
        double mBasis[16] = {};
        double mDerivative[12] = {};  // row k: (3a, 2b, c)
        bool mStartCollapsed = false;
        bool mEndCollapsed = false;
        // Four basis values and four derivatives per table sample.
        KArrayTemplate<double> mValues;
        KArrayTemplate<double> mDerivatives;
        // Per grid sample: its table sample and the four control-point
        // indices of its window, already wrapped.
        KArrayTemplate<int> mTableSamples;
        KArrayTemplate<int> mWindows;
    };

    // The basis samples of a direction (values, derivatives and grid
    // layout); false when memory runs out.
    virtual bool ComputeUBasisSamples();
    virtual bool ComputeVBasisSamples();
    // The factor of a direction's basis derivatives: here per segment
    // parameter, by half a sample's share of a segment.
    virtual double DerivativeScale(const KDirection& direction) const;
    // Rational sums of a subclass; nothing here.
    virtual bool ComputeRationalSums();
    // Writes the grid; false when a subclass lacks its data.
    virtual bool EvaluateGrid();
    virtual void FillWeightedMapping(KRudWeightedMapping* mapping);

    // Grid size of a direction, 0 for no samples.
    virtual int CountPoints(const KDirection& direction) const;
    // Sizes a direction's layout for points grid samples.
    static bool PrepareLayout(KDirection& direction, int points);
    // Grid sample `sample` reads table sample tableSample and the window
    // of four control points from start on, wrapped.
    static void SetWindow(KDirection& direction, int sample, int tableSample, int64_t start);
    // The 16 weights, a x 4 + b, of grid point (u, v)'s window: the point's
    // vValue[a] x uValue[b]; the U derivative's scale x vValue[a] x
    // uDerivative[b] and the V derivative's scale x vDerivative[a] x
    // uValue[b], each when asked (not null).
    void GetWindowWeights(int u, int v, double* point, double* uDerivative, double* vDerivative) const;
    // The grid from points of stride doubles per control point; with
    // rational sums (W, dW/du, dW/dv per grid point) the rational point
    // and tangents. Then the collapsed-border normals.
    bool WalkGrid(const double* points, int stride, const double* rationalSums);
    // The 16 control points of grid point (u, v)'s window, row by row.
    void GetWindowIndices(int u, int v, int* indices) const;
    // The control points' weights that scale a grid point's point products
    // into its relations; null (unscaled) here.
    virtual const double* ControlPointWeights() const;
    // The direction's grid size, cached.
    int PointCount(KDirection& direction);

    KDirection mU;
    KDirection mV;
    KRudVector4* mControlPoints = nullptr;
    KRudVector4* mPointOutput = nullptr;
    KRudVector4* mNormalOutput = nullptr;
    // The tangents the pole normals are made of: U then V tangent of each
    // grid point of the first row and of the first column.
    KArrayTemplate<KRudVector4> mFirstRowTangents;
    KArrayTemplate<KRudVector4> mFirstColumnTangents;
    bool mTablesDirty = true;
    bool mControlPointsChanged = true;

private:
    static int CountSegments(const KDirection& direction);
    // One segment's basis values and derivatives, M = I x S + 1 samples.
    static bool SampleSegment(KDirection& direction);
    // Every grid sample of a patch direction in its segment's table.
    bool LayOutSegments(KDirection& direction);
    static bool SetBasisType(KDirection& direction, int type);
    static void SetBasisMatrix(KDirection& direction, const double* matrix);
    void SetCardinalTension(KDirection& direction, double tension);
    void Invalidate(KDirection& direction);
    bool RebuildTables();
    void FindCollapsedBorders();
    // Control column (along V) or row (along U) number line.
    bool IsLineCollapsed(bool column, int line) const;
    void FixCollapsedNormals();
    bool IsCollapsed(KDirection& direction, bool end);
};

// A patch evaluator of the two basis types (EBasisType); null when memory
// runs out. Delete it when done.
KRUDSurfaceEvaluator* CreatePatchEvaluator(int uType, int vType);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSURFACEEVALUATOR_H
