// Internal to the Collada writer: one document built from one scene.
#ifndef RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADADOCUMENTWRITER_H
#define RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADADOCUMENTWRITER_H

// The writer turns a scene, already prepared for the format (names,
// camera and light turns, pivots), into a Collada 1.4.1 tree in memory:
//
//     <COLLADA xmlns version>
//       <asset>                    contributor, dates, texts, unit, up axis
//       <library_geometries>       one <geometry> a mesh node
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
// Numbers are written in the shortest text that reads back to the same
// double, whatever the process's locale (krudnumbertext.h).
//
// One builder makes one document; problems go through the Collada message
// channels of the manager (krudcolladamessages.h).

#include <libxml/tree.h>

#include <unordered_map>
#include <vector>

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/rudioplugins/collada/krudcolladaidtable.h"

namespace rudsdk_20102 {

class KRudMesh;
class KRudNode;
class KRudScene;
class KRudSdkManager;

class KRudColladaDocumentWriter {
public:
    // triangulate: meshes are written as triangles (of a copy; the scene's
    // mesh stays as it is). singleMatrix: every node's local transform as
    // one <matrix>, else as the translate, rotate and scale steps of its
    // pivot model.
    KRudColladaDocumentWriter(KRudSdkManager& manager, bool triangulate, bool singleMatrix);
    ~KRudColladaDocumentWriter();
    KRudColladaDocumentWriter(const KRudColladaDocumentWriter&) = delete;
    KRudColladaDocumentWriter& operator=(const KRudColladaDocumentWriter&) = delete;

    // The document of the scene, owned by the caller (xmlFreeDoc); null
    // when it cannot be made. Call once.
    xmlDoc* Build(KRudScene& scene);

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

private:
    enum ELibrary { eGEOMETRIES, eVISUAL_SCENES, eLIBRARY_COUNT };

    // --- Document frame (krudcolladadocumentwriter.cpp) -------------------------
    xmlNode* ExportAsset(xmlNode* root, KRudScene& scene);
    // The <visual_scene> of the root node's children, in its library, and
    // the <scene> that instances it.
    xmlNode* ExportScene(xmlNode* root, KRudScene& scene);
    // The library of that kind, made on first use.
    xmlNode* Library(ELibrary library);
    void AppendLibraries(xmlNode* asset);
    // base when no element has it yet, else base with the first free
    // suffix; the id is taken.
    KString TakeId(const KString& base);
    // Takes the ids of the subtree's nodes, in the order of the walk.
    void TakeNodeIds(KRudNode& node);
    void Error(const KString& text);
    void Warning(const KString& text);

    // --- Nodes (krudcolladanodewriter.cpp) -------------------------------------
    // The node and its subtree below parent; null, reported, when the node's
    // element cannot be made.
    xmlNode* ExportNodeRecursive(xmlNode* parent, KRudNode& node);
    void ExportTransform(xmlNode* element, KRudNode& node);
    void ExportTransformSteps(xmlNode* element, KRudNode& node);
    // The "-Pivot" child that carries the geometric transform, when there is
    // one; else the element itself: where the instance goes.
    xmlNode* ExportGeometricTransform(xmlNode* element, KRudNode& node);
    // What the node shows: its instance under target (the node's element
    // or its "-Pivot" child), or a mark on the node's element.
    void ExportNodeAttribute(xmlNode* element, xmlNode* target, KRudNode& node);
    // The node's id given by TakeNodeIds.
    const KString& NodeId(const KRudNode& node) const;

    // --- Geometry (krudcolladageometrywriter.cpp) --------------------------------
    // The <geometry> of the node's mesh in its library; null, reported, when
    // it cannot be written.
    xmlNode* ExportGeometry(KRudNode& node, KRudMesh& mesh);
    struct KChannel;
    // The <polygons> groups of the mesh into meshElement: the vertex input,
    // then one input a channel.
    void ExportPolygons(xmlNode* meshElement, KRudNode& node, KRudMesh& mesh, const KString& vertexId,
                        const std::vector<KChannel>& channels);

    KRudSdkManager& mManager;
    bool mTriangulate;
    bool mSingleMatrix;
    xmlNode* mLibraries[eLIBRARY_COUNT] = {};
    // Every id given; the value is unused.
    ColladaIdTable<bool> mIds;
    // The id of every node of the tree.
    std::unordered_map<const KRudNode*, KString> mNodeIds;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADADOCUMENTWRITER_H
