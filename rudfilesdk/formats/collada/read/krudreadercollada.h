#ifndef RUDFILESDK_FORMATS_COLLADA_READ_KRUDREADERCOLLADA_H
#define RUDFILESDK_FORMATS_COLLADA_READ_KRUDREADERCOLLADA_H

// KRudReaderCollada: the reader of Collada documents (".dae", version 1.4;
// older and newer versions are read with a warning).
//
// The file is parsed into an XML tree with no network access and no
// entities expanded. The root "COLLADA" holds an "asset" (axis system,
// unit, document information), libraries of elements that refer to each
// other by id, and last a "scene" that instances one or more visual
// scenes. The reader indexes every library first, then reads them kind by
// kind, each kind's in document order: images, effects, materials,
// geometries, controllers, cameras, lights, visual scenes, and after the
// scene the animations. Each visual scene is first
// read into a scene of its own; the "scene" element then copies the
// visual scenes it instances under the imported scene's root node; a
// visual scene whose nodes would only move there is read there straight
// away (ReadsInPlace). When a read ends, failed or not, the visual scenes
// and every other object the read made for its own use go, but for what
// the imported scene holds; the parsed document goes too. Every read
// starts afresh: nothing of a file read earlier is found by a later one.
//
// Problems are reported through the Collada message channels
// (krudcolladamessages.h), which GetWarnings tells too; a read that fails
// sets code 0 with the text "Unable to parse xml/dae file: " and why (the
// last error, with the element and line where it was found). Numbers are
// read without the process's locale, which the reader never touches.
//
// Import options ("Import|AdvOptGrp|Collada"): "InstancedControlPointLimit"
// bounds the control points that copies of instanced geometries make (a
// node an <instance_node> makes counts as kInstancedNodeCost), 16 million
// by default: the instances past it are left out, and the read warns how
// many. A gzip-compressed file is inflated up to the smaller of
// "InflatedSizeLimit" bytes (2 GiB) and "InflationRatioLimit" (1000) times
// its size, and refused past it; a plain document is read whatever its
// size.

#include <initializer_list>
#include <memory>
#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/io/krudfilereaderbase.h"

struct _xmlNode;

namespace rudsdk_20102 {

class KFCurve;
class KRudAffineMatrix;
class KRudCamera;
class KRudCluster;
class KRudColladaEntryNames;
class KRudDocumentInfo;
class KRudImporter;
class KRudLight;
class KRudMesh;
class KRudNode;
class KRudNodeAttribute;
class KRudPose;
class KRudScene;
class KRudSkeleton;
class KRudSurfaceMaterial;
class KRudColladaNodeIndex;
struct KRudColladaController;
struct KRudColladaFrame;
struct KRudColladaPivotModel;
struct KRudColladaTransformStep;
struct KRudColladaTurn;
struct KRudColladaMovingObject;
struct KRudColladaReadState;
struct KRudColladaSidTarget;
struct KRudColladaSkinInstance;
struct KRudColladaTextureRecord;

class KRudReaderCollada : public KRudFileReaderBase {
public:
    KRudReaderCollada(KRudSdkManager& manager, int formatIndex);
    ~KRudReaderCollada() override;

protected:
    // False, with eFILE_NOT_OPENED, when no file is open.
    bool DoFileClose() override;
    // New Collada reader options, owned by the caller; null, with
    // eFILE_NOT_OPENED, when no file is open. parseFile is not used.
    KRudStreamOptions* DoGetReadOptions(bool parseFile) override;
    // Reads the file opened into document, a scene: error 7 for a null
    // document, 8 for another document, 6 without options. The scene's
    // current take becomes "Take 001"; after the walk its timeline and take
    // get the animation's span, its objects are renamed for Collada and
    // textures are connected to the materials.
    bool DoRead(KRudDocument* document, KRudStreamOptions* options) override;
    // The objects the read made that the scene does not hold go, and the
    // read's state, as at the end of every read.
    void AbandonRead(KRudDocument* document) override;

public:

