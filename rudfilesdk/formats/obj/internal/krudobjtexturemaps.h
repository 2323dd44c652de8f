// Internal header of the OBJ plug-in: the texture statements of a material
// library and the channel of a material each one shows its image in.
#ifndef RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJTEXTUREMAPS_H
#define RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJTEXTUREMAPS_H

namespace rudsdk_20102 {

// A library's map statement ("map_Kd wood.png") and the texture channel
// (KRudLayerElement::eCHANNEL_...) its texture feeds; -1 for a statement
// that no channel holds ("decal").
struct KRudObjTextureMap {
    const char* mKeyword;
    int mChannel;
};

// The map statements a library's reader knows, keywords compared exactly.
// A channel's first statement here is the one the writer writes for it:
// "map_Kd", "map_Ka", "map_Ks", "map_Ke", "map_Ns", "map_d" (the
// transparent colour), "map_Bump", "norm" (the normal map), "disp",
// "refl". The factor channels have none.
extern const KRudObjTextureMap kRudObjTextureMaps[];
extern const int kRudObjTextureMapCount;

// The statement of keyword; null when it is no map statement.
const KRudObjTextureMap* KRudObjFindTextureMap(const char* keyword);
// The statement the writer writes for channel; null when the format holds
// no texture there.
const char* KRudObjTextureMapKeyword(int channel);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJTEXTUREMAPS_H
