// Internal to the Collada writer: one document built from one scene.
#ifndef RUDFILESDK_FORMATS_COLLADA_WRITE_INTERNAL_KRUDCOLLADADOCUMENTWRITER_H
#define RUDFILESDK_FORMATS_COLLADA_WRITE_INTERNAL_KRUDCOLLADADOCUMENTWRITER_H

// The writer turns a scene, already prepared for the format (names,
// camera and light turns, pivots), into a Collada 1.4.1 tree in memory:
//
//     <COLLADA xmlns version>
//       <asset>                    contributor, dates, texts, unit, up axis
//       <library_images>           one <image> a texture
//       <library_materials>        one <material> a surface material
//       <library_effects>          its <effect>: shading model, colours
//       <library_geometries>       one <geometry> a mesh node or morph target
//       <library_controllers>      the skins and morphs of the meshes
//       <library_animations>       one <animation> an animated node
//       <library_lights>           one <light> a light node, the ambient last
//       <library_cameras>          one <camera> a camera node
//       <library_visual_scenes>    one <visual_scene>: the node tree
//       <scene>                    the instance of that visual scene
//
// Libraries are gathered apart while the nodes are walked and put between
// <asset> and <scene> at the end, in the order the schema's readers
// expect them, only those that hold something.
//
// Ids. Every element the document refers to has an id that no other
// element of the document has (the schema asks for it): a node's is its
// name, a geometry's its node's name followed by "-lib", and so on. Node
// ids are given first, in the order of the walk, so that a node keeps its
// name as id; an element whose id is taken already, by a node or by
// anything else, takes a suffix "-2", "-3" ... instead. References use the
// ids given.
//
// Instances. A scene geometry that several nodes show is written once for
// each form it takes in the document: nodes whose geometric transforms
// are baked alike into its points, and that show the same materials,
// instance one geometry (and the controllers that deform it). Nodes of
// other materials get a geometry of their own, named after theirs: readers
// that keep one mesh a geometry would show them all in the first node's.
//
// Numbers are written in the shortest text that reads back to the same
// double, whatever the process's locale (krudnumbertext.h).
//
// One builder makes one document; problems go through the Collada message
// channels (krudcolladamessages.h) to the writer's warnings and the
// manager's user notification.

#include <libxml/tree.h>

#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktexthashtable.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/collada/internal/krudcolladamessages.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeglobalsamples.h"

namespace rudsdk_20102 {

class KFCurve;
class KRudCamera;
template <class T>
class KRudConvertedCopy;
class KRudGeometry;
class KRudMesh;
class KRudNode;
class KRudNodeAttribute;
class KRudShape;
class KRudScene;
class KRudSdkManager;
class KRudSurfaceMaterial;
class KRudTexture;
class KRudWarnings;

class KRudColladaDocumentWriter {
public:
    // triangulate: meshes are written as triangles (of a copy; the scene's
    // mesh stays as it is). singleMatrix: every node's local transform as
    // one <matrix>, its geometric transform baked into the points written
    // for it; else as the translate, rotate and scale steps of its pivot
    // model, its geometric transform on a "-Pivot" child (but for a skinned
    // mesh's, baked all the same: the skin, not the node, places it).
    // framePeriod: the step at which a transform animation is sampled into
    // matrices. Problems are told to warnings too, a line each.
    KRudColladaDocumentWriter(KRudSdkManager& manager, KRudWarnings& warnings, bool triangulate, bool singleMatrix,
                              KTime framePeriod = KTime(KTime::kTicksPerSecond / 30));
    ~KRudColladaDocumentWriter();
    KRudColladaDocumentWriter(const KRudColladaDocumentWriter&) = delete;
    KRudColladaDocumentWriter& operator=(const KRudColladaDocumentWriter&) = delete;

    // The document of the scene, owned by the caller (xmlFreeDoc); null
    // when it cannot be made whole (any element or text that could not be
    // made, reported), with the reason in GetFailure. Image files are named
    // relative to the folder of documentPath, where the document is saved
    // (the working folder when empty). Call once.
    xmlDoc* Build(KRudScene& scene, const char* documentPath = "");
    // Why Build gave no document; empty when it gave one.
    const KString& GetFailure() const { return mFailure; }

