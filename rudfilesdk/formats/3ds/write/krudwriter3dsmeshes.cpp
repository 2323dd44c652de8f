// KRudWriter3DS: mesh objects.
//
// A 3DS mesh holds triangles over vertices that each carry one texture
// coordinate, a smoothing-group mask per face and material groups naming
// one material per face. A scene mesh has polygons, UVs that may be mapped
// per polygon corner, normals, node materials and diffuse textures in its
// layers. So polygons are cut into triangles, vertices are the node's
// control points placed by its transform (or, with TexuvbyPoly and UVs by
// polygon corner, one vertex per corner), flat faces get smoothing groups
// of their own, and faces are grouped by (material, first diffuse
// texture, second diffuse texture), each group getting one 3DS material.
// A mesh's UVs are written whether a texture shows them yet or not (a
// model is often textured later, in another tool); a mesh without UVs
// gets no texture vertices. A texture's coordinates are those of the UV
// set in its layer (the layer converter puts a texture beside the set it
// names); when the faces' textures lie on two sets, each corner gets a
// vertex of its own with its face's set's coordinates.
// The points are in the world at frame 0, where the scene places them
// (the node's geometric transform, shapes and skin included), and the
// mesh's matrix is the node's place as the file's keyframer puts it then,
// so that readers that run the keyframer and readers that do not see the
// mesh in one place. That matrix never mirrors (krudwriter3dsplacement.cpp),
// so where the points are placed through a mirror each triangle is
// written with its corners the other way round, to face out in the world.
// The triangles are the writer's own: the scene's mesh is not reversed,
// so an array of it that its caller holds locked changes nothing.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "rudfilesdk/base/kruddirectiontransform.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmobj.h"
#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsowned.h"
#include "rudfilesdk/formats/3ds/write/internal/krud3dswrite.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

namespace {

constexpr int kDiffuseChannel = 13;
constexpr int kMaxCount = 65535;
constexpr double kSameNormal = 1e-6;
// Flat faces get the masks 4, 16, 64 ... 0x40000000 in turn, the first 15
// a group each; later ones none, which renders them flat as well.
constexpr uint32_t kFirstFlatMask = 4;

KRudLayerElementTexture* DiffuseTextures(const KRudMesh& mesh, int layer)
{
    const KRudLayer* found = mesh.GetLayer(layer);
    return found ? found->GetTextures(kDiffuseChannel) : nullptr;
}

// A face's material and textures, the no-texture slot standing for none.
using KGroupKey = std::array<int, 3>;

// Whether a component n of a vector whose components squared sum to
// squared, once the vector is normalised, certainly lies more than
// kSameNormal from t. Decided on squares, without the root and the
// division, with a margin far above the rounding of either way; never
// for tiny, huge or NaN lengths (IsSure false).
class KClearlyApart {
public:
    explicit KClearlyApart(double squared) : mHigh(squared * (1.0 + kMargin)), mLow(squared * (1.0 - kMargin)),
        mSure(squared >= 1e-200 && squared < HUGE_VAL) {}

    bool IsSure() const { return mSure; }

