// The geometry of an RUD 5 model block: meshes, NURBS and patches with
// their layer data in fixed fields, and the materials, textures, skin
// links and shapes the block holds.

#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudruddeformerblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudgeometrywrite.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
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
constexpr int kDiffuse = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

// The item at index of an array, or fallback past its end: arrays shorter
// than their mapping asks leave the missing items at fallback.
template <typename T>
T ItemOr(KRudLayerElementArrayTemplate<T>& array, int index, T fallback)
{
    return index >= 0 && index < array.GetCount() ? array.GetAt(index) : fallback;
}

// The first layer from 0 whose element get gives one.
template <typename Get>
auto FirstElement(const KRudLayerContainer& geometry, Get get) -> decltype(get(nullptr))
{
    for (int i = 0; i < geometry.GetLayerCount(); ++i) {
        if (auto* element = get(geometry.GetLayer(i)))
            return element;
    }
    return nullptr;
}

KRudLayerElementTexture* DiffuseTextures(const KRudLayer* layer)
{
    return layer ? layer->GetTextures(kDiffuse) : nullptr;
}

KRudLayerElementUV* DiffuseUVs(const KRudLayer* layer)
{
    return layer ? layer->GetUVs(kDiffuse) : nullptr;
}

void WriteNamedWord(KRud& rud, const char* field, const char* word)
{
    rud.FieldWriteNamedString(field, word);
}

