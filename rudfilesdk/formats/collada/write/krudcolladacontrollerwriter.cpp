// KRudColladaDocumentWriter: the controllers that deform a node's mesh.
//
//     <controller id="N-lib-morph">          the shapes, when there are any
//       <morph source="#N-lib" method="RELATIVE">
//         <source id="N-lib-morph-targets">  the target geometries' ids (IDREFs)
//         <source id="N-lib-morph-weights">  the shapes' channel values
//         <targets> MORPH_TARGET, MORPH_WEIGHT
//     <controller id="NController">          the skins, when they have clusters
//       <skin source="#N-lib-morph" (or "#N-lib")>
//         <bind_shape_matrix>                the mesh's global transform at bind
//         <source id="NController-Joints">   one link node a cluster
//         <source id="NController-Matrices"> the inverse of each link at bind
//         <source id="NController-Weights">  1, then every weight
//         <joints> JOINT, INV_BIND_MATRIX
//         <vertex_weights count="points">    per control point: how many
//           <vcount> <v>                     influences, then joint and weight
//
// The clusters of all the mesh's skins make one joint list, in skin order,
// each joint named by its node's id (one of the document's names, never
// empty, so that the list holds as many names as it counts); a cluster
// without a link node has no joint and is left out, with one warning.
// Each control point lists every influence, a point no cluster reaches
// listing none, so that the n-th entry of <vcount> is always point n.
// Influences on points the mesh does not have are left out.
//
// Each shape becomes a target geometry of its own, named after the shape:
// the written mesh with the shape's points (and its normals, when it has
// as many as the mesh). Targets are only in the geometry library: a node
// instancing one would show the shape as a mesh of its own.

#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladatextbuffer.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

using ColladaXml::AddChild;
using ColladaXml::AddTextChild;
using ColladaXml::Reference;
using ColladaXml::SetAttribute;

namespace {

KRudSkin* SkinOf(const KRudGeometry& geometry, int index)
{
    return static_cast<KRudSkin*>(geometry.GetDeformerOfType(index, KRudDeformer::eSKIN));
}

// The influences of every control point, gathered in one pass over the
// clusters: point p's are entries mFirst[p] to mFirst[p + 1] - 1.
struct KPointInfluences {
    std::vector<int> mFirst;
    std::vector<int> mJoints;
    std::vector<double> mWeights;
};

// The linked clusters in joint order, and their points' influences.
void GatherInfluences(const std::vector<const KRudCluster*>& joints, int pointCount,
                      KPointInfluences& influences)
{
    std::vector<int>& first = influences.mFirst;
    first.assign(size_t(pointCount) + 1, 0);
    // Counts, shifted by one, become the start of each point's entries.
    for (const KRudCluster* cluster : joints) {
        const int* indices = cluster->GetControlPointIndices();
        const int count = indices && cluster->GetControlPointWeights() ? cluster->GetControlPointIndicesCount() : 0;
        for (int i = 0; i < count; ++i) {
            if (indices[i] >= 0 && indices[i] < pointCount)
                ++first[size_t(indices[i]) + 1];
        }
    }
    for (size_t p = 1; p < first.size(); ++p)
        first[p] += first[p - 1];
    influences.mJoints.resize(size_t(first.back()));
    influences.mWeights.resize(size_t(first.back()));
    std::vector<int> next(first.begin(), first.end() - 1);
    for (size_t joint = 0; joint < joints.size(); ++joint) {
        const int* indices = joints[joint]->GetControlPointIndices();
        const double* weights = joints[joint]->GetControlPointWeights();
        const int count = indices && weights ? joints[joint]->GetControlPointIndicesCount() : 0;
        for (int i = 0; i < count; ++i) {
            if (indices[i] < 0 || indices[i] >= pointCount)
                continue;
            const int at = next[size_t(indices[i])]++;
            influences.mJoints[size_t(at)] = int(joint);
            influences.mWeights[size_t(at)] = weights[i];
        }
    }
}

}  // namespace

int KRudColladaDocumentWriter::SkinClusterCount(const KRudGeometry& geometry)
{
    int count = 0;
    for (int i = 0; i < geometry.GetDeformerCount(); ++i) {
        if (const KRudSkin* skin = SkinOf(geometry, i))
            count += skin->GetClusterCount();
    }
    return count;
}

KString KRudColladaDocumentWriter::ExportControllers(KRudNode& node, KRudGeometry& deformed, KRudMesh& written,
                                                     const KString& geometryId)
{
    KString source = geometryId;
    if (deformed.GetShapeCount() > 0)
        source = ExportMorph(node, deformed, written, geometryId);
    if (SkinClusterCount(deformed) > 0)
        return ExportSkin(node, deformed, source);
    return source == geometryId ? KString() : source;
}

