#ifndef RUDFILESDK_FORMATS_RUD_READ7_INTERNAL_KRUDREADERRUD7_H
#define RUDFILESDK_FORMATS_RUD_READ7_INTERNAL_KRUDREADERRUD7_H

// Internal to the RUD format, reached through the registry. KRudReaderRud7:
// the reader of RUD files of major version 7.
//
// An RUD 7 file holds what an RUD 6 file holds (KRudReaderRud6), with these
// differences:
// - every object's header starts with a signed 64-bit id, by which the
//   connections join the objects; id 0 names a scene's root node;
// - property blocks hold "P" entries, and an object's "ObjectFlags" apply
//   also without one;
// - a "Documents" section names the documents of the file, each with its
//   id and root node: the first is the document being read, the others are
//   sub-documents, to which an object header ending in "Doc" and a
//   document's id hands its object;
// - the document information ("SceneInfo") stands in the header extension,
//   and the "Summary" in one of the extension sections;
// - an "Embedding" section carries media files, each written into the
//   media folder (".rdm" beside the file) and named in the properties of
//   the objects that use it.
//
// The frame the RUD readers share (KRudReaderRudBase) opens the input
// read-only. A read runs with the numeric locale "C" and restores the
// caller's locale whatever happens; it is framed by a pre-import and,
// after success only, a post-import event to the manager's plug-ins.
//
// Objects are read type by type: "NodeAttribute", "Model", "Material",
// "Texture" and "Video" first, then the other types of "Definitions" in
// their order, "Constraint" and the timeline types last; a type
// "Definitions" does not list is not read. An object header ending in
// "ReferenceTo" and a reference name makes the object an instance of the
// referenced one. Type words and sub-types without a class here give
// objects of a class registered at run time ("Type_SubType"). The node
// attributes are objects of their own, which reach their nodes through the
// connections.

#include <cstdint>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjectids.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudopeninfo.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"

namespace rudsdk_20102 {

class KRudCameraStereo;
class KRudClassId;
class KRudPose;
class KRudVideo;
class KStringList;

class KRudReaderRud7 : public KRudReaderRudBase {
public:
    KRudReaderRud7(KRudSdkManager& manager, KRudImporter* importer, int formatIndex);
    ~KRudReaderRud7() override;

    // The values read at open, else the defaults (Y up, centimetres).
    bool GetAxisInfo(KRudAxisSystem* axisSystem, KRudSystemUnit* systemUnit) override;

    // The object the last read entered under the id; while a scene is read,
    // id 0 is its root node. Null for an id no object has.
    KRudObject* FindObjectById(int64_t id) const;

protected:
    // Bit 0 (eREAD_AXIS_INFO): read the axis system and unit of the
    // "GlobalSettings" while opening; bit 1 (eREAD_STATISTICS): the object
    // counts of "Definitions".
    bool DoFileOpenWithFlags(const char* fileName, int flags) override;
    // The base's open, then what the flags of FileOpenWithFlags ask for.
    bool DoFileOpen(const char* fileName) override;
    // False, with statistics reset, when none were read at open.
    bool DoGetStatistics(KRudStatistics* statistics) override;
    using KRudReaderRudBase::DoGetReadOptions;
    // The base's options, holding a copy of the header's document
    // information when it has one.
    KRudStreamOptionsRudReader* DoGetReadOptions(KRud* embedded, bool parseFile) override;
    using KRudReaderRudBase::DoRead;
    // The main read. embedded: a field file another reader opened and
    // positioned in a section; it is read without a password check and the
    // reader's own file is left alone.
    bool DoRead(KRudDocument* document, KRudStreamOptions* options, KRud* embedded) override;
    // The templates go and the read forgets its scene, as at the end of
    // every read.
    void AbandonRead(KRudDocument* document) override;

    // Enters the object under the id (the first object of an id keeps it).
    void RegisterObjectId(int64_t id, KRudObject* object);
    // RegisterObjectId, then the object becomes a source of destination's
    // root property.
    void RegisterAndConnectObject(int64_t id, KRudObject* object, KRudDocument* destination);
    // The object leaves the id table too.
    void Unlist(const KRudObject& object) override;

private:
    // --- Frame (krudreaderrud7.cpp) ------------------------------------------
    // RUD 7 files are refused by a field file not told to read them.
    void PrepareFieldFile(KRud& rud) override;
    // The header extension's "SceneInfo" becomes the document information
    // that the read options and the next read hand on.
    bool ReadHeaderExtension(KRud& rud) override;
    void ReadContentCounts(bool closeSection) override;
    // The property block and flags of a thumbnail or document information.
    void ReadObjectBlockTail(KRudObject& object, KRud& rud) override;
    // "Documents": the document being read takes the first entry's name,
    // the others are made as sub-documents; each enters the id table with
    // its root node, and reads its property block and "SceneInfo". False,
    // with error 0, for a "Count" below 1 or a sub-document that cannot be
    // made.
    bool ReadDocumentsSection(KRudDocument& document);
    // A new document of the class named, a scene or a plain document when
    // no class has that name (by hasRootNode); null when it is no document.
    KRudDocument* CreateSubDocument(const KString& className, const KString& name,
                                    bool hasRootNode);
    // A scene's root node, else a new node "RootNode" in the document,
    // enters the id table under id.
    void RegisterRootNode(KRudDocument& document, int64_t id);

