#ifndef RUDFILESDK_FORMATS_RUD_WRITE6_INTERNAL_KRUDWRITERRUD6_H
#define RUDFILESDK_FORMATS_RUD_WRITE6_INTERNAL_KRUDWRITERRUD6_H

// Internal to the RUD format, reached through the registry. KRudWriterRud6:
// the writer of RUD files of version 6 (file version 6100), binary, ASCII
// or encrypted.
//
// A document becomes one field file. Its main section holds, in order, the
// "Document" name, the "References" to objects of other documents that its
// objects instantiate, the "Definitions" (object types and their counts),
// the "Objects" (one block per object), the stored password, the
// "Connections", the "Takes" and, for scenes, the "Version5" settings; a
// binary scene file ends with a "Summary" in an extension section, which
// readers take their read options from. Every object block starts with the
// object's prefixed name ("Model::Cube") and type name and carries the
// object's properties; a node's block also holds the data of the node
// attribute it shows (a mesh's points, polygons and layer elements, a
// camera's vectors ...). Types without a block of their own are written as
// generic blocks of their properties.
//
// The version name (KRudWriter::SetFileVersionName) picks the variant: the
// numbered names ("RUD201000" ... "RUD60_DR60") write the values their
// version cannot hold in their nearest form, hide for the length of the
// write the properties it holds in none, and write the older smoothing form
// where it applies, each named in the warnings; "RUD200900v7" writes
// "Properties70" blocks, property templates and only the values objects
// hold themselves.
//
// Nothing reaches the target before FileClose: the field file writes a
// private file that takes the target's place only when the Write before it
// succeeded and the close stored every byte; a failed Write leaves the old
// file as it was. A Write runs with the numeric locale "C", is framed by a
// pre-export and a post-export event to the manager's plug-ins, and leaves
// the caller's scene as it found it: what it changes to write it (names,
// hidden properties, material textures moved into layer elements, layer
// elements' materials and textures connected to their nodes, the objects
// it borrows from sub-documents, the IO settings a motion-only write
// switches) comes back on every exit.

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudfilenames.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/objectmodel/krudclassid.h"

namespace rudsdk_20102 {

class KRud;
class KRudCharacter;
class KRudCharacterPose;
class KRudCluster;
class KRudExporter;
class KRudLayeredTexture;
class KRudSkin;
class KRudTakeInfo;
class KRudVideo;
class KRudGeometry;
class KRudGeometryBase;
class KRudGeometryPivot;
class KRudLayerContainer;
class KRudMesh;
class KRudNode;
class KRudNodeAttribute;
class KRudNurb;
class KRudNurbsCurve;
class KRudNurbsSurface;
class KRudPatch;
class KRudProperty;
class KRudShape;
class KRudStreamOptionsRudWriter;
class KRudSubdiv;
class KRudTexture;
class KRudCamera;
class KRudDataType;
class Rud6TypeDefinition;
class Rud6TypeObjectHierarchy;
class Rud6TypeWriteReferences;

class KRudWriterRud6 : public KRudWriter, private KRudObjectTail {
public:
    enum EFileMode { eASCII = 0, eBINARY = 1, eENCRYPTED = 2 };

    // No file; binary mode.
    KRudWriterRud6(KRudSdkManager& manager, KRudExporter* exporter, int formatIndex);
    // Gives back a scene a PreprocessScene left prepared, then closes a
    // file left open (see FileClose).
    ~KRudWriterRud6() override;

    void SetFileMode(int mode) { mFileMode = mode; }
    int GetFileMode() const { return mFileMode; }