KString KRudColladaDocumentWriter::ExportSkin(KRudNode& node, KRudGeometry& geometry, const KString& sourceId)
{
    const KString& name = NodeId(node);
    const KString id = TakeId(name + "Controller");
    xmlNode* controller = AddChild(Library(eCONTROLLERS), "controller");
    SetAttribute(controller, "id", id.Buffer());
    xmlNode* skin = AddChild(controller, "skin");
    SetAttribute(skin, "source", Reference(sourceId).Buffer());

    // The joints: every cluster with a link node, skin after skin.
    std::vector<const KRudCluster*> joints;
    KStringList jointNames;
    KArrayTemplate<KRudMatrix> inverseBinds;
    bool warned = false;
    for (int s = 0; s < geometry.GetDeformerCount(); ++s) {
        const KRudSkin* deformer = SkinOf(geometry, s);
        for (int c = 0; deformer && c < deformer->GetClusterCount(); ++c) {
            const KRudCluster* cluster = deformer->GetCluster(c);
            KRudNode* link = cluster ? cluster->GetLink() : nullptr;
            if (!link) {
                if (!warned)
                    Warning(KString("Not able to export all links for mesh ") + name);
                warned = true;
                continue;
            }
            const auto written = mNodeIds.find(link);
            // A node outside the written tree is looked for in vain by a
            // reader: a new id stands for it.
            const KString linkId = written != mNodeIds.end() ? written->second
                                                             : TakeId(DocumentName(link->GetNameWithNameSpacePrefix()));
            if (cluster->GetLinkMode() == KRudCluster::eADDITIVE) {
                Warning(KString("link ") + linkId + "'s mode is not supported. It will be treated as mode eTOTAL1.");
                warned = true;
            }
            joints.push_back(cluster);
            jointNames.Add(linkId.Buffer());
            inverseBinds.Add(KRudMatrix(cluster->GetTransformLinkMatrix().Inverse()));
        }
    }

    // The mesh's placement at bind, which every cluster holds alike.
    const KRudAffineMatrix bindShape = joints.empty() ? KRudAffineMatrix() : joints.front()->GetTransformMatrix();
    AddTextChild(skin, "bind_shape_matrix", ColladaXml::MatrixToText(bindShape).Buffer());
    const KString jointsId = TakeId(id + "-Joints");
    const KString matricesId = TakeId(id + "-Matrices");
    const KString weightsId = TakeId(id + "-Weights");
    ColladaXml::AddNameSource(skin, jointsId.Buffer(), jointNames, "name", true);
    ColladaXml::AddAffineMatrixSource(skin, matricesId.Buffer(), inverseBinds);

    const int pointCount = geometry.GetControlPointsCount();
    KPointInfluences influences;
    GatherInfluences(joints, pointCount, influences);
    KArrayTemplate<double> weights;
    if (weights.SetCount(int(influences.mWeights.size()) + 1)) {
        weights[0] = 1.0;
        for (size_t i = 0; i < influences.mWeights.size(); ++i)
            weights[int(i) + 1] = influences.mWeights[i];
    }
    ColladaXml::AddDoubleSource(skin, weightsId.Buffer(), KStringList(), weights, true);
    // The weights are in the text now; their array goes before the <v> text
    // takes its room.
    weights.Clear();

    xmlNode* jointsElement = AddChild(skin, "joints");
    ColladaXml::AddInput(jointsElement, "JOINT", jointsId.Buffer(), -1, -1);
    ColladaXml::AddInput(jointsElement, "INV_BIND_MATRIX", matricesId.Buffer(), -1, -1);
    xmlNode* vertexWeights = AddChild(skin, "vertex_weights");
    ColladaXml::SetIntAttribute(vertexWeights, "count", pointCount);
    ColladaXml::AddInput(vertexWeights, "JOINT", jointsId.Buffer(), 0, -1);
    ColladaXml::AddInput(vertexWeights, "WEIGHT", weightsId.Buffer(), 1, -1);
    {
        ColladaTextBuffer counts(size_t(pointCount) * 2 + 1);
        for (int p = 0; p < pointCount; ++p) {
            if (p > 0)
                counts.Append(' ');
            counts.AppendInt(influences.mFirst[size_t(p) + 1] - influences.mFirst[size_t(p)]);
        }
        if (const char* text = counts.Text())
            AddTextChild(vertexWeights, "vcount", text);
    }
    ColladaTextBuffer pairs(influences.mJoints.size() * 12 + 1);
    for (size_t i = 0; i < influences.mJoints.size(); ++i) {
        if (i > 0)
            pairs.Append(' ');
        pairs.AppendInt(influences.mJoints[i]);
        pairs.Append(' ');
        // Weight 0 of the source is the 1 of the bind shape.
        pairs.AppendInt(int64_t(i) + 1);
    }
    if (const char* text = pairs.Text())
        AddTextChild(vertexWeights, "v", text);
    return id;
}

