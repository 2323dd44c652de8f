// KRudReaderObj: the nodes and meshes of the groups, made after the last
// statement.

#include <algorithm>
#include <new>
#include <utility>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/obj/internal/krudobjmateriallibrary.h"
#include "rudfilesdk/formats/obj/krudreaderobj.h"
#include "rudfilesdk/io/internal/krudreadleftovers.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

constexpr int kDiffuse = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

// The faces' order in the mesh: by smoothing group, each group's faces in
// file order. Empty when that is the file's order already.
KArrayTemplate<int> SmoothingGroupOrder(const KChunkedArray<KRudReaderObj::Face>& faces)
{
    KArrayTemplate<int> order;
    bool sorted = true;
    for (int i = 1; sorted && i < faces.GetCount(); ++i)
        sorted = faces[i - 1].mSmoothingGroup <= faces[i].mSmoothingGroup;
    if (sorted || !order.SetCount(faces.GetCount()))
        return order;
    for (int i = 0; i < faces.GetCount(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&faces](int a, int b) {
        return faces[a].mSmoothingGroup < faces[b].mSmoothingGroup;
    });
    return order;
}

// Calls visit(corner, at) for every corner of the group, at its polygon
// vertex number in the mesh (faces in order, or by order when given).
template <typename Visit>
void ForEachCorner(const KRudReaderObj::Group& group, const KArrayTemplate<int>& order, Visit visit)
{
    const bool reordered = order.GetCount() > 0;
    int at = 0;
    for (int i = 0; i < group.mFaces.GetCount(); ++i) {
        const KRudReaderObj::Face& face = group.mFaces[reordered ? order[i] : i];
        for (int c = 0; c < face.mCornerCount; ++c, ++at)
            visit(group.mCorners[face.mFirstCorner + c], at);
    }
}

// The array made one item per corner of the group, item(corner, at) at
// the corner's polygon vertex number; false when it cannot be borrowed.
template <typename T, typename Item>
bool FillByCorner(KRudLayerElementArrayTemplate<T>& array, const KRudReaderObj::Group& group,
                  const KArrayTemplate<int>& order, Item item)
{
    const int count = group.mCorners.GetCount();
    T* block = KRudResizeAndLock(array, count, KRudLayerElementArray::eLOCK_READ_WRITE);
    if (!block)
        return count == 0;
    ForEachCorner(group, order, [&](const KRudReaderObj::Corner& corner, int at) { block[at] = item(corner, at); });
    array.Release(&block);
    return true;
}

// A new direct element of the mesh's first layer, set there by set, with
// item(corner) for every corner of the group, mapped by mapping (each
// corner has a point of its own, so by control point or by polygon vertex
// the items are the same); false when it cannot be made.
template <typename Element, typename Item>
bool AddCornerElement(KRudMesh& mesh, KRudLayerElement::EMappingMode mapping, void (KRudLayer::*set)(Element*),
                      const KRudReaderObj::Group& group, const KArrayTemplate<int>& order, Item item)
{
    Element* element = Element::Create(&mesh, "");
    if (!element)
        return false;
    element->SetMappingMode(mapping);
    element->SetReferenceMode(KRudLayerElement::eDIRECT);
    (mesh.GetLayer(0)->*set)(element);
    return FillByCorner(element->GetDirectArray(), group, order,
                        [&item](const KRudReaderObj::Corner& corner, int) { return item(corner); });
}

}  // namespace

KRudNode* KRudReaderObj::CreateNode(KRudScene& scene, const KString& name)
{
    KName unique(name.Buffer());
    mRenaming.Rename(unique);
    return KRudNode::CreateInScene(&scene, unique.GetCurrentName().Buffer());
}

