#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDMESH_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDMESH_H

// KRudMesh: the polygon mesh. Control points (KRudGeometryBase) joined into
// polygons of any size, with per-polygon materials, textures and groups and
// per-corner UV indices kept in layer 0.
//
// Building: the control points, then the layer-0 modes (InitMaterialIndices,
// InitTextureUVMappingMode, InitTextureIndices), then for each polygon one
// BeginPolygon and one AddPolygon per corner; there is no end call.
// Elements made on the way keep mapping none, so nothing is recorded in
// them until their modes are set.
//
// Storage: two flat arrays. A polygon record {start, size, group} points
// at its corners in the polygon-vertex array, where each corner is the
// index of its control point; records are contiguous, so a polygon's
// corners are one addition away. The polygon queries are inline: readers
// walk them in their inner loops.
//
// Corner indices come from files and are not checked on the way in:
// the topology operations (usage, adjacency, vertex normals) skip corners
// whose control point is outside 0..count - 1.

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"

namespace rudsdk_20102 {

class KRudMesh : public KRudGeometry {
    KRUD_OBJECT_DECLARE(KRudMesh)

public:
    struct KPolygon {
        int mStart;  // index of the first corner in the polygon-vertex array
        int mSize;   // number of corners
        int mGroup;  // the group given to BeginPolygon
    };
    // Per-element lists: the entries of element e are
    // mItems[mOffsets[e]] .. mItems[mOffsets[e + 1] - 1].
    struct KAdjacency {
        KArrayTemplate<int> mItems;
        KArrayTemplate<int> mOffsets;
    };

    // --- Polygons --------------------------------------------------------------
    // Starts a polygon; with a by-polygon material element (Index or
    // IndexToDirect) material is recorded for it, with legacyTexture the
    // same for channel 13's texture element. The first polygon makes a
    // material element when material is not -1 and there is none.
    void BeginPolygon(int material = -1, int texture = -1, int group = -1, bool legacyTexture = true);
    // Appends a corner to the polygon begun last; with textureUV not -1 it
    // is recorded in channel 13's UV element (made when missing) when that
    // maps by polygon vertex with IndexToDirect. Nothing before the first
    // BeginPolygon.
    void AddPolygon(int controlPoint, int textureUV = -1);
    // BeginPolygon(material, -1, -1, false), then one AddPolygon for each
    // of the size control points read every stride ints from controlPoints:
    // a reader's polygon in one call.
    void AppendPolygon(int material, const int* controlPoints, int size, int stride);
    // Makes room for that many more polygons and corners, so that a reader
    // that knows its mesh's size builds it without growing the arrays step
    // by step. False when memory runs out (the polygons stay as they are).
    bool ReservePolygons(int polygons, int corners);
    // Replaces the polygons and their corners with polygons' and corners'
    // blocks, taken over without a copy, for a reader that gathers them
    // itself; both are left empty. The records must be laid out as
    // BeginPolygon and AddPolygon make them: the first starting at corner
    // 0, each next one where the one before ends, the last at the end of
    // corners. Otherwise false, with nothing changed. Layer elements stay
    // as they are.
    bool TakePolygons(KArrayTemplate<KPolygon>&& polygons, KArrayTemplate<int>&& corners);

    int GetPolygonCount() const { return mPolygons.GetCount(); }
    // -1 outside 0..count - 1.
    int GetPolygonSize(int polygon) const
    {
        return IsPolygon(polygon) ? mPolygons[polygon].mSize : -1;
    }
    // The control point of a corner; -1 for a bad polygon or corner.
    int GetPolygonVertex(int polygon, int corner) const
    {
        if (!IsPolygon(polygon)) return -1;
        const KPolygon& record = mPolygons[polygon];
        return corner >= 0 && corner < record.mSize ? mPolygonVertices[record.mStart + corner] : -1;
    }
    // The first corner of the first polygon; null without corners.
    int* GetPolygonVertices() const { return const_cast<int*>(mPolygonVertices.GetArray()); }
    int GetPolygonVertexCount() const { return mPolygonVertices.GetCount(); }
    // The polygon's first corner in GetPolygonVertices; -1 for a bad index.
    int GetPolygonVertexIndex(int polygon) const { return IsPolygon(polygon) ? mPolygons[polygon].mStart : -1; }
    // -1 outside 0..count - 1.
    int GetPolygonGroup(int polygon) const { return IsPolygon(polygon) ? mPolygons[polygon].mGroup : -1; }
    // Nothing outside 0..count - 1.
    void SetPolygonGroup(int polygon, int group)
    {
        if (IsPolygon(polygon)) mPolygons[polygon].mGroup = group;
    }

