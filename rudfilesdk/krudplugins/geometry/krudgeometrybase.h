#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYBASE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYBASE_H

// KRudGeometryBase: what every piece of geometry has. Its control points
// (the vertices of a mesh, the control vertices of a patch, the targets of
// a shape), its normals, which are the direct array of layer 0's normal
// element, the bounding-box properties "BBoxMin" and "BBoxMax" (stored for
// callers; never computed here) and a content record on a byte stream.
//
// Control points are four doubles; new ones are all zero, w included. No
// storage means no control points.
//
// Content record (little-endian): int32 control-point count n, n points of
// four doubles, int32 layer count L, then L layer records, layer 0 first
// (KRudLayer::ContentWriteTo).

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudlayercontainer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarraytemplate.h"

namespace rudsdk_20102 {

class KRudLayerElementNormal;

class KRudGeometryBase : public KRudLayerContainer {
    KRUD_OBJECT_DECLARE(KRudGeometryBase)

public:
    // --- Control points --------------------------------------------------------
    // Drops the storage, then count zero points (none for count <= 0).
    virtual void InitControlPoints(int count);
    // Grows to index + 1 with zero points when needed and copies point;
    // nothing for a negative index.
    virtual void SetControlPointAt(const KRudVector4& point, int index);
    // Only when layer 0 has a normal element: the point, then the normal
    // (SetControlPointNormalAt). Otherwise nothing, the point included.
    virtual void SetControlPointAt(const KRudVector4& point, const KRudVector4& normal, int index,
                                   bool search = false);
    // Stores normal for control point index in layer 0's normal element.
    // Direct: item index (grown to it). Indexed modes: index item index
    // refers to a direct item, with search an equal one already present,
    // else normal appended. Nothing without the element or for a negative
    // index.
    virtual void SetControlPointNormalAt(const KRudVector4& normal, int index, bool search = false);
    virtual int GetControlPointsCount() const;
    // The first point; null without storage.
    virtual KRudVector4* GetControlPoints() const;
    // Grows with zero points or cuts the count (the storage stays).
    virtual void SetControlPointCount(int count);
    // Drops the storage and takes over points' block as the control points,
    // for a reader that gathers them itself: nothing is copied. points is
    // left empty.
    void TakeControlPoints(KArrayTemplate<KRudVector4>&& points);
    // (control points + 3) x 32 plus every layer's memory size.
    virtual int MemoryUsage() const;

    // --- Normals ---------------------------------------------------------------
    // Layer 0's normals; false for a null out, else out is cleared and set
    // when layer 0 has a normal element.
    bool GetNormals(KRudLayerElementArrayTemplate<KRudVector4>** normals) const;
    // Makes layer 0 and its normal element when missing, then count zero
    // normals by polygon vertex, or one per control point by control point
    // when count is 0 or the control-point count; reference Direct.
    void InitNormals(int count = 0);

    // --- Object ----------------------------------------------------------------
    // The layers, then the control points, of other.
    KRudGeometryBase& operator=(const KRudGeometryBase& other);
    // Frees the control points.
    void ContentClear() override;
    // The content record (see the top of this file). False on a short
    // write or read, a negative or oversized count, or a layer that fails;
    // what was read before stays.
    bool ContentWriteTo(KFile& stream) const override;
    bool ContentReadFrom(KFile& stream) override;
    // The node attribute's properties, then "BBoxMin" and "BBoxMax".
    bool ConstructProperties(bool forceSet) override;

    KRudTypedProperty<rudDouble3> BBoxMin;
    KRudTypedProperty<rudDouble3> BBoxMax;

protected:
    KRudGeometryBase(KRudObjectRegistrar* manager, const char* name);
    ~KRudGeometryBase() override;

    // Layer 0, created when missing; null when that fails.
    KRudLayer* Layer0();
    // Layer 0's normal element; null when missing.
    KRudLayerElementNormal* GetLayer0Normals() const;

    // Grows array with zero items or cuts its count, keeping the storage;
    // nothing for a negative count.
    template <typename T>
    static void SetCountKeepingStorage(KArrayTemplate<T>& array, int count)
    {
        const int current = array.GetCount();
        if (count > current)
            array.AddMultiple(count - current);
        else if (count >= 0)
            array.Truncate(count);
    }

private:
    // Reads n points in rounds that at most double what the stream has
    // already supplied.
    bool ReadControlPoints(KFile& stream, int count);

    KArrayTemplate<KRudVector4> mControlPoints;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYBASE_H
