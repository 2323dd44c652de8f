/*
 * Answers questions about a tag without keeping any state: a binary search finds its name, a
 * switch its rank among siblings, a range test whether it is a keyframe node. The name table
 * expands the same list as the enum in 3dstags.h, so a tag added there gets its value and name
 * together.
 */
#include "rudfilesdk/formats/3ds/ftk/3dstags.h"

#include <algorithm>
#include <iterator>

namespace rudsdk_20102 {
namespace {

struct TagName {
    uint16_t mTag;
    const char* mName;
};

// In tag order, as the list is.
constexpr TagName kTagNames[] = {
#define RUD3DS_TAG(identifier, value) {value, #identifier},
#define RUD3DS_TAG_NAMED(identifier, value, name) {value, name},
#include "rudfilesdk/formats/3ds/ftk/3dstaglist.h"
#undef RUD3DS_TAG_NAMED
#undef RUD3DS_TAG
};

}  // namespace

const char* GetChunkName3ds(uint16_t tag)
{
    const auto found = std::lower_bound(std::begin(kTagNames), std::end(kTagNames), tag,
                                        [](const TagName& entry, uint16_t value) {
                                            return entry.mTag < value;
                                        });
    // An unlisted tag lands on the next higher entry or on the end, hence both tests, the end
    // first as it can't be read.
    return found != std::end(kTagNames) && found->mTag == tag ? found->mName : "UNKNOWN_CHUNK";
}

int GetChunkOrder3ds(uint16_t tag)
{
    switch (tag) {
    // The highest rank, so a sibling cleared by ClearChunk3ds neither stops the walk in
    // AddChildOrdered3ds nor breaks its hints.
    case NULL_CHUNK: return 35;
    case SMAGIC: return 34;
    case LMAGIC: return 33;
    case M3DMAGIC: return 32;
    case M3D_VERSION: return 31;
    case MDATA: return 30;
    case KFDATA: return 29;
    case COLOR_24: return 28;
    case LIN_COLOR_24: return 27;
    case MESH_VERSION: return 26;
    case MAT_ENTRY: return 25;
    case KFHDR: return 24;
    case MASTER_SCALE: return 23;
    case VIEWPORT_LAYOUT: return 22;
    case LO_SHADOW_BIAS: return 21;
    case SHADOW_MAP_SIZE: return 20;
    case SHADOW_FILTER: return 19;
    case RAY_BIAS: return 18;
    case O_CONSTS: return 17;
    case AMBIENT_LIGHT: return 16;
    case SOLID_BGND: return 15;
    case BIT_MAP: return 14;
    case V_GRADIENT: return 13;
    case USE_BIT_MAP:
    case USE_SOLID_BGND:
    case USE_V_GRADIENT: return 12;
    case FOG: return 11;
    case LAYER_FOG: return 10;
    case DISTANCE_CUE: return 9;
    case DEFAULT_VIEW: return 8;
    case NAMED_OBJECT: return 7;
    case KFSEG: return 6;
    case KFCURTIME: return 5;
    // One shared rank keeps these nodes in the order they were added, in front of an ambient node
    // (3).
    case OBJECT_NODE_TAG:
    case CAMERA_NODE_TAG:
    case TARGET_NODE_TAG:
    case L_TARGET_NODE_TAG:
    case SPOTLIGHT_NODE_TAG: return 4;
    case AMBIENT_NODE_TAG: return 3;
    case N_TRI_OBJECT:
    case N_DIRECT_LIGHT:
    case N_CAMERA: return 2;
    case OBJ_HIDDEN: return 1;
    // No rank is below 0, so such a chunk goes last.
    default: return 0;
    }
}

bool IsNodeTag3ds(uint16_t tag)
{
    // Relies on the node tags' values being contiguous: any value between the two ends counts,
    // listed or not.
    return tag >= AMBIENT_NODE_TAG && tag <= SPOTLIGHT_NODE_TAG;
}

}  // namespace rudsdk_20102