    // Creates the field file at fileName (relative to the current directory)
    // with the exporter's header information and version 6100. Failures
    // give eFILE_NOT_CREATED, or eFILE_CORRUPTED / eUNIDENTIFIED_ERROR with
    // the field file's message.
    bool FileCreate(const char* fileName) override;
    // Completes the file and puts it in the target's place after a Write
    // that succeeded; without one it discards it instead, the target left
    // as it was (false after a Write that failed). eFILE_NOT_OPENED without
    // a file; eUNIDENTIFIED_ERROR with the field file's message when the
    // file could not be completed.
    bool FileClose() override;
    bool IsFileOpen() override;
    // New RUD writer options (KRudStreamOptionsRudWriter), owned by the
    // caller.
    KRudStreamOptions* GetWriteOptions() override;
    // The whole write: locale, events, the scene's preparation and its
    // undo around the main write. eINVALID_DOCUMENT_HANDLE for null.
    bool Write(KRudDocument* document, KRudStreamOptions* options) override;
    // Names unnamed node attributes, deformers and clusters; for a
    // numbered version name hides the properties it cannot hold and moves
    // material textures into layer elements; encodes name clashes. Each
    // change is recorded first. Nested calls prepare once: Write calls it
    // too, so a caller's pair around Write prepares the scene once; a
    // Write of another scene meanwhile prepares that one apart. True;
    // false with the errors of PrepareSceneIn (the scene then given back).
    bool PreprocessScene(KRudScene* scene) override;
    // Ends one PreprocessScene of the scene; the outermost gives it back as
    // it was (EndPreparationOf).
    bool PostprocessScene(KRudScene* scene) override;
    // The object's property block and "ObjectFlags".
    void WriteObjectExtra(KRudObject* object) override;

    // The main write, into file when given (a field file open elsewhere,
    // positioned in a block; nothing else of it is touched), else into the
    // file FileCreate made. Errors: eINVALID_DOCUMENT_HANDLE,
    // eSTREAM_OPTIONS_NOT_SET (options neither RUD nor motion writer
    // options), eFILE_NOT_CREATED (no file, or one a Write wrote already,
    // which it leaves as it is), eUNIDENTIFIED_ERROR (a password the file
    // cannot store, KRudWriteExportPassword), and when the field file failed,
    // eOUT_OF_DISK_SPACE or its own text (KRudSetWriteFailure); a write
    // that ran out of memory fails with eOUT_OF_MEMORY. A failing step
    // leaves the later sections out.
    bool Write(KRudDocument* document, KRudStreamOptions* options, KRud* file);

    // "RUD201000" 201000, "RUD200900" 200900, "RUD200611" 200611,
    // "RUD200608" 200608, "RUD200602_DR75" 200602, "RUD200508_DR70" 2005,
    // "RUD60_DR60" 60; any other name 0.
    static int GetVersionNumber(const KString& name);
    // The value type (ERudType) a version of that number writes a value of
    // type as: the type itself when the version holds it (every type for
    // 0), else its nearest form: integers of 8 and 16 bits as integers,
    // wider ones and half floats as numbers (below 201000), distances and
    // dates as their text (below 200900); kNoForm for a blob below 200900.
    static constexpr int kNoForm = -1;
    static int NearestValueType(int type, int number);
    // Marks not savable (property flag 0x20) every property of the scene's
    // members that a version of that number cannot hold in any form
    // ("Compound" and blobs below 200900), with a warning line per object;
    // the undo recorded in preparation shows them again.
    void HideUnsupportedProperties(KRudScene& scene, int number, KRudScenePreparation& preparation);

private:
    // PreprocessScene within a Write, whose guard an exception is left to.
    void BeginPreparation(KRudScene& scene);
    // A property hidden, to be shown again: its object and its name.
    struct KHiddenProperty {
        KRudObject* mObject;
        KString mName;
    };
    class KLayerIndexMap;

