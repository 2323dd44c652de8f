// Internal to the Collada reader: what one Read gathers on its way.
#ifndef RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAREADSTATE_H
#define RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAREADSTATE_H

// Everything here belongs to one read: a read starts with it empty and
// empties it when it ends, so nothing of one file, neither its ids nor its
// elements, reaches the next. Objects listed here were made by the read for
// its own use; when it ends, those the imported scene does not hold go.

#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/khashslots.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktexthashtable.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladaprimitives.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltree.h"

namespace rudsdk_20102 {

class KRudCluster;
class KRudMesh;
class KRudNode;
class KRudNodeAttribute;
class KRudObject;
class KRudPose;
class KRudScene;
class KRudSurfaceMaterial;
class KRudTexture;

// What an animation of a sid drives: the kind ("matrix", "rotate",
// "scale", "translate", or a camera's or light's parameter such as "xfov"
// or "color") and the component (0, 1, 2 for x, y, z; 0 for a matrix or
// a parameter). The kind is a text that outlives the table: a literal or
// an element name of the parsed document.
struct KRudColladaSidTarget {
    const char* mKind;
    int mComponent;
};

// The kind of the sid of a transform element that a node's composed
// stack holds: no part of the node can take its animations.
constexpr const char* kComposedStepKind = "composed";

// A texture an effect gives a texture channel (the layer element type,
// 13 DiffuseColor ... 28) of a mesh layer, and whether it blends
// translucent (else additive), kept beside it as every binding of its
// material reads it.
struct KRudColladaTextureRecord {
    KRudTexture* mTexture;
    // The <texture>'s "texcoord": which UV set, thus which layer, of the
    // mesh it uses, as each binding of its material says.
    KString mTexcoord;
    int mChannel;
    bool mTranslucent;
};

// A "controller": a skin or a morph of a geometry (or of another
// controller), which nodes that instance it apply to a copy of the mesh.
struct KRudColladaController {
    KString mId;
    // "#" and the id of the geometry or controller it deforms.
    KString mSource;
    KRudAffineMatrix mBindShapeMatrix;
    // A cluster a joint, linked to a placeholder node named after the
    // joint; nodes copy them, and their copies link the joints' nodes
    // once the visual scene is read.
    KArrayTemplate<KRudCluster*> mClusters;
    // Whether the joints are named by node id (an IDREF_array), rather
    // than by sid (a Name_array).
    bool mJointsById = false;
    KRudPose* mBindPose = nullptr;
    // The geometry ids of the morph targets, and their weights.
    std::vector<KString> mMorphTargets;
    KString mMorphWeightsSource;
    std::vector<double> mMorphWeights;
};

// A material of a mesh, which its layer-0 material indices number: the
// material a node bound to its symbol, else (null) the symbol's
// placeholder.
struct KRudColladaMeshMaterial {
    KRudSurfaceMaterial* mBound;
    // The symbol's entry among the read's placeholders.
    int mPlaceholder;
};

// The materials of a mesh: count entries of the read's mesh materials from
// first on.
struct KRudColladaMeshMaterials {
    size_t mFirst = 0;
    size_t mCount = 0;
};

// The materials of each mesh of a read, by mesh. A mesh without an entry
// has none, as has one whose entry was cleared. Every mesh of a document
// gets an entry, and the nodes look theirs up in document order: the
// entries lie in one array, in the order filed, where the blocks of a
// node-based map would lie apart.
class KRudColladaMeshMaterialTable {
public:
    // The mesh's materials; null when it has no entry.
    const KRudColladaMeshMaterials* Find(const KRudMesh* mesh) const
    {
        const int found = EntryOf(mesh);
        return found >= 0 ? &mEntries[static_cast<size_t>(found)].mMaterials : nullptr;
    }
    // The mesh's materials, an empty entry filed first when it has none.
    KRudColladaMeshMaterials& FindOrInsert(const KRudMesh* mesh)
    {
        mSlots.Reserve(kFirstSlotCount);
        const uint32_t hash = HashOf(mesh);
        size_t slot = 0;
        const int found = Look(mesh, hash, slot);
        if (found >= 0)
            return mEntries[static_cast<size_t>(found)].mMaterials;
        mEntries.push_back({mesh, hash, KRudColladaMeshMaterials()});
        mSlots.Fill(slot, static_cast<int>(mEntries.size() - 1), mEntries.size(),
                    [this](size_t entry) { return mEntries[entry].mHash; });
        return mEntries.back().mMaterials;
    }
    // The mesh has no materials any more (a later mesh may take its place).
    void Forget(const KRudMesh* mesh)
    {
        const int found = EntryOf(mesh);
        if (found >= 0)
            mEntries[static_cast<size_t>(found)].mMaterials = KRudColladaMeshMaterials();
    }

private:
    static constexpr size_t kFirstSlotCount = 64;
    struct Entry {
        const KRudMesh* mMesh;
        uint32_t mHash;
        KRudColladaMeshMaterials mMaterials;
    };
    // Objects lie at least 16 bytes apart: the bits above those spread.
    static uint32_t HashOf(const KRudMesh* mesh)
    {
        return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(mesh) >> 4) * 0x9E3779B97F4A7C15ull >> 32);
    }
    int Look(const KRudMesh* mesh, uint32_t hash, size_t& slot) const
    {
        return mSlots.Look(
            hash, [&](int entry) { return mEntries[static_cast<size_t>(entry)].mMesh == mesh; }, slot);
    }
    // The mesh's entry, or -1.
    int EntryOf(const KRudMesh* mesh) const
    {
        size_t slot = 0;
        return mSlots.IsEmpty() ? -1 : Look(mesh, HashOf(mesh), slot);
    }

    std::vector<Entry> mEntries;
    KHashSlots mSlots;
};

