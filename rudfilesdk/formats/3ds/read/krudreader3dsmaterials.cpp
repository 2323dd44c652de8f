// KRudReader3DS: the materials, as Phong materials with the textures of
// their first two maps, and of their specular and bump maps on those
// channels.

#include <algorithm>
#include <iterator>
#include <string>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsshininess.h"
#include "rudfilesdk/formats/3ds/read/internal/krud3dsread.h"
#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/io/internal/krudmapimage.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

KRudVector4 ColorOf(const ColorF3ds& color)
{
    return KRudVector4(color.mRed, color.mGreen, color.mBlue, 1.0);
}

// The map's strength, placement and wrapping. The placement turns about the
// map's centre: the offset is taken from the centre, turned by the angle
// and brought back.
void SetPlacement(KRudTexture& texture, const Bitmap3ds& map, bool first)
{
    texture.SetTextureAlpha(map.mStrength);
    if (first)
        texture.SetMaterialMode(map.mStrength < 1.0f ? 0 : 1);
    texture.SetBlendMode(KRudTexture::eTRANSLUCENT);
    const double us = map.mUScale, vs = map.mVScale;
    const double uo = map.mUOffset, vo = map.mVOffset;
    if (map.mRotation == 0.0f) {
        texture.SetTranslation(0.5 - 0.5 * us - us * uo, 0.5 - 0.5 * vs + vs * vo);
    } else {
        const double x = -us * (0.5 + uo), y = -vs * (0.5 - vo);
        double m[16];
        EulerXYZToRotationMatrix(m, 0.0, 0.0, -map.mRotation);
        texture.SetTranslation(x * m[0] + y * m[4] + 0.5, x * m[1] + y * m[5] + 0.5);
        texture.SetRotation(0.0, 0.0, -map.mRotation);
    }
    texture.SetScale(us, vs);
    const KRudTexture::EWrapMode wrap = map.mTiling == 1 ? KRudTexture::eREPEAT : KRudTexture::eCLAMP;
    texture.SetWrapMode(wrap, wrap);
}

// The maps that show on a channel of the material, and the suffix of
// their texture's name when a texture has the file's name already.
struct KChannelMap {
    int mSlot;
    int mChannel;  // 0 .. 15, the channel's property in kTextureChannelProperties
    const char* mSuffix;
};
constexpr KChannelMap kChannelMaps[] = {
    {eMAP3DS_SPECULAR, KRudLayerElement::eCHANNEL_SPECULAR_COLOR - KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, ".specular"},
    {eMAP3DS_BUMP, KRudLayerElement::eCHANNEL_BUMP - KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, ".bump"},
};

}  // namespace

bool KRudReader3DS::ReadMaterials(KRud3dsRead& read, KRudScene& scene)
{
    // A texture takes its file's name, or, when this read has a texture of
    // that name already, the name with the material's index.
    const auto makeTexture = [&](const char* file, int index, const char* suffix) -> KRudTexture* {
        std::string name = file;
        if (read.mTextureNames.count(name))
            name += "-" + std::to_string(index) + suffix;
        KRudTexture* texture = KRudTexture::Create(mManager, name.c_str());
        if (!texture) {
            mWarnings += "Unable to load texture file: ";
            mWarnings += KRudQuotedText(file);
            mWarnings += " .\n";
            return nullptr;
        }
        // Held first, so that the texture goes with the scene whatever
        // happens on the way.
        scene.AddMember(texture);
        read.mTextureNames.insert(name);
        texture->SetFileName(KRudMapImagePath(mFolder.Buffer(), file, mWarnings).Buffer());
        if (KPathIsRelative(file))
            texture->SetRelativeFileName(file);
        return texture;
    };

    read.mMaterialObjects.reserve(read.mMaterials.size());
    read.mTextures.resize(read.mMaterials.size());
    for (size_t i = 0; i < read.mMaterials.size(); ++i) {
        const Material3ds& record = *read.mMaterials[i];
        KRudSurfacePhong* material = KRudSurfacePhong::Create(mManager, record.mName);
        if (!material) {
            mError.SetLastError(eUNIDENTIFIED_ERROR, "A material could not be made");
            return false;
        }
        scene.AddMember(material);
        read.mMaterialObjects.push_back(material);

        const Bitmap3ds& first = record.mMaps[eMAP3DS_TEXTURE];
        const Bitmap3ds& second = record.mMaps[eMAP3DS_TEXTURE2];
        KRud3dsTextures& textures = read.mTextures[i];
        if (read.mTexture && first.mName[0]) {
            textures.mFirst = makeTexture(first.mName, int(i), "");
            if (second.mName[0])
                textures.mSecond = makeTexture(second.mName, int(i), ".2");
        }

        KRud3dsSetVector(*material, "AmbientColor", ColorOf(record.mAmbient));
        KRud3dsSet(*material, "AmbientFactor", 1.0);
        KRud3dsSetVector(*material, "DiffuseColor", ColorOf(record.mDiffuse));
        KRud3dsSet(*material, "DiffuseFactor", 1.0);
        KRud3dsSetVector(*material, "SpecularColor", ColorOf(record.mSpecular));
        KRud3dsSet(*material, "SpecularFactor", record.mShinStrength / 0.75);
        KRud3dsSet(*material, "ShininessExponent", K3dsShininessExponent(record.mShininess));
        if (record.mSelfIllumPct != 0.0f) {
            KRud3dsSetVector(*material, "EmissiveColor", ColorOf(record.mDiffuse));
            KRud3dsSet(*material, "EmissiveFactor", double(record.mSelfIllumPct));
        }
        KRud3dsSet(*material, "TransparencyFactor", double(record.mTransparency));
        KRud3dsSetVector(*material, "TransparentColor", KRudVector4(1.0, 1.0, 1.0, 1.0));

        if (textures.mFirst)
            SetPlacement(*textures.mFirst, first, true);
        if (textures.mSecond)
            SetPlacement(*textures.mSecond, second, false);

        // The specular and bump maps show on the material's channels.
        for (const KChannelMap& channelMap : kChannelMaps) {
            const Bitmap3ds& map = record.mMaps[channelMap.mSlot];
            if (!read.mTexture || !map.mName[0])
                continue;
            if (KRudTexture* texture = makeTexture(map.mName, int(i), channelMap.mSuffix)) {
                SetPlacement(*texture, map, false);
                KRudTextureLayerConverter::ConnectTextureToChannel(material, channelMap.mChannel, texture);
            }
        }
        // The other maps (opacity, shininess, self-illumination,
        // reflection, the masks) have no channel here.
        std::string leftOut;
        for (int slot = 0; read.mTexture && slot < kMapSlotCount3ds; ++slot) {
            const bool kept = slot == eMAP3DS_TEXTURE || slot == eMAP3DS_TEXTURE2 ||
                              std::any_of(std::begin(kChannelMaps), std::end(kChannelMaps),
                                          [slot](const KChannelMap& map) { return map.mSlot == slot; });
            if (!kept && record.mMaps[slot].mName[0])
                leftOut += (leftOut.empty() ? "\"" : ", \"") + std::string(KRudQuotedText(record.mMaps[slot].mName).Buffer()) + '"';
        }
        if (!leftOut.empty()) {
            mWarnings += "Material \"";
            mWarnings += KRudQuotedText(record.mName);
            mWarnings += "\": its maps ";
            mWarnings += leftOut.c_str();
            mWarnings += " are left out: no channel of a material holds them\n";
        }
    }
    return true;
}

}  // namespace rudsdk_20102
