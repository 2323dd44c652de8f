#ifndef RUDFILESDK_FORMATS_RUD_READ_INTERNAL_KRUDREADERRUDBASE_H
#define RUDFILESDK_FORMATS_RUD_READ_INTERNAL_KRUDREADERRUDBASE_H

// Internal to the RUD format. KRudReaderRudBase: what the readers of the RUD major versions share.
//
// Every RUD file is a field file (KRud): a main section with the scene and,
// in binary files, extension sections after it, the last of which may hold
// a "Summary" that answers the read options without a parse. The major
// versions differ in what the main section holds; they share the frame
// around it, which lives here:
// - the field file, opened read-only: an import never changes the file it
//   reads. The file the registry's creator opened to tell the version is
//   handed over open to the reader of that version;
// - the stream options of the call under way, and the field file of an
//   embedded read (a scene inside another file's block) in place of the
//   reader's own, both given back when the call ends;
// - the read options: the cached summary, else counts of the main section
//   that each version takes in its own way, with the take list;
// - the password check, the tables of the objects one read made, the scene
//   information with its thumbnail, and the producer cameras and camera
//   switcher that the models of a read hand to the scene;
// - at the end of a read of the reader's own file, the warnings for a file
//   cut short: one that ends unfinished, and one that lacks what its own
//   content promises (krudrudcontentpromises.h), which each version finds.
// Where versions differ inside a shared step, a virtual says how.

#include <functional>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudcontentpromises.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnodetable.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjecttable.h"
#include "rudfilesdk/io/krudfieldfilereader.h"

namespace rudsdk_20102 {

class KFile;
class KRud;
class KRudBoundary;
class KRudCharacterPose;
class KRudClassId;
class KRudConstraint;
class KRudDocument;
class KRudCluster;
class KRudDocumentInfo;
class KRudGeometry;
class KRudImporter;
class KRudLayerContainer;
class KRudMesh;
class KRudNode;
class KRudNurb;
class KRudNurbsCurve;
class KRudNurbsSurface;
class KRudObject;
class KRudPatch;
class KRudProperty;
class KRudScene;
class KRudStreamOptionsRudReader;
class KRudTakeInfo;
class KRudTakeNodeContainer;
class KRudThumbnail;
class KRudTrimNurbsSurface;
class Rud6TypeReadReferences;
struct KRudGeometryRules;

class KRudReaderRudBase : public KRudFieldFileReader {
public:
    KRudReaderRudBase(KRudSdkManager& manager, KRudImporter* importer, int formatIndex);
    // Closes the file when one is open.
    ~KRudReaderRudBase() override;

    // The main section's version split (6100 gives 6, 1, 0); zeros without
    // a file.
    void GetVersion(int& major, int& minor, int& revision) override;
    // Opens as FileOpen does, for the registry's creator to read the
    // version; with an importer to keep the header information, the
    // FileOpen of the same name that follows takes the file as it is open
    // instead of opening it again.
    bool FileOpenToProbe(const char* fileName);
    // Takes over the file probe opened with FileOpenToProbe, still open,
    // as if this reader had probed it; probe is left without a file.
    void TakeProbedFile(KRudReaderRudBase& probe);
    bool IsFileOpen() override;

    // The object the last read registered under a full name ("Model::Sun",
    // "Model::Scene" for a scene's root node), or null. Later blocks of the
    // file (connections, takes) name objects this way.
    KRudObject* FindObject(const char* fullName) const;

    // Members of sub-documents lose the sub-document's name prefix
    // ("Sub::Cube" in "Sub" becomes "Cube"). Each document is visited once,
    // also when documents are each other's sources.
    static void RemoveDocumentNamePrefixes(KRudDocument& document);

protected:
    // Reads the stream in place; the reader owns it from now on.
    bool DoFileOpenStream(KFile* stream) override;
    // Opens the file (relative to the current directory) read-only and
    // reads its header; the importer, when there is one, gets the header
    // information and the camera resolution is kept.
    bool DoFileOpen(const char* fileName) override;
    bool DoFileClose() override;

    // DoGetReadOptions(nullptr, parseFile).
    KRudStreamOptions* DoGetReadOptions(bool parseFile) override;
    // New RUD reader options (the caller owns them): from the file's cached
    // "Summary" when it has one; else, with parseFile, counted from the main
    // section. Nothing is ever written to the file. Null when neither
    // applies or no file is open (error 3). embedded, when given, is read
    // in place of the reader's own field file for this call; with a section
    // open it is counted where it stands.
    KRudStreamOptionsRudReader* DoGetReadOptions(KRud* embedded, bool parseFile) override;
    // DoRead(document, options, nullptr): the main read of the reader's own
    // file.
    bool DoRead(KRudDocument* document, KRudStreamOptions* options) override;
    using KRudFieldFileReader::DoRead;

