#ifndef RUDFILESDK_FORMATS_RUD_READ6_INTERNAL_KRUDREADERRUD6_H
#define RUDFILESDK_FORMATS_RUD_READ6_INTERNAL_KRUDREADERRUD6_H

// Internal to the RUD format, reached through the registry. KRudReaderRud6:
// the reader of RUD files of major version 6.
//
// The file is a field file (KRud) whose main section holds, in order, the
// "Document" name, the "References" to other documents, the "Definitions"
// (the object types present, each with optional property templates), the
// "Objects" (one block per object, named by its type word), "Connections",
// "Takes" and, for scenes, the "Version5" settings; binary files may carry a
// "Summary" in an extension section that answers the read options without a
// parse.
//
// The frame the RUD readers share (KRudReaderRudBase) opens the input
// read-only and never writes to it. A read runs with the numeric locale "C"
// and restores the caller's locale whatever happens; it is framed by a
// pre-import and, after success only, a post-import event to the manager's
// plug-ins, both carrying the document.
//
// Objects are created type by type in "Definitions" order and registered
// under their full name ("Model::Cube"); the first object of a name wins.
// An object header ending in "ReferenceTo" and a reference name makes the
// object a clone of the referenced one. Type words this reader has no block
// reader for give generic objects of a class registered at run time
// ("Type_SubType").

#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudattributecopy.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudopeninfo.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"

namespace rudsdk_20102 {

class KFile;
class KRud;
class KRudClassId;
class KRudBoundary;
class KRudCamera;
class KRudCameraStereo;
class KRudGeometry;
class KRudGeometryBase;
class KRudImporter;
class KRudCameraSwitcher;
class KRudCharacter;
class KRudCharacterPose;
class KRudConstraint;
class KRudContainer;
class KRudPose;
class KRudSelectionNode;
class KRudBindingTable;
class KRudBindingTableBase;
class KRudCache;
class KRudCluster;
class KRudDocumentInfo;
class KRudLayer;
class KRudLayerContainer;
class KRudLayerElement;
class KRudLayerElementUserData;
class KRudLayeredTexture;
class KRudMarker;
class KRudMesh;
class KRudNode;
class KRudNodeAttribute;
class KRudNurb;
class KRudNurbsCurve;
class KRudNurbsSurface;
class KRudPatch;
class KRudProperty;
class KRudShape;
class KRudSkin;
class KRudSkeleton;
class KRudSubdiv;
class KRudTrimNurbsSurface;
class KRudScene;
class KRudSurfaceMaterial;
class KRudTexture;
class KRudVideo;
class KRudTakeInfo;
class KRudTakeNodeContainer;
class KRudThumbnail;
class KRudStreamOptionsRudReader;
class KStringList;
class Rud6TypeReadReferences;

class KRudReaderRud6 : public KRudReaderRudBase {
public:
    KRudReaderRud6(KRudSdkManager& manager, KRudImporter* importer, int formatIndex);
    ~KRudReaderRud6() override;

    // The property block and "ObjectFlags" of the block under way.
    void ReadObjectExtra(KRudObject* object) override;
    // The values read at open, else the defaults (Y up, centimetres).
    bool GetAxisInfo(KRudAxisSystem* axisSystem, KRudSystemUnit* systemUnit) override;

    // --- Connections (krudreaderrud6connections.cpp) ----------------------
    // The "Connect" fields: kinds "OO", "OD" (object to object), "PO",
    // "OP", "PP" (with property paths) and "EP" (the document to a
    // property); unknown kinds, names and properties are skipped, a pair
    // already connected is not connected again, and a node is never hung
    // below itself. Always true.
    bool ReadConnections(KRudDocument& document);
    void ReadConnection(KRudDocument& document);
    // A deformer or a weighted map, or a texture on a camera or light node,
    // connects to the node's first attribute: destination becomes it (null
    // without one). Other sources and destinations are left as they are.
    static void RedirectToNodeAttribute(KRudObject* source, KRudObject*& destination);

    // --- Takes (krudreaderrud6takes.cpp) ----------------------------------
    // The shared take reading (KRudReaderRudBase::ReadTakes) with the take
    // content of RUD 6 and 7 files. True for documents that are not scenes.
    bool ReadTakes(KRudDocument& document);

