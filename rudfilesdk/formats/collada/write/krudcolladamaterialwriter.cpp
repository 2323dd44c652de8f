// KRudColladaDocumentWriter: materials, their effects, and the textures
// they show.
//
//     <material id="M" name="M"><instance_effect url="#M-fx"/>
//     <effect id="M-fx" name="M"><profile_COMMON>
//       <newparam sid="T-image-surface"><surface type="2D"><init_from>T-image
//       <newparam sid="T-image-sampler"><sampler2D><source>T-image-surface
//       <technique sid="standard">
//       <phong>  (lambert, blinn, constant)  the colours and factors of M,
//         <diffuse><texture texture="T-image-sampler" texcoord="CHANNEL0">...
//     <image id="T-image" name="T"><init_from>./maps/T.png
//
// A material is written once however many meshes and polygons show it, an
// image once however many effects name it, its file relative to the
// document's folder. A texture of a layer goes into the effects of the
// materials of the polygons it covers, in the channel of its layer
// element, for the UVs of its layer: its "texcoord" is "CHANNEL" and the
// layer, which each binding of the material ties to the TEXCOORD input of
// that set (<bind_vertex_input>). A texture shown without materials (a
// mesh without material element, or polygons without material of a
// texture whose "UseMaterial" is false) gets a material of its own,
// "T-diffuse-Material", made for the document only.
//
// A normal map and a bump map go into <bump> elements of the technique's
// <extra>, "bumptype" "NORMALMAP" and "HEIGHTFIELD":
//
//     <technique sid="standard"><phong>...</phong>
//       <extra><technique profile="FCOLLADA">
//         <bump bumptype="NORMALMAP"><texture texture="N-image-sampler" ...
//
// The shading elements keep the schema's order, and each channel holds one
// colour or one texture: what the shading model cannot hold, a second
// texture on one channel, and a texture of a channel the profile has no
// place for (the factors, shininess, displacement), is reported and left
// out. So are a texture's scaling, translation and rotation and a bump
// map's bump factor, for which the profile has no place either.

#include <cctype>
#include <cstring>
#include <unordered_set>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/krudmaterialtexturechannels.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

using ColladaXml::AddChild;
using ColladaXml::FindChild;
using ColladaXml::SetAttribute;

