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
// KRudSceneNames, for the length of the write.

#include <unordered_map>
#include <vector>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudObject;
class KRudRenamingStrategyBase;
class KRudScene;
class KRudWarnings;

// The names the encoding changed, as the scene had them.
class KRudSceneNames {
public:
    // The object's name in the scene: the one it had before the encoding
    // changed it, else its own.
    const char* Of(const KRudObject& object) const;
    // The objects the encoding renamed, in the order of the scene's members.
    const std::vector<const KRudObject*>& GetRenamed() const { return mRenamed; }
    // Forgets every name, once the scene has its own back.
    void Clear();

private:
    friend void KRudEncodeNamesForFile(KRudRenamingStrategyBase&, KRudScene&, KRudWarnings&, KRudSceneNames&);

    std::unordered_map<const KRudObject*, KString> mNames;
    std::vector<const KRudObject*> mRenamed;
};

// Encodes the names of the scene's objects for a file with strategy
// (KRudRenamingStrategyBase::EncodeScene), the file's own names reserved
// first; sceneNames keeps the names it changed. Each name that no encoding
// carries is named in warnings, by the caller's name, with the name it
// reads back as.
void KRudEncodeNamesForFile(KRudRenamingStrategyBase& strategy, KRudScene& scene, KRudWarnings& warnings,
                            KRudSceneNames& sceneNames);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDFILENAMES_H