bool KRudReaderObj::BuildNodes(KRudScene& scene)
{
    KRudNode* parent = scene.GetRootNode();
    if (mReferenceNode) {
        const KString name = KPathGetFileName(GetFileName().Buffer(), false) + "_root";
        KRudNode* reference = KRudNode::CreateInScene(&scene, name.Buffer());
        if (!reference)
            return OutOfMemory(0);
        parent->AddChild(reference);
        parent = reference;
    }
    for (int i = 0; i < mGroupMap.GetCount(); ++i) {
        Group& group = *static_cast<Group*>(mGroupMap.GetFromIndex(i));
        // A group whose faces were all dropped gives no node: a mesh
        // without polygons would only stand in the user's way.
        if (group.mFaces.GetCount() == 0)
            continue;
        KRudNode* node = CreateNode(scene, group.mName);
        if (!node)
            return OutOfMemory(0);
        KRudMesh* mesh = BuildGroupMesh(group, i, *node);
        if (!mesh) {
            node->Destroy();
            return OutOfMemory(0);
        }
        node->SetNodeAttribute(mesh);
        if (mTexturesSeen)
            node->SetShadingMode(5);
        parent->AddChild(node);
        // The group's polygons are in the mesh now.
        group.mFaces.Clear();
        group.mCorners.Clear();
    }
    WarnLeftOut();
    if (mGroupsWithPartialNormals > 0) {
        mWarnings += "Normals not imported for ";
        mWarnings.AppendInt(mGroupsWithPartialNormals);
        mWarnings += mGroupsWithPartialNormals == 1 ? " group" : " groups";
        mWarnings += " whose faces name them only in part\n";
    }
    KRudTextureLayerConverter(mManager).ConnectTexturesToMaterials(&scene);
    DiscardUnheldMaterials(scene);
    return true;
}

void KRudReaderObj::DiscardUnheldMaterials(KRudScene& scene)
{
    // Each forgotten once dealt with: a discard cut short runs again from
    // AbandonRead.
    for (MaterialUse* use : mMaterialUses) {
        KRudSurfaceMaterial* material = use->mMaterial;
        const bool held = !material || KRudIsHeldBy(scene, *material);
        use->mMaterial = nullptr;
        if (!held)
            material->Destroy();
    }
}

