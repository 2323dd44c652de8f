// KRudWriter3DS: materials and texture files.
//
// A 3DS face has one material, whose texture maps name their images by a
// bare file name of 12 characters. The mesh export asks for one material
// per (material, first diffuse texture, second diffuse texture) that its
// faces use; a textured one is named after the mesh, the material and the
// textures ("3.Mat0Tex1", "3.Mat0T1T2"), an untextured one after the
// material itself. The two diffuse textures fill the texture maps; the
// material's specular and bump textures its specular and bump maps (a
// normal map fills the bump map when there is no bump texture, with a
// warning); a texture in any other channel is named in a warning, and so
// is a bump map whose material has a bump factor, which the file cannot
// hold. Each
// map's image is copied next to the file under the name the map gives,
// but for a file that goes into a device or a pipe.

#include <algorithm>
#include <cstdio>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsowned.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsshininess.h"
#include "rudfilesdk/formats/3ds/write/internal/krud3dswrite.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/io/krudtexturefilecopy.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

namespace {

constexpr int kMaterialNameLimit = 15;
constexpr int kMapNameLimit = 12;
constexpr float kDefaultGrey = 0.588f;

bool Number(const KRudSurfaceMaterial& material, const char* name, double& value)
{
    const KRudProperty property = material.FindProperty(name);
    return property.IsValid() && property.Get(&value, eRUD_NUMBER);
}

bool Color(const KRudSurfaceMaterial& material, const char* name, double (&value)[3])
{
    const KRudProperty property = material.FindProperty(name);
    return property.IsValid() && property.Get(value, eRUD_VECTOR);
}

ColorF3ds ToColor(const double (&value)[3], double factor)
{
    return {static_cast<float>(value[0] * factor), static_cast<float>(value[1] * factor),
            static_cast<float>(value[2] * factor)};
}

// The average of the colour times the factor, from what the material has;
// false with neither.
bool Strength(const KRudSurfaceMaterial& material, const char* color, const char* factor, double& out)
{
    double rgb[3];
    double scale = 1.0;
    const bool hasColor = Color(material, color, rgb);
    const bool hasFactor = Number(material, factor, scale);
    if (!hasColor && !hasFactor)
        return false;
    const double average = hasColor ? (rgb[0] + rgb[1] + rgb[2]) / 3.0 : 1.0;
    out = average * scale;
    return true;
}

// A file's material glows in its own diffuse colour, so its
// self-illumination is how strong the emissive colour is beside the
// diffuse one: a read gives a glowing material its diffuse colour as the
// emissive one, as strong as it glows, and that comes back as it was.
// Beside a black diffuse colour, or none, the emissive colour's own
// strength.
void SetSelfIllumination(Material3ds& record, const KRudSurfaceMaterial& material)
{
    double emissive = 0.0;
    if (!Strength(material, "EmissiveColor", "EmissiveFactor", emissive))
        return;
    double diffuse = 0.0;
    if (Strength(material, "DiffuseColor", "DiffuseFactor", diffuse) && diffuse > 0.0)
        emissive /= diffuse;
    record.mSelfIllumPct = static_cast<float>(emissive);
}

// Colours and factors by name, so that materials of every class give what
// they have (a Lambert material has no specular part).
void SetShading(Material3ds& record, const KRudSurfaceMaterial* material)
{
    record.mShading = 3;
    record.mTwoSided = true;
    if (!material) {
        record.mAmbient = record.mDiffuse = {kDefaultGrey, kDefaultGrey, kDefaultGrey};
        return;
    }
    double rgb[3];
    double factor = 1.0;
    if (Color(*material, "AmbientColor", rgb)) {
        factor = 1.0;
        Number(*material, "AmbientFactor", factor);
        record.mAmbient = ToColor(rgb, factor);
    }
    if (Color(*material, "DiffuseColor", rgb)) {
        factor = 1.0;
        Number(*material, "DiffuseFactor", factor);
        record.mDiffuse = ToColor(rgb, factor);
    }
    if (Color(*material, "SpecularColor", rgb))
        record.mSpecular = ToColor(rgb, 1.0);
    if (Number(*material, "SpecularFactor", factor))
        record.mShinStrength = static_cast<float>(factor * 0.75);
    if (Number(*material, "ShininessExponent", factor))
        record.mShininess = K3dsShininessOfExponent(factor);
    double transparency = 0.0;
    if (Strength(*material, "TransparentColor", "TransparencyFactor", transparency))
        record.mTransparency = static_cast<float>(transparency);
    SetSelfIllumination(record, *material);
}

// A texture a 3DS map can show: UV mapped, of standard use.
const KRudTexture* Qualifying(const KRudTexture* texture)
{
    return texture && texture->GetMappingType() == KRudTexture::eUV &&
                   texture->GetTextureUse() == KRudTexture::eSTANDARD
               ? texture
               : nullptr;
}

void FillMap(Bitmap3ds& map, const KRudTexture& texture, const KString& name)
{
    SetName3ds(map.mName, name.Buffer());
    map.mTiling = texture.GetWrapModeU() == KRudTexture::eCLAMP ? 2 : 1;
    const double su = texture.GetScaleU() != 0.0 ? texture.GetScaleU() : 1.0;
    const double sv = texture.GetScaleV() != 0.0 ? texture.GetScaleV() : 1.0;
    const double tu = texture.GetTranslationU();
    const double tv = texture.GetTranslationV();
    const double w = texture.GetRotationW();
    map.mUScale = static_cast<float>(su);
    map.mVScale = static_cast<float>(sv);
    // The file turns and shifts the map about its centre.
    const double centre[3] = {-(tu - 0.5) / su, -(tv - 0.5) / sv, 0.0};
    double turned[3] = {centre[0], centre[1], 0.0};
    if (w != 0.0) {
        double rotation[16] = {};
        EulerXYZToRotationMatrix(rotation, 0.0, 0.0, -w);
        MatrixTransformVector(turned, rotation, centre);
        map.mRotation = static_cast<float>(-w);
    }
    map.mUOffset = static_cast<float>(turned[0] - 0.5);
    map.mVOffset = static_cast<float>(-(turned[1] - 0.5));
}

}  // namespace