    // --- The document (krudreadercolladadocument.cpp) ------------------------
    // The root element: its name must be "COLLADA" and its version pass
    // CheckVersion. The ambient colour becomes black; an "asset" comes
    // first (without one, warned, the scene is in meters, Y up); the
    // libraries and the scene follow, the scene last.
    bool ReadDocument(KRudScene& scene, _xmlNode* root);
    // Accepts "major.minor[.revision]": 1.4 silently, older and newer with a
    // warning. A version without '.' fails.
    bool CheckVersion(const KString& version);
    // The axis system and unit of the asset into the scene, and into the
    // document's frame; its texts into info.
    void ReadAsset(_xmlNode* asset, KRudScene& scene, KRudDocumentInfo& info);
    // What an <asset>'s "unit" and "up_axis" make of the frame around it;
    // a value that cannot be read leaves the frame's, warned (ending, in a
    // nested asset, with the enclosing element's being used).
    KRudColladaFrame ReadFrame(_xmlNode* asset, KRudColladaFrame frame, bool nested);

    // --- Libraries and visual scenes (krudreadercolladalibraries.cpp) ----------
    // Reads the root's libraries, of any number and order, kind by kind in
    // the order that lets each element find what it refers to (see the
    // top); effects are read only when materials use them, images only
    // when effects do (warned otherwise). An unknown library fails before
    // any is read.
    bool ReadLibraries(KRudScene& scene, const std::vector<_xmlNode*>& libraries);
    // Reads a library's elements by the library's name, or by its "type"
    // (a Collada 1.3 "library"). Libraries the reader does not support are
    // reported once each; an unknown one fails. A geometry, controller,
    // camera, light or animation measured by its asset (or its library's)
    // in another unit or up axis than the document is read as it is,
    // warned.
    bool ReadLibrary(KRudScene& scene, _xmlNode* library);
    // Merges each visual scene the "scene" element instances into scene;
    // the controllers' records then go.
    bool ReadSceneElement(KRudScene& scene, _xmlNode* element);
    // A new scene filed under the visual scene's id, holding its nodes (each
    // named with its element's id), unless they are read in place. Its
    // asset and its library's measure its nodes.
    bool ReadVisualScene(KRudScene& scene, _xmlNode* element);
    // Whether the nodes of the visual scene (id) are read straight under
    // scene's root node, as its merge would move them there with nothing
    // changed: the scene element instances it alone, once; the document
    // has no controllers; and its library holds no instance of any kind,
    // which leaves its nodes only nulls and skeletons. Its filed scene then
    // stays empty.
    bool ReadsInPlace(_xmlNode* element, const KString& id) const;

    // --- Nodes (krudreadercolladanode.cpp) ------------------------------------
    // A "node" element into node (named after its id): its transform, the
    // attribute it instances with the materials it binds, its child nodes,
    // and for each <instance_node> a copy of the node it names with its
    // subtree. A node that instances nothing gets a skeleton (limb node)
    // when its "type" is "JOINT", else a null. The nodes nest as deep as
    // the document makes them. frame: what the element is measured in
    // unless its asset says otherwise, its parent being in the document's.
    bool ReadNode(_xmlNode* element, KRudNode& node, const KRudColladaFrame& frame);
    // The node's transform elements (krudcolladatransformstack.h): a stack
    // in the layout of the pivot model sets default translation, rotation
    // and scaling, pivots, offsets, pre- and post-rotation and the rotation
    // order; any other, and any node whose frame (in: inherited; out: with
    // its asset's) differs from around, its parent's, or that its parent
    // turns (turn, in), becomes one matrix (ComposeTransformStack). Sids
    // are filed with what they drive, unless the document read has no
    // animation library. instances tells, from the same walk, whether a
    // child instances what the node is; turn (out) what the node hands to
    // its children.
    bool ReadNodeTransforms(_xmlNode* element, KRudNode& node, bool& instances,
                            const KRudColladaFrame& around, KRudColladaFrame& frame,
                            KRudColladaTurn& turn);
    // The rotation order (0 XYZ ... 5 ZYX) of axis rotations in document
    // order: axisPositions holds, for X, Y and Z, where that axis's rotation
    // came among the axisRotations (-1: none).
    static int RotationOrderFromAxisOrder(const int (&axisPositions)[3], int axisRotations);
    // The node's default translation, rotation and scaling those of the
    // matrix; false when the scaling is refused.
    static bool SetNodeTransformFromMatrix(KRudNode& node, const KRudAffineMatrix& matrix);
    // False, with a warning, for the default view cameras of authoring
    // tools: a node of such an id ("persp", "top" ...) that instances a
    // camera and nothing else, and holds no node. Such nodes are not read.
    bool IsImportedNode(_xmlNode* element, const char* id);

