#ifndef RUDFILESDK_FORMATS_DXF_KRUDREADERDXF_H
#define RUDFILESDK_FORMATS_DXF_KRUDREADERDXF_H

// KRudReaderDxf: reads the surfaces of a text DXF file into a scene.
//
// 3DFACE entities and polyface meshes (POLYLINE entities whose VERTEX
// entities list vertices and faces) become mesh polygons; INSERT entities
// become nodes holding the inserted block's geometry. The option
// "Import|AdvOptGrp|Dxf|ObjectDerivation" groups the entities into nodes:
// one per layer (0, the default), one per entity (1), or one for the whole
// ENTITIES section (2). Equal vertices of a node are welded into one unless
// "Import|AdvOptGrp|Dxf|WeldVertices" is off. With "Import|AdvOptGrp|Dxf|
// ReferenceNode" (on by default) everything goes under a node "Rud_Root".
//
// DXF is Z-up: a point (x, y, z) is stored as (x, z, -y), the scene's Y-up
// axes, as the DXF writer's (x, y, z) to (x, -z, y) undone. A face keeps
// the file's corner order. A 3DFACE lists four corners and marks a triangle
// by repeating one of them, whichever: its distinct corners, in order, are
// a triangle when three, a quad when four, no face when fewer; a polyface
// face record the same with its vertex numbers. The colour of an
// entity (its own, else its layer's) becomes a Lambert material named
// "Material" and a number, one per colour. A layer whose colour is
// negative is off: its node is made invisible.
//
// A block is placed with its base point on the insertion point, under the
// insert's scaling and rotation about the file's Z axis. A block that
// inserts itself, even through others, is not inserted again; nor are
// blocks nested too deep, nor any once the inserts have read many times
// the file's size.
//
// Entities of other kinds (lines, text, light polylines, solids, ...) are
// read over and counted in one warning per kind; faces left out (of fewer
// than three distinct corners, or naming vertex 0 or one its polyface does
// not list) are counted by why in one warning. A layer, entity or block
// that gives no polygon gives no mesh. A file that cannot be a text DXF
// (binary data, a line that is no group code, an overlong line) or that
// ends inside its ENTITIES section is refused with eFILE_CORRUPTED and a
// text naming the cause.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/ksortedstringmap.h"
#include "rudfilesdk/io/krenamingstrategy.h"
#include "rudfilesdk/io/krudfilereaderbase.h"

namespace rudsdk_20102 {

class KRudDxfGeometry;
class KRudDxfPairReader;
class KRudImporter;
class KRudMesh;
class KRudNode;
class KRudScene;
class KRudSurfaceLambert;

class KRudReaderDxf : public KRudFileReaderBase {
public:
    KRudReaderDxf(KRudSdkManager& manager, int formatIndex);
    ~KRudReaderDxf() override;

    // The colour of a DXF colour index; colour stays as it is for an index
    // outside 1..255.
    static void GetIndexColor(int index, KRudVector4& color);

protected:
    // A new KRudStreamOptionsDxfReader, owned by the caller.
    KRudStreamOptions* DoGetReadOptions(bool parseFile) override;
    // Refuses a null document (eINVALID_DOCUMENT_HANDLE), one that is not a
    // scene (eDOCUMENT_NOT_SUPPORTED), no file (eFILE_NOT_OPENED) and null
    // options (eSTREAM_OPTIONS_NOT_SET).
    bool DoRead(KRudDocument* document, KRudStreamOptions* options) override;
    // The read's state is cleared, as at the end of every read.
    void AbandonRead(KRudDocument* document) override;

private:
    enum EDerivation { eBY_LAYER, eBY_ENTITY, eBY_BLOCK };

    // How a block is placed.
    struct InsertTransform {
        KRudVector4 mPoint;     // insertion point, in the file's axes
        KRudVector4 mScale{1.0, 1.0, 1.0, 0.0};
        double mRotation = 0.0;  // degrees about the file's Z
        KRudVector4 mBasePoint;  // the block's
    };

