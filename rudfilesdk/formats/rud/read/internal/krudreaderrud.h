#ifndef RUDFILESDK_FORMATS_RUD_READ_INTERNAL_KRUDREADERRUD_H
#define RUDFILESDK_FORMATS_RUD_READ_INTERNAL_KRUDREADERRUD_H

// Internal to the RUD format, reached through the registry. KRudReaderRud:
// the reader of RUD files of major version 5 and below.
//
// Their main section comes in one of two encodings, told by the version:
// - legacy (files before 5.8, and 5.8.0 files without "Definitions"): the
//   "Model" blocks stand in the main section itself, their hierarchy given
//   by names that are resolved once every model is read, and the scene
//   settings stand there too;
// - object (5.8 files with "Definitions", and every later revision):
//   "Definitions" lists the object types, "Objects" holds one block per
//   object, read type by type in "Definitions" order (an object of a type
//   "Definitions" does not name is not read), and the scene settings stand
//   in a "Version5" block.
// The choice is stored in the field file (KRud::SetLegacyEncoding) for the
// block readers that differ by it.
//
// Objects are registered under the name the file gives them: the full name
// ("Model::Sun") in the object encoding, the bare name ("Sun") in the legacy
// one; the root node is "Model::Scene" in both. A model's block holds its
// node attribute, the geometry included; legacy geometry blocks also hold
// their materials, textures and skin links, and the legacy "Media" section
// the files of the textures' clips, extracted into the media folder beside
// the file. Once every model is read, the legacy hierarchy, skin links and
// targets are resolved by name, cameras take their background textures,
// and equal textures and equal materials become one.
//
// The frame (opening read-only, read options, password) is the one every
// RUD reader shares (KRudReaderRudBase). Read runs with the numeric locale
// "C" and restores the caller's locale. The importer also reads a scene
// embedded in another RUD file through a temporary reader of this class.

#include <unordered_map>
#include <utility>
#include <vector>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudgoboinfo.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"

namespace rudsdk_20102 {

class KFCurveNode;
class KRudCamera;
class KRudCharacterPose;
class KRudConstraint;
class KRudControlSet;
class KRudTakeNodeContainer;
class KRudCluster;
class KRudGeometry;
class KRudLayerContainer;
class KRudLayerElementTexture;
class KRudMesh;
class KRudNode;
class KRudNurb;
class KRudPatch;
class KRudSkin;
class KRudSurfacePhong;
class KRudTexture;
class KRudVideo;
class KStringList;

class KRudReaderRud : public KRudReaderRudBase {
public:
    KRudReaderRud(KRudSdkManager& manager, KRudImporter* importer, int formatIndex);
    ~KRudReaderRud() override;

    // Rewrites the cached summary of the file FileOpen opened: the caller's
    // document information (none clears it) and, for as many takes as the
    // summary lists, the caller's take information. The one way a reader
    // changes its file, and only on this explicit request: the file is
    // copied, the copy gets a new summary section (in place of the cached
    // one when that was the last section) and takes the file's place once
    // complete, and the reader opens it again. False, the file unchanged,
    // when nothing was written: no summary, a section open, a file read
    // from a stream, an ASCII or encrypted file (they hold no extension
    // sections), or a failed write.
    bool UpdateSummarySection(const KRudStreamOptionsRudReader* options);

protected:
    using KRudReaderRudBase::DoRead;
    // The main read into a scene: error 7 for a null document, 8 for one
    // that is no scene. embedded: a field file another reader opened; with
    // a section open it is read from where it stands, in the encoding it is
    // set to, without a password check, and the reader's own file is left
    // alone. A read that fails leaves the scene cleared or partly read.
    bool DoRead(KRudDocument* document, KRudStreamOptions* options, KRud* embedded) override;

private:
    // --- Read options (krudreaderrud.cpp) -----------------------------------
    void DecideEncoding(bool openMainSection) override;
    // Sets the field file's legacy-encoding flag by the version: on below
    // 5.8; for 5.8.0 on when the main section has no "Definitions" (left as
    // it is when the section cannot be opened); off otherwise.
    void DecideLegacyEncoding(bool openMainSection);
    // The password flag; the counts of models (with the template mark) and
    // devices (inside "Objects" in the object encoding), of characters,
    // actors, constraints (of the "Constraints" groups) and media clips;
    // the take list and the document information of
    // "SceneGenericPersistence".
    void ReadContentCounts(bool closeSection) override;
    // A "SceneGenericPersistence" block's "SceneInfo" replaces the options'
    // document information.
    void ReadSceneGenericPersistenceInfo();

    // --- End of a read (krudreaderrud.cpp) ----------------------------------
    // Legacy encoding: the models and the settings blocks that the file
    // promises and lacks; the object encoding's promises otherwise.
    void FindMissingContent(KRudMissingContent& missing) override;

