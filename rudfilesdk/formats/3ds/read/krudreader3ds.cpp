// KRudReader3DS: the file, the read entry and the toolkit records.

#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/chunk3ds.h"
#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/3dskey.h"
#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsunits.h"
#include "rudfilesdk/formats/3ds/krud3dsformat.h"
#include "rudfilesdk/formats/3ds/read/internal/krud3dsread.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/internal/krudreadleftovers.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// An option counts as on when there are no settings at all, and true is also the fallback handed
// to the look-up. DoRead sets every switch through here, so the initial values in KRud3dsRead,
// such as false for mFilter, do not decide a read.
bool Option(const KRudIOSettings* settings, const char* path)
{
    return !settings || settings->GetBoolProp(path, true);
}

}  // namespace

KRudReader3DS::KRudReader3DS(KRudSdkManager& manager, int formatIndex)
    : KRudReader(manager, formatIndex)
{
}

// Closed here and not left to the base destructor, where virtual calls no longer reach this
// class's overrides.
KRudReader3DS::~KRudReader3DS() { FileClose(); }

bool KRudReader3DS::DoFileOpen(const char* fileName)
{
    // A reader opened twice lets go of its first file here. This also leaves mFile null, so a
    // failed open below leaves the reader closed.
    DoFileClose();
    // The error stack is shared by the whole process: entries left by earlier work would make the
    // HasErrors3ds test below refuse a good file.
    ClearErrors3ds();
    File3ds* file = fileName ? OpenFile3ds(fileName, "rb") : nullptr;
    if (!file || !file->mStream || HasErrors3ds()) {
        // The toolkit can hand back a file without a stream, or one with errors. Either is closed
        // here, and the errors are cleared so that they do not outlast the failed open.
        CloseAllFiles3ds();
        ClearErrors3ds();
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    mFile = file;
    mFolder = KPathGetFolder(KPathGetFullPath(fileName).Buffer());
    return true;
}

bool KRudReader3DS::DoFileClose()
{
    // Works without an open file too, which is how DoFileOpen calls it.
    ReleaseToolkitData();
    return true;
}

bool KRudReader3DS::IsFileOpen() { return mFile != nullptr; }

KRudStreamOptions* KRudReader3DS::DoGetReadOptions(bool /*parseFile*/)
{
    KRudStreamOptions* options = KRudStreamOptions3dsReader::Create(mManager, "");
    if (options)
        options->Reset();
    return options;
}

// Ends a read and closes the file, and may be called at any stage or twice, since both members are
// null afterwards. DoRead calls it once reading has started, whether that succeeds or not, so
// another read needs another open.
void KRudReader3DS::ReleaseToolkitData()
{
    // Destroying the state releases the records, the mesh settings and the database while the
    // toolkit's file is still open.
    mRead.reset();
    if (mFile) {
        CloseAllFiles3ds();
        mFile = nullptr;
    }
}

// Each warning takes a line of its own in the text gathered so far.
void KRudReader3DS::Warn(const char* text)
{
    mWarnings += text;
    mWarnings += "\n";
}

// The toolkit reports through its process-wide error stack: the first
// entry names the cause.
bool KRudReader3DS::ToolkitFailed()
{
    if (!HasErrors3ds())
        return false;
    // The code is the same for every toolkit failure; only the message of the first entry tells
    // them apart. The stack is not cleared, so later HasErrors3ds tests still see the failure.
    mError.SetLastError(eFILE_CORRUPTED, GetErrorEntry3ds(0).mMessage);
    return true;
}

bool KRudReader3DS::DoRead(KRudDocument* document, KRudStreamOptions* options)
{
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return false;
    }
    if (!document->Is(KRudScene::ClassId)) {
        mError.SetLastErrorID(eDOCUMENT_NOT_SUPPORTED);
        return false;
    }
    mError.ClearLastError();
    // Missing or foreign options are noted but do not stop the read: nothing below uses them, the
    // switches come from the process-wide settings.
    if (!options || !options->Is(KRudStreamOptions3dsReader::ClassId))
        mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
    if (!mFile) {
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    // ReadRecords takes any entry on the stack for a failure of this file, so the stack has to be
    // empty before the first toolkit call.
    ClearErrors3ds();
    mRead.reset(new (std::nothrow) KRud3dsRead);
    if (!mRead) {
        mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
        ReleaseToolkitData();
        return false;
    }
    KRud3dsRead& read = *mRead;
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    read.mTexture = Option(settings, k3dsImportTexture);
    read.mMaterial = Option(settings, k3dsImportMaterial);
    read.mAnimation = Option(settings, k3dsImportAnimation);
    read.mMesh = Option(settings, k3dsImportMesh);
    read.mLight = Option(settings, k3dsImportLight);
    read.mCamera = Option(settings, k3dsImportCamera);
    read.mFilter = Option(settings, k3dsImportFilter);
    read.mAmbientLight = Option(settings, k3dsImportAmbientLight);
    read.mSmoothgroup = Option(settings, k3dsImportSmoothgroup);
    read.mReferenceNode = Option(settings, k3dsImportReferenceNode);
    read.mRescaling = Option(settings, k3dsImportRescaling);

    KRudScene& scene = *static_cast<KRudScene*>(document);
    // The scene is first handed on once every record has been read, so a damaged file found by
    // ReadRecords leaves it untouched.
    const bool result = ReadRecords(read) && BuildScene(read, scene);
    ReleaseToolkitData();
    return result;
}

// Cleans up after a read that was left before DoRead released its state, as by an exception. After
// a DoRead that returned, mRead is null and no material is discarded.
void KRudReader3DS::AbandonRead(KRudDocument* document)
{
    // Must come before the release below, which destroys the list of materials this call needs.
    if (KRudScene* scene = KRudCast<KRudScene>(document); scene && mRead)
        KRudDiscardUnheld(*scene, mRead->mMaterialObjects);
    ReleaseToolkitData();
}

namespace {

// The toolkit's read of the index-th record of a kind.
template <typename Record>
using GetByIndex = void (*)(Database3ds*, uint32_t, Record**);

// Reads count records by index into records; false at the first toolkit
// failure. A record the toolkit leaves unmade is skipped.
template <typename Owned>
bool ReadByIndex(Database3ds* database, uint32_t count, std::vector<Owned>& records,
                 GetByIndex<typename Owned::element_type> get)
{
    // Room for all records up front also means emplace_back never allocates, so no exception can
    // lose a raw record before its owner holds it.
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        typename Owned::pointer record = nullptr;
        get(database, i, &record);
        // Taken over before the error test, so that a record made by a failing call is released
        // with the others. Skipped records leave no gap: if record 1 of 3 is unmade, record 2 of
        // the file lands at index 1.
        if (record)
            records.emplace_back(record);
        if (HasErrors3ds())
            return false;
    }
    return true;
}

// Maps each name to its record's index in the vector. emplace leaves an existing entry alone, so
// the first record of a name wins: with "Box" at 0 and 3, the name gives 0. A record without a
// name is entered as "".
template <typename Owned>
void IndexByName(const std::vector<Owned>& records, KRud3dsNames<int>& names)
{
    names.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        names.emplace(records[i]->mName, int(i));
}

// The node records read by index, or, for a file without any, one made
// from each object of the kind: named after it, its one key (made by
// place) holding where the object stands.
template <typename Node, typename Object, typename Place>
bool ReadNodes(Database3ds* database, uint32_t count, std::vector<Node>& nodes,
               const std::vector<Object>& objects,
               GetByIndex<typename decltype(Node::mMotion)::element_type> get, Place place)
{
    using Owned = decltype(Node::mMotion);
    // A single node record in the file is enough to take this way: objects that have no node then
    // get none made here.
    if (count > 0) {
        std::vector<Owned> records;
        const bool read = ReadByIndex(database, count, records, get);
        nodes.resize(records.size());
        for (size_t i = 0; i < records.size(); ++i)
            nodes[i].mMotion = std::move(records[i]);
        return read;
    }
    nodes.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        typename Owned::pointer motion = nullptr;
        place(*objects[i], &motion);
        // Owned before the error test, so a motion that was only partly set up is still released.
        nodes[i].mMotion.reset(motion);
        // Has to precede the naming, since a failed Init call may have left motion null.
        if (HasErrors3ds())
            return false;
        // Running out of memory here only pushes an error. The next round's test sees it, or,
        // after the last object, the ToolkitFailed test at the end of ReadRecords.
        SetName3ds(motion->mName, objects[i]->mName);
        nodes[i].mFromObject = true;
    }
    return true;
}

