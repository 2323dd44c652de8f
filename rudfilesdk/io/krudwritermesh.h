#ifndef RUDFILESDK_IO_KRUDWRITERMESH_H
#define RUDFILESDK_IO_KRUDWRITERMESH_H

// KRudWriterMesh: a node's geometry as the mesh writers (3DS, OBJ, DXF)
// write it, made without changing the scene.
//
// NURBS and patches are always tessellated, meshes triangulated on
// request, into copies the writer owns (KRudGeometryConverter); a mesh
// written as it is is read in place. With deformation the points are
// copies too, moved by the geometry's shapes, at the weights the scene
// gives them, and its skin at the writer's pose (krudgeometrydeformation.h):
// the nodes' default one, or their places at a time of the current take
// for a writer that places the points then; DeformTips moves normal tips
// alike. The scene's geometry is never written to, so a second write of
// the same scene writes the same file.
//
// Given the place where the writer puts the points, Prepare reverses the
// mesh's polygons while it holds them when that place mirrors
// (KRudReversedPolygons), so that the faces written still face out; the
// scene's mesh comes back as it was. A scene's mesh that a caller holds
// an array of locked cannot be reversed: a copy of it is, then.
//
// What a write loses of a node's geometry here (a geometry that does not
// convert, a surface whose steps give no triangle, a surface's shapes
// left out) AddWarning words, for the writer's warnings.
//
// KRudElementItems reads one layer element for writing: its items and, for
// every polygon corner, which of them it takes by the element's mapping
// and reference modes. KRudElementView does the same in place, without
// copying the element's arrays.

#include <algorithm>
#include <optional>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtemplate.h"
#include "rudfilesdk/krudplugins/geometry/krudreversedpolygons.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

class KRudGeometry;
class KRudMesh;
class KRudSdkManager;
class KRudWarnings;

class KRudWriterMesh {
public:
    // What Prepare moves the points by.
    enum EDeformation {
        eUNDEFORMED,
        eSHAPES_AND_SKIN,
        // The skin, and the shapes of a mesh only: a NURBS's or patch's
        // shapes are left out (AddWarning names them).
        eSKIN_AND_MESH_SHAPES,
    };

    // poseTime: the time of the current take at which the skin is baked,
    // none for the nodes' default pose.
    explicit KRudWriterMesh(KRudSdkManager& manager, std::optional<KTime> poseTime = std::nullopt)
        : mManager(manager), mPoseTime(poseTime)
    {
    }
    // Destroys the copies.
    ~KRudWriterMesh();
    KRudWriterMesh(const KRudWriterMesh&) = delete;
    KRudWriterMesh& operator=(const KRudWriterMesh&) = delete;

    // Whether node's default attribute is a mesh, NURBS or patch.
    static bool HasSurface(const KRudNode& node);
    // Where node's points are in the world: its geometric transform (the
    // translation, rotation and scaling that move its attribute, not its
    // children), then its default global transform.
    static KRudAffineMatrix WorldTransform(KRudNode& node);
    // The mesh of node's default attribute, when that is a mesh, NURBS or
    // patch, its points moved as deformation asks, the skin with the
    // node's global transform at the pose. False, holding nothing, for any
    // other node, a geometry that does not convert and a NURBS or patch
    // that tessellates to no triangle (as steps of 0 give none). With
    // place, where the writer puts the points, the polygons are reversed
    // until Clear when it mirrors (IsReversed), those of a copy when an
    // array of the scene's mesh is locked.
    bool Prepare(KRudNode& node, bool triangulate, EDeformation deformation,
                 const KRudAffineMatrix* place = nullptr);
    // Destroys the copies and holds nothing.
    void Clear();
    // Adds to warnings a line on what the last Prepare lost of the
    // geometry, naming it name; nothing when it lost nothing.
    void AddWarning(KRudWarnings& warnings, const char* name) const;

    // The mesh to write (topology and layers); null before Prepare.
    KRudMesh* GetMesh() const { return mMesh; }
    // Its points, deformed when asked; one per control point of the mesh.
    const KRudVector4* GetPoints() const;
    int GetPointCount() const;
    // Whether Prepare moved the points (deformation asked for, and the
    // geometry has a skin or shapes it applies).
    bool IsDeformed() const { return mDeformed; }
    // Whether Prepare reversed the polygons: the mesh's corners then run
    // the other way round its own points.
    bool IsReversed() const { return mReversed && mReversed->IsReversed(); }
    // Moves tips (point + normal), tip k following the control point
    // controlPoints[k] (k itself without a map), as the points moved.
    void DeformTips(KRudVector4* tips, int count, const int* controlPoints = nullptr) const;

private:
    enum ELoss { eNOTHING_LOST, eNOT_CONVERTED, eNO_TRIANGLE, eSURFACE_SHAPES };

    KRudSdkManager& mManager;
    std::optional<KTime> mPoseTime;
    KRudMesh* mMesh = nullptr;
    // A converted copy, owned.
    KRudMesh* mCopy = nullptr;
    // Whose shapes and skin move the points.
    KRudGeometry* mDeformer = nullptr;
    // Whose channels weigh mDeformer's shapes: the scene's geometry; null
    // when the shapes do not move the points.
    const KRudGeometry* mWeights = nullptr;
    ELoss mLoss = eNOTHING_LOST;
    // The node's global transform at the pose.
    KRudAffineMatrix mGlobal;
    std::vector<KRudVector4> mPoints;
    bool mDeformed = false;
    // Ends before the copy goes.
    std::optional<KRudReversedPolygons> mReversed;
};

