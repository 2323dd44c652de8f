#ifndef RUDFILESDK_FORMATS_RUD_WRITE_KRUDWRITERRUD_H
#define RUDFILESDK_FORMATS_RUD_WRITE_KRUDWRITERRUD_H

// KRudWriterRud: the writer of RUD 5 files (file version 5800, legacy
// encoding), binary, ASCII or encrypted.
//
// The whole scene lies in the main section, each object named by its
// prefixed name: the "Media" files of textures and camera backgrounds,
// the camera "Switcher", one "Model" block per node below the root (its
// node attribute inside it; a mesh, NURBS or patch with its materials,
// textures, skin links and shapes), the stored password, the "Takes" with
// their animation inline, the light "GoboManager", the "CHARACTER" blocks,
// the bind, rest and character poses and document information
// ("SceneGenericPersistence"), the characters as "Constraints" and the
// scene settings. A binary file of its own ends with a "Summary" extension
// section, which readers take their read options from.
//
// Its second use is embedding: given a field file that another writer
// holds open (KRudExporter::ExportToRud), the main write puts the scene's
// content into the block under way and neither opens, closes nor
// summarises the file. A character pose's scene is written so, with the
// export options of media, geometry, takes, gobos and settings switched off
// for its length.
//
// What the format cannot hold is written in its nearest form and named in
// the warnings: a node placed by offsets, pivots, a rotation space, a
// geometric transform, an inheritance of its parent's scaling or limits a
// reader would read otherwise, by the nearest translation, rotation and
// scaling (its points moved to stay in place, its animation keyed anew to
// keep it in place while it plays); a material's textures in
// its geometry's layers; a stereo camera as a camera; a NURBS surface as a
// NURBS; an attribute the format has no type for as a null; every object
// of a class it has no block for, every property, name and animation of a
// node attribute and every layer element it does not keep, and every
// material and texture no geometry written shows, left out
// (krudwriterrudleftout.cpp).
//
// The file names the objects it connects, so each is written under a name
// no other one has: an empty name, or one met before, is followed by
// "_ncl1_" and a number, which readers of RUD files take off again; the
// names so changed that the file holds are named in a warning
// (krudwriterrudnames.cpp). The version name "RUD53_DR55" changes nothing
// in the file: every file holds the scene as files of that name do, its
// pivots converted and its names unique.
//
// Nothing reaches the target before FileClose: the field file writes a
// private file that takes the target's place only when the Write before it
// succeeded and the close stored every byte. No exception leaves the
// writer: a write that runs out of memory fails as any other. A write
// leaves the scene as it was, after a failure too: what the file needs
// changed (names, media names, textures in layers) is recorded in the
// writer's preparation and given back when the write ends; what the file
// holds otherwise than the scene (places, keys, cluster transforms, NURBS
// for NURBS surfaces) is worked out for the file, the scene's objects left
// as they are.

#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudfieldfilewriter.h"
#include "rudfilesdk/io/krudscenepreparation.h"

namespace rudsdk_20102 {

class KRudCamera;
class KRudCharacter;
class KRudCharacterPose;
class KRudControlSet;
class KRudGeometry;
class KRudGeometryBase;
class KRudLayer;
class KRudLayerElementTexture;
class KRudObject;
class KRudMesh;
class KRudNode;
class KRudNurb;
class KRudPatch;
class KRudSceneNames;
class KRudSurfaceMaterial;
class KRudTakeInfo;
class KRudTakeNodeContainer;
class KRudTexture;

class KRudWriterRud : public KRudFieldFileWriter {
public:
    enum EFileMode { eASCII = 0, eBINARY = 1, eENCRYPTED = 2 };

    // No file; binary mode.
    KRudWriterRud(KRudSdkManager& manager, KRudExporter& exporter, int formatIndex);
    // Gives back a scene a PreprocessScene left prepared, then closes a
    // file left open (see FileClose).
    ~KRudWriterRud() override;

    void SetFileMode(int mode) { mFileMode = mode; }
    int GetFileMode() const { return mFileMode; }
    // The frames per second at which the animation of a node the file
    // places otherwise is keyed where its keys alone would not hold it
    // (krudwriterrudplacementintime.cpp); 0 at first, for the scene's.
    void SetFrameRate(double frameRate) { mFrameRate = frameRate; }

