// KRudReaderDxf: the read entry, the sections, the layer table, the
// derivations of nodes from entities, colours and meshes.

#include "rudfilesdk/formats/dxf/krudreaderdxf.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/formats/dxf/internal/kruddxfgeometry.h"
#include "rudfilesdk/formats/dxf/internal/kruddxfpairs.h"
#include "rudfilesdk/formats/dxf/kruddxfformat.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/io/internal/kruddroppedfaces.h"
#include "rudfilesdk/io/internal/krudoptionvalues.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarraytemplate.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// Entity kinds counted one by one before the rest are counted together.
constexpr int kMaxSkippedKinds = 64;
// How many pairs a read may take per byte of the file, inserts included,
// before no more blocks are inserted.
constexpr int64_t kPairsPerByte = 16;
// Added to the share per byte so that small files still have room for inserts: 1,000 bytes give 16
// * 1,000 + 1,000,000 = 1,016,000 pairs.
constexpr int64_t kPairAllowance = 1000000;

// The string maps hold pointers, so colours and counts are stored in the pointer's own bits.
// Nothing is allocated or freed for them, and the null of a name not found reads back as 0.
void* AsValue(int64_t number) { return reinterpret_cast<void*>(static_cast<intptr_t>(number)); }
int64_t AsNumber(void* value) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(value)); }

}  // namespace

KRudReaderDxf::KRudReaderDxf(KRudSdkManager& manager, int formatIndex)
    : KRudFileReaderBase(manager, formatIndex)
{
    mWarned.SetCaseSensitive(true);  // as block names are
}

KRudReaderDxf::~KRudReaderDxf() { Clear(); }

KRudStreamOptions* KRudReaderDxf::DoGetReadOptions(bool /*parseFile*/)
{
    return KRudStreamOptionsDxfReader::Create(mManager, "");
}

// Resets what belongs to a single read; the option values, warnings and last error stay for the
// caller. Materials and nodes belong to the scene, so only the pointers to them are dropped.
void KRudReaderDxf::Clear()
{
    mScene = nullptr;
    mPairs = nullptr;
    mLayerColors.Clear();
    std::fill(std::begin(mColorMaterials), std::end(mColorMaterials), nullptr);
    mMaterialCount = 0;
    mBlocksFound = mBlocksIndexed = false;
    mBlockIndex.Clear();
    mBlockPlaces.Clear();
    mInsertStack.Clear();
    mSkippedKinds.Clear();
    std::fill(std::begin(mDroppedFaces), std::end(mDroppedFaces), 0);
    mWarned.Clear();
    mEntityLayer = "";
    mLayerMemo = LayerMemo();
    mLastLayerGeometry = nullptr;
    mSpareWeldSlots.Clear();
}

// Warnings about dropped faces and skipped entities are added whether the sections were read to
// the end or not, so a failed read still reports them.
bool KRudReaderDxf::DoRead(KRudDocument* document, KRudStreamOptions* options)
{
    KRudScene* scene = SceneToRead(document);
    if (!scene)
        return false;
    KFile* file = GetFile();
    if (!file) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    if (!options) {
        mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
        return false;
    }
    if (const KRudIOSettings* settings = KRudIOSettings::GetInstance()) {
        mDerivation = KRudReadEnumOption(kDxfImportObjectDerivation, eBY_LAYER, mWarnings);
        mWeld = settings->GetBoolProp(kDxfImportWeldVertices, true);
        mReferenceNode = settings->GetBoolProp(kDxfImportReferenceNode, true);
    }
    // Comes before the scene and the pair budget are set, since state left by an earlier read
    // would otherwise mix with this one. It also leaves mPairs null, so an error found in the head
    // carries no line number.
    Clear();
    mError.ClearLastError();
    mScene = scene;

    // Text DXF files hold no NUL; the binary form has one in its first line.
    char head[256];
    file->Seek(0, 0);
    const size_t headLength = file->Read(head, sizeof head);
    // Seeks to the end, so that Tell gives the file's size for the budget.
    file->Seek(2, 0);
    mPairBudget = kPairsPerByte * file->Tell() + kPairAllowance;
    file->Seek(0, 0);
    if (std::memchr(head, '\0', headLength))
        return Corrupted("Binary DXF data: only text DXF files are read");

    KRudDxfPairReader pairs(*file);
    mPairs = &pairs;
    const bool result = ReadSections();
    // The texts stand in the order of the counters in mDroppedFaces; a new reason needs its place
    // in both.
    static const char* const kWhy[] = {"of fewer than 3 distinct corners", "with a corner 0",
                                       "with a corner past its polyface's vertices"};
    mWarnings += KRudDroppedFacesWarning(mDroppedFaces, kWhy);
    for (int i = 0; i < mSkippedKinds.GetCount(); ++i) {
        const char* kind = nullptr;
        const int64_t count = AsNumber(mSkippedKinds.GetFromIndex(i, &kind));
        // Holds just the fixed words and a number of up to 20 characters; the kind comes from the
        // file at any length and is appended separately.
        char warning[64];
        std::snprintf(warning, sizeof warning, "Not imported: %" PRId64 " ", count);
        mWarnings += warning;
        mWarnings += KRudQuotedText(kind);
        mWarnings += " entities\n";
    }
    // mPairs points to the local pair reader and must be dropped before that goes out of scope.
    Clear();
    return result;
}