KString K3dsTextureFileName(const char* fileName, int attempt)
{
    const KString name(fileName);
    if (attempt == 0 && name.GetLen() <= kMapNameLimit)
        return name;
    const int dot = name.FindChar('.');
    const KString stem = dot < 0 ? name : name.Left(dot);
    const KString extension = dot < 0 ? KString() : name.MidToEnd(dot).LeftOnCharacter(4);
    KString suffix;
    if (attempt > 0) {
        char number[16];
        std::snprintf(number, sizeof number, "_%d", attempt);
        suffix = number;
    }
    const int room = std::max(0, 8 - suffix.GetLen());
    KString result = stem.LeftOnCharacter(room);
    result += suffix;
    result += extension;
    return result;
}

KString KRudWriter3DS::CopyTextureFile(KRud3dsWrite& write, const KRudTexture& texture, const char* materialName)
{
    const char* source = texture.GetFileName();
    auto copied = write.mTextureCopies.find(source);
    if (copied == write.mTextureCopies.end()) {
        KRudWarnings warnings;
        KString leftOut("the copy of texture file \"");
        leftOut += source;
        leftOut += "\"";
        // Without a copy, the map still names the file a copy would have;
        // that no copy is made is said once per image.
        const KString copy =
            MayWriteBesideOutput(leftOut, mWarnings)
                ? KRudCopyTextureFile(source, KPathGetFolder(GetFileName().Buffer()).Buffer(), K3dsTextureFileName,
                                      warnings)
                : K3dsTextureFileName(KPathGetFileName(source, true).Buffer(), 0);
        copied = write.mTextureCopies.emplace(source, KRud3dsWrite::TextureCopy{copy.Buffer(), warnings.GetText().Buffer()}).first;
    }
    mWarnings += copied->second.mWarnings.c_str();
    const KString name(copied->second.mName.c_str());
    const KString original = KPathGetFileName(source, true);
    if (original.GetLen() > kMapNameLimit) {
        KString warning("Texture filename: \"");
        warning += original;
        warning += "\" is too long.\nTexture filename changed to: \"";
        warning += name;
        warning += "\" in material \"";
        warning += materialName;
        warning += "\" by \"";
        warning += source;
        warning += "\" in order to function properly.\n";
        Warn(warning);
    }
    return name;
}