    // Creates the field file at fileName (relative to the current
    // directory) with the exporter's header information and version 5800.
    // Failures give eFILE_NOT_CREATED, or eFILE_CORRUPTED /
    // eUNIDENTIFIED_ERROR with the field file's message.
    bool FileCreate(const char* fileName) override;
    // Completes the file and puts it in the target's place after a Write
    // that succeeded; without one it discards it instead, the target left
    // as it was (false after a Write that failed). eFILE_NOT_OPENED without
    // a file; eUNIDENTIFIED_ERROR with the field file's message when it
    // could not be completed.
    bool FileClose() override;
    bool IsFileOpen() override;
    // New RUD writer options, owned by the caller.
    KRudStreamOptions* GetWriteOptions() override;
    // The main write framed by PreprocessScene and PostprocessScene, with
    // the numeric locale "C". eINVALID_DOCUMENT_HANDLE for null,
    // eUNSUPPORTED_DOCUMENT_TYPE for a document that is no scene.
    bool Write(KRudDocument* document, KRudStreamOptions* options) override;
    // Begins the scene's preparation, which the writes of that scene up to
    // the matching PostprocessScene add to; the outermost one gives the
    // objects the names the file holds them by. Write calls it too, so a
    // caller's pair around Write prepares the scene once; a Write of
    // another scene meanwhile prepares that one apart. True; false with
    // the errors of PrepareSceneIn (the scene then given back).
    bool PreprocessScene(KRudScene* scene) override;
    // Ends one PreprocessScene of the scene; the last gives it back as it
    // was (EndPreparationOf).
    bool PostprocessScene(KRudScene* scene) override;

    // The main write, into file when given, else into the file FileCreate
    // made. False without an error for a null document or one that is no
    // scene. Errors: eSTREAM_OPTIONS_NOT_SET (options neither RUD nor
    // motion writer options), eFILE_NOT_CREATED (no file, or one a Write
    // wrote already, which it leaves as it is),
    // eUNIDENTIFIED_ERROR (a password the file cannot store,
    // KRudWriteExportPassword), and when the field file failed,
    // eOUT_OF_DISK_SPACE or its own text (KRudSetWriteFailure); a write
    // that ran out of memory fails with eOUT_OF_MEMORY. A failing section
    // leaves the later ones out.
    bool Write(KRudDocument* document, KRudStreamOptions* options, KRud* file) override;

private:
    // Animated flags of a texture ("Translation", "Rotation", "Scaling",
    // "Alpha") and of a material (ambient, diffuse, specular, emissive,
    // opacity, shininess, reflectivity).
    using KTextureFlags = std::array<bool, 4>;
    using KMaterialFlags = std::array<bool, 7>;

    // Where a "Model" block body goes: a node's own block, the camera
    // switcher's in "Switcher" (with targets, without channels), a producer
    // camera's in "Settings" (hidden, shading "W", no targets, no text
    // "Type").
    enum class KBody { eMODEL, eSWITCHER, ePRODUCER };

    // A node the file places otherwise than by its own values (see
    // krudwriterrudplacement.cpp): the local translation, rotation (Euler
    // XYZ) and scaling its default channels give, and what moves its
    // attribute's points, after the geometry's pivot, to stay in place.
    struct KPlacement {
        KRudVector4 mTranslation;
        KRudVector4 mRotation;
        KRudVector4 mScaling;
        KRudAffineMatrix mPoints;
        // The node's limits, which a reader would take otherwise, are
        // written inactive.
        bool mLimitsLeftOut = false;
    };

    // --- Frame (krudwriterrud.cpp) ----------------------------------------
    // PreprocessScene within a Write, whose guard an exception is left to.
    void BeginPreparation(KRudScene& scene);
    // Legacy names of the geometries' shape channels in every take, and
    // back.
    void PrepareShapeChannels(KRudNode& node);
    void RestoreShapeChannels(KRudNode& node);
    // The main write's content, after Write made the scene's preparation
    // begin (prepares: this write began it, and names the objects for the
    // file): the options and the file checked, the scene shaped for the
    // file, both groups of sections, and, into the writer's own file, the
    // section closed and the summary. Write ends it whatever happens.
    bool WriteScene(KRudScene& scene, KRudStreamOptions* options, KRud* file, bool prepares);
    // The sections of the main write; false when the field file failed or
    // the password of the writer's own file (ownFile) could not be stored.
    bool WriteFirstGroup(KRudScene& scene, bool ownFile);
    bool WriteSecondGroup(KRudScene& scene);
    bool FieldFileFailed() const;

    // --- Names (krudwriterrudnames.cpp) ------------------------------------
    // Gives every object of the scene a name no other one has, recorded in
    // mPreparation, and names in the warnings the names so changed that the
    // file holds.
    void NameForFile(KRudScene& scene);
    // The object's name in the scene: the one it had before NameForFile.
    const char* SceneName(const KRudObject& object) const;

