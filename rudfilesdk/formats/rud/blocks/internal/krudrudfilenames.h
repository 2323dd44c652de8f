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

namespace rudsdk_20102 {

class KRudRenamingStrategyBase;
class KRudScene;
class KRudWarnings;

// Encodes the names of the scene's objects for a file with strategy
// (KRudRenamingStrategyBase::EncodeScene), the file's own names reserved
// first. Each name that no encoding carries is named in warnings, with the
// name it reads back as.
void KRudEncodeNamesForFile(KRudRenamingStrategyBase& strategy, KRudScene& scene, KRudWarnings& warnings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDFILENAMES_H