    // --- Objects (krudreaderrud7objects.cpp) ---------------------------------
    void ReadDefinitions(KStringList& typeList);
    // The "Objects" block in the order of the type list, which comes
    // first reordered.
    void ReadObjects(KRudDocument& document, const KStringList& typeList,
                     const Rud6TypeReadReferences& references);
    // The dispatcher: creates, reads, registers and connects one object
    // whose block is entered.
    void ReadObject(KRudDocument& destination, const KString& typeWord, const KString& subType,
                    const KString& name, int64_t id, KRudObject* referenceObject);
    // A node attribute of the sub-type's class (a generic one for other
    // sub-types) with its fields and property block; null for id 0.
    KRudObject* ReadNodeAttribute(const KString& subType, const KString& name, int64_t id,
                                  KRudObject* referenceObject);
    // A material of the sub-type's shading model, an instance of a
    // referenced material, with its property block.
    KRudObject* ReadSurfaceMaterial(const KString& name, const KString& subType,
                                    KRudObject* referenceObject);
    // An object of the class of the type word and sub-type (registered at
    // run time as a child of parent when no class has them), with its
    // property block, registered and connected.
    void ReadGenericObject(KRudDocument& destination, const KString& typeWord,
                           const KString& subType, const KString& name, int64_t id,
                           KRudObject* referenceObject, const KRudClassId& parent);
    // An object of classId, an instance of referenceObject when it is one.
    KRudObject* GetOrCreate(const KRudClassId& classId, KRudObject* referenceObject,
                            const KString& name);
    // "Properties70", then "NbPoseNodes" entries at most, each "PoseNode"
    // naming its node by id; an id of no node adds nothing.
    void ReadPose(KRudPose& pose);
    // The property block and "ObjectFlags" of the block under way.
    void ReadProperties(KRudObject& object);
    bool ReadObjectProperties(KRudObject& object, bool acceptNodeAttributeEntries) override;
    // "Version", then ReadProperties.
    void ReadPlainObject(KRudObject& object);

    // --- Connections and takes (krudreaderrud7connections.cpp) ---------------
    // The "C" fields: kinds "OO", "OD" (object to object), "PO", "OP", "PP"
    // (with property paths) and "EP" (the document to a property), the
    // objects named by id (0 a scene's root node). An unknown kind, id or
    // property leaves the connection out; a pair connected already is not
    // connected again, and a node is never hung below itself. Always true.
    bool ReadConnections(KRudDocument& document);
    void ReadConnection(KRudDocument& document);
    // A node whose attributes reached it by connection alone, with no
    // default attribute index of its own that names one, takes its first.
    void SetDefaultNodeAttributes();
    // The shared take reading with the take content of RUD 6 and 7 files,
    // whose channel blocks name their objects by id.
    bool ReadTakes(KRudScene& scene);
    KRudObject* ReadTakeObject(KRud& rud, KString& fullName) override;

    // --- Media (krudreaderrud7media.cpp) -------------------------------------
    // The "Embedding" section: each "File" written into the media folder,
    // and named in the properties of its consumers. Always true.
    bool ReadEmbedding();
    // The current "Content" field into a new file of the media folder named
    // by fileName's last component. The path written; empty, leaving no
    // file, when the name is refused or the content fails.
    KString ReadEmbeddedFile(const KString& mediaFolder, const KString& fileName);
    // Each "Consumer" (object id, property name, URL index) of the block
    // under way: the URL at that index of the object's property becomes
    // path.
    void ReadConsumers(const KString& path);
    // Properties, flags and, unless the video instances another, its
    // fields and embedded content. True when it has a file name.
    bool ReadVideo(KRudVideo& video);
    // The "PrecompFileContent" extracted into the media folder.
    void ReadCameraStereoPrecompFile(KRudCameraStereo& camera);

    KRudPropertyBlockReader mPropertyReader;
    // Per read: the "BlendModes" of layered textures awaiting their layers.
    KRudLayeredTextureBlendModes mBlendModes;
    // The templates of the read under way; empty between reads.
    KRudPropertyTemplateTable mTemplates;
    KRudOpenInfo mOpenInfo;
    KRudObjectIdTable mObjectIds;
    KRudDocumentInfo* mPendingDocumentInfo = nullptr;  // owned: the header's
    KRudScene* mScene = nullptr;  // the scene a read fills, else null
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_READ7_INTERNAL_KRUDREADERRUD7_H
