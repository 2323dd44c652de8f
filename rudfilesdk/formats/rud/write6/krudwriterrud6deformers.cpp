// Deformers, poses and selections of an RUD 6 file: skins and their
// clusters, bind and rest poses, selection nodes and selection sets.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudruddeformerblocks.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

// A 16-double field of the matrix, row by row.
void WriteMatrix(KRud& rud, const char* name, const KRudAffineMatrix& matrix)
{
    rud.FieldWriteNamedDoubles(name, matrix.Data(), 16);
}

// A field of one int per index.
void WriteInts(KRud& rud, const char* name, const KArrayTemplate<int>& values)
{
    rud.FieldWriteBegin(name);
    for (int value : values)
        rud.FieldWriteInt(value);
    rud.FieldWriteEnd();
}

// The name a selection refers to an object by: "Model::" and its name.
KString ModelName(const KRudObject& object)
{
    // The prefix does not depend on the object's class: an object called Cube comes out as
    // Model::Cube.
    KString name("Model::");
    name += object.GetName();
    return name;
}

}  // namespace

// Writes the body of a cluster and begins no object of its own, so the caller must already have
// opened one, as WriteCluster does between BeginObject and EndObject. A non-null transform takes
// the place of the cluster's own transform matrix.
void KRudWriteClusterContent(KRud& rud, const KRudCluster& cluster, bool labelAssociateModel,
                             const KRudAffineMatrix* transform)
{
    // A link mode without a word gives null, and the field is then left out.
    if (const char* mode = KRudLinkModeWord(cluster.GetLinkMode()))
        rud.FieldWriteNamedString("Mode", mode);
    // One field with two values that only their order tells apart: first the ID, then the data.
    rud.FieldWriteBegin("UserData");
    rud.FieldWriteKString(cluster.GetUserDataID());
    rud.FieldWriteKString(cluster.GetUserData());
    rud.FieldWriteEnd();
    const int count = cluster.GetControlPointIndicesCount();
    const int* indices = cluster.GetControlPointIndices();
    const double* weights = cluster.GetControlPointWeights();
    // Indices and weights are parallel, the i-th weight belonging to the i-th index. A null array
    // ends its loop at once, but its field is still opened and closed, so both fields are present
    // even for a cluster without points.
    rud.FieldWriteBegin("Indexes");
    for (int i = 0; i < count && indices; ++i)
        rud.FieldWriteInt(indices[i]);
    rud.FieldWriteEnd();
    rud.FieldWriteBegin("Weights");
    for (int i = 0; i < count && weights; ++i)
        rud.FieldWriteDouble(weights[i]);
    rud.FieldWriteEnd();
    // Transforms are stored relative to the link, with the link's inverse as the left factor. If
    // both matrices are equal and invertible, the field holds the identity, up to rounding. The
    // inverse is computed once because the associate model's matrix below goes through the same
    // change.
    const KRudAffineMatrix linkInverse = cluster.GetTransformLinkMatrix().Inverse();
    WriteMatrix(rud, "Transform", linkInverse * (transform ? *transform : cluster.GetTransformMatrix()));
    // The link matrix goes out unchanged. Multiplying it by the stored Transform gives the first
    // matrix back, which is why the two fields belong together.
    WriteMatrix(rud, "TransformLink", cluster.GetTransformLinkMatrix());
    if (const KRudNode* associate = cluster.GetAssociateModel()) {
        rud.FieldWriteBegin("AssociateModel");
        if (labelAssociateModel)
            rud.FieldWriteKString(associate->GetNameWithTypePrefix());
        // The block is opened with or without a label, so the associate's Transform is nested and
        // stays apart from the cluster's field of the same name.
        rud.FieldWriteBlockBegin();
        WriteMatrix(rud, "Transform", linkInverse * cluster.GetTransformAssociateModelMatrix());
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    // Written as it is, without the link's inverse, and only for a cluster that had it set.
    if (cluster.IsTransformParentSet())
        WriteMatrix(rud, "TransformParent", cluster.GetTransformParentMatrix());
}

void KRudWriterRud6::WriteDeformers(KRudScene& scene)
{
    // All three groups share the block name Deformer, and their order here is their order in the
    // file: skins, clusters, then vertex cache deformers.
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudSkin>(&scene); ++i)
        WriteSkin(*KRudObject::GetSrcObject<KRudSkin>(&scene, i));
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCluster>(&scene); ++i)
        WriteCluster(*KRudObject::GetSrcObject<KRudCluster>(&scene, i));
    WriteVertexCacheDeformers(scene);
}

void KRudWriterRud6::WriteSkin(KRudSkin& skin)
{
    BeginObject("Deformer", skin);
    mFileObject->FieldWriteNamedInt("Version", 100);
    WriteTail(skin);
    // The field name is part of the written format, spelling included.
    mFileObject->FieldWriteNamedDouble("Link_DeformAcuracy", skin.GetDeformAccuracy());
    EndObject();
}

