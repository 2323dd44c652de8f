// Internal header of the OBJ plug-in: the material definitions of the
// libraries (".mtl" files) an OBJ file names.
#ifndef RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJMATERIALLIBRARY_H
#define RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJMATERIALLIBRARY_H

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/ksortedstringmap.h"

namespace rudsdk_20102 {

class KRudScene;
class KRudSdkManager;
class KRudSurfaceMaterial;
class KRudTexture;
class KRudWarnings;

// A library is read whole when the OBJ file names it and closed again;
// materials are made from its definitions when the OBJ file first uses
// them. A material's name is the rest of its "newmtl" line, blanks inside
// kept. Names are compared exactly; the first library that defines a name,
// and within it the first definition, is the one used.
class KRudObjMaterialLibrary {
public:
    KRudObjMaterialLibrary();
    ~KRudObjMaterialLibrary();
    KRudObjMaterialLibrary(const KRudObjMaterialLibrary&) = delete;
    KRudObjMaterialLibrary& operator=(const KRudObjMaterialLibrary&) = delete;

    // Reads the definitions of the library at path; a path read before
    // gives true at once. False when the file cannot be opened or holds
    // binary data. Memory that runs out throws std::bad_alloc: the read
    // fails for it, instead of going on without the library as for a
    // missing file.
    bool Load(const char* path);
    // Grows with every library read, so that a name missing before can be
    // looked for again.
    int GetGeneration() const { return mGeneration; }

    // The material of the definition named name, made through the manager
    // and joined to the scene: a Lambert material for illumination models
    // 0 and 1, else a Phong one. Its diffuse map ("map_Kd") becomes
    // texture (null without one), for the faces; every other map statement
    // a texture connected to the material's channel (kRudObjTextureMaps),
    // named after the material and the channel ("Wood_SpecularColor"). A
    // texture's file is the map's path, what follows the options before it
    // with blanks inside kept, "\" read as "/", taken from the library's
    // folder when relative; its relative file name the relative path as
    // written. Of the options, "-s" and "-o" give the texture's scaling and
    // translation in u and v, "-clamp on" clamps it, and a bump map's "-bm"
    // is the material's "BumpFactor"; warnings name the material with the
    // options left out, the maps no channel holds ("decal"), and the maps a
    // Lambert material has no channel for ("map_Ks" ...). False, with both
    // null, when no library defines name.
    bool CreateMaterial(KRudSdkManager& manager, KRudScene& scene, const char* name,
                        KRudSurfaceMaterial*& material, KRudTexture*& texture, KRudWarnings& warnings) const;

    // One map statement of a definition (the .cpp file's).
    struct Map;

private:
    struct Definition;

    KSortedStringMap mDefinitions;  // name -> Definition*, exact
    KArrayTemplate<Definition*> mOwned;
    KSortedStringMap mPaths;  // libraries read
    int mGeneration = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJMATERIALLIBRARY_H
