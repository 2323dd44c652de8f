// The geometry of an RUD 5 model block: meshes, NURBS and patches with
// their layer data in fixed fields, and the materials, textures, skin
// links and shapes the block holds.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudruddeformerblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudgeometrywrite.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudreversedpolygons.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

using KMapping = KRudLayerElement::EMappingMode;
// The channel whose textures and UVs the RUD 5 geometry fields take. WarnLayersLeftOut also counts
// the other texture channels up from this value, so the channels must stay in consecutive order
// after it.
constexpr int kDiffuse = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

// The item at index of an array, or fallback past its end: arrays shorter
// than their mapping asks leave the missing items at fallback.
template <typename T>
T ItemOr(KRudLayerElementArrayTemplate<T>& array, int index, T fallback)
{
    // A negative index gives fallback too. GroupsAsTheMesh relies on this: it passes the result of
    // one lookup, -1 when the item is missing, as the index of the next.
    return index >= 0 && index < array.GetCount() ? array.GetAt(index) : fallback;
}

// The first layer from 0 whose element get gives one.
template <typename Get>
auto FirstElement(const KRudLayerContainer& geometry, Get get) -> decltype(get(nullptr))
{
    // The nullptr in the return type is only used to deduce the type and is not evaluated, so get
    // is called here only with layers below the layer count.
    for (int i = 0; i < geometry.GetLayerCount(); ++i) {
        if (auto* element = get(geometry.GetLayer(i)))
            return element;
    }
    return nullptr;
}

KRudLayerElementTexture* DiffuseTextures(const KRudLayer* layer)
{
    // A null layer gives null, so callers can pass the result of GetLayer without testing it
    // first.
    return layer ? layer->GetTextures(kDiffuse) : nullptr;
}

KRudLayerElementUV* DiffuseUVs(const KRudLayer* layer)
{
    // WriteMeshLayerFields calls this with layer 0 as it gets it, which is null for a mesh without
    // layers.
    return layer ? layer->GetUVs(kDiffuse) : nullptr;
}

// Unlike the diffuse getters, these two read the layer without a null test, so they are meant for
// FirstElement, which passes layers that the geometry counts.
KRudLayerElementNormal* FirstNormals(const KRudLayer* layer) { return layer->GetNormals(); }
KRudLayerElementVertexColor* FirstColors(const KRudLayer* layer) { return layer->GetVertexColors(); }

// Whether the file holds the element's textures: shown on the whole
// geometry, by polygon (meshes only) or not at all.
bool TexturesFit(const KRudLayerElementTexture& textures, const KRudGeometry& geometry)
{
    const KMapping mapping = textures.GetMappingMode();
    // Textures mapped eNONE fit as well: WriteLayerTextureInfo writes them as mode 0 with an empty
    // list of ids. By-polygon textures need a mesh, because its polygon count sets the number of
    // ids.
    return mapping == KRudLayerElement::eNONE || mapping == KRudLayerElement::eALL_SAME ||
           (mapping == KRudLayerElement::eBY_POLYGON && geometry.Is(KRudMesh::ClassId));
}

// The "UVMode" of a textured layer's UVs: 3 or 4 by control point, 7 or 8
// by polygon vertex (meshes only), direct or indexed, when their arrays
// are as long as the mapping asks; else 0, none.
int UVMode(KRudLayerElementUV* uvs, const KRudGeometry& geometry)
{
    if (!uvs)
        return 0;
    const int reference = uvs->GetReferenceMode();
    const bool indexed = reference == KRudLayerElement::eINDEX_TO_DIRECT;
    if (reference != KRudLayerElement::eDIRECT && !indexed)
        return 0;
    // The array that has one item per point or corner is the one measured: the indices when
    // indexed, else the UVs themselves. A cube with 8 points, 24 polygon vertices and 14 distinct
    // UVs has 24 indices, so its mode is 8 although only 14 UVs are stored.
    const int length = indexed ? uvs->GetIndexArray().GetCount() : uvs->GetDirectArray().GetCount();
    // The cast away from const only serves KRudCast; the mesh is just read. The result is null for
    // NURBS and patches, which rules out modes 7 and 8 below.
    const KRudMesh* mesh = KRudCast<KRudMesh>(const_cast<KRudGeometry*>(&geometry));
    // The length test matters because WriteLayerTextureInfo writes the arrays as they are under
    // this mode, with no padding for short ones.
    if (uvs->GetMappingMode() == KRudLayerElement::eBY_CONTROL_POINT && length == geometry.GetControlPointsCount())
        return indexed ? 4 : 3;
    if (uvs->GetMappingMode() == KRudLayerElement::eBY_POLYGON_VERTEX && mesh &&
        length == mesh->GetPolygonVertexCount())
        return indexed ? 8 : 7;
    return 0;
}

// The vertex colours fit the file: by control point or polygon vertex,
// direct or indexed, with as many items as the mapping asks.
bool ColorsFit(KRudLayerElementVertexColor& colors, const KRudMesh& mesh)
{
    const KMapping mapping = colors.GetMappingMode();
    // A mapping the file has no word for gets -1, which no array length can equal and which the
    // return line refuses outright.
    const int expected = mapping == KRudLayerElement::eBY_CONTROL_POINT    ? mesh.GetControlPointsCount()
                         : mapping == KRudLayerElement::eBY_POLYGON_VERTEX ? mesh.GetPolygonVertexCount()
                                                                           : -1;
    const int reference = colors.GetReferenceMode();
    const bool indexed = reference == KRudLayerElement::eINDEX_TO_DIRECT;
    const int length = indexed ? colors.GetIndexArray().GetCount() : colors.GetDirectArray().GetCount();
    // Only the array that follows the mapping is measured. With 24 polygon vertices, 24 indices
    // into 3 colours fit, but 3 direct colours do not.
    return expected >= 0 && (reference == KRudLayerElement::eDIRECT || indexed) && length == expected;
}