// "LayerTextureInfo" of a layer's diffuse textures and UVs, when they fit
// the forms RUD 5 files know.
void WriteLayerTextureInfo(KRud& rud, const KRudLayer& layer, const KRudGeometry& geometry)
{
    KRudLayerElementTexture* textures = DiffuseTextures(&layer);
    if (!textures)
        return;
    const bool isMesh = geometry.Is(KRudMesh::ClassId);
    const int polygons = isMesh ? static_cast<const KRudMesh&>(geometry).GetPolygonCount() : 0;
    const int polygonVertices =
        isMesh ? static_cast<const KRudMesh&>(geometry).GetPolygonVertexCount() : 0;
    KRudLayerElementArrayTemplate<int>& textureIds = textures->GetIndexArray();
    const KMapping mapping = textures->GetMappingMode();
    const bool fits =
        textures->GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT &&
        (mapping == KRudLayerElement::eNONE ||
         (mapping == KRudLayerElement::eALL_SAME && textureIds.GetCount() <= 1) ||
         (mapping == KRudLayerElement::eBY_POLYGON && isMesh && textureIds.GetCount() == polygons));
    if (!fits)
        return;
    rud.FieldWriteBegin("LayerTextureInfo");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("TextureBlendMode", textures->GetBlendMode());
    rud.FieldWriteNamedInt("TextureMode", mapping == KRudLayerElement::eNONE        ? 0
                                          : mapping == KRudLayerElement::eBY_POLYGON ? 6
                                                                                     : 2);
    const int textureCount = textures->GetDirectArray().GetCount();
    rud.FieldWriteNamedInt("TextureIdCount", textureIds.GetCount());
    rud.FieldWriteBegin("TextureId");
    for (int i = 0; i < textureIds.GetCount(); ++i) {
        const int id = textureIds.GetAt(i);
        rud.FieldWriteInt(id < textureCount ? id : 0);
    }
    rud.FieldWriteEnd();

    KRudLayerElementUV* uvs = DiffuseUVs(&layer);
    KMapping uvMapping = uvs ? uvs->GetMappingMode() : KRudLayerElement::eNONE;
    const int reference = uvs ? uvs->GetReferenceMode() : KRudLayerElement::eDIRECT;
    const bool indexed = reference == KRudLayerElement::eINDEX_TO_DIRECT;
    if (uvs) {
        const int relevant = indexed ? uvs->GetIndexArray().GetCount() : uvs->GetDirectArray().GetCount();
        const bool ok =
            (reference == KRudLayerElement::eDIRECT || indexed) &&
            ((uvMapping == KRudLayerElement::eBY_CONTROL_POINT &&
              relevant == geometry.GetControlPointsCount()) ||
             (uvMapping == KRudLayerElement::eBY_POLYGON_VERTEX && isMesh && relevant == polygonVertices));
        if (!ok)
            uvMapping = KRudLayerElement::eNONE;
    }
    const int uvMode = uvMapping == KRudLayerElement::eBY_CONTROL_POINT   ? (indexed ? 4 : 3)
                       : uvMapping == KRudLayerElement::eBY_POLYGON_VERTEX ? (indexed ? 8 : 7)
                                                                          : 0;
    rud.FieldWriteNamedInt("UVMode", uvMode);
    if (uvMode != 0) {
        KRudLayerElementArrayTemplate<KRudVector2>& direct = uvs->GetDirectArray();
        rud.FieldWriteNamedInt("UVCount", direct.GetCount());
        rud.FieldWriteBegin("UV");
        for (int i = 0; i < direct.GetCount(); ++i) {
            const KRudVector2 uv = direct.GetAt(i);
            rud.FieldWriteDouble(uv[0]);
            rud.FieldWriteDouble(uv[1]);
        }
        rud.FieldWriteEnd();
        if (indexed) {
            KRudLayerElementArrayTemplate<int>& ids = uvs->GetIndexArray();
            rud.FieldWriteNamedInt("UVIdCount", ids.GetCount());
            rud.FieldWriteBegin("UVId");
            for (int i = 0; i < ids.GetCount(); ++i) {
                const int id = ids.GetAt(i);
                rud.FieldWriteInt(id < direct.GetCount() ? id : 0);
            }
            rud.FieldWriteEnd();
        }
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// The legacy values of a material: colours times their factors,
// shininess, reflectivity and alpha.
struct KLegacyMaterial {
    double mColors[4][3] = {};  // ambient, diffuse, specular, emissive
    double mShininess = 0.0;
    double mAlpha = 1.0;
    double mReflectivity = 0.0;
};

const char* const kColorNames[4] = {"AmbientColor", "DiffuseColor", "SpecularColor",
                                    "EmissiveColor"};
const char* const kFactorNames[4] = {"AmbientFactor", "DiffuseFactor", "SpecularFactor",
                                     "EmissiveFactor"};

// The property of that name and data type; invalid when it has another.
KRudProperty TypedProperty(const KRudObject& object, const char* name, int dataType)
{
    KRudProperty property = object.FindProperty(name);
    return property.IsValid() && property.GetPropertyDataType() == KRudGetDataType(dataType)
               ? property
               : KRudProperty();
}

KLegacyMaterial GetLegacyMaterialValues(const KRudSurfaceMaterial& material)
{
    KLegacyMaterial values;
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
        const KRudProperty factorProperty = TypedProperty(material, kFactorNames[i], eDT_NUMBER);
        if (factorProperty.IsValid())
            factorProperty.Get(&factor, eRUD_NUMBER);
        color.Get(values.mColors[i], eRUD_VECTOR);
        for (double& component : values.mColors[i])
            component *= factor;
    }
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
    double mean = 1.0;
    if (transparent.IsValid()) {
        double rgb[3] = {0.0, 0.0, 0.0};
        transparent.Get(rgb, eRUD_VECTOR);
        mean = (rgb[0] + rgb[1] + rgb[2]) / 3.0;
    }
    double scale = 1.0;
    if (factor.IsValid())
        factor.Get(&scale, eRUD_NUMBER);
    if (transparent.IsValid() || factor.IsValid())
        values.mAlpha = 1.0 - mean * scale;
    return values;
}

void WriteAnimatedList(KRud& rud, const char* const* names, const bool* flags, int count)
{
    bool any = false;
    for (int i = 0; i < count; ++i)
        any = any || flags[i];
    if (!any)
        return;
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

void KRudWriterRud::WriteGeometryCommon(KRudNode& node, KRudGeometry& geometry)
{
    for (int i = 0; i < node.GetMaterialCount(); ++i) {
        if (KRudSurfaceMaterial* material = node.GetMaterial(i))
            WriteMaterial(*material);
    }
    for (int i = 0; i < geometry.GetLayerCount(); ++i) {
        KRudLayerElementTexture* textures = DiffuseTextures(geometry.GetLayer(i));
        for (int t = 0; textures && t < textures->GetDirectArray().GetCount(); ++t) {
            if (KRudTexture* texture = textures->GetDirectArray().GetAt(t))
                WriteTexture(*texture);
        }
    }
    WriteLinks(geometry);
    WriteShapes(geometry);
    WriteGeometryLayers(geometry);
}

void KRudWriterRud::WriteLinks(KRudGeometry& geometry)
{
    KRudSkin* skin = geometry.GetDeformerCountOfType(KRudDeformer::eSKIN) > 0
                         ? static_cast<KRudSkin*>(geometry.GetDeformerOfType(0, KRudDeformer::eSKIN))
                         : nullptr;
    KRud& rud = *mFileObject;
    for (int i = 0; skin && i < skin->GetClusterCount(); ++i) {
        KRudCluster* cluster = skin->GetCluster(i);
        KRudNode* link = cluster ? cluster->GetLink() : nullptr;
        if (!link)
            continue;
        cluster->SetLinkName(link->GetName());
        rud.FieldWriteBegin("Link");
        rud.FieldWriteString(link->GetName());
        rud.FieldWriteBlockBegin();
        KRudWriteClusterContent(rud, *cluster, true);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
}

void KRudWriterRud::WriteShapes(KRudGeometry& geometry)
{
    for (int i = 0; i < geometry.GetShapeCount(); ++i) {
        if (const KRudShape* shape = geometry.GetShape(i))
            KRudWriteShape(*mFileObject, *shape, geometry.GetShapeName(i), geometry,
                           KRudShapeNormals::eRUD5);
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
        if (!DiffuseTextures(layer))
            continue;
        if (skip) {
            skip = false;
            continue;
        }
        rud.FieldWriteBegin("GeometryLayer");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("LayerIndex", written++);
        WriteLayerTextureInfo(rud, *layer, geometry);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
}

void KRudWriterRud::WriteMesh(KRudNode& node, KRudMesh& mesh)
{
    if (mesh.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    const KRudGeometryPivot pivot(mesh);
    WriteGeometryCommon(node, mesh);
    rud.FieldWriteNamedInt("GeometryVersion", 123);
    KRudWriteControlPoints(rud, "Vertices", mesh, pivot, false);
    if (KRudLayerElementNormal* normals =
            FirstElement(mesh, [](const KRudLayer* layer) { return layer->GetNormals(); })) {
        KRudLayerElementArrayTemplate<KRudVector4>& direct = normals->GetDirectArray();
        rud.FieldWriteBegin("Normals");
        for (int i = 0; i < direct.GetCount(); ++i)
            rud.FieldWriteDoubles(pivot.ApplyToDirection(direct.GetAt(i)).Data(), 3);
        rud.FieldWriteEnd();
    }
    WriteMeshLayerFields(node, mesh);
}

void KRudWriterRud::WriteMeshLayerFields(KRudNode& node, KRudMesh& mesh)
{
    KRud& rud = *mFileObject;
    const int polygons = mesh.GetPolygonCount();

    // Materials of layer 0.
    const KRudLayer* layer0 = mesh.GetLayer(0);
    KRudLayerElementMaterial* materials = layer0 ? layer0->GetMaterials() : nullptr;
    const KMapping materialMapping = materials ? materials->GetMappingMode() : KRudLayerElement::eALL_SAME;
    const bool byPoint = materialMapping == KRudLayerElement::eBY_CONTROL_POINT;
    const bool byPolygon = materialMapping == KRudLayerElement::eBY_POLYGON;
    rud.FieldWriteNamedString("MaterialAssignation",
                              byPoint ? "ByVertice" : byPolygon ? "ByPolygon" : "AllSame");
    const int materialCount = node.GetMaterialCount();
    const bool indexed = materials && materials->GetReferenceMode() != KRudLayerElement::eDIRECT;
    const int count = byPoint ? mesh.GetControlPointsCount() : byPolygon ? polygons : 1;
    rud.FieldWriteBegin("Materials");
    for (int i = 0; i < count; ++i) {
        if (materialCount == 0)
            rud.FieldWriteInt(0);
        else if (indexed)
            rud.FieldWriteInt(ItemOr(materials->GetIndexArray(), i, 0));
        else
            rud.FieldWriteInt(materialCount - 1);
    }
    rud.FieldWriteEnd();

    // Textures of the first layer that has them.
    if (KRudLayerElementTexture* textures = FirstElement(mesh, DiffuseTextures)) {
        if (textures->GetMappingMode() == KRudLayerElement::eBY_POLYGON) {
            rud.FieldWriteNamedString("TextureMode", "ByPolygon");
            rud.FieldWriteBegin("TextureId");
            for (int p = 0; p < polygons; ++p)
                rud.FieldWriteInt(ItemOr(textures->GetIndexArray(), p, 0));
            rud.FieldWriteEnd();
        } else if (textures->GetMappingMode() == KRudLayerElement::eALL_SAME) {
            rud.FieldWriteNamedString("TextureMode", "ByModel");
        }
    }

    if (polygons > 0) {
        KRudWriteMeshPolygonIndex(rud, mesh);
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
    const KMapping uvMapping = uvs && first ? first->GetMappingMode() : KRudLayerElement::eNONE;
    if (uvMapping == KRudLayerElement::eBY_CONTROL_POINT ||
        uvMapping == KRudLayerElement::eBY_POLYGON_VERTEX) {
        rud.FieldWriteNamedString("MappingInformationType",
                                  uvMapping == KRudLayerElement::eBY_CONTROL_POINT ? "ByVertice"
                                                                                   : "ByPolygon");
        KRudLayerElementArrayTemplate<KRudVector2>& direct = uvs->GetDirectArray();
        rud.FieldWriteBegin("TextureUV");
        for (int i = 0; i < direct.GetCount(); ++i) {
            const KRudVector2 uv = direct.GetAt(i);
            rud.FieldWriteDouble(uv[0]);
            rud.FieldWriteDouble(uv[1]);
        }
        rud.FieldWriteEnd();
        KRudLayerElementArrayTemplate<int>& ids = uvs->GetIndexArray();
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
    KRudLayerElementVertexColor* colors =
        FirstElement(mesh, [](const KRudLayer* layer) { return layer->GetVertexColors(); });
    if (!colors)
        return;
    const KMapping colorMapping = colors->GetMappingMode();
    const bool colorIndexed = colors->GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT;
    const int expected = colorMapping == KRudLayerElement::eBY_CONTROL_POINT    ? mesh.GetControlPointsCount()
                         : colorMapping == KRudLayerElement::eBY_POLYGON_VERTEX ? mesh.GetPolygonVertexCount()
                                                                                : -1;
    const bool direct = colors->GetReferenceMode() == KRudLayerElement::eDIRECT;
    const int length =
        colorIndexed ? colors->GetIndexArray().GetCount() : colors->GetDirectArray().GetCount();
    if (expected < 0 || !(direct || colorIndexed) || length != expected)
        return;
    rud.FieldWriteBegin("VertexColorInfo");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    rud.FieldWriteNamedString("MappingInformationType",
                              colorMapping == KRudLayerElement::eBY_CONTROL_POINT ? "ByVertice"
                                                                                  : "ByPolygonVertex");
    KRudLayerElementArrayTemplate<KRudColor>& values = colors->GetDirectArray();
    rud.FieldWriteBegin("Colors");
    for (int i = 0; i < values.GetCount(); ++i) {
        const KRudColor color = values.GetAt(i);
        const double rgba[4] = {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
        rud.FieldWriteDoubles(rgba, 4);
    }
    rud.FieldWriteEnd();
    if (colorIndexed) {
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
    const KRudWrittenSurface<KRudNurb> written(mManager, nurb);
    KRudNurb& surface = written.Get();
    if (surface.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedString("Type", "Nurb");
    WriteGeometryCommon(node, surface);
    rud.FieldWriteNamedInt("NurbVersion", 100);
    KRudWriteSurfaceGrid(rud, surface, "NurbOrder", KRudGeometryPivot(surface), true);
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
    KRudWritePatchGrid(rud, patch);
    rud.FieldWriteNamedInt("Materials", node.GetMaterialCount());
}

void KRudWriterRud::WriteMaterial(KRudSurfaceMaterial& material)
{
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin("Material");
    rud.FieldWriteKString(material.GetNameWithTypePrefix());
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    KString shadingModel;
    material.GetShadingModel().Get(&shadingModel, eRUD_KSTRING);
    rud.FieldWriteNamedKString("ShadingModel", shadingModel.Lower());
    const KLegacyMaterial values = GetLegacyMaterialValues(material);
    const char* const kFields[4] = {"Ambient", "Diffuse", "Specular", "Emissive"};
    for (int i = 0; i < 4; ++i)
        rud.FieldWriteNamedDoubles(kFields[i], values.mColors[i], 3);
    rud.FieldWriteNamedDouble("Shininess", values.mShininess);
    rud.FieldWriteNamedDouble("Alpha", values.mAlpha);
    rud.FieldWriteNamedDouble("Reflectivity", values.mReflectivity);
    const auto found = mMaterialAnimationFlags.find(&material);
    if (found != mMaterialAnimationFlags.end()) {
        // The flags are kept ambient, diffuse, specular, emissive, opacity,
        // shininess, reflectivity; the lists name them in file order.
        const KMaterialFlags& flags = found->second;
        const char* const kNames[] = {"Emissive", "Ambient",      "Diffuse",  "Specular",
                                      "Opacity",  "Reflectivity", "Shininess"};
        const bool ordered[] = {flags[3], flags[0], flags[1], flags[2], flags[4], flags[6], flags[5]};
        WriteAnimatedList(rud, kNames, ordered, 7);
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud::WriteTexture(KRudTexture& texture)
{
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin("Texture");
    rud.FieldWriteKString(texture.GetNameWithTypePrefix());
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedString("Type", texture.GetTextureType());
    rud.FieldWriteNamedInt("Version", 202);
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
    WriteNamedWord(rud, "Texture_Mapping_Type",
                   mappingType >= 0 && mappingType < 8 && kMappingTypes[mappingType]
                       ? kMappingTypes[mappingType]
                       : "UV");
    const int normal = texture.GetPlanarMappingNormal();
    WriteNamedWord(rud, "Texture_Planar_Mapping_Normal", normal == 1 ? "Y" : normal == 2 ? "Z" : "X");
    rud.FieldWriteNamedInt("SwapUV", texture.GetSwapUV() ? 1 : 0);
    rud.FieldWriteNamedInt("MaterialMode", texture.GetMaterialMode());
    static const char* const kUses[] = {"ShadowMap", "LightMap", "SphericalReflexionMap",
                                        "SphereReflexionMap", "BumpNormalMap"};
    const int use = texture.GetTextureUse();
    WriteNamedWord(rud, "TextureUse", use >= 1 && use <= 5 ? kUses[use - 1] : "Standard");
    rud.FieldWriteNamedInt("WrapU", texture.GetWrapModeU());
    rud.FieldWriteNamedInt("WrapV", texture.GetWrapModeV());
    rud.FieldWriteNamedInt("BlendMode", texture.GetBlendMode());
    const auto found = mTextureAnimationFlags.find(&texture);
    if (found != mTextureAnimationFlags.end()) {
        const char* const kNames[] = {"Translation", "Rotation", "Scaling", "Alpha"};
        WriteAnimatedList(rud, kNames, found->second.data(), 4);
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