KRudMesh* KRudReaderObj::BuildGroupMesh(const Group& group, int groupNumber, KRudNode& node)
{
    KRudMesh* mesh = KRudMesh::Create(mManager, "");
    if (!mesh)
        return nullptr;
    mScene->AddMember(mesh);
    const int cornerCount = group.mCorners.GetCount();
    mesh->InitControlPoints(cornerCount);
    KRudVector4* points = mesh->GetControlPoints();
    if (!points && cornerCount > 0) {
        mesh->Destroy();
        return nullptr;
    }
    // Materials are the polygons' only when some library could be read.
    const bool materials = mLibrary->GetGeneration() > 0;
    mesh->InitMaterialIndices(materials ? KRudLayerElement::eBY_POLYGON
                                        : KRudLayerElement::eALL_SAME);
    const bool uvs = mTextureVertices.GetCount() > 0;
    if (uvs)
        mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, kDiffuse);

    const auto textureOf = [this](const Face& face) {
        return face.mMaterial >= 0 ? mMaterialUses[face.mMaterial]->mTexture : nullptr;
    };
    bool someTextured = false;
    for (int i = 0; i < group.mFaces.GetCount() && !someTextured; ++i)
        someTextured = textureOf(group.mFaces[i]) != nullptr;
    // The untextured faces of a partly textured group have texture index
    // -1: no texture.
    if (someTextured)
        mesh->InitTextureIndices(KRudLayerElement::eBY_POLYGON, kDiffuse);

    // The node's index of each material use and the layer's index of its
    // texture, found on first need in this group: what a group costs
    // follows its faces, not the file's materials.
    const auto useOf = [&](const Face& face) -> MaterialUse& {
        MaterialUse& use = *mMaterialUses[face.mMaterial];
        if (use.mGroup != groupNumber) {
            use.mGroup = groupNumber;
            use.mMaterialIndex = use.mTextureIndex = -2;
        }
        return use;
    };
    const auto materialIndex = [&](const Face& face) {
        if (face.mMaterial < 0 || !mMaterialUses[face.mMaterial]->mMaterial)
            return -1;
        MaterialUse& use = useOf(face);
        if (use.mMaterialIndex == -2) {
            use.mMaterialIndex = mesh->AddMaterial(use.mMaterial, 0, &node);
            if (use.mMaterialIndex < 0)
                use.mMaterialIndex = node.GetMaterialIndex(use.mMaterial->GetName());
        }
        return use.mMaterialIndex;
    };
    const auto textureIndex = [&](const Face& face) {
        KRudTexture* texture = textureOf(face);
        if (!texture)
            return -1;
        MaterialUse& use = useOf(face);
        if (use.mTextureIndex == -2)
            use.mTextureIndex = mesh->AddTexture(texture, 0, kDiffuse);
        return use.mTextureIndex;
    };

    // The polygons, each corner on its own point, are laid out here and
    // taken over by the mesh, with the polygons' material and texture
    // indices.
    const KArrayTemplate<int> order = SmoothingGroupOrder(group.mFaces);
    const bool reordered = order.GetCount() > 0;
    const int faceCount = group.mFaces.GetCount();
    KArrayTemplate<KRudMesh::KPolygon> polygons;
    KArrayTemplate<int> corners, polygonMaterials, polygonTextures;
    if (!polygons.SetCount(faceCount) || !corners.SetCount(cornerCount) ||
        (materials && !polygonMaterials.SetCount(faceCount)) ||
        (someTextured && !polygonTextures.SetCount(faceCount))) {
        mesh->Destroy();
        return nullptr;
    }
    int point = 0;
    for (int i = 0; i < faceCount; ++i) {
        const Face& face = group.mFaces[reordered ? order[i] : i];
        if (materials)
            polygonMaterials[i] = materialIndex(face);
        if (someTextured)
            polygonTextures[i] = textureIndex(face);
        polygons[i] = KRudMesh::KPolygon{point, face.mCornerCount, -1};
        for (int c = 0; c < face.mCornerCount; ++c, ++point) {
            points[point] = mVertices[group.mCorners[face.mFirstCorner + c].mVertex];
            corners[point] = point;
        }
    }
    KRudLayerElementArrayTemplate<int>* materialArray = nullptr;
    KRudLayerElementArrayTemplate<int>* textureArray = nullptr;
    if (!mesh->TakePolygons(std::move(polygons), std::move(corners)) ||
        (materials && (!mesh->GetMaterialIndices(&materialArray) ||
                       !KRudSetLayerElementItems(*materialArray, polygonMaterials.GetArray(),
                                                 faceCount))) ||
        (someTextured && (!mesh->GetTextureIndices(&textureArray, kDiffuse) ||
                          !KRudSetLayerElementItems(*textureArray, polygonTextures.GetArray(),
                                                    faceCount)))) {
        mesh->Destroy();
        return nullptr;
    }

    // Each polygon vertex has a UV of its own, at its own index; a corner
    // without a texture vertex gets (0, 0).
    if (uvs) {
        KRudLayer* layer = mesh->GetLayer(0);
        KRudLayerElementUV* element = layer ? layer->GetUVs(kDiffuse) : nullptr;
        // Made by InitTextureUVMappingMode, unless memory ran out.
        if (!element)
            throw std::bad_alloc();
        const bool filled =
            FillByCorner(element->GetDirectArray(), group, order,
                         [this](const Corner& corner, int) {
                             return corner.mTextureVertex >= 0 ? mTextureVertices[corner.mTextureVertex] : KRudVector2();
                         }) &&
            FillByCorner(element->GetIndexArray(), group, order, [](const Corner&, int at) { return at; });
        if (!filled) {
            mesh->Destroy();
            return nullptr;
        }
    }

    // The vertices' colours, one per point as the points are the corners'
    // own.
    if (mVertexColors.GetCount() > 0 &&
        !AddCornerElement<KRudLayerElementVertexColor>(*mesh, KRudLayerElement::eBY_CONTROL_POINT,
                                                       &KRudLayer::SetVertexColors, group, order,
                                                       [this](const Corner& corner) { return mVertexColors[corner.mVertex]; })) {
        mesh->Destroy();
        return nullptr;
    }

    // The file's normals, one per polygon vertex, when every corner names
    // one; a group where only some do keeps none rather than made-up ones.
    if (group.mCornersWithNormals > 0 && group.mCornersWithNormals < cornerCount)
        ++mGroupsWithPartialNormals;
    if (group.mCornersWithNormals > 0 && group.mCornersWithNormals == cornerCount &&
        !AddCornerElement<KRudLayerElementNormal>(*mesh, KRudLayerElement::eBY_POLYGON_VERTEX,
                                                  &KRudLayer::SetNormals, group, order,
                                                  [this](const Corner& corner) { return mNormals[corner.mNormal]; })) {
        mesh->Destroy();
        return nullptr;
    }
    return mesh;
}

}  // namespace rudsdk_20102