namespace {

// The shading models of the common profile.
enum EModel { eLAMBERT, ePHONG, eBLINN, eCONSTANT, kModelCount };
const char* const kModelNames[kModelCount] = {"lambert", "phong", "blinn", "constant"};

// A parameter of the shading elements, in the schema's order: its colour
// and factor properties (a float parameter has only the factor), whether
// it is written without them, and the models that hold it.
struct KParameter {
    const char* mName;
    const char* mColor;
    const char* mFactor;
    bool mAlways;
    bool mIn[kModelCount];
};

const KParameter kParameters[] = {
    {"emission", KRudSurfaceMaterial::sEmissive, KRudSurfaceMaterial::sEmissiveFactor, true, {true, true, true, true}},
    {"ambient", KRudSurfaceMaterial::sAmbient, KRudSurfaceMaterial::sAmbientFactor, true, {true, true, true, false}},
    {"diffuse", KRudSurfaceMaterial::sDiffuse, KRudSurfaceMaterial::sDiffuseFactor, true, {true, true, true, false}},
    {"specular", KRudSurfaceMaterial::sSpecular, KRudSurfaceMaterial::sSpecularFactor, true, {false, true, true, false}},
    {"shininess", nullptr, KRudSurfaceMaterial::sShininess, false, {false, true, true, false}},
    {"reflective", KRudSurfaceMaterial::sReflection, nullptr, false, {true, true, true, true}},
    {"reflectivity", nullptr, KRudSurfaceMaterial::sReflectionFactor, false, {true, true, true, true}},
    {"transparent", KRudSurfaceMaterial::sTransparentColor, nullptr, false, {true, true, true, true}},
    {"transparency", nullptr, KRudSurfaceMaterial::sTransparencyFactor, false, {true, true, true, true}},
};
constexpr int kParameterCount = int(sizeof(kParameters) / sizeof(kParameters[0]));

// The texture channels written: the layer element type and the parameter
// that shows it. The common profile has no bump parameter: a normal map
// and a bump map go into a <bump> of the technique's <extra>, under the
// profile below, whose "bumptype" tells the two apart.
struct KTextureChannel {
    int mType;
    const char* mParameter;
    const char* mBumpType;  // null for a parameter of the shading element
};
const KTextureChannel kTextureChannels[] = {
    {KRudLayerElement::eCHANNEL_AMBIENT_COLOR, "ambient", nullptr},
    {KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, "diffuse", nullptr},
    {KRudLayerElement::eCHANNEL_EMISSIVE_COLOR, "emission", nullptr},
    {KRudLayerElement::eCHANNEL_REFLECTION_COLOR, "reflective", nullptr},
    {KRudLayerElement::eCHANNEL_SPECULAR_COLOR, "specular", nullptr},
    {KRudLayerElement::eCHANNEL_TRANSPARENT_COLOR, "transparent", nullptr},
    {KRudLayerElement::eCHANNEL_NORMAL_MAP, "bump", "NORMALMAP"},
    {KRudLayerElement::eCHANNEL_BUMP, "bump", "HEIGHTFIELD"},
};
constexpr int kTextureChannelCount = int(sizeof(kTextureChannels) / sizeof(kTextureChannels[0]));
constexpr char kBumpProfile[] = "FCOLLADA";

// The entry of the layer element type; -1 for a channel the format holds
// no texture in.
int TextureChannelOf(int type)
{
    for (int c = 0; c < kTextureChannelCount; ++c) {
        if (kTextureChannels[c].mType == type)
            return c;
    }
    return -1;
}

// The texture channels' layer element types in the order they are
// exported: the table's, then the others, which are warned of.
std::vector<int> ExportOrder()
{
    std::vector<int> order;
    for (const KTextureChannel& channel : kTextureChannels)
        order.push_back(channel.mType);
    for (int type = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
         type < KRudLayerElement::eCHANNEL_DIFFUSE_COLOR + KRudLayerElement::kTextureChannelCount; ++type) {
        if (TextureChannelOf(type) < 0)
            order.push_back(type);
    }
    return order;
}

// The <bump> of the bump type in the <extra> of the effect's technique,
// made with the elements above it when missing; null when it cannot be
// made.
xmlNode* BumpHolder(xmlNode* technique, const char* bumpType)
{
    xmlNode* extra = FindChild(technique, "extra");
    if (!extra)
        extra = AddChild(technique, "extra");
    xmlNode* profile = ColladaXml::FindTechniqueByProfile(extra, kBumpProfile);
    if (!profile && extra) {
        profile = AddChild(extra, "technique");
        SetAttribute(profile, "profile", kBumpProfile);
    }
    for (xmlNode* bump = FindChild(profile, "bump"); bump; bump = ColladaXml::NextSibling(bump)) {
        if (ColladaXml::IsNamed(bump, "bump") && ColladaXml::GetAttribute(bump, "bumptype") == bumpType)
            return bump;
    }
    xmlNode* bump = profile ? AddChild(profile, "bump") : nullptr;
    SetAttribute(bump, "bumptype", bumpType);
    return bump;
}

// A texture's "texcoord": this prefix and the UV set (the layer) it uses.
constexpr char kUvSetPrefix[] = "CHANNEL";

int ParameterIndex(const char* name)
{
    for (int i = 0; i < kParameterCount; ++i) {
        if (KString(kParameters[i].mName) == name)
            return i;
    }
    return -1;
}

EModel ModelOf(KRudSurfaceMaterial& material)
{
    // A Phong is a kind of Lambert: it is asked first. A Phong that names
    // the Blinn model (read from one) is written as one.
    const KString model = material.GetShadingModel().Get().Lower();
    if (KRudCast<KRudSurfacePhong>(&material))
        return model == "blinn" ? eBLINN : ePHONG;
    if (KRudCast<KRudSurfaceLambert>(&material))
        return eLAMBERT;
    if (model == "constant")
        return eCONSTANT;
    if (model == "blinn")
        return eBLINN;
    return ePHONG;
}

// The material's property of that name (in any letter case) when it holds
// values of the type.
KRudProperty PropertyOf(KRudSurfaceMaterial& material, const char* name, int type)
{
    KRudProperty property = name ? material.FindProperty(name, false) : KRudProperty();
    if (property.IsValid() && property.GetPropertyDataType().GetType() == type)
        return property;
    return KRudProperty();
}

// The shading model's element with the parameters the material has.
void AddShading(xmlNode* technique, KRudSurfaceMaterial& material)
{
    const EModel model = ModelOf(material);
    xmlNode* shading = AddChild(technique, kModelNames[model]);
    // The light let through is the transparent colour times the factor,
    // channel by channel: what Collada's RGB_ZERO mode says. Either part
    // brings the other, a missing colour as white and a missing factor as
    // 1, since a reader takes a <transparency> alone in the default mode,
    // where 0 is clear.
    const bool transparent =
        PropertyOf(material, KRudSurfaceMaterial::sTransparentColor, eRUD_VECTOR).IsValid() ||
        PropertyOf(material, KRudSurfaceMaterial::sTransparencyFactor, eRUD_NUMBER).IsValid();
    for (const KParameter& parameter : kParameters) {
        if (!parameter.mIn[model])
            continue;
        const KRudProperty color = PropertyOf(material, parameter.mColor, eRUD_VECTOR);
        const KRudProperty factor = PropertyOf(material, parameter.mFactor, eRUD_NUMBER);
        const bool opacity = parameter.mColor == KRudSurfaceMaterial::sTransparentColor ||
                             parameter.mFactor == KRudSurfaceMaterial::sTransparencyFactor;
        if (opacity) {
            if (!transparent)
                continue;
            if (parameter.mColor) {
                const rudDouble3 value = color.IsValid() ? KRudGet<rudDouble3>(color) : rudDouble3{{1.0, 1.0, 1.0}};
                SetAttribute(ColladaXml::AddColorParam(shading, parameter.mName, value[0], value[1], value[2]),
                             "opaque", "RGB_ZERO");
            } else {
                ColladaXml::AddFloatParam(shading, parameter.mName, factor.IsValid() ? KRudGet<double>(factor) : 1.0);
            }
            continue;
        }
        if (!parameter.mColor) {
            if (factor.IsValid())
                ColladaXml::AddFloatParam(shading, parameter.mName, KRudGet<double>(factor));
            continue;
        }
        if (!color.IsValid() && !parameter.mAlways)
            continue;
        const double weight = factor.IsValid() ? KRudGet<double>(factor) : 1.0;
        // Without a colour the factor stands for a grey.
        rudDouble3 value{{weight, weight, weight}};
        if (color.IsValid()) {
            value = KRudGet<rudDouble3>(color);
            for (int i = 0; i < 3; ++i)
                value[i] *= weight;
        } else if (!factor.IsValid()) {
            value = rudDouble3{};
        }
        ColladaXml::AddColorParam(shading, parameter.mName, value[0], value[1], value[2]);
    }
}

// The byte as two upper-case hexadecimal digits after '%'.
void AppendEscape(KString& text, unsigned char byte)
{
    static const char kDigits[] = "0123456789ABCDEF";
    text += '%';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
}

// The file's path as a URI: an absolute path after "file://" ("file:///"
// before a drive letter, "D|" written "D:"), a relative one as a relative
// reference starting "./" or "../"; separators as '/', and every byte a URI
// cannot hold as it stands escaped.
KString FileUri(const KString& path)
{
    const KString& text = path;
    const int length = int(text.GetLen());
    const char* p = text.Buffer();
    const bool drive = length >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) &&
                       (p[1] == ':' || p[1] == '|');
    const bool root = length >= 1 && (p[0] == '/' || p[0] == '\\');
    KString uri;
    if (drive)
        uri = "file:///";
    else if (root)
        uri = "file://";
    else if (!(length >= 2 && p[0] == '.' && (p[1] == '/' || p[1] == '\\')) &&
             !(length >= 3 && p[0] == '.' && p[1] == '.' && (p[2] == '/' || p[2] == '\\')))
        uri = "./";
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\\')
            uri += '/';
        else if (drive && i == 1)
            uri += ':';
        else if (c < 128 && (std::isalnum(c) || std::strchr("-._~/:@!$&'()*+,;=", c)))
            uri += char(c);
        else
            AppendEscape(uri, c);
    }
    return uri;
}