    // --- Objects (krudreaderrudobjects.cpp) ---------------------------------
    // The "ObjectType" words of "Definitions" (object encoding only), each
    // once, in the order they first appear.
    void ReadDefinitions(KStringList& typeList);
    // The "Objects" block, type by type in typeList order.
    void ReadObjects(KRudScene& scene, const KStringList& typeList);
    // The dispatch by type word of one object whose block is entered.
    void ReadObject(KRudScene& scene, const KString& typeWord, const KString& subType,
                    const KString& name, const KString& fullName);
    // A node of the model's name, a member of the scene, entered in the
    // model table, read from the model's block when it has one and then
    // registered under registeredName.
    void AddModel(KRudScene& scene, const KString& name, const KString& registeredName,
                  bool hasBlock);
    void ReadGenericNode(KRudScene& scene, const KString& name, const KString& fullName);
    // A material, texture, video, skin or cluster object read, registered
    // and made a member of the scene.
    void ReadShadingOrDeformer(KRudScene& scene, const KString& typeWord, const KString& subType,
                               const KString& name, const KString& fullName);
    // The "Model" fields of the main section (legacy encoding).
    void ReadLegacyModels(KRudScene& scene);
    // Legacy encoding: each model becomes the child of the model whose
    // child names name it (exactly), in table order; a model left without
    // a parent becomes a child of root. A child name that no model has is
    // noted in mUnfoundModelNames.
    void BuildLegacyHierarchy(KRudNode& root);

    // --- Characters, poses and gobos (krudreaderrudcharacters.cpp) --------
    // A "Pose", "Constraint" or "ControlSetPlug" object read, registered
    // and joined to the scene; false, reading nothing, for other words.
    bool ReadCharacterObject(KRudScene& scene, const KString& typeWord, const KString& subType,
                             const KString& name, const KString& fullName);
    // A character, or a constraint of one of the six sub-types with a
    // class (destroyed when the import refuses constraints); other
    // sub-types make nothing.
    void ReadConstraintObject(KRudScene& scene, const KString& subType, const KString& name,
                              const KString& fullName);
    // False when the import refuses constraints.
    bool ReadConstraint(KRudConstraint& constraint);
    // The properties (object encoding), the input (legacy encoding: its
    // type and the index of the character or actor it names), the link
    // blocks and, in the legacy encoding, the filter set and control set.
    void ReadCharacter(KRudCharacter& character, int& inputType, int& inputIndex);
    // A link block, its node named by "MODEL" in the legacy encoding.
    void ReadCharacterLink(KRudCharacter& character, int linkId);
    // Each "PARAM" block sets the value and mode properties that the
    // character's parameter table names for it.
    void ReadCharacterFilterSet(KRudCharacter& character);
    void SetFilterSetParameter(KRudCharacter& character, const KRudCharacter::KPropertyInfo& info,
                               int mode, double value, double min, double max);
    // Type, locks, links, effectors and auxiliary effectors
    // (KRudReadControlSet), the nodes found in the model table.
    void ReadControlSet(KRudControlSet& controlSet);
    // Legacy "CHARACTER" blocks: a character each ("Character",
    // "Character1" ... when unnamed), then their inputs, with a control-set
    // plug made for each character whose control set has a type.
    void ReadCharacters(KRudScene& scene);
    // A bind or rest pose of the "PoseNode" entries, made a member.
    void ReadPoseObject(KRudScene& scene, const KString& name, bool bindPose);
    // A character pose, destroyed again when its scene does not import.
    void ReadCharacterPoseObject(KRudScene& scene, const KString& name);
    // The "PoseScene" block into the pose's scene; false without one.
    bool ReadCharacterPoseScene(KRudCharacterPose& pose);
    // "SceneGenericPersistence": its poses (character poses only with the
    // "Character" option) and the scene's document information.
    void ReadSceneGenericPersistence(KRudScene& scene);
    // Inside "GoboManager": the gobos, handed to the lights of the models
    // that "LightGobo" fields name.
    void ReadGobos();
    KRudGoboInfo ReadGobo();

    // --- Takes and connections (krudreaderrudtakecontent.cpp,
    // krudreaderrudconnections.cpp) -----------------------------------------
    // Time warps, thumbnail and the channels of the animated objects of one
    // take in rud's current block. Always true.
    bool ReadTakeContent(KRud& rud, KRudScene& scene, KRudTakeInfo& info);
    // The take-node container a take's "Model" field names: the camera
    // switcher's node, else the model registered under the name.
    KRudTakeNodeContainer* FindTakeModel(KRudScene& scene, const KString& name) const;
    // Object encoding: the "Connect" fields "OO", "PO" and "OP"; other
    // kinds, and names that find no object or property, are skipped.
    void ReadConnections();
    void ReadConnection();

