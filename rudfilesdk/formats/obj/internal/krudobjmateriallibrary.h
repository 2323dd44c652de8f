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
    // 0 and 1, else a Phong one, with a texture for its diffuse map (null
    // without one). The texture's file is the map's path, what follows the
    // options before it (-s 1 1 1, -clamp on, ...) with blanks inside kept,
    // "\" read as "/", taken from the library's folder when relative; its
    // relative file name the relative path as written. False, with both
    // null, when no library defines name.
    bool CreateMaterial(KRudSdkManager& manager, KRudScene& scene, const char* name,
                        KRudSurfaceMaterial*& material, KRudTexture*& texture) const;

private:
    struct Definition;

    KSortedStringMap mDefinitions;  // name -> Definition*, exact
    KArrayTemplate<Definition*> mOwned;
    KSortedStringMap mPaths;  // libraries read
    int mGeneration = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJMATERIALLIBRARY_H
