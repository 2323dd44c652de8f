#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKEBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKEBLOCKS_H

// Internal to the RUD readers: the parts of a take's content that every
// RUD version stores alike.
//
// A take's block names the animated objects one by one; each gets a take
// node of the take's name whose curve-node tree the object's "Channel"
// fields fill. Curve nodes may name a time warp by id: the take's
// "TimeWarps" block defines them, and while a take is read its set is the
// one curve nodes resolve their ids in. Versions differ in how they name
// the objects and lay out their channels, which come in as a parameter.

#include <functional>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;
class KRudObjectRegistrar;
class KRudTakeInfo;
class KRudTakeNodeContainer;
struct KRudTimeWarpSet;

// Curve nodes read while this lives find their "TimeWarpID" in set (none
// for null); afterwards in none.
class KRudTimeWarpRegistryScope {
public:
    explicit KRudTimeWarpRegistryScope(const KRudTimeWarpSet* set);
    ~KRudTimeWarpRegistryScope();
    KRudTimeWarpRegistryScope(const KRudTimeWarpRegistryScope&) = delete;
    KRudTimeWarpRegistryScope& operator=(const KRudTimeWarpRegistryScope&) = delete;
};

// The "TimeWarps" block: "TW" fields of an id and a curve node, added to
// the set (a second warp of an id is dropped).
void KRudReadTimeWarps(KRud& rud, KRudTimeWarpSet& timeWarps);

// The "LayerNames" block into info's layers and current layer (-1 for an
// index outside the layers).
void KRudReadLayerNames(KRud& rud, KRudTakeInfo& info);

// Whether the import asks for each object's layers and time warps to be
// merged once its take is read ("Merge_Layer_and_Timewarp", off by
// default).
bool KRudMergeLayersAndTimeWarpsAsked();

// One animated object of a take: a take node named takeName, made current
// on container (and, with withAttribute, on a node's attribute) while
// readChannels runs; then, with merge, the take node's layers and time
// warps merged; then the default take node current again.
void KRudReadTakeNode(KRudTakeNodeContainer& container, const KString& takeName,
                      bool withAttribute, bool merge, KRudObjectRegistrar* manager,
                      const std::function<void()>& readChannels);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKEBLOCKS_H