// The first folder of an absolute path, after its drive; "" for none.
KString TopFolder(const KString& path)
{
    const char* p = path.Buffer() + KPathGetDrive(path.Buffer()).GetLen();
    while (*p == '/' || *p == '\\')
        ++p;
    const char* end = p;
    while (*end && *end != '/' && *end != '\\')
        ++end;
    return *end ? KString(p, int(end - p)) : KString();
}

// The file's path relative to the folder of the document, so that it is
// found from there wherever the two go together; absolute when they share
// no folder (another drive, or only the root), as they then move apart.
KString DocumentRelativePath(const KString& document, const KString& path)
{
    const KString file = KPathGetFullPath(path.Buffer());
    const KString folder = KPathGetFolder(KPathGetFullPath(document.Buffer()).Buffer()) + "/";
    if (KPathGetDrive(file.Buffer()) != KPathGetDrive(folder.Buffer()) || TopFolder(file).IsEmpty() ||
        TopFolder(file) != TopFolder(folder))
        return file;
    return KPathMakeRelative(folder.Buffer(), file.Buffer());
}

// The materials of the polygons each texture of element covers (all
// polygons for a texture not indexed, else those whose index names it;
// by the element's first index for a texture of all), each once in the
// order of the polygons, into shown; the polygons that name no material
// counted in unnamed. One walk over the polygons.
void ShownByPolygon(const KRudMesh& mesh, const KRudLayerElementTexture& element,
                    const KRudElementItems<KRudTexture*>& textures,
                    const KRudElementItems<KRudSurfaceMaterial*>& materials,
                    std::vector<std::vector<KRudSurfaceMaterial*>>& shown, std::vector<int>& unnamed)
{
    const int textureCount = int(textures.mItems.size());
    const bool byPolygon = element.GetMappingMode() == KRudLayerElement::eBY_POLYGON;
    const int64_t itemCount = int64_t(materials.mItems.size());
    // (texture, material item) pairs listed already.
    std::unordered_set<int64_t> listed;
    // The textures of a polygon: its indexed one, or all.
    std::vector<int> all(static_cast<size_t>(textureCount));
    for (int i = 0; i < textureCount; ++i)
        all[size_t(i)] = i;
    for (int polygon = 0; polygon < mesh.GetPolygonCount(); ++polygon) {
        int one = -1;
        if (textures.mIndexed) {
            const size_t place = byPolygon ? size_t(polygon) : 0;
            one = place < textures.mIndices.size() ? textures.mIndices[place] : -1;
            if (one < 0 || one >= textureCount)
                continue;
        }
        const int item = materials.ItemOf(polygon, 0, 0);
        const int* begin = one >= 0 ? &one : all.data();
        const int* end = one >= 0 ? &one + 1 : all.data() + all.size();
        for (const int* texture = begin; texture != end; ++texture) {
            if (item < 0)
                ++unnamed[size_t(*texture)];
            else if (listed.insert(int64_t(*texture) * itemCount + item).second)
                shown[size_t(*texture)].push_back(materials.mItems[size_t(item)]);
        }
    }
}