    // The matrices a node's sampled transform animation holds at most
    // (about 17 MB of text).
    static constexpr int kMaxTransformSamples = 100000;
    // The times a transform animated from start to stop is sampled at, in
    // order, each more than a tick after the one before: a step apart from
    // start, at stop, and at each of keys (in order) between them, so that
    // neither a key nor the end is stepped over; of times a tick apart, the
    // end's, else the key's, else the first. The step is the period or,
    // when the samples would be more than kMaxTransformSamples, the
    // shortest that keeps them within; keys that alone would take more
    // than half of them are left out. None when stop is before start or the
    // period is not positive.
    struct KSampleTimes {
        std::vector<KTime> mTimes;
        KTime mStep;
        bool mKeysLeftOut;
    };
    static KSampleTimes TransformSampleTimes(KTime start, KTime stop, KTime period, std::vector<KTime> keys);

    // --- Values the transform steps leave out ---------------------------------
    // |x| >= 1e-6.
    static bool IsNotZero(double x);
    // Any of x, y, z not zero as above (w is not looked at).
    static bool IsNonZeroVector(const KRudVector4& v);
    // Any of x, y, z at 1e-6 or more from value.
    static bool DiffersFromValue(const KRudVector4& v, double value);
    // Whether "Lcl Translation", "Lcl Rotation" or "Lcl Scaling" has a curve
    // with keys in the current take, on any of the channels "X", "Y", "Z",
    // or on the one channel of the component (0 X, 1 Y, 2 Z).
    static bool IsTranslationAnimated(KRudNode& node);
    static bool IsRotationAnimated(KRudNode& node);
    static bool IsScalingAnimated(KRudNode& node);
    static bool IsRotationComponentAnimated(KRudNode& node, int component);
    // The clusters of all the geometry's skins.
    static int SkinClusterCount(const KRudGeometry& geometry);
    // Gives target source's points, polygons and layers, not its deformers
    // and shapes.
    static void CopyMeshGeometry(KRudMesh& target, const KRudMesh& source);

    // --- Camera animation ----------------------------------------------------------
    // Fills the empty target with the fields of view of the focal lengths of
    // source, for camera's film back: a key at each key's time, of the same
    // interpolation; a cubic key with user tangents gets the slopes its
    // tangents give in field of view. Used for animated focal lengths.
    static void ConvertFocalLengthCurve(KFCurve& target, const KFCurve& source, const KRudCamera& camera);

private:
    // The libraries in the order they are written.
    enum ELibrary {
        eIMAGES,
        eMATERIALS,
        eEFFECTS,
        eGEOMETRIES,
        // Controllers and animation.
        eCONTROLLERS,
        eANIMATIONS,
        eLIGHTS,
        eCAMERAS,
        eVISUAL_SCENES,
        eLIBRARY_COUNT
    };

    // --- Document frame (krudcolladadocumentwriter.cpp) -------------------------
    xmlNode* ExportAsset(xmlNode* root, KRudScene& scene);
    // The <visual_scene> of the root node's children, in its library, and
    // the <scene> that instances it.
    xmlNode* ExportScene(xmlNode* root, KRudScene& scene);
    // The library of that kind, made on first use and put at once after
    // the asset among the libraries made before it, in their order.
    xmlNode* Library(ELibrary library);
    // base when no element has it yet, else base with the first free
    // suffix; the id is taken.
    KString TakeId(const KString& base);
    // A name the scene's renaming did not reach (a node of another scene,
    // a shape) as the renaming makes the scene's: letters, digits and "_"
    // only, no digit first, never empty; fit for an id, a name and a list
    // of names.
    static KString DocumentName(const KString& name);
    // Takes the ids of the subtree's nodes, in the order of the walk.
    void TakeNodeIds(KRudNode& node);
    void Error(const KString& text);
    void Warning(const KString& text);