// A material symbol of a mesh's primitive groups, and the placeholder
// material named after it, made when a node first takes the symbol
// unbound; the copies of the mesh share it.
struct KRudColladaPlaceholder {
    // Where the symbol starts among the read's placeholder symbols.
    size_t mSymbol;
    KRudSurfaceMaterial* mMaterial;
};

// A shape a morph added to the mesh of a node, which the morph's weights
// source animates.
struct KRudColladaMorphChannel {
    KString mNodeName;
    KString mTargetId;
    int mShapeIndex;
};

// A node's instance of a skin controller, whose clusters link the joints'
// placeholders until the joints are found among the visual scene's nodes,
// and the bind pose made for it.
struct KRudColladaSkinInstance {
    KRudNode* mNode;
    xmlNode* mInstance;
    const KRudColladaController* mController;
    KRudPose* mBindPose;
    // The node's element says nothing of its placement: the skin's bind
    // shape places it.
    bool mPlacedBySkin;
};

// The unit and up axis an <asset> gives what holds it, and all within
// unless a nested <asset> says otherwise.
struct KRudColladaFrame {
    // Metres a unit.
    double mMeter = 1.0;
    // The up axis: 0 X_UP, 1 Y_UP, 2 Z_UP.
    int mUpAxis = 1;
    bool operator==(const KRudColladaFrame& other) const
    {
        return mMeter == other.mMeter && mUpAxis == other.mUpAxis;
    }
    bool operator!=(const KRudColladaFrame& other) const { return !(*this == other); }
};

// A transform element of a node, which its "sid" names, and, once the
// node's pivot model takes it, what its animations drive there: the kind
// of a sid target ("translate", "rotate", "scale"; null: nothing) and the
// rotation's axis.
struct KRudColladaTransformStep {
    xmlNode* mElement;
    const xmlAttr* mSid;
    const char* mAnimated = nullptr;
    int mAxis = -1;
};

// A rotation a node hands to its children, to act before their own
// transforms: what its shearing transform leaves when the node keeps the
// rest as translation, rotation and scaling (krudcolladatransformstack.h).
struct KRudColladaTurn {
    bool mGiven = false;
    KRudAffineMatrix mMatrix;
};

// What stands about the samples of a node's animated <matrix> once its
// transform was converted to its parent's frame, turned by its parent or
// split: each sample M places the node as mBefore * M * mAfter.
struct KRudColladaMatrixPlacement {
    KRudAffineMatrix mBefore;
    KRudAffineMatrix mAfter;
};

// What a node an <instance_node> makes counts for, in control points,
// against what instancing may make: about the memory a node holds.
constexpr long long kInstancedNodeCost = 100;

