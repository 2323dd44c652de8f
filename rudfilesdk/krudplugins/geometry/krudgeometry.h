#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRY_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRY_H

// KRudGeometry: a deformable scene geometry, the base of the mesh, patch
// and NURBS classes.
//
// Shapes: blend targets (KRudShape) listed under unique names. Each shape
// has a channel: a property of the geometry named like the shape ("Number",
// animatable, 0.0 when made), which exists once the geometry has a node;
// its curve in a take is the shape channel. The shape objects belong to
// the manager; the geometry only lists them.
//
// Deformers: the KRudDeformer source objects of the geometry, in
// connection order.
//
// Pivot: an optional affine matrix (identity when absent), a move the
// points have still to make: the RUD writers write the points, and the
// directions beside them, through it; ApplyPivot makes the move in place.
// The node's pivot conversion moves the points itself and leaves the pivot
// meaning the same move of the moved points (krudnode.h).
//
// Failures leave a code of EError in the geometry's error object.

#include <memory>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometrybase.h"

namespace rudsdk_20102 {

class KFCurve;
class KFCurveNode;
class KRudAffineMatrix;
class KRudDeformer;
class KRudShape;

class KRudGeometry : public KRudGeometryBase {
    KRUD_OBJECT_DECLARE(KRudGeometry)

public:
    enum EError {
        eINDEX_OUT_OF_RANGE = 0,
        eNULL_PARAMETER,
        eMATERIAL_NOT_FOUND,
        eMATERIAL_ALREADY_ADDED,
        eTEXTURE_NOT_FOUND,
        eTEXTURE_ALREADY_ADDED,
        eSHAPE_ALREADY_ADDED,
        eSHAPE_INVALID_NAME,
        eSHAPE_NAME_CLASH,
        eSHAPE_NO_CURVE_FOUND,
        eUNKNOWN_ERROR,
        eERROR_COUNT
    };

    // --- Shapes ----------------------------------------------------------------
    // The shape's index; -1 for null (eNULL_PARAMETER), a shape already
    // listed (eSHAPE_ALREADY_ADDED), a name that is blank
    // (eSHAPE_INVALID_NAME) or taken (eSHAPE_NAME_CLASH). With a node the
    // channel property and its curve in every take of the node are made.
    // The shape joins the geometry's document.
    virtual int AddShape(KRudShape* shape, const char* name);
    // Empties the list; the shapes themselves stay.
    virtual void ClearShape();
    virtual int GetShapeCount() const;
    // Null, with eINDEX_OUT_OF_RANGE, outside 0..count - 1.
    virtual KRudShape* GetShape(int index);
    virtual const KRudShape* GetShape(int index) const;
    virtual const char* GetShapeName(int index);
    // The shape channel's curve in the take (null: the current take),
    // with create made when missing. Null with eINDEX_OUT_OF_RANGE for a
    // bad index, with eSHAPE_NO_CURVE_FOUND for a missing channel property,
    // and without an error when there is no curve.
    virtual KFCurve* GetShapeChannel(int index, bool create = false, const char* takeName = nullptr);
    virtual KFCurve* GetShapeChannel(const char* name, bool create = false, const char* takeName = nullptr);
    // The channel property's value; 0.0 when there is none.
    double GetShapeChannelValue(int index) const;

    // --- Deformers -------------------------------------------------------------
    // Connects the deformer; the former deformer count, -1 for null or a
    // refused connection.
    int AddDeformer(KRudDeformer* deformer);
    int GetDeformerCount() const;
    // Null, with eINDEX_OUT_OF_RANGE, outside the range.
    KRudDeformer* GetDeformer(int index) const;
    // Type 0 counts all deformers, another type those of the type.
    int GetDeformerCountOfType(int type) const;
    // The index-th deformer of the type (type 0: any).
    KRudDeformer* GetDeformerOfType(int index, int type) const;

