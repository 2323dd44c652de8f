/*
 * Pairs the texture keywords of material libraries with the layer element channels they feed. One
 * table serves both directions, by a scan from its first row, so the order of the rows decides
 * which keyword a channel gets back.
 */
#include "rudfilesdk/formats/obj/internal/krudobjtexturemaps.h"

#include <cstring>

#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"

namespace rudsdk_20102 {

const KRudObjTextureMap kRudObjTextureMaps[] = {
    {"map_Kd", KRudLayerElement::eCHANNEL_DIFFUSE_COLOR},
    {"map_Ka", KRudLayerElement::eCHANNEL_AMBIENT_COLOR},
    {"map_Ks", KRudLayerElement::eCHANNEL_SPECULAR_COLOR},
    {"map_Ke", KRudLayerElement::eCHANNEL_EMISSIVE_COLOR},
    {"map_Ns", KRudLayerElement::eCHANNEL_SHININESS_EXPONENT},
    {"map_d", KRudLayerElement::eCHANNEL_TRANSPARENT_COLOR},
    {"map_Bump", KRudLayerElement::eCHANNEL_BUMP},
    {"map_bump", KRudLayerElement::eCHANNEL_BUMP},
    {"bump", KRudLayerElement::eCHANNEL_BUMP},
    {"norm", KRudLayerElement::eCHANNEL_NORMAL_MAP},
    {"disp", KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR},
    {"refl", KRudLayerElement::eCHANNEL_REFLECTION_COLOR},
    {"decal", -1},
};
const int kRudObjTextureMapCount = int(sizeof(kRudObjTextureMaps) / sizeof(kRudObjTextureMaps[0]));

// Case counts, which is why "map_Bump" and "map_bump" have a row each.
const KRudObjTextureMap* KRudObjFindTextureMap(const char* keyword)
{
    for (const KRudObjTextureMap& map : kRudObjTextureMaps) {
        if (std::strcmp(map.mKeyword, keyword) == 0)
            return &map;
    }
    return nullptr;
}

// The first row of a channel wins: eCHANNEL_BUMP gives "map_Bump", never "bump". The -1 of "decal"
// marks a known keyword without a channel.
const char* KRudObjTextureMapKeyword(int channel)
{
    for (const KRudObjTextureMap& map : kRudObjTextureMaps) {
        if (map.mChannel == channel)
            return map.mKeyword;
    }
    return nullptr;
}

}  // namespace rudsdk_20102