    // --- Main write (krudwriterrud6write.cpp) ----------------------------
    // What a write changes in the document beside its preparation: the
    // videos it makes for the media, and the textures' media names before
    // them.
    struct KDocumentChanges {
        KArrayTemplate<KRudVideo*> mMadeVideos;
        std::vector<std::pair<KRudTexture*, KString>> mMediaNames;
    };
    // The main write's content, after Write made the scene's preparation
    // begin: the sub-documents' members flattened into document, the
    // options and the file checked, the sections and, into the writer's own
    // file, the section closed and the summary. Write ends it whatever
    // happens.
    bool WriteDocument(KRudDocument& document, KRudStreamOptions* options, KRud* file,
                       KDocumentChanges& changes);
    // The videos made go, the media names and the sub-documents' members
    // come back.
    void UndoDocumentChanges(KRudDocument& document, const KDocumentChanges& changes);
    // Members of sub-documents become members of document under qualified
    // names ("Sub::Cube"), recorded in table; top: the records of every
    // level are applied.
    void FlattenSubDocuments(KRudDocument& document, Rud6TypeObjectHierarchy& table, bool top);
    // The sub-document's members leave it, recorded in table under their
    // qualified names.
    void RecordSubDocumentMembers(KRudDocument& document, Rud6TypeObjectHierarchy& table);
    void RestoreObjectHierarchy(KRudDocument& document);
    void WriteDocumentDescription(KRudDocument& document);
    void WriteReferences(KRudDocument& document);
    void WriteVersion5Settings(KRudScene& scene);
    void WriteSummary(KRudScene& scene);
    // A group's comment lines: empty, the title, the 66-dash line, empty.
    void WriteSectionComments(const char* title);
    bool FieldFileFailed() const;

    // --- Version names (krudwriterrud6versions.cpp) --------------------
    // The data type a property of dataType is written as: its nearest
    // form for the version name.
    KRudDataType WrittenDataType(const KRudDataType& dataType) const;
    // Warns of the properties of the scene's members written in their
    // nearest form, a line per data type with their count, and, for the
    // version names that hold smoothing by edge only, of every mesh whose
    // smoothing by polygon is written by edge.
    void WarnOfNearestForms(KRudScene& scene);

    // --- Definitions (krudwriterrud6definitions.cpp) --------------------
    // The types of the objects the write is about to write, counted and
    // ordered: every member but those written inside other blocks and those
    // the export options leave out, so that the file holds every object
    // "Definitions" counts.
    void CountObjectTypes(KRudDocument& document, Rud6TypeDefinition& definitions);
    // Whether objects of the class have blocks of their own; the others
    // are written as generic blocks of their type, whatever other classes
    // share the type.
    static bool HasOwnBlock(const KRudClassId& classId);
    void WriteDefinitions(Rud6TypeDefinition& definitions);
    // The "PropertyTemplate" of a class: its default properties.
    void WritePropertyTemplate(const KRudClassId& classId);

    // --- Property blocks (krudwriterrud6properties.cpp) -----------------
    // The common tail of many blocks: the property block, then
    // "ObjectFlags" (also as KRudObjectTail, for the shared summary
    // blocks).
    void WriteTail(KRudObject& object);
    void Write(KRud& rud, KRudObject& object) override;
    // "Properties60" (or "Properties70") with object's properties and then,
    // when given, the attribute's, marked "N".
    void WriteProperties(KRudObject& object, KRudObject* attribute);
    void WritePropertyEntries(KRudObject& object, bool attributeEntries);
    void WriteProperty(const KRudProperty& property, bool attributeEntry);
    void WriteObjectFlags(const KRudObject& object);
    // Begins a block field: the name, the object's prefixed name and type
    // name ("Effector" for a skeleton effector, which the skeleton names a
    // root), "ReferenceTo" with the reference name of the object it
    // instantiates when that has one; then the block.
    void BeginObject(const char* blockName, KRudObject& object);
    void EndObject();

    // --- Objects (krudwriterrud6objects.cpp) ----------------------------
    void WriteObjects(KRudDocument& document, Rud6TypeDefinition& definitions);
    void WriteSubDocuments(KRudDocument& document);
    void WritePluginParameters();
    void WriteGlobalSettings(KRudScene& scene);
    // Members without a block of their own (HasOwnBlock), each a generic
    // block of its type's name.
    void WriteGenericObjects(KRudDocument& document, Rud6TypeDefinition& definitions);

    // --- Connections and takes (krudwriterrud6connections.cpp) ----------
    void WriteConnections(KRudDocument& document);
    // The connections whose destination is object.
    void WriteConnectionsTo(KRudDocument& document, KRudObject& object);
    // The name that stands for object as the destination of an object: a
    // node attribute written inside its node's model block goes by the
    // node's. Its properties go by its own name.
    KString ConnectionName(KRudObject& object) const;
    void WriteTakes(KRudDocument& document);

