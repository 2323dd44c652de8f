// The group of one mesh node: vertices, texture vertices, normals, faces and
// the materials they use.

#include <vector>

#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

namespace {

constexpr int kDiffuseChannel = 13;

void PutNumbers(KRudFileOutput& output, const char* keyword, const double* values, int count)
{
    output.Put(keyword);
    for (int i = 0; i < count; ++i) {
        output.Put(' ');
        output.PutNumber(values[i]);
    }
    output.Put('\n');
}

// A normal n carried into world space by the inverse of the global
// transform (rows as in KRudAffineMatrix), normalised.
KRudVector4 WorldNormal(const KRudAffineMatrix& inverse, const KRudVector4& n)
{
    KRudVector4 world(0, 0, 0, 0);
    for (int j = 0; j < 3; ++j)
        world[j] = n[0] * inverse[j][0] + n[1] * inverse[j][1] + n[2] * inverse[j][2];
    world.Normalize();
    return world;
}

// The item of element chosen for a whole mesh (AllSame): the element's
// own, else its last.
template <typename T>
T WholeMeshItem(const KRudElementItems<T>& element)
{
    const int item = element.ItemOf(0, 0, 0);
    return item >= 0 ? element.mItems[item] : element.mItems.back();
}

}  // namespace

void KRudWriterObj::WriteMesh(const KRudNode& constNode, const KRudWriterMesh& writerMesh)
{
    KRudNode& node = const_cast<KRudNode&>(constNode);
    KRudMesh& mesh = *writerMesh.GetMesh();
    KRudFileOutput& output = GetOutput();
    const KRudAffineMatrix global = KRudWriterMesh::WorldTransform(node);
    const KRudAffineMatrix inverse = global.Inverse();

    output.Put("g ");
    output.Put(node.GetNameWithNameSpacePrefix().Buffer());
    output.Put('\n');

    // Vertices.
    const int pointCount = writerMesh.GetPointCount();
    const KRudVector4* points = writerMesh.GetPoints();
    for (int i = 0; i < pointCount; ++i) {
        const KRudVector4 world = global.MultT(points[i]);
        PutNumbers(output, "v", world.Data(), 3);
    }

    const KRudLayer* layer = mesh.GetLayer(0);
    std::vector<KRudSurfaceMaterial*> nodeMaterials;
    for (int m = 0; m < node.GetMaterialCount(); ++m)
        nodeMaterials.push_back(node.GetMaterial(m));
    KRudElementItems<KRudVector2> uvs;
    KRudElementItems<KRudTexture*> textures;
    KRudElementItems<KRudSurfaceMaterial*> materials;
    KRudElementItems<KRudVector4> normals;
    if (layer) {
        uvs.Read(layer->GetUVs(kDiffuseChannel));
        textures.Read(layer->GetTextures(kDiffuseChannel));
        materials.Read(layer->GetMaterials(), &nodeMaterials);
        normals.Read(layer->GetNormals());
    }
    const int polygonCount = mesh.GetPolygonCount();
    const int* corners = mesh.GetPolygonVertices();
    const int cornerCount = mesh.GetPolygonVertexCount();

    // Texture vertices: the UV items, turned by an AllSame texture that
    // swaps them; with textures by polygon, each polygon's own turn, one
    // texture vertex per corner. Corners name an item by the UV element's
    // modes, or their own texture vertex (cornerUVs).
    std::vector<int64_t> cornerUVs;
    bool writesUVs = uvs.IsMapped();
    if (writesUVs && textures.IsMapped() && textures.mMapping != KRudLayerElement::eALL_SAME &&
        textures.mMapping != KRudLayerElement::eBY_POLYGON)
        writesUVs = false;  // no rule says which way such textures turn the UVs
    const int64_t uvBase = mTextureVertexBase;
    if (writesUVs && textures.IsMapped() && textures.mMapping == KRudLayerElement::eBY_POLYGON) {
        cornerUVs.assign(static_cast<size_t>(cornerCount), -1);
        for (int p = 0; p < polygonCount; ++p) {
            const int texture = textures.ItemOf(p, 0, 0);
            const bool swap = texture >= 0 && textures.mItems[texture] && textures.mItems[texture]->GetSwapUV();
            const int start = mesh.GetPolygonVertexIndex(p);
            for (int k = start; k < start + mesh.GetPolygonSize(p); ++k) {
                const int item = uvs.ItemOf(p, k, corners[k]);
                if (item < 0)
                    continue;
                const KRudVector2& uv = uvs.mItems[item];
                const double values[2] = {swap ? uv[1] : uv[0], swap ? uv[0] : uv[1]};
                PutNumbers(output, "vt", values, 2);
                cornerUVs[k] = mTextureVertexBase++;
            }
        }
    } else if (writesUVs) {
        const KRudTexture* texture = textures.IsMapped() ? WholeMeshItem(textures) : nullptr;
        const bool swap = texture && texture->GetSwapUV();
        for (const KRudVector2& uv : uvs.mItems) {
            const double values[2] = {swap ? uv[1] : uv[0], swap ? uv[0] : uv[1]};
            PutNumbers(output, "vt", values, 2);
        }
        mTextureVertexBase += static_cast<int64_t>(uvs.mItems.size());
    }

    // Normals: the element's items in world space. Deformed, each normal
    // follows its point: by control point one per point, else one per
    // corner (cornerNormals).
    std::vector<int64_t> cornerNormals;
    const int64_t normalBase = mNormalBase;
    if (normals.IsMapped()) {
        const bool perPoint = normals.mMapping == KRudLayerElement::eBY_CONTROL_POINT && !normals.mIndexed;
        const KRudVector4* original = mesh.GetControlPoints();
        if (writerMesh.IsDeformed() && !perPoint) {
            std::vector<KRudVector4> tips;
            std::vector<int> tipPoints;
            cornerNormals.assign(static_cast<size_t>(cornerCount), -1);
            for (int p = 0; p < polygonCount; ++p) {
                const int start = mesh.GetPolygonVertexIndex(p);
                for (int k = start; k < start + mesh.GetPolygonSize(p); ++k) {
                    const int item = normals.ItemOf(p, k, corners[k]);
                    if (item < 0 || corners[k] < 0 || corners[k] >= pointCount)
                        continue;
                    tips.push_back(original[corners[k]] + normals.mItems[item]);
                    tipPoints.push_back(corners[k]);
                    cornerNormals[k] = mNormalBase + static_cast<int64_t>(tips.size()) - 1;
                }
            }
            writerMesh.DeformTips(tips.data(), static_cast<int>(tips.size()), tipPoints.data());
            for (size_t t = 0; t < tips.size(); ++t) {
                const KRudVector4 world = WorldNormal(inverse, tips[t] - points[tipPoints[t]]);
                PutNumbers(output, "vn", world.Data(), 3);
            }
            mNormalBase += static_cast<int64_t>(tips.size());
        } else {
            std::vector<KRudVector4>& items = normals.mItems;
            if (writerMesh.IsDeformed()) {
                const int moved = static_cast<int>(items.size()) < pointCount ? static_cast<int>(items.size()) : pointCount;
                std::vector<KRudVector4> tips(static_cast<size_t>(moved));
                for (int i = 0; i < moved; ++i)
                    tips[i] = original[i] + items[i];
                writerMesh.DeformTips(tips.data(), moved);
                for (int i = 0; i < moved; ++i)
                    items[i] = tips[i] - points[i];
            }
            for (const KRudVector4& normal : items) {
                const KRudVector4 world = WorldNormal(inverse, normal);
                PutNumbers(output, "vn", world.Data(), 3);
            }
            mNormalBase += static_cast<int64_t>(items.size());
        }
    }

    // Materials: one "usemtl" for a node of one material throughout (or of
    // none, in a file with a library), else one before each polygon whose
    // material or texture changes.
    const bool hasMaterials = !nodeMaterials.empty();
    const bool hasTextures = textures.IsMapped();
    const bool oneThroughout = (hasMaterials || hasTextures) &&
                               (!hasMaterials || materials.mMapping == KRudLayerElement::eALL_SAME) &&
                               (!hasTextures || textures.mMapping == KRudLayerElement::eALL_SAME);
    const bool perPolygon = (hasMaterials || hasTextures) && !oneThroughout;
    if (mLibrary.IsOpen() && !perPolygon) {
        const KRudSurfaceMaterial* material = mDefaultMaterial;
        if (hasMaterials)
            material = materials.IsMapped() ? WholeMeshItem(materials) : nodeMaterials.back();
        const KRudTexture* texture = hasTextures ? WholeMeshItem(textures) : nullptr;
        const KString& name = EntryName(material, texture);
        output.Put("usemtl ");
        output.Put(name.Buffer());
        output.Put('\n');
    }

    // Faces.
    const KRudSurfaceMaterial* lastMaterial = nullptr;
    const KRudTexture* lastTexture = nullptr;
    const int64_t vertexBase = mVertexBase;
    for (int p = 0; p < polygonCount; ++p) {
        const int start = mesh.GetPolygonVertexIndex(p);
        const int size = mesh.GetPolygonSize(p);
        if (perPolygon && mLibrary.IsOpen()) {
            const KRudSurfaceMaterial* material = hasMaterials ? nullptr : mDefaultMaterial;
            const KRudTexture* texture = nullptr;
            if (hasMaterials) {
                const int item = materials.ItemOf(p, start, size > 0 ? corners[start] : -1);
                material = item >= 0 ? materials.mItems[item] : nullptr;
            }
            if (hasTextures && (textures.mMapping == KRudLayerElement::eALL_SAME ||
                                textures.mMapping == KRudLayerElement::eBY_POLYGON)) {
                const int item = textures.ItemOf(p, start, 0);
                texture = item >= 0 ? textures.mItems[item] : nullptr;
            }
            if ((material != lastMaterial || texture != lastTexture || p == 0) && material) {
                const KString& name = EntryName(material, texture);
                output.Put("usemtl ");
                output.Put(name.Buffer());
                output.Put('\n');
            }
            lastMaterial = material;
            lastTexture = texture;
        }
        // A corner without a texture vertex or normal takes the others'
        // away too: a face names them for all its corners or for none.
        bool withUVs = writesUVs;
        bool withNormals = normals.IsMapped();
        for (int k = start; k < start + size; ++k) {
            if (withUVs)
                withUVs = cornerUVs.empty() ? uvs.ItemOf(p, k, corners[k]) >= 0 : cornerUVs[k] >= 0;
            if (withNormals)
                withNormals = cornerNormals.empty() ? normals.ItemOf(p, k, corners[k]) >= 0 : cornerNormals[k] >= 0;
        }
        output.Put('f');
        for (int k = start; k < start + size; ++k) {
            output.Put(' ');
            output.PutNumber(vertexBase + corners[k]);
            if (withUVs || withNormals)
                output.Put('/');
            if (withUVs)
                output.PutNumber(cornerUVs.empty() ? uvBase + uvs.ItemOf(p, k, corners[k]) : cornerUVs[k]);
            if (withNormals) {
                output.Put('/');
                output.PutNumber(cornerNormals.empty() ? normalBase + normals.ItemOf(p, k, corners[k])
                                                       : cornerNormals[k]);
            }
        }
        output.Put('\n');
    }
    mVertexBase += pointCount;
}

}  // namespace rudsdk_20102