    bool ReadSections();
    void ReadTables();
    bool ReadEntities(KRudNode& parent);
    bool ReadEntitiesByEntity(KRudNode& parent);
    bool ReadEntitiesByLayer(KRudNode& parent);
    bool ReadBlockEntities(KRudNode& parent, const char* name, const InsertTransform& transform,
                           bool insertsUnderParent);
    // The 3DFACE under way into geometry, the one of its layer when
    // layers is given.
    bool Add3DFace(KRudDxfGeometry* geometry, KSortedStringMap* layers);
    // The POLYLINE under way, with its VERTEX entities.
    bool AddPolyline(KRudDxfGeometry* geometry, KSortedStringMap* layers);
    bool ReadInsert(KRudNode& parent);
    // Leaves the pairs after the named block's name; false when the file
    // defines no such block.
    bool FindBlock(const char* name, int& block);
    void IndexBlocks();
    // Counts an entity of a kind that gives no geometry.
    void SkipEntity(const char* kind);

    // The layer of the entity under way: its code 8 value, "" without one,
    // of length bytes.
    void SetEntityLayer(const char* layer, size_t length);
    // The entity's colour: its own index unless 0 or 256 (by block, by
    // layer), then the absolute value of its layer's.
    int EntityColor(int ownColor, bool hasColor);
    // The geometry of the entity's layer in layers, made on first need.
    KRudDxfGeometry* LayerGeometry(KSortedStringMap& layers);
    KRudSurfaceLambert* ColorMaterial(int color);
    // A node of the scene, named name or, when unique, a name made from it
    // that no node of this reader has had.
    KRudNode* CreateNode(const char* name, bool unique);
    // A mesh of the geometry for node; null when it cannot be made.
    // It takes over the geometry's storage.
    KRudMesh* BuildMesh(KRudDxfGeometry& geometry, KRudNode& node);
    // The mesh becomes node's attribute; without one the node is destroyed
    // and the result false, with the error set.
    bool AttachMesh(KRudDxfGeometry& geometry, KRudNode& node);

    bool Corrupted(const char* cause);
    bool PairFailure();
    void WarnOnce(const char* key, const char* text);
    void Clear();

    KRudScene* mScene = nullptr;
    KRudDxfPairReader* mPairs = nullptr;
    KNumberRenamingStrategy mRenaming;
    int mDerivation = eBY_LAYER;
    bool mWeld = true;
    bool mReferenceNode = true;

    KSortedStringMap mLayerColors;  // layer name -> colour index (as a pointer)
    KRudSurfaceLambert* mColorMaterials[256] = {};
    int mMaterialCount = 0;

    // The BLOCKS section: where it starts, and where each block's name
    // ends (the first block of a name counts).
    bool mBlocksFound = false;
    bool mBlocksIndexed = false;
    struct BlockPlace {
        int64_t mOffset;
        int64_t mLine;
    };
    int64_t mBlocksOffset = 0, mBlocksLine = 0;
    KSortedStringMap mBlockIndex;  // name -> place index + 1, exact
    KArrayTemplate<BlockPlace> mBlockPlaces;
    KArrayTemplate<int> mInsertStack;  // blocks being read, outermost first
    int64_t mPairBudget = 0;

    // The layer of the entity under way, and what its look-ups gave:
    // entities come in runs on one layer, which are looked up once.
    KString mEntityLayer;
    struct LayerMemo {
        const KSortedStringMap* mLayers = nullptr;  // of mGeometry
        KRudDxfGeometry* mGeometry = nullptr;
        bool mHasColor = false;
        int mColor = 0;  // the layer table's, as an entity's
    } mLayerMemo;
    KRudDxfGeometry* mLastLayerGeometry = nullptr;  // the layer geometry looked up last
    KArrayTemplate<uint64_t> mSpareWeldSlots;  // passed from layer to layer

    KSortedStringMap mSkippedKinds;  // entity name -> count (as a pointer), exact
    // Faces left out, by why: fewer than 3 distinct corners, a polyface
    // face naming vertex 0 (or none), or a vertex its polyface does not list.
    enum EDroppedFace { eTOO_FEW_CORNERS, eCORNER_ZERO, eCORNER_PAST_VERTICES, eDROPPED_FACE_REASONS };
    int64_t mDroppedFaces[eDROPPED_FACE_REASONS] = {};
    KSortedStringMap mWarned;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_DXF_KRUDREADERDXF_H
