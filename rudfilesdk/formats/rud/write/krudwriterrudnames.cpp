// KRudWriterRud: the names the file holds the scene's objects by.
//
// An RUD 5 file names the objects it connects: a node's children, skin
// links, targets, characters, poses and takes name nodes by their names,
// and takes name materials and textures so. Of two nodes of one name
// readers find one only, and an empty name none at all: the other node's
// children and links would go to the one found, or nowhere. So before
// anything is written, every object gets a name no other one has, as
// KRudRenamingStrategyRud5 makes them: a name met before, every empty one,
// one the file gives an object of its own and one that readers would cut
// is followed by "_ncl1_" and a number, which readers of RUD files take off
// again. The scene's names come back when the preparation ends.

#include "rudfilesdk/formats/rud/write/krudwriterrud.h"

#include <string>
#include <unordered_set>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudfilenames.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

namespace {

// Whether the file holds the object's name, of the objects the renaming
// renames: it leaves out those of node attributes, skins and clusters, and
// writes no root node.
bool HoldsName(const KRudScene& scene, const KRudObject& object)
{
    if (&object == scene.GetRootNode())
        return false;
    for (const KRudClassId& named :
         {KRudNode::ClassId, KRudPose::ClassId, KRudSurfaceMaterial::ClassId, KRudTexture::ClassId,
          KRudCharacter::ClassId}) {
        if (object.Is(named))
            return true;
    }
    return false;
}

}  // namespace

void KRudWriterRud::NameForFile(KRudScene& scene)
{
    mPreparation.RecordNames(scene);
    KRudRenamingStrategyRud5 strategy;
    // An empty name counts as met before, so that every empty one is
    // numbered.
    strategy.ReserveName("");
    const std::vector<const KRudObject*> renamed =
        KRudEncodeNamesForFile(strategy, scene, mPreparation, mWarnings, *mSceneNames);

    // One object of each name renamed, in the order the names come.
    std::vector<const KRudObject*> names;
    std::unordered_set<std::string> listed;
    for (const KRudObject* object : renamed) {
        if (HoldsName(scene, *object) && listed.insert(SceneName(*object)).second)
            names.push_back(object);
    }
    WarnClass("names are written otherwise for the objects that share them, have none, have one the file "
              "gives its own objects or one readers would cut: followed by _ncl1_ and a number, which readers of "
              "RUD files take off",
              names);
}

const char* KRudWriterRud::SceneName(const KRudObject& object) const { return mSceneNames->Of(object); }

}  // namespace rudsdk_20102
