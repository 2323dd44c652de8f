#ifndef RUDFILESDK_KRUDPLUGINS_SCENE_KRUDNODEFINDERDUPLICATENAME_H
#define RUDFILESDK_KRUDPLUGINS_SCENE_KRUDNODEFINDERDUPLICATENAME_H

// KRudNodeFinderDuplicateName: finds name clashes in a node hierarchy, so
// that readers can report them before the names are made unique.
//
// A node matches when its name was already seen on a node visited before
// it (so the first of a group of namesakes does not match, every later one
// does) or, with a scene given, when a node of that name exists under the
// scene's root. Optionally the materials of a node's geometry, the
// textures of its layers' 16 texture channels and the textures' videos are
// checked the same way, each against the objects of its kind seen before
// (a different object of the same name clashes; meeting the same object
// again does not) and against the scene's objects of its kind. Four check
// flags choose what is compared: node names (on at construction),
// material, texture and video names (off). Whatever is switched off is
// still remembered as seen.
//
// The finder remembers across Apply calls: a second Apply over the same
// hierarchy without Reset finds every node among those already seen.
// Names are compared exactly, byte for byte.

#include "rudfilesdk/krudplugins/nodes/krudnodefinder.h"

namespace rudsdk_20102 {

class KRudLayerContainer;
class KRudLayerElementTexture;
class KRudObject;
class KRudScene;
class KRudSurfaceMaterial;
class KRudTexture;
class KRudVideo;

class KRudNodeFinderDuplicateName : public KRudNodeFinder {
public:
    enum ECheck { eNODE_NAMES = 0, eMATERIAL_NAMES = 1, eTEXTURE_NAMES = 2, eVIDEO_NAMES = 3 };

    // scene: the scene to compare against, not owned; null for none.
    explicit KRudNodeFinderDuplicateName(KRudScene* scene = nullptr);

    // index: an ECheck; other indices are ignored.
    void SetCheckFlag(int index, bool value);

    // The clashing objects found so far, in the order found.
    KArrayTemplate<KRudNode*>& GetDuplicateNodes() { return mDuplicateNodes; }
    KArrayTemplate<KRudSurfaceMaterial*>& GetDuplicateMaterials() { return mDuplicateMaterials; }
    KArrayTemplate<KRudTexture*>& GetDuplicateTextures() { return mDuplicateTextures; }
    KArrayTemplate<KRudVideo*>& GetDuplicateVideos() { return mDuplicateVideos; }

    // Forgets every object seen and found, and the result list.
    void Reset() override;

protected:
    // The node's name clash, or a clash among its materials, textures or
    // videos (each checked only when the node's default attribute is a
    // geometry).
    bool IsMatch(KRudNode* node) override;

private:
    bool CheckNodeName(KRudNode* node);
    bool CheckMaterialNames(KRudLayerContainer& container, KRudNode& node);
    bool CheckTextureNames(KRudLayerElementTexture* element);
    bool CheckVideoNames(KRudLayerElementTexture* element);

    bool mCheckNodeNames = true;
    bool mCheckMaterialNames = false;
    bool mCheckTextureNames = false;
    bool mCheckVideoNames = false;

    KArrayTemplate<KRudNode*> mNodes;
    KArrayTemplate<KRudNode*> mDuplicateNodes;
    KArrayTemplate<KRudSurfaceMaterial*> mMaterials;
    KArrayTemplate<KRudSurfaceMaterial*> mDuplicateMaterials;
    KArrayTemplate<KRudTexture*> mTextures;
    KArrayTemplate<KRudTexture*> mDuplicateTextures;
    KArrayTemplate<KRudVideo*> mVideos;
    KArrayTemplate<KRudVideo*> mDuplicateVideos;

    KRudScene* mScene;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_SCENE_KRUDNODEFINDERDUPLICATENAME_H
