// KRudReaderCollada: effects, their textures, and the materials made from
// them.
//
// An effect's common profile names a shading model and gives it
// parameters: colours (with textures) and floats. Phong and Blinn read
// into a Phong material, Lambert and Constant into a Lambert one, whose
// properties the parameters set (a Blinn or Constant one says so in its
// "ShadingModel"); any other model gets a plain material naming it, with a
// property made for each parameter it gives. A <bump> in the technique's
// <extra> gives the normal map or bump map. An effect of other profiles
// only, and a material whose effect the document lacks, get a default
// material. A material of the document is a copy of its effect's material,
// and the polygons a node binds it to show the effect's textures.

#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;

// The materials made for shading models.
enum Model { ePHONG, eLAMBERT, eOTHER, kModelCount };

// What a parameter does in a model.
enum class Use {
    eIGNORED,
    eREAD,    // sets the property (made on a plain material), its textures read
    eWARNED,  // reported once as not supported
};

constexpr int kNoChannel = -1;

// A parameter of a shading model element: its property, the factor a
// colour sets to 1, the texture channel of its textures, and its use by
// model.
struct Parameter {
    const char* mName;
    bool mColor;
    const char* mProperty;
    const char* mFactor;
    int mChannel;
    Use mUse[kModelCount];
};

constexpr Use R = Use::eREAD;
constexpr Use I = Use::eIGNORED;
constexpr Use W = Use::eWARNED;

const Parameter kParameters[] = {
    {"emission", true, KRudSurfaceMaterial::sEmissive, KRudSurfaceMaterial::sEmissiveFactor,
     KRudLayerElement::eCHANNEL_EMISSIVE_COLOR, {R, R, R}},
    {"ambient", true, KRudSurfaceMaterial::sAmbient, KRudSurfaceMaterial::sAmbientFactor,
     KRudLayerElement::eCHANNEL_AMBIENT_COLOR, {R, R, R}},
    {"diffuse", true, KRudSurfaceMaterial::sDiffuse, KRudSurfaceMaterial::sDiffuseFactor,
     KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, {R, R, R}},
    {"specular", true, KRudSurfaceMaterial::sSpecular, KRudSurfaceMaterial::sSpecularFactor,
     KRudLayerElement::eCHANNEL_SPECULAR_COLOR, {R, I, R}},
    {"shininess", false, KRudSurfaceMaterial::sShininess, nullptr, kNoChannel, {R, I, R}},
    {"reflective", true, KRudSurfaceMaterial::sReflection, nullptr,
     KRudLayerElement::eCHANNEL_REFLECTION_COLOR, {R, W, W}},
    {"reflectivity", false, KRudSurfaceMaterial::sReflectionFactor, nullptr, kNoChannel, {R, W, W}},
    {"transparency", false, KRudSurfaceMaterial::sTransparencyFactor, nullptr, kNoChannel, {R, R, R}},
    {"transparent", true, KRudSurfaceMaterial::sTransparentColor, nullptr,
     KRudLayerElement::eCHANNEL_TRANSPARENT_COLOR, {R, R, R}},
    {"index_of_refraction", false, nullptr, nullptr, kNoChannel, {W, W, W}},
};

const Parameter* FindParameter(const Element* element)
{
    for (const Parameter& parameter : kParameters) {
        if (IsNamed(element, parameter.mName))
            return &parameter;
    }
    return nullptr;
}

// The material of an effect whose shading is not read, and of a material
// whose effect is missing: Phong's defaults, as a reader gives a node
// without material.
KRudSurfaceMaterial* CreateDefaultMaterial(KRudSdkManager* manager, const char* name)
{
    return KRudSurfacePhong::Create(manager, name);
}

bool EqualsNoCase(const char* text, const char* other)
{
    return KString(text).Upper() == KString(other).Upper();
}

// The property of the material, made on it (plain materials) when missing.
KRudProperty PropertyOf(KRudSurfaceMaterial& material, const char* name, bool color)
{
    KRudProperty property = material.FindProperty(name);
    if (!property.IsValid())
        property = KRudProperty::CreateOnObject(&material, name,
                                                KRudGetDataType(color ? eDT_COLOR : eDT_NUMBER));
    return property;
}

