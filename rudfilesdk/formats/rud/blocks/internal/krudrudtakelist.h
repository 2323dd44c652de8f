// Internal header of the RUD writers: the takes a file lists, the spans a
// take without any gets, the take each object plays in them, and the
// channels of an object in a take.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKELIST_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKELIST_H

#include <functional>
#include <vector>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KFCurveNode;
class KRud;
class KRudDocument;
class KRudObject;
class KRudObjectTail;
class KRudNode;
class KRudScene;
class KRudTakeInfo;
class KRudTakeNodeContainer;

// The takes a file lists: for each take name of the document but
// "Default", in the order of its take-name list, a copy of its take info
// (a new one for a name without), the unselected left out. Then, where an
// object's default take has keys and no take listed is named "Default" in
// the file (KRudFileTakeName), the default take itself, "Default", chosen
// the same way. The copies are the writer's own, so that a write leaves
// the document's take infos as they were. A local or reference span that is all zero
// becomes the animation interval of the scene in that take, or 0 to 1
// second without animation; the scene's current takes are left as they
// were.
std::vector<KRudTakeInfo> KRudSelectedTakes(KRudDocument& document, KRudScene* scene);
// The name a file gives a take of the document. The take "" that a scene
// starts with, where its curves go while the program makes no take, is
// the default take's, "Default": readers read it back into each object's
// default take.
KString KRudFileTakeName(const KString& take);
// The document's current take as a file names it among takes (those of
// KRudSelectedTakes).
KString KRudFileCurrentTake(const KRudDocument& document, const std::vector<KRudTakeInfo>& takes);
// The take an object plays while its document plays take, made the
// object's current take: its own take of that name; where it has none,
// its default take, "Default", as it plays there (in the take "" a scene
// starts with too). The file holds that take in the object's block of the
// take, so that every reader plays the object there as the document does.
// Null where that is its default take without keys (KRudHasKeys): the
// object then plays its values, which its own block holds.
const char* KRudPlayedTake(KRudTakeNodeContainer& object, const char* take);
// Whether a curve of one of object's property channels in take has keys.
bool KRudHasKeys(KRudObject& object, const char* take);
// Whether object has keys on its channel named channel (with axes, on one
// of the channel's "X", "Y" and "Z") in a take a file holds: one of its
// own, or its default take, which files hold too where it has keys.
bool KRudChannelHasKeys(KRudTakeNodeContainer& object, const char* channel, bool axes = false);
// The document's objects whose default take has keys beside a take "" of
// their own, when the file lists that take: its curves are the file's
// take "Default", which readers read back into the default take, so the
// default take itself is held only in the takes the object has none of.
std::vector<KRudTakeNodeContainer*> KRudShadowedDefaultTakes(KRudDocument& document);
// The node of the scene's camera switcher, when there is one.
KRudNode* KRudCameraSwitcherNode(KRudScene* scene);
// The takes section: its comment lines and "Takes" { "Current"; a "Take"
// per selected take (KRudSelectedTakes) under its file name with
// "FileName" (the name and ".tak", blanks and tabs made "_"), the spans,
// "Comments", "Thumbnail" (with tail) and what animation writes for the
// take (named as the document names it) }. Each object's current take is
// given back after.
void KRudWriteTakes(KRud& rud, KRudDocument& document, KRudScene* scene, KRudObjectTail* tail,
                    const std::function<void(KRudTakeInfo&)>& animation);
// The object's channels in the take as "Channel" fields: "Transform" with
// the curve nodes of the local translation, rotation and scaling that exist
// ("T", "R", "S"), then the curve node of every other property that has
// one; only their default values with defaultsOnly, in the legacy form with
// legacy. With transform (a "Transform" curve node whose children are the
// three), those are written in place of the object's own.
void KRudWriteObjectChannels(KRud& rud, KRudObject& object, const char* take, bool defaultsOnly,
                             bool legacy, KFCurveNode* transform = nullptr);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDTAKELIST_H
