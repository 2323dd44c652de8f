// Internal header of rudio3ds: the state of one 3DS write, shared by the
// writer's source files.
#ifndef RUDFILESDK_FORMATS_3DS_WRITE_INTERNAL_KRUD3DSWRITE_H
#define RUDFILESDK_FORMATS_3DS_WRITE_INTERNAL_KRUD3DSWRITE_H

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/3ds/ftk/3dsprim.h"
#include "rudfilesdk/formats/3ds/ftk/chunk3ds.h"

namespace rudsdk_20102 {

class KRudNode;
class KRudScene;
class KRudSdkManager;
struct Database3ds;

// A mesh's polygon corners and triangles, and whether every polygon is a
// triangle.
struct K3dsPolygonCounts {
    int mCorners = 0;
    int mFaces = 0;
    bool mAllTriangles = true;
};

// A mesh whose arrays are made when the write reaches it: its node, its
// counts and the names of its material groups, as the scene walk found
// them and put their materials.
struct K3dsMeshOnWrite {
    KRudNode* mNode;
    K3dsPolygonCounts mCounts;
    std::vector<std::string> mGroupNames;
    std::array<double, 16> mWorld;  // the node's place, K3dsWorldMatrix
};

// A directional light written as a spotlight: where it stands and what it
// aims at, in the world in scene axes.
struct K3dsDirectionalLight {
    KRudVector4 mPosition;
    KRudVector4 mTarget;
};

struct KRud3dsWrite {
    Database3ds* mDatabase = nullptr;
    KRudScene* mScene = nullptr;
    // The switches of "Export|AdvOptGrp|FileFormat|Max_3ds|".
    bool mTexture = true;
    bool mMaterial = true;
    bool mAnimation = true;
    bool mMesh = true;
    bool mLight = true;
    bool mCamera = true;
    bool mAmbientLight = true;
    bool mTexuvbyPoly = false;
    bool mReferenceNode = false;
    bool mRescaling = true;
    // File units per scene unit; an "Rud_Roo" reference node sets it from
    // its scaling.
    double mMasterScale = 1.0;
    // Meshes written so far; part of the names of textured materials.
    int mMeshCount = 0;
    // Animation off, or a root without animation: one key per track.
    bool mAnimate = true;
    KTime mStop;
    // By the N_TRI_OBJECT put to be made on write.
    std::unordered_map<const Chunk3ds*, K3dsMeshOnWrite> mMeshesOnWrite;
    // The images copied next to the file, by source path: the name of the
    // copy, and what the copy added to the warnings.
    struct TextureCopy {
        std::string mName;
        std::string mWarnings;
    };
    std::unordered_map<std::string, TextureCopy> mTextureCopies;
    // The places of nodes at frame 0, as K3dsWorldMatrix finds them.
    std::unordered_map<const KRudNode*, std::array<double, 16>> mWorlds;
    std::unordered_map<const KRudNode*, K3dsDirectionalLight> mDirectionalLights;
};

// Makes the meshes of the write as the database is written
// (krudwriter3dsmeshes.cpp).
class K3dsMeshMaker final : public ChunkMaker3ds {
public:
    K3dsMeshMaker(KRudSdkManager& manager, const KRud3dsWrite& write);
    void MakeChildren(Chunk3ds* triangles) override;

private:
    KRudSdkManager& mManager;
    const KRud3dsWrite& mWrite;
};

// Scene axes to file axes: (x, y, z) to (x, -z, y).
inline Point3ds K3dsPosition(const KRudVector4& p)
{
    return {static_cast<float>(p[0]), static_cast<float>(-p[2]), static_cast<float>(p[1])};
}
// A scaling: (x, y, z) to (x, z, y).
inline Point3ds K3dsScaling(const KRudVector4& s)
{
    return {static_cast<float>(s[0]), static_cast<float>(s[2]), static_cast<float>(s[1])};
}
// The keyframer's value at frame 0 of a vector property of node ("Lcl
// Translation" ...): its curves' there when the Animation switch is on and
// they have keys, else the property's (krudwriter3dsmotion.cpp).
KRudVector4 K3dsFrameZeroValue(const KRud3dsWrite& write, KRudNode& node, const char* name);
// The node's place in the world at frame 0 as the file's keyframer puts it
// (an affine matrix, points as rows, in scene axes): its own place over its
// keyframer parent's, up to a node hanging from none. Kept in the write.
const double* K3dsWorldMatrix(KRud3dsWrite& write, KRudNode& node);
// When the scene has directional lights, the spotlight each is written as:
// one diagonal of the box of the scene at frame 0 away from the box's
// centre, against the light's direction, aimed at the centre.
void K3dsPlaceDirectionalLights(KRud3dsWrite& write, KRudSdkManager& manager, KRudNode& root);

// Frame i at 30 frames per second.
KTime K3dsFrameTime(int frame);

// Whether the node's name begins with "Rud_Roo": the reference node of a
// 3DS read, whose scaling carries the file's units.
bool K3dsIsReferenceNode(const KRudNode& node);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_WRITE_INTERNAL_KRUD3DSWRITE_H