    // --- Instances (krudreadercolladainstance.cpp) --------------------------------
    // A new attribute of the node made like source (a mesh copied with its
    // material list); marker, camera switcher, NURBS and patch sources are
    // refused with an error. The instance element is not read.
    bool InstanceNodeAttribute(_xmlNode* instance, KRudNode& node, const KRudNodeAttribute& source);

    // --- Geometries (krudreadercolladageometry.cpp) ---------------------------------
    // A "geometry" into a mesh filed under its id, for nodes to instance.
    bool ReadGeometryElement(_xmlNode* geometry);
    // The "mesh" element: its control points and its primitive groups.
    bool ReadMeshElement(_xmlNode* element, KRudMesh& mesh);
    // The control points of the mesh element's "vertices" element (null
    // when it has none) and the colours and UVs it gives them; the normals
    // it gives them into pointNormals.
    bool ReadVerticesElement(_xmlNode* element, _xmlNode* vertices, KRudMesh& mesh,
                             KArrayTemplate<KRudVector4>& pointNormals);
    // The polygons of the mesh element's primitive groups, <polygons>,
    // <polylist>, <triangles>, <tristrips> and <trifans> in that order,
    // with their materials, normals, colours and UV sets. Corners without
    // normals of their group take their control point's in pointNormals,
    // else normals computed from the polygons.
    bool ReadPrimitiveGroups(_xmlNode* element, const KArrayTemplate<_xmlNode*>& groups,
                             KRudMesh& mesh, const KArrayTemplate<KRudVector4>& pointNormals);
    // target becomes a copy of source: points, polygons, layers, shapes,
    // deformers, and a material list of its own.
    void CopyMesh(KRudMesh& target, const KRudMesh& source);

    // --- Controllers (krudreadercolladacontrollers.cpp) ------------------------------
    // A "controller" (a "skin" or a "morph" of a geometry or of another
    // controller) into a record filed under its id, for nodes to instance.
    // A skin gets a cluster a joint, each linked to a new placeholder node
    // named after the joint and placed at its bind transform, and a bind
    // pose named after the controller. False, reported, for a malformed
    // controller; influences and indices outside their lists are dropped
    // with one warning a controller.
    bool ReadControllerElement(_xmlNode* controller);
    // The "vertex_weights" of the skin: one new cluster a joint name, with
    // its vertices and weights, in one pass over the influences.
    bool ReadSkinVertexWeights(_xmlNode* skin, KRudColladaController& controller);
    // The "joints" of the skin: each cluster's link placeholder and bind
    // matrix.
    bool ReadSkinJoints(_xmlNode* skin, KRudColladaController& controller);
    // The "targets" of the morph: target geometry ids and weights.
    bool ReadMorphTargets(_xmlNode* morph, KRudColladaController& controller);
    // A node's instance of a controller: a copy of the deformed mesh with a
    // skin of copies of the clusters, a bind pose named after the
    // controller, and the morph's targets as shapes. The controller's last
    // instance (last) takes the mesh itself when nothing can use it after
    // (MeshUsedLater). A controller of a mesh the document lacks leaves the
    // node without one, warned. A skinned node whose element says nothing
    // of its placement (no transform, no <asset>) is placed by the skin
    // (ResolveJoints).
    bool InstanceController(_xmlNode* instance, KRudNode& node, const KRudColladaController& controller,
                            bool last);
    // Whether the geometry's mesh may still be used once the last instance
    // of the controller (null: of the geometry itself) is read: the
    // geometry or another controller of it has instances left to read, a
    // morph makes shapes of it, or node instances read instances again.
    // Controllers of other geometries, or none at all, leave the mesh to
    // that instance.
    bool MeshUsedLater(const char* geometryId, const KRudColladaController* controller = nullptr) const;
    // The morph's targets as shapes of mesh, each named after its
    // geometry's "name" (its id when it has none, or when that name is
    // taken), the shape channels set to the weights as the file gives
    // them; the mesh then gets a control point a polygon vertex. Targets
    // that name no geometry, whose point or normal counts differ from
    // mesh's, or whose name and id are both taken, are left out (warned).
    bool AddMorphShapes(KRudMesh& mesh, const KString& nodeName, const KRudColladaController& morph);

