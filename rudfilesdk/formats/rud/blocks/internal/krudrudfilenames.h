// Internal header of the RUD plug-in: the names of a scene's objects as
// the RUD writers give them to a file.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDFILENAMES_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDFILENAMES_H

// An RUD file names objects of its own as well as the scene's: connections
// to the root node name "Model::Scene", a take names the camera switcher
// "Camera Switcher", the producer cameras go by their names, and the global
// settings are "GlobalSettings". A reader takes a scene object under one of
// these names for the file's own: a node named "Scene" would hang the
// root's children and play its animation on the root. So those names are
// reserved before the scene's names are encoded, and a scene object that
// has one is written with a clash suffix, which readers take off.
//
// While the scene holds the file's names, warnings still name its objects
// as the caller did: the encoding keeps the names it changed, in a
// KRudSceneNames, for as long as the scene's preparation holds them.

#include <unordered_map>
#include <vector>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudObject;
class KRudRenamingStrategyBase;
class KRudScene;
class KRudScenePreparation;
class KRudWarnings;

// The names the encoding changed, as the scenes had them. A scene written
// while another is prepared has its names here beside the other's, and
// each scene's go when its preparation gives them back.
class KRudSceneNames {
public:
    // The object's name in its scene: the one it had before the encoding
    // changed it, else its own.
    const char* Of(const KRudObject& object) const;

private:
    friend std::vector<const KRudObject*> KRudEncodeNamesForFile(KRudRenamingStrategyBase&, KRudScene&,
                                                                 KRudScenePreparation&, KRudWarnings&,
                                                                 KRudSceneNames&);

    // By the objects' unique ids: an object made where one of a scene
    // destroyed while prepared was is not taken for it.
    std::unordered_map<int, KString> mNames;
};

// Encodes the names of the scene's objects for a file with strategy
// (KRudRenamingStrategyBase::EncodeScene), the file's own names reserved
// first; sceneNames keeps the names it changed until preparation gives the
// scene back. Each name that no encoding carries is named in warnings, by
// the caller's name, with the name it reads back as. Returns the objects it
// renamed, in the order of the scene's members.
std::vector<const KRudObject*> KRudEncodeNamesForFile(KRudRenamingStrategyBase& strategy, KRudScene& scene,
                                                      KRudScenePreparation& preparation, KRudWarnings& warnings,
                                                      KRudSceneNames& sceneNames);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDFILENAMES_H