// The sid of the sampler of the image in the effect's common profile,
// made with the surface it samples before the technique on first use, as
// the profile has textures name them; empty when they cannot be made.
KString AddSampler(xmlNode* profile, const KString& imageId)
{
    const KString surface = imageId + "-surface";
    const KString sampler = imageId + "-sampler";
    for (xmlNode* parameter = ColladaXml::FirstChild(profile); parameter;
         parameter = ColladaXml::NextSibling(parameter)) {
        if (ColladaXml::IsNamed(parameter, "newparam") && ColladaXml::GetAttribute(parameter, "sid") == sampler)
            return sampler;
    }
    xmlNode* technique = FindChild(profile, "technique");
    xmlNode* surfaceParameter = ColladaXml::NewElement("newparam");
    xmlNode* samplerParameter = ColladaXml::NewElement("newparam");
    if (!technique || !surfaceParameter || !samplerParameter) {
        xmlFreeNode(surfaceParameter);
        xmlFreeNode(samplerParameter);
        return KString();
    }
    SetAttribute(surfaceParameter, "sid", surface.Buffer());
    xmlNode* surfaceElement = AddChild(surfaceParameter, "surface");
    SetAttribute(surfaceElement, "type", "2D");
    ColladaXml::AddTextChild(surfaceElement, "init_from", imageId.Buffer());
    SetAttribute(samplerParameter, "sid", sampler.Buffer());
    ColladaXml::AddTextChild(AddChild(samplerParameter, "sampler2D"), "source", surface.Buffer());
    xmlAddPrevSibling(technique, surfaceParameter);
    xmlAddPrevSibling(technique, samplerParameter);
    return sampler;
}

// A <bind_vertex_input> under the material's binding for each UV set the
// textures of its effect name, each once: what ties a texture's
// "texcoord" to the TEXCOORD input of that set.
void BindUvSets(xmlNode* binding, xmlNode* effect)
{
    xmlNode* technique = FindChild(FindChild(effect, "profile_COMMON"), "technique");
    // The shading element's parameters, then the bump maps of the extra.
    std::vector<xmlNode*> parameters;
    for (xmlNode* parameter = ColladaXml::FirstChild(ColladaXml::FirstChild(technique)); parameter;
         parameter = ColladaXml::NextSibling(parameter))
        parameters.push_back(parameter);
    xmlNode* bumps = ColladaXml::FindTechniqueByProfile(FindChild(technique, "extra"), kBumpProfile);
    for (xmlNode* bump = FindChild(bumps, "bump"); bump; bump = ColladaXml::NextSibling(bump))
        parameters.push_back(bump);
    std::unordered_set<std::string> bound;
    for (xmlNode* parameter : parameters) {
        for (xmlNode* texture = FindChild(parameter, "texture"); texture; texture = ColladaXml::NextSibling(texture)) {
            const KString texcoord = ColladaXml::GetAttribute(texture, "texcoord");
            const int prefix = int(sizeof(kUvSetPrefix)) - 1;
            if (!ColladaXml::IsNamed(texture, "texture") || texcoord.Left(prefix) != kUvSetPrefix ||
                !bound.insert(texcoord.Buffer()).second)
                continue;
            xmlNode* input = AddChild(binding, "bind_vertex_input");
            SetAttribute(input, "semantic", texcoord.Buffer());
            SetAttribute(input, "input_semantic", "TEXCOORD");
            SetAttribute(input, "input_set", texcoord.MidToEnd(prefix).Buffer());
        }
    }
}

}  // namespace