void KRudWriterRud6::WriteCluster(KRudCluster& cluster)
{
    KRud& rud = *mFileObject;
    BeginObject("Deformer", cluster);
    rud.FieldWriteNamedInt("Version", 100);
    WriteTail(cluster);
    // No label is asked for, so an AssociateModel field written from here has its block but no
    // name ahead of it.
    KRudWriteClusterContent(rud, cluster, false);
    EndObject();
}

void KRudWriterRud6::WritePoses(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudPose>(&scene); ++i) {
        KRudPose& pose = *KRudObject::GetSrcObject<KRudPose>(&scene, i);
        BeginObject("Pose", pose);
        rud.FieldWriteNamedString("Type", pose.IsBindPose() ? "BindPose" : "RestPose");
        rud.FieldWriteNamedInt("Version", 100);
        WriteTail(pose);
        // The count comes before the entries and uses the same GetCount as the loop. An entry must
        // therefore never be skipped, or the number would no longer match the PoseNode fields.
        rud.FieldWriteNamedInt("NbPoseNodes", pose.GetCount());
        for (int entry = 0; entry < pose.GetCount(); ++entry) {
            rud.FieldWriteBegin("PoseNode");
            rud.FieldWriteBlockBegin();
            const KRudNode* node = pose.GetNode(entry);
            KString name("Model::");
            // An entry whose node is null is still written, under the name the pose itself keeps
            // for it.
            name += node ? KString(node->GetName()) : pose.GetNodeName(entry).GetCurrentName();
            rud.FieldWriteNamedKString("Node", name);
            rud.FieldWriteNamedDoubles("Matrix", pose.GetMatrix(entry).Data(), 16);
            // Only rest poses say for each entry whether its matrix is local; a bind pose entry
            // ends after the matrix.
            if (!pose.IsBindPose())
                rud.FieldWriteNamedBool("Local", pose.IsLocalMatrix(entry));
            rud.FieldWriteBlockEnd();
            rud.FieldWriteEnd();
        }
        EndObject();
    }
}

void KRudWriterRud6::WriteSelectionNodes(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudSelectionNode>(&scene); ++i) {
        KRudSelectionNode& selection = *KRudObject::GetSrcObject<KRudSelectionNode>(&scene, i);
        BeginObject("SelectionNode", selection);
        rud.FieldWriteNamedInt("SelectionNode", 100);
        WriteTail(selection);
        const KRudProperty root(selection.GetRootProperty());
        // Only the first object connected to the root property is used. With none connected, the
        // name is built from the selection itself, so the Node field is present either way.
        const KRudObject* chosen = root.GetSrcObjectCount() > 0 ? root.GetSrcObject(0) : nullptr;
        rud.FieldWriteNamedKString("Node", ModelName(chosen ? *chosen : selection));
        rud.FieldWriteNamedBool("IsTheNodeInSet", selection.mIsTheNodeInSet);
        const std::pair<const char*, const KArrayTemplate<int>*> arrays[] = {
            {"VertexIndexArray", &selection.mVertexIndexArray},
            {"EdgeIndexArray", &selection.mEdgeIndexArray},
            {"PolygonIndexArray", &selection.mPolygonIndexArray}};
        // An empty array gets no field at all: a selection of three polygons and nothing else
        // writes PolygonIndexArray only.
        for (const auto& array : arrays) {
            if (array.second->GetCount() > 0)
                WriteInts(rud, array.first, *array.second);
        }
        EndObject();
    }
}

void KRudWriterRud6::WriteSelectionSets(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudSelectionSet>(&scene); ++i) {
        KRudSelectionSet& set = *KRudObject::GetSrcObject<KRudSelectionSet>(&scene, i);
        BeginObject("Collection", set);
        rud.FieldWriteNamedInt("Version", 100);
        WriteTail(set);
        const KRudProperty root(set.GetRootProperty());
        const int members = root.GetSrcObjectCount();
        // Counts all the objects connected to the root property. The two passes below split them
        // by one test and its opposite, so together they write exactly this many Member fields.
        rud.FieldWriteNamedInt("NbMembers", members);
        // Selection nodes go first, everything else second, each group in connection order. Model
        // A, selection node S and model B are written as S, A, B.
        for (const bool selectionNodes : {true, false}) {
            for (int m = 0; m < members; ++m) {
                const KRudObject* member = root.GetSrcObject(m);
                if (member->Is(KRudSelectionNode::ClassId) != selectionNodes)
                    continue;
                // The prefix follows the pass, so any member that is not a selection node is named
                // as a model.
                KString name(selectionNodes ? "SelectionNode::" : "Model::");
                name += member->GetName();
                rud.FieldWriteNamedKString("Member", name);
            }
        }
        EndObject();
    }
}

}  // namespace rudsdk_20102