    // --- Nodes (krudcolladanodewriter.cpp) -------------------------------------
    // The node and its subtree below parent; null, reported, when the node's
    // element cannot be made. A node whose element cannot be made is left
    // out with its subtree.
    xmlNode* ExportNodeRecursive(xmlNode* parent, KRudNode& node);
    // The node's own element below parent; null, reported, when it cannot
    // be made.
    xmlNode* ExportNode(xmlNode* parent, KRudNode& node);
    void ExportTransform(xmlNode* element, KRudNode& node);
    void ExportTransformSteps(xmlNode* element, KRudNode& node);
    // A document's matrix that shears reads back as the node's own
    // transform and a geometric rotation (ColladaShear::Split). Such a
    // rotation goes back into the node's single matrix, as the document
    // had it, rather than into its points: recorded for the node when it
    // is its whole geometric transform and local, the node's place in its
    // parent at the start, turned by it splits back into local and it.
    void RecordMatrixTurn(KRudNode& node, const KRudAffineMatrix& local);
    // The matrix written for the node's local transform: local turned by
    // the rotation its matrix holds, in its parent's matrix, which holds
    // the parent's.
    KRudAffineMatrix WrittenMatrix(const KRudNode& node, const KRudAffineMatrix& local) const;
    // The "-Pivot" child that carries the geometric transform, when there is
    // one; else the element itself: where the instance goes.
    xmlNode* ExportGeometricTransform(xmlNode* element, KRudNode& node);
    // What the node shows: its instance under target (the node's element
    // or its "-Pivot" child), or a mark on the node's element.
    void ExportNodeAttribute(xmlNode* element, xmlNode* target, KRudNode& node);
    // The written geometry the node instances: that of the node's
    // attribute source in the form the node shows it, written now from
    // mesh (source itself, or the mesh a surface tessellates to) unless it
    // is already; null, reported, when it cannot be. made holds the mesh
    // made for the document from source, if any; a copy made here goes to
    // it.
    struct KWrittenGeometry;
    const KWrittenGeometry* ExportShownGeometry(KRudNode& node, const KRudNodeAttribute& source, KRudMesh& mesh,
                                                KRudConvertedCopy<KRudMesh>& made);
    // Whether the node's attribute is a mesh with skin clusters.
    static bool IsSkinnedMesh(KRudNode& node);
    // Whether the node's geometric transform (source set) is more than
    // the identity.
    static bool HasGeometricTransform(const KRudNode& node);
    // The geometric transform baked into the points written for the node:
    // its own, unless a "-Pivot" child or its matrix carries it; else the
    // identity.
    KRudAffineMatrix BakedTransform(KRudNode& node) const;
    // The node's id given by TakeNodeIds.
    const KString& NodeId(const KRudNode& node) const;

    // --- Geometry (krudcolladageometrywriter.cpp) --------------------------------
    // The <geometry> of the node's mesh in its library; null, reported, when
    // it cannot be written.
    xmlNode* ExportGeometry(KRudNode& node, KRudMesh& mesh);
    // The same with ids made from name; node gives the materials (none
    // for null, a morph target, whose geometry is named name).
    xmlNode* ExportGeometry(const KString& name, KRudNode* node, KRudMesh& mesh);
    struct KChannel;
    // The <polygons> groups of the mesh into meshElement: the vertex input,
    // then one input a channel.
    void ExportPolygons(xmlNode* meshElement, KRudNode* node, KRudMesh& mesh, const KString& vertexId,
                        const std::vector<KChannel>& channels);

    // --- Shading (krudcolladamaterialwriter.cpp) ---------------------------------
    // The <material> of material, with its <effect>, each made on first use;
    // null when it cannot be made.
    xmlNode* ExportMaterial(KRudSurfaceMaterial& material);
    // The <effect> of material under id in its library.
    xmlNode* ExportEffect(KRudSurfaceMaterial& material, const KString& id);
    // The textures of the mesh's layers on the channels the format has, each
    // as an <image> and a <texture> in the effects of the materials it shows
    // on; false, reported, when a texture has no material to go with.
    bool ExportTextures(KRudNode& node, KRudMesh& mesh);
    // The id of the texture's <image>, written on first use.
    KString ExportImage(KRudTexture& texture);
    // The <texture> of the image in the channel (0 ambient, 1 diffuse, 2
    // emission, 3 reflective, 4 specular, 5 transparent, 6 normal map, 7
    // bump) of the effect of material, written already, for the UVs of
    // layer, in place of the channel's colour (a colour of the material's
    // own is warned of); the last two in a <bump> of the technique's
    // <extra>. True unless the effect cannot be found.
    bool AddEffectTexture(KRudSurfaceMaterial& material, KRudTexture& texture, const KString& imageId,
                          int layer, int channel);
    // A warning on what of the texture's placement (scaling, translation,
    // rotation) and of its material's bump factor, for a bump map, the
    // texture shown by material in the channel (as for AddEffectTexture)
    // leaves out; none when it has nothing there.
    void WarnPlacementLeftOut(const KRudSurfaceMaterial& material, const KRudTexture& texture, int channel);
    // A warning, once per write, for each of the materials (and for none,
    // with withoutMaterial) on which texture shows in the texture channel
    // of the layer element type, which the format has no place for.
    void WarnChannelLeftOut(const KRudTexture& texture, const std::vector<KRudSurfaceMaterial*>& materials,
                            bool withoutMaterial, int type);
    // The material of a texture shown without the node's materials; owned
    // by this writer, connected to nothing.
    KRudSurfaceMaterial* TextureMaterial(const KString& name);
    // The <bind_material> of the materials the <polygons> of geometry name,
    // under the instance; polygons of no material of the node show the
    // material of mesh's diffuse texture that has its own, if any.
    void BindMaterials(xmlNode* instance, xmlNode* geometry, KRudNode& node, KRudMesh& mesh);