void KRudReaderDxf::AbandonRead(KRudDocument* /*document*/) { Clear(); }

// Returns false in every case, so that a caller can report the error and fail in one statement.
bool KRudReaderDxf::Corrupted(const char* cause)
{
    char text[192];
    if (mPairs && mPairs->GetLineNumber() > 0)
        std::snprintf(text, sizeof text, "%s (line %" PRId64 ")", cause, mPairs->GetLineNumber());
    else
        std::snprintf(text, sizeof text, "%s", cause);
    mError.SetLastError(eFILE_CORRUPTED, text);
    return false;
}

// Turns a failure of the pair reader into the read's error and returns true if there was one.
// False means that the pairs simply ended, and the caller names the cause itself.
bool KRudReaderDxf::PairFailure()
{
    switch (mPairs->GetFailure()) {
    case KRudDxfPairReader::eNONE:
        return false;
    case KRudDxfPairReader::eNO_GROUP_CODE:
        Corrupted("A group code was expected");
        break;
    case KRudDxfPairReader::eBINARY_DATA:
        Corrupted("Binary data (a NUL byte) in a text DXF file");
        break;
    case KRudDxfPairReader::eLINE_TOO_LONG:
        Corrupted("A line longer than any of a DXF file");
        break;
    case KRudDxfPairReader::eOUT_OF_MEMORY:
        mError.SetLastError(eUNIDENTIFIED_ERROR, "Not enough memory to read the file");
        break;
    }
    return true;
}

void KRudReaderDxf::WarnOnce(const char* key, const char* text)
{
    // The keys are stored with a null value, so what Find returns cannot tell a known key from a
    // new one; the index it sets can.
    int warned = -1;
    mWarned.Find(key, &warned);
    if (warned >= 0)
        return;
    mWarned.Add(key, nullptr);
    mWarnings += text;
}

// Walks the sections in file order. TABLES has to come before ENTITIES for its layer colours to
// count, as reading ends with the entities. Pairs of other sections fall through the loop until
// the next SECTION.
bool KRudReaderDxf::ReadSections()
{
    KRudNode* parent = mScene->GetRootNode();
    if (mReferenceNode) {
        // The geometry keeps the scene's Y-up axes: the node is not turned
        // back to the file's, or a write and a read would turn a scene.
        KRudNode* reference = KRudNode::CreateInScene(mScene, "Rud_Root");
        if (reference) {
            parent->AddChild(reference);
            parent = reference;
        }
    }
    while (mPairs->Next()) {
        // A file that ends properly without entities is a successful read that adds no geometry.
        if (mPairs->Is(0, "EOF"))
            return true;
        if (!mPairs->Is(0, "SECTION"))
            continue;
        if (!mPairs->Next())
            break;
        if (mPairs->GetCode() != 2) {
            // The pair after SECTION is not a name and may itself start a section or end the file,
            // so the loop gets to see it again.
            mPairs->PushBack();
            continue;
        }
        if (mPairs->ValueIs("TABLES")) {
            ReadTables();
        } else if (mPairs->ValueIs("BLOCKS")) {
            // Just the place of the blocks is noted here; their contents pass through the loop
            // unread.
            const KRudDxfPairReader::Position position = mPairs->Tell();
            mBlocksFound = true;
            mBlocksOffset = position.mOffset;
            mBlocksLine = position.mLine;
        } else if (mPairs->ValueIs("ENTITIES")) {
            // The rest of the file is not read.
            return ReadEntities(*parent);
        }
    }
    // False either way: a failure of the pair reader keeps its own message, and only a plain end
    // of the file gets this one.
    return !PairFailure() &&
           Corrupted("The file ends without an ENTITIES section or an EOF marker");
}