// The normals as the file holds them, which readers map by their count:
// one per control point, else one per polygon vertex. Normals mapped or
// referred to otherwise are given one per polygon vertex. A mesh with as
// many polygon vertices as control points (the count says by control
// point) has them by control point when each point has one polygon vertex,
// as meshes made of separate faces have; else none.
std::vector<KRudVector4> FileNormals(KRudLayerElementNormal& normals, const KRudMesh& mesh)
{
    KRudElementItems<KRudVector4> items;
    items.Read(&normals);
    const int points = mesh.GetControlPointsCount();
    const int corners = mesh.GetPolygonVertexCount();
    // Normals already direct and one per control point go out unchanged. All others are spread
    // over the polygon vertices below, since the file has no index array for normals.
    if (items.mMapping == KRudLayerElement::eBY_CONTROL_POINT && !items.mIndexed && int(items.mItems.size()) == points)
        return items.mItems;
    std::vector<KRudVector4> written;
    if (!items.IsMapped())
        return written;
    // With equal counts a list per polygon vertex would be read as one per control point, so the
    // normals have to be stored in point order instead. Two separate triangles have 6 points and 6
    // corners and take this path; a cube with 8 points and 24 corners does not.
    const bool byPoint = corners == points;
    std::vector<char> pointTaken(byPoint ? size_t(points) : 0, 0);
    if (byPoint)
        written.resize(size_t(points));
    const int* vertices = mesh.GetPolygonVertices();
    for (int polygon = 0; polygon < mesh.GetPolygonCount(); ++polygon) {
        const int start = mesh.GetPolygonVertexIndex(polygon);
        for (int corner = start; corner < start + mesh.GetPolygonSize(polygon); ++corner) {
            // ItemOf resolves the element's mapping and reference for this corner, given its
            // polygon, its place in the polygon vertex list and its control point.
            const int item = items.ItemOf(polygon, corner, vertices[corner]);
            // A corner without an item still gets a default vector. Leaving it out would shorten
            // the list, and the count is what tells readers how the normals are mapped.
            const KRudVector4 normal = item >= 0 ? items.mItems[size_t(item)] : KRudVector4();
            if (!byPoint) {
                written.push_back(normal);
                continue;
            }
            const int point = vertices[corner];
            // A point met twice could need two normals where the list has room for one. Two
            // triangles sharing an edge use 4 points; with 2 unused points the counts are 6 and 6,
            // yet the shared points come up twice, so no normals are returned.
            if (point < 0 || point >= points || pointTaken[size_t(point)])
                return {};
            pointTaken[size_t(point)] = 1;
            written[size_t(point)] = normal;
        }
    }
    return written;
}

// Whether a polygon-group element gives each polygon of the mesh the group
// the mesh itself gives it, which the file holds in its stead.
bool GroupsAsTheMesh(KRudLayerElement& element, const KRudMesh& mesh)
{
    // The cast is unchecked: the caller must have asked the layer for an element of type
    // ePOLYGON_GROUP, as WarnLayersLeftOut does.
    auto& groups = static_cast<KRudLayerElementPolygonGroup&>(element);
    if (groups.GetMappingMode() != KRudLayerElement::eBY_POLYGON)
        return false;
    KRudLayerElementArrayTemplate<int>& direct = groups.GetDirectArray();
    KRudLayerElementArrayTemplate<int>& indices = groups.GetIndexArray();
    const int reference = groups.GetReferenceMode();
    // The reference mode decides where a polygon's group is found: in the direct array, in the
    // index array as the group number itself, or in the direct array at the place the index gives.
    // A missing item counts as group -1. A mesh without polygons has nothing that could differ, so
    // the result is true.
    for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
        int group = -1;
        if (reference == KRudLayerElement::eDIRECT)
            group = ItemOr(direct, p, -1);
        else if (reference == KRudLayerElement::eINDEX)
            group = ItemOr(indices, p, -1);
        else
            group = ItemOr(direct, ItemOr(indices, p, -1), -1);
        if (group != mesh.GetPolygonGroup(p))
            return false;
    }
    return true;
}

// field: u and v of every UV.
void WriteUVPairs(KRud& rud, const char* field, KRudLayerElementArrayTemplate<KRudVector2>& uvs)
{
    rud.FieldWriteBegin(field);
    // The pairs are laid flat in one field, so n UVs give 2n numbers and an index i refers to the
    // numbers at 2i and 2i + 1.
    for (int i = 0; i < uvs.GetCount(); ++i) {
        const KRudVector2 uv = uvs.GetAt(i);
        rud.FieldWriteDouble(uv[0]);
        rud.FieldWriteDouble(uv[1]);
    }
    rud.FieldWriteEnd();
}

void WriteNamedWord(KRud& rud, const char* field, const char* word)
{
    rud.FieldWriteNamedString(field, word);
}

// The legacy values of a material: colours times their factors,
// shininess, reflectivity and alpha.
struct KLegacyMaterial {
    // Colours whose property is missing or of another type stay black. The rows follow the order
    // of kColorNames and kFactorNames, and WriteMaterial pairs them with its field names by the
    // same index.
    double mColors[4][3] = {};  // ambient, diffuse, specular, emissive
    double mShininess = 0.0;
    // Fully opaque, which stands unless the material has a transparency colour or factor.
    double mAlpha = 1.0;
    double mReflectivity = 0.0;
};

// The place in this list is the row of mColors, so both name lists and the fields in WriteMaterial
// must be reordered together.
const char* const kColorNames[4] = {"AmbientColor", "DiffuseColor", "SpecularColor",
                                    "EmissiveColor"};
const char* const kFactorNames[4] = {"AmbientFactor", "DiffuseFactor", "SpecularFactor",
                                     "EmissiveFactor"};