    // --- Cameras and lights (krudcolladacameralightwriter.cpp) ---------------------
    // The <camera> or <light> of the node, standalone; null, reported, when
    // the node has none that can be written. A null node gives the scene's
    // ambient light.
    xmlNode* ExportCamera(KRudNode& node);
    xmlNode* ExportLight(KRudNode* node);
    // The same, in its library.
    xmlNode* ExportCameraToLibrary(KRudNode& node);
    xmlNode* ExportLightToLibrary(KRudNode* node);
    // The scene's ambient light, unless it is black.
    void ExportSceneAmbientLight();

    // --- Controllers (krudcolladacontrollerwriter.cpp) ---------------------------
    // The morph controller of deformed's shapes and the skin controller of
    // its skins, for the node whose mesh was written (as written) under
    // geometryId; the id the node instances: the skin's, else the morph's,
    // else empty for the geometry itself.
    KString ExportControllers(KRudNode& node, KRudGeometry& deformed, KRudMesh& written,
                              const KString& geometryId);
    // The controller's id.
    KString ExportSkin(KRudNode& node, KRudGeometry& geometry, const KString& sourceId);
    // Its id; the shapes weigh what the channels of node's geometry hold.
    KString ExportMorph(KRudNode& node, KRudGeometry& geometry, KRudMesh& written, const KString& geometryId);
    // The geometry of written moved to the shape, in its library, named
    // after the shape; no node shows it.
    xmlNode* ExportMorphTarget(const KString& shapeName, KRudMesh& written, const KRudShape* shape);

    // --- Animation (krudcolladaanimationwriter.cpp) -------------------------------
    // The <animation> of every animated node of the subtree (the root's),
    // then the warnings of WarnAnimationLeftOut and WarnTakesLeftOut.
    void ExportAnimation(KRudNode& node);
    // Names every object of the scene, and each of its properties, whose
    // animation in the current take (curves of two keys or more) the
    // document does not hold: one warning an object.
    void WarnAnimationLeftOut();
    // Names every take but the one each object plays in the current take
    // (its take of that name, else its default one) in which an object of
    // the scene has keys: one warning a take.
    void WarnTakesLeftOut();
    // The node's own <animation>, when it is animated.
    void ExportOwnAnimation(KRudNode& node);
    // The channels of the node into its <animation>.
    void ExportNodeAnimation(xmlNode* animation, KRudNode& node);
    // The id of the camera or light element of the node named name in its
    // library.
    KString AttributeElementId(ELibrary library, const KString& name) const;
    // The node's local transform sampled from the first key to the last of
    // its subtree (to the take's ends where a curve goes on past its keys),
    // one matrix a frame period, at the last and at each of its own keys
    // between, and its ancestors' where it follows them; warned, at most
    // kMaxTransformSamples, at a longer period and, when its keys would
    // take more than half of them, not at its keys.
    void ExportSampledTransform(xmlNode* animation, KRudNode& node);
    // Before the first node's transform is sampled: the take set afresh
    // in node's scene, and the animation interval of the subtree of each
    // node of the scene written, and which nodes scale evenly and move.
    void BeginSampling(KRudNode& node);
    // Whether the node's local transform depends on its ancestors': its
    // parent's scaling is not the same on every axis throughout the take,
    // or its inherit type takes its parent's own scaling out.
    bool FollowsAncestors(KRudNode& node) const;
    // Whether the node's local transform changes as its ancestors move,
    // though its own values may not: it is sampled too.
    bool MovesWithAncestors(KRudNode& node) const;
    // The node's local transform at time, as its samples hold it.
    KRudAffineMatrix SampledLocalTransform(KRudNode& node, KTime time);
    // The node's global transform at time taken into its parent's; under a
    // parent that keeps no size on an axis, which has no inverse, what the
    // node's own values make of it there.
    KRudAffineMatrix PlaceInParent(KRudNode& node, const KRudAffineMatrix& parentGlobal,
                                   const KRudAffineMatrix& global, KTime time);
    // One child <animation> of curve, when it has two keys or more: its
    // sources' ids start with prefix and end with channel, its <channel>
    // aims at target; values and tangents are divided by divisor.
    void ExportCurveAnimation(xmlNode* animation, const KFCurve* curve, const KString& prefix,
                              const char* channel, const KString& target, double divisor);