// Collects the layers' colours. An end of the pairs is not reported here: the caller's next call
// of Next fails too and leads to the error.
void KRudReaderDxf::ReadTables()
{
    bool inLayerTable = false;
    while (mPairs->Next()) {
        if (mPairs->GetCode() != 0)
            continue;
        if (mPairs->ValueIs("ENDSEC"))
            return;
        if (mPairs->ValueIs("TABLE")) {
            if (!mPairs->Next())
                return;
            // Only a name in the pair right after TABLE is seen; without it the table's entries
            // are passed over.
            inLayerTable = mPairs->Is(2, "LAYER");
            // A table without its name: the pair is the table's next.
            if (mPairs->GetCode() == 0)
                mPairs->PushBack();
        } else if (mPairs->ValueIs("ENDTAB")) {
            inLayerTable = false;
        } else if (inLayerTable && mPairs->ValueIs("LAYER")) {
            KString name;
            int color = 0;
            while (mPairs->NextInEntity()) {
                if (mPairs->GetCode() == 2)
                    name = mPairs->GetValue();
                else if (mPairs->GetCode() == 62)
                    color = mPairs->GetInt();
            }
            // A name already stored with a colour other than 0 keeps it. The sign is stored as
            // well: a negative colour marks a layer that is off, which hides its node later.
            if (!name.IsEmpty() && !mLayerColors.Find(name.Buffer())) {
                mLayerColors.Add(name.Buffer(), AsValue(color));
                // The memo may hold a colour looked up before this entry existed.
                mLayerMemo = LayerMemo();
            }
        }
    }
}

bool KRudReaderDxf::ReadEntities(KRudNode& parent)
{
    bool result = false;
    switch (mDerivation) {
    case eBY_LAYER:
        result = ReadEntitiesByLayer(parent);
        break;
    case eBY_ENTITY:
        result = ReadEntitiesByEntity(parent);
        break;
    case eBY_BLOCK:
        result = ReadBlockEntities(parent, "ENTITIES", InsertTransform(), true);
        break;
    default:
        mError.SetLastError(eUNIDENTIFIED_ERROR, "Unknown object derivation");
        return false;
    }
    // The functions above return false without an error when the pairs run out. An error already
    // set is the more exact one and stays (-1 stands for none), then comes the pair reader's, and
    // last the early end.
    if (!result && mError.GetLastErrorID() == -1 && !PairFailure())
        Corrupted("The file ends inside the ENTITIES section");
    return result;
}

// Gives each face and polyline a node and mesh of its own. It stops at ENDBLK as well as ENDSEC,
// so the entities of a block can be read by the same loop.
bool KRudReaderDxf::ReadEntitiesByEntity(KRudNode& parent)
{
    while (mPairs->Next()) {
        if (mPairs->GetCode() != 0)
            continue;
        if (mPairs->ValueIs("ENDSEC") || mPairs->ValueIs("ENDBLK"))
            return true;
        const bool face = mPairs->ValueIs("3DFACE");
        if (face || mPairs->ValueIs("POLYLINE")) {
            // The node is made before the entity is read, so it has to be destroyed again if the
            // read fails or leaves no polygon.
            KRudNode* node = CreateNode(face ? "3DFACE" : "POLYLINE", true);
            if (!node)
                return false;
            // A single entity is not welded, whatever the option says.
            KRudDxfGeometry geometry(false);
            // One of the two arguments is null: here the polygons go straight to this geometry,
            // while by layer the map picks the geometry from the entity's layer.
            const bool read = face ? Add3DFace(&geometry, nullptr) : AddPolyline(&geometry, nullptr);
            if (!read) {
                node->Destroy();
                return false;
            }
            if (geometry.GetPolygonCount() == 0)
                node->Destroy();
            else if (!AttachMesh(geometry, *node))
                return false;
            else
                parent.AddChild(node);
        } else if (mPairs->ValueIs("INSERT")) {
            if (!ReadInsert(parent))
                return false;
        } else {
            SkipEntity(mPairs->GetValue());
        }
    }
    return false;
}