xmlNode* KRudColladaDocumentWriter::ExportMaterial(KRudSurfaceMaterial& material)
{
    const auto found = mShadings.find(&material);
    if (found != mShadings.end())
        return found->second.mMaterial;
    const KString name = material.GetNameWithNameSpacePrefix();
    xmlNode* element = AddChild(Library(eMATERIALS), "material");
    if (!element)
        return nullptr;
    const KString effectId = TakeId(name + "-fx");
    SetAttribute(element, "id", TakeId(name).Buffer());
    SetAttribute(element, "name", name.Buffer());
    SetAttribute(AddChild(element, "instance_effect"), "url", ColladaXml::Reference(effectId).Buffer());
    mShadings[&material] = KShadingElements{element, ExportEffect(material, effectId)};
    return element;
}

xmlNode* KRudColladaDocumentWriter::ExportEffect(KRudSurfaceMaterial& material, const KString& id)
{
    xmlNode* effect = AddChild(Library(eEFFECTS), "effect");
    SetAttribute(effect, "id", id.Buffer());
    SetAttribute(effect, "name", material.GetNameWithNameSpacePrefix().Buffer());
    xmlNode* technique = AddChild(AddChild(effect, "profile_COMMON"), "technique");
    SetAttribute(technique, "sid", "standard");
    if (technique)
        AddShading(technique, material);
    return effect;
}

KString KRudColladaDocumentWriter::ExportImage(KRudTexture& texture)
{
    const auto found = mImageIds.find(&texture);
    if (found != mImageIds.end())
        return found->second;
    const KString name = texture.GetNameWithNameSpacePrefix();
    const KString id = TakeId(name + "-image");
    xmlNode* image = AddChild(Library(eIMAGES), "image");
    SetAttribute(image, "id", id.Buffer());
    SetAttribute(image, "name", name.Buffer());
    KString path = *texture.GetFileName() ? texture.GetFileName() : texture.GetRelativeFileName();
    // The old drive form "D|" is a drive.
    if (path.GetLen() >= 2 && std::isalpha(static_cast<unsigned char>(path.Buffer()[0])) && path.Buffer()[1] == '|')
        path = path.Left(1) + ":" + path.MidToEnd(2);
    const KString file = DocumentRelativePath(mDocumentPath, path);
    ColladaXml::AddTextChild(image, "init_from", FileUri(file).Buffer());
    mImageIds[&texture] = id;
    return id;
}

KRudSurfaceMaterial* KRudColladaDocumentWriter::TextureMaterial(const KString& name)
{
    KRudSurfaceMaterial*& material = mTextureMaterials[name.Buffer()];
    if (!material)
        material = KRudSurfaceMaterial::Create(&mManager, name.Buffer());
    return material;
}