    KRudSdkManager& mManager;
    KRudColladaMessages mMessages;
    bool mTriangulate;
    bool mSingleMatrix;
    KTime mFramePeriod;
    // The document's <asset>, and its libraries, while it is built.
    xmlNode* mAsset = nullptr;
    xmlNode* mLibraries[eLIBRARY_COUNT] = {};
    // Every id given; the value is unused.
    KTextHashTable<bool> mIds;
    // The id of every node of the tree.
    std::unordered_map<const KRudNode*, KString> mNodeIds;
    // The geometric rotations the nodes' single matrices hold
    // (RecordMatrixTurn).
    std::unordered_map<const KRudNode*, KRudAffineMatrix> mMatrixTurns;

    // A geometry written for a node, which the nodes that show the same
    // scene geometry in the same form instance too: its points moved by
    // the same baked transform, its polygons showing the same materials.
    struct KWrittenGeometry {
        KRudAffineMatrix mBaked;
        std::vector<const KRudSurfaceMaterial*> mMaterials;
        xmlNode* mGeometry;
        // What the nodes instance: the skin controller, else the morph
        // controller, else the geometry.
        bool mController;
        KString mInstanced;
    };
    // By the scene geometry it was made of, one a form.
    std::unordered_map<const KRudNodeAttribute*, std::vector<KWrittenGeometry>> mWrittenGeometries;

    // Shading, cameras and lights.
    KRudScene* mScene = nullptr;
    KString mDocumentPath;
    KString mFailure;
    struct KShadingElements {
        xmlNode* mMaterial;
        xmlNode* mEffect;
    };
    std::unordered_map<const KRudSurfaceMaterial*, KShadingElements> mShadings;
    std::unordered_map<const KRudTexture*, KString> mImageIds;
    // By name; destroyed with the writer.
    std::unordered_map<std::string, KRudSurfaceMaterial*> mTextureMaterials;
    // The (texture, material, channel) left out and warned of.
    std::set<std::tuple<const KRudTexture*, const KRudSurfaceMaterial*, int>> mChannelsWarned;
    // The textures left out for naming no file, each warned of once.
    std::unordered_set<const KRudTexture*> mFilelessTextures;
    // The id of the weights source of each node's morph controller.
    std::unordered_map<const KRudNode*, KString> mMorphWeightIds;

    // Sampled transforms. The global transforms at the destination set,
    // the node's and its parent's at each time, kept for the walk; by
    // node, the animation interval of its subtree (KRudNode's
    // GetAnimationInterval), found for every node at once by BeginSampling
    // rather than by a walk of each sampled node's subtree.
    KRudNodeGlobalSamples mGlobals{KRudNode::eDESTINATION_SET};
    struct KInterval {
        KTime mStart;
        KTime mStop;
        bool mFound;
    };
    std::unordered_map<const KRudNode*, KInterval> mSubtreeIntervals;
    // The nodes whose global scaling is the same on every axis throughout
    // the take: their children's local transforms are their own values'.
    std::unordered_set<const KRudNode*> mEvenlyScaled;
    // The nodes whose transform, or an ancestor's, is animated.
    std::unordered_set<const KRudNode*> mMovingAbove;
    bool mSampling = false;
    // The scene's curves the document holds, as channels or in samples,
    // and those a warning of their own tells of (a spot's hotspot).
    std::unordered_set<const KFCurve*> mAccountedCurves;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_WRITE_INTERNAL_KRUDCOLLADADOCUMENTWRITER_H
