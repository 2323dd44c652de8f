// The group of one mesh node: vertices, texture vertices, normals, faces and
// the materials they use.

#include <algorithm>
#include <utility>
#include <vector>

#include "rudfilesdk/base/kruddirectiontransform.h"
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

// The item of element chosen for a whole mesh (AllSame): the element's
// own, else its last.
template <typename T>
T WholeMeshItem(const KRudElementItems<T>& element)
{
    const int item = element.ItemOf(0, 0, 0);
    return item >= 0 ? element.mItems[item] : element.mItems.back();
}

// The diffuse textures and UVs of a mesh's layers, and which of them each
// polygon shows: a texture takes the UVs of its layer, the set it was made
// for.
struct KMeshTextures {
    std::vector<KRudElementItems<KRudVector2>> mUVs;        // by layer
    std::vector<KString> mUVSets;                           // their names
    std::vector<KRudElementItems<KRudTexture*>> mTextures;  // by layer
    // The first texture of the layers at each polygon (null for none),
    // and the layer whose UVs it takes: its texture's, or the first
    // layer's with UVs.
    std::vector<const KRudTexture*> mPolygonTextures;
    std::vector<int> mPolygonUVLayers;
    // The layer whose UVs every polygon takes (-1 for none), unless they
    // take those of several.
    int mSingleUVLayer = -1;
    bool mMixedUVLayers = false;
    bool mTextured = false;
    // The materials of polygons that show textures of two UV sets, each
    // once, with the set their polygons take.
    std::vector<std::pair<const KRudSurfaceMaterial*, KString>> mMaterialsOnTwoSets;
};

KMeshTextures ReadMeshTextures(const KRudMesh& mesh, const KRudElementItems<KRudSurfaceMaterial*>& materials)
{
    KMeshTextures read;
    const int layerCount = mesh.GetLayerCount();
    read.mUVs.resize(static_cast<size_t>(layerCount));
    read.mUVSets.resize(static_cast<size_t>(layerCount));
    read.mTextures.resize(static_cast<size_t>(layerCount));
    int firstUVs = -1;
    for (int l = 0; l < layerCount; ++l) {
        const KRudLayer* layer = mesh.GetLayer(l);
        KRudLayerElementUV* uvs = layer->GetUVs(kDiffuseChannel);
        read.mUVs[l].Read(uvs);
        read.mUVSets[l] = uvs ? uvs->GetName() : KString();
        read.mTextures[l].Read(layer->GetTextures(kDiffuseChannel));
        const KRudElementItems<KRudTexture*>& textures = read.mTextures[l];
        read.mTextured = read.mTextured || textures.IsMapped();
        if (firstUVs < 0 && read.mUVs[l].IsMapped())
            firstUVs = l;
    }
    const int polygonCount = mesh.GetPolygonCount();
    read.mPolygonTextures.assign(static_cast<size_t>(polygonCount), nullptr);
    read.mPolygonUVLayers.assign(static_cast<size_t>(polygonCount), firstUVs);
    read.mSingleUVLayer = firstUVs;
    for (int p = 0; p < polygonCount; ++p) {
        const int start = mesh.GetPolygonVertexIndex(p);
        bool shown = false;
        for (int l = 0; l < layerCount; ++l) {
            const KRudElementItems<KRudTexture*>& textures = read.mTextures[l];
            if (!textures.IsMapped() || (textures.mMapping != KRudLayerElement::eALL_SAME &&
                                         textures.mMapping != KRudLayerElement::eBY_POLYGON))
                continue;
            const int item = textures.ItemOf(p, start, 0);
            if (item < 0 || !textures.mItems[item])
                continue;
            int& uvLayer = read.mPolygonUVLayers[p];
            if (!shown) {
                shown = true;
                read.mPolygonTextures[p] = textures.mItems[item];
                if (read.mUVs[l].IsMapped())
                    uvLayer = l;
                continue;
            }
            if (!read.mUVs[l].IsMapped() || uvLayer < 0 || read.mUVSets[l] == read.mUVSets[uvLayer])
                continue;
            const int materialItem = materials.ItemOf(p, start, mesh.GetPolygonVertex(p, 0));
            const KRudSurfaceMaterial* material = materialItem >= 0 ? materials.mItems[materialItem] : nullptr;
            bool listed = false;
            for (const auto& each : read.mMaterialsOnTwoSets)
                listed = listed || each.first == material;
            if (!listed)
                read.mMaterialsOnTwoSets.emplace_back(material, read.mUVSets[uvLayer]);
        }
        if (read.mPolygonUVLayers[p] != read.mSingleUVLayer && p > 0)
            read.mMixedUVLayers = true;
        if (p == 0)
            read.mSingleUVLayer = read.mPolygonUVLayers[p];
    }
    if (read.mMixedUVLayers)
        read.mSingleUVLayer = -1;
    return read;
}

}  // namespace

void KRudWriterObj::WarnOfSecondUVSets(
    const std::vector<std::pair<const KRudSurfaceMaterial*, KString>>& materials)
{
    for (const auto& [material, set] : materials) {
        mWarnings += "Faces of material \"";
        mWarnings += material ? material->GetName() : "(none)";
        mWarnings += "\" show textures of two UV sets; OBJ holds one: they take \"";
        mWarnings += set;
        mWarnings += "\", that of their first texture.\n";
    }
}