    // --- Layer 0 ---------------------------------------------------------------
    // A channel is a texture channel 13..28. The Init operations make layer 0
    // and the element they set up when missing.

    // The channel's UVs become count zero UVs.
    void InitTextureUV(int count, int channel = 13);
    // Clears the channel's UV element and sets by control point (Direct),
    // by polygon vertex (IndexToDirect), all same (Direct) or, for any other
    // mapping, none (Direct).
    void InitTextureUVMappingMode(KRudLayerElement::EMappingMode mapping, int channel = 13);
    // The channel's UVs of layer 0; false (out null) for a null out or when
    // layer 0 or the element is missing.
    bool GetTextureUV(KRudLayerElementArrayTemplate<KRudVector2>** uvs, int channel = 13) const;
    // 0 when layer 0 or the element is missing.
    int GetTextureUVCount(int channel = 13) const;
    // Appends to the channel's UVs; nothing when they are missing.
    void AddTextureUV(const KRudVector2& uv, int channel = 13);
    // The UV index of a corner: -1 unless the channel's UVs map by polygon
    // vertex with IndexToDirect and the polygon, corner and index exist.
    int GetTextureUVIndex(int polygon, int corner, int channel = 13) const
    {
        const KRudLayer* layer = GetLayer(0);
        KRudLayerElementUV* uvs = layer ? layer->GetUVs(channel) : nullptr;
        if (!uvs || uvs->GetMappingMode() != KRudLayerElement::eBY_POLYGON_VERTEX ||
            uvs->GetReferenceMode() != KRudLayerElement::eINDEX_TO_DIRECT || !IsPolygon(polygon))
            return -1;
        const KPolygon& record = mPolygons[polygon];
        if (corner < 0 || corner >= record.mSize) return -1;
        // The read's status tells an index past the array from a stored value.
        KRudLayerElementArrayTemplate<int>& indices = uvs->GetIndexArray();
        const int index = indices.GetAt(record.mStart + corner);
        return indices.GetStatus() == KRudLayerElementArray::eSTATUS_OK ? index : -1;
    }

    // Material indices with IndexToDirect: by control point one per point
    // (nothing without points), by polygon one per polygon, otherwise all
    // same with one index.
    void InitMaterialIndices(KRudLayerElement::EMappingMode mapping);
    // Layer 0's material indices in Index or IndexToDirect mode; else false.
    bool GetMaterialIndices(KRudLayerElementArrayTemplate<int>** indices) const;
    // The channel's texture indices with IndexToDirect: by polygon one per
    // polygon, otherwise all same with one index.
    void InitTextureIndices(KRudLayerElement::EMappingMode mapping, int channel = 13);
    bool GetTextureIndices(KRudLayerElementArrayTemplate<int>** indices, int channel = 13) const;

    // --- Subdivision display settings -----------------------------------------
    int GetMeshSmoothness() const { return mSmoothness; }
    void SetMeshSmoothness(int smoothness) { mSmoothness = smoothness; }
    int GetMeshPreviewDivisionLevels() const { return mPreviewDivisionLevels; }
    // Negative levels are stored as 0.
    void SetMeshPreviewDivisionLevels(int levels) { mPreviewDivisionLevels = levels < 0 ? 0 : levels; }
    int GetMeshRenderDivisionLevels() const { return mRenderDivisionLevels; }
    void SetMeshRenderDivisionLevels(int levels) { mRenderDivisionLevels = levels < 0 ? 0 : levels; }
    bool GetDisplaySubdivisions() const { return mDisplaySubdivisions; }
    void SetDisplaySubdivisions(bool display) { mDisplaySubdivisions = display; }