// The value of a parameter's <color> (red, green, blue) or <float> into its
// property; nothing without one.
void SetParameterValue(KRudSurfaceMaterial& material, const Parameter& parameter,
                       const Element* element)
{
    if (parameter.mColor) {
        const Element* color = ColladaXml::FindChild(element, "color");
        if (!color)
            return;
        const KRudVector4 value = ColladaXml::ParseVector3(ColladaXml::GetContent(color).Buffer());
        const rudDouble3 rgb{{value[0], value[1], value[2]}};
        PropertyOf(material, parameter.mProperty, true).Set(&rgb, eRUD_VECTOR);
        // Phong and Lambert weigh their colours; a plain material does not.
        const KRudProperty factor =
            parameter.mFactor ? material.FindProperty(parameter.mFactor) : KRudProperty();
        if (factor.IsValid()) {
            const double one = 1.0;
            KRudProperty(factor).Set(&one, eRUD_NUMBER);
        }
    } else {
        const Element* number = ColladaXml::FindChild(element, "float");
        if (!number)
            return;
        const KString text = ColladaXml::GetContent(number);
        const char* cursor = text.Buffer();
        const double value = ColladaXml::ParseFloat(cursor);
        PropertyOf(material, parameter.mProperty, false).Set(&value, eRUD_NUMBER);
    }
}

// What the <newparam> of sid holding a holder element ("sampler2D",
// "surface") names in its child name ("source", "init_from"); the last
// such <newparam> wins. sid itself when none holds one.
KString NewParamText(const KArrayTemplate<Element*>& newParams, const KString& sid,
                     const char* holder, const char* name)
{
    KString text = sid;
    for (Element* newParam : newParams) {
        Element* held = ColladaXml::FindChild(newParam, holder);
        if (held && ColladaXml::GetAttribute(newParam, "sid") == sid)
            text = ColladaXml::GetContent(ColladaXml::FindChild(held, name));
    }
    return text;
}

// How much light a material lets through, channel by channel, from its
// <transparent> (the colour and its "opaque" mode, A_ONE by default) and
// its <transparency> (1 by default): the colour becomes "TransparentColor"
// and the factor "TransparencyFactor", whose product per channel is that
// amount. So RGB_ZERO keeps the numbers as written, and an opaque material
// of any mode reads as opaque.
void SetOpacity(KRudSurfaceMaterial& material, const Element* transparent, const Element* transparency)
{
    double rgba[4] = {0.0, 0.0, 0.0, 1.0};
    if (const Element* color = ColladaXml::FindChild(transparent, "color")) {
        const KString text = ColladaXml::GetContent(color);
        const char* cursor = text.Buffer();
        for (double& value : rgba) {
            if (*cursor != '\0')
                value = ColladaXml::ParseFloat(cursor);
        }
    }
    double factor = 1.0;
    if (const Element* number = ColladaXml::FindChild(transparency, "float")) {
        const KString text = ColladaXml::GetContent(number);
        const char* cursor = text.Buffer();
        factor = ColladaXml::ParseFloat(cursor);
    }
    const KString mode = transparent ? ColladaXml::GetAttribute(transparent, "opaque") : KString();
    rudDouble3 color{{1.0, 1.0, 1.0}};
    if (mode == "RGB_ZERO") {
        color = rudDouble3{{rgba[0], rgba[1], rgba[2]}};
    } else if (mode == "RGB_ONE") {
        for (int i = 0; i < 3; ++i)
            color[i] = 1.0 - rgba[i] * factor;
        factor = 1.0;
    } else if (mode == "A_ZERO") {
        factor = rgba[3] * factor;
    } else {
        factor = 1.0 - rgba[3] * factor;
    }
    PropertyOf(material, KRudSurfaceMaterial::sTransparentColor, true).Set(&color, eRUD_VECTOR);
    PropertyOf(material, KRudSurfaceMaterial::sTransparencyFactor, false).Set(&factor, eRUD_NUMBER);
}

}  // namespace

void KRudReaderCollada::FileEffect(Element* effect, const char* id, KRudSurfaceMaterial* material)
{
    if (!mRead->mEffects.Insert(id, material))
        WarnRepeatedId(effect, id);
}