    // --- Joints (krudreadercolladajoints.cpp) -------------------------------------
    // Once the nodes of a visual scene (below root) are read, each skin
    // they instanced links the nodes of its joints, in its clusters and in
    // its bind pose. A Name_array names a joint by the
    // sid of its node (of any type), the first in document order below the
    // instance's <skeleton> roots, or below root without any; a node whose
    // id is the name stands in for none. An IDREF_array names a node's id.
    // Of nodes read more than once (<instance_node>), those nearest the
    // skinned node are meant. A joint found nowhere keeps a placeholder of
    // its own, warned, placed beside the skinned node at its bind transform.
    // A skinned node that the document does not place stands where the
    // skin's bind shape matrix puts the mesh: the skin, not the node that
    // instances it, places a skinned mesh in the document, while a node
    // places its mesh in the scene, points no joint moves included.
    void ResolveJoints(KRudNode& root);

    // --- Animations (krudreadercolladaanimation.cpp) --------------------------------
    // An "animation" element and those nested in it: each "channel" sets
    // curves of the current take of scene's objects. A channel that cannot
    // be read is dropped with a warning; false, reported, for a channel
    // whose morph or source cannot be read.
    bool ReadAnimationElement(_xmlNode* animation, KRudScene& scene);
    // "node/key.member" into ("node", "node/key", "member"); "key(member)"
    // into ("", "key", "member"); any other text into ("", text, "").
    static void SplitAnimationTarget(const KString& target, KString& nodeId, KString& key,
                                     KString& member);

    // --- Images, effects and materials (krudreadercolladaimages.cpp,
    // krudreadercolladaeffects.cpp) -----------------------------------------------
    // An "image" into a texture holding its file's name, named with the
    // image's name (its id when it has none), filed under its id. The
    // "init_from" is a URI: its escapes are decoded, and one
    // "file:///" (the third slash kept but before a drive letter, "D|"
    // becoming "D:"), "file://" or "./" is taken from its start; a path
    // without any of them is kept, with a warning. A relative path is the
    // document's: the file is the one beside the document, unless only the
    // working folder has it. False, reported, without "init_from".
    bool ReadImageElement(_xmlNode* image);
    // An "effect" into a material of its common profile's shading model
    // ("phong" and "blinn" a Phong one, "lambert" and "constant" a Lambert
    // one, the two others naming their model in "ShadingModel"; else a
    // plain material naming the model) with the colours and factors its
    // parameters give (the light its <transparent> and <transparency> let
    // through, by the "opaque" mode, as "TransparentColor" times
    // "TransparencyFactor"), and texture records for its textured colours,
    // which show on its materials; filed under its id. Without a common
    // profile (only shaders of others), a default Phong material, warned.
    // False for a common profile without shading model.
    bool ReadEffectElement(_xmlNode* effect);
    // A "texture" of an effect's colour parameter: a texture copying the
    // name and file names of the image it names, directly or through the
    // effect's sampler and surface parameters, recorded for the channel (13
    // ... 28) under the effect's id. False, reported, when no image is
    // found.
    bool ReadTextureElement(_xmlNode* texture, const KString& effectId, int channel,
                            const KArrayTemplate<_xmlNode*>& newParams);
    // A "material" into a copy of the material of the effect it instances,
    // named with its id, with a copy of the effect's texture records; a
    // default Phong material, warned, when the document lacks the effect.
    // False, reported, without an effect instance.
    bool ReadMaterialElement(_xmlNode* material);