Material3ds* KRudWriter3DS::ExportMaterial(KRud3dsWrite& write, const std::vector<KRudTexture*>& textures,
                                           const KRudSurfaceMaterial* material, int m, int t0, int t1)
{
    const auto texture = [&](int t) {
        return write.mTexture && t >= 0 && t < static_cast<int>(textures.size()) ? Qualifying(textures[t]) : nullptr;
    };
    const KRudTexture* second = texture(t1);
    const KRudTexture* first = texture(t0);
    if (!first)
        first = second;
    if (first && !*first->GetFileName())
        first = nullptr;
    if (second && !*second->GetFileName())
        second = nullptr;
    if (!first && second) {
        first = second;
        second = nullptr;
    }

    Material3ds* made = nullptr;
    InitMaterial3ds(&made);
    KRud3dsMaterial record(made);
    if (!record)
        return nullptr;
    SetShading(*record, material);
    KString name;
    if (first) {
        char text[64];
        if (second)
            std::snprintf(text, sizeof text, "%d.Mat%dT%dT%d", write.mMeshCount, m, t0, t1);
        else
            std::snprintf(text, sizeof text, "%d.Mat%dTex%d", write.mMeshCount, m, t0);
        name = text;
    } else {
        name = material ? material->GetName() : "Default";
    }
    name = name.LeftOnCharacter(kMaterialNameLimit);
    SetName3ds(record->mName, name.Buffer());
    if (first) {
        Bitmap3ds& map = record->mMaps[eMAP3DS_TEXTURE];
        FillMap(map, *first, CopyTextureFile(write, *first, name.Buffer()));
        map.mStrength = 1.0f;
    }
    if (second) {
        Bitmap3ds& map = record->mMaps[eMAP3DS_TEXTURE2];
        FillMap(map, *second, CopyTextureFile(write, *second, name.Buffer()));
        const double alpha = second->GetTextureAlpha();
        map.mStrength = static_cast<float>(second->GetBlendMode() == KRudTexture::eADDITIVE ? alpha / 2.0 : alpha);
    }
    if (material && write.mTexture)
        ExportChannelMaps(write, *record, *material, name);
    return record.release();
}

void KRudWriter3DS::ExportChannelMaps(KRud3dsWrite& write, Material3ds& record, const KRudSurfaceMaterial& material,
                                      const KString& name)
{
    if (!write.mChannelsRead && write.mScene)
        write.mChannels.ReadScene(*write.mScene);
    write.mChannelsRead = true;
    using E = KRudLayerElement;
    // A normal map has no map of its own: it takes the bump map's, when
    // the material shows no bump texture.
    const KRudTexture* bump = write.mChannels.Get(material, E::eCHANNEL_BUMP);
    for (int c = E::eCHANNEL_DIFFUSE_COLOR + 1; c < E::eCHANNEL_DIFFUSE_COLOR + E::kTextureChannelCount; ++c) {
        KRudTexture* texture = write.mChannels.Get(material, c);
        if (!texture || !*texture->GetFileName())
            continue;
        const bool normalAsBump = c == E::eCHANNEL_NORMAL_MAP && !bump;
        const int slot = c == E::eCHANNEL_SPECULAR_COLOR ? eMAP3DS_SPECULAR
                         : c == E::eCHANNEL_BUMP || normalAsBump ? eMAP3DS_BUMP
                                                                 : -1;
        if (slot < 0) {
            write.mChannels.Warn(mWarnings, *texture, material, c,
                                 c == E::eCHANNEL_NORMAL_MAP
                                     ? "is left out: 3DS files hold no normal maps, and the bump map shows the "
                                       "material's bump texture"
                                     : "is left out: 3DS files hold no texture there");
            continue;
        }
        if (texture->GetMappingType() != KRudTexture::eUV) {
            write.mChannels.Warn(mWarnings, *texture, material, c,
                                 "is left out: 3DS maps show UV-mapped textures only");
            continue;
        }
        const bool factorLeftOut = slot == eMAP3DS_BUMP && KRudBumpFactor(material) != 1.0;
        if (normalAsBump || factorLeftOut)
            write.mChannels.Warn(mWarnings, *texture, material, c,
                                 !normalAsBump ? "is written without the material's bump factor: 3DS files hold none"
                                 : factorLeftOut
                                     ? "is written as the material's bump map, without its bump factor: 3DS files "
                                       "hold no normal maps and no bump factor"
                                     : "is written as the material's bump map: 3DS files hold no normal maps");
        Bitmap3ds& map = record.mMaps[slot];
        FillMap(map, *texture, CopyTextureFile(write, *texture, name.Buffer()));
        map.mStrength = 1.0f;
    }
}

}  // namespace rudsdk_20102