    // --- Models (krudreaderrudmodels.cpp) -----------------------------------
    // The model block: its old-version mark ("Version" below 232),
    // visibility, shading, culling, targets, child names and node attribute;
    // the limits and pivots (legacy) or the "Properties" block (object
    // encoding); the layer and take modes and the default channels, with,
    // in the legacy encoding, the local transform taken from them and the
    // geometry's shape channels renamed.
    void ReadModel(KRudNode& node);
    // "LookAtModel" and "UpVectorModel" noted for the post-pass, the target
    // rotations set.
    void ReadTargets(KRudNode& node);
    // "Limits": the automatic and enable flags, the default vectors (the
    // scaling one also the maximum), the rotation type and axis.
    void ReadLimits(KRudNode& node);
    // "Pivots": the source ("Package") and destination ("File") sets.
    void ReadPivots(KRudNode& node);
    // The "Channel" fields into the default take; in the legacy encoding
    // the "Transform" channel's "T", "R" and "S" become the local transform.
    void ReadDefaultChannels(KRudNode& node);
    // The "Properties" block: each property of object, then of its first
    // node attribute, that is not animatable takes the next field of its
    // name, read by its value type. Nothing below "Version" 100.
    void ReadProperties(KRudObject& object);
    // The "UserProperty" blocks (legacy encoding): a user property each,
    // named with its type word but for "Vector", with its value and limits.
    void ReadUserProperties(KRudNode& node);
    // The channels of tree (a take of node) that the file names after a
    // user property the reader named with its type take that name, in place
    // of a channel of that name, so that the property finds its animation;
    // a channel named as another property of the node stays its own.
    void NameChannelsAsTypedUserProperties(const KRudNode& node, KFCurveNode& tree) const;

    // --- Node attributes (krudreaderrudattributes.cpp) ---------------------
    // The attribute "Type" names (a mesh without one), set on the node and
    // read from the model block; then, in the legacy encoding, the user
    // properties, unless the type names no attribute or a camera switcher.
    void ReadNodeAttribute(KRudNode& node);
    // The fields every encoding keeps and, in the legacy encoding, those
    // older files keep in the camera's block, steered by its "Version".
    void ReadCamera(KRudCamera& camera);
    void ReadLegacyCameraFields(KRudCamera& camera, int version);
    // The field of view and focal length of a legacy camera block, the one
    // the block lacks worked out from the other.
    void ReadLegacyLens(KRudCamera& camera, int version);
    void ReadCameraAndLens(KRudCamera& camera);

    // --- Geometry (krudreaderrudgeometry.cpp) -------------------------------
    // The points, polygons and, by encoding, the layers or the legacy
    // fields, the skin links and the shapes of a mesh.
    void ReadMesh(KRudMesh& mesh);
    // The shared grid, then the layers or the legacy tail; false after a
    // data error.
    bool ReadNurb(KRudNurb& nurb);
    void ReadPatch(KRudPatch& patch);
    // Object encoding: the layer blocks, links and shapes.
    void ReadLayers(KRudGeometry& geometry);
    // Legacy NURBS and patches: materials, textures, links, shapes and
    // geometry layers, then a new layer, and layer 0's material and texture
    // elements all same and direct.
    void ReadLegacySurfaceTail(KRudGeometry& geometry);
    // "Normals": layer 0's normals by control point, or by polygon vertex
    // when their count differs from the control points'.
    void ReadLegacyNormals(KRudMesh& mesh);
    // "PolygonGroup" with one value per polygon: each polygon's group and a
    // polygon-group element; otherwise every polygon in group 0.
    void ReadLegacyPolygonGroups(KRudMesh& mesh);
    // "VertexColorInfo": layer 0's colours, emptied unless they map by
    // control point or polygon vertex and come as many as those.
    void ReadLegacyVertexColors(KRudMesh& mesh);
    // Each "Material" field a new material in layer 0's material element,
    // unless the "Material" import option is off.
    void ReadGeometryMaterials(KRudGeometry& geometry);
    // Each "Texture" field a new texture in the model's texture list,
    // unless the "Texture" import option is off.
    void ReadGeometryTextures();

