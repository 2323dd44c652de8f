// The geometry of an RUD 5 model block: meshes, NURBS and patches. The
// object encoding holds layer element blocks as RUD 6 files do; the legacy
// encoding holds its layer data in fields of its own, with the geometry's
// materials and textures inside the block.
//
// Geometry data errors never fail a read: they are recorded on the field
// file and the geometry keeps what could be read.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlayerblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmeshblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsurfaceblocks.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The last geometry version whose textures are named by their place in the
// model's texture list.
constexpr int kLastListedTexturesVersion = 123;

// With no settings object, or with no value stored for the option, the answer is yes, so an import
// is switched off only by an explicit false.
bool OptionOn(const char* option)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    return !settings || settings->GetBoolProp(option, true);
}

// Layer 0, made when the geometry has none.
KRudLayer* Layer0(KRudLayerContainer& geometry)
{
    if (geometry.GetLayerCount() == 0)
        geometry.CreateLayer();
    return geometry.GetLayer(0);
}

// The layer's element of a slot, made when missing.
template <typename Element, typename Get, typename Set>
Element* LayerElement(KRudLayerContainer& geometry, KRudLayer& layer, Get get, Set set)
{
    // The getter and setter are member pointers, so one function serves several kinds of slot. A
    // new element is created on the geometry and put on the layer at once. Null comes back when
    // creation fails, and the callers test for it.
    Element* element = (layer.*get)();
    if (!element && (element = Element::Create(&geometry, "")))
        (layer.*set)(element);
    return element;
}

}  // namespace

// Control points and polygons come first because later steps count them: ReadLinks checks cluster
// indices against the control points, and the group and colour readers compare their lists with
// the polygons and corners. The object encoding then ends with ReadLayers, while the legacy one
// goes through its own fields.
void KRudReaderRud::ReadMesh(KRudMesh& mesh)
{
    KRud& rud = *mRud;
    // A block without this field gives 0, which is below 123, so a legacy mesh of that kind goes
    // through CompleteTextureElements too.
    const int version = rud.FieldReadNamedInt("GeometryVersion", 0);
    KRudReadMeshVertices(rud, mesh);
    // Polygons dropped for a bad corner are a data error on the field file:
    // the mesh keeps the others and the read goes on.
    KRudReadMeshPolygonIndex(rud, mesh);
    if (!rud.IsLegacyEncoding()) {
        ReadLayers(mesh);
        return;
    }
    ReadLegacyNormals(mesh);
    ReadLegacyPolygonGroups(mesh);
    ReadLegacyVertexColors(mesh);
    ReadGeometryMaterials(mesh);
    ReadGeometryTextures();
    ReadLinks(mesh);
    KRudReadGeometryShapes(rud, mManager, mesh);
    ReadGeometryLayers(mesh);
    ReadMaterialAssignation(mesh);
    ReadLegacyMaterialIndices(mesh);
    ReadLegacyTextureIndices(mesh);
    ReadLegacyUVs(mesh);
    if (version <= kLastListedTexturesVersion)
        CompleteTextureElements(mesh);
    // Runs after the texture indices are read and the listed textures completed, so that it judges
    // the elements as they will stay.
    RefuseTextureIndicesPastDirect(mesh);
    NameLegacyUVSets(mesh);
}

bool KRudReaderRud::ReadNurb(KRudNurb& nurb)
{
    // The grid's result is held back while the rest of the block is read, so after a refused grid
    // the layers, links and shapes are still read before the caller learns of it.
    const bool read = KRudReadNurbGrid(*mRud, nurb, kRudNurbRules5);
    if (mRud->IsLegacyEncoding())
        ReadLegacySurfaceTail(nurb);
    else
        ReadLayers(nurb);
    return read;
}

void KRudReaderRud::ReadPatch(KRudPatch& patch)
{
    KRudReadPatchGrid(*mRud, patch);
    if (mRud->IsLegacyEncoding())
        ReadLegacySurfaceTail(patch);
    else
        ReadLayers(patch);
}

void KRudReaderRud::ReadLayers(KRudGeometry& geometry)
{
    KRudReadLayers(*mRud, mManager, geometry, kRudLayerRules5);
    ReadLinks(geometry);
    KRudReadGeometryShapes(*mRud, mManager, geometry);
}

void KRudReaderRud::ReadLegacySurfaceTail(KRudGeometry& geometry)
{
    ReadGeometryMaterials(geometry);
    ReadGeometryTextures();
    ReadLinks(geometry);
    KRudReadGeometryShapes(*mRud, mManager, geometry);
    ReadGeometryLayers(geometry);
    NameLegacyUVSets(geometry);
    geometry.CreateLayer();
    KRudLayer* layer = geometry.GetLayer(0);
    KRudLayerElement* elements[2] = {
        layer ? layer->GetMaterials() : nullptr,
        layer ? layer->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR) : nullptr};
    // The whole surface gets one mapping for its materials and its diffuse textures, whatever the
    // layer fields gave. An element that is missing is passed over, not created.
    for (KRudLayerElement* element : elements) {
        if (element) {
            element->SetMappingMode(KRudLayerElement::eALL_SAME);
            element->SetReferenceMode(KRudLayerElement::eDIRECT);
        }
    }
}

void KRudReaderRud::ReadLegacyNormals(KRudMesh& mesh)
{
    KRudReadNumberList<double>(*mRud, "Normals", mesh, [&](KRudNumberList<double>& list) {
        // Three numbers make one normal, so a list of 10 numbers gives 3 normals and the last
        // number is not used.
        const int count = list.GetCount() / 3;
        mesh.InitNormals(count);
        KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
        if (count <= 0 || !mesh.GetNormals(&normals) || !normals)
            return;
        // The items are written through a lock, which Release must end. The fourth component is 0
        // because a normal is a direction, not a point.
        if (KRudVector4* items = normals->GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE)) {
            KRudReadNumberItems<3>(list, count, [items](int i, const double* xyz) {
                items[i] = KRudVector4(xyz[0], xyz[1], xyz[2], 0.0);
            });
            normals->Release(&items);
        }
    });
}