void KRudWriterObj::WriteMesh(const KRudNode& node, const KRudWriterMesh& writerMesh, const KRudAffineMatrix& global)
{
    KRudMesh& mesh = *writerMesh.GetMesh();
    KRudFileOutput& output = GetOutput();
    // Normals go into world space upright on the surface, of unit length.
    const KRudDirectionTransform toWorld(global);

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
    KRudElementItems<KRudSurfaceMaterial*> materials;
    KRudElementItems<KRudVector4> normals;
    if (layer) {
        materials.Read(layer->GetMaterials(), &nodeMaterials);
        normals.Read(layer->GetNormals());
    }
    const int polygonCount = mesh.GetPolygonCount();
    const int* corners = mesh.GetPolygonVertices();
    const int cornerCount = mesh.GetPolygonVertexCount();

    // Each layer's diffuse UVs and textures: a texture takes the UVs of
    // its layer, the set it was made for. A polygon shows the first
    // texture of the layers and takes its UVs; a polygon without one takes
    // the first layer's UVs.
    const KMeshTextures layers = ReadMeshTextures(mesh, materials);
    WarnOfSecondUVSets(layers.mMaterialsOnTwoSets);
    const int uvLayer = layers.mSingleUVLayer;
    const KRudElementItems<KRudVector2> noUVs;
    const KRudElementItems<KRudTexture*> noTextures;
    const KRudElementItems<KRudVector2>& uvs = uvLayer >= 0 ? layers.mUVs[uvLayer] : noUVs;
    const KRudElementItems<KRudTexture*>& textures = uvLayer >= 0 ? layers.mTextures[uvLayer] : noTextures;

    // Texture vertices: the UV items, turned by an AllSame texture that
    // swaps them; with textures by polygon, or UVs of several layers, each
    // polygon's own turn and UVs, one texture vertex per corner. Corners
    // name an item by the UV element's modes, or their own texture vertex
    // (cornerUVs).
    std::vector<int64_t> cornerUVs;
    bool writesUVs = layers.mMixedUVLayers || uvs.IsMapped();
    if (writesUVs && textures.IsMapped() && textures.mMapping != KRudLayerElement::eALL_SAME &&
        textures.mMapping != KRudLayerElement::eBY_POLYGON)
        writesUVs = false;  // no rule says which way such textures turn the UVs
    const int64_t uvBase = mTextureVertexBase;
    if (writesUVs && (layers.mMixedUVLayers || (textures.IsMapped() && textures.mMapping == KRudLayerElement::eBY_POLYGON))) {
        cornerUVs.assign(static_cast<size_t>(cornerCount), -1);
        for (int p = 0; p < polygonCount; ++p) {
            const KRudTexture* texture = layers.mPolygonTextures[p];
            const bool swap = texture && texture->GetSwapUV();
            const KRudElementItems<KRudVector2>& own = layers.mUVs[layers.mPolygonUVLayers[p]];
            const int start = mesh.GetPolygonVertexIndex(p);
            for (int k = start; k < start + mesh.GetPolygonSize(p); ++k) {
                const int item = own.ItemOf(p, k, corners[k]);
                if (item < 0)
                    continue;
                const KRudVector2& uv = own.mItems[item];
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
                PutNumbers(output, "vn", toWorld.Normal(tips[t] - points[tipPoints[t]]).Data(), 3);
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
            for (const KRudVector4& normal : items)
                PutNumbers(output, "vn", toWorld.Normal(normal).Data(), 3);
            mNormalBase += static_cast<int64_t>(items.size());
        }
    }

    // Materials: one "usemtl" for a node of one material throughout (or of
    // none, in a file with a library), else one before each polygon whose
    // material or texture changes.
    const bool hasMaterials = !nodeMaterials.empty();
    const bool hasTextures = layers.mTextured;
    const bool oneThroughout = (hasMaterials || hasTextures) &&
                               (!hasMaterials || materials.mMapping == KRudLayerElement::eALL_SAME) &&
                               (!hasTextures || (textures.IsMapped() && textures.mMapping == KRudLayerElement::eALL_SAME));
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

    // Faces. A face names its vertices by number, a negative one counting
    // back from the last: a polygon with a corner naming no control point
    // is left out.
    const KRudSurfaceMaterial* lastMaterial = nullptr;
    const KRudTexture* lastTexture = nullptr;
    const int64_t vertexBase = mVertexBase;
    bool leftOut = false;
    for (int p = 0; p < polygonCount; ++p) {
        const int start = mesh.GetPolygonVertexIndex(p);
        const int size = mesh.GetPolygonSize(p);
        if (std::any_of(corners + start, corners + start + size,
                        [pointCount](int point) { return point < 0 || point >= pointCount; })) {
            leftOut = true;
            continue;
        }
        if (perPolygon && mLibrary.IsOpen()) {
            const KRudSurfaceMaterial* material = hasMaterials ? nullptr : mDefaultMaterial;
            const KRudTexture* texture = nullptr;
            if (hasMaterials) {
                const int item = materials.ItemOf(p, start, size > 0 ? corners[start] : -1);
                material = item >= 0 ? materials.mItems[item] : nullptr;
            }
            if (hasTextures)
                texture = layers.mPolygonTextures[p];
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
    if (leftOut) {
        mWarnings += "Polygons of \"";
        mWarnings += node.GetNameWithNameSpacePrefix().Buffer();
        mWarnings += "\" naming missing control points are not written.\n";
    }
}

}  // namespace rudsdk_20102