    bool operator()(double n, double t) const
    {
        const double nn = n * n;
        const double above = std::fabs(t) + kSameNormal;
        if (nn > above * above * mHigh)
            return true;
        const double below = std::fabs(t) - kSameNormal;
        // On the other side of 0 (or on it) from a t that is not near 0.
        if (below > 0.0 && (t > 0.0 ? n <= 0.0 : n >= 0.0))
            return true;
        return below > kSameNormal && nn < below * below * mLow;
    }

private:
    static constexpr double kMargin = 1e-9;
    double mHigh;
    double mLow;
    bool mSure;
};

// Whether the face of points[a], points[b], points[c] is flat: its unit
// normal within kSameNormal of the normal (tips[a], tips[b], tips[c]) at
// each corner on every axis. Most faces that are not are told apart by the
// first corner's normal, without normalising the face normal.
inline bool IsFlatFace(const KRudVector4* points, const KRudVector4* tips, int a, int b, int c)
{
    const double* pa = points[a].Data();
    const double* pb = points[b].Data();
    const double* pc = points[c].Data();
    // (c - b).CrossProduct(a - b), on the three components it reads.
    const double d[3] = {pc[0] - pb[0], pc[1] - pb[1], pc[2] - pb[2]};
    const double e[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
    const double n[3] = {d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2], d[0] * e[1] - d[1] * e[0]};
    const KClearlyApart apart(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (apart.IsSure()) {
        const double* ta = tips[a].Data();
        if (apart(n[0], ta[0]) || apart(n[1], ta[1]) || apart(n[2], ta[2]))
            return false;
        for (const int corner : {b, c})
            for (int axis = 0; axis < 3; ++axis)
                if (apart(n[axis], tips[corner][axis]))
                    return false;
    }
    const int corners[3] = {a, b, c};
    KRudVector4 normal(n[0], n[1], n[2], 1.0);
    normal.Normalize();
    for (const int corner : corners)
        for (int axis = 0; axis < 3; ++axis)
            if (!(std::fabs(tips[corner][axis] - normal[axis]) <= kSameNormal))
                return false;
    return true;
}

K3dsPolygonCounts CountPolygons(const KRudMesh& mesh)
{
    const int polygonCount = mesh.GetPolygonCount();
    K3dsPolygonCounts counts;
    int triangleCount = 0;
    for (int p = 0; p < polygonCount; ++p) {
        const int size = mesh.GetPolygonSize(p);
        counts.mCorners += size;
        counts.mFaces += size > 2 ? size - 2 : 0;
        triangleCount += size == 3;
    }
    counts.mAllTriangles = triangleCount == polygonCount;
    return counts;
}

// One mesh node's conversion into a 3DS mesh record: what the scene walk
// needs to put the mesh's materials, and the arrays, made only when the
// record is.
class KMeshConversion {
public:
    // prepared: the mesh and its points as the scene deforms them; place:
    // where they go, which the conversion keeps.
    KMeshConversion(const KRud3dsWrite& write, KRudNode& node, const KRudWriterMesh& prepared, bool surface,
                    const K3dsPolygonCounts& counts, const K3dsMeshPlace& place);

    int GetVertexCount() const { return mUnweld ? mCornerCount : mPointCount; }
    int GetFaceCount() const { return mFaceCount; }
    // The diffuse textures the groups' keys name: the first layer's, then
    // those of the later layers.
    const std::vector<KRudTexture*>& GetTextures() const { return mAllTextures; }
    bool UsesDefaultMaterial() const { return mDefaultMaterial; }

    // The material groups, numbered as they are met, and for each the runs
    // of faces that belong to it; none without grouping.
    void FindGroups();
    // The groups with faces, in key order: (material, first diffuse
    // texture, second diffuse texture), the no-texture slot standing for
    // none. A group met only by polygons of fewer than three corners has no
    // faces and is not written.
    std::vector<KGroupKey> GetFilledGroups() const;

    // A record of the node's name and flags, with no arrays; null when
    // memory runs out.
    KRud3dsMesh MakeRecord(bool withArrays) const;
    // Fills the record's arrays, the filled groups named by groupNames.
    void FillRecord(MeshObject3ds& record, const std::vector<std::string>& groupNames) const;

private:
    int GroupSize(int number) const;
    KGroupKey KeyOf(int p, int corner, int firstPoint) const;
    // The texture of a later layer the polygon shows, -1 for none; the
    // layer, when asked.
    int LaterTextureOf(int p, int corner, int firstPoint, int* layer = nullptr) const;
    // The layer whose UV set the polygon's corners take.
    int UVLayerOf(int p, int corner, int firstPoint) const;
    // Which UV set is written: the one of the layer every textured polygon
    // takes its texture from, else (mMixedSets) each polygon's own, on a
    // vertex per corner.
    void ChooseUVSets();
    void PlacePoints(MeshObject3ds& record) const;
    void FillTexVertices(MeshObject3ds& record) const;
    void FillFaces(MeshObject3ds& record) const;
    void FillSmoothing(MeshObject3ds& record) const;

    KRudNode& mNode;
    KRudMesh& mMesh;
    const K3dsMeshPlace& mPlace;
    const KRudVector4* mDeformedPoints;
    int mPolygonCount;
    int mPointCount;
    int mCornerCount;
    int mFaceCount;
    bool mAllTriangles;
    const KRudVector4* mPoints;
    const int* mCornerPoints;
    // Whether the points' place mirrors: the triangles' corners are then
    // written the other way round the mesh's polygons.
    bool mReversed;
    int mTextureCount;
    // Whether the faces are grouped by their diffuse textures.
    bool mTextured = false;
    // Whether texture vertices are written: the Texture switch on and a UV
    // set mapped, textured or not.
    bool mWithUVs = false;
    // Each layer's diffuse UV set, and the one written.
    std::vector<std::unique_ptr<KRudElementView<KRudVector2>>> mLayerUVs;
    const KRudElementView<KRudVector2>* mUVs = nullptr;
    bool mMixedSets = false;
    bool mUnweld = false;
    // Normals by control point, whatever their mapping: an array shorter
    // than the points counts as none.
    KRudElementView<KRudVector4> mNormals;
    const KRudVector4* mTips;

    // Materials: the node's, or the default grey one for a textured mesh
    // without any; a polygon naming none of them uses the first.
    bool mDefaultMaterial;
    bool mGrouping;
    KRudElementItems<KRudSurfaceMaterial*> mMaterialItems;
    bool mTwoTextures;
    KRudElementItems<KRudTexture*> mTextures;
    KRudElementItems<KRudTexture*> mSecondTextures;
    // The diffuse textures of the layers after the first, which a polygon
    // shows where the first layer gives it none (outside two-texture
    // mode), each with its layer and the position of its first texture in
    // mAllTextures.
    struct KLaterTextures {
        int mLayer;
        int mFirst;
        KRudElementItems<KRudTexture*> mItems;
    };
    std::vector<KLaterTextures> mLaterTextures;
    std::vector<KRudTexture*> mAllTextures;
    std::vector<bool> mPresent;

    std::map<KGroupKey, int> mGroups;
    std::vector<std::vector<int>> mRunsOfGroup;
    std::vector<int> mRunStarts;
};

KMeshConversion::KMeshConversion(const KRud3dsWrite& write, KRudNode& node, const KRudWriterMesh& prepared,
                                 bool surface, const K3dsPolygonCounts& counts, const K3dsMeshPlace& place)
    : mNode(node),
      mMesh(*prepared.GetMesh()),
      mPlace(place),
      mDeformedPoints(prepared.GetPoints()),
      mPolygonCount(mMesh.GetPolygonCount()),
      mPointCount(mMesh.GetControlPointsCount()),
      mCornerCount(counts.mCorners),
      mFaceCount(counts.mFaces),
      mAllTriangles(counts.mAllTriangles),
      mPoints(mMesh.GetControlPoints()),
      mCornerPoints(mMesh.GetPolygonVertices()),
      mReversed(KRudDirectionTransform(place.mPoints).Mirrors()),
      mTextureCount(mMesh.GetTextureCount(0, kDiffuseChannel)),
      mNormals(mMesh.GetLayer(0) ? mMesh.GetLayer(0)->GetNormals() : nullptr),
      mTips(mNormals.GetItemCount() >= mPointCount && mPointCount > 0 ? &mNormals[0] : nullptr)
{
    const KRudLayer* layer = mMesh.GetLayer(0);
    for (int l = 0; l < std::max(1, mMesh.GetLayerCount()); ++l) {
        const KRudLayer* uvLayer = mMesh.GetLayer(l);
        mLayerUVs.push_back(
            std::make_unique<KRudElementView<KRudVector2>>(uvLayer ? uvLayer->GetUVs(kDiffuseChannel) : nullptr));
    }
    mUVs = mLayerUVs[0].get();
    std::vector<KRudSurfaceMaterial*> materials;
    for (int i = 0; i < node.GetMaterialCount(); ++i)
        materials.push_back(node.GetMaterial(i));
    mDefaultMaterial = materials.empty() && mTextureCount > 0;
    mGrouping = write.mMaterial && (!materials.empty() || mDefaultMaterial);
    if (!mDefaultMaterial)
        mMaterialItems.Read(layer ? layer->GetMaterials() : nullptr, &materials);
    const KRudLayer* secondLayer = mMesh.GetLayer(1);
    mTwoTextures = mMesh.GetLayerCountOfType(kDiffuseChannel, true) >= 2 && mTextureCount > 1;
    mTextures.Read(DiffuseTextures(mMesh, 0));
    if (mTwoTextures)
        mSecondTextures.Read(secondLayer ? secondLayer->GetTextures(kDiffuseChannel) : nullptr);
    for (int t = 0; t < mTextureCount; ++t)
        mAllTextures.push_back(mMesh.GetTexture(t, 0, kDiffuseChannel));
    for (int l = 1; l < mMesh.GetLayerCount() && !mTwoTextures; ++l) {
        const int count = mMesh.GetTextureCount(l, kDiffuseChannel);
        if (count == 0)
            continue;
        mLaterTextures.push_back({l, static_cast<int>(mAllTextures.size()), {}});
        mLaterTextures.back().mItems.Read(DiffuseTextures(mMesh, l));
        for (int t = 0; t < count; ++t)
            mAllTextures.push_back(mMesh.GetTexture(t, l, kDiffuseChannel));
    }
    mTextureCount = static_cast<int>(mAllTextures.size());
    for (const KRudTexture* texture : mAllTextures)
        mPresent.push_back(texture != nullptr);
    // Converted surfaces have no texture coordinates of their own.
    mTextured = write.mTexture && !surface && mTextureCount > 0;
    ChooseUVSets();
    mWithUVs = write.mTexture && !surface && (mMixedSets || mUVs->IsMapped());
    mUnweld = mWithUVs && (mMixedSets || (write.mTexuvbyPoly &&
                                           mUVs->GetMapping() == KRudLayerElement::eBY_POLYGON_VERTEX));
}

int KMeshConversion::LaterTextureOf(int p, int corner, int firstPoint, int* layer) const
{
    for (const KLaterTextures& later : mLaterTextures) {
        const int item = later.mItems.ItemOf(p, corner, firstPoint);
        if (item >= 0 && mPresent[later.mFirst + item]) {
            if (layer)
                *layer = later.mLayer;
            return later.mFirst + item;
        }
    }
    return -1;
}

int KMeshConversion::UVLayerOf(int p, int corner, int firstPoint) const
{
    const int t = mTextures.ItemOf(p, corner, firstPoint);
    int layer = 0;
    if (!(t >= 0 && t < static_cast<int>(mPresent.size()) && mPresent[t]))
        LaterTextureOf(p, corner, firstPoint, &layer);
    return layer;
}

void KMeshConversion::ChooseUVSets()
{
    if (!mTextured || mLaterTextures.empty())
        return;
    int chosen = -1;
    int corner = 0;
    for (int p = 0; p < mPolygonCount && !mMixedSets; ++p) {
        const int firstPoint = corner < mCornerCount ? mCornerPoints[corner] : -1;
        const int layer = UVLayerOf(p, corner, firstPoint);
        // Polygons without a texture take whichever set.
        const int t = mTextures.ItemOf(p, corner, firstPoint);
        const bool textured = layer > 0 || (t >= 0 && t < static_cast<int>(mPresent.size()) && mPresent[t]);
        if (textured && chosen >= 0 && layer != chosen)
            mMixedSets = true;
        if (textured && chosen < 0)
            chosen = layer;
        corner += mAllTriangles ? 3 : mMesh.GetPolygonSize(p);
    }
    if (!mMixedSets && chosen > 0)
        mUVs = mLayerUVs[chosen].get();
}

// A polygon's group key: its material, and its textures when written.
KGroupKey KMeshConversion::KeyOf(int p, int corner, int firstPoint) const
{
    const auto valid = [&](int t) { return t >= 0 && t < mTextureCount && mPresent[t]; };
    int m = 0;
    int t0 = -1;
    int t1 = -1;
    if (!mDefaultMaterial)
        m = std::max(0, mMaterialItems.ItemOf(p, corner, firstPoint));
    if (mTextured) {
        if (mTextures.mMapping == KRudLayerElement::eALL_SAME) {
            t0 = mTextures.ItemOf(p, corner, firstPoint);
            if (mTwoTextures)
                t1 = mSecondTextures.ItemOf(p, corner, firstPoint);
        } else if (mTextures.mMapping == KRudLayerElement::eBY_POLYGON) {
            if (mTwoTextures) {
                t0 = mSecondTextures.ItemOf(p, corner, firstPoint);
                t1 = mTextures.ItemOf(p, corner, firstPoint);
            } else {
                t0 = mTextures.ItemOf(p, corner, firstPoint);
            }
        }
    }
    if (mTextured && !valid(t0) && !valid(t1))
        t0 = LaterTextureOf(p, corner, firstPoint);
    KGroupKey key{m, mTextureCount, mTextureCount};
    if (valid(t0)) {
        key[1] = t0;
        if (valid(t1))
            key[2] = t1;
    } else if (valid(t1)) {
        key[1] = t1;
    }
    return key;
}

void KMeshConversion::FindGroups()
{
    if (!mGrouping)
        return;
    // The same for every polygon when no element it reads maps by polygon,
    // corner or point.
    const auto constant = [](KRudLayerElement::EMappingMode mapping) {
        return mapping == KRudLayerElement::eALL_SAME || mapping == KRudLayerElement::eNONE;
    };
    bool sameKey = constant(mMaterialItems.mMapping) && constant(mTextures.mMapping) &&
                   (!mTwoTextures || constant(mSecondTextures.mMapping));
    for (const KLaterTextures& later : mLaterTextures)
        sameKey = sameKey && constant(later.mItems.mMapping);
    // A run starts where the key changes and ends where the next starts.
    // Neighbouring polygons mostly share a group: it is looked up only when
    // the key changes (compared by element, the key being just made).
    KGroupKey groupKey{};
    int face = 0;
    const auto enterGroup = [&](int p, int corner) {
        const KGroupKey key = KeyOf(p, corner, mCornerPoints[corner]);
        if (mRunStarts.empty() || key[0] != groupKey[0] || key[1] != groupKey[1] || key[2] != groupKey[2]) {
            const int number = mGroups.emplace(key, static_cast<int>(mGroups.size())).first->second;
            if (number == static_cast<int>(mRunsOfGroup.size()))
                mRunsOfGroup.emplace_back();
            mRunsOfGroup[number].push_back(static_cast<int>(mRunStarts.size()));
            mRunStarts.push_back(face);
            groupKey = key;
        }
    };
    if (sameKey) {
        enterGroup(0, 0);
    } else {
        int corner = 0;
        for (int p = 0; p < mPolygonCount; ++p) {
            const int size = mAllTriangles ? 3 : mMesh.GetPolygonSize(p);
            enterGroup(p, corner);
            face += size > 2 ? size - 2 : 0;
            corner += size;
        }
    }
    mRunStarts.push_back(mFaceCount);
}

int KMeshConversion::GroupSize(int number) const
{
    int size = 0;
    for (const int run : mRunsOfGroup[number])
        size += mRunStarts[run + 1] - mRunStarts[run];
    return size;
}

std::vector<KGroupKey> KMeshConversion::GetFilledGroups() const
{
    std::vector<KGroupKey> filled;
    for (const auto& [key, number] : mGroups)
        if (GroupSize(number) > 0)
            filled.push_back(key);
    return filled;
}

KRud3dsMesh KMeshConversion::MakeRecord(bool withArrays) const
{
    MeshObject3ds* made = nullptr;
    InitMeshObject3ds(&made, 0, 0, 0);
    KRud3dsMesh record(made);
    if (!record)
        return nullptr;
    SetName3ds(record->mName, mNode.GetName());
    record->mFast = true;
    if (!withArrays)
        return record;
    // Every vertex, face and smoothing group is set below; texture
    // vertices and point flags not set are 0.
    record->mVertexCount = static_cast<uint16_t>(GetVertexCount());
    record->mTexVertexCount = mWithUVs ? record->mVertexCount : 0;
    record->mFaceCount = static_cast<uint16_t>(mFaceCount);
    AllocMeshArraysUnset3ds(record.get(), eMESH3DS_VERTICES | eMESH3DS_FACES | eMESH3DS_SMOOTHING);
    uint32_t zeroed = eMESH3DS_POINT_FLAGS;
    if (mWithUVs)
        zeroed |= eMESH3DS_TEX_VERTICES;
    AllocMeshArrays3ds(record.get(), zeroed);
    if (HasErrors3ds())
        record.reset();
    return record;
}

// The node's keyframer place as the mesh's matrix in file axes, and the
// points placed in the scene's world, then turned into file axes.
void KMeshConversion::PlacePoints(MeshObject3ds& record) const
{
    // The file's x, y and z axes are the scene's x, -z and y: the matrix's
    // rows are the places of those, and of the origin, turned into file
    // axes.
    const double* matrix = mPlace.mMatrix.Data();
    const auto row = [matrix](int r, double sign) {
        return KRudVector4(sign * matrix[4 * r], sign * matrix[4 * r + 1], sign * matrix[4 * r + 2], 0.0);
    };
    const KRudVector4 rows[4] = {row(0, 1.0), row(2, -1.0), row(1, 1.0), row(3, 1.0)};
    for (int r = 0; r < 4; ++r) {
        const Point3ds axis = K3dsPosition(rows[r]);
        record.mLocalAxes.mMatrix[3 * r] = axis.mX;
        record.mLocalAxes.mMatrix[3 * r + 1] = axis.mY;
        record.mLocalAxes.mMatrix[3 * r + 2] = axis.mZ;
    }
    const double* place = mPlace.mPoints.Data();
    // Unwelded, each corner takes its point's place.
    std::vector<Point3ds> placed(mUnweld ? mPointCount : 0);
    Point3ds* const placedPoints = mUnweld ? placed.data() : record.mVertices;
    static_assert(sizeof(KRudVector4) == 4 * sizeof(double), "control points stand four doubles apart");
    constexpr int kBlock = 256;
    double q[3 * kBlock];
    for (int first = 0; first < mPointCount; first += kBlock) {
        const int count = std::min(kBlock, mPointCount - first);
        MatrixTransformPoints(q, place, mDeformedPoints[first].Data(), count, 4);
        for (int i = 0; i < count; ++i)
            placedPoints[first + i] = K3dsPosition(KRudVector4(q[3 * i], q[3 * i + 1], q[3 * i + 2], 0.0));
    }
    // A corner naming no point of the mesh is placed at the origin.
    if (mUnweld)
        for (int v = 0; v < mCornerCount; ++v) {
            const int point = mCornerPoints[v];
            record.mVertices[v] = point >= 0 && point < mPointCount ? placed[point] : Point3ds{};
        }
}

// Texture vertices that do not depend on the polygons.
void KMeshConversion::FillTexVertices(MeshObject3ds& record) const
{
    // Unwelded, the faces give every vertex its coordinates.
    if (!mWithUVs || mUnweld)
        return;
    TexVert3ds* const vertices = record.mTexVertices;
    const KRudElementView<KRudVector2>& uvs = *mUVs;
    if (uvs.GetMapping() == KRudLayerElement::eBY_CONTROL_POINT) {
        for (int i = 0; i < mPointCount; ++i) {
            const int item = uvs.ItemOf(-1, -1, i);
            if (item >= 0)
                vertices[i] = {static_cast<float>(uvs[item][0]), static_cast<float>(uvs[item][1])};
        }
    } else if (uvs.GetMapping() == KRudLayerElement::eALL_SAME) {
        // A planar projection over the points' extent in x and y.
        double low[2] = {mPoints[0][0], mPoints[0][1]};
        double high[2] = {low[0], low[1]};
        for (int i = 1; i < mPointCount; ++i)
            for (int c = 0; c < 2; ++c) {
                low[c] = std::min(low[c], mPoints[i][c]);
                high[c] = std::max(high[c], mPoints[i][c]);
            }
        for (int i = 0; i < mPointCount; ++i) {
            float uv[2] = {};
            for (int c = 0; c < 2; ++c)
                uv[c] = high[c] > low[c] ? static_cast<float>((mPoints[i][c] - low[c]) / (high[c] - low[c])) : 0.0f;
            vertices[i] = {uv[0], uv[1]};
        }
    }
}

// Polygons cut into triangles and, for UVs by polygon corner, their
// texture vertices.
void KMeshConversion::FillFaces(MeshObject3ds& record) const
{
    const bool uvsByCorner =
        mWithUVs && (mMixedSets || mUVs->GetMapping() == KRudLayerElement::eBY_POLYGON_VERTEX);
    Face3ds* const faces = record.mFaces;
    const auto face = [reversed = mReversed](int a, int b, int c) {
        if (reversed)
            std::swap(b, c);
        return Face3ds{static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c), 7};
    };
    if (mAllTriangles && !mUnweld && !uvsByCorner) {
        for (int f = 0; f < mFaceCount; ++f)
            faces[f] = face(mCornerPoints[3 * f], mCornerPoints[3 * f + 1], mCornerPoints[3 * f + 2]);
        return;
    }
    std::vector<int> pattern;
    int corner = 0;
    int next = 0;
    for (int p = 0; p < mPolygonCount; ++p) {
        const int size = mAllTriangles ? 3 : mMesh.GetPolygonSize(p);
        const int* polygon = mCornerPoints + corner;
        const auto vertexOf = [&](int k) { return mUnweld ? corner + k : polygon[k]; };
        if (uvsByCorner) {
            const KRudTexture* swapping = nullptr;
            if (mUnweld && mTextures.mMapping == KRudLayerElement::eBY_POLYGON) {
                const int t = mTextures.ItemOf(p, corner, polygon[0]);
                swapping = t >= 0 ? mTextures.mItems[t] : nullptr;
            }
            const bool swap = swapping && swapping->GetSwapUV();
            const KRudElementView<KRudVector2>& uvs =
                mMixedSets ? *mLayerUVs[UVLayerOf(p, corner, polygon[0])] : *mUVs;
            for (int k = 0; k < size; ++k) {
                const int item = uvs.ItemOf(p, corner + k, polygon[k]);
                if (item < 0)
                    continue;
                const float u = static_cast<float>(uvs[item][0]);
                const float v = static_cast<float>(uvs[item][1]);
                record.mTexVertices[vertexOf(k)] = swap ? TexVert3ds{v, u} : TexVert3ds{u, v};
            }
        }
        if (size == 3) {
            faces[next++] = face(vertexOf(0), vertexOf(1), vertexOf(2));
        } else {
            pattern.resize(size > 2 ? 3 * (size - 2) : 0);
            const int triangles = BuildTriangleIndexPattern(pattern.data(), size) / 3;
            for (int f = 0; f < triangles; ++f) {
                const int* order = &pattern[3 * f];
                faces[next++] = face(vertexOf(order[0]), vertexOf(order[1]), vertexOf(order[2]));
            }
        }
        corner += size;
    }
}

// The faces' smoothing groups: a flat face gets the next flat mask, any
// other 1. The faces' vertices are the mesh's points, or unwelded its
// polygon corners. A face with a corner naming no point is not flat. The
// normals are the mesh's own, which a reversed face's corners run round
// the other way.
void KMeshConversion::FillSmoothing(MeshObject3ds& record) const
{
    uint32_t* const masks = record.mSmoothing;
    if (!mTips) {
        std::fill_n(masks, mFaceCount, 1u);
        return;
    }
    uint32_t flatMask = kFirstFlatMask;
    const Face3ds* const faces = record.mFaces;
    const KRudVector4* const points = mPoints;
    const KRudVector4* const tips = mTips;
    const int faceCount = mFaceCount;
    const unsigned pointCount = static_cast<unsigned>(mPointCount);
    const bool reversed = mReversed;
    const auto fill = [&](auto pointOf) {
        for (int f = 0; f < faceCount; ++f) {
            uint32_t mask = 1;
            const int a = pointOf(faces[f].mV1);
            const int b = pointOf(reversed ? faces[f].mV3 : faces[f].mV2);
            const int c = pointOf(reversed ? faces[f].mV2 : faces[f].mV3);
            const bool named = static_cast<unsigned>(a) < pointCount && static_cast<unsigned>(b) < pointCount &&
                               static_cast<unsigned>(c) < pointCount;
            if (named && IsFlatFace(points, tips, a, b, c)) {
                mask = flatMask;
                flatMask <<= 2;
            }
            masks[f] = mask;
        }
    };
    if (mUnweld)
        fill([corners = mCornerPoints](int vertex) { return corners[vertex]; });
    else
        fill([](int vertex) { return vertex; });
}

void KMeshConversion::FillRecord(MeshObject3ds& record, const std::vector<std::string>& groupNames) const
{
    PlacePoints(record);
    FillTexVertices(record);
    FillFaces(record);
    FillSmoothing(record);
    record.mMatGroupCount = static_cast<uint16_t>(groupNames.size());
    AllocMeshArrays3ds(&record, eMESH3DS_MAT_GROUPS);
    uint16_t group = 0;
    for (const auto& [key, number] : mGroups) {
        const int size = GroupSize(number);
        if (size == 0 || HasErrors3ds())
            continue;
        AllocMatGroupFaces3ds(&record, group, static_cast<uint16_t>(size));
        MeshMatGroup3ds& matGroup = record.mMatGroups[group];
        SetName3ds(matGroup.mName, groupNames[group].c_str());
        ++group;
        // The group's faces in face order: its runs in turn.
        uint16_t* member = matGroup.mFaces;
        for (const int run : mRunsOfGroup[number])
            for (int f = mRunStarts[run]; member && f < mRunStarts[run + 1]; ++f)
                *member++ = static_cast<uint16_t>(f);
    }
}

// The mesh of a node, converted again when the write reaches it.
bool MakeMesh(KRudSdkManager& manager, const KRud3dsWrite& write, const K3dsMeshOnWrite& plan,
              KRud3dsMesh& record)
{
    KRudWriterMesh prepared(manager, K3dsPointsTime(write));
    if (!prepared.Prepare(*plan.mNode, false, KRudWriterMesh::eSHAPES_AND_SKIN)) {
        PushError3ds(ERR_INVALID_DATA);
        return false;
    }
    KMeshConversion conversion(write, *plan.mNode, prepared, false, plan.mCounts, plan.mPlace);
    conversion.FindGroups();
    record = conversion.MakeRecord(true);
    if (record)
        conversion.FillRecord(*record, plan.mGroupNames);
    return record && !HasErrors3ds();
}

}  // namespace