// Gathers the polygons of each layer over the whole list and makes the nodes only at its end, in
// the map's order, since a layer's entities may lie scattered through the file.
bool KRudReaderDxf::ReadEntitiesByLayer(KRudNode& parent)
{
    KSortedStringMap layers;  // layer name -> KRudDxfGeometry*, ignoring case
    struct Owner {
        KSortedStringMap& mLayers;
        LayerMemo& mMemo;
        KRudDxfGeometry*& mLast;
        ~Owner()
        {
            for (int i = 0; i < mLayers.GetCount(); ++i)
                delete static_cast<KRudDxfGeometry*>(mLayers.GetFromIndex(i));
            // The memo and the last geometry point into this map. Left set, they would lead to
            // deleted geometry, even through the memo's own check if a later map lay at the same
            // address.
            mMemo = LayerMemo();
            mLast = nullptr;
        }
    } owner{layers, mLayerMemo, mLastLayerGeometry};
    while (mPairs->Next()) {
        if (mPairs->GetCode() != 0)
            continue;
        if (mPairs->ValueIs("3DFACE")) {
            if (!Add3DFace(nullptr, &layers))
                return false;
        } else if (mPairs->ValueIs("POLYLINE")) {
            if (!AddPolyline(nullptr, &layers))
                return false;
        } else if (mPairs->ValueIs("INSERT")) {
            if (!ReadInsert(parent))
                return false;
        } else if (mPairs->ValueIs("ENDSEC") || mPairs->ValueIs("ENDBLK")) {
            for (int i = 0; i < layers.GetCount(); ++i) {
                const char* layer = nullptr;
                auto* geometry = static_cast<KRudDxfGeometry*>(layers.GetFromIndex(i, &layer));
                // Light polylines and dropped faces leave a layer without
                // polygons: it gives no node.
                if (geometry->GetPolygonCount() == 0)
                    continue;
                KRudNode* node = CreateNode(layer, true);
                if (!node || !AttachMesh(*geometry, *node))
                    return false;
                // A layer that is off keeps its geometry in a hidden node; with colour -7, the
                // node is invisible and its polygons still use colour 7.
                if (AsNumber(mLayerColors.Find(layer)) < 0)
                    node->SetVisibility(false);
                parent.AddChild(node);
            }
            return true;
        } else {
            SkipEntity(mPairs->GetValue());
        }
    }
    return false;
}

// Only counts the entity; its pairs have codes other than 0 and are passed over by the caller's
// loop.
void KRudReaderDxf::SkipEntity(const char* kind)
{
    // SEQEND closes the VERTEX list of a POLYLINE, which was read.
    if (std::strcmp(kind, "SEQEND") == 0)
        return;
    if (!*kind)
        kind = "(unnamed)";
    int index = -1;
    if (!mSkippedKinds.Find(kind, &index)) {
        // Bounds the map for files with endless made-up kinds: after 64 of them, new ones share
        // the entry "other".
        if (mSkippedKinds.GetCount() >= kMaxSkippedKinds)
            kind = "other";
        // Looks again because the kind may now be "other", which an earlier entity may have added.
        if (!mSkippedKinds.Find(kind, &index)) {
            mSkippedKinds.Add(kind, AsValue(0));
            // Finds the index of the new entry, which the count below is raised through.
            mSkippedKinds.Find(kind, &index);
        }
    }
    if (void** count = mSkippedKinds.GetValueRefAt(index))
        *count = AsValue(AsNumber(*count) + 1);
}

void KRudReaderDxf::SetEntityLayer(const char* layer, size_t length)
{
    // Mostly the same layer as the entity before: told by its length first.
    if (size_t(mEntityLayer.GetLen()) == length && std::memcmp(mEntityLayer.Buffer(), layer, length) == 0)
        return;
    // The assignment takes no length, so the text has to end with a NUL. The memo holds the
    // geometry and colour of the layer just left and goes with it.
    mEntityLayer = layer;
    mLayerMemo = LayerMemo();
}