    // Reports the field file's failure: its codes 0 to 4 as they are, any
    // other as eFIELD_FILE_ERROR, with its text.
    void SetErrorFromFieldFile();

    // --- Opening (krudreaderrudbase.cpp) -----------------------------------
    // What a version sets on a field file it is about to open with.
    // Nothing here.
    virtual void PrepareFieldFile(KRud& rud);
    // Called by the field file once the header extension is read, with rud
    // on it; false fails the open. True here.
    virtual bool ReadHeaderExtension(KRud& rud);

    // --- Read options (krudreaderrudbase.cpp) ------------------------------
    // Files whose main section comes in more than one encoding decide it
    // here: on the open main section, or after opening it (and closing it
    // again) when openMainSection. Nothing here.
    virtual void DecideEncoding(bool openMainSection);
    // The counts, take infos and document information of the main section
    // open in the field file; closeSection closes it afterwards.
    virtual void ReadContentCounts(bool closeSection) = 0;
    // ReadContentCounts of files whose models stand in "Objects": the take
    // infos, the password flag, and inside "Objects" the models' count and
    // template mark and the devices' count; idFirst: object headers start
    // with a 64-bit id.
    void ReadObjectContentCounts(bool closeSection, bool idFirst);
    // The cached summary of the last extension section holding one; its
    // extension-section index goes to sectionIndex when given.
    bool ReadSummarySection(int* sectionIndex = nullptr);

    // --- Start of a read (krudreaderrudbase.cpp) ---------------------------
    // Error 6 without options, 3 without a field file. Then the main
    // section is opened (closed first when open already, so that every
    // read of a protected file checks the password) and its encoding
    // decided; an embedded file is read where it stands and never asked
    // for a password, any other must take the "Password" option (error 5).
    // False with the error set.
    // A read of the reader's own file also sets the field file's media
    // limit (KRudImportMediaByteLimit) and the limit of the bytes its arrays
    // decode to (kRudImportInflatedSizeLimit, kRudImportInflationRatioLimit),
    // which the scenes it embeds share.
    bool BeginRead(const KRudStreamOptionsRudReader* options, bool embedded);
    // At the end of a read of the reader's own file: a warning when it
    // ends unfinished (WarnIfUnfinished), and after a read that succeeded
    // one naming what its content promises and it lacks
    // (FindMissingContent); warnings naming the first media
    // the media limit left out, when it left any out, the temporary folder
    // media went to when the media folder could not take them, and the
    // first embedded name refused as unsafe; and the read fails, with the
    // error naming the field and the object of the first array past the
    // array limit, when an array passed it. The read's result.
    bool EndOwnRead(bool read);
    // The media warnings of EndOwnRead.
    void WarnOfMediaKeptElsewhere();
    // What the main section read, still open, promises and lacks, as a file
    // cut where a top-level block ends does (krudrudcontentpromises.h):
    // here, what the object encodings promise.
    virtual void FindMissingContent(KRudMissingContent& missing);
    // True when the file is not protected or takes the "Password" option.
    bool CheckPassword();

    // --- References (rud6typereadreferences.cpp) --------------------------
    // Resolves references against the manager's other documents: those of
    // another root document, and libraries beside document, itself a
    // library, but for the manager's own. An external reference left
    // unresolved sets error 9.
    void ResolveReferences(KRudDocument& document, Rud6TypeReadReferences& references);

    // --- Scene information (krudreaderrudsceneinfo.cpp) -------------------
    // What a version adds at the end of a thumbnail's or document
    // information's block, read from rud. Nothing here.
    virtual void ReadObjectBlockTail(KRudObject& object, KRud& rud);
    // A new thumbnail from rud's "Thumbnail" block, named by the field's
    // value; null without one, or when it is encoded or has no size.
    KRudThumbnail* ReadThumbnail(KRud& rud);
    // New document information for the type "UserData" (any case), else
    // null; ReadSceneInfo reads it from a "SceneInfo" block.
    KRudDocumentInfo* ReadDocumentInfo(const KString& type);
    KRudDocumentInfo* ReadSceneInfo();
    // The field file's media folder, when it has one, goes into the
    // document information's embedded-media URL (an information is made
    // when the document has none).
    void FileDocumentMediaFolder(KRudDocument& document);