// The property of that name and data type; invalid when it has another.
KRudProperty TypedProperty(const KRudObject& object, const char* name, int dataType)
{
    // The type is compared before anything is read because the callers fetch the value into a
    // fixed buffer, such as three doubles for a colour. A property of the right name but another
    // type is treated as absent.
    KRudProperty property = object.FindProperty(name);
    return property.IsValid() && property.GetPropertyDataType() == KRudGetDataType(dataType)
               ? property
               : KRudProperty();
}

KLegacyMaterial GetLegacyMaterialValues(const KRudSurfaceMaterial& material)
{
    KLegacyMaterial values;
    // A material can count as both, so a Phong one is told from a plain Lambert one by testing the
    // two together. A material that is neither is asked for the full set of properties, and those
    // it lacks keep their defaults.
    const bool phong = material.Is(KRudSurfacePhong::ClassId);
    const bool lambert = material.Is(KRudSurfaceLambert::ClassId);
    for (int i = 0; i < 4; ++i) {
        // A Lambert material has no specular colour.
        if (lambert && !phong && i == 2)
            continue;
        const KRudProperty color = TypedProperty(material, kColorNames[i], eDT_COLOR);
        if (!color.IsValid())
            continue;
        double factor = 1.0;
        // Without a factor property the colour is taken at full strength.
        const KRudProperty factorProperty = TypedProperty(material, kFactorNames[i], eDT_NUMBER);
        if (factorProperty.IsValid())
            factorProperty.Get(&factor, eRUD_NUMBER);
        // The factor is folded in because the file has no field for it. A diffuse colour of 0.8,
        // 0.4, 0.2 with a factor of 0.5 is written as 0.4, 0.2, 0.1.
        color.Get(values.mColors[i], eRUD_VECTOR);
        for (double& component : values.mColors[i])
            component *= factor;
    }
    // Shininess and reflectivity are left at 0 for a plain Lambert material, and the fields are
    // still written with that value.
    if (!lambert || phong) {
        const KRudProperty shininess = TypedProperty(material, "ShininessExponent", eDT_NUMBER);
        if (shininess.IsValid())
            shininess.Get(&values.mShininess, eRUD_NUMBER);
        const KRudProperty reflection = TypedProperty(material, "ReflectionFactor", eDT_NUMBER);
        if (reflection.IsValid())
            reflection.Get(&values.mReflectivity, eRUD_NUMBER);
    }
    const KRudProperty transparent = TypedProperty(material, "TransparentColor", eDT_COLOR);
    const KRudProperty factor = TypedProperty(material, "TransparencyFactor", eDT_NUMBER);
    // Both the mean and the scale start at 1, so that either property can work alone. A lone
    // factor of 0.25 gives an alpha of 0.75, and a lone colour gives 1 minus its mean.
    double mean = 1.0;
    if (transparent.IsValid()) {
        double rgb[3] = {0.0, 0.0, 0.0};
        transparent.Get(rgb, eRUD_VECTOR);
        mean = (rgb[0] + rgb[1] + rgb[2]) / 3.0;
    }
    double scale = 1.0;
    if (factor.IsValid())
        factor.Get(&scale, eRUD_NUMBER);
    // The file has one alpha and no transparency colour, so the three components are averaged. A
    // colour of 0.2, 0.4, 0.6 has a mean of 0.4; with a factor of 0.5 the alpha is 1 - 0.4 * 0.5 =
    // 0.8. With neither property it stays 1.
    if (transparent.IsValid() || factor.IsValid())
        values.mAlpha = 1.0 - mean * scale;
    return values;
}

void WriteAnimatedList(KRud& rud, const char* const* names, const bool* flags, int count)
{
    // The lists are left out altogether when no flag is set, rather than written empty.
    bool any = false;
    for (int i = 0; i < count; ++i)
        any = any || flags[i];
    if (!any)
        return;
    // The same names go out twice, once under each field name. Names and flags are parallel arrays
    // of count items.
    for (const char* field : {"AnimatedProperty", "Animated"}) {
        rud.FieldWriteBegin(field);
        for (int i = 0; i < count; ++i) {
            if (flags[i])
                rud.FieldWriteString(names[i]);
        }
        rud.FieldWriteEnd();
    }
}

}  // namespace

// Writes what meshes, NURBS and patches share. It must run before any texture id is asked for,
// because ids are places in mModelTextures, which is rebuilt here for each geometry.
void KRudWriterRud::WriteGeometryCommon(KRudNode& node, KRudGeometry& geometry)
{
    // Materials are written in the order of the node's own list, the order that the material
    // indices in the mesh fields refer to. Empty slots write no block.
    for (int i = 0; i < node.GetMaterialCount(); ++i) {
        if (KRudSurfaceMaterial* material = node.GetMaterial(i))
            WriteMaterial(*material);
    }
    // Each texture once: the layers name them by their place in this list,
    // which readers read as the model's.
    mModelTextures.clear();
    for (int i = 0; i < geometry.GetLayerCount(); ++i) {
        KRudLayerElementTexture* textures = DiffuseTextures(geometry.GetLayer(i));
        for (int t = 0; textures && t < textures->GetDirectArray().GetCount(); ++t) {
            KRudTexture* texture = textures->GetDirectArray().GetAt(t);
            // Order of first appearance fixes the ids. With textures A, B on layer 0 and B, C on
            // layer 1 the list is A, B, C, and layer 1 names its textures 1 and 2. Null entries
            // are not listed, so ModelTextureId gives them -1.
            if (texture && std::find(mModelTextures.begin(), mModelTextures.end(), texture) == mModelTextures.end()) {
                mModelTextures.push_back(texture);
                WriteTexture(*texture);
            }
        }
    }
    WriteLinks(node, geometry);
    WriteShapes(node, geometry);
    // Comes after the texture loop because the layer blocks hold ids from the finished list.
    WriteGeometryLayers(geometry);
    WarnLayersLeftOut(node, geometry);
}