    // --- Scene sections (krudwriterrudscene.cpp) ---------------------------
    // Media names of textures and cameras, and the "Media" section.
    void WriteMedia(KRudScene& scene);
    void WriteSwitcher(KRudScene& scene);
    void ComputeAnimationFlags(KRudScene& scene);
    void WriteTakes(KRudScene& scene);
    // kind: "Model", "Texture" or "Material".
    void WriteTakeBlock(KRudTakeNodeContainer& object, const char* kind, const KString& take);
    void WriteGobos(KRudScene& scene);
    void WriteSceneGenericPersistence(KRudScene& scene);
    void WriteGlobalSettings(KRudScene& scene);
    void WriteSummary(KRudScene& scene);

    // --- Placement (krudwriterrudplacement.cpp) ----------------------------
    // mPlacements for the nodes below root, each warned of.
    void PlaceNodes(KRudNode& root);
    // The node's placement, null when its own values place it.
    const KPlacement* PlacementOf(const KRudNode& node) const;
    // What moves the points of the node's attribute; null for nothing.
    const KRudAffineMatrix* PointsMove(const KRudNode& node) const;

    // --- Placement in time (krudwriterrudplacementintime.cpp) --------------
    // mTakeTransforms for the take: the local transform channels of each
    // node PlaceNodes placed, and of each node below one whose own curves
    // would not keep it in place, keyed so that its world transform holds
    // while the take plays, from its start to its stop; a node without a
    // take node of the take among them. The take's blocks are written
    // after it. The scene's nodes are left in the take.
    void PlaceNodesInTake(KRudNode& root, const KRudTakeInfo& take);
    // A "Transform" channel of the three local transform channels, holding
    // the values.
    static std::unique_ptr<KFCurveNode> TransformChannels(const KRudVector4& translation,
                                                          const KRudVector4& rotation, const KRudVector4& scaling);

    // --- What the format leaves out (krudwriterrudleftout.cpp) -------------
    // Names in the warnings the scene's objects of classes the file has no
    // block for, the animation of node attributes, and the attributes of a
    // node past its default one.
    void WarnLeftOut(KRudScene& scene);
    // What of the scene and of its document information, of a node, its
    // user properties, a material and a geometry the file does not keep;
    // losingNames takes the geometry's skin and clusters, which lose their
    // names.
    void WarnSceneLeftOut(KRudScene& scene);
    void WarnNodeLeftOut(KRudNode& node);
    void WarnUserPropertiesLeftOut(KRudNode& node);
    void WarnMaterialLeftOut(const KRudSurfaceMaterial& material);
    void WarnGeometryLeftOut(KRudNode& node, KRudGeometry& geometry, std::vector<const KRudObject*>& losingNames);
    // Once the models are written: the scene's materials and textures that
    // no geometry written held (mShadingWritten), which the file keeps
    // nowhere else.
    void WarnShadingLeftOut(KRudScene& scene);
    // What of the producer cameras and their nodes, off a new scene's,
    // readers do not get back from the file.
    void WarnProducerCamerasLeftOut(const KRudScene& scene);
    // A warning line of the object's scene name and the text.
    void Warn(const KRudObject& object, const char* text);
    // A warning line of the count of objects, what of them, and their first
    // scene names.
    void WarnClass(const char* what, const std::vector<const KRudObject*>& objects);
    // Names in the warnings the properties of object, off their class's
    // defaults, that the file does not keep; by the name of namedBy when
    // given (an object without a name of its own).
    void WarnPropertiesLeftOut(const KRudObject& object, const KRudObject* namedBy = nullptr);
    // A user property's name as the file gives it: without the trailing
    // " (<type word>)" that readers append, a word that reads back as the
    // property's data type, or one of the older words "Bool", "Number",
    // "Color", "Integer" and "Vector".
    KString UserPropertyName(const KRudProperty& property) const;
    // Whether the file keeps a camera's property of that name, or a
    // character's property (its parameter table's).
    static bool KeepsCameraProperty(const char* name);
    static bool KeepsCharacterProperty(const KRudProperty& property);
    // Whether readers give a producer camera back its property of that
    // name from the camera's block in "Settings" (its focal length where it
    // frames the camera's field of view).
    static bool KeepsProducerCameraProperty(const char* name);
    // Whether the camera written in the body is a producer camera framed by
    // its focal length: the field of view its file holds, the one readers
    // take its lens from, is then the one of its focal length.
    static bool ProducerFramesByFocalLength(const KRudCamera& camera, KBody body);

