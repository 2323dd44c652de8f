#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDSCENE_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDSCENE_H

// KRudScene: the document that readers fill and writers write.
//
// A scene keeps its root node "RootNode" for its whole life and always has
// a member "GlobalSettings" (axis system and unit); it owns three plain
// settings objects (light, camera, time) and the time-warp sets of its
// takes. Every other object reaches the scene through connections: the
// scene's members are the sources of its root property, and the node
// hierarchy hangs below the root node.
//
// Time-warp sets are shared: a clone of the settings shares the sets of
// its source, each set counting the scenes that hold it, and a set goes
// with the last of them.
//
// Readers run CorrectSkeletonInheritType on the root node after reading.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/ksortedpointermap.h"
#include "rudfilesdk/base/ksortedstringmap.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"

namespace rudsdk_20102 {

class KFCurveNode;
class KRudGlobalCameraSettings;
class KRudGlobalLightSettings;
class KRudGlobalSettings;
class KRudGlobalTimeSettings;
class KRudNode;
class KRudSurfaceMaterial;
class KRudTexture;

// The time warps of one take, filled by the readers; shared by the scenes
// that hold it. mTimeWarps maps time-warp ids to KFCurveNode time warps;
// those entered through Add are held by the set (KFCurveNode::
// RetainTimeWarp) and released with it.
struct KRudTimeWarpSet {
    KRudTimeWarpSet() = default;
    KRudTimeWarpSet(const KRudTimeWarpSet&) = delete;
    KRudTimeWarpSet& operator=(const KRudTimeWarpSet&) = delete;
    ~KRudTimeWarpSet();
    // False, timeWarp not held, when the set cannot grow.
    bool Add(int id, KFCurveNode* timeWarp);

    KSortedPointerMap mTimeWarps{20};
    int mReferenceCount = 1;

private:
    KArrayTemplate<KFCurveNode*> mHeld;
};

class KRudScene : public KRudDocument {
    KRUD_OBJECT_DECLARE(KRudScene)

public:
    KRudNode* GetRootNode() const { return mRootNode; }
    // The first KRudGlobalSettings member.
    KRudGlobalSettings* GetGlobalSettings() const;
    KRudGlobalLightSettings& GetGlobalLightSettings() const { return *mGlobalLightSettings; }
    KRudGlobalCameraSettings& GetGlobalCameraSettings() const { return *mGlobalCameraSettings; }
    KRudGlobalTimeSettings& GetGlobalTimeSettings() const { return *mGlobalTimeSettings; }

    // The first KRudNode member whose name (with its name space) is name
    // exactly; null when none.
    KRudNode* FindNodeByName(const KString& name) const;

    // Empties the scene and keeps it usable: every member but the root node
    // destroyed, the root node back to its "Default" take only, the camera
    // switcher gone, fresh producer cameras, the light, time and camera
    // settings back to their defaults, a new "GlobalSettings", no current
    // take, no take info and no document info.
    void Clear() override;

    // A new set, counted once, filed under takeName; null when memory runs
    // out.
    KRudTimeWarpSet* AddTakeTimeWarpSet(const char* takeName);

    // Empties nodes, then appends every node that has a source of classId:
    // with recursive, the root node and its subtree, parents before their
    // children; otherwise the KRudNode members in connection order, whose
    // unnamed sources of classId first take the node's name.
    void FillNodeArrayByAttributeClass(KArrayTemplate<KRudNode*>& nodes, const KRudClassId& classId,
                                       bool recursive);
    // Empties materials and fills it with the KRudSurfaceMaterial members,
    // in connection order (krudsceneshading.cpp).
    void FillMaterialArray(KArrayTemplate<KRudSurfaceMaterial*>& materials) const;
    // The same with the KRudTexture members (layered textures among them).
    void FillTextureArray(KArrayTemplate<KRudTexture*>& textures) const;

    // Layer element passes over every KRudGeometry member (krudscenelayerpasses.cpp).
    // Layer elements point at materials and textures; files and nodes hold
    // them as the node's sources. The writers run the connection passes
    // before writing: a geometry no node uses loses its material (texture)
    // elements; otherwise every element pointed at is connected to each
    // using node and the elements become IndexToDirect with indices into
    // the node's materials (textures), -1 for an index outside the direct
    // array.
    void ConnectMaterials();
    void ConnectTextures();
    // The readers run the direct-array passes after reading, on geometries
    // that have a node: an Index or IndexToDirect element becomes
    // IndexToDirect, each index i naming the node's i-th material (-1 when
    // the node has none such) in the direct array, which takes it when
    // missing; a Direct element takes the node's materials up to their
    // count. Textures likewise, where only channel 13 fills Direct elements.
    void BuildMaterialLayersDirectArray();
    // The Index to IndexToDirect conversion alone, on material elements in
    // Index mode.
    void ConvertMaterialIndexToDirect();
    void BuildTextureLayersDirectArray();

    // A new character (control-set plug, character pose) made with the
    // scene's manager and joined as a member; its index among the members of
    // its class (their count less one), or -1 when it cannot be made.
    int CreateCharacter(const char* name);
    int CreateControlSetPlug(const char* name);
    int CreateCharacterPose(const char* name);
    // Destroys the character pose member at index; nothing when there is
    // none.
    void DestroyCharacterPose(int index);

    // Below node, a skeleton child of a parent that is no skeleton, marked
    // by a reader as written before the inherit-type correction
    // (KRudNode::mCorrectInheritType) and inheriting "Rrs" (2), inherits
    // "RSrs" (1) instead; the whole subtree is walked.
    static void CorrectSkeletonInheritType(KRudNode* node);

    // The light, camera and time settings and the global settings' values;
    // the time-warp sets held are let go and from's sets shared.
    void CopySettings(const KRudScene& from);
    // Type 1: an instance sharing this scene's properties; type 2: a new
    // scene with CopySettings. The clone is named "" and has none of this
    // scene's members. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudScene* TypedClone(KRudObject* container, int cloneType) const;

    // The document's construction, the root node, the settings and
    // "GlobalSettings"; a source scene's settings are copied.
    bool Construct(KRudObject* source) override;
    using KRudObject::Construct;

protected:
    KRudScene(KRudObjectRegistrar* manager, const char* name);
    ~KRudScene() override = default;

    // Frees the settings, lets the time-warp sets go and deletes the take
    // infos; with recursive destroys every member; then the document's
    // destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    void ReleaseTakeTimeWarpSets();
    void DeleteSettings();
    KRudGlobalSettings* CreateGlobalSettings();

    KRudNode* mRootNode = nullptr;
    KRudGlobalLightSettings* mGlobalLightSettings = nullptr;    // owned
    KRudGlobalCameraSettings* mGlobalCameraSettings = nullptr;  // owned
    KRudGlobalTimeSettings* mGlobalTimeSettings = nullptr;      // owned
    // Take name (case ignored) to a shared KRudTimeWarpSet.
    KSortedStringMap mTakeTimeWarpSets{20};
};

// Whether a property of object has, in the current take, a channel with at
// least one key.
bool KRudObjectIsAnimated(KRudObject* object);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDSCENE_H