    // --- Takes (krudreaderrudtakes.cpp) ------------------------------------
    // The "Takes" block into the options' take list (a "FileName" take
    // described by its take file when it opens) and the current take
    // option, which becomes the first take's name when no take has it.
    void ReadTakeInfos();
    void ReadTakeInfo(KRudTakeInfo& info);
    static void ReadTakeDescription(KRud& rud, KRudTakeInfo& info);
    // What a version reads of one take's block in rud (the RUD file, or the
    // take file that holds the take); false fails the take.
    using KRudTakeContentReader =
        std::function<bool(KRud& rud, KRudScene& scene, KRudTakeInfo& info)>;
    // Each "Take" of the block that the options list and select: its content
    // and import offset, then its info stored in the scene; false when a take
    // failed (the others are still read). The scene's current take follows
    // the current take option when the scene has that take, else is none.
    bool ReadTakes(KRudScene& scene, const KRudTakeContentReader& content);
    // Inside a take's block: its content from its take file when it names
    // one that can be read inside the RUD file's folder, else (files of
    // version 2000 on) from the block, else the take fails with the take
    // file's error. A take file that is there but damaged or cut short is
    // named in a warning.
    bool ReadTake(KRudScene& scene, KRudTakeInfo& info, const KRudTakeContentReader& content);
    // A warning when the file, which what names ("The file"), ends
    // unfinished (KRud::EndsUnfinished).
    void WarnIfUnfinished(const KRud& rud, const KString& what);
    // The first take of the options' list of that name, or null.
    KRudTakeInfo* FindOptionTakeInfo(const KString& name) const;

    // --- Take content of RUD 6 and 7 files (krudreaderrud6takes.cpp) -------
    // Layer names, time warps, thumbnail and the animated objects' channels
    // of one take in rud's current block. Always true.
    bool ReadTakeContent(KRud& rud, KRudScene& scene, KRudTakeInfo& info);
    // The channel blocks named word: each object's take node and channels.
    void ReadTakeObjects(KRud& rud, KRudScene& scene, const char* word, const KString& takeName);
    // The object a channel block names, from the values of the field under
    // way, and its full name: the object registered under the full name
    // here; files that join objects by id give the id first.
    virtual KRudObject* ReadTakeObject(KRud& rud, KString& fullName);
    // The object a channel block animates: for "Camera Switcher" the
    // scene's switcher node whatever object is named; else object when it
    // is a node, or, when the full name is of a constraint, generic node,
    // texture or material, when it keeps takes.
    static KRudTakeNodeContainer* FindTakeObject(KRudScene& scene, KRudObject* object,
                                                 const KString& fullName);
    // The "Channel" fields of the current block onto object's properties
    // (or its node attribute's); in transform mode "T", "R", "S" stand for
    // the local transform.
    void ReadChannels(KRud& rud, KRudObject& object, const KString& takeName, bool transformMode);
    void ReadPropertyCurveNode(KRud& rud, KRudProperty& property, const KString& takeName);

    // --- Producer cameras (krudreaderrudcameras.cpp) ----------------------
    // Every camera node of the node table offered to the producer cameras
    // by its name, unless the file keeps them elsewhere (RUD 5 files of the
    // legacy encoding, in their settings); each camera-switcher node's
    // switcher becomes the scene's in turn, in table order. A node whose
    // camera a producer camera took leaves the scene when it stands in no
    // tree (the file's copy of the producer camera); in the tree it is the
    // user's and stays. Called once the connections have given the nodes
    // their places.
    enum class KProducers { eFROM_MODELS, eKEPT_ELSEWHERE };
    void ReadProducerCamerasAndSwitcher(KRudScene& scene,
                                        KProducers producers = KProducers::eFROM_MODELS);
    // Removes the object's entries from the tables of the read.
    virtual void Unlist(const KRudObject& object);
    // Removes the node's entries and its attributes' from the tables.
    void UnlistWithAttributes(const KRudNode& node);

    // --- Textures onto materials (krudreaderrudtexturepass.cpp) -----------
    // The texture converter's reader pass over scene, which the read
    // emptied first: the materials it replaced with clones, held by
    // nothing now, leave the tables and go.
    void ConnectTexturesToMaterials(KRudScene& scene);