// Whether the top chunk ends within the file and every other within its
// parent: the toolkit keeps a chunk that runs past its parent, whose data
// would be read from the chunks behind it.
bool ChunksFit(const Chunk3ds& top, uint64_t fileSize)
{
    // Widened to 64 bits before adding, so a sum past 32 bits does not wrap: 4294967280 + 32 stays
    // 4294967312 and is refused, where a wrapped 16 would pass.
    if (uint64_t{top.mPosition} + top.mLength > fileSize)
        return false;
    // A list of chunks still to visit instead of recursion: deep nesting in a file then costs heap
    // room and not call stack.
    std::vector<const Chunk3ds*> pending{&top};
    while (!pending.empty()) {
        const Chunk3ds& parent = *pending.back();
        pending.pop_back();
        const uint64_t end = uint64_t{parent.mPosition} + parent.mLength;
        for (const Chunk3ds* child = parent.mChildren; child; child = child->mNext) {
            // Ending exactly with the parent is allowed. In a parent at 0 of length 100, a child
            // at 90 may be 10 long, but not 11.
            if (uint64_t{child->mPosition} + child->mLength > end)
                return false;
            pending.push_back(child);
        }
    }
    return true;
}

// The colour tracks of the motions hold points: red goes to x, green to y and blue to z.
Point3ds PointOf(const ColorF3ds& color) { return Point3ds{color.mRed, color.mGreen, color.mBlue}; }

}  // namespace