    // --- Edges and topology ----------------------------------------------------
    // An edge is the corner where it starts; it runs to the next corner of
    // the same polygon (the last wraps to the first).
    int GetEdgeCount() const { return mEdges.GetCount(); }
    // New entries are zero; readers then fill them through GetEdges.
    void SetEdgeCount(int count);
    int* GetEdges() { return mEdges.GetArray(); }
    // One edge per pair of control points joined by a polygon side, in
    // order of first appearance.
    void ComputeMeshEdges();
    // Builds the cache of the corners that use each control point, once;
    // ReleaseControlPointUsage drops it.
    void ComputeControlPointUsage();
    void ReleaseControlPointUsage();
    // edgePolygons: the polygons of each edge; polygonEdges: the edges of
    // each polygon, one slot per corner (-1 where no edge was found). Edges
    // whose corner is outside the polygon vertices are left with no
    // polygon.
    void ComputeEdgeAdjacency(KAdjacency& edgePolygons, KAdjacency& polygonEdges);
    // Layer 0's normals become one per control point (Direct): the
    // normalised mean of the corner normals of the point's polygons,
    // (0, 0, 0, 1) for an unused point. Polygons are counter-clockwise, or
    // clockwise when the flag is set.
    void ComputeVertexNormals(bool clockwise = false);

    // --- Facing (krudmeshreversal.cpp) -------------------------------------------
    // Turns every polygon of three or more corners to face the other way,
    // as points moved through a mirror need (KRudDirectionTransform::
    // Mirrors): its corners run backwards from its first, (a, b, c, d)
    // becoming (a, d, c, b). What stands for the corners goes with them:
    // the items of every layer element mapped by polygon vertex (its
    // indices, or its values when it refers to them directly), in the
    // mesh's layers and in its shapes', and the edges, each naming the
    // corner its side now starts at. Points, polygons' other data and the
    // items of a layer element shorter than the corners of a polygon stay.
    // A second call gives everything back as it was. Nothing is allocated;
    // false, with nothing changed, when one of the element arrays is
    // locked.
    bool ReversePolygons();
    // Whether ReversePolygons has run an odd number of times on this mesh,
    // for an undo that records it to tell whether to run it once more.
    bool ArePolygonsReversed() const { return mPolygonsReversed; }

    // --- Object ----------------------------------------------------------------
    // Empties polygons, corners, edges, control points and layers; settings
    // back to 0.
    void Reset();
    // The geometry's copies, then polygons, corners, edges and settings.
    KRudMesh& operator=(const KRudMesh& other);
    // Empties the polygons and their corners; points, layers and edges stay.
    void ClearPolygons();
    // Type 1: an instance of this mesh, type 2: a new mesh; both receive
    // operator=. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a mesh.
    KRudMesh* CloneTyped(KRudObject* container, int cloneType) const;
    // eMESH, "Mesh".
    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;

protected:
    KRudMesh(KRudObjectRegistrar* manager, const char* name);
    ~KRudMesh() override;

    // Reset, then the geometry's destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    struct KCornerUse {
        int mPolygon;
        int mCorner;
    };

    bool IsPolygon(int polygon) const { return polygon >= 0 && polygon < mPolygons.GetCount(); }
    // The channel's UV element of layer 0, made with layer 0 when missing;
    // null for a bad channel.
    KRudLayerElementUV* LayerUVs(int channel);
    // Control point of corner (start + corner) of a polygon, wrapped.
    int CornerPoint(const KPolygon& polygon, int corner) const
    {
        return mPolygonVertices[polygon.mStart + (corner + polygon.mSize) % polygon.mSize];
    }
    bool IsControlPoint(int point) const { return point >= 0 && point < GetControlPointsCount(); }

    int mSmoothness = 0;
    int mPreviewDivisionLevels = 0;
    int mRenderDivisionLevels = 0;
    bool mDisplaySubdivisions = false;
    KArrayTemplate<KPolygon> mPolygons;
    KArrayTemplate<int> mPolygonVertices;
    // Usage cache: for control point c, mUses[mUseOffsets[c]] ..
    // mUses[mUseOffsets[c] + mUseCounts[c] - 1].
    KArrayTemplate<KCornerUse> mUses;
    KArrayTemplate<int> mUseOffsets;
    KArrayTemplate<int> mUseCounts;
    bool mUsageBuilt = false;
    KArrayTemplate<int> mEdges;
    bool mPolygonsReversed = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDMESH_H
