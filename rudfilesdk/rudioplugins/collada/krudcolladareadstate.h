// Internal to the Collada reader: what one Read gathers on its way.
#ifndef RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADAREADSTATE_H
#define RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADAREADSTATE_H

// Everything here belongs to one read: a read starts with it empty and
// empties it when it ends, so nothing of one file, neither its ids nor its
// elements, reaches the next. Objects listed here were made by the read for
// its own use; when it ends, those the imported scene does not hold go.

#include <libxml/tree.h>

#include <memory>
#include <unordered_map>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/rudioplugins/collada/krudcolladaidtable.h"

namespace rudsdk_20102 {

class KRudNode;
class KRudPose;
class KRudScene;

struct KRudColladaReadState {
    struct FreeDocument {
        void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
    };

    // The parsed document.
    std::unique_ptr<xmlDoc, FreeDocument> mDocument;
    // The "scene" element, and the "visual_scene" element read last.
    xmlNode* mSceneElement = nullptr;
    xmlNode* mCurrentVisualScene = nullptr;
    // Names of libraries and elements reported as unsupported already.
    ColladaIdTable<bool> mReported;
    // Visual scene id -> the scene that holds its nodes.
    ColladaIdTable<KRudScene*> mVisualScenes;
    // Every visual scene made, those whose id repeated an earlier one too.
    KArrayTemplate<KRudScene*> mMadeScenes;
    // The "animation" elements of the animation libraries, in document
    // order; they are read once the scene's nodes exist.
    KArrayTemplate<xmlNode*> mAnimations;
    // The bind poses made while the nodes of the visual scene under way
    // are read.
    KArrayTemplate<KRudPose*> mBindPoses;
    // The node of a visual scene -> its copy in the imported scene.
    std::unordered_map<const KRudNode*, KRudNode*> mNodeCopies;
    // The span of the animation read.
    KTime mAnimationStart;
    KTime mAnimationStop;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADAREADSTATE_H