    // --- Animation of a take (krudwriterrud6animation.cpp) --------------
    // The take's animated objects, each a block of its channels in the
    // take it plays there (KRudPlayedTake).
    void WriteTakeAnimation(KRudDocument& document, const KString& take);
    // A "Model" block for every node animated in the take itself or
    // through its node attribute: its channels, then the attribute's.
    void WriteTakeModels(KRudDocument& document, const KString& take);

    // --- Shading objects (krudwriterrud6shading.cpp) --------------------
    // Each block after the block of the object it instantiates.
    void WriteMaterials(KRudDocument& document);
    // Textures, and layered textures in their own blocks.
    void WriteTextures(KRudDocument& document);
    void WriteLayeredTexture(KRudLayeredTexture& texture);
    // The media's content goes in when embedding is asked for
    // (KRudExportEmbeddingAsked) and the file is binary; otherwise, and
    // for media that cannot be embedded, the write warns.
    void WriteVideos(KRudDocument& document);
    void WriteVideoContent(KRudVideo& video);
    // Who shows the video, as warnings name them (KRudAddMediaUser): its
    // textures, else itself.
    KString VideoUsers(const KRudVideo& video) const;

    // --- Deformers, poses and selections (krudwriterrud6deformers.cpp) --
    // Skins, then clusters.
    void WriteDeformers(KRudScene& scene);
    void WriteSkin(KRudSkin& skin);
    void WriteCluster(KRudCluster& cluster);
    void WritePoses(KRudScene& scene);
    void WriteSelectionNodes(KRudScene& scene);
    // Selection sets with their members.
    void WriteSelectionSets(KRudScene& scene);

    // --- Other objects (krudwriterrud6extras.cpp) -----------------------
    // Embedding is asked for (KRudExportEmbeddingAsked) and the file binary.
    bool IsEmbedding() const;
    // Names in the warnings the file that embedding was asked for and the
    // file form cannot hold (ASCII), with the object of that kind that
    // shows it.
    void WarnNotEmbeddable(const char* fileName, const char* kind, const KRudObject& user);
    // A block of "Version": 100 and the common tail.
    void WriteVersionBlock(const char* blockName, KRudObject& object);
    void WriteGenericNodes(KRudScene& scene);
    // With embedding, the files of their templates; asked for an ASCII
    // file, the warnings name them.
    void WriteContainers(KRudScene& scene);
    void WriteCaches(KRudScene& scene);
    void WriteImplementations(KRudDocument& document);
    // A table without a relative description URL is written with the
    // absolute one made relative; with embedding, the files its URLs
    // resolve to (asked for an ASCII file, the warnings name them).
    void WriteBindingTables(KRudDocument& document);
    void WriteBindingOperators(KRudDocument& document);
    void WriteVertexCacheDeformers(KRudScene& scene);
    void WriteWeightedMaps(KRudScene& scene);
    // Members of exactly the collection class, without their members.
    void WritePlainCollections(KRudDocument& document);
    // Thumbnail objects; an instance equal to its thumbnail keeps no image.
    void WriteThumbnailObjects(KRudDocument& document);

    // --- Characters and constraints (krudwriterrud6characters.cpp) ------
    // "Pose" blocks of the character poses, each with its "PoseScene".
    void WriteCharacterPoses(KRudScene& scene);
    // The content of a character pose's "PoseScene".
    void WritePoseScene(KRudCharacterPose& pose);
    void WriteControlSetPlugs(KRudScene& scene);
    // The characters when characters is set, the other constraints when
    // constraints is.
    void WriteConstraints(KRudScene& scene, bool characters, bool constraints);
    // The three switches, the floor-contact link blocks, the group blocks
    // with their links and the control set.
    void WriteCharacter(KRudCharacter& character);
    // A link is used when its node belongs to the scene written or it has
    // a template name.
    bool IsCharacterLinkUsed(const KRudCharacter& character, int linkId) const;
    // The link's fields, when it is used.
    void WriteCharacterLink(const KRudCharacter& character, int linkId);