    // --- Shading objects and media (krudreaderrud6shading.cpp) ----------
    // Reads, registers and connects a "Material", "Texture", "Video" or
    // "Thumbnail" object; false, reading nothing, for other type words.
    bool ReadShadingObject(KRudDocument& document, const KString& typeWord,
                           const KString& subType, const KString& name, const KString& fullName,
                           KRudObject* referenceObject);
    // A Phong ("Phong", "Blinn"), Lambert or plain material by the sub-type,
    // else "ShadingModel" (any case); an instance of a referenced material.
    // Files before version 102 have their older colour properties carried
    // over to the current ones.
    KRudSurfaceMaterial* ReadSurfaceMaterial(const KString& name, const KString& subType,
                                             KRudObject* referenceObject);
    // instance: the video instantiates another one and reads only its
    // properties. Embedded "Content" is extracted and stored as the RUD
    // readers store it (krudrudmedia.h). True when the video has a file
    // name.
    bool ReadVideo(KRudVideo& video, bool instance);

    // --- Characters (krudreaderrud6characters.cpp) ----------------------
    // Reads, registers and connects a "SelectionNode", a "Collection" of
    // sub-type "SelectionSet" and, in scenes, a "Pose", "Container",
    // "Constraint" or "ControlSetPlug"; false, reading nothing, for other
    // objects.
    bool ReadCharacterObject(KRudDocument& document, const KString& typeWord,
                             const KString& subType, const KString& name,
                             const KString& fullName, KRudObject* referenceObject);
    // A character pose (destroyed when its scene does not import), or a
    // bind or rest pose made a member; other sub-types make nothing.
    void ReadPoseObject(KRudScene& scene, const KString& subType, const KString& name);
    // A character, a constraint of the class registered for the sub-type
    // (destroyed when the import refuses constraints), else a generic
    // object.
    void ReadConstraintObject(KRudScene& scene, const KString& subType, const KString& name,
                              const KString& fullName, KRudObject* referenceObject);
    // Property block, the three switches, the single links, the groups and
    // the control set.
    void ReadCharacter(KRudCharacter& character);
    void ReadPose(KRudPose& pose);
    void ReadSelectionNode(KRudSelectionNode& node);
    // The container's template files extracted from its "Content" fields
    // into the template folder of their names, the first one parsed; false
    // when an extraction fails.
    bool ReadContainer(KRudContainer& container);
    // One template file from the current "Content" field; path is the file
    // written.
    bool ExtractContainerTemplate(const KString& templateName, KString& path);

    // --- Deformers (krudreaderrud6deformers.cpp) -------------------------
    // Reads, registers and connects a "Deformer" of sub-type "Skin" or
    // "Cluster", or a "GeometryWeightedMap" with its mapping; false,
    // reading nothing, for other objects.
    bool ReadDeformerObject(KRudDocument& document, const KString& typeWord,
                            const KString& subType, const KString& name, const KString& fullName,
                            KRudObject* referenceObject);
    // Every cluster of the document takes the names of its link node and
    // associate model, which the connections gave it, as they stand once
    // the read has settled the names.
    static void NameClusterLinks(KRudDocument& document);

    // --- Layered textures (krudreaderrud6layeredtextures.cpp) -----------
    // Reads, registers and connects a "LayeredTexture" object.
    void ReadLayeredTextureObject(KRudDocument& document, const KString& name,
                                  const KString& fullName, KRudObject* referenceObject);

    // --- Binding tables and operators (krudreaderrud6bindings.cpp) ------
    // Reads, registers and connects a "BindingTable" or "BindingOperator"
    // object; false, reading nothing, for other type words.
    bool ReadBindingObject(KRudDocument& document, const KString& typeWord, const KString& name,
                           const KString& fullName, KRudObject* referenceObject);
    // The operator's block (KRudReadBindingOperator), then the embedded
    // files of the "File" blocks, extracted into the media folder; their
    // names and relative names, joined by "|", become "DescAbsoluteURL" and
    // "DescRelativeURL" when any was extracted. An entry, block or content
    // that cannot be read is reported and skipped.
    void ReadBindingTable(KRudBindingTable& table);

    // --- Caches (krudreaderrud6caches.cpp) ------------------------------
    // In scenes only: reads, registers and connects a "Cache" or a vertex
    // cache "Deformer", and reads, registers and adds a "GenericNode"; false,
    // reading nothing, for other objects and in other documents.
    bool ReadCacheObject(KRudDocument& document, const KString& typeWord,
                         const KString& subType, const KString& name, const KString& fullName,
                         KRudObject* referenceObject);

