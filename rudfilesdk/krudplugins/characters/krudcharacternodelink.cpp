// The link through which a destroyed node empties the character slots and
// the pose entries that name it (krudnodereleaselink.h).

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodereleaselink.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

const KRudNodeReleasers kNodeReleasers = {
    // Every registration's object is a character; its control set's slots
    // register under it too.
    [](KRudObject* object, int kind, int index, int subIndex) {
        if (KRudCharacter* character = KRudCast<KRudCharacter>(object))
            character->ForgetNode(kind, index, subIndex);
    },
    // A pose reached through two scenes is listed twice, so each is
    // searched again, not trusted with the listed index.
    [](KRudNode* node) {
        KArrayTemplate<KRudPose*> poses;
        KArrayTemplate<int> entries;
        KRudPose::GetPosesContaining(node->GetRudSdkManager(), node, poses, entries);
        for (KRudPose* pose : poses) {
            for (int i = pose->Find(node); i >= 0; i = pose->Find(node))
                pose->Remove(i);
        }
    },
};

const KRudNodeReleaseLink kNodeReleaseLink(kNodeReleasers);

}  // namespace

}  // namespace rudsdk_20102