    // --- Models and node attributes (krudwriterrud6models.cpp) ----------
    void WriteModel(KRudNode& node);
    // Every node attribute of the scene written on its own.
    void WriteSeparateNodeAttributes(KRudDocument& document);
    // The attribute's data by its type (with the model option off, most
    // types give only "TypeFlags": "Null"), then "NodeAttributeName".
    void WriteNodeAttribute(KRudNodeAttribute* attribute);
    void WriteNodeTypeFlags(const KRudNode* node);
    void WriteCameraFields(KRudCamera& camera);
    // The level count, current level and smoothness, and the names of the
    // base and finest meshes.
    void WriteSubdivFields(const KRudSubdiv& subdiv);
    // With embedding, its precomputed file; asked for an ASCII file, the
    // warnings name it.
    void WriteCameraStereoFields(KRudNodeAttribute& attribute);
    // Whether the attribute's data goes into its node's model block.
    static bool IsWrittenInModel(const KRudNodeAttribute& attribute);
    // A geometry other than a mesh, a patch or a NURBS.
    static bool IsSeparateGeometry(const KRudNodeAttribute& attribute);
    // A shape of a geometry of the document, written in the geometry's
    // "Shape" blocks and nowhere else (ListGeometryShapes lists them).
    bool IsShapeOfGeometry(const KRudNodeAttribute& attribute) const;
    void ListGeometryShapes(KRudDocument& document);

    // --- Geometry (krudwriterrud6geometry.cpp) --------------------------
    void WriteMesh(KRudMesh& mesh);
    void WriteNurb(KRudNurb& nurb);
    void WriteNurbsSurface(KRudNurbsSurface& surface);
    void WriteNurbsCurve(KRudNurbsCurve& curve);
    void WritePatch(KRudPatch& patch);
    // The element blocks, the "Layer" blocks and, with shapes, the
    // "Shape" blocks.
    void WriteGeometryLayers(KRudGeometry& geometry, bool shapes);

    // --- Layer elements (krudwriterrud6layers.cpp) ----------------------
    // A mesh's normals, tangents and binormals go through pivot, as its
    // points do.
    void WriteLayerElements(KRudLayerContainer& geometry, bool mesh, const KRudGeometryPivot& pivot,
                            KLayerIndexMap& indices);
    void WriteLayers(KRudLayerContainer& geometry, const KLayerIndexMap& indices);
    // The node whose materials and textures the geometry's elements name.
    KRudNode* ElementNode(KRudLayerContainer& geometry) const;
    // The version names whose files hold smoothing as booleans by edge.
    bool WritesOldSmoothing() const;

    KRudScene* mScene = nullptr;
    KRud* mFileObject = nullptr;  // owned, but for a borrowed one during a main write
    KRudExporter* mExporter;
    KRudStreamOptionsRudWriter* mWriteOptions = nullptr;  // only during a main write
    std::unique_ptr<Rud6TypeObjectHierarchy> mObjectHierarchy;
    std::unique_ptr<Rud6TypeWriteReferences> mReferences;
    bool mWriteTemplates = false;
    bool mWriteProperties70 = false;
    int mFileMode = eBINARY;
    KRudNode* mCurrentNode = nullptr;  // while a model block writes its attribute
    // What the write changes in the scene, given back when it ends.
    KRudScenePreparation mPreparation;
    // The scene names of the objects the preparation renamed, while they
    // are: warnings name objects by them.
    KRudSceneNames mSceneNames;
    // A Write failed since the file was created: the file is discarded.
    bool mWriteFailed = false;
    // A Write filled the file: without one it is discarded too.
    bool mWritten = false;
    // The "Model" export option, read when the main write starts.
    bool mWriteModels = true;
    // The classes of node attributes whose properties model blocks hold,
    // for the property templates.
    std::vector<KRudClassId> mInlineAttributeClasses;
    std::unordered_set<const KRudObject*> mGeometryShapes;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_WRITE6_INTERNAL_KRUDWRITERRUD6_H