    // --- After the objects (krudreaderrud6fixups.cpp) -------------------
    // The steps after the objects each walk the document's members of one
    // class (its textures and documents; a scene's nodes, geometry, cameras,
    // trimmed and subdivision surfaces, clusters). Their views are made before the objects join
    // the document, so that each member is sorted into them as it joins,
    // while at hand, rather than in a walk over all members per step.
    static void MakeMemberViews(KRudDocument& document);
    // A camera's first texture connected to the camera itself moves to its
    // "Background Texture". True.
    static bool ConnectCameraBackgroundTextures(KRudScene& scene);
    // Each texture names the file its names find (KRudResolveTextureFile,
    // with the video of its media name); cameras' background and lights'
    // gobo media get the file name of the texture of their media name.
    // True.
    bool ResolveTextureFileNames(KRudDocument& document);

    // --- After the connections (krudreaderrud6geometryfixups.cpp) -------
    // Every trimmed surface regroups its connected boundaries in regions.
    static void RebuildTrimNurbsSurfaces(KRudScene& scene);
    // A subdivision surface's base and finest meshes are those its block
    // names; without names, the base mesh is its node's second attribute
    // and, when the node has more than two, the finest mesh its last.
    void ConnectSubdivMeshes(KRudScene& scene);

    // --- Property blocks (krudrudpropertyblocks.h) --------------------------
    // Reads the "Properties70" or else "Properties60" block of the current
    // block into object, creating missing properties. Entries flagged 'N'
    // belong to a node's attribute and are skipped unless
    // acceptNodeAttributeEntries. False when the block has neither field.
    bool ReadProperties(KRudObject* object, KRud& rud, bool acceptNodeAttributeEntries);
    // ReadProperties, then, when a property block was read, "ObjectFlags".
    bool ReadPropertiesAndFlags(KRudObject* object, KRud& rud, bool acceptNodeAttributeEntries);

protected:
    // Bit 0 (eREAD_AXIS_INFO): read the axis system and unit of the
    // "GlobalSettings" while opening; bit 1 (eREAD_STATISTICS): the object
    // counts of "Definitions".
    bool DoFileOpenWithFlags(const char* fileName, int flags) override;
    // The base's open, then what the flags of FileOpenWithFlags ask for. A
    // stream opened with FileOpenStream reads neither.
    bool DoFileOpen(const char* fileName) override;
    // False, with statistics reset, when none were read at open.
    bool DoGetStatistics(KRudStatistics* statistics) override;

    using KRudReaderRudBase::DoRead;
    // The main read. embedded: a field file another reader opened and
    // positioned in a section; it is read without a password check and the
    // reader's own file is left alone.
    bool DoRead(KRudDocument* document, KRudStreamOptions* options, KRud* embedded) override;
    // The templates go, as at the end of every read.
    void AbandonRead(KRudDocument* document) override;

private:
    // --- Frame (krudreaderrud6.cpp) --------------------------------------
    void ReadContentCounts(bool closeSection) override;
    // The property block and flags of a thumbnail or document information.
    void ReadObjectBlockTail(KRudObject& object, KRud& rud) override;
    bool ReadObjectProperties(KRudObject& object, bool acceptNodeAttributeEntries) override;

    // --- Main read (krudreaderrud6read.cpp) ------------------------------
    void ReadDocumentName(KRudDocument& document);

    // --- Definitions and objects (krudreaderrud6.cpp,
    // krudreaderrud6objects.cpp) -----------------------------------------
    void ReadDefinitions(KStringList& typeList);
    void ReadObjects(KRudDocument& document, const KStringList& typeList,
                     Rud6TypeReadReferences& references);
    // The dispatcher: creates, reads, registers and connects one object
    // whose block is entered.
    void ReadObject(KRudDocument& document, const KString& typeWord, const KString& subType,
                    const KString& name, const KString& fullName, KRudObject* referenceObject,
                    Rud6TypeReadReferences& references);
    // A clone of referenceObject when it is of classId, else a new object
    // of classId; the class template is applied.
    KRudObject* GetOrCreate(const KRudClassId& classId, KRudObject* referenceObject,
                            const char* name);
    // As GetOrCreate without the class test: a clone of any reference
    // object, else an object of classId.
    KRudObject* GetOrCreateObject(KRudObject* referenceObject, const char* name,
                                  const KRudClassId& classId);
    KRudClassId GetOrRegisterClass(const char* typeWord, const char* subType);
    // Generic objects: class by GetOrRegisterClass, property block, flags.
    void ReadGenericObject(KRudDocument& document, const char* typeWord, const char* subType,
                           const KString& name, const KString& fullName,
                           KRudObject* referenceObject);
    // An object of classId read as a plain object, registered and
    // connected.
    void ReadPlainMember(KRudDocument& document, const KRudClassId& classId, const KString& name,
                         const KString& fullName, KRudObject* referenceObject);
    // "Version" and the property block with the flags; false without a
    // property block.
    bool ReadPlainObject(KRudObject& object);
    // The document's root property gets object as a source.
    static void Connect(KRudDocument& document, KRudObject* object);