    // --- Models (krudwriterrudmodels.cpp) -----------------------------------
    // Every node below node, parent first, one "Model" block each.
    void WriteModels(KRudNode& node);
    // What a "Model" block holds from "Version" to its property block.
    void WriteModelBody(KRudNode& node, KBody body);
    void WriteLimits(KRudNode& node);
    void WriteAnimatedProperties(KRudNode& node);
    void WriteUserProperties(KRudNode& node);
    void WriteNodeProperties(KRudNode& node);
    // The local transform as its placement gives it, then every other
    // channel of the node's default take.
    void WriteDefaultChannels(KRudNode& node);
    void WriteAttributeFields(KRudNode& node, KBody body);
    void WriteCameraFields(KRudNode& node, const KRudCamera& camera, KBody body);

    // --- Geometry and shading (krudwriterrudgeometry.cpp) ------------------
    void WriteMesh(KRudNode& node, KRudMesh& mesh);
    void WriteNurb(KRudNode& node, KRudNurb& nurb);
    void WritePatch(KRudNode& node, KRudPatch& patch);
    // Materials, textures (listed in mModelTextures), skin links, shapes and
    // "GeometryLayer" blocks.
    void WriteGeometryCommon(KRudNode& node, KRudGeometry& geometry);
    void WriteMeshLayerFields(KRudNode& node, KRudMesh& mesh);
    void WriteLinks(KRudNode& node, KRudGeometry& geometry);
    void WriteShapes(KRudNode& node, KRudGeometry& geometry);
    void WriteGeometryLayers(KRudGeometry& geometry);
    // The place in mModelTextures of the texture that element gives item
    // (a polygon, or 0 for all same); -1 for none.
    int ModelTextureId(KRudLayerElementTexture& element, int item) const;
    void WriteLayerTextureInfo(const KRudLayer& layer, const KRudGeometry& geometry);
    // Names in the warnings the layer elements of node's geometry that the
    // file does not keep.
    void WarnLayersLeftOut(KRudNode& node, KRudGeometry& geometry);
    void WriteMaterial(KRudSurfaceMaterial& material);
    void WriteTexture(KRudTexture& texture);

    // --- Characters (krudwriterrudcharacters.cpp) --------------------------
    void WriteCharacters(KRudScene& scene);
    void WriteCharacter(KRudScene& scene, KRudCharacter& character);
    void WriteControlSet(KRudScene& scene, KRudControlSet& controlSet);
    void WriteConstraints(KRudScene& scene);
    void WriteCharacterPoses(KRudScene& scene);
    // The pose's scene into the block under way, through an exporter.
    void WritePoseScene(KRudCharacterPose& pose);

    KRud* mFileObject = nullptr;
    KRudExporter* mExporter;
    KRudStreamOptions* mWriteOptions = nullptr;
    int mFileMode = eBINARY;
    // A Write failed since the file was created: the file is discarded.
    bool mWriteFailed = false;
    // A Write filled the file: without one it is discarded too.
    bool mWritten = false;
    KRudScene* mScene = nullptr;
    // What the write changes in the scene for its length, given back when
    // it ends (or, from PreprocessScene on, when PostprocessScene ends it).
    KRudScenePreparation mPreparation;
    // The scene names of the objects NameForFile renamed, while their
    // scenes are prepared.
    std::unique_ptr<KRudSceneNames> mSceneNames;
    // The "Model" export option, read when the main write starts.
    bool mWriteModels = true;
    int mMediaCount = 0;
    std::unordered_map<const KRudTexture*, KTextureFlags> mTextureAnimationFlags;
    std::unordered_map<const KRudSurfaceMaterial*, KMaterialFlags> mMaterialAnimationFlags;
    std::unordered_map<const KRudNode*, KPlacement> mPlacements;
    // The local transform channels written anew in the take under way.
    std::unordered_map<const KRudNode*, std::unique_ptr<KFCurveNode>> mTakeTransforms;
    // The nodes named for a shear while they play, each once per write.
    std::unordered_set<const KRudNode*> mShearWarned;
    // The textures of the geometry under way, as its "Texture" blocks list
    // them: its layers name them by their place here.
    std::vector<const KRudTexture*> mModelTextures;
    // The textures the warnings have named, each once per write.
    std::unordered_set<const KRudTexture*> mTexturesWarned;
    // The materials and textures the geometries written held.
    std::unordered_set<const KRudObject*> mShadingWritten;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_WRITE_KRUDWRITERRUD_H