bool KRudColladaDocumentWriter::ExportTextures(KRudNode& node, KRudMesh& mesh)
{
    const KString& nodeId = NodeId(node);
    std::vector<KRudSurfaceMaterial*> nodeMaterials;
    for (int i = 0; i < node.GetMaterialCount(); ++i)
        nodeMaterials.push_back(node.GetMaterial(i));
    // The scene's lists, read when an element indexes them.
    std::vector<KRudSurfaceMaterial*> sceneMaterials;
    std::vector<KRudTexture*> sceneTextures;
    bool sceneListsRead = false;
    auto sceneLists = [&] {
        if (!sceneListsRead && mScene) {
            KArrayTemplate<KRudSurfaceMaterial*> materials;
            KArrayTemplate<KRudTexture*> textures;
            mScene->FillMaterialArray(materials);
            mScene->FillTextureArray(textures);
            sceneMaterials.assign(materials.GetArray(), materials.GetArray() + materials.GetCount());
            sceneTextures.assign(textures.GetArray(), textures.GetArray() + textures.GetCount());
        }
        sceneListsRead = true;
    };
    const std::vector<KRudSurfaceMaterial*> noMaterials;
    char number[krudnumbertext::kMaxNumberText];
    auto text = [&number](int value) {
        return KString(number, int(krudnumbertext::FormatNumber(number, int64_t(value))));
    };

    for (int layerIndex = 0; layerIndex < mesh.GetLayerCount(); ++layerIndex) {
        KRudLayer* layer = mesh.GetLayer(layerIndex);
        // A layer without material element takes the first one below it.
        KRudLayerElementMaterial* materialElement = nullptr;
        for (int k = 0; k <= layerIndex && !materialElement; ++k)
            materialElement = mesh.GetLayer(k) ? mesh.GetLayer(k)->GetMaterials() : nullptr;
        KRudElementItems<KRudSurfaceMaterial*> materials;
        if (materialElement) {
            // Indices into the scene's materials, for a node that has some.
            const bool sceneWide = materialElement->GetReferenceMode() == KRudLayerElement::eINDEX;
            if (sceneWide && !nodeMaterials.empty())
                sceneLists();
            materials.Read(materialElement, !sceneWide          ? &nodeMaterials
                                            : nodeMaterials.empty() ? &noMaterials
                                                                    : &sceneMaterials);
        }
        const KRudLayerElement::EMappingMode mapping =
            materialElement ? materialElement->GetMappingMode() : KRudLayerElement::eNONE;

        static const std::vector<int> kExportOrder = ExportOrder();
        for (const int type : kExportOrder) {
            KRudLayerElementTexture* element = layer ? layer->GetTextures(type) : nullptr;
            if (!element)
                continue;
            const int c = TextureChannelOf(type);
            const bool byScene = element->GetReferenceMode() == KRudLayerElement::eINDEX;
            if (byScene)
                sceneLists();
            KRudElementItems<KRudTexture*> textures;
            textures.Read(element, byScene ? &sceneTextures : nullptr);
            const int textureCount = int(textures.mItems.size());

            // The materials each texture shows on, each once, in the order
            // of the polygons; and how many of its polygons name none.
            std::vector<std::vector<KRudSurfaceMaterial*>> shown(static_cast<size_t>(textureCount));
            std::vector<int> unnamed(static_cast<size_t>(textureCount), 0);
            if (mapping == KRudLayerElement::eALL_SAME) {
                const int item = materials.ItemOf(0, 0, 0);
                for (int i = 0; i < textureCount; ++i) {
                    if (item >= 0)
                        shown[size_t(i)].push_back(materials.mItems[size_t(item)]);
                    else
                        ++unnamed[size_t(i)];
                }
            } else if (mapping == KRudLayerElement::eBY_POLYGON) {
                ShownByPolygon(mesh, *element, textures, materials, shown, unnamed);
            }
            // Another mapping: the node's first material, if any.
            const bool unsupported = materialElement && mapping != KRudLayerElement::eALL_SAME &&
                                     mapping != KRudLayerElement::eBY_POLYGON;
            if (unsupported) {
                Warning(KString("Mapping mode not supported for textures: ") + text(mapping));
                for (std::vector<KRudSurfaceMaterial*>& list : shown) {
                    if (!nodeMaterials.empty())
                        list.push_back(nodeMaterials[0]);
                }
            }

            for (int i = 0; i < textureCount; ++i) {
                KRudTexture* texture = textures.mItems[size_t(i)];
                if (!texture) {
                    Warning(KString("Could not find texture ") + text(i) + " of layer " + text(layerIndex) +
                            " in mesh for node " + nodeId + ".");
                    continue;
                }
                if (c < 0) {
                    WarnChannelLeftOut(*texture, shown[size_t(i)], unnamed[size_t(i)] > 0 || !materialElement,
                                       type);
                    continue;
                }
                // An image names its file: one with none would name the
                // document's folder.
                if (!*texture->GetFileName() && !*texture->GetRelativeFileName()) {
                    if (mFilelessTextures.insert(texture).second)
                        Warning(KString("Texture \"") + texture->GetNameWithNameSpacePrefix() +
                                "\" names no file: it is left out");
                    continue;
                }
                const KString imageId = ExportImage(*texture);
                const KString textureName = texture->GetNameWithNameSpacePrefix() + "-" + kTextureChannels[c].mParameter;
                std::vector<KRudSurfaceMaterial*>& list = shown[size_t(i)];
                // On the materials of its polygons; on polygons without one,
                // a texture that does not use the material shows through a
                // material of its own.
                const bool withoutMaterial = texture->GetMaterialMode() == 1;
                if (!materialElement || (withoutMaterial && list.empty())) {
                    list.assign(1, TextureMaterial(textureName + "-Material"));
                } else if (unsupported && list.empty()) {
                    Error(KString("Could not find a material to export the texture ") + text(i) + " of layer " +
                          text(layerIndex) + " in mesh " + nodeId + ".");
                    return false;
                } else if (unnamed[size_t(i)] > 0 && withoutMaterial) {
                    list.push_back(TextureMaterial(textureName + "-Material"));
                } else if (unnamed[size_t(i)] > 0) {
                    Warning(KString("Texture ") + textureName + " of node " + nodeId +
                            " is not written for polygons whose material the node does not have.");
                }
                for (KRudSurfaceMaterial* material : list) {
                    if (!ExportMaterial(*material) ||
                        !AddEffectTexture(*material, *texture, imageId, layerIndex, c))
                        return false;
                }
            }
        }
    }
    return true;
}

