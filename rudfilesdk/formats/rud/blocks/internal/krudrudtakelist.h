// Internal header of the RUD writers: the takes a file lists, the spans a
// take without any gets, and the channels of an object in a take.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKELIST_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKELIST_H

#include <functional>
#include <vector>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;
class KRudDocument;
class KRudObject;
class KRudObjectTail;
class KRudNode;
class KRudScene;
class KRudTakeInfo;

// The take infos of the document's take names but "Default", in the order
// of its take-name list, a take info added for a name without one; the
// selected ones.
std::vector<KRudTakeInfo*> KRudSelectedTakes(KRudDocument& document);
// The node of the scene's camera switcher, when there is one.
KRudNode* KRudCameraSwitcherNode(KRudScene* scene);
// A local or reference span of the take that is all zero becomes the
// animation interval of the scene in that take (which becomes the scene's
// current take), or 0 to 1 second without animation.
void KRudFillTakeSpans(KRudScene* scene, KRudTakeInfo& take);
// The takes section: its comment lines and "Takes" { "Current"; a "Take"
// per selected take with "FileName" (the name and ".tak", blanks and tabs
// made "_"), the spans (filled first), "Comments", "Thumbnail" (with
// tail) and what animation writes }.
void KRudWriteTakes(KRud& rud, KRudDocument& document, KRudScene* scene, KRudObjectTail* tail,
                    const std::function<void(KRudTakeInfo&)>& animation);
// The object's channels in the take as "Channel" fields: "Transform" with
// the curve nodes of the local translation, rotation and scaling that exist
// ("T", "R", "S"), then the curve node of every other property that has
// one; only their default values with defaultsOnly, in the legacy form with
// legacy.
void KRudWriteObjectChannels(KRud& rud, KRudObject& object, const char* take, bool defaultsOnly,
                             bool legacy);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKELIST_H