// Finds or creates the geometry of the current entity's layer in the given map; null when memory
// runs out. SetEntityLayer has to come first.
KRudDxfGeometry* KRudReaderDxf::LayerGeometry(KSortedStringMap& layers)
{
    // The map is compared too, since the same layer name may be looked up in another map, which
    // holds a geometry of its own.
    if (mLayerMemo.mGeometry && mLayerMemo.mLayers == &layers)
        return mLayerMemo.mGeometry;
    auto* geometry = static_cast<KRudDxfGeometry*>(layers.Find(mEntityLayer.Buffer()));
    if (!geometry) {
        geometry = new (std::nothrow) KRudDxfGeometry(mWeld, &mSpareWeldSlots);
        if (geometry && !layers.Add(mEntityLayer.Buffer(), geometry)) {
            delete geometry;
            return nullptr;
        }
    }
    mLayerMemo.mLayers = &layers;
    mLayerMemo.mGeometry = geometry;
    // Layers mostly come in long runs: the one left passes its weld's
    // working memory on to the next.
    if (geometry && mLastLayerGeometry && mLastLayerGeometry != geometry)
        mLastLayerGeometry->PauseWelding();
    mLastLayerGeometry = geometry;
    return geometry;
}

// An entity's own colour counts unless it is 0 (by block) or 256 (by layer); both take the
// layer's. With 256 on a layer of colour -7 the result is 7, and on an unknown layer it is 0,
// which gives no material.
int KRudReaderDxf::EntityColor(int ownColor, bool hasColor)
{
    if (hasColor && ownColor != 0 && ownColor != 256)
        return ownColor;
    if (!mLayerMemo.mHasColor) {
        mLayerMemo.mColor = int(std::llabs(AsNumber(mLayerColors.Find(mEntityLayer.Buffer()))));
        mLayerMemo.mHasColor = true;
    }
    return mLayerMemo.mColor;
}

