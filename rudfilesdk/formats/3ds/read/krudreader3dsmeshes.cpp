// KRudReader3DS: a mesh record as a KRudMesh.
//
// A file's vertex is shared by every face that names it; a smoothing group
// says which faces share its normal. With "Smoothgroup" a vertex becomes
// one control point per set of faces whose groups overlap, so that a
// normal is averaged only across a smooth surface. Face corners and
// material groups come from the file unchecked: a face naming a vertex
// that is not there is left out, a group entry naming a face that is not
// there is dropped, missing texture vertices read (0, 0) and a frame that
// cannot take the points into the mesh's own space is set aside, with one
// warning per mesh.

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "rudfilesdk/formats/3ds/read/internal/krud3dsread.h"
#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

constexpr int kDiffuse = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

// The volume the axes span, against the product of their lengths, below
// which they are taken as flat.
constexpr double kFlatAxes = 1e-6;

// The inverse of the mesh's local axes (three axis rows, then the origin),
// taking file points into the mesh's own space: p' = (p - origin) x R^-1.
// A frame that cannot take them there is set aside for the identity: one
// holding a number that is none (NaN, infinite), one with an axis shorter
// than the file's single precision holds whole (a denormal length, whose
// inverse would put the points beyond any scene) and a flat one. Flat is
// judged against the axes' own lengths, so that a frame scaled down whole
// (an object scaled to a hundredth, as some exporters write it) still
// takes its points into the object's own space.
class LocalFrame {
public:
    // The identity.
    LocalFrame() = default;

    explicit LocalFrame(const MeshMatrix3ds& axes)
    {
        const float* m = axes.mMatrix;
        if (!std::all_of(m, m + 12, [](float value) { return std::isfinite(value); })) {
            mSetAside = "holds a value that is no number";
            return;
        }
        const double a = m[0], b = m[1], c = m[2];
        const double d = m[3], e = m[4], f = m[5];
        const double g = m[6], h = m[7], i = m[8];
        const double lengths[3] = {std::sqrt(a * a + b * b + c * c), std::sqrt(d * d + e * e + f * f),
                                   std::sqrt(g * g + h * h + i * i)};
        if (*std::min_element(lengths, lengths + 3) < std::numeric_limits<float>::min()) {
            mSetAside = "has an axis too short to invert";
            return;
        }
        const double determinant = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        if (!(std::fabs(determinant) > kFlatAxes * lengths[0] * lengths[1] * lengths[2])) {
            mSetAside = "is flat";
            return;
        }
        const double cofactors[9] = {e * i - f * h, c * h - b * i, b * f - c * e,
                                     f * g - d * i, a * i - c * g, c * d - a * f,
                                     d * h - e * g, b * g - a * h, a * e - b * d};
        for (int k = 0; k < 9; ++k)
            mInverse[k] = cofactors[k] / determinant;
        mOrigin[0] = m[9];
        mOrigin[1] = m[10];
        mOrigin[2] = m[11];
    }

    // Why the file's frame was set aside for the identity, or null.
    const char* SetAside() const { return mSetAside; }

    void Apply(double (&p)[3]) const
    {
        const double x = p[0] - mOrigin[0], y = p[1] - mOrigin[1], z = p[2] - mOrigin[2];
        for (int column = 0; column < 3; ++column)
            p[column] = x * mInverse[column] + y * mInverse[3 + column] + z * mInverse[6 + column];
    }

private:
    const char* mSetAside = nullptr;
    double mInverse[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double mOrigin[3] = {0, 0, 0};
};

// The control points of a mesh's vertices, split by smoothing group: each
// vertex starts as its own control point; a face takes the first control
// point of its vertex whose groups overlap its own (a face in no group the
// first in no group), else a new one. It works in the read's scratch
// arrays, which keep their room from one mesh to the next.
class SmoothingSplit {
public:
    SmoothingSplit(KRud3dsMeshScratch& scratch, int vertexCount)
        : mSource(scratch.mSource), mMask(scratch.mMask), mNext(scratch.mNext), mLast(scratch.mLast),
          mAssigned(scratch.mAssigned)
    {
        mSource.resize(size_t(vertexCount));
        mLast.resize(size_t(vertexCount));
        for (int v = 0; v < vertexCount; ++v)
            mSource[v] = mLast[v] = v;
        mMask.assign(size_t(vertexCount), 0);
        mNext.assign(size_t(vertexCount), -1);
        mAssigned.assign(size_t(vertexCount), false);
    }

    int ControlPoint(int vertex, uint32_t mask)
    {
        if (!mAssigned[vertex]) {
            mAssigned[vertex] = true;
            mMask[vertex] = mask;
            return vertex;
        }
        for (int point = vertex; point >= 0; point = mNext[point]) {
            if (mask ? (mMask[point] & mask) != 0 : mMask[point] == 0) {
                mMask[point] |= mask;
                return point;
            }
        }
        const int point = int(mSource.size());
        mSource.push_back(vertex);
        mMask.push_back(mask);
        mNext.push_back(-1);
        mNext[mLast[vertex]] = point;
        mLast[vertex] = point;
        return point;
    }