bool KRudColladaDocumentWriter::AddEffectTexture(KRudSurfaceMaterial& material, KRudTexture& texture,
                                                 const KString& imageId, int layer, int channel)
{
    if (channel < 0 || channel >= kTextureChannelCount)
        return false;
    xmlNode* effect = mShadings[&material].mEffect;
    const char* channelName = kTextureChannels[channel].mParameter;
    const char* bumpType = kTextureChannels[channel].mBumpType;
    const KString textureName = texture.GetNameWithNameSpacePrefix() + "-" + channelName;
    const KString effectUrl = ColladaXml::Reference(ColladaXml::GetAttribute(effect, "id"));
    const KString notWritten = effectUrl + "." + " Could not export texture " + textureName + ".";
    if (!effect) {
        Error(KString("could not find library effect ") + notWritten);
        return false;
    }
    xmlNode* technique = FindChild(FindChild(effect, "profile_COMMON"), "technique");
    xmlNode* shading = ColladaXml::FindChildOfNames(technique, {"phong", "lambert", "blinn"});
    if (!shading) {
        // A constant effect shows no texture.
        Warning(KString("Could not find phong node in library effect ") + notWritten);
        return true;
    }
    const int parameter = ParameterIndex(channelName);
    const EModel model = ColladaXml::IsNamed(shading, "lambert") ? eLAMBERT
                         : ColladaXml::IsNamed(shading, "blinn") ? eBLINN
                                                                 : ePHONG;
    if (!bumpType && !kParameters[parameter].mIn[model]) {
        Warning(KString("A ") + ColladaXml::GetName(shading) + " effect has no " + channelName + ": effect " +
                notWritten);
        return true;
    }

    xmlNode* holder = bumpType ? BumpHolder(technique, bumpType) : FindChild(shading, channelName);
    if (!holder) {
        // Before the first parameter that comes after it.
        xmlNode* next = ColladaXml::FirstChild(shading);
        while (next && ParameterIndex(ColladaXml::GetName(next)) < parameter &&
               ParameterIndex(ColladaXml::GetName(next)) >= 0)
            next = ColladaXml::NextSibling(next);
        holder = ColladaXml::NewElement(channelName);
        if (!holder)
            return false;
        if (next)
            xmlAddPrevSibling(next, holder);
        else
            xmlAddChild(shading, holder);
    }
    if (xmlNode* present = FindChild(holder, "texture")) {
        if (!(ColladaXml::GetAttribute(present, "texture") == imageId + "-sampler"))
            Warning(KString("The ") + channelName + " of effect " + effectUrl +
                    " shows a texture already. Could not export texture " + textureName + ".");
        return true;
    }
    const KString sampler = AddSampler(FindChild(effect, "profile_COMMON"), imageId);
    if (sampler.IsEmpty())
        return false;
    xmlNode* element = AddChild(holder, "texture");
    char number[krudnumbertext::kMaxNumberText];
    const KString set(number, int(krudnumbertext::FormatNumber(number, int64_t(layer))));
    SetAttribute(element, "texture", sampler.Buffer());
    SetAttribute(element, "texcoord", (KString(kUvSetPrefix) + set).Buffer());
    xmlNode* maya = AddChild(AddChild(element, "extra"), "technique");
    SetAttribute(maya, "profile", "MAYA");
    SetAttribute(ColladaXml::AddTextChild(maya, "wrapU", texture.GetWrapModeU() == KRudTexture::eCLAMP ? "FALSE" : "TRUE"),
                 "sid", (KString("wrapU") + set).Buffer());
    SetAttribute(ColladaXml::AddTextChild(maya, "wrapV", texture.GetWrapModeV() == KRudTexture::eCLAMP ? "FALSE" : "TRUE"),
                 "sid", (KString("wrapV") + set).Buffer());
    ColladaXml::AddTextChild(maya, "blend_mode",
                             texture.GetBlendMode() == KRudTexture::eTRANSLUCENT ? "NONE" : "ADD");
    WarnPlacementLeftOut(material, texture, channel);
    // A channel shows its texture instead of its colour: the material's
    // colour has no place left.
    if (xmlNode* color = bumpType ? nullptr : FindChild(holder, "color")) {
        xmlUnlinkNode(color);
        xmlFreeNode(color);
        if (PropertyOf(material, kParameters[parameter].mColor, eRUD_VECTOR).IsValid())
            Warning(KString("The ") + channelName + " colour of material " + material.GetNameWithNameSpacePrefix() +
                    " is not written: its channel shows the texture " + textureName + " instead.");
    }
    return true;
}