// The item the corner at cornerIndex in a mesh's polygon-vertex array, of
// polygon and control point, takes from itemCount items by an element's
// mapping (and, when indexed, its indexCount indices); -1 when there is
// none.
inline int KRudCornerItem(KRudLayerElement::EMappingMode mapping, const int* indices, int indexCount, bool indexed,
                          int itemCount, int polygon, int cornerIndex, int controlPoint)
{
    int index;
    switch (mapping) {
    case KRudLayerElement::eBY_CONTROL_POINT: index = controlPoint; break;
    case KRudLayerElement::eBY_POLYGON_VERTEX: index = cornerIndex; break;
    case KRudLayerElement::eBY_POLYGON: index = polygon; break;
    case KRudLayerElement::eALL_SAME: index = 0; break;
    default: return -1;
    }
    if (indexed)
        index = index >= 0 && index < indexCount ? indices[index] : -1;
    return index >= 0 && index < itemCount ? index : -1;
}

// One element's items and the item of each polygon corner.
template <typename T>
struct KRudElementItems {
    KRudLayerElement::EMappingMode mMapping = KRudLayerElement::eNONE;
    bool mIndexed = false;
    std::vector<T> mItems;
    std::vector<int> mIndices;

    // Reads element (null: no items); items, when given, stand for its
    // direct array (the material element's are the node's materials).
    void Read(KRudLayerElementTemplate<T>* element, const std::vector<T>* items = nullptr)
    {
        *this = KRudElementItems();
        if (!element)
            return;
        mMapping = element->GetMappingMode();
        mIndexed = element->GetReferenceMode() != KRudLayerElement::eDIRECT;
        if (items)
            mItems = *items;
        else
            Copy(element->GetDirectArray(), mItems);
        if (mIndexed)
            Copy(element->GetIndexArray(), mIndices);
    }
    bool IsMapped() const { return mMapping != KRudLayerElement::eNONE && !mItems.empty(); }

    // The item of the corner at cornerIndex in the mesh's polygon-vertex
    // array, of polygon and control point; -1 when there is none.
    int ItemOf(int polygon, int cornerIndex, int controlPoint) const
    {
        return KRudCornerItem(mMapping, mIndexed ? mIndices.data() : nullptr, static_cast<int>(mIndices.size()),
                              mIndexed, static_cast<int>(mItems.size()), polygon, cornerIndex, controlPoint);
    }

private:
    // Sized before the array is locked: a copy that runs out of memory
    // leaves no lock behind on the scene's array, which would keep it from
    // being written again.
    template <typename U>
    static void Copy(KRudLayerElementArrayTemplate<U>& array, std::vector<U>& out)
    {
        const int count = array.GetCount();
        if (count <= 0)
            return;
        out.resize(static_cast<size_t>(count));
        U* block = array.GetLocked(KRudLayerElementArray::eLOCK_READ);
        if (!block) {
            out.clear();
            return;
        }
        std::copy(block, block + count, out.begin());
        array.Release(&block);
    }
};

// As KRudElementItems, for the large arrays of a big mesh: the element's
// arrays are read in place, locked for reading while the view lives,
// instead of copied.
template <typename T>
class KRudElementView {
public:
    // Reads element (null: no items).
    explicit KRudElementView(KRudLayerElementTemplate<T>* element)
    {
        if (!element)
            return;
        mMapping = element->GetMappingMode();
        mIndexed = element->GetReferenceMode() != KRudLayerElement::eDIRECT;
        mDirect = &element->GetDirectArray();
        mItemCount = Lock(*mDirect, mItemBlock);
        if (mIndexed) {
            mIndexArray = &element->GetIndexArray();
            mIndexCount = Lock(*mIndexArray, mIndexBlock);
        }
    }
    ~KRudElementView()
    {
        if (mItemBlock)
            mDirect->Release(&mItemBlock);
        if (mIndexBlock)
            mIndexArray->Release(&mIndexBlock);
    }
    KRudElementView(const KRudElementView&) = delete;
    KRudElementView& operator=(const KRudElementView&) = delete;

    KRudLayerElement::EMappingMode GetMapping() const { return mMapping; }
    bool IsMapped() const { return mMapping != KRudLayerElement::eNONE && mItemCount > 0; }
    int GetItemCount() const { return mItemCount; }
    const T& operator[](int item) const { return mItemBlock[item]; }
    int ItemOf(int polygon, int cornerIndex, int controlPoint) const
    {
        return KRudCornerItem(mMapping, mIndexBlock, mIndexCount, mIndexed, mItemCount, polygon, cornerIndex,
                              controlPoint);
    }

private:
    // The array's items, none when it cannot be locked.
    template <typename U>
    static int Lock(KRudLayerElementArrayTemplate<U>& array, U*& block)
    {
        const int count = array.GetCount();
        block = count > 0 ? array.GetLocked(KRudLayerElementArray::eLOCK_READ) : nullptr;
        return block ? count : 0;
    }

    KRudLayerElement::EMappingMode mMapping = KRudLayerElement::eNONE;
    bool mIndexed = false;
    KRudLayerElementArrayTemplate<T>* mDirect = nullptr;
    KRudLayerElementArrayTemplate<int>* mIndexArray = nullptr;
    T* mItemBlock = nullptr;
    int mItemCount = 0;
    int* mIndexBlock = nullptr;
    int mIndexCount = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDWRITERMESH_H
