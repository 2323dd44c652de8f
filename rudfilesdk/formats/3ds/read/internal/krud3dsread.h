// Internal to the 3DS reader: the state of one read.
//
// The toolkit records of the file, each owned and released with its own
// release call, side by side with the objects made from them (same index),
// and the look-ups by name of this read's own objects, built as the
// objects are made.
#ifndef RUDFILESDK_FORMATS_3DS_READ_INTERNAL_KRUD3DSREAD_H
#define RUDFILESDK_FORMATS_3DS_READ_INTERNAL_KRUD3DSREAD_H

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/ktexthash.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamm.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"
#include "rudfilesdk/formats/3ds/ftk/3dslites.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmobj.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmset.h"
#include "rudfilesdk/formats/3ds/ftk/3dsobjm.h"
#include "rudfilesdk/formats/3ds/ftk/3dsomnm.h"
#include "rudfilesdk/formats/3ds/ftk/3dssptm.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsowned.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"

namespace rudsdk_20102 {

class KFCurve;
class KRudCamera;
class KRudLight;
class KRudMarker;
class KRudMesh;
class KRudNode;
class KRudSurfaceMaterial;
class KRudTexture;

// Objects of a read by their names, which the file chooses: the keyed
// hash keeps them from crowding one bucket.
template <typename T>
using KRud3dsNames = std::unordered_map<std::string, T, KTextHasher>;

// What a mesh record became for one node: each node showing the mesh has
// a mesh of its own.
struct KRud3dsMeshUse {
    KRudMesh* mMesh = nullptr;
    // The materials of the faces, in order of first use.
    std::vector<KRudSurfaceMaterial*> mMaterials;
    bool mTextured = false;  // some face shows a diffuse texture
};

// Working arrays of the mesh conversion, kept by the read so that each
// mesh reuses the room of the one before.
struct KRud3dsMeshScratch {
    std::vector<int> mCorners;  // the control point of each face corner
    std::vector<int> mFaceMaterials;
    std::vector<int> mFaceTextures;
    // The smoothing-group split: per control point its vertex, groups and
    // the vertex's next point; per vertex its last point and whether taken.
    std::vector<int> mSource;
    std::vector<uint32_t> mMask;
    std::vector<int> mNext;
    std::vector<int> mLast;
    std::vector<char> mAssigned;
};

// A light or camera and the marker of its target.
template <typename Attribute>
struct KRud3dsAimed {
    Attribute* mAttribute = nullptr;
    KRudMarker* mTarget = nullptr;
};

// A keyframe node record and the nodes made for it.
template <typename Motion>
struct KRud3dsNode {
    Motion mMotion;
    KRudNode* mNode = nullptr;
    KRudNode* mTarget = nullptr;  // spotlights and cameras only
    KRudNode* mParent = nullptr;  // as linked
    int mRecord = -1;             // the object record matched by name, or -1
    // Made from the object for a file without keyframer: its one key holds
    // the object's own place and sets the properties without a curve.
    bool mFromObject = false;
};

// The span of the keys a read writes, from which the take's span is known
// without a walk of every channel of the scene.
struct KRud3dsKeySpan {
    KTime mStart{KTime::kInfinite};
    KTime mStop{KTime::kMinusInfinite};
    // Curves whose keys another node may write again (those of an attribute
    // several nodes show): looked at once every track is written.
    std::vector<const KFCurve*> mRewritable;

    // The first and last keys of curve, if it has any.
    void Add(const KFCurve& curve);
    // Adds the rewritable curves as they are left.
    void Close();
};

struct KRud3dsTextures {
    KRudTexture* mFirst = nullptr;
    KRudTexture* mSecond = nullptr;
};

struct KRud3dsRead {
    // Options.
    bool mTexture = true;
    bool mMaterial = true;
    bool mAnimation = true;
    bool mMesh = true;
    bool mLight = true;
    bool mCamera = true;
    bool mFilter = false;
    bool mAmbientLight = true;
    bool mSmoothgroup = true;
    bool mReferenceNode = false;
    bool mRescaling = true;
    double mFactor = 1.0;
    // The first frame of the keyframer's segment: where an animated
    // property's own value is taken from its curves.
    KTime mSegmentStart{0};
    // No object nodes in the file: meshes keep their vertices as stored.
    bool mMeshesInPlace = false;

    Database3ds* mDatabase = nullptr;
    MeshSettings3ds* mSettings = nullptr;

    std::vector<KRud3dsMesh> mMeshes;
    KRud3dsMeshScratch mMeshScratch;
    std::vector<KRud3dsMeshUse> mMeshUses;  // the first use of each mesh record
    std::vector<bool> mMeshTaken;           // its first use went to a node
    std::vector<KRud3dsLight> mOmnilights;
    std::vector<KRudLight*> mOmnilightObjects;
    std::vector<KRud3dsLight> mSpotlights;
    std::vector<KRud3dsAimed<KRudLight>> mSpotlightObjects;
    std::vector<KRud3dsCamera> mCameras;
    std::vector<KRud3dsAimed<KRudCamera>> mCameraObjects;
    std::vector<KRud3dsMaterial> mMaterials;
    // Emptied once the texture converter ran: those it replaced go then.
    std::vector<KRudSurfaceMaterial*> mMaterialObjects;
    std::vector<KRud3dsTextures> mTextures;

    std::vector<KRud3dsNode<KRud3dsObjectMotion>> mObjectNodes;
    std::vector<KRud3dsNode<KRud3dsOmnilightMotion>> mOmnilightNodes;
    std::vector<KRud3dsNode<KRud3dsSpotlightMotion>> mSpotlightNodes;
    std::vector<KRud3dsNode<KRud3dsCameraMotion>> mCameraNodes;

    // This read's objects by name; the first of a name.
    KRud3dsNames<int> mMeshByName;
    KRud3dsNames<int> mOmnilightByName;
    KRud3dsNames<int> mSpotlightByName;
    KRud3dsNames<int> mCameraByName;
    KRud3dsNames<int> mMaterialByName;
    KRud3dsNames<KRudNode*> mNodeByName;
    std::unordered_set<std::string, KTextHasher> mTextureNames;

    KRud3dsKeySpan mKeySpan;
    KRudNode* mTop = nullptr;  // "Rud_Root" or the scene's root node
    const char* mTakeName = nullptr;  // the scene's current take, which the curves go into
    KRudVector4 mBackground;   // the solid background colour

    ~KRud3dsRead()
    {
        ReleaseMeshSettings3ds(&mSettings);
        ReleaseDatabase3ds(&mDatabase);
    }
};

// Sets a property of the object by name; nothing when it has none.
template <typename T>
void KRud3dsSet(const KRudObject& object, const char* name, const T& value)
{
    object.FindProperty(name).Set(&value, KRudTypeCodeOf<T>::value);
}

inline void KRud3dsSetVector(const KRudObject& object, const char* name, const KRudVector4& value)
{
    KRud3dsSet(object, name, rudDouble3{{value[0], value[1], value[2]}});
}

// The factor of the file's points and positions: 1 when the reference
// node scales the scene instead.
inline double KRud3dsPointFactor(const KRud3dsRead& read)
{
    return read.mReferenceNode ? 1.0 : read.mFactor;
}

// A file position (x, y, z) in the scene's axes, (x, z, -y), times factor.
inline KRudVector4 KRud3dsPosition(const Point3ds& point, double factor)
{
    return KRudVector4(point.mX * factor, point.mZ * factor, -double(point.mY) * factor, 0.0);
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_READ_INTERNAL_KRUD3DSREAD_H