    // --- Models, node attributes and geometry (krudreaderrud6models.cpp,
    // krudreaderrud6geometry.cpp, krudreaderrud6layers.cpp) ----------------
    // The model: a node in the node table with its legacy mark ("Version"
    // below 232), visibility, shading, culling, target rotations, node
    // attribute, property block and flags ('N' entries only for an inline
    // attribute), pivots and limits from its properties, layer and take
    // modes; attribute values older files keep on the model reach the
    // attribute. An empty sub-type reads as "Mesh" ("CameraSwitcher" for
    // the model "Camera Switcher").
    void ReadModel(KRudDocument& document, const KString& subType, const KString& name,
                   const KString& fullName, KRudObject* referenceObject,
                   Rud6TypeReadReferences& references);
    // The attribute "NodeAttributeName" names: one read before (readInline
    // false; false when it is no attribute), else one read from this block
    // by sub-type, a clone of "NodeAttributeRefTo"'s object when given.
    bool ReadModelNodeAttribute(KRudNode& node, const KString& subType,
                                Rud6TypeReadReferences& references, bool& readInline);
    // A new attribute of the sub-type's class read from the current block
    // and registered under fullName (when not empty); null for sub-types
    // without one here.
    KRudNodeAttribute* ReadNodeAttribute(const KString& subType, const KString& name,
                                         const KString& fullName, KRudObject* referenceObject);
    // A producer camera whose "Position" moved gets the position, up vector
    // and look-at position of the last camera block back.
    void RestoreProducerCamera(KRudNode& node);
    // The shared camera block, whose position, up vector and look-at
    // position are kept for RestoreProducerCamera.
    bool ReadCamera(KRudCamera& camera);
    bool ReadCameraSwitcher(KRudCameraSwitcher& switcher);
    // "Version" only.
    bool ReadCameraStereo(KRudCameraStereo& camera);
    // The "PrecompFileContent" extracted into the media folder.
    bool ReadCameraStereoPrecompFile(KRudCameraStereo& camera);
    // "Geometry" objects by sub-type; other sub-types read as generic. A
    // scene holds them as members, another document as sources.
    void ReadGeometry(KRudDocument& document, const KString& subType, const KString& name,
                      const KString& fullName, KRudObject* referenceObject);
    // The "NodeAttribute" object: ReadNodeAttribute, property block, flags.
    void ReadSeparateNodeAttribute(KRudDocument& document, const KString& subType,
                                   const KString& name, const KString& fullName,
                                   KRudObject* referenceObject);
    // An attribute of class Attribute (a clone of referenceObject when it
    // is one) whose content read reads from the current block.
    template <class Attribute, class Reader>
    Attribute* ReadAttributeOf(KRudObject* referenceObject, const KString& name,
                               bool (Reader::*read)(Attribute&));
    bool ReadSubdiv(KRudSubdiv& subdiv);

    KRudOpenInfo mOpenInfo;
    // The templates of the read under way; empty between reads.
    KRudPropertyTemplateTable mTemplates;
    KRudPropertyBlockReader mPropertyReader;
    KRudAttributeValueCopy mAttributeCopy;  // models' values to their attributes
    // Per read: the "BlendModes" of layered textures awaiting their layers.
    KRudLayeredTextureBlendModes mBlendModes;
    // Per read: the level meshes subdivision surfaces name, awaiting the
    // objects of the file.
    struct KSubdivLevelMeshes {
        KRudSubdiv* mSubdiv;
        KString mBase;
        KString mFinest;
    };
    std::vector<KSubdivLevelMeshes> mSubdivLevelMeshes;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_READ6_INTERNAL_KRUDREADERRUD6_H