void KRudColladaDocumentWriter::WarnPlacementLeftOut(const KRudSurfaceMaterial& material, const KRudTexture& texture,
                                                      int channel)
{
    std::vector<const char*> parts;
    if (texture.GetScaleU() != 1.0 || texture.GetScaleV() != 1.0)
        parts.push_back("its scaling");
    if (texture.GetTranslationU() != 0.0 || texture.GetTranslationV() != 0.0)
        parts.push_back("its translation");
    const KRudVector4 rotation = texture.GetRotationVector();
    if (rotation[0] != 0.0 || rotation[1] != 0.0 || rotation[2] != 0.0)
        parts.push_back("its rotation");
    if (kTextureChannels[channel].mBumpType && KRudBumpFactor(material) != 1.0)
        parts.push_back("its material's bump factor");
    if (parts.empty())
        return;
    KString what("has ");
    for (size_t i = 0; i < parts.size(); ++i) {
        what += i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ";
        what += parts[i];
    }
    what += " left out: Collada's common profile has no place for them";
    // A material made for the document alone is no material of the scene.
    bool own = false;
    for (const auto& made : mTextureMaterials)
        own = own || made.second == &material;
    Warning(KRudTextureChannelWarning(texture, own ? nullptr : &material, kTextureChannels[channel].mType,
                                      what.Buffer()));
}

void KRudColladaDocumentWriter::WarnChannelLeftOut(const KRudTexture& texture,
                                                    const std::vector<KRudSurfaceMaterial*>& materials,
                                                    bool withoutMaterial, int type)
{
    static const char kLeftOut[] = "is left out: Collada's common profile holds no texture there";
    std::unordered_set<const KRudSurfaceMaterial*> warned;
    for (const KRudSurfaceMaterial* material : materials) {
        if (material && warned.insert(material).second &&
            mChannelsWarned.emplace(&texture, material, type).second)
            Warning(KRudTextureChannelWarning(texture, material, type, kLeftOut));
    }
    if (withoutMaterial && mChannelsWarned.emplace(&texture, nullptr, type).second)
        Warning(KRudTextureChannelWarning(texture, nullptr, type, kLeftOut));
}

void KRudColladaDocumentWriter::BindMaterials(xmlNode* instance, xmlNode* geometry, KRudNode& node,
                                               KRudMesh& mesh)
{
    // The diffuse texture of layer 0 shown through a material of its own.
    KRudLayer* layer = mesh.GetLayer(0);
    KRudLayerElementTexture* diffuse = layer ? layer->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR) : nullptr;
    KRudSurfaceMaterial* own = nullptr;
    for (int i = 0; diffuse && !own && i < diffuse->GetDirectArray().GetCount(); ++i) {
        KRudTexture* texture = diffuse->GetDirectArray().GetAt(i);
        if (texture && (texture->GetMaterialMode() == 1 || !layer->GetMaterials())) {
            const auto made = mTextureMaterials.find(
                (texture->GetNameWithNameSpacePrefix() + "-" + kTextureChannels[1].mParameter + "-Material").Buffer());
            own = made != mTextureMaterials.end() ? made->second : nullptr;
        }
    }

    xmlNode* technique = nullptr;
    std::unordered_set<std::string> bound;
    for (xmlNode* group = ColladaXml::FirstChild(FindChild(geometry, "mesh")); group;
         group = ColladaXml::NextSibling(group)) {
        if (own && ColladaXml::IsNamed(group, "polygons") && ColladaXml::GetAttribute(group, "material").IsEmpty())
            SetAttribute(group, "material", own->GetName());
        const KString symbol = ColladaXml::GetAttribute(group, "material");
        if (symbol.IsEmpty() || !bound.insert(symbol.Buffer()).second)
            continue;
        KRudSurfaceMaterial* material = own && symbol == own->GetName() ? own : nullptr;
        for (int i = 0; i < node.GetMaterialCount() && !material; ++i) {
            KRudSurfaceMaterial* candidate = node.GetMaterial(i);
            if (candidate && candidate->GetNameWithNameSpacePrefix() == symbol)
                material = candidate;
        }
        xmlNode* element = material ? ExportMaterial(*material) : nullptr;
        if (!element)
            continue;
        if (!technique)
            technique = AddChild(AddChild(instance, "bind_material"), "technique_common");
        xmlNode* binding = AddChild(technique, "instance_material");
        SetAttribute(binding, "symbol", symbol.Buffer());
        SetAttribute(binding, "target", ColladaXml::Reference(ColladaXml::GetAttribute(element, "id")).Buffer());
        BindUvSets(binding, mShadings[material].mEffect);
    }
}

}  // namespace rudsdk_20102