// Fills the state in the order later steps need: the chunk tree and its checks, the settings and
// scale, the object records, then the node records, which may be made from the objects, and last
// the look-ups by name. The early returns free nothing themselves, as the state owns what was
// read.
bool KRudReader3DS::ReadRecords(KRud3dsRead& read)
{
    InitDatabase3ds(&read.mDatabase);
    CreateDatabase3ds(mFile, read.mDatabase);
    if (ToolkitFailed())
        return false;
    // The toolkit loads a file of any other kind (a text, an image) as one
    // chunk without children: there is no scene in it.
    const DatabaseType3ds type = GetDatabaseType3ds(read.mDatabase);
    if (type != eDB3DS_MESH_FILE && type != eDB3DS_PROJECT_FILE) {
        mError.SetLastError(eFILE_CORRUPTED,
                            "The file is no 3DS scene: its first chunk is neither a mesh file's nor a project's");
        return false;
    }
    // Done before any record is read, since the record calls work on the chunks of this tree.
    if (!ChunksFit(*read.mDatabase->mTop, mFile->mSize)) {
        mError.SetLastError(eFILE_CORRUPTED, "The file is damaged: a chunk runs past the chunk or the file holding it");
        return false;
    }
    InitMeshSettings3ds(&read.mSettings);
    GetMeshSettings3ds(read.mDatabase, &read.mSettings);
    if (ToolkitFailed())
        return false;
    // With rescaling a master scale of 10 gives 25.4 and one of 0 gives 2.54; without rescaling
    // they give 10 and 1.
    read.mFactor = K3dsUnitFactor(read.mRescaling, read.mSettings->mMasterScale);
    KfSettings3ds* keyframer = nullptr;
    GetKfSettings3ds(read.mDatabase, &keyframer);
    // Segment frames are counted at 30 a second, so a first frame of 45 starts at 1.5 seconds. The
    // 64-bit product keeps high frame numbers from overflowing. Without a segment in use the start
    // stays 0.
    if (keyframer && keyframer->mSegment.mInUse)
        read.mSegmentStart = KTime(int64_t{keyframer->mSegment.mFirst} * (KTime::kTicksPerSecond / 30));
    // Released ahead of the error test, because this record is a plain pointer that the return
    // below would leak.
    ReleaseKfSettings3ds(&keyframer);
    if (ToolkitFailed())
        return false;

    Database3ds* database = read.mDatabase;
    // Meshes and materials are read whatever their switches say, while lights and cameras are read
    // only when wanted. Object nodes may have to be made from the meshes.
    bool good = ReadByIndex(database, GetMeshCount3ds(database), read.mMeshes, GetMeshByIndex3ds);
    if (good && read.mLight)
        good = ReadByIndex(database, GetOmnilightCount3ds(database), read.mOmnilights,
                           GetOmnilightByIndex3ds) &&
               ReadByIndex(database, GetSpotlightCount3ds(database), read.mSpotlights,
                           GetSpotlightByIndex3ds);
    if (good && read.mCamera)
        good = ReadByIndex(database, GetCameraCount3ds(database), read.mCameras, GetCameraByIndex3ds);
    if (good)
        good = ReadByIndex(database, GetMaterialCount3ds(database), read.mMaterials,
                           GetMaterialByIndex3ds);
    // A count of 0 makes ReadByIndex return true without looking at the error stack, so an error
    // is tested for here as well before going on.
    if (good && !HasErrors3ds()) {
        const uint32_t count = GetObjectNodeCount3ds(database);
        read.mMeshesInPlace = count == 0;
        good = ReadNodes(database, count, read.mObjectNodes, read.mMeshes, GetObjectMotionByIndex3ds,
                         [](const MeshObject3ds&, ObjectMotion3ds** motion) {
                             // Unlike lights and cameras, a node made for a mesh asks for no keys
                             // and takes no place from the record: the vertices stay as stored, as
                             // mMeshesInPlace says.
                             InitObjectMotion3ds(motion, 0, 0, 0, 0, 0);
                         });
    }
    if (good && read.mLight && !HasErrors3ds()) {
        good = ReadNodes(database, GetOmnilightNodeCount3ds(database), read.mOmnilightNodes,
                         read.mOmnilights, GetOmnilightMotionByIndex3ds,
                         [](const Light3ds& light, OmnilightMotion3ds** motion) {
                             InitOmnilightMotion3ds(motion, 1, 1);
                             // The writes below go through the pointer and into the first key,
                             // neither of which can be counted on after a failed Init call.
                             if (HasErrors3ds())
                                 return;
                             (*motion)->mPosition.mValues[0] = light.mPosition;
                             (*motion)->mColor.mValues[0] = PointOf(light.mColor);
                         }) &&
               ReadNodes(database, CountNodesOfTag3ds(database, SPOTLIGHT_NODE_TAG),
                         read.mSpotlightNodes, read.mSpotlights, GetSpotlightMotionByIndex3ds,
                         [](const Light3ds& light, SpotlightMotion3ds** motion) {
                             // The five counts of 1 provide for the five tracks filled below;
                             // nothing is written to the track asked for with 0.
                             InitSpotlightMotion3ds(motion, 1, 1, 1, 1, 0, 1);
                             if (HasErrors3ds())
                                 return;
                             (*motion)->mPosition.mValues[0] = light.mPosition;
                             (*motion)->mColor.mValues[0] = PointOf(light.mColor);
                             // A light without spot data keeps the hotspot, falloff and target
                             // values that the Init call gave its keys.
                             if (light.mSpot) {
                                 (*motion)->mHotspot.mValues[0] = light.mSpot->mHotspot;
                                 (*motion)->mFalloff.mValues[0] = light.mSpot->mFalloff;
                                 (*motion)->mTargetPosition.mValues[0] = light.mSpot->mTarget;
                             }
                         });
    }
    if (good && read.mCamera && !HasErrors3ds()) {
        good = ReadNodes(database, GetCameraNodeCount3ds(database), read.mCameraNodes, read.mCameras,
                         GetCameraMotionByIndex3ds,
                         [](const Camera3ds& camera, CameraMotion3ds** motion) {
                             InitCameraMotion3ds(motion, 1, 1, 1, 1);
                             if (HasErrors3ds())
                                 return;
                             (*motion)->mPosition.mValues[0] = camera.mPosition;
                             (*motion)->mFieldOfView.mValues[0] = camera.mFieldOfView;
                             (*motion)->mRoll.mValues[0] = camera.mRoll;
                             (*motion)->mTargetPosition.mValues[0] = camera.mTarget;
                         });
    }
    // A record read short of its count stops the read with the toolkit's
    // failure.
    if (ToolkitFailed() || !good)
        return false;
    // Indexed only now that the vectors are complete. Kinds that were switched off have empty
    // vectors and so give empty look-ups.
    IndexByName(read.mMeshes, read.mMeshByName);
    IndexByName(read.mOmnilights, read.mOmnilightByName);
    IndexByName(read.mSpotlights, read.mSpotlightByName);
    IndexByName(read.mCameras, read.mCameraByName);
    IndexByName(read.mMaterials, read.mMaterialByName);
    WarnOfLongNames(read);
    return true;
}