bool KRudReaderCollada::ReadEffectElement(Element* effect)
{
    const KString id = ColladaXml::GetAttribute(effect, "id");
    Element* profile = ColladaXml::FindChild(effect, "profile_COMMON");
    Element* shading = ColladaXml::FirstChild(ColladaXml::FindTechnique(profile));
    if (profile && !shading)
        return false;
    // Shaders of other profiles are not read: their materials show the
    // defaults.
    if (!profile)
        Warn(KString("effect ") + KRudQuotedText(id) + " has no <profile_COMMON>: read as a default material");

    const char* modelName = ColladaXml::GetName(shading);
    const bool blinn = EqualsNoCase(modelName, "blinn");
    const bool constant = EqualsNoCase(modelName, "constant");
    const Model model = blinn || EqualsNoCase(modelName, "phong")        ? ePHONG
                        : constant || EqualsNoCase(modelName, "lambert") ? eLAMBERT
                                                                         : eOTHER;
    KRudSurfaceMaterial* material = nullptr;
    if (!profile)
        material = CreateDefaultMaterial(mManager, id.Buffer());
    else if (model == ePHONG)
        material = KRudSurfacePhong::Create(mManager, id.Buffer());
    else if (model == eLAMBERT)
        material = KRudSurfaceLambert::Create(mManager, id.Buffer());
    else
        material = KRudSurfaceMaterial::Create(mManager, id.Buffer());
    if (!material || mRead->mShadingTemplates.Add(material) < 0) {
        if (material)
            material->Destroy();
        return false;
    }
    if (!profile) {
        FileEffect(effect, id.Buffer(), material);
        return true;
    }
    KArrayTemplate<Element*> newParams;
    ColladaXml::FindChildren(profile, "newparam", newParams);
    if (model == ePHONG) {
        const double none = 0.0;
        material->FindProperty(KRudSurfaceMaterial::sReflectionFactor).Set(&none, eRUD_NUMBER);
    }
    if (model == eOTHER || blinn || constant) {
        const KString written = model == eOTHER ? KString(modelName) : KString(modelName).Lower();
        material->GetShadingModel().Set(&written, eRUD_KSTRING);
    }

    // The opacity is read from both of its parameters together.
    Element* transparent = nullptr;
    Element* transparency = nullptr;
    for (Element* element = ColladaXml::FirstChild(shading); element;
         element = ColladaXml::NextSibling(element)) {
        const Parameter* parameter = FindParameter(element);
        if (!parameter)
            continue;
        switch (parameter->mUse[model]) {
        case Use::eIGNORED:
            break;
        case Use::eWARNED:
            WarnOnce(parameter->mName,
                     KString("Material parameter not supported: ") + KRudQuotedText(parameter->mName));
            break;
        case Use::eREAD:
            if (parameter->mProperty == KRudSurfaceMaterial::sTransparentColor)
                transparent = element;
            else if (parameter->mProperty == KRudSurfaceMaterial::sTransparencyFactor)
                transparency = element;
            else
                SetParameterValue(*material, *parameter, element);
            if (parameter->mChannel != kNoChannel)
                ReadEffectTextures(element, id, parameter->mChannel, newParams);
            break;
        }
    }
    if (transparent || transparency)
        SetOpacity(*material, transparent, transparency);
    // The common profile has no bump parameter: tools write a normal or
    // bump map in the technique's <extra>, in a <bump> of any profile,
    // whose "bumptype" says which ("NORMALMAP"; "HEIGHTFIELD" or none for
    // a bump map).
    KArrayTemplate<Element*> extras;
    ColladaXml::FindChildren(ColladaXml::FindTechnique(profile), "extra", extras);
    for (Element* extra : extras) {
        for (Element* technique = ColladaXml::FirstChild(extra); technique;
             technique = ColladaXml::NextSibling(technique)) {
            for (Element* bump = ColladaXml::FirstChild(technique); bump && IsNamed(technique, "technique");
                 bump = ColladaXml::NextSibling(bump)) {
                if (!IsNamed(bump, "bump"))
                    continue;
                const bool normal = ColladaXml::GetAttribute(bump, "bumptype").Upper() == "NORMALMAP";
                ReadEffectTextures(bump, id,
                                   normal ? KRudLayerElement::eCHANNEL_NORMAL_MAP : KRudLayerElement::eCHANNEL_BUMP,
                                   newParams);
            }
        }
    }
    FileEffect(effect, id.Buffer(), material);
    return true;
}

void KRudReaderCollada::ReadEffectTextures(Element* parameter, const KString& effectId,
                                           int channel, const KArrayTemplate<Element*>& newParams)
{
    // A texture whose image is missing is reported and dropped; the effect
    // keeps the others.
    for (Element* child = ColladaXml::FirstChild(parameter); child;
         child = ColladaXml::NextSibling(child)) {
        if (IsNamed(child, "texture"))
            ReadTextureElement(child, effectId, channel, newParams);
    }
}