KString KRudColladaDocumentWriter::ExportMorph(KRudNode& node, KRudGeometry& geometry, KRudMesh& written,
                                               const KString& geometryId)
{
    const KString& name = NodeId(node);
    const KString id = TakeId(name + "-lib-morph");
    xmlNode* controller = AddChild(Library(eCONTROLLERS), "controller");
    SetAttribute(controller, "id", id.Buffer());
    xmlNode* morph = AddChild(controller, "morph");
    SetAttribute(morph, "source", Reference(geometryId).Buffer());
    SetAttribute(morph, "method", "RELATIVE");

    KStringList targets;
    KArrayTemplate<double> weights;
    // The channels that weigh the shapes are the scene's: a tessellated
    // surface's mesh, made without a node, holds the surface's shapes in
    // their order but no channels.
    const KRudGeometry& channels = *node.GetGeometry();
    for (int i = 0; i < geometry.GetShapeCount(); ++i) {
        const char* shapeName = geometry.GetShapeName(i);
        const KString targetName(shapeName ? shapeName : "");
        KString targetId;
        if (xmlNode* target = ExportMorphTarget(targetName, written, geometry.GetShape(i)))
            targetId = ColladaXml::GetAttribute(target, "id");
        targets.Add(targetId.Buffer());
        weights.Add(channels.GetShapeChannelValue(i));
    }
    const KString targetsId = TakeId(id + "-targets");
    const KString weightsId = TakeId(id + "-weights");
    ColladaXml::AddNameSource(morph, targetsId.Buffer(), targets, "IDREF", true);
    KStringList weightName;
    weightName.Add("WEIGHT");
    ColladaXml::AddDoubleSource(morph, weightsId.Buffer(), weightName, weights, true);
    xmlNode* targetsElement = AddChild(morph, "targets");
    ColladaXml::AddInput(targetsElement, "MORPH_TARGET", targetsId.Buffer(), -1, -1);
    ColladaXml::AddInput(targetsElement, "MORPH_WEIGHT", weightsId.Buffer(), -1, -1);
    mMorphWeightIds[&node] = weightsId;
    return id;
}

xmlNode* KRudColladaDocumentWriter::ExportMorphTarget(const KString& shapeName, KRudMesh& written,
                                                      const KRudShape* shape)
{
    KRudMesh* target = KRudMesh::Create(&mManager, "");
    if (!target)
        return nullptr;
    CopyMeshGeometry(*target, written);
    if (shape) {
        // Points the shape lacks stay where the mesh has them.
        const int points = target->GetControlPointsCount();
        const int shapePoints = shape->GetControlPointsCount();
        for (int j = 0; j < points && j < shapePoints; ++j)
            target->SetControlPointAt(shape->GetControlPoints()[j], j);
        // The shape's normals follow the mesh's: taken when they are as many.
        KRudLayerElementArrayTemplate<KRudVector4>* shapeNormals = nullptr;
        KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
        if (shape->GetNormals(&shapeNormals) && shapeNormals && target->GetNormals(&normals) && normals &&
            shapeNormals->GetCount() == normals->GetCount())
            *normals = *shapeNormals;
    }
    xmlNode* geometry = ExportGeometry(DocumentName(shapeName.IsEmpty() ? KString("Shape") : shapeName), nullptr,
                                       *target);
    target->Destroy();
    return geometry;
}

void KRudColladaDocumentWriter::CopyMeshGeometry(KRudMesh& target, const KRudMesh& source)
{
    // Polygons before layers, which would take a material index each.
    for (int polygon = 0; polygon < source.GetPolygonCount(); ++polygon) {
        target.BeginPolygon(-1, -1, -1, true);
        for (int corner = 0; corner < source.GetPolygonSize(polygon); ++corner)
            target.AddPolygon(source.GetPolygonVertex(polygon, corner), -1);
    }
    // The layers (normals, UVs, colours ...) and the points; not the
    // deformers and shapes a mesh copy would clone.
    static_cast<KRudGeometryBase&>(target) = source;
}

}  // namespace rudsdk_20102