    // The vertex of each control point.
    const std::vector<int>& Sources() const { return mSource; }

private:
    std::vector<int>& mSource;
    std::vector<uint32_t>& mMask;
    std::vector<int>& mNext;  // the vertex's next control point, -1 after its last
    std::vector<int>& mLast;  // per vertex
    std::vector<char>& mAssigned;
};

}  // namespace

bool KRudReader3DS::ConvertMesh(KRud3dsRead& read, KRudScene& scene, int index, const KRudVector4& pivot,
                                KRud3dsMeshUse& use)
{
    const MeshObject3ds& record = *read.mMeshes[index];
    KRudMesh* mesh = KRudMesh::Create(mManager, "");
    if (!mesh) {
        mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
        return false;
    }
    scene.AddMember(mesh);
    use.mMesh = mesh;
    const int faceCount = record.mFaces ? record.mFaceCount : 0;
    if (faceCount == 0)
        return true;
    const int vertexCount = record.mVertices ? record.mVertexCount : 0;
    const int texVertexCount = record.mTexVertices ? record.mTexVertexCount : 0;
    std::string damage;

    // The control point of each corner; -1 for the corners of a face left
    // out.
    const bool split = read.mSmoothgroup && record.mSmoothing;
    KRud3dsMeshScratch& scratch = read.mMeshScratch;
    SmoothingSplit splitter(scratch, split ? vertexCount : 0);
    std::vector<int>& corners = scratch.mCorners;
    corners.assign(size_t(faceCount) * 3, -1);
    for (int f = 0; f < faceCount; ++f) {
        const Face3ds& face = record.mFaces[f];
        const int vertices[3] = {face.mV1, face.mV2, face.mV3};
        if (vertices[0] >= vertexCount || vertices[1] >= vertexCount || vertices[2] >= vertexCount)
            continue;
        for (int c = 0; c < 3; ++c)
            corners[f * 3 + c] =
                split ? splitter.ControlPoint(vertices[c], record.mSmoothing[f]) : vertices[c];
    }
    if (vertexCount == 0 || std::find(corners.begin(), corners.end(), -1) != corners.end())
        damage += " faces naming a vertex it does not have were left out;";

    // Points in the mesh's own space, unless the file has no keyframer to
    // place it, in the scene's units and axes, less the pivot.
    const int pointCount = split ? int(splitter.Sources().size()) : vertexCount;
    mesh->InitControlPoints(pointCount);
    KRudVector4* points = mesh->GetControlPoints();
    if (pointCount > 0 && !points) {
        mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
        return false;
    }
    const LocalFrame frame = read.mMeshesInPlace ? LocalFrame() : LocalFrame(record.mLocalAxes);
    if (frame.SetAside()) {
        damage += " its frame ";
        damage += frame.SetAside();
        damage += " and is taken as the identity;";
    }
    const double factor = KRud3dsPointFactor(read);
    for (int point = 0; point < pointCount; ++point) {
        const Point3ds& vertex = record.mVertices[split ? splitter.Sources()[point] : point];
        double p[3] = {vertex.mX, vertex.mY, vertex.mZ};
        frame.Apply(p);
        points[point] = KRudVector4(p[0] * factor - pivot[0], p[2] * factor - pivot[1],
                                    -p[1] * factor - pivot[2], 1.0);
    }

    // The polygons go in before the layer's per-polygon and per-corner
    // elements are set up, so that nothing is recorded corner by corner:
    // their index arrays are written whole once the polygons are known.
    mesh->InitNormals(0);
    int keptFaces = 0;
    for (int f = 0; f < faceCount; ++f)
        keptFaces += corners[f * 3] >= 0;
    if (!mesh->ReservePolygons(keptFaces, keptFaces * 3)) {
        mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
        return false;
    }
    for (int f = 0; f < faceCount; ++f) {
        const int* corner = &corners[f * 3];
        if (corner[0] < 0)
            continue;
        mesh->BeginPolygon(-1, -1, -1, false);
        for (int c = 0; c < 3; ++c)
            mesh->AddPolygon(corner[c]);
    }
    mesh->InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, kDiffuse);

    // One UV per vertex, named by the corners through their vertex.
    if (texVertexCount > 0 && texVertexCount < vertexCount)
        damage += " texture vertices missing for some vertices read (0, 0);";
    KRudLayer* layer = mesh->GetLayer(0);
    KRudLayerElementUV* uvElement = layer ? layer->GetUVs(kDiffuse) : nullptr;
    // Made by InitTextureUVMappingMode, unless memory ran out.
    if (!uvElement)
        throw std::bad_alloc();
    KRudLayerElementArrayTemplate<KRudVector2>& uvs = uvElement->GetDirectArray();
    if (KRudVector2* uv = KRudResizeAndLock(uvs, vertexCount, KRudLayerElementArray::eLOCK_WRITE)) {
        for (int v = 0; v < vertexCount; ++v)
            uv[v] = v < texVertexCount ? KRudVector2(record.mTexVertices[v].mU, record.mTexVertices[v].mV)
                                       : KRudVector2();
        uvs.Release(&uv);
    }
    KRudLayerElementArrayTemplate<int>& uvIndices = uvElement->GetIndexArray();
    if (int* uvIndex = KRudResizeAndLock(uvIndices, keptFaces * 3, KRudLayerElementArray::eLOCK_WRITE)) {
        int corner = 0;
        for (int f = 0; f < faceCount; ++f) {
            if (corners[f * 3] < 0)
                continue;
            const Face3ds& face = record.mFaces[f];
            uvIndex[corner++] = face.mV1;
            uvIndex[corner++] = face.mV2;
            uvIndex[corner++] = face.mV3;
        }
        uvIndices.Release(&uvIndex);
    }

    // The material and texture of each face, by its material group. A face
    // whose material has no texture shows none (-1): the texture indices
    // are what connects textures to materials.
    std::vector<int>& faceMaterials = scratch.mFaceMaterials;
    std::vector<int>& faceTextures = scratch.mFaceTextures;
    faceMaterials.assign(size_t(faceCount), 0);
    faceTextures.assign(size_t(faceCount), -1);
    std::unordered_map<KRudSurfaceMaterial*, int> materialIndices;
    bool badGroupEntry = false;
    for (int g = 0; record.mMatGroups && g < record.mMatGroupCount; ++g) {
        const MeshMatGroup3ds& group = record.mMatGroups[g];
        const auto found = read.mMaterialByName.find(group.mName.Get());
        int material = 0, texture = -1;
        if (read.mMaterial && found != read.mMaterialByName.end() &&
            size_t(found->second) < read.mMaterialObjects.size()) {
            KRudSurfaceMaterial* object = read.mMaterialObjects[found->second];
            const auto [entry, added] = materialIndices.emplace(object, int(use.mMaterials.size()));
            if (added)
                use.mMaterials.push_back(object);
            material = entry->second;
            KRudTexture* first = read.mTextures[found->second].mFirst;
            if (read.mTexture && texVertexCount > 0 && first) {
                texture = mesh->AddTexture(first, 0, kDiffuse);
                use.mTextured = true;
            }
        }
        for (int i = 0; group.mFaces && i < group.mFaceCount; ++i) {
            const int face = group.mFaces[i];
            if (face < faceCount) {
                faceMaterials[face] = material;
                faceTextures[face] = texture < 0 ? -1 : texture;
            } else {
                badGroupEntry = true;
            }
        }
    }
    if (badGroupEntry)
        damage += " material group entries naming a face it does not have were dropped;";
    // Written over the kept faces, in order, one index per polygon.
    const auto writePerPolygon = [&](KRudLayerElementArrayTemplate<int>* indices, const std::vector<int>& values) {
        int* out = indices ? indices->GetLocked(KRudLayerElementArray::eLOCK_WRITE) : nullptr;
        if (!out)
            return;
        int polygon = 0;
        for (int f = 0; f < faceCount; ++f) {
            if (corners[f * 3] >= 0)
                out[polygon++] = values[f];
        }
        indices->Release(&out);
    };
    KRudLayerElementArrayTemplate<int>* indices = nullptr;
    if (mesh->GetMaterialIndices(&indices))
        writePerPolygon(indices, faceMaterials);
    // A mesh no face of which shows a texture has no texture indices.
    if (use.mTextured)
        mesh->InitTextureIndices(KRudLayerElement::eBY_POLYGON, kDiffuse);
    if (use.mTextured && mesh->GetTextureIndices(&indices, kDiffuse))
        writePerPolygon(indices, faceTextures);

    // Face normals are added up per point in the normal element, then
    // made unit length.
    KRudLayerElementArrayTemplate<KRudVector4>* normalArray = nullptr;
    KRudVector4* normals = mesh->GetNormals(&normalArray) && normalArray
                               ? normalArray->GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE)
                               : nullptr;
    for (int f = 0; normals && f < faceCount; ++f) {
        const int* corner = &corners[f * 3];
        if (corner[0] < 0)
            continue;
        // Not normalised: a larger face weighs more.
        const KRudVector4& p0 = points[corner[0]];
        const KRudVector4& p1 = points[corner[1]];
        const KRudVector4& p2 = points[corner[2]];
        const double a[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        const double b[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
        const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                             a[0] * b[1] - a[1] * b[0]};
        for (int c = 0; c < 3; ++c) {
            for (int axis = 0; axis < 3; ++axis)
                normals[corner[c]][axis] += n[axis];
        }
    }
    if (normals) {
        for (int point = 0; point < pointCount; ++point) {
            KRudVector4& n = normals[point];
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            n = length > 0.0 ? KRudVector4(n[0] / length, n[1] / length, n[2] / length, 0.0)
                             : KRudVector4();
        }
        normalArray->Release(&normals);
    }

    if (!damage.empty() && mWarnings.Names("damaged meshes")) {
        damage.pop_back();
        mWarnings += "The mesh ";
        mWarnings += KRudQuotedText(record.mName);
        mWarnings += " is damaged:";
        mWarnings += damage.c_str();
        mWarnings += ".\n";
    }
    return true;
}

}  // namespace rudsdk_20102