bool KRudReaderCollada::ReadTextureElement(Element* texture, const KString& effectId, int channel,
                                           const KArrayTemplate<Element*>& newParams)
{
    // The texture names a sampler, the sampler a surface, the surface an
    // image; or it names the image itself.
    const KString name = ColladaXml::GetAttribute(texture, "texture");
    const KString sampled = NewParamText(newParams, name, "sampler2D", "source");
    const KString imageId = NewParamText(newParams, sampled, "surface", "init_from");
    KRudTexture* const* image = mRead->mImages.Find(imageId.Buffer());
    if (!image) {
        Error(KString("Image not found: ") + KRudQuotedText(imageId), texture);
        return false;
    }
    KRudTexture* made = KRudTexture::Create(mManager, (*image)->GetName());
    if (!made)
        return false;
    made->SetFileName((*image)->GetFileName());
    made->SetRelativeFileName((*image)->GetRelativeFileName());

    Element* maya = ColladaXml::FindTechniqueByProfile(ColladaXml::FindChild(texture, "extra"), "MAYA");
    if (maya) {
        KRudTexture::EWrapMode wrap[2] = {KRudTexture::eREPEAT, KRudTexture::eREPEAT};
        KRudTexture::EBlendMode blend = KRudTexture::eADDITIVE;
        for (Element* child = ColladaXml::FirstChild(maya); child;
             child = ColladaXml::NextSibling(child)) {
            const char* parameter = ColladaXml::GetName(child);
            const KString text = ColladaXml::GetContent(child).Upper();
            if (IsNamed(child, "wrapU") || IsNamed(child, "wrapV")) {
                wrap[IsNamed(child, "wrapV")] =
                    text == "FALSE" ? KRudTexture::eCLAMP : KRudTexture::eREPEAT;
            } else if (IsNamed(child, "blend_mode")) {
                if (text == "NONE") {
                    blend = KRudTexture::eTRANSLUCENT;
                } else {
                    blend = KRudTexture::eADDITIVE;
                    if (!(text == "ADD"))
                        WarnOnce("blend_mode", KString("texture blend mode not recognized: ") +
                                                   KRudQuotedText(parameter));
                }
            } else {
                WarnOnce(parameter, KString("this texture parameter not supported: ") + KRudQuotedText(parameter));
            }
        }
        made->SetWrapMode(wrap[0], wrap[1]);
        made->SetBlendMode(blend);
    }
    // An effect's texture shows on the materials made from the effect.
    made->SetMaterialMode(0);

    const bool translucent = made->GetBlendMode() == KRudTexture::eTRANSLUCENT;
    mRead->mTextureChannels.FindOrInsert(effectId.Buffer())
        .push_back({made, ColladaXml::GetAttribute(texture, "texcoord"), channel, translucent});
    return true;
}

bool KRudReaderCollada::ReadMaterialElement(Element* material)
{
    const KString id = ColladaXml::GetAttribute(material, "id");
    Element* instance = ColladaXml::FindChild(material, "instance_effect");
    if (!instance) {
        Error(KString("no instance effect found for library ") + KRudQuotedText(id), material);
        return false;
    }
    const KString url = ColladaXml::GetAttribute(instance, "url");
    const char* effectId = ColladaXml::UrlFragment(url.Buffer());
    KRudSurfaceMaterial* const* effect = mRead->mEffects.Find(effectId);
    if (!effect)
        Warn(KString("<instance_effect> of material ") + KRudQuotedText(id) + " names " + KRudQuotedText(url) +
             ", which the document lacks: read as a default material");
    KRudSurfaceMaterial* copy =
        effect ? (*effect)->TypedClone(nullptr, 2) : CreateDefaultMaterial(mManager, id.Buffer());
    if (!copy)
        return false;
    copy->SetName(id.Buffer());
    if (!mRead->mMaterials.Insert(id.Buffer(), copy)) {
        WarnRepeatedId(material, id.Buffer());
        copy->Destroy();
        return true;
    }
    // Each material of the effect shows its textures.
    if (const std::vector<KRudColladaTextureRecord>* records =
            mRead->mTextureChannels.Find(effectId))
        mRead->mTextureChannels.Insert(id.Buffer(), *records);
    return true;
}

}  // namespace rudsdk_20102