    // --- Pivot -----------------------------------------------------------------
    // The pivot (the identity when none) into pivot; returns pivot.
    KRudAffineMatrix& GetPivot(KRudAffineMatrix& pivot) const;
    void SetPivot(const KRudAffineMatrix& pivot);
    // Moves the control points by the pivot and turns the directions of
    // every layer with them (KRudDirectionTransform): normals by its
    // inverse transpose, tangents and binormals by its linear part, each
    // of unit length. The geometry's and every shape's; the pivot stays,
    // so the RUD writers would move the points by it once more unless it
    // is set back to the identity.
    // A pivot that mirrors reverses a mesh's polygons too
    // (KRudMesh::ReversePolygons), so that they still face out; a NURBS
    // or patch keeps its parameter directions, and so faces the other way.
    // Nothing without a pivot.
    void ApplyPivot();

    // --- Legacy shape channel names (krudgeometrylegacyshapes.cpp) ---------------
    // The oldest RUD form names a mesh's shape channel "<shape> (Shape)" and
    // numbers the shapes of other geometries: shape "Shape 01", channel
    // "Shape 01 (Shape)". A shape channel in a take is the child of that
    // name below the curve node of the shape's channel property. Prepare
    // gives the shapes and their channels in the take those names and
    // records the names it replaced, Restore gives the recorded names back,
    // Clear forgets the records. Convert, for geometries other than meshes,
    // moves the keys of a legacy-named channel into the shape's own channel
    // and removes the legacy one. Each does nothing without a node or for
    // an empty take name.
    void ClearLegacyShapeChannelNames();
    void PrepareLegacyShapeChannels(const char* takeName);
    void RestoreLegacyShapeChannels(const char* takeName);
    void ConvertLegacyShapeChannels(const char* takeName);

    // --- Copies ----------------------------------------------------------------
    // Other's layers, control points, deformers (clones), shapes (copies),
    // pivot and properties.
    KRudGeometry& operator=(const KRudGeometry& other);
    // Destroys this geometry's deformers, then adds clones of other's.
    void CopyDeformers(const KRudGeometry& other);
    // Destroys this geometry's shapes (but those other lists too), then adds
    // copies of other's.
    void CopyShapes(const KRudGeometry& other);
    // Takes other's pivot; a geometry without one gets one only when
    // other's is not the identity.
    void CopyPivot(const KRudGeometry& other);
    // Type 1: an instance of this geometry, type 2: a new geometry; both
    // receive the copies of operator=. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

    // --- Object ----------------------------------------------------------------
    // Stores the node, then makes the channel property of every shape.
    void SetNode(KRudNode* node) override;
    // Only the first document is taken, shapes first; a null document is
    // passed on.
    void SetDocument(KRudDocument* document) override;

    KError& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

protected:
    KRudGeometry(KRudObjectRegistrar* manager, const char* name);
    ~KRudGeometry() override;

    // Drops the pivot and the shape list (not the shapes), then the layer
    // container's destruction.
    void Destruct(bool recursive, bool dependents) override;

    // Copies of operator= into a new object of this class's clone.
    void CopyInto(KRudGeometry& clone) const;

    // The channel property of a shape name, made when the geometry has a
    // node and it is missing.
    void CreateShapeChannelProperty(const char* name);
    // The channel of shape name in the take, with its curve coloured after
    // the shape's index; false when no curve node was obtained.
    bool CreateShapeChannelCurve(const char* takeName, const char* name, int index);

private:
    void DestroyShapeNames();
    // The curve node of the channel property propertyName in the take.
    KFCurveNode* FindShapeChannelNode(const char* propertyName, const char* takeName);

    KArrayTemplate<KRudShape*> mShapes;
    KArrayTemplate<KString*> mShapeNames;
    // Names replaced by PrepareLegacyShapeChannels, by shape index; null
    // where nothing was replaced.
    struct KLegacyShapeNames;
    KArrayTemplate<KLegacyShapeNames*> mLegacyShapeNames;
    std::unique_ptr<KRudAffineMatrix> mPivot;
    mutable KError mError;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRY_H