    // --- Legacy texture layers (krudreaderrudtexturelayers.cpp) ------------
    // Each "GeometryLayer" block with a "LayerTextureInfo" block a new
    // layer; a mesh without any takes the model's textures in layer 0.
    void ReadGeometryLayers(KRudGeometry& geometry);
    // Layer layerIndex's diffuse texture element from the model's texture
    // list by "TextureMode" and "TextureId", and its UVs by "UVMode" with at
    // most "UVCount" UVs. An id outside the list adds nothing and gives its
    // polygon no texture (-1); a UV index outside the UVs becomes 0.
    void ReadLayerTextureInfo(KRudGeometry& geometry, int layerIndex);
    // "MaterialAssignation" and, with textures, "TextureMode" set up layer
    // 0's material and texture indices.
    void ReadMaterialAssignation(KRudMesh& mesh);
    // "Materials" into the material indices; an index-to-direct element
    // without a material goes.
    void ReadLegacyMaterialIndices(KRudMesh& mesh);
    // "TextureId" into layer 0's texture indices, else the last texture
    // everywhere.
    void ReadLegacyTextureIndices(KRudMesh& mesh);
    // "GeometryUVInfo": the mapping, the UVs and their indices.
    void ReadLegacyUVs(KRudMesh& mesh);
    // Older files name textures by their place in the model's texture list:
    // when several layers hold texture elements, their index-to-direct
    // arrays are completed from the list up to the largest index, and an
    // index past the list takes its first texture.
    void CompleteTextureElements(KRudGeometry& geometry);
    // A texture index naming no texture of its element's direct array
    // becomes -1 (no texture).
    void RefuseTextureIndicesPastDirect(KRudGeometry& geometry);
    // The file knows a textured layer's UVs by their layer alone, and its
    // writer puts a set on as many layers as one polygon shows textures
    // that read it: the sets are named "UVSet" and their number, and a set
    // equal to an earlier one takes that one's name, so that the pass after
    // the read keeps one of them and names it for all their textures. An
    // untextured geometry's sets stay unnamed.
    void NameLegacyUVSets(KRudGeometry& geometry);
    // The model's texture list is done with: its textures join the node's
    // scene.
    void ReleaseModelTextures(KRudNode& node);

    // --- Shading and deformers (krudreaderrudshading.cpp) -----------------
    void ReadMaterial(KRudSurfacePhong& material);
    void ReadTexture(KRudTexture& texture);
    // Object encoding only: the properties and the file, from the
    // embedded content when there is one.
    void ReadVideo(KRudVideo& video);
    void ReadSkin(KRudSkin& skin);
    void ReadCluster(KRudCluster& cluster);

    // --- Media (krudreaderrudmedia.cpp) -------------------------------------
    // Legacy encoding: the clips of the "Media" section give the files of
    // the textures, camera backgrounds and light gobos of their media name.
    void ReadMedia(KRudScene& scene);
    // A clip's file: its content extracted into the media folder, else the
    // first of its names whose file exists, else the name they give
    // (KRud::ResolveReferencedFile).
    KString ReadMediaClip();

    // --- After the models (krudreaderrudpostpass.cpp) -----------------------
    // Legacy encoding: the hierarchy, then, unless the "Link" import option
    // is off, the skin clusters' nodes and the look-at and up-vector
    // targets, each found by name (a target name that no model has is noted
    // in mUnfoundModelNames).
    void ResolveLegacyLinks(KRudNode& root);
    // Each texture named by a camera's background (legacy cameras) is
    // connected to the camera's "Background Texture".
    void ConnectCameraBackgroundTextures(KRudScene& scene);
    // Of equal textures, then of equal materials of one name, the first
    // stays and the later ones go; the layers' texture (material) elements
    // point at the one that stays.
    void MergeDuplicateTexturesAndMaterials(KRudScene& scene);

    // --- Scene settings (krudreaderrudsettings.cpp) -------------------------
    // Unless the "Global_Settings" option is off: the light settings, and
    // the camera and time settings of "RendererSetting" and "Settings"
    // (legacy encoding) or of "Version5" (object encoding).
    void ReadGlobalSettings(KRudScene& scene);
    // The camera and time settings restored to their defaults, then
    // "RendererSetting", and in "Settings" the producer cameras' blocks
    // ("Camera" fields of their names) and the time fields.
    void ReadLegacyGlobalSettings(KRudScene& scene);

    // Per read: the nodes that look at a model of that name, and that use
    // one as up vector; the cameras whose background is a texture of that
    // name.
    std::vector<std::pair<KString, KRudNode*>> mLookAtTargets;
    std::vector<std::pair<KString, KRudNode*>> mUpVectorTargets;
    std::vector<std::pair<KString, KRudCamera*>> mCameraBackgrounds;
    // Per read (legacy encoding): the names of models that models name as
    // their children or targets and the file does not hold.
    std::vector<KString> mUnfoundModelNames;
    // Per read: the user properties of each node that the reader named with
    // their type, as (the file's name, the property's name).
    std::unordered_map<const KRudNode*, std::vector<std::pair<KString, KString>>> mTypedUserProperties;
    // The textures of the legacy model under way, which its layers name by
    // position.
    std::vector<KRudTexture*> mModelTextures;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_READ_INTERNAL_KRUDREADERRUD_H