    // --- Legacy skin links (krudreaderrudlinks.cpp) ------------------------
    // The "Link" fields of the geometry block under way, unless the "Link"
    // import option is off: a cluster each, all given to the skin that the
    // first accepted one adds to a geometry without a skin. A geometry that
    // had a skin keeps none of them.
    void ReadLinks(KRudGeometry& geometry);
    // One "Link" field into a new cluster: the names of its link node and
    // associate model, found once every node is read, and the cluster
    // content. False, with a data error, for a control point index outside
    // 0..controlPointCount - 1.
    bool ReadLink(KRudCluster& cluster, int controlPointCount);
    // The link clusters of this read take the nodes their names name
    // ("Bone" or "Model::Bone", registered with or without the prefix); a
    // name naming no node stays a name.
    void ResolveLinkClusters();

    // --- Geometry blocks of RUD 6 and 7 files (krudreaderrud6geometry.cpp,
    // krudreaderrud6surfaces.cpp) -------------------------------------------
    // Each fills the geometry from the object block under way as
    // mGeometryRules say, which the versions reading them set. Data errors
    // are recorded on the field file and the geometry keeps what was read;
    // the NURBS, NURBS surface and curve readers then return false. A grid
    // or order the file's values do not back sizes nothing.
    bool ReadMesh(KRudMesh& mesh);
    bool ReadNurb(KRudNurb& nurb);
    bool ReadNurbsSurface(KRudNurbsSurface& surface);
    bool ReadPatch(KRudPatch& patch);
    bool ReadNurbsCurve(KRudNurbsCurve& curve);
    // Whether "FlipNormals" was present.
    bool ReadTrimNurbsSurface(KRudTrimNurbsSurface& surface);
    bool ReadBoundary(KRudBoundary& boundary);
    // The element blocks and then the "Layer" blocks of the geometry.
    void ReadLayer(KRudLayerContainer& geometry);
    // The class of the geometry sub-types above ("Mesh", "Nurb",
    // "NurbsSurface", "Patch", "NurbsCurve", "TrimNurbsSurface",
    // "Boundary"); null for any other.
    static const KRudClassId* GeometryClassOf(const KString& subType);
    // The block under way into a geometry of one of those classes, by the
    // reader of its class.
    void ReadGeometryBlock(KRudGeometry& geometry);
    // --- Constraints and character poses of RUD 6 and 7 files
    // (krudreaderrud6characters.cpp) ------------------------------------------
    // False, reading nothing, when the import refuses constraints; else the
    // property block and a parent constraint's older offsets.
    bool ReadConstraint(KRudConstraint& constraint);
    // The embedded "PoseScene"; false without one or when it fails.
    bool ReadCharacterPose(KRudCharacterPose& pose);

    // The property block and "ObjectFlags" of the object block under way,
    // as the version keeps them; entries of a node's attribute only with
    // acceptNodeAttributeEntries. False without a property block; always
    // here.
    virtual bool ReadObjectProperties(KRudObject& object, bool acceptNodeAttributeEntries);

    // The object table takes full name -> object unless the name is there.
    void Register(const KString& fullName, KRudObject* object);

    // Restores the reader's state that one call borrowed.
    friend class KRudReaderRudCallScope;
    // Hands the header extension to ReadHeaderExtension.
    class HeaderInfo;

    KRud* mRud = nullptr;           // owned
    KFile* mStream = nullptr;       // owned: the stream given to FileOpenStream
    KString mProbedFileName;        // opened by FileOpenToProbe, not yet taken
    KString mFilePath;              // the file FileOpen opened; empty for a stream
    KRudImporter* mImporter;
    KRudStreamOptionsRudReader* mStreamOptions = nullptr;  // only during a call
    KRudNodeTable mNodeTable;      // the models of a read by name
    KRudObjectTable mObjectTable;  // the objects of a read by full name
    // Per read: clusters of "Link" fields awaiting their nodes.
    KArrayTemplate<KRudCluster*> mLinkClusters;
    // How the geometry blocks read; set by the versions that read them.
    const KRudGeometryRules* mGeometryRules = nullptr;

private:
    // The layers, "Link" blocks and shapes that end most geometry blocks.
    void ReadLayersLinksAndShapes(KRudGeometry& geometry);
    // The property block of a geometry block, where the rules put it.
    void ReadLeadingProperties(KRudObject& object);
    void ReadTrailingProperties(KRudObject& object);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_READ_INTERNAL_KRUDREADERRUDBASE_H