// Gathers warnings only; no name is changed and the read does not fail. It runs after all records
// are in, so each node has its motion and can be looked into without a test.
void KRudReader3DS::WarnOfLongNames(const KRud3dsRead& read)
{
    // Each name of a kind once, whichever records hold it. The names stay
    // in the records while this runs: they are looked up where they are.
    std::unordered_map<std::string_view, std::unordered_set<std::string_view, KTextHasher>> said;
    const auto check = [&](const char* kind, size_t limit, const char* name) {
        const std::string_view text(name);
        // The order matters: only a name that is too long is entered in said, and mWarnings.Names
        // is asked only for one not entered before. Names are kept apart by kind, so one text can
        // be reported both as an object and as an instance.
        if (text.size() <= limit || !said[kind].insert(text).second ||
            !mWarnings.Names("names longer than their field"))
            return;
        mWarnings += "The ";
        mWarnings += kind;
        mWarnings += " name \"";
        mWarnings += KRudQuotedText(name);
        mWarnings += "\" is longer than the ";
        mWarnings += KString(static_cast<int>(limit));
        mWarnings += " characters of its field in the file; it is read whole.\n";
    };
    const auto objects = [&](const auto& records) {
        // The limit is one less than the field's size, which leaves room for the terminating null.
        for (const auto& record : records)
            check("object", kObjectNameSize3ds - 1, record->mName);
    };
    objects(read.mMeshes);
    objects(read.mOmnilights);
    objects(read.mSpotlights);
    objects(read.mCameras);
    // Nodes are checked under the same kind as the objects they are matched to by name, so a long
    // name shared by a mesh and its node is reported once.
    const auto nodes = [&](const auto& nodes) {
        for (const auto& node : nodes)
            check("object", kObjectNameSize3ds - 1, node.mMotion->mName);
    };
    nodes(read.mObjectNodes);
    nodes(read.mOmnilightNodes);
    nodes(read.mSpotlightNodes);
    nodes(read.mCameraNodes);
    for (const auto& node : read.mObjectNodes)
        check("instance", kObjectNameSize3ds - 1, node.mMotion->mInstance);
    for (const KRud3dsMaterial& material : read.mMaterials) {
        check("material", kMaterialNameSize3ds - 1, material->mName);
        // Only the names of the two texture maps are checked, not those of other map slots.
        for (const int slot : {eMAP3DS_TEXTURE, eMAP3DS_TEXTURE2})
            check("map", kMapNameSize3ds - 1, material->mMaps[slot].mName);
    }
}

}  // namespace rudsdk_20102
