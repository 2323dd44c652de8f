// Internal header of rudio3ds: the state of one 3DS write, shared by the
// writer's source files.
#ifndef RUDFILESDK_FORMATS_3DS_WRITE_INTERNAL_KRUD3DSWRITE_H
#define RUDFILESDK_FORMATS_3DS_WRITE_INTERNAL_KRUD3DSWRITE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/3ds/ftk/3dsprim.h"
#include "rudfilesdk/formats/3ds/ftk/chunk3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "rudfilesdk/base/krudnearestplace.h"
#include "rudfilesdk/io/krudmaterialtexturechannels.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeglobalsamples.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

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

// Where a mesh's points go and the matrix its record holds: affine
// matrices, points as rows, in scene axes.
struct K3dsMeshPlace {
    // The scene's place of the points at frame 0: the node's, after its
    // geometric transform. Where the node's keyframer place has no size
    // along an axis, its full place's instead, so that the points keep
    // their shape for the frames the node shows.
    KRudAffineMatrix mPoints;
    // The keyframer's place of the node at frame 0 (K3dsKeyframerPlace),
    // or its full place: readers take the points through its inverse.
    KRudAffineMatrix mMatrix;
};

// A mesh whose arrays are made when the write reaches it: its node, its
// counts and the names of its material groups, as the scene walk found
// them and put their materials.
struct K3dsMeshOnWrite {
    KRudNode* mNode;
    K3dsPolygonCounts mCounts;
    std::vector<std::string> mGroupNames;
    K3dsMeshPlace mPlace;
};

// A keyframer key: a point is scaled, turned, then moved (scene axes).
// Exact when the place it was split from had no shear; of no rotation of
// its own when that place has no size on any axis (mVanished).
using K3dsKey = KRudPlaceParts;

// A node's keyframer place at a frame, as K3dsKeyframerPlace found it.
struct K3dsFoundPlace {
    KRudAffineMatrix mPlace;
    // Where a key of the node or of one above it has a scaling of 0 (a
    // node scaled to nothing along an axis): the place with a scaling of
    // 1 there instead, which keeps what lies along the other axes and,
    // unlike mPlace, has an inverse. None where mPlace has one.
    std::unique_ptr<KRudAffineMatrix> mFull;
    // The place has no size on any axis: any key of a child puts the
    // child where the scene has it.
    bool mVanished = false;
};

// A directional light written as a spotlight: where it stands and what it
// aims at, in the world in scene axes.
struct K3dsDirectionalLight {
    KRudVector4 mPosition;
    KRudVector4 mTarget;
};

