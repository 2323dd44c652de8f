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

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/krudlayer/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelements.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/krudtexture.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dserr.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dsmatr.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dsmobj.h"
#include "rudfilesdk/rudioplugins/3ds/krud3dswrite.h"
#include "rudfilesdk/rudioplugins/3ds/krudwriter3ds.h"

namespace rudsdk_20102 {

namespace {

constexpr int kDiffuseChannel = 13;
constexpr int kMaxCount = 65535;
constexpr double kSameNormal = 1e-6;
// Flat faces get the masks 4, 16, 64 ... 0x40000000 in turn, the first 15
// a group each; later ones none, which renders them flat as well.
constexpr uint32_t kFirstFlatMask = 4;

KRudVector4 StartValue(KRudNode& node, const char* name)
{
    KRudProperty property = node.FindProperty(name);
    double value[3] = {};
    property.Get(value, eRUD_VECTOR);
    static const char* const kNames[3] = {"X", "Y", "Z"};
    KFCurve* curves[3] = {};
    for (int c = 0; c < 3; ++c)
        curves[c] = property.IsValid() ? property.GetKFCurveOfCurrentTake(kNames[c]) : nullptr;
    for (int c = 0; c < 3; ++c) {
        if (curves[0] && curves[1] && curves[2] && curves[c]->KeyGetCount() > 0)
            value[c] = curves[c]->Evaluate(KTime(0));
    }
    return KRudVector4(value[0], value[1], value[2], 0.0);
}

KRudLayerElementTexture* DiffuseTextures(const KRudMesh& mesh, int layer)
{
    const KRudLayer* found = mesh.GetLayer(layer);
    return found ? found->GetTextures(kDiffuseChannel) : nullptr;
}

// A face's material and textures, the no-texture slot standing for none.
using KGroupKey = std::array<int, 3>;

// Whether component n of a vector whose components squared sum to
// squared, once the vector is normalised, certainly lies more than
// kSameNormal from t. Decided on squares, without the root and the
// division, with a margin far above the rounding of either way; false
// whenever in doubt (tiny, huge or NaN values).
inline bool ClearlyApart(double n, double squared, double t)
{
    constexpr double kMargin = 1e-9;
    constexpr double kSmallest = 1e-200;
    if (!(squared >= kSmallest) || !(squared < HUGE_VAL))
        return false;
    const double below = std::fabs(t) - kSameNormal;
    // On the other side of 0 (or on it) from a t that is not near 0.
    if (below > 0.0 && (t > 0.0 ? n <= 0.0 : n >= 0.0))
        return true;
    const double nn = n * n;
    const double above = std::fabs(t) + kSameNormal;
    if (nn > above * above * squared * (1.0 + kMargin))
        return true;
    return below > kSameNormal && nn < below * below * squared * (1.0 - kMargin);
}

// Whether the face of points[a], points[b], points[c] is flat: its unit
// normal within kSameNormal of the normal (tips[a], tips[b], tips[c]) at
// each corner on every axis. Most faces that are not are told apart
// without normalising the face normal.
inline bool IsFlatFace(const KRudVector4* points, const KRudVector4* tips, int a, int b, int c)
{
    const double* pa = points[a].Data();
    const double* pb = points[b].Data();
    const double* pc = points[c].Data();
    // (c - b).CrossProduct(a - b), on the three components it reads.
    const double d[3] = {pc[0] - pb[0], pc[1] - pb[1], pc[2] - pb[2]};
    const double e[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
    const double n[3] = {d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2], d[0] * e[1] - d[1] * e[0]};
    const double squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    const int corners[3] = {a, b, c};
    for (int axis = 0; axis < 3; ++axis)
        for (const int corner : corners)
            if (ClearlyApart(n[axis], squared, tips[corner][axis]))
                return false;
    KRudVector4 normal(n[0], n[1], n[2], 1.0);
    normal.Normalize();
    for (const int corner : corners)
        for (int axis = 0; axis < 3; ++axis)
            if (!(std::fabs(tips[corner][axis] - normal[axis]) <= kSameNormal))
                return false;
    return true;
}

}  // namespace

void KRudWriter3DS::ExportMesh(KRud3dsWrite& write, KRudNode& node)
{
    const KRudVector4 translation = StartValue(node, "Lcl Translation");
    const KRudVector4 rotation = StartValue(node, "Lcl Rotation");
    const KRudVector4 scaling = StartValue(node, "Lcl Scaling");
    // Converted surfaces have no texture coordinates of their own.
    const bool surface = node.GetNodeAttribute()->GetAttributeType() != KRudNodeAttribute::eMESH;
    KRudWriterMesh prepared(*mManager);
    KRudMesh* mesh = prepared.Prepare(node, false, false) ? prepared.GetMesh() : nullptr;
    const int polygonCount = mesh ? mesh->GetPolygonCount() : 0;
    const int pointCount = mesh ? mesh->GetControlPointsCount() : 0;
    if (!mesh) {
        KString warning("Unable to convert the geometry of \"");
        warning += node.GetName();
        warning += "\" into a mesh; it is not written.";
        Warn(warning);
    }
    if (polygonCount == 0 || pointCount == 0) {
        ExportObjectMotion(write, node, false);
        return;
    }

    const KRudLayer* layer = mesh->GetLayer(0);
    const int textureCount = mesh->GetTextureCount(0, kDiffuseChannel);
    const bool textured = write.mTexture && !surface && textureCount > 0;
    const KRudElementView<KRudVector2> uvs(layer ? layer->GetUVs(kDiffuseChannel) : nullptr);
    const bool unweld = textured && write.mTexuvbyPoly && uvs.GetMapping() == KRudLayerElement::eBY_POLYGON_VERTEX;

    int cornerCount = 0;
    int faceCount = 0;
    int triangleCount = 0;
    for (int p = 0; p < polygonCount; ++p) {
        const int size = mesh->GetPolygonSize(p);
        cornerCount += size;
        faceCount += size > 2 ? size - 2 : 0;
        triangleCount += size == 3;
    }
    const bool allTriangles = triangleCount == polygonCount;
    const int vertexCount = unweld ? cornerCount : pointCount;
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

    MeshObject3ds* record = nullptr;
    InitMeshObject3ds(&record, static_cast<uint16_t>(vertexCount), static_cast<uint16_t>(faceCount),
                      eMESH3DS_TEX_VERTICES | eMESH3DS_POINT_FLAGS | eMESH3DS_SMOOTHING);
    if (!record)
        return;
    K3dsCopyName(record->mName, node.GetName());
    record->mFast = true;

    // The local axes in file axes, and the points placed by the node's
    // transform in scene axes, then turned into file axes.
    const Point3ds ct = K3dsPosition(translation);
    const KRudVector4 cr = K3dsRotation(rotation);
    const Point3ds cs = K3dsScaling(scaling);
    const double fileT[3] = {ct.mX, ct.mY, ct.mZ};
    const double fileR[3] = {cr[0], cr[1], cr[2]};
    const double fileS[3] = {cs.mX, cs.mY, cs.mZ};
    double axes[16] = {};
    AffineMatrixFromTRS(axes, fileT, fileR, fileS);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            record->mLocalAxes.mMatrix[row * 3 + column] = static_cast<float>(axes[row * 4 + column]);
    double place[16] = {};
    AffineMatrixFromTRS(place, translation.Data(), rotation.Data(), scaling.Data());
    const KRudVector4* points = mesh->GetControlPoints();
    // Unwelded, each corner takes its point's place.
    std::vector<Point3ds> placed(unweld ? pointCount : 0);
    Point3ds* const placedPoints = unweld ? placed.data() : record->mVertices;
    static_assert(sizeof(KRudVector4) == 4 * sizeof(double), "control points stand four doubles apart");
    constexpr int kBlock = 256;
    double q[3 * kBlock];
    for (int first = 0; first < pointCount; first += kBlock) {
        const int count = std::min(kBlock, pointCount - first);
        MatrixTransformPoints(q, place, points[first].Data(), count, 4);
        for (int i = 0; i < count; ++i)
            placedPoints[first + i] = K3dsPosition(KRudVector4(q[3 * i], q[3 * i + 1], q[3 * i + 2], 0.0));
    }
    const int* cornerPoints = mesh->GetPolygonVertices();
    if (unweld)
        for (int v = 0; v < vertexCount; ++v)
            record->mVertices[v] = placed[cornerPoints[v]];

    // Texture vertices that do not depend on the polygons.
    if (textured && uvs.IsMapped()) {
        if (uvs.GetMapping() == KRudLayerElement::eBY_CONTROL_POINT) {
            for (int i = 0; i < pointCount; ++i) {
                const int item = uvs.ItemOf(-1, -1, i);
                if (item >= 0)
                    record->mTexVertices[i] = {static_cast<float>(uvs[item][0]), static_cast<float>(uvs[item][1])};
            }
        } else if (uvs.GetMapping() == KRudLayerElement::eALL_SAME) {
            // A planar projection over the points' extent in x and y.
            double low[2] = {points[0][0], points[0][1]};
            double high[2] = {low[0], low[1]};
            for (int i = 1; i < pointCount; ++i)
                for (int c = 0; c < 2; ++c) {
                    low[c] = std::min(low[c], points[i][c]);
                    high[c] = std::max(high[c], points[i][c]);
                }
            for (int i = 0; i < pointCount; ++i) {
                float uv[2] = {};
                for (int c = 0; c < 2; ++c)
                    uv[c] = high[c] > low[c] ? static_cast<float>((points[i][c] - low[c]) / (high[c] - low[c])) : 0.0f;
                record->mTexVertices[i] = {uv[0], uv[1]};
            }
        }
    }

    // Materials: the node's, or the default grey one for a textured mesh
    // without any; a polygon naming none of them uses the first.
    std::vector<KRudSurfaceMaterial*> materials;
    for (int i = 0; i < node.GetMaterialCount(); ++i)
        materials.push_back(node.GetMaterial(i));
    const bool defaultMaterial = materials.empty() && textureCount > 0;
    const bool grouping = write.mMaterial && (!materials.empty() || defaultMaterial);
    KRudElementItems<KRudSurfaceMaterial*> materialItems;
    if (!defaultMaterial)
        materialItems.Read(layer ? layer->GetMaterials() : nullptr, &materials);
    const KRudLayer* secondLayer = mesh->GetLayer(1);
    const bool twoTextures = mesh->GetLayerCountOfType(kDiffuseChannel, true) >= 2 && textureCount > 1;
    KRudElementItems<KRudTexture*> textures;
    KRudElementItems<KRudTexture*> secondTextures;
    textures.Read(DiffuseTextures(*mesh, 0));
    if (twoTextures)
        secondTextures.Read(secondLayer ? secondLayer->GetTextures(kDiffuseChannel) : nullptr);
    std::vector<bool> present(textureCount);
    for (int t = 0; t < textureCount; ++t)
        present[t] = mesh->GetTexture(t, 0, kDiffuseChannel) != nullptr;
    const auto valid = [&](int t) { return t >= 0 && t < textureCount && present[t]; };

    // Normals by control point, whatever their mapping: an array shorter
    // than the points counts as none.
    const KRudElementView<KRudVector4> normals(layer ? layer->GetNormals() : nullptr);
    const bool smoothing = normals.GetItemCount() >= pointCount;
    const KRudVector4* const tips = smoothing ? &normals[0] : nullptr;

    // A polygon's group key: its material, and its textures when written.
    const auto keyOf = [&](int p, int corner, int firstPoint) {
        int m = 0;
        int t0 = -1;
        int t1 = -1;
        if (!defaultMaterial)
            m = std::max(0, materialItems.ItemOf(p, corner, firstPoint));
        if (textured) {
            if (textures.mMapping == KRudLayerElement::eALL_SAME) {
                t0 = textures.ItemOf(p, corner, firstPoint);
                if (twoTextures)
                    t1 = secondTextures.ItemOf(p, corner, firstPoint);
            } else if (textures.mMapping == KRudLayerElement::eBY_POLYGON) {
                if (twoTextures) {
                    t0 = secondTextures.ItemOf(p, corner, firstPoint);
                    t1 = textures.ItemOf(p, corner, firstPoint);
                } else {
                    t0 = textures.ItemOf(p, corner, firstPoint);
                }
            }
        }
        KGroupKey key{m, textureCount, textureCount};
        if (valid(t0)) {
            key[1] = t0;
            if (valid(t1))
                key[2] = t1;
        } else if (valid(t1)) {
            key[1] = t1;
        }
        return key;
    };
    // The same for every polygon when no element it reads maps by polygon,
    // corner or point.
    const auto constant = [](KRudLayerElement::EMappingMode mapping) {
        return mapping == KRudLayerElement::eALL_SAME || mapping == KRudLayerElement::eNONE;
    };
    const bool sameKey = constant(materialItems.mMapping) && constant(textures.mMapping) &&
                         (!twoTextures || constant(secondTextures.mMapping));

    // The groups, numbered as they are met, and for each the runs of
    // faces that belong to it: a run starts where the key changes and
    // ends where the next starts.
    std::map<KGroupKey, int> groups;
    std::vector<std::vector<int>> runsOfGroup;
    std::vector<int> runStarts;
    KGroupKey groupKey{};
    int face = 0;
    // Neighbouring polygons mostly share a group: it is looked up only when
    // the key changes (compared by element, the key being just made).
    const auto enterGroup = [&](int p, int corner) {
        const KGroupKey key = keyOf(p, corner, cornerPoints[corner]);
        if (runStarts.empty() || key[0] != groupKey[0] || key[1] != groupKey[1] || key[2] != groupKey[2]) {
            const int number = groups.emplace(key, static_cast<int>(groups.size())).first->second;
            if (number == static_cast<int>(runsOfGroup.size()))
                runsOfGroup.emplace_back();
            runsOfGroup[number].push_back(static_cast<int>(runStarts.size()));
            runStarts.push_back(face);
            groupKey = key;
        }
    };
    if (grouping && sameKey)
        enterGroup(0, 0);
    const bool keyByPolygon = grouping && !sameKey;
    const bool uvsByCorner = textured && uvs.GetMapping() == KRudLayerElement::eBY_POLYGON_VERTEX;
    Face3ds* const faces = record->mFaces;
    uint32_t* const masks = record->mSmoothing;
    uint32_t flatMask = kFirstFlatMask;
    // The triangle of the corners a, b, c (points a, b, c of the mesh), the
    // file's vertices va, vb, vc.
    const auto addFace = [&](int a, int b, int c, int va, int vb, int vc) {
        uint32_t mask = 1;
        if (tips && IsFlatFace(points, tips, a, b, c)) {
            mask = flatMask;
            flatMask <<= 2;
        }
        faces[face] = Face3ds{static_cast<uint16_t>(va), static_cast<uint16_t>(vb), static_cast<uint16_t>(vc), 7};
        masks[face++] = mask;
    };
    std::vector<int> pattern;
    int corner = 0;
    for (int p = 0; p < polygonCount; ++p) {
        const int size = allTriangles ? 3 : mesh->GetPolygonSize(p);
        const int* polygon = cornerPoints + corner;
        const auto vertexOf = [&](int k) { return unweld ? corner + k : polygon[k]; };
        if (uvsByCorner) {
            const KRudTexture* swapping = nullptr;
            if (unweld && textures.mMapping == KRudLayerElement::eBY_POLYGON) {
                const int t = textures.ItemOf(p, corner, polygon[0]);
                swapping = t >= 0 ? textures.mItems[t] : nullptr;
            }
            const bool swap = swapping && swapping->GetSwapUV();
            for (int k = 0; k < size; ++k) {
                const int item = uvs.ItemOf(p, corner + k, polygon[k]);
                if (item < 0)
                    continue;
                const float u = static_cast<float>(uvs[item][0]);
                const float v = static_cast<float>(uvs[item][1]);
                record->mTexVertices[vertexOf(k)] = swap ? TexVert3ds{v, u} : TexVert3ds{u, v};
            }
        }
        if (keyByPolygon)
            enterGroup(p, corner);
        if (size == 3 && !unweld) {
            addFace(polygon[0], polygon[1], polygon[2], polygon[0], polygon[1], polygon[2]);
        } else {
            pattern.resize(size > 2 ? 3 * (size - 2) : 0);
            const int triangles = BuildTriangleIndexPattern(pattern.data(), size) / 3;
            for (int f = 0; f < triangles; ++f) {
                const int* order = &pattern[3 * f];
                addFace(polygon[order[0]], polygon[order[1]], polygon[order[2]], vertexOf(order[0]),
                        vertexOf(order[1]), vertexOf(order[2]));
            }
        }
        corner += size;
    }

    if (!groups.empty()) {
        runStarts.push_back(faceCount);
        const auto groupSize = [&](int number) {
            int size = 0;
            for (const int run : runsOfGroup[number])
                size += runStarts[run + 1] - runStarts[run];
            return size;
        };
        // A group met only by polygons of fewer than three corners has no
        // faces: it is not written.
        int filledGroups = 0;
        for (const auto& entry : groups)
            filledGroups += groupSize(entry.second) > 0;
        record->mMatGroupCount = static_cast<uint16_t>(filledGroups);
        AllocMeshArrays3ds(record, eMESH3DS_MAT_GROUPS);
        uint16_t group = 0;
        for (const auto& [key, number] : groups) {
            if (HasErrors3ds())
                break;
            const int size = groupSize(number);
            if (size == 0)
                continue;
            AllocMatGroupFaces3ds(record, group, static_cast<uint16_t>(size));
            MeshMatGroup3ds& matGroup = record->mMatGroups[group++];
            // The group's faces in face order: its runs in turn.
            uint16_t* member = matGroup.mFaces;
            for (const int run : runsOfGroup[number])
                for (int f = runStarts[run]; member && f < runStarts[run + 1]; ++f)
                    *member++ = static_cast<uint16_t>(f);
            const KRudSurfaceMaterial* material = defaultMaterial ? nullptr : materials[key[0]];
            Material3ds* written = ExportMaterial(write, *mesh, material, key[0], key[1], key[2]);
            if (!written)
                continue;
            K3dsCopyName(matGroup.mName, kMaterialNameSize3ds - 1, written->mName);
            PutMaterial3ds(write.mDatabase, written);
            ReleaseMaterial3ds(&written);
        }
    }
    PutMeshTakingArrays3ds(write.mDatabase, record);
    ReleaseMeshObject3ds(&record);
    ExportObjectMotion(write, node, false);
}

}  // namespace rudsdk_20102