    // --- Cameras and lights (krudreadercolladacameras.cpp) -----------------------
    // A "camera" into a camera filed under its id: projection, field of
    // view, clipping planes, aspect and, from a MAYA technique, the film
    // back. False, reported, without "optics" or its "technique_common".
    bool ReadCameraElement(_xmlNode* camera);
    // A "light" into a light filed under its id; an ambient light's colour
    // is added to scene's ambient colour instead, and it is filed as null.
    // Always true.
    bool ReadLightElement(KRudScene& scene, _xmlNode* light);

    // What the sids filed under key ("<element id>/<sid>") drive, in the
    // order filed; null for none. A Read files them for its own use and
    // empties the table when it ends.
    const std::vector<KRudColladaSidTarget>* FindSidTargets(const char* key) const;

    // --- Merging a visual scene (krudreadercolladamerge.cpp) ----------------
    // Copies visualScene's node tree below target's root node, with new
    // attributes, and its bind poses over the copied nodes; skin clusters
    // then link the copies. Materials the copies use and have no texture
    // become members of target, and so do visualScene's textures.
    // In the visual scene's last merge, in a document without controllers
    // (nothing links or poses its nodes), the nodes themselves move rather
    // than copies of them, with the same result.
    bool MergeVisualScene(KRudScene& target, KRudScene& visualScene);
    // source's content into target, then copies of its children below it,
    // depth first. Each copy is filed as the copy of its source node.
    bool CopyNodeSubtree(KRudNode& target, KRudNode& source);
    // source's content into target, then the objects moving, listed by
    // ListMovingObjects below source, move below target: they join
    // target's scene in the order copies would. Attributes other than those
    // listed are made anew as for a copy, the former ones left to the
    // visual scene.
    void MoveNodeSubtrees(KRudNode& target, KRudNode& source,
                          const std::vector<KRudColladaMovingObject>& moving);
    // A new attribute like source's, the rotation order, shading mode,
    // transform and materials; the inherit type becomes "RSrs" (1).
    void CopyNodeContent(KRudNode& target, KRudNode& source);
    // A mesh is copied, or, in the last merge of its visual scene, moved
    // from source to target: the visual scene goes after the read.
    void CopyNodeAttribute(KRudNode& target, KRudNode& source);
    // The default translation, rotation and scaling, the source pivot set's
    // pre- and post-rotation, pivots and offsets, and "RotationActive".
    static void CopyNodeTransform(KRudNode& target, const KRudNode& source);
    // target's materials become source's, in order.
    static void CopyNodeMaterials(KRudNode& target, const KRudNode& source);
    // For node and its descendants: a skin cluster of a mesh that links a
    // node copied by the merge links its copy instead.
    void RelinkClusters(KRudNode& node);
    // RelinkClusters for the node alone.
    void RelinkOwnClusters(KRudNode& node);
    // Property values of a template attribute.
    static void CopyLightProperties(KRudLight& light, const KRudLight& source);
    static void CopyCameraProperties(KRudCamera& camera, const KRudCamera& source);
    static void CopySkeletonType(KRudSkeleton& skeleton, const KRudSkeleton& source);
    // Adds source's entries, in order, as global matrices of a pose that
    // may hold other bind poses' nodes; a node copied by a merge is
    // replaced by its copy.
    void CopyPoseEntries(KRudPose& target, const KRudPose& source) const;

private:
    void Warn(const KString& text);
    // Reports the error; a failed read's text tells the last one, with
    // where it was found when the element is given.
    void Error(const KString& text, const _xmlNode* where = nullptr);
    // The last error, when it tells no place yet, was found in where.
    void PlaceLastError(const _xmlNode* where);
    // Whether instancing may make cost more control points; false,
    // counted as a cut instance, once it made as many as the import option
    // allows.
    bool TakeInstancing(long long cost);
    // A node element's child to be read below it.
    struct NodeToRead {
        _xmlNode* mElement = nullptr;
        KRudNode* mNode = nullptr;
    };
    // A child element of a node element other than a transform, which
    // ReadNodeTransforms reads, into node. A child node, or the copy an
    // <instance_node> makes, is made below node and handed back in below
    // to be read next; below.mNode stays null for any other child.
    bool ReadNodeChild(_xmlNode* child, KRudNode& node, NodeToRead& below);
    // Once its children are read, a node that instances nothing (or whose
    // instances gave no attribute) has its attribute.
    // givenEarly: the attribute was given before the children were read.
    void ReadNodeEnd(_xmlNode* element, KRudNode& node, bool givenEarly);
    // The attribute of a node that instances nothing: a limb node skeleton
    // for a joint, else a null.
    void GiveInstanceFreeAttribute(KRudNode& node, bool joint);
    // The clusters of the skin instance link the nodes of its joints,
    // found in index, whose root is root.
    void LinkJoints(const KRudColladaNodeIndex& index, const KRudColladaSkinInstance& instance,
                    KRudNode& root);
    // The nodes that the instance's <skeleton> elements name (one that
    // names none is skipped, warned); root without any.
    std::vector<KRudNode*> SkeletonRoots(const KRudColladaNodeIndex& index,
                                         const KRudColladaSkinInstance& instance, KRudNode& root);
    // A new joint node beside node, warned, in the place of the joint the
    // cluster's placeholder stands for, found nowhere; null when none can
    // be made.
    KRudNode* PlaceUnfoundJoint(KRudNode& node, const KRudCluster& cluster,
                                const KRudColladaController& controller);
    // The "node" element the instance names; null, warned, for an id the
    // document lacks and for a node being read (a cycle).
    _xmlNode* InstancedNode(_xmlNode* instance, const KRudNode& node);
    // Warns unless name was reported already; name is then reported.
    void WarnOnce(const char* name, const KString& text);
    // Files what the element of the id made (null: nothing, as an empty
    // or ambient light) in the geometry table. Of elements sharing an id
    // the first is used, unless it made nothing and a later one did.
    void FileAttribute(_xmlNode* element, const char* id, KRudNodeAttribute* attribute);
    // Warns that the element's id names an element before it; used: which
    // of the two is used.
    void WarnRepeatedId(_xmlNode* element, const char* id, const char* used = "the first");
    // Files the effect's material; an id filed before keeps its own.
    void FileEffect(_xmlNode* effect, const char* id, KRudSurfaceMaterial* material);
    // Counts the instances of each geometry and controller in the visual
    // scenes of the document read, whose element is root, and notes whether
    // the document has controllers and animation libraries.
    void CountGeometryInstances(_xmlNode* root);
    // Whether every copy of a geometry's mesh counts against instancing, as
    // the last instance of each geometry takes its mesh: not in a document
    // with controllers, which may use a mesh after it, nor with node
    // instances, which read instances again; there a geometry's first copy
    // stands for its mesh.
    bool TakesTemplates() const;
    // The instance element of a node: the attribute, then the materials.
    // One of what the document lacks is left out, warned with its url. The
    // last instance of a geometry takes its mesh where nothing uses the
    // mesh after it (MeshUsedLater); the others get copies.
    bool ReadInstance(_xmlNode* instance, KRudNode& node);
    // The node's attribute becomes attribute, a mesh with its shading mode;
    // an attribute it had goes.
    void SetAttribute(KRudNode& node, KRudNodeAttribute& attribute);
    bool BindMaterials(_xmlNode* bindMaterial, KRudNode& node);
    void ReportMissingMaterial(const KString& symbol, const KRudNode& node);
    // The index of the material symbol in the mesh's list, added unbound
    // when new; found through symbols when given (a mesh of many groups),
    // which it keeps up with the list.
    int MaterialIndex(const KRudMesh& mesh, const char* symbol, KRudColladaEntryNames* symbols);
    // The placeholder material of the symbol's entry, made when first
    // asked for; null when none can be made.
    KRudSurfaceMaterial* Placeholder(int placeholder);
    // The texture records of the effect's colour parameter's textures.
    void ReadEffectTextures(_xmlNode* parameter, const KString& effectId, int channel,
                            const KArrayTemplate<_xmlNode*>& newParams);
    // A camera instance: the position, interest and up vector of the node's
    // look-at on the camera, and the post-rotation on the node.
    void PlaceCamera(_xmlNode* nodeElement, KRudNode& node, KRudCamera& camera);
    // The program's folder, which absolute image paths are also given
    // relative to; looked up once a read.
    const char* ModuleDirectory();
    // The textures of a material's effect on the polygons of mesh whose
    // material index is material, in the layer elements of their channels,
    // each on the layer of the UV set it uses as binding, the node's
    // <instance_material>, says (UvSetLayer).
    void AddMaterialTextures(KRudMesh& mesh, int material,
                             const std::vector<KRudColladaTextureRecord>& textures, _xmlNode* binding,
                             const KRudNode& node);
    // The layer (a UV set's number) whose UVs a texture of that
    // "texcoord" uses: the input set a <bind_vertex_input> of binding ties
    // the texcoord to, else the first number in it ("CHANNEL1", "TEX1":
    // set 1), else 0. A set outside the layers a mesh may have gives 0,
    // warned.
    int UvSetLayer(_xmlNode* binding, const KString& texcoord, const KRudNode& node);
    // Files what the camera's or light's parameter element drives when it
    // has a sid.
    void AddParameterSid(const KString& id, _xmlNode* parameter);
    // The pivot model a node's stack in its layout gives (steps), set on
    // the node; the steps' sids are filed with what they drive, while the
    // document may hold animations.
    void SetPivotModel(KRudNode& node, const KRudColladaPivotModel& model,
                       const std::vector<KRudColladaTransformStep>& steps);
    // A node's stack, after the conversion of frame into around and after
    // the parent's turn (in), as the node's translation, rotation and
    // scaling; steps that make no finite matrix are left out (warned). A
    // stack that shears is split (ColladaShear::Split): its turn becomes
    // the node's geometric rotation and what it hands its children (turn,
    // out). The steps' sids are filed as parts of no part of the node, but
    // a lone matrix's.
    void ComposeTransformStack(KRudNode& node, std::vector<KRudColladaTransformStep>& steps,
                               const KRudColladaFrame& frame, const KRudColladaFrame& around,
                               KRudColladaTurn& turn);
    // Leaves out, each with a warning, the steps whose numbers make no
    // finite matrix (past the range of the numbers read, or infinite).
    void DropNonFiniteSteps(const KRudNode& node, std::vector<KRudColladaTransformStep>& steps);
    // The frame of the owner's asset within around; around without one.
    KRudColladaFrame FrameOf(_xmlNode* owner, const KRudColladaFrame& around);
    // The frame of an element, from the assets of its own and of those
    // holding it; each element's is asked once a read.
    KRudColladaFrame FrameAt(_xmlNode* element);
    // Files what each component of the sid of owner's element (a node's
    // transform, a camera's or light's parameter) drives.
    void AddSidTargets(const char* owner, const char* sid, const char* kind,
                       std::initializer_list<int> components);
    // The copy of a visual scene's node; the node itself when it has none.
    KRudNode* CopyOf(KRudNode* node) const;
    // A channel of an animation element; false for an error that ends the
    // read.
    bool ReadChannel(_xmlNode* animation, _xmlNode* channel, KRudScene& scene);
    // The node a channel names: by name, else the first that instances it.
    KRudNode* FindChannelNode(KRudScene& scene, const KString& nodeId);
    // The node of the name below the scene's root, as its FindChild finds
    // it; null for none.
    KRudNode* FindSceneNode(KRudScene& scene, const char* name);
    // Widens the animation's span to time.
    void AddToAnimationSpan(KTime time);
    // The records' clusters and poses, and the placeholders no cluster
    // links any more.
    void DiscardControllers();
    // Ends a read: the objects made for it go, but for what scene holds.
    void DiscardReadObjects(KRudScene& scene);
    // The attributes read from geometries go once no node can instance
    // them any more.
    void DiscardTemplates();

    std::unique_ptr<KRudColladaReadState> mRead;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_READ_KRUDREADERCOLLADA_H