K3dsMeshMaker::K3dsMeshMaker(KRudSdkManager& manager, const KRud3dsWrite& write) : mManager(manager), mWrite(write) {}

void K3dsMeshMaker::MakeChildren(Chunk3ds* triangles)
{
    const auto found = mWrite.mMeshesOnWrite.find(triangles);
    if (found == mWrite.mMeshesOnWrite.end()) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    KRud3dsMesh record;
    if (MakeMesh(mManager, mWrite, found->second, record))
        MakeMeshChildren3ds(triangles, record.get());
}

void KRudWriter3DS::ExportMesh(KRud3dsWrite& write, KRudNode& node)
{
    const bool surface = node.GetNodeAttribute()->GetAttributeType() != KRudNodeAttribute::eMESH;
    const K3dsMeshPlace place = K3dsPlaceMesh(write, node);
    KRudWriterMesh prepared(*mManager, K3dsPointsTime(write));
    KRudMesh* mesh = prepared.Prepare(node, false, KRudWriterMesh::eSHAPES_AND_SKIN)
                         ? prepared.GetMesh()
                         : nullptr;
    if (!mesh)
        prepared.AddWarning(mWarnings, node.GetName());
    if (!mesh || mesh->GetPolygonCount() == 0 || mesh->GetControlPointsCount() == 0) {
        ExportObjectMotion(write, node, false);
        return;
    }
    const K3dsPolygonCounts counts = CountPolygons(*mesh);
    KMeshConversion conversion(write, node, prepared, surface, counts, place);
    const int vertexCount = conversion.GetVertexCount();
    const int faceCount = conversion.GetFaceCount();
    if (vertexCount > kMaxCount || faceCount > kMaxCount) {
        KString warning("The mesh \"");
        warning += node.GetName();
        warning += "\" has ";
        warning += KString(vertexCount);
        warning += " vertices and ";
        warning += KString(faceCount);
        warning += " triangles; a 3DS mesh holds at most 65535 of each. It is not written.";
        Warn(warning);
        ExportObjectMotion(write, node, false);
        return;
    }
    if (faceCount == 0) {
        ExportObjectMotion(write, node, false);
        return;
    }
    ++write.mMeshCount;
    if (prepared.IsDeformed())
        WarnBaked(node);

    // One material per group, named in the group.
    conversion.FindGroups();
    std::vector<std::string> groupNames;
    for (const KGroupKey& key : conversion.GetFilledGroups()) {
        if (HasErrors3ds())
            break;
        const KRudSurfaceMaterial* material = conversion.UsesDefaultMaterial() ? nullptr : node.GetMaterial(key[0]);
        const KRud3dsMaterial written(
            ExportMaterial(write, conversion.GetTextures(), material, key[0], key[1], key[2]));
        groupNames.emplace_back(written ? written->mName : "");
        if (written)
            PutMaterial3ds(write.mDatabase, written.get());
    }

    // A mesh read in place is converted again when the write reaches it,
    // so that one mesh's arrays are held at a time; a converted surface,
    // which would have to be held until then, is put at once.
    const KRud3dsMesh record = conversion.MakeRecord(surface);
    if (record && surface) {
        conversion.FillRecord(*record, groupNames);
        PutMeshTakingArrays3ds(write.mDatabase, record.get());
    } else if (record) {
        if (Chunk3ds* triangles = PutMeshMadeOnWrite3ds(write.mDatabase, record.get()))
            write.mMeshesOnWrite[triangles] = K3dsMeshOnWrite{&node, counts, std::move(groupNames), place};
    }
    ExportObjectMotion(write, node, false);
}

void KRudWriter3DS::WarnBaked(KRudNode& node)
{
    const KRudGeometry& geometry = *static_cast<KRudGeometry*>(node.GetNodeAttribute());
    const bool shapes = geometry.GetShapeCount() > 0;
    const bool skin = geometry.GetDeformerCountOfType(KRudDeformer::eSKIN) > 0;
    KString warning(shapes && skin ? "The shapes and the skin of \"" : shapes ? "The shapes of \"" : "The skin of \"");
    warning += node.GetName();
    warning += shapes && skin ? "\" are baked into its points, the shapes at their current weights"
               : shapes       ? "\" are baked into its points at their current weights"
                              : "\" is baked into its points";
    warning += ", as a 3DS file holds no deformation.";
    Warn(warning);
}

}  // namespace rudsdk_20102