// Writes the colour of an index from 1 to 255 and leaves the fourth component alone. For any other
// index the colour stays as the caller set it.
void KRudReaderDxf::GetIndexColor(int index, KRudVector4& color)
{
    static const double kBasic[10][3] = {{0, 0, 0}, {1, 0, 0},       {1, 1, 0},
                                         {0, 1, 0}, {0, 1, 1},       {0, 0, 1},
                                         {1, 0, 1}, {1, 1, 1},       {0.502, 0.502, 0.502},
                                         {0.753, 0.753, 0.753}};
    // One channel's strength in quarters around 24 hues; the three channels read the same ramp 8
    // steps apart.
    static const int kRamp[24] = {4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    static const double kShade[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    if (index >= 1 && index <= 9) {
        color.Set(kBasic[index][0], kBasic[index][1], kBasic[index][2], color[3]);
    } else if (index >= 10 && index <= 249) {
        // Three thirds of the hue circle, each starting at another primary.
        const int third = (index - 10) / 80;
        // The hue within its third, 0 to 7, so the largest place read is 7 + 16 = 23. Index 30 has
        // hue 2 and reads places 2, 18 and 10: 4, 2 and 0 quarters, the orange (1, 0.5, 0).
        const int i = (index - 10 - 80 * third) / 10;
        const int offsets[3][3] = {{0, 16, 8}, {8, 0, 16}, {16, 8, 0}};
        for (int c = 0; c < 3; ++c) {
            double value = kRamp[i + offsets[third][c]] / 4.0;
            // Odd indices are mixed halfway with white before the shade is applied: 31 gives (1,
            // 0.75, 0.5).
            if (index % 2 == 1)
                value = (1.0 + value) / 2.0;
            // Each two last digits share a shade, from 0 and 1 at full strength to 8 and 9 at
            // 0.15; 34 is the orange of 30 at half strength.
            color[c] = value * kShade[(index % 10) / 2];
        }
    } else if (index >= 250 && index <= 255) {
        // Six even steps from 0.33 at 250 to 5 * 0.134 + 0.33 = 1.0 at 255.
        const double grey = (index % 10) * 0.134 + 0.33;
        color.Set(grey, grey, grey, color[3]);
    }
}

// Creates a colour's material on first use and shares it among all meshes of the read. The colour
// indexes the array unchecked, so the caller has to keep it in range.
KRudSurfaceLambert* KRudReaderDxf::ColorMaterial(int color)
{
    KRudSurfaceLambert*& material = mColorMaterials[color];
    if (material)
        return material;
    KString name("Material");
    name.AppendInt(mMaterialCount);
    material = KRudSurfaceLambert::Create(mManager, name.Buffer());
    if (!material)
        return nullptr;
    ++mMaterialCount;
    mScene->AddMember(material);
    KRudVector4 rgb(1.0, 1.0, 1.0, 1.0);
    GetIndexColor(color, rgb);
    const rudDouble3 diffuse{{rgb[0], rgb[1], rgb[2]}};
    material->GetDiffuseColor().Set(&diffuse, eRUD_VECTOR);
    return material;
}

// The node has no parent yet: the caller adds it to one or destroys it. On null the error is
// already set.
KRudNode* KRudReaderDxf::CreateNode(const char* name, bool unique)
{
    KName uniqueName(name);
    if (unique)
        mRenaming.Rename(uniqueName);
    KRudNode* node = KRudNode::CreateInScene(mScene, uniqueName.GetCurrentName().Buffer());
    if (!node)
        mError.SetLastError(eUNIDENTIFIED_ERROR, "Not enough memory for a node");
    return node;
}

// Takes the node over on failure: it is destroyed and the error set, so the caller may only
// return.
bool KRudReaderDxf::AttachMesh(KRudDxfGeometry& geometry, KRudNode& node)
{
    KRudMesh* mesh = BuildMesh(geometry, node);
    if (!mesh) {
        node.Destroy();
        mError.SetLastError(eUNIDENTIFIED_ERROR, "Not enough memory for a mesh");
        return false;
    }
    node.SetNodeAttribute(mesh);
    return true;
}

// Moves the geometry's arrays into a new mesh instead of copying them, which leaves the geometry
// of no further use for polygons. The colour runs are not moved and still serve for the materials.
KRudMesh* KRudReaderDxf::BuildMesh(KRudDxfGeometry& geometry, KRudNode& node)
{
    KRudMesh* mesh = KRudMesh::Create(mManager, "");
    if (!mesh)
        return nullptr;
    mScene->AddMember(mesh);
    const bool colored = geometry.HasColor();
    if (colored)
        mesh->InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
    // Read before TakePolygons empties the geometry; the last colour run needs it as its end.
    const int polygonCount = geometry.GetPolygonCount();
    mesh->TakeControlPoints(geometry.TakeVertices());
    if (!mesh->TakePolygons(geometry.TakePolygons(), geometry.TakeCorners())) {
        mesh->Destroy();
        return nullptr;
    }
    if (!colored)
        return mesh;
    // The polygons' material indices are written in place, run by run:
    // each colour's material on the node, found on its first polygon.
    KRudLayerElementArrayTemplate<int>* indices = nullptr;
    int* items = nullptr;
    if (polygonCount > 0 && mesh->GetMaterialIndices(&indices)) {
        items = KRudResizeAndLock(*indices, polygonCount, KRudLayerElementArray::eLOCK_READ_WRITE);
        if (!items) {
            mesh->Destroy();
            return nullptr;
        }
    }
    int materialIndices[256];
    // -2 means that the colour was not looked up yet, -1 that it has no material; a colour that
    // failed is thus not tried again for each of its runs.
    std::fill(std::begin(materialIndices), std::end(materialIndices), -2);
    const KArrayTemplate<KRudDxfGeometry::ColorRun>& runs = geometry.GetColorRuns();
    for (int run = 0; run < runs.GetCount(); ++run) {
        const int color = runs[run].mColor;
        int material = -1;
        if (color >= 1 && color <= 255) {
            int& index = materialIndices[color];
            if (index == -2) {
                KRudSurfaceLambert* colorMaterial = ColorMaterial(color);
                index = colorMaterial ? mesh->AddMaterial(colorMaterial, 0, &node) : -1;
                // Without an index from AddMaterial, the material may still be on the node
                // already, and its place there is used.
                for (int m = 0; colorMaterial && index < 0 && m < node.GetMaterialCount(); ++m) {
                    if (node.GetMaterial(m) == colorMaterial)
                        index = m;
                }
            }
            material = index;
        }
        // A run reaches to the start of the next one: with runs starting at 0 and 3 and 10
        // polygons, they cover 0 to 2 and 3 to 9. Polygons of colours outside 1 to 255 get -1.
        const int end = run + 1 < runs.GetCount() ? runs[run + 1].mFirstPolygon : polygonCount;
        if (items)
            std::fill(items + runs[run].mFirstPolygon, items + end, material);
    }
    // Ends the lock taken for writing the indices in place; items must not be used after it.
    if (items)
        indices->Release(&items);
    return mesh;
}

}  // namespace rudsdk_20102