void KRudReaderRud::ReadLegacyPolygonGroups(KRudMesh& mesh)
{
    const int polygons = mesh.GetPolygonCount();
    // Stays null unless the list has one number for each polygon, and so tells the end of the
    // method whether the groups were read.
    KRudLayerElementPolygonGroup* element = nullptr;
    KRudReadNumberList<int>(*mRud, "PolygonGroup", mesh, [&](KRudNumberList<int>& list) {
        // A list of another length is not used in part: with 6 polygons and 5 numbers, all 6
        // polygons go to group 0 below.
        KRudLayer* layer = list.GetCount() == polygons ? Layer0(mesh) : nullptr;
        if (layer)
            element = LayerElement<KRudLayerElementPolygonGroup>(
                mesh, *layer, &KRudLayer::GetPolygonGroups, &KRudLayer::SetPolygonGroups);
        if (!element)
            return;
        element->SetMappingMode(KRudLayerElement::eBY_POLYGON);
        element->SetReferenceMode(KRudLayerElement::eINDEX);
        KRudLayerElementArrayTemplate<int>& groups = element->GetIndexArray();
        if (int* items = KRudResizeAndLock(groups, polygons, KRudLayerElementArray::eLOCK_WRITE)) {
            // The numbers go both to the element's index array and to the mesh's own polygon
            // groups, which must agree.
            list.Read(items, polygons);
            for (int p = 0; p < polygons; ++p)
                mesh.SetPolygonGroup(p, items[p]);
            groups.Release(&items);
        }
    });
    if (element)
        return;
    for (int p = 0; p < polygons; ++p)
        mesh.SetPolygonGroup(p, 0);
}

void KRudReaderRud::ReadLegacyVertexColors(KRudMesh& mesh)
{
    KRud& rud = *mRud;
    if (!rud.FieldReadBegin("VertexColorInfo"))
        return;
    KRudLayer* layer = Layer0(mesh);
    auto* element = layer ? LayerElement<KRudLayerElementVertexColor>(
                                mesh, *layer, &KRudLayer::GetVertexColors,
                                &KRudLayer::SetVertexColors)
                          : nullptr;
    if (element && rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 0);
        const int mapping = KRudConvertMappingModeToken(
            rud.FieldReadNamedString("MappingInformationType", "").Buffer(), false);
        element->SetMappingMode(static_cast<KRudLayerElement::EMappingMode>(mapping));
        KRudLayerElementArrayTemplate<KRudColor>& colors = element->GetDirectArray();
        KRudLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        KRudReadLayerColors(rud, mesh, "Colors", colors);
        // The presence of the field decides the reference mode, not its length. An empty
        // "ColorIndex" still makes the element indexed, and the count check below then fails
        // wherever an index is expected.
        const bool indexed = rud.FieldGetInstanceCount("ColorIndex") > 0;
        KRudReadLayerInts(rud, mesh, "ColorIndex", indices);
        element->SetReferenceMode(indexed ? KRudLayerElement::eINDEX_TO_DIRECT
                                          : KRudLayerElement::eDIRECT);
        // As many as the mapping asks, each index naming a colour; anything
        // else leaves the element empty rather than inconsistent.
        const int expected = mapping == KRudLayerElement::eBY_CONTROL_POINT
                                 ? mesh.GetControlPointsCount()
                             : mapping == KRudLayerElement::eBY_POLYGON_VERTEX
                                 ? mesh.GetPolygonVertexCount()
                                 : -1;
        // Take a mapping by control point on a mesh with 8 points. Without indices there must be 8
        // colours; with 3 colours there must be 8 indices, each from 0 to 2. A mapping other than
        // the two above expects -1, which no count can match, so its colours are cleared.
        const int colorCount = colors.GetCount();
        bool consistent =
            colorCount > 0 && (indexed ? indices.GetCount() : colorCount) == expected;
        for (int i = 0; consistent && indexed && i < expected; ++i) {
            const int index = indices.GetAt(i);
            consistent = index >= 0 && index < colorCount;
        }
        if (!consistent) {
            colors.Clear();
            indices.Clear();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReaderRud::ReadGeometryMaterials(KRudGeometry& geometry)
{
    if (!OptionOn(kRudImportMaterial))
        return;
    while (mRud->FieldReadBegin("Material")) {
        if (KRudSurfacePhong* material = KRudSurfacePhong::Create(mManager, "")) {
            ReadMaterial(*material);
            // A refused material has nothing to hold it, so it is destroyed here. The field is
            // closed in either case, even when creation failed, so that the loop reaches the next
            // "Material".
            if (geometry.AddMaterial(material, 0, nullptr, true) < 0)
                material->Destroy();
        }
        mRud->FieldReadEnd();
    }
}

void KRudReaderRud::ReadGeometryTextures()
{
    if (!OptionOn(kRudImportTexture))
        return;
    while (mRud->FieldReadBegin("Texture")) {
        if (KRudTexture* texture = KRudTexture::Create(mManager, "")) {
            ReadTexture(*texture);
            // Textures are only collected here, in file order, because files up to version 123
            // name a texture by its place in this list. With the texture option off nothing is
            // collected.
            mModelTextures.push_back(texture);
        }
        mRud->FieldReadEnd();
    }
}

}  // namespace rudsdk_20102
