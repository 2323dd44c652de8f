// Materials, textures, videos, skins and clusters of an RUD 5 file: objects
// of the "Objects" section in the object encoding, "Material" and "Texture"
// fields of a geometry block in the legacy one.

#include <algorithm>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudruddeformerblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyvalue.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"

namespace rudsdk_20102 {

namespace {

// Sections before this version store the shininess 1.28 times larger.
constexpr int kCurrentShininessVersion = 3000;

// "ShadingModel" in lower case.
void ReadShadingModel(KRud& rud, KRudSurfaceMaterial& material)
{
    // A material without the field counts as "phong".
    const KString model = rud.FieldReadNamedString("ShadingModel", "phong").Lower();
    // Set takes an untyped pointer, so the variable's type has to agree with the type code beside
    // it.
    material.GetShadingModel().Set(&model, eRUD_KSTRING);
}

// "MultiLayer", nonzero is true.
bool ReadMultiLayer(KRud& rud)
{
    return rud.FieldReadNamedInt("MultiLayer", 0) != 0;
}

// The position of word in words; 0 for any other word.
template <size_t N>
int WordValue(const KString& word, const char* const (&words)[N])
{
    // The comparison is exact, case included: "Spherical" in kMappingTypes gives 2, "spherical"
    // gives 0.
    for (size_t i = 0; i < N; ++i) {
        if (word == words[i])
            return int(i);
    }
    return 0;
}

// The order is part of the meaning: ReadLegacyTextureValues casts a word's position straight to
// the enum, so a word added or moved here changes what files are read as. Unknown or missing words
// become the first entry.
const char* const kMappingTypes[] = {"None", "Planar", "Spherical", "Cylindrical",
                                     "Box",  "Face",   "UV",        "Environment"};
const char* const kPlanarNormals[] = {"X", "Y", "Z"};
const char* const kTextureUses[] = {"Standard",           "ShadowMap",          "LightMap",
                                    "SphericalReflexionMap", "SphereReflexionMap", "BumpNormalMap"};

// The legacy material block's values: each colour with its factor 1, the
// shininess, reflectivity and alpha.
void ReadLegacyMaterialValues(KRud& rud, KRudSurfacePhong& material)
{
    // Ties each legacy field to the two properties it fills.
    const struct {
        const char* mField;
        const char* mColor;
        const char* mFactor;
    } kColors[] = {{"Ambient", "AmbientColor", "AmbientFactor"},
                   {"Diffuse", "DiffuseColor", "DiffuseFactor"},
                   {"Specular", "SpecularColor", "SpecularFactor"},
                   {"Emissive", "EmissiveColor", "EmissiveFactor"}};
    for (const auto& color : kColors) {
        // A missing colour leaves both its colour and its factor as the material had them.
        if (!rud.FieldReadBegin(color.mField))
            continue;
        double rgb[3];
        rud.FieldRead3Doubles(rgb);
        KRudSetVectorProperty(material, color.mColor, rgb);
        // The legacy field holds the whole colour, so a factor of 1 leaves it unscaled.
        KRudSetNumberProperty(material, color.mFactor, 1.0);
        rud.FieldReadEnd();
    }
    static const double kWhite[3] = {1.0, 1.0, 1.0};
    if (rud.FieldReadBegin("Shininess")) {
        double shininess = rud.FieldReadDouble();
        // A stored 25.6 becomes 20 in a section of version 2000, and stays 25.6 from version 3000
        // on.
        if (rud.GetCurrentSectionVersion() < kCurrentShininessVersion)
            shininess /= 1.28;
        KRudSetNumberProperty(material, "ShininessExponent", shininess);
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Reflectivity")) {
        KRudSetNumberProperty(material, "ReflectionFactor", rud.FieldReadDouble());
        // The field is a single number, so the colour is made white and the factor alone carries
        // the strength.
        KRudSetVectorProperty(material, "ReflectionColor", kWhite);
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Alpha")) {
        KRudSetVectorProperty(material, "TransparentColor", kWhite);
        // Alpha is opacity and the property is its opposite: alpha 0.25 gives a transparency of
        // 0.75, and alpha 1 gives 0. As with reflectivity, white lets the factor act alone on all
        // three channels.
        KRudSetNumberProperty(material, "TransparencyFactor", 1.0 - rud.FieldReadDouble());
        rud.FieldReadEnd();
    }
}

// The legacy texture block: media, placement, alpha, the fields every
// texture keeps after its properties, and the older codes.
void ReadLegacyTextureValues(KRud& rud, KRudTexture& texture)
{
    texture.SetMediaName(KRudRemoveNamePrefix(rud.FieldReadNamedString("Media", "")).Buffer());
    // Shared by the three placement fields. Translation and scaling fill the first two values,
    // rotation all three, and each use follows its own read, so nothing left over from an earlier
    // field is passed on.
    double values[3];
    if (rud.FieldReadBegin("Translation")) {
        rud.FieldReadDoubles(values, 2);
        texture.SetTranslation(values[0], values[1]);
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Rotation")) {
        rud.FieldRead3Doubles(values);
        texture.SetRotation(values[0], values[1], values[2]);
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Scaling")) {
        rud.FieldReadDoubles(values, 2);
        texture.SetScale(values[0], values[1]);
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("TextureAlpha")) {
        // Held to the range 0 to 1: 1.5 becomes 1 and -0.2 becomes 0. A missing field leaves the
        // texture's alpha unchanged.
        texture.SetTextureAlpha(std::min(1.0, std::max(0.0, rud.FieldReadDouble())));
        rud.FieldReadEnd();
    }
    KRudReadTextureTail(rud, texture);
    texture.SetMappingType(static_cast<KRudTexture::EMappingType>(
        WordValue(rud.FieldReadNamedString("Texture_Mapping_Type", ""), kMappingTypes)));
    texture.SetPlanarMappingNormal(static_cast<KRudTexture::EPlanarMappingNormal>(
        WordValue(rud.FieldReadNamedString("Texture_Planar_Mapping_Normal", ""), kPlanarNormals)));
    texture.SetTextureUse(static_cast<KRudTexture::ETextureUse>(
        WordValue(rud.FieldReadNamedString("TextureUse", ""), kTextureUses)));
    texture.SetSwapUV(rud.FieldReadNamedBool("SwapUV", false));
    texture.SetMaterialMode(rud.FieldReadNamedInt("MaterialMode", 0));
    // Read into a variable first because C++ does not fix the order in which arguments are
    // evaluated; with both reads inside the call, "WrapV" could be read before "WrapU".
    const int wrapU = rud.FieldReadNamedInt("WrapU", 0);
    texture.SetWrapMode(static_cast<KRudTexture::EWrapMode>(wrapU),
                        static_cast<KRudTexture::EWrapMode>(rud.FieldReadNamedInt("WrapV", 0)));
    texture.SetBlendMode(static_cast<KRudTexture::EBlendMode>(rud.FieldReadNamedInt("BlendMode", 0)));
}

}  // namespace

// Expects different positions in the two encodings. For a legacy file the "Material" field is open
// and this function opens and closes the block itself; for the object encoding ReadObjects has
// already opened the block, and the name was given when the material was created.
void KRudReaderRud::ReadMaterial(KRudSurfacePhong& material)
{
    KRud& rud = *mRud;
    if (rud.IsLegacyEncoding()) {
        // The field names the material; its block holds the values.
        material.SetNameAndInitialName(KRudRemoveNamePrefix(KString(rud.FieldReadString())).Buffer());
        // A material field without a block still gives its name, and keeps the values it was
        // created with.
        if (!rud.FieldReadBlockBegin())
            return;
        ReadShadingModel(rud, material);
        ReadLegacyMaterialValues(rud, material);
        rud.FieldReadBlockEnd();
        return;
    }
    // Whatever its shading model, the material stays a Phong one.
    rud.FieldReadNamedInt("Version", 100);
    ReadShadingModel(rud, material);
    // Declared as rudBool1 rather than bool to go with eRUD_BOOL, since the value is handed over
    // by address.
    const rudBool1 multiLayer = ReadMultiLayer(rud);
    material.GetMultiLayer().Set(&multiLayer, eRUD_BOOL);
    ReadProperties(material);
}

void KRudReaderRud::ReadTexture(KRudTexture& texture)
{
    KRud& rud = *mRud;
    if (rud.IsLegacyEncoding()) {
        texture.SetNameAndInitialName(KRudRemoveNamePrefix(KString(rud.FieldReadString())).Buffer());
        // As for materials, a texture without a block keeps just the name.
        if (!rud.FieldReadBlockBegin())
            return;
        ReadLegacyTextureValues(rud, texture);
        rud.FieldReadBlockEnd();
        return;
    }
    // Replaces the name given at creation, which came from the object's field, with the one stored
    // in the block.
    texture.SetNameAndInitialName(
        KRudRemoveNamePrefix(rud.FieldReadNamedString("TextureName", "")).Buffer());
    // The setters keep what they had for an empty name.
    texture.SetFileName(rud.FieldReadNamedString("FileName", "").Buffer());
    texture.SetRelativeFileName(rud.FieldReadNamedString("RelativeFilename", "").Buffer());
    texture.SetMediaName(KRudRemoveNamePrefix(rud.FieldReadNamedString("Media", "")).Buffer());
    ReadProperties(texture);
    // Follows the properties, in the order the block keeps them.
    KRudReadTextureTail(rud, texture);
}

// The caller has opened the block, and closes it afterwards.
void KRudReaderRud::ReadSkin(KRudSkin& skin)
{
    KRud& rud = *mRud;
    rud.FieldReadNamedInt("Version", 100);
    skin.SetMultiLayer(ReadMultiLayer(rud));
    ReadProperties(skin);
    // The field name must match the file letter for letter, so this spelling has to stay. Without
    // the field the skin keeps the accuracy it has.
    if (rud.FieldReadBegin("Link_DeformAcuracy")) {
        skin.SetDeformAccuracy(rud.FieldReadDouble());
        rud.FieldReadEnd();
    }
}

void KRudReaderRud::ReadCluster(KRudCluster& cluster)
{
    KRud& rud = *mRud;
    rud.FieldReadNamedInt("Version", 100);
    cluster.SetMultiLayer(ReadMultiLayer(rud));
    ReadProperties(cluster);
    // Receives a name from the call below, which needs a place for it; the cluster itself gets the
    // content.
    KString associateModelName;
    KRudReadClusterContent(rud, cluster, associateModelName);
}

}  // namespace rudsdk_20102