struct KRud3dsWrite {
    KRud3dsWrite() = default;
    KRud3dsWrite(const KRud3dsWrite&) = delete;
    KRud3dsWrite& operator=(const KRud3dsWrite&) = delete;
    // The database of a write cut short goes with it.
    ~KRud3dsWrite() { ReleaseDatabase3ds(&mDatabase); }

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
    // The node a 3DS read made of the dummy written for the scene's root
    // (K3dsFindRootStandIn), or null: it writes that dummy, and the root
    // none.
    KRudNode* mRootStandIn = nullptr;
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
    // The textures of the materials' other channels than the diffuse one,
    // read at the first material written.
    KRudMaterialTextureChannels mChannels;
    bool mChannelsRead = false;
    // The scene's global transforms at frames, for the scene places; the
    // walk of the scene drops a node's once its last child is written.
    KRudNodeGlobalSamples mGlobals{KRudNode::eSOURCE_SET};
    // Keyframer places found so far (K3dsKeyframerPlace), by node and
    // frame (none for a frame not found yet). A node's are found from its
    // parent's as its first child is written, and serve its children: the
    // walk of the scene drops them once the last child of the node's last
    // child is written, and as it leaves the node. What is kept then grows
    // with the nodes the walk is in that have children still to write,
    // not with the length of a chain, and a node's work grows with
    // neither.
    std::unordered_map<const KRudNode*, std::vector<std::optional<K3dsFoundPlace>>> mPlaces;
    // Whether each mesh is mirrored (K3dsIsMirroredMesh).
    std::unordered_map<const KRudNode*, bool> mMirrored;
    // By node, the nearest reference node above it (null for none), and
    // the last frame its ancestors' own animation reaches (-1 for none).
    std::unordered_map<const KRudNode*, KRudNode*> mReferenceAncestors;
    std::unordered_map<const KRudNode*, int64_t> mAncestorsLastFrame;
    std::unordered_map<const KRudNode*, K3dsDirectionalLight> mDirectionalLights;
    // The nodes written as the target of a spotlight or camera aimed at
    // them, and as no node of their own, each with the first such node
    // (K3dsFindTargets).
    std::unordered_map<const KRudNode*, const KRudNode*> mTargets;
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

// The master scale the file gets: the write's with the Rescaling switch,
// else 1.
inline float K3dsWrittenMasterScale(const KRud3dsWrite& write)
{
    return write.mRescaling ? static_cast<float>(write.mMasterScale) : 1.0f;
}

// Placement (krudwriter3dsplacement.cpp). Places are affine matrices,
// points as rows, in scene axes; a frame is read from the curves with the
// Animation switch on, else every frame from the properties.
//
// The node the keyframer hangs node from, or none: the nearest above it
// that writes a keyframer node. A reference node writes none, nor does a
// node the switches leave out; the root's dummy only the ReferenceNode
// switch writes, and a node standing for it (KRud3dsWrite::mRootStandIn)
// writes it in the root's place.
KRudNode* K3dsKeyframerParent(const KRud3dsWrite& write, const KRudNode& node);
// Whether the node's keyframer node holds a position only (a light's or a
// camera's).
bool K3dsHoldsPositionOnly(const KRudNode& node);
// The scene's place of node at frame (its global transform), the own
// places of reference nodes above it left out.
KRudAffineMatrix K3dsScenePlace(KRud3dsWrite& write, KRudNode& node, int frame);
// Whether node's attribute is a surface whose place at frame 0 mirrors it;
// its keyframer places it mirrored along its own x axis again.
bool K3dsIsMirroredMesh(KRud3dsWrite& write, KRudNode& node);
// Node's key at frame: its scene place (mirrored again for a mirrored mesh)
// in its keyframer parent's keyframer place; a translation alone for a
// position-only node. Below a parent whose place has no size, which any
// key meets, the node's own values (K3dsOwnKey).
K3dsKey K3dsNodeKey(KRud3dsWrite& write, KRudNode& node, int frame);
// The node's own translation, rotation (as Euler XYZ angles) and scaling
// at frame, as its properties or curves hold them; a translation alone
// for a position-only node.
K3dsKey K3dsOwnKey(KRud3dsWrite& write, KRudNode& node, int frame);
// Where the file's keyframer puts node at frame: its key over its
// keyframer parent's place; a directional light's spotlight where
// K3dsPlaceDirectionalLights put it.
KRudAffineMatrix K3dsKeyframerPlace(KRud3dsWrite& write, KRudNode& node, int frame);
// What takes a place in the world into node's keyframer place at frame:
// the place's inverse, or, where it has no size along an axis, the one of
// its full place (K3dsFoundPlace::mFull).
KRudAffineMatrix K3dsIntoKeyframerPlace(KRud3dsWrite& write, KRudNode& node, int frame);
// The scene's place of the points of node's mesh at frame 0: the node's,
// after its geometric transform.
KRudAffineMatrix K3dsScenePointsPlace(KRud3dsWrite& write, KRudNode& node);
// Where node's mesh goes at frame 0.
K3dsMeshPlace K3dsPlaceMesh(KRud3dsWrite& write, KRudNode& node);
// When the scene has directional lights, the spotlight each is written as:
// one diagonal of the box of the scene at frame 0 away from the box's
// centre, against the light's direction, aimed at the centre.
void K3dsPlaceDirectionalLights(KRud3dsWrite& write, KRudSdkManager& manager, KRudNode& root);

// A value of node found from the one of the node above it and kept: the
// nodes up to the first whose value is kept (none above the root), then
// down again, each taking next(node, value above). So a node's work does
// not grow with its depth.
template <typename Value, typename Next>
Value K3dsFromAbove(std::unordered_map<const KRudNode*, Value>& kept, KRudNode& node, Value none, Next next)
{
    std::vector<KRudNode*> unknown;
    Value value = none;
    for (KRudNode* at = &node; at; at = at->GetParent()) {
        const auto known = kept.find(at);
        if (known != kept.end()) {
            value = known->second;
            break;
        }
        unknown.push_back(at);
    }
    for (auto down = unknown.rbegin(); down != unknown.rend(); ++down) {
        value = next(**down, value);
        kept[*down] = value;
    }
    return value;
}

// What a node becomes in the file, by its attribute and the switches: a
// mesh, a light or a camera, each with its keyframer node; the target of a
// spotlight or camera, written with it; a dummy keyframer node of its own;
// or nothing but, for a reference node, the file's units.
enum class K3dsNodeKind {
    eNOTHING,
    eMESH,
    eOMNI_LIGHT,
    eSPOTLIGHT,
    eDIRECTIONAL_LIGHT,
    eCAMERA,
    eREFERENCE,
    eTARGET,
    eDUMMY,
};
K3dsNodeKind K3dsKindOf(const KRud3dsWrite& write, const KRudNode& node);

// Fills write.mTargets: the target node of each spotlight and camera the
// switches write, when it holds no mesh, light or camera and has no
// children. The spotlight's or camera's keyframer node holds its place,
// and a 3DS read gives it back as a node of its own, named after that node
// with ".Target": written as a dummy as well, it would come back twice,
// and once more on every trip.
void K3dsFindTargets(KRud3dsWrite& write, KRudNode& root);

// Frame i at 30 frames per second.
KTime K3dsFrameTime(int frame);
// The time of the current take at which the points are written, skins
// baked as the nodes stand then: frame 0 with animation; none, the nodes'
// default pose, without.
std::optional<KTime> K3dsPointsTime(const KRud3dsWrite& write);

// Whether the node's name begins with "Rud_Roo": the reference node of a
// 3DS read, whose scaling carries the file's units.
bool K3dsIsReferenceNode(const KRudNode& node);

// Whether the node holds what the file has records of its own for: a
// mesh, NURBS, patch, light or camera. The file knows any other node by
// a dummy keyframer node, "$$$DUMMY" with the node's name as its
// instance name, which its children's parent names, and a 3DS read the
// name of its node, give as k3dsDummyPrefix and the instance name.
bool K3dsHoldsFileObject(const KRudNode& node);
constexpr const char* k3dsDummyPrefix = "$$$DUMMY.";
// The instance name that follows k3dsDummyPrefix in the name a 3DS read
// gave a dummy's node: null for a node of any other name, or one holding
// a file object.
const char* K3dsReadDummyInstance(const KRudNode& node);
// The node a 3DS read made of the dummy written for the scene's root: the
// first node named k3dsDummyPrefix and the root's name among the root's
// children, and the children of reference nodes among them; null for
// none.
KRudNode* K3dsFindRootStandIn(KRudNode& root);
// The instance name of node's dummy: its name, or the root's for the
// node that stands for the root's dummy.
const char* K3dsDummyInstance(const KRud3dsWrite& write, const KRudNode& node);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_WRITE_INTERNAL_KRUD3DSWRITE_H