struct KRudColladaReadState {
    // The parsed document.
    std::unique_ptr<ColladaXml::Tree> mDocument;
    // The last error reported, with where it was found once that is known:
    // why a read failed.
    KString mLastError;
    bool mLastErrorPlaced = false;
    // The control points instancing may still make, and the instances left
    // out past them.
    long long mInstancingLeft = 0;
    long long mInstancesCut = 0;
    // The geometries instanced once, when no instance takes a geometry's
    // own mesh: the first instance's copy stands for it and does not count.
    std::unordered_set<const KRudNodeAttribute*> mInstancedTemplates;
    // Whether the visual scene under merge was merged before: its copies
    // count as instancing.
    bool mRepeatMerge = false;
    // The "node" elements of the document by id, the first of each id,
    // gathered when an <instance_node> is first read.
    bool mNodeElementsGathered = false;
    KTextHashTable<xmlNode*> mNodeElements;
    // The "node" elements being read.
    std::unordered_set<const xmlNode*> mOpenNodes;
    // The frame of the document's <asset>, and that of each element an
    // <instance_node> names and of the elements holding it, once asked.
    KRudColladaFrame mDocumentFrame;
    std::unordered_map<const xmlNode*, KRudColladaFrame> mFrames;
    // The transform elements of the node under way.
    std::vector<KRudColladaTransformStep> mTransformSteps;
    // The "scene" element, and the "visual_scene" element read last.
    xmlNode* mSceneElement = nullptr;
    xmlNode* mCurrentVisualScene = nullptr;
    // Names of libraries and elements reported as unsupported already.
    KTextHashTable<bool> mReported;
    // Visual scene id -> the scene that holds its nodes.
    KTextHashTable<KRudScene*> mVisualScenes;
    // Every visual scene made, those whose id repeated an earlier one too.
    KArrayTemplate<KRudScene*> mMadeScenes;
    // The nodes read in place below the imported scene's root node, until
    // their visual scene is merged: a read that fails before takes them out.
    std::vector<KRudNode*> mInPlaceNodes;
    // The "animation" elements of the animation libraries, in document
    // order; they are read once the scene's nodes exist.
    KArrayTemplate<xmlNode*> mAnimations;
    // The bind poses made while the nodes of the visual scene under way
    // are read.
    KArrayTemplate<KRudPose*> mBindPoses;
    // The node of a visual scene -> its copy in the imported scene.
    std::unordered_map<const KRudNode*, KRudNode*> mNodeCopies;
    // Whether the visual scene under merge is merged for the last time, so
    // that its nodes and meshes may move rather than be copied.
    bool mLastMerge = false;
    // Geometry, camera or light id -> the attribute read from it, which
    // nodes instance by copy; an ambient light is filed as null, as its
    // colour went to the scene. Every attribute made so, its id repeated or not, is listed; the
    // list goes once no node can instance them any more.
    KTextHashTable<KRudNodeAttribute*> mGeometries;
    KArrayTemplate<KRudNodeAttribute*> mTemplates;
    // The meshes of mTemplates that the last node instancing them took,
    // which stay with that node; listed as taken (most meshes of a document
    // are), and sorted when the templates go.
    std::vector<const KRudNodeAttribute*> mTakenTemplates;
    // Geometry or controller id -> the instances of it that the visual
    // scenes have yet to read. The last one takes the mesh itself rather
    // than a copy, when nothing may use the mesh after it.
    KTextHashTable<int> mInstancesLeft;
    // Geometry id -> its "name", for a geometry that has one in a document
    // with controllers: the shapes of a morph go by their targets' names.
    KTextHashTable<KString> mGeometryNames;
    // Whether a controller library holds a controller: an empty one
    // changes nothing in the read.
    bool mHasControllers = false;
    // Whether the texture pass after the read may find a geometry: the
    // document has a geometry or controller library, or the scene read
    // into used a geometry before. Without either no node gets one.
    bool mMayUseGeometry = true;
    // Whether the document may hold animations: without any, nothing asks
    // what the nodes' sids drive or which node instances an element, and
    // neither is filed. A node read outside a Read files them.
    bool mHasAnimations = true;
    // Image id -> a texture holding its file names, which the textures of
    // effects copy.
    KTextHashTable<KRudTexture*> mImages;
    // The program's folder, once an image needed it.
    KString mModuleDirectory;
    // Effect id -> the material made from it, which materials copy.
    KTextHashTable<KRudSurfaceMaterial*> mEffects;
    // The images' textures and the effects' materials: no scene holds them,
    // and they go when the read ends.
    KArrayTemplate<KRudObject*> mShadingTemplates;
    // Material id -> the material. Those that the imported scene does not
    // hold when the read ends go: the texture converter gives the nodes
    // clones of the materials whose polygons show textures.
    KTextHashTable<KRudSurfaceMaterial*> mMaterials;
    // Effect id, and the id of each material made from the effect -> the
    // textures of the effect's colour parameters, which the polygons a
    // node binds the material to show.
    KTextHashTable<std::vector<KRudColladaTextureRecord>> mTextureChannels;
    // A mesh -> its materials: one per material symbol of its primitive
    // groups, which its layer-0 material indices number. They start as
    // placeholders named after the symbols, which the nodes that instance
    // the mesh replace with the materials they bind. Each copy of a mesh
    // has a list of its own. The lists lie one after another in
    // mMeshMaterialEntries, each one's entries together: most meshes have
    // one, and a block of its own would be a heap block a mesh.
    KRudColladaMeshMaterialTable mMeshMaterials;
    std::vector<KRudColladaMeshMaterial> mMeshMaterialEntries;
    // Most symbols are bound by every node: their placeholder materials are
    // made only for a node that takes them unbound.
    std::vector<KRudColladaPlaceholder> mPlaceholders;
    // What the end of a read still has to destroy unless the scene holds
    // it (KRudReaderCollada::DiscardReadObjects).
    std::vector<KRudObject*> mDiscarding;
    // Their symbols one after another, each zero-terminated: each mesh has
    // its own placeholders, and a text each would be a heap block a mesh.
    std::string mPlaceholderSymbols;
    const char* PlaceholderSymbol(int placeholder) const
    {
        return mPlaceholderSymbols.data() + mPlaceholders[static_cast<size_t>(placeholder)].mSymbol;
    }
    // What each mesh's primitive groups are read in.
    ColladaPrimitiveGroups::Buffers mPrimitiveBuffers;
    // "<node name>/<sid>" -> what the transform element of that sid drives,
    // in document order, filed while the document may hold animations; the
    // keys are put together in one buffer.
    KTextHashTable<std::vector<KRudColladaSidTarget>> mSidTargets;
    std::string mSidKey;
    // Node name -> the placement of its <matrix>'s samples, filed while
    // the document may hold animations for the nodes that have one.
    KTextHashTable<KRudColladaMatrixPlacement> mMatrixPlacements;
    // Controller id -> its record. The records' clusters and bind poses go
    // when the read ends.
    std::vector<std::unique_ptr<KRudColladaController>> mControllerRecords;
    KTextHashTable<KRudColladaController*> mControllers;
    // The nodes the records' clusters link in the joints' place; those
    // that nothing links any more go when the read ends.
    KArrayTemplate<KRudNode*> mLinkPlaceholders;
    // The skins instanced in the visual scene under way, and, while the
    // document has controllers, the element each of its nodes was read
    // from: the skins find their joints by the elements' sids once the
    // visual scene is read.
    std::vector<KRudColladaSkinInstance> mSkinInstances;
    std::unordered_map<const KRudNode*, xmlNode*> mElementsOfNodes;
    // The nodes whose elements say nothing of their placement, filed
    // while the document has controllers.
    std::unordered_set<const KRudNode*> mUnplacedNodes;
    // Morph weights source id -> the shapes it animates.
    KTextHashTable<std::vector<KRudColladaMorphChannel>> mMorphChannels;
    // Id of what a node instances -> the first node that instances it,
    // filed while the document may hold animations.
    KTextHashTable<KString> mInstancingNodes;
    // The imported scene's nodes by name, the first of each name that a
    // walk from its root meets, as the animations' channels find them:
    // filed at the first channel, once every node of the read is there.
    KTextHashTable<KRudNode*> mNodesByName;
    bool mNodesByNameFiled = false;
    // The span of the animation read, once a key was read.
    bool mAnimationRead = false;
    KTime mAnimationStart;
    KTime mAnimationStop;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_READ_INTERNAL_KRUDCOLLADAREADSTATE_H