// Goes from an item of the element to its texture, and from there to the place of that texture in
// mModelTextures. With the indices 1, 0 over the textures A, B, item 0 is B. A missing index, one
// out of range or a texture not listed gives -1.
int KRudWriterRud::ModelTextureId(KRudLayerElementTexture& element, int item) const
{
    KRudLayerElementArrayTemplate<KRudTexture*>& direct = element.GetDirectArray();
    int index = item;
    if (element.GetReferenceMode() != KRudLayerElement::eDIRECT)
        index = ItemOr(element.GetIndexArray(), item, -1);
    if (index < 0 || index >= direct.GetCount())
        return -1;
    const auto found = std::find(mModelTextures.begin(), mModelTextures.end(), direct.GetAt(index));
    return found != mModelTextures.end() ? int(found - mModelTextures.begin()) : -1;
}

// Writes the textures and UVs of one layer. If the textures do not fit, nothing is written here,
// not even the UVs, and the caller's block keeps just its index; WarnLayersLeftOut reports both.
void KRudWriterRud::WriteLayerTextureInfo(const KRudLayer& layer, const KRudGeometry& geometry)
{
    KRudLayerElementTexture* textures = DiffuseTextures(&layer);
    if (!textures || !TexturesFit(*textures, geometry))
        return;
    KRud& rud = *mFileObject;
    const bool isMesh = geometry.Is(KRudMesh::ClassId);
    // The cast is made only once the geometry is known to be a mesh. Other geometries get 0, which
    // is not used for them since by-polygon textures do not fit them.
    const int polygons = isMesh ? static_cast<const KRudMesh&>(geometry).GetPolygonCount() : 0;
    const KMapping mapping = textures->GetMappingMode();
    rud.FieldWriteBegin("LayerTextureInfo");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("TextureBlendMode", textures->GetBlendMode());
    // TexturesFit has let through just three mappings, so the last case, 2, can only be eALL_SAME.
    rud.FieldWriteNamedInt("TextureMode", mapping == KRudLayerElement::eNONE        ? 0
                                          : mapping == KRudLayerElement::eBY_POLYGON ? 6
                                                                                     : 2);
    // One id per polygon, a single id for the whole geometry, or none. The count must match the
    // number of ids written below it.
    const int items = mapping == KRudLayerElement::eBY_POLYGON ? polygons
                      : mapping == KRudLayerElement::eALL_SAME ? 1
                                                                : 0;
    rud.FieldWriteNamedInt("TextureIdCount", items);
    rud.FieldWriteBegin("TextureId");
    // An item without a texture still writes its -1, which keeps the ids in step with the
    // polygons.
    for (int i = 0; i < items; ++i)
        rud.FieldWriteInt(ModelTextureId(*textures, i));
    rud.FieldWriteEnd();

    KRudLayerElementUV* uvs = DiffuseUVs(&layer);
    // Once this is not 0, uvs is known to exist and its arrays to have the length that the mapping
    // asks, so the writes below need no further test.
    const int uvMode = UVMode(uvs, geometry);
    rud.FieldWriteNamedInt("UVMode", uvMode);
    if (uvMode != 0) {
        KRudLayerElementArrayTemplate<KRudVector2>& direct = uvs->GetDirectArray();
        // Counts the stored UVs, not the points or corners they are spread over; those are counted
        // by UVIdCount when there are indices.
        rud.FieldWriteNamedInt("UVCount", direct.GetCount());
        WriteUVPairs(rud, "UV", direct);
        if (uvs->GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT) {
            KRudLayerElementArrayTemplate<int>& ids = uvs->GetIndexArray();
            rud.FieldWriteNamedInt("UVIdCount", ids.GetCount());
            rud.FieldWriteBegin("UVId");
            for (int i = 0; i < ids.GetCount(); ++i) {
                const int id = ids.GetAt(i);
                // An index past the last UV is turned to 0 so that the id list keeps its length.
                // With 4 UVs, an id of 9 is written as 0.
                rud.FieldWriteInt(id < direct.GetCount() ? id : 0);
            }
            rud.FieldWriteEnd();
        }
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud::WriteLinks(KRudNode& node, KRudGeometry& geometry)
{
    // Only the first skin is written. The cast is sound because that deformer was asked for by its
    // type.
    KRudSkin* skin = geometry.GetDeformerCountOfType(KRudDeformer::eSKIN) > 0
                         ? static_cast<KRudSkin*>(geometry.GetDeformerOfType(0, KRudDeformer::eSKIN))
                         : nullptr;
    KRud& rud = *mFileObject;
    // Null when the node's points are written where they lie, in which case the clusters are
    // written with their own transforms.
    const KRudAffineMatrix* moved = PointsMove(node);
    for (int i = 0; skin && i < skin->GetClusterCount(); ++i) {
        KRudCluster* cluster = skin->GetCluster(i);
        KRudNode* link = cluster ? cluster->GetLink() : nullptr;
        // A block is named after its link node, so a cluster without one cannot be written.
        if (!link)
            continue;
        // The cluster's transform takes the points where it took them
        // before they were moved: it is the mesh's place at binding. It is
        // worked out for the file; the cluster, the scene's or that of a
        // copy made for the write, is left as it is.
        std::optional<KRudAffineMatrix> transform;
        // Undoing the move first gives the old result for a moved point. If the points are moved
        // by +5 in x and the cluster shifts by +2, the file gets a shift of -3: a point at 1 is
        // written at 6 and still lands on 3.
        if (moved)
            transform = cluster->GetTransformMatrix() * moved->Inverse();
        rud.FieldWriteBegin("Link");
        rud.FieldWriteString(link->GetName());
        rud.FieldWriteBlockBegin();
        KRudWriteClusterContent(rud, *cluster, true, transform ? &*transform : nullptr);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
}

void KRudWriterRud::WriteShapes(KRudNode& node, KRudGeometry& geometry)
{
    // Built from the same move as the pivot for the control points, so that the shapes stay in
    // line with the points they deform.
    const KRudGeometryPivot pivot = KRudGeometryPivot(geometry, PointsMove(node));
    for (int i = 0; i < geometry.GetShapeCount(); ++i) {
        if (const KRudShape* shape = geometry.GetShape(i))
            KRudWriteShape(*mFileObject, *shape, geometry.GetShapeName(i), geometry, KRudShapeNormals::eRUD5,
                           &pivot);
    }
}

void KRudWriterRud::WriteGeometryLayers(KRudGeometry& geometry)
{
    KRud& rud = *mFileObject;
    // A mesh's first textured layer lies in the mesh's own fields.
    bool skip = geometry.Is(KRudMesh::ClassId);
    int written = 0;
    for (int i = 0; i < geometry.GetLayerCount(); ++i) {
        const KRudLayer* layer = geometry.GetLayer(i);
        // Layers without diffuse textures get no block, even if they have UVs.
        if (!DiffuseTextures(layer))
            continue;
        if (skip) {
            skip = false;
            continue;
        }
        rud.FieldWriteBegin("GeometryLayer");
        rud.FieldWriteBlockBegin();
        // Counts the blocks written and is not the layer's own index. A mesh with textures on
        // layers 1, 3 and 4 keeps layer 1 in its own fields and writes layers 3 and 4 as 0 and 1;
        // a NURBS surface would write all three, as 0, 1 and 2.
        rud.FieldWriteNamedInt("LayerIndex", written++);
        WriteLayerTextureInfo(*layer, geometry);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
}

void KRudWriterRud::WriteMesh(KRudNode& node, KRudMesh& mesh)
{
    // A mesh without points writes nothing at all, not even the node's materials.
    if (mesh.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    const KRudGeometryPivot pivot = KRudGeometryPivot(mesh, PointsMove(node));
    // Points moved through a mirror face out with their polygons reversed.
    const KRudReversedPolygons reversed(&mesh, pivot.Directions());
    // A caller reading an array of the mesh keeps it from being reversed:
    // a copy of it, which nothing holds, is written instead.
    if (pivot.Directions().Mirrors() && !reversed.IsReversed()) {
        if (KRudMesh* copy = mesh.CloneTyped(nullptr, 2)) {
            // The nested call works out its own pivot and reversal for the copy and writes the
            // whole block, so this call must return without writing. The copy is destroyed after
            // that, once nothing reads it any more.
            WriteMesh(node, *copy);
            KRudGeometryConverter::DestroyCopy(copy);
            return;
        }
    }
    // Has to come before WriteMeshLayerFields, which looks up texture ids in the list that this
    // call fills.
    WriteGeometryCommon(node, mesh);
    rud.FieldWriteNamedInt("GeometryVersion", 123);
    KRudWriteControlPoints(rud, "Vertices", mesh, pivot, false);
    if (KRudLayerElementNormal* normals = FirstElement(mesh, FirstNormals)) {
        // An empty result means the normals cannot be expressed by their count, and the field is
        // then left out rather than written empty.
        const std::vector<KRudVector4> written = FileNormals(*normals, mesh);
        if (!written.empty()) {
            rud.FieldWriteBegin("Normals");
            // Normals go through the pivot's own method for them, not the one for points, and the
            // fourth component is dropped.
            for (const KRudVector4& normal : written)
                rud.FieldWriteDoubles(pivot.ApplyToNormal(normal).Data(), 3);
            rud.FieldWriteEnd();
        }
    }
    WriteMeshLayerFields(node, mesh);
}

// Writes the layer data that a mesh keeps in fixed fields instead of layer blocks. It relies on
// mModelTextures being filled for this same mesh, and WarnLayersLeftOut repeats its choices, so a
// change to what is kept here needs the matching change there.
void KRudWriterRud::WriteMeshLayerFields(KRudNode& node, KRudMesh& mesh)
{
    KRud& rud = *mFileObject;
    const int polygons = mesh.GetPolygonCount();

    // Materials of layer 0.
    const KRudLayer* layer0 = mesh.GetLayer(0);
    KRudLayerElementMaterial* materials = layer0 ? layer0->GetMaterials() : nullptr;
    // Without a material element the mesh counts as having one material all over. Mappings other
    // than by point and by polygon also end up as "AllSame" below.
    const KMapping materialMapping = materials ? materials->GetMappingMode() : KRudLayerElement::eALL_SAME;
    const bool byPoint = materialMapping == KRudLayerElement::eBY_CONTROL_POINT;
    const bool byPolygon = materialMapping == KRudLayerElement::eBY_POLYGON;
    rud.FieldWriteNamedString("MaterialAssignation",
                              byPoint ? "ByVertice" : byPolygon ? "ByPolygon" : "AllSame");
    const int materialCount = node.GetMaterialCount();
    const bool indexed = materials && materials->GetReferenceMode() != KRudLayerElement::eDIRECT;
    // The number of entries follows the word just written: one per point, one per polygon or a
    // single one.
    const int count = byPoint ? mesh.GetControlPointsCount() : byPolygon ? polygons : 1;
    // A missing or out-of-range item falls back to material 0. With no element at all the last
    // material of the node is named, so a node with 3 materials writes 2.
    rud.FieldWriteBegin("Materials");
    for (int i = 0; i < count; ++i) {
        // A direct element's item i is the node's material i.
        if (materialCount == 0)
            rud.FieldWriteInt(0);
        else if (indexed)
            rud.FieldWriteInt(ItemOr(materials->GetIndexArray(), i, 0));
        else if (materials)
            rud.FieldWriteInt(i < materialCount ? i : 0);
        else
            rud.FieldWriteInt(materialCount - 1);
    }
    rud.FieldWriteEnd();

    // Textures of the first layer that has them, named by their place in
    // the model's list.
    KRudLayerElementTexture* textures = FirstElement(mesh, DiffuseTextures);
    // Textures mapped eNONE write no mode and no ids here, whereas in a layer block they are
    // written as mode 0.
    if (textures && TexturesFit(*textures, mesh) && textures->GetMappingMode() != KRudLayerElement::eNONE) {
        const bool byPolygon = textures->GetMappingMode() == KRudLayerElement::eBY_POLYGON;
        rud.FieldWriteNamedString("TextureMode", byPolygon ? "ByPolygon" : "ByModel");
        rud.FieldWriteBegin("TextureId");
        // By model, item 0 stands for the whole mesh.
        for (int p = 0; p < (byPolygon ? polygons : 1); ++p)
            rud.FieldWriteInt(ModelTextureId(*textures, p));
        rud.FieldWriteEnd();
    }

    if (polygons > 0) {
        KRudWriteMeshPolygonIndex(rud, mesh);
        // Groups are written only if at least one polygon differs from the first. For groups 0, 0,
        // 1 all three are written; a mesh with one common group has no field.
        bool grouped = false;
        for (int p = 1; p < polygons && !grouped; ++p)
            grouped = mesh.GetPolygonGroup(p) != mesh.GetPolygonGroup(0);
        if (grouped) {
            rud.FieldWriteBegin("PolygonGroup");
            for (int p = 0; p < polygons; ++p)
                rud.FieldWriteInt(mesh.GetPolygonGroup(p));
            rud.FieldWriteEnd();
        }
    }

    // UVs of layer 0, mapped as the first layer with UVs says.
    rud.FieldWriteBegin("GeometryUVInfo");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 240);
    KRudLayerElementUV* uvs = DiffuseUVs(layer0);
    KRudLayerElementUV* first = FirstElement(mesh, DiffuseUVs);
    // If layer 0 has diffuse UVs it is also the first layer with them, so both pointers name the
    // same element. If it has none, the mesh is written without UVs even when a later layer has
    // some.
    const KMapping uvMapping = uvs && first ? first->GetMappingMode() : KRudLayerElement::eNONE;
    if (uvMapping == KRudLayerElement::eBY_CONTROL_POINT ||
        uvMapping == KRudLayerElement::eBY_POLYGON_VERTEX) {
        // Here "ByPolygon" stands for one UV per polygon vertex; the vertex colours below use
        // "ByPolygonVertex" for the same mapping. The two words are not interchangeable.
        rud.FieldWriteNamedString("MappingInformationType",
                                  uvMapping == KRudLayerElement::eBY_CONTROL_POINT ? "ByVertice"
                                                                                   : "ByPolygon");
        KRudLayerElementArrayTemplate<KRudVector2>& direct = uvs->GetDirectArray();
        WriteUVPairs(rud, "TextureUV", direct);
        KRudLayerElementArrayTemplate<int>& ids = uvs->GetIndexArray();
        // Indices are written for the polygon vertex mapping only, and direct UVs go without the
        // field. This is why WarnLayersLeftOut accepts UVs by control point on layer 0 only when
        // they are direct.
        if (uvMapping == KRudLayerElement::eBY_POLYGON_VERTEX && ids.GetCount() > 0) {
            rud.FieldWriteBegin("TextureUVVerticeIndex");
            for (int i = 0; i < ids.GetCount(); ++i)
                rud.FieldWriteInt(ids.GetAt(i));
            rud.FieldWriteEnd();
        }
    } else {
        rud.FieldWriteNamedString("MappingInformationType", "NoMappingInformation");
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();

    // Vertex colours, when they are complete.
    KRudLayerElementVertexColor* colors = FirstElement(mesh, FirstColors);
    if (!colors)
        return;
    // Vertex colours are kept whole or not at all. WarnLayersLeftOut applies the same test to the
    // same element, so what is skipped here is reported there.
    if (!ColorsFit(*colors, mesh))
        return;
    const KMapping colorMapping = colors->GetMappingMode();
    const bool colorIndexed = colors->GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT;
    rud.FieldWriteBegin("VertexColorInfo");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    rud.FieldWriteNamedString("MappingInformationType",
                              colorMapping == KRudLayerElement::eBY_CONTROL_POINT ? "ByVertice"
                                                                                  : "ByPolygonVertex");
    KRudLayerElementArrayTemplate<KRudColor>& values = colors->GetDirectArray();
    rud.FieldWriteBegin("Colors");
    // These are the stored colours, four numbers each. When indexed there may be fewer of them
    // than points or corners, and the index list carries the mapping.
    for (int i = 0; i < values.GetCount(); ++i) {
        const KRudColor color = values.GetAt(i);
        const double rgba[4] = {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
        rud.FieldWriteDoubles(rgba, 4);
    }
    rud.FieldWriteEnd();
    if (colorIndexed) {
        // ColorsFit has checked that this list has one entry per control point or polygon vertex.
        KRudLayerElementArrayTemplate<int>& ids = colors->GetIndexArray();
        rud.FieldWriteBegin("ColorIndex");
        for (int i = 0; i < ids.GetCount(); ++i)
            rud.FieldWriteInt(ids.GetAt(i));
        rud.FieldWriteEnd();
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud::WriteNurb(KRudNode& node, KRudNurb& nurb)
{
    // All writes below use the surface this object gives, not nurb itself, so that the points,
    // layers, links and shapes agree. The object has to outlive them.
    const KRudWrittenSurface<KRudNurb> written(mManager, nurb);
    KRudNurb& surface = written.Get();
    // Tested on the surface to be written, before the type word, so an empty one leaves no trace
    // in the file.
    if (surface.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedString("Type", "Nurb");
    WriteGeometryCommon(node, surface);
    rud.FieldWriteNamedInt("NurbVersion", 100);
    KRudWriteSurfaceGrid(rud, surface, "NurbOrder", KRudGeometryPivot(surface, PointsMove(node)), true);
    // A single count of the node's materials, unlike the field of the same name in a mesh, which
    // lists material indices.
    rud.FieldWriteNamedInt("Materials", node.GetMaterialCount());
}

void KRudWriterRud::WritePatch(KRudNode& node, KRudPatch& patch)
{
    if (patch.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedString("Type", "Patch");
    WriteGeometryCommon(node, patch);
    rud.FieldWriteNamedInt("PatchVersion", 100);
    // Built from the node's move, as in WriteShapes, so that the patch grid and its shapes are
    // placed alike.
    const KRudGeometryPivot pivot = KRudGeometryPivot(patch, PointsMove(node));
    KRudWritePatchGrid(rud, patch, &pivot);
    rud.FieldWriteNamedInt("Materials", node.GetMaterialCount());
}

// Works out again what the writers above kept and gathers the rest into one warning for the node.
// It writes nothing to the file, so its tests have to follow theirs whenever those change.
void KRudWriterRud::WarnLayersLeftOut(KRudNode& node, KRudGeometry& geometry)
{
    // The name of an element type lies at type - 1, so the list must keep the order of the type
    // values and cover them up to eVISIBILITY.
    static const char* const kElementNames[] = {"normals",      "binormals",    "tangents",  "materials",
                                                "polygon groups", "UVs",        "vertex colours", "smoothing",
                                                "vertex crease", "edge crease", "user data", "visibility"};
    const KRudMesh* mesh = KRudCast<KRudMesh>(&geometry);
    // Null for NURBS and patches, which have no fields for normals or vertex colours. No element
    // then compares equal to it, and theirs are reported as left out.
    KRudLayerElementNormal* normals = mesh ? FirstElement(geometry, FirstNormals) : nullptr;
    KRudLayerElementVertexColor* colors = mesh ? FirstElement(geometry, FirstColors) : nullptr;
    // A mesh's first textured layer lies in the mesh's fields, layer 0's.
    const KRudLayerElementTexture* meshTextures = mesh ? FirstElement(geometry, DiffuseTextures) : nullptr;
    std::string leftOut;
    // Builds a list such as " normals of layer 1, tangents of layer 1"; the leading space follows
    // the colon of the warning text.
    const auto add = [&leftOut](const char* what, int layer) {
        leftOut += leftOut.empty() ? " " : ", ";
        leftOut += what;
        leftOut += " of layer " + std::to_string(layer);
    };
    for (int l = 0; l < geometry.GetLayerCount(); ++l) {
        const KRudLayer* layer = geometry.GetLayer(l);
        for (int type = KRudLayerElement::eNORMAL; type <= KRudLayerElement::eVISIBILITY; ++type) {
            // UVs are passed over here because they are judged by channel further down.
            KRudLayerElement* element = type == KRudLayerElement::eUV ? nullptr : layer->GetLayerElementOfType(type);
            if (!element)
                continue;
            // Types without a case below, such as binormals, tangents and smoothing, stay false
            // and are always reported.
            bool kept = false;
            // Only the first normal element is written. Comparing with it first also guards the
            // call, since normals and mesh are null for other geometries.
            if (type == KRudLayerElement::eNORMAL)
                kept = element == normals && !FileNormals(*normals, *mesh).empty();
            else if (type == KRudLayerElement::eMATERIAL)
                kept = l == 0;
            else if (type == KRudLayerElement::ePOLYGON_GROUP)
                kept = mesh && l == 0 && GroupsAsTheMesh(*element, *mesh);
            else if (type == KRudLayerElement::eVERTEX_COLOR)
                kept = element == colors && ColorsFit(*colors, *mesh);
            // Data that is kept still loses its element's name, as the fixed fields have no place
            // for it, so a name that is not empty is reported on its own.
            if (!kept)
                add(kElementNames[type - 1], l);
            else if (!element->GetName().IsEmpty())
                add((std::string("the name of the ") + kElementNames[type - 1]).c_str(), l);
        }
        KRudLayerElementTexture* textures = DiffuseTextures(layer);
        const bool texturesKept = textures && TexturesFit(*textures, geometry);
        if (textures && !texturesKept)
            add("DiffuseColor textures", l);
        if (KRudLayerElementUV* uvs = DiffuseUVs(layer)) {
            // Layer 0's by "GeometryUVInfo", a further textured layer's with
            // its textures.
            const bool byCorner = uvs->GetMappingMode() == KRudLayerElement::eBY_POLYGON_VERTEX;
            // On layer 0 of a mesh, UVs by polygon vertex are kept with or without indices, but
            // those by control point only in mode 3, direct. Elsewhere UVs go with their layer's
            // textures. The mesh's first textured layer is excluded because its textures go to the
            // mesh's own fields, which take UVs from layer 0 alone.
            const bool kept = mesh && l == 0 ? byCorner || UVMode(uvs, geometry) == 3
                                             : texturesKept && textures != meshTextures && UVMode(uvs, geometry) != 0;
            if (!kept)
                add("DiffuseColor UVs", l);
        }
        // Starts at 1 because channel 0, the diffuse one, is handled above. The file has no fields
        // for the others, so whatever they hold is reported.
        for (int c = 1; c < KRudLayerElement::kTextureChannelCount; ++c) {
            const int channel = kDiffuse + c;
            const std::string name = KRudLayerElement::sTextureChannelNames[c];
            if (layer->GetUVs(channel))
                add((name + " UVs").c_str(), l);
            if (layer->GetTextures(channel))
                add((name + " textures").c_str(), l);
        }
    }
    // One warning covers all layers of the geometry, and none is given when everything was kept.
    if (!leftOut.empty()) {
        const std::string text = "has layer elements that RUD 5 files do not keep, left out:" + leftOut;
        Warn(node, text.c_str());
    }
}

void KRudWriterRud::WriteMaterial(KRudSurfaceMaterial& material)
{
    // Records the material as written; WriteTexture adds its textures to the same set.
    mShadingWritten.insert(&material);
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin("Material");
    rud.FieldWriteKString(material.GetNameWithTypePrefix());
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    KString shadingModel;
    material.GetShadingModel().Get(&shadingModel, eRUD_KSTRING);
    // Written in lower case, so a model named "Phong" becomes "phong".
    rud.FieldWriteNamedKString("ShadingModel", shadingModel.Lower());
    const KLegacyMaterial values = GetLegacyMaterialValues(material);
    // Must list the colours in the order of the rows of mColors, as kColorNames does.
    const char* const kFields[4] = {"Ambient", "Diffuse", "Specular", "Emissive"};
    for (int i = 0; i < 4; ++i)
        rud.FieldWriteNamedDoubles(kFields[i], values.mColors[i], 3);
    rud.FieldWriteNamedDouble("Shininess", values.mShininess);
    rud.FieldWriteNamedDouble("Alpha", values.mAlpha);
    rud.FieldWriteNamedDouble("Reflectivity", values.mReflectivity);
    // A material without an entry gets no animation lists.
    const auto found = mMaterialAnimationFlags.find(&material);
    if (found != mMaterialAnimationFlags.end()) {
        // The flags are kept ambient, diffuse, specular, emissive, opacity,
        // shininess, reflectivity; the lists name them in file order.
        const KMaterialFlags& flags = found->second;
        const char* const kNames[] = {"Emissive", "Ambient",      "Diffuse",  "Specular",
                                      "Opacity",  "Reflectivity", "Shininess"};
        // Puts each flag beside its name in kNames, where shininess and reflectivity change
        // places. If only flags[5] is set, the last place is true and the lists hold "Shininess".
        const bool ordered[] = {flags[3], flags[0], flags[1], flags[2], flags[4], flags[6], flags[5]};
        WriteAnimatedList(rud, kNames, ordered, 7);
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud::WriteTexture(KRudTexture& texture)
{
    mShadingWritten.insert(&texture);
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin("Texture");
    rud.FieldWriteKString(texture.GetNameWithTypePrefix());
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedString("Type", texture.GetTextureType());
    rud.FieldWriteNamedInt("Version", 202);
    // The same name as in the block's opening line, given again as a field.
    rud.FieldWriteNamedKString("TextureName", texture.GetNameWithTypePrefix());
    rud.FieldWriteNamedKString("Media", texture.GetMediaName());
    const auto pair = [&](const char* field, double u, double v) {
        const double values[2] = {u, v};
        rud.FieldWriteNamedDoubles(field, values, 2);
    };
    pair("Translation", texture.GetTranslationU(), texture.GetTranslationV());
    pair("Scaling", texture.GetScaleU(), texture.GetScaleV());
    pair("ModelUVTranslation", texture.GetUVTranslation()[0], texture.GetUVTranslation()[1]);
    pair("ModelUVScaling", texture.GetUVScaling()[0], texture.GetUVScaling()[1]);
    rud.FieldWriteNamedDoubles("Rotation", texture.GetRotationVector().Data(), 3);
    rud.FieldWriteNamedDouble("TextureAlpha", texture.GetTextureAlpha());
    WriteNamedWord(rud, "Texture_Alpha_Source", KRudAlphaSourceWord(texture.GetAlphaSource()));
    rud.FieldWriteBegin("Cropping");
    for (int i = 0; i < 4; ++i)
        rud.FieldWriteInt(texture.GetCropping(i));
    rud.FieldWriteEnd();
    static const char* const kMappingTypes[] = {"None", "Planar", "Spherical", "Cylindrical",
                                                "Box",  "Face",   nullptr,     "Environment"};
    const int mappingType = texture.GetMappingType();
    // The list has a gap at 6, so the entry itself is tested as well as the range. That gap and
    // any value outside 0 to 7 are written as "UV".
    WriteNamedWord(rud, "Texture_Mapping_Type",
                   mappingType >= 0 && mappingType < 8 && kMappingTypes[mappingType]
                       ? kMappingTypes[mappingType]
                       : "UV");
    const int normal = texture.GetPlanarMappingNormal();
    // Any value other than 1 or 2 is written as "X".
    WriteNamedWord(rud, "Texture_Planar_Mapping_Normal", normal == 1 ? "Y" : normal == 2 ? "Z" : "X");
    rud.FieldWriteNamedInt("SwapUV", texture.GetSwapUV() ? 1 : 0);
    rud.FieldWriteNamedInt("MaterialMode", texture.GetMaterialMode());
    static const char* const kUses[] = {"ShadowMap", "LightMap", "SphericalReflexionMap",
                                        "SphereReflexionMap", "BumpNormalMap"};
    const int use = texture.GetTextureUse();
    // The uses are counted from 1, so use 1 is "ShadowMap" and use 5 is "BumpNormalMap". Zero and
    // values out of range become "Standard".
    WriteNamedWord(rud, "TextureUse", use >= 1 && use <= 5 ? kUses[use - 1] : "Standard");
    rud.FieldWriteNamedInt("WrapU", texture.GetWrapModeU());
    rud.FieldWriteNamedInt("WrapV", texture.GetWrapModeV());
    rud.FieldWriteNamedInt("BlendMode", texture.GetBlendMode());
    const auto found = mTextureAnimationFlags.find(&texture);
    if (found != mTextureAnimationFlags.end()) {
        // The names follow the order in which the texture's flags are stored, so no reordering is
        // needed as for materials.
        const char* const kNames[] = {"Translation", "Rotation", "Scaling", "Alpha"};
        WriteAnimatedList(rud, kNames, found->second.data(), 4);
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
