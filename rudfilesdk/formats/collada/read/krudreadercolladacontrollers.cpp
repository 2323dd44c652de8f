// KRudReaderCollada: skin and morph controllers, and the nodes that
// instance them.
//
// A skin names its joints by text before the joints' nodes are read: each
// joint's cluster links a placeholder node of that name, carrying the
// joint's bind transform, until the visual scene is read and the copies of
// the clusters that its nodes' instances made link the joints' nodes
// (krudreadercolladajoints.cpp). A morph names geometries whose meshes
// become shapes of the mesh its node instances.

#include <cstdint>
#include <memory>
#include <utility>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;

// The names a source holds, deleted with the list.
class NameList {
public:
    NameList() = default;
    // Copying is ruled out because two lists holding the same pointers would each delete the
    // strings.
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;
    ~NameList() { Clear(); }
    // Hands out the array itself for ReadNameSource to fill. Strings put there belong to this list
    // from then on and must not be deleted elsewhere.
    KArrayTemplate<KString*>& Items() { return mNames; }
    // Emptying the array after the deletes matters, as the list may be filled again or destroyed
    // later, and either would meet the old pointers.
    void Clear()
    {
        for (KString* name : mNames)
            delete name;
        mNames.Clear();
    }
    int GetCount() const { return mNames.GetCount(); }
    // A null entry reads as an empty name. The index is not checked, so it must lie below
    // GetCount().
    KString At(int index) const { return mNames[index] ? *mNames[index] : KString(); }

private:
    KArrayTemplate<KString*> mNames;
};

bool HasShapeNamed(KRudGeometry& geometry, const KString& name)
{
    for (int i = 0; i < geometry.GetShapeCount(); ++i) {
        if (name == geometry.GetShapeName(i))
            return true;
    }
    return false;
}

// The child of parent whose id the input's "source" names.
Element* InputSource(const Element* parent, const Element* input)
{
    const KString reference = ColladaXml::GetAttribute(input, "source");
    // The first character of the reference is skipped as the "#": "#skin-joints" looks for the id
    // "skin-joints".
    return ColladaXml::FindChildById(parent, reference.GetLen() > 0 ? reference.Buffer() + 1 : "");
}

// What reading an input's source came to.
enum class InputRead { eREAD, eFAILED, eUNKNOWN_SEMANTIC };

// Reads the <input> children of element with read(semantic, source,
// input), the sources found among owner's children; the error that ends
// the controller, or an empty text.
template <typename Read>
KString ReadInputs(const Element* owner, const Element* element, Read read)
{
    // Inputs are handled in document order and the walk stops at the first that fails, so what
    // earlier inputs filled in stays filled. Callers must therefore test the returned text before
    // they use their arrays.
    for (Element* input = ColladaXml::FirstChild(element); input;
         input = ColladaXml::NextSibling(input)) {
        if (!IsNamed(input, "input"))
            continue;
        const KString semantic = ColladaXml::GetAttribute(input, "semantic");
        switch (read(semantic, InputSource(owner, input), input)) {
        case InputRead::eUNKNOWN_SEMANTIC:
            return KRudQuotedText(semantic) + " not supported in <input>";
        case InputRead::eFAILED:
            return KString("reading array in <source>: ") + KRudQuotedText(ColladaXml::GetAttribute(input, "source"));
        case InputRead::eREAD:
            break;
        }
    }
    return KString();
}

InputRead ReadResult(bool read)
{
    return read ? InputRead::eREAD : InputRead::eFAILED;
}

KString NotFoundInController(const char* element)
{
    return KString("<") + element + "> node not found in controller\n";
}

KString Text(int64_t value)
{
    KString text;
    text.AppendInt(static_cast<int>(value));
    return text;
}

}  // namespace

// Reads a skin, a morph or both into one record, then builds the bind pose for a skin. The mesh is
// not touched here: the source is kept as text and resolved in InstanceController, when a node
// uses the controller.
bool KRudReaderCollada::ReadControllerElement(Element* element)
{
    auto record = std::make_unique<KRudColladaController>();
    KRudColladaController& controller = *record;
    controller.mId = ColladaXml::GetAttribute(element, "id");
    // The record joins the state before anything is read into it, so clusters made ahead of a
    // failure can still be found by DiscardControllers. The reference taken above stays good,
    // because the vector moves the pointer and not the record.
    mRead->mControllerRecords.push_back(std::move(record));
    bool skinRead = false;
    bool morphRead = false;
    for (Element* child = ColladaXml::FirstChild(element); child;
         child = ColladaXml::NextSibling(child)) {
        if (IsNamed(child, "skin")) {
            if (skinRead) {
                Error(KString("more than one skin defined for library ") + KRudQuotedText(controller.mId));
                return false;
            }
            skinRead = true;
            controller.mSource = ColladaXml::GetAttribute(child, "source");
            if (Element* matrix = ColladaXml::FindChild(child, "bind_shape_matrix")) {
                const KString text = ColladaXml::GetContent(matrix);
                const char* cursor = text.Buffer();
                ColladaXml::ParseMatrix(cursor, controller.mBindShapeMatrix);
            }
            // The order is needed: the weights create one cluster per joint, and the joints step
            // then gives those clusters their matrices and links and checks their number. The ||
            // also keeps the second from running after the first has failed.
            if (!ReadSkinVertexWeights(child, controller) || !ReadSkinJoints(child, controller))
                return false;
            // The clusters exist only after both steps above, so the bind shape matrix is handed
            // out here, the same one to each cluster.
            for (KRudCluster* cluster : controller.mClusters)
                cluster->SetTransformMatrix(controller.mBindShapeMatrix);
        } else if (IsNamed(child, "morph")) {
            if (morphRead) {
                Error(KString("more than one morph defined for library ") + KRudQuotedText(controller.mId));
                return false;
            }
            morphRead = true;
            const KString method = ColladaXml::GetAttribute(child, "method");
            if (!(method == "RELATIVE"))
                Warn(KString("Morph ") + KRudQuotedText(controller.mId) + " has method " + KRudQuotedText(method) +
                     ", which is not supported. Morph will be read as RELATIVE.");
            controller.mSource = ColladaXml::GetAttribute(child, "source");
            if (!ReadMorphTargets(child, controller))
                return false;
        } else if (!IsNamed(child, "asset")) {
            // The asset's unit and up axis are weighed by the library reader.
            Warn(KString("unknown structure in controller: <") + KRudQuotedText(ColladaXml::GetName(child)) + ">");
        }
    }
    // This also ends a controller that held neither a skin nor a morph, as nothing has set the
    // source then.
    if (controller.mSource.IsEmpty()) {
        Error("Controller is missing a source");
        return false;
    }
    if (skinRead) {
        KRudPose* pose = KRudPose::Create(mManager, controller.mId.Buffer());
        if (!pose)
            return false;
        // The record takes the pose before it is filled, so DiscardControllers can destroy it
        // whatever follows.
        controller.mBindPose = pose;
        pose->SetIsBindPose(true);
        for (KRudCluster* cluster : controller.mClusters) {
            // Each cluster has a link here, since ReadSkinJoints fails unless it linked them all.
            // The link is the placeholder, whose transform was set from the joint's bind matrix,
            // and that transform is what enters the pose.
            KRudNode* link = cluster->GetLink();
            pose->Add(link, KRudMatrix(link->EvaluateDefaultGlobalTransform()), false, true);
        }
    }
    // Filing comes last, so a lookup by id finds a controller only once it was read completely.
    // The table holds a plain pointer; mControllerRecords owns the record.
    mRead->mControllers.Insert(controller.mId.Buffer(), &controller);
    return true;
}

// Makes a cluster for each joint name and spreads the vertices' influences over them. Vertices are
// not checked against a mesh here, as none is known yet; InstanceController does that.
bool KRudReaderCollada::ReadSkinVertexWeights(Element* skin, KRudColladaController& controller)
{
    Element* weightsElement = ColladaXml::FindChild(skin, "vertex_weights");
    if (!weightsElement) {
        Error(NotFoundInController("vertex_weights"));
        return false;
    }
    KArrayTemplate<Element*> inputs;
    ColladaXml::FindChildren(weightsElement, "input", inputs);
    // An influence takes one index for each input. With JOINT at offset 0 and WEIGHT at offset 1
    // the stride is 2, and an index pair is a joint followed by a weight.
    const int stride = inputs.GetCount();
    // Both offsets start at the stride, which is one past the last valid offset. If an input is
    // absent its offset keeps that value and the range check below reports it.
    int jointOffset = stride;
    int weightOffset = stride;
    NameList joints;
    KArrayTemplate<double> jointNumbers;
    KArrayTemplate<double> weights;
    const KString error = ReadInputs(skin, weightsElement, [&](const KString& semantic,
                                                               Element* source, Element* input) {
        if (semantic == "JOINT") {
            jointOffset = ColladaXml::GetOffsetAttribute(input);
            if (ColladaXml::ReadNameSource(source, joints.Items()))
                return InputRead::eREAD;
            // Joints given as numbers name no node.
            joints.Clear();
            // Reading the numbers settles whether the source itself is sound. The name list stays
            // empty, so a controller with numbered joints ends at the count check further down.
            return ReadResult(ColladaXml::ReadFloatSource(source, jointNumbers));
        }
        if (semantic == "WEIGHT") {
            weightOffset = ColladaXml::GetOffsetAttribute(input);
            return ReadResult(ColladaXml::ReadFloatSource(source, weights));
        }
        return InputRead::eUNKNOWN_SEMANTIC;
    });
    if (!error.IsEmpty()) {
        Error(error);
        return false;
    }
    if (jointOffset < 0 || jointOffset >= stride || weightOffset < 0 || weightOffset >= stride) {
        Error("Controller: could not find JOINT or WEIGHT");
        return false;
    }
    if (weights.GetCount() == 0 || joints.GetCount() == 0) {
        Error("Unable to find weight or jointIds for controller");
        return false;
    }

    // Clusters are added in the order of the joint names, so the joint index found in <v> is also
    // the index into mClusters. Each joins the record at once, which makes it part of what is
    // discarded after a failure.
    for (int j = 0; j < joints.GetCount(); ++j) {
        KRudCluster* cluster = KRudCluster::Create(mManager, "");
        if (!cluster)
            return false;
        cluster->SetLinkMode(0);
        controller.mClusters.Add(cluster);
    }

    // One pass over the influences: vertex i has vcount[i] of them, each
    // stride indices of v long. The lists are read where the document
    // holds their text.
    KArrayTemplate<int> counts;
    KArrayTemplate<int> indices;
    {
        // The inner block lets go of the text as soon as its numbers are parsed; the cursor points
        // into it and must not be used beyond the block.
        const ColladaText text(ColladaXml::FindChild(weightsElement, "vcount"));
        const char* cursor = text.Begin();
        ColladaXml::ParseIntList(cursor, counts);
    }
    {
        const ColladaText text(ColladaXml::FindChild(weightsElement, "v"));
        const char* cursor = text.Begin();
        ColladaXml::ParseIntList(cursor, indices);
    }
    // Kept in 64 bits because the counts come from the document and their sum can go past an int.
    int64_t dropped = 0;
    int64_t position = 0;
    for (int vertex = 0; vertex < counts.GetCount(); ++vertex) {
        const int influences = counts[vertex];
        // A negative count takes no indices and adds nothing to the dropped total. Once the
        // indices have run out, the counts of the remaining vertices are added to that total.
        if (influences < 0 || position >= indices.GetCount()) {
            dropped += influences > 0 ? influences : 0;
            continue;
        }
        // With stride 2, vcount "2 1" and v "0 0 1 1 0 2", vertex 0 gets joint 0 with weight 0 and
        // joint 1 with weight 1, and vertex 1 gets joint 0 with weight 2, where the weights are
        // indices into the weight source.
        for (int k = 0; k < influences; ++k, position += stride) {
            // An influence cut short by the end of <v> is dropped with the rest of its vertex:
            // with 4 influences and the third incomplete, k is 2 and 2 are added. Moving the
            // position to the end makes the later vertices take the branch above.
            if (position + stride > indices.GetCount()) {
                dropped += influences - k;
                position = indices.GetCount();
                break;
            }
            const int joint = indices[static_cast<int>(position + jointOffset)];
            const int weight = indices[static_cast<int>(position + weightOffset)];
            // Joint -1 is the bind shape itself: no cluster moves the vertex.
            if (joint == -1)
                continue;
            // A joint below -1 or any index past its list is counted as dropped, unlike -1, which
            // is valid. The loop still advances by a full stride after the continue, so the next
            // influence is read from its proper place.
            if (joint < 0 || joint >= joints.GetCount() || weight < 0 || weight >= weights.GetCount()) {
                ++dropped;
                continue;
            }
            controller.mClusters[joint]->AddControlPointIndex(vertex, weights[weight]);
        }
    }
    if (dropped > 0)
        Warn(KString("controller ") + KRudQuotedText(controller.mId) + ": influences dropped: " + Text(dropped) +
             " (indices outside <v>, the joints or the weights)");
    return true;
}

// Gives the clusters that ReadSkinVertexWeights made their bind matrices and placeholder links,
// and so must run after it. Names, matrices and clusters are matched by position.
bool KRudReaderCollada::ReadSkinJoints(Element* skin, KRudColladaController& controller)
{
    Element* jointsElement = ColladaXml::FindChild(skin, "joints");
    if (!jointsElement) {
        Error(NotFoundInController("joints"));
        return false;
    }
    NameList names;
    KArrayTemplate<KRudMatrix> matrices;
    const KString error =
        ReadInputs(skin, jointsElement, [&](const KString& semantic, Element* source, Element*) {
            if (semantic == "JOINT") {
                // Names of a Name_array are sids, those of an IDREF_array ids.
                controller.mJointsById = source && !ColladaXml::FindArrayElement(source, "name");
                return ReadResult(ColladaXml::ReadNameSource(source, names.Items()));
            }
            if (semantic == "INV_BIND_MATRIX")
                return ReadResult(ColladaXml::ReadMatrixSource(source, matrices));
            return InputRead::eUNKNOWN_SEMANTIC;
        });
    if (!error.IsEmpty()) {
        Error(error);
        return false;
    }
    // The number of matrices is the measure for the other two lists. The loop below indexes all
    // three with the same i, so any difference has to end the controller first.
    const int count = matrices.GetCount();
    if (count == 0 || names.GetCount() == 0) {
        Error("Unable to find weight or bind matrices for controller");
        return false;
    }
    const char* const different = " is different than number of bind pose matrices ";
    if (names.GetCount() != count) {
        Error(KString("in controller, number of joints ") + Text(names.GetCount()) + different +
              Text(count));
        return false;
    }
    if (controller.mClusters.GetCount() != count) {
        Error(KString("in controller, number of links ") + Text(controller.mClusters.GetCount()) +
              different + Text(count));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        KRudAffineMatrix inverseBind;
        // The document's matrix is copied through the plain 4 by 4 base that both types share, to
        // reach the affine type whose inverse is wanted.
        static_cast<rudDouble44&>(inverseBind) = matrices[i];
        // The document holds the inverse of the bind transform, while the cluster and the
        // placeholder take the transform itself, hence the inversion.
        const KRudAffineMatrix bind = inverseBind.Inverse();
        KRudCluster& cluster = *controller.mClusters[i];
        cluster.SetTransformLinkMatrix(bind);
        KRudNode* placeholder = KRudNode::Create(mManager, names.At(i).Buffer());
        if (!placeholder)
            return false;
        // Recorded before it is linked, so DiscardControllers can find the placeholder even if a
        // later joint fails.
        mRead->mLinkPlaceholders.Add(placeholder);
        // ReadControllerElement evaluates this node's global transform for the bind pose, so the
        // transform must be set before that method goes on to build the pose.
        SetNodeTransformFromMatrix(*placeholder, bind);
        cluster.SetLink(placeholder);
    }
    return true;
}

// Collects target ids and their starting weights as two parallel lists. The targets' meshes are
// looked up later, in AddMorphShapes.
bool KRudReaderCollada::ReadMorphTargets(Element* morph, KRudColladaController& controller)
{
    Element* targetsElement = ColladaXml::FindChild(morph, "targets");
    if (!targetsElement) {
        Error(NotFoundInController("targets"));
        return false;
    }
    NameList targets;
    KArrayTemplate<double> weights;
    const KString error =
        ReadInputs(morph, targetsElement, [&](const KString& semantic, Element* source, Element* input) {
            if (semantic == "MORPH_TARGET")
                return ReadResult(ColladaXml::ReadNameSource(source, targets.Items()));
            if (semantic == "MORPH_WEIGHT") {
                // The id of the weights source is kept without its "#", so "#morph-weights"
                // becomes "morph-weights". AddMorphShapes files the shapes' channels under it.
                const KString reference = ColladaXml::GetAttribute(input, "source");
                controller.mMorphWeightsSource =
                    reference.GetLen() > 0 ? reference.MidToEnd(1) : KString();
                return ReadResult(ColladaXml::ReadFloatSource(source, weights));
            }
            return InputRead::eUNKNOWN_SEMANTIC;
        });
    if (!error.IsEmpty()) {
        Error(error);
        return false;
    }
    if (targets.GetCount() == 0 || weights.GetCount() == 0) {
        Error("Unable to find weight or bind matrices for controller");
        return false;
    }
    // Target i goes with weight i, so lists of different lengths cannot be paired and end the
    // controller.
    if (targets.GetCount() != weights.GetCount()) {
        Error(KString("in controller, number of targets ") + Text(targets.GetCount()) +
              " is different than number of weights " + Text(weights.GetCount()));
        return false;
    }
    for (int i = 0; i < targets.GetCount(); ++i) {
        controller.mMorphTargets.push_back(targets.At(i));
        controller.mMorphWeights.push_back(weights[i]);
    }
    return true;
}

// Gives the node the mesh, then adds the skin, then the morph shapes. A missing mesh is a warning
// and still returns true; false is returned when an object could not be created.
bool KRudReaderCollada::InstanceController(Element* instance, KRudNode& node,
                                           const KRudColladaController& controller, bool last)
{
    // The mesh: the controller's source, or the source of the controller
    // it deforms (a skin over a morph).
    const KRudColladaController* meshController = &controller;
    // The source is tried as a geometry first and then as a controller, one level down. For a skin
    // over a morph it is replaced by the morph's source, so the checks and warnings below deal
    // with the geometry's id.
    KString source = controller.mSource.GetLen() > 0 ? controller.mSource.MidToEnd(1) : KString();
    KRudNodeAttribute** attribute = mRead->mGeometries.Find(source.Buffer());
    if (!attribute) {
        if (KRudColladaController* const* below = mRead->mControllers.Find(source.Buffer())) {
            meshController = *below;
            source = (*below)->mSource.GetLen() > 0 ? (*below)->mSource.MidToEnd(1) : KString();
            attribute = mRead->mGeometries.Find(source.Buffer());
        }
    }
    // An entry can be present but null: a node that took the mesh for itself leaves it so.
    if (!attribute || !*attribute || (*attribute)->GetAttributeType() != KRudNodeAttribute::eMESH) {
        // What the document lacks leaves the node without it.
        Warn(KString("<instance_controller> of node ") + KRudQuotedText(node.GetName()) + " names " + KRudQuotedText(controller.mId) +
             ", whose mesh " + KRudQuotedText(source) + " the document lacks: skipped");
        return true;
    }
    // Both conditions are needed: the caller says whether this is the controller's last instance,
    // and MeshUsedLater looks at every other way to reach the mesh. Taking a mesh that is still
    // wanted would leave later nodes without it.
    if (last && !MeshUsedLater(source.Buffer(), &controller)) {
        // No node will use the mesh after this one: it takes the mesh.
        mRead->mTakenTemplates.push_back(*attribute);
        // The attribute pointer refers to the slot in mGeometries, so clearing it afterwards
        // empties the table's entry. Recording and setting the mesh must come before that, while
        // the slot still holds it.
        SetAttribute(node, **attribute);
        *attribute = nullptr;
    } else {
        InstanceNodeAttribute(instance, node, **attribute);
    }
    KRudMesh* mesh = node.GetMesh();
    if (!mesh)
        return true;

    if (controller.mClusters.GetCount() > 0) {
        // A skin the mesh already has is reused, so the clusters join it and no second skin is
        // added.
        KRudSkin* skin = static_cast<KRudSkin*>(mesh->GetDeformerOfType(0, KRudDeformer::eSKIN));
        if (!skin) {
            skin = KRudSkin::Create(mManager, "");
            if (!skin)
                return false;
            mesh->AddDeformer(skin);
        }
        const int points = mesh->GetControlPointsCount();
        int dropped = 0;
        for (const KRudCluster* cluster : controller.mClusters) {
            // Each instance gets clusters of its own, because the links are later changed to that
            // instance's joints. The controller's clusters stay as read for further instances.
            KRudCluster* copy = KRudCluster::Create(mManager, "");
            if (!copy)
                return false;
            *copy = *cluster;
            // Influences on vertices the mesh does not have are dropped.
            const int count = copy->GetControlPointIndicesCount();
            const int* indices = copy->GetControlPointIndices();
            const double* weights = copy->GetControlPointWeights();
            int kept = 0;
            // The arrays are packed in place. This works because kept never passes i, so no entry
            // is overwritten before it is read. With 4 points and indices 1, 7, 3, the arrays
            // become 1, 3 and one influence is dropped. Negative indices need no test, as the
            // reader counts vertices up from 0.
            for (int i = 0; i < count; ++i) {
                if (indices[i] < points) {
                    copy->GetControlPointIndices()[kept] = indices[i];
                    copy->GetControlPointWeights()[kept++] = weights[i];
                }
            }
            dropped += count - kept;
            // The count is cut after the packing; the entries beyond it are leftovers of the
            // longer list.
            copy->SetControlPointIWCount(kept);
            KRudProperty(skin->GetRootProperty()).ConnectSrcObject(copy);
        }
        if (dropped > 0)
            Warn(KString("controller ") + KRudQuotedText(controller.mId) + ": influences dropped: " + Text(dropped) +
                 " (vertices past the mesh of node " + KRudQuotedText(node.GetName()) + ")");
        // The instance has its own pose too: the joints' entries are copied from the controller's
        // pose, and the node is added with the bind shape matrix as its transform.
        KRudPose* pose = KRudPose::Create(mManager, controller.mId.Buffer());
        if (!pose)
            return false;
        pose->SetIsBindPose(true);
        if (controller.mBindPose)
            CopyPoseEntries(*pose, *controller.mBindPose);
        pose->Add(&node, KRudMatrix(controller.mBindShapeMatrix), false, true);
        mRead->mBindPoses.Add(pose);
        // Keeps what is needed to replace the placeholders once the joints' nodes are known. The
        // entry refers to the controller by pointer, so the record must outlive it.
        mRead->mSkinInstances.push_back({&node, instance, &controller, pose, mRead->mUnplacedNodes.count(&node) > 0});
    }
    // The targets belong to the controller that names the geometry, which for a skin over a morph
    // is the one below and not the one instanced.
    if (!meshController->mMorphTargets.empty())
        AddMorphShapes(*mesh, node.GetName(), *meshController);
    return true;
}

// Tells whether anything besides the controller's present instance may still need the geometry. A
// doubtful case is answered with true, since a needless true only means that the mesh is not
// handed over.
bool KRudReaderCollada::MeshUsedLater(const char* geometryId, const KRudColladaController* controller) const
{
    // Where nodes themselves are instanced the counts of instances left are not consulted at all,
    // and the mesh is kept.
    if (mRead->mDocument && mRead->mDocument->HasNodeInstances())
        return true;
    const int* instances = mRead->mInstancesLeft.Find(geometryId);
    if (instances && *instances > 0)
        return true;
    // The id a controller's source names, without its "#".
    const auto sourceOf = [](const KRudColladaController& record) {
        return record.mSource.GetLen() > 0 ? record.mSource.MidToEnd(1) : KString();
    };
    for (const auto& record : mRead->mControllerRecords) {
        // A mesh that is some morph's target must stay in the table, because AddMorphShapes reads
        // its points from there. This loop comes before the skip below so that the given
        // controller's own targets count as well.
        for (const KString& target : record->mMorphTargets) {
            if (target == geometryId)
                return true;
        }
        // The caller has already settled through its last argument whether this controller has
        // more instances.
        if (record.get() == controller)
            continue;
        // A controller deforms the geometry it names, or the one the
        // controller it names deforms.
        KString deformed = sourceOf(*record);
        // Follows one controller down, as InstanceController does; the two must resolve sources
        // alike, or a mesh could be given away while a skin over a morph still needs it.
        if (KRudColladaController* const* below = mRead->mControllers.Find(deformed.Buffer()))
            deformed = sourceOf(**below);
        // A controller matters only while instances of it remain, so one that is never instanced,
        // or no longer, does not hold the mesh back.
        const int* left = mRead->mInstancesLeft.Find(record->mId.Buffer());
        if (deformed == geometryId && left && *left > 0)
            return true;
    }
    return false;
}

// Turns each usable target into a shape of the mesh, sets its starting weight and notes its
// channel for animations. Unusable targets are passed over without ending the loop; a failure to
// create or add a shape ends it.
bool KRudReaderCollada::AddMorphShapes(KRudMesh& mesh, const KString& nodeName,
                                       const KRudColladaController& morph)
{
    KRudLayerElementArrayTemplate<KRudVector4>* meshNormals = nullptr;
    mesh.GetNormals(&meshNormals);
    // A mesh without normals counts as 0, so it accepts targets that have none either.
    const int normalCount = meshNormals ? meshNormals->GetCount() : 0;
    for (size_t i = 0; i < morph.mMorphTargets.size(); ++i) {
        const KString& targetId = morph.mMorphTargets[i];
        KRudNodeAttribute* const* attribute = mRead->mGeometries.Find(targetId.Buffer());
        // The table may lack the id, hold null or hold something other than a mesh; in these cases
        // the target is null and is passed over.
        const KRudMesh* target =
            attribute && *attribute ? KRudCast<KRudMesh>(*attribute) : nullptr;
        if (!target)
            continue;
        // A shape moves the mesh's points and normals one for one.
        KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
        target->GetNormals(&normals);
        const KRudLayer* layer = target->GetLayer(0);
        const KRudLayerElementNormal* element = layer ? layer->GetNormals() : nullptr;
        if (target->GetControlPointsCount() != mesh.GetControlPointsCount() ||
            (normals ? normals->GetCount() : 0) != normalCount) {
            Warn(KString("morph target ") + KRudQuotedText(targetId) + " of node " + KRudQuotedText(nodeName) +
                 " is left out: its points or normals are not as many as the mesh's");
            continue;
        }
        // The shape goes by its target's name, else by its id.
        const KString* named = mRead->mGeometryNames.Find(targetId.Buffer());
        KString shapeName = named ? *named : targetId;
        // The target's id is the second choice when its name is taken. Shape names must differ
        // because the weight's property is found by the shape's name further down.
        if (HasShapeNamed(mesh, shapeName))
            shapeName = targetId;
        if (HasShapeNamed(mesh, shapeName)) {
            Warn(KString("morph target ") + KRudQuotedText(targetId) + " of node " + KRudQuotedText(nodeName) +
                 " is left out: the mesh has a shape of that name already");
            continue;
        }
        KRudShape* shape = KRudShape::Create(mManager, "");
        if (!shape)
            return false;
        shape->InitControlPoints(target->GetControlPointsCount());
        for (int p = 0; p < target->GetControlPointsCount(); ++p)
            shape->GetControlPoints()[p] = target->GetControlPoints()[p];
        // The values come from the normals array and the mapping mode from layer 0's element, so
        // both are needed. Otherwise the shape carries points alone.
        if (normals && element) {
            shape->InitNormals(normalCount);
            KRudLayerElementNormal* shapeNormals = shape->GetLayer(0)->GetNormals();
            shapeNormals->SetMappingMode(element->GetMappingMode());
            shapeNormals->GetDirectArray() = *normals;
        }
        const int index = mesh.AddShape(shape, shapeName.Buffer());
        if (index < 0) {
            Error(KString("could not add shape ") + KRudQuotedText(shapeName) + " to mesh " + KRudQuotedText(nodeName) +
                  ";\nError code is " + mesh.GetError().GetLastErrorString());
            // The mesh did not take the shape, so it is still this method's to destroy. The error
            // text is read from the mesh beforehand.
            shape->Destroy();
            return false;
        }
        KRudProperty channel = mesh.FindProperty(shapeName.Buffer());
        // The weight is taken by i, the target's place in the document, and not by the shape's
        // index: the two part as soon as a target is left out or the mesh had shapes before.
        if (channel.IsValid())
            channel.Set(&morph.mMorphWeights[i], eRUD_NUMBER);
        // Several nodes may use the same morph, so one weights source can gather channels from
        // many of them. Each entry names the node, the target and the shape's index; a target left
        // out above gets no entry.
        mRead->mMorphChannels.FindOrInsert(morph.mMorphWeightsSource.Buffer())
            .push_back({nodeName, targetId, index});
    }
    // This runs once, after the loop, because the point count comparison above relies on the
    // mesh's points still being as read. Splitting earlier could make the following targets fail
    // it.
    if (mesh.GetShapeCount() > 0 && !KRudGeometryConverter(mManager).SplitControlPointsPerPolygonVertex(&mesh)) {
        Error("Badly formed mesh or shape; Could not convert shape normals to polygon vertex.");
        return false;
    }
    return true;
}

// Takes down the controllers in the order of their dependence: first the table of plain pointers,
// then each record with its clusters and pose, and last the placeholders those referred to.
void KRudReaderCollada::DiscardControllers()
{
    // Each leaves the read's state as DiscardReadObjects' objects do.
    mRead->mControllers.Clear();
    std::vector<std::unique_ptr<KRudColladaController>>& records = mRead->mControllerRecords;
    while (!records.empty()) {
        // The record is moved out and popped before its objects are destroyed, so the state never
        // lists a record that is half gone. The record itself is freed at the end of each turn.
        const std::unique_ptr<KRudColladaController> record = std::move(records.back());
        records.pop_back();
        for (KRudCluster* cluster : record->mClusters)
            cluster->Destroy();
        if (record->mBindPose)
            record->mBindPose->Destroy();
    }
    // Placeholders that nothing links nor holds any more.
    KArrayTemplate<KRudNode*>& placeholders = mRead->mLinkPlaceholders;
    while (placeholders.GetCount() > 0) {
        KRudNode* placeholder = placeholders[placeholders.GetCount() - 1];
        // The clusters and poses are destroyed by now, so a connection that remains comes from
        // some other holder. Testing this earlier would find the discarded clusters' own links and
        // spare every placeholder.
        const bool held =
            KRudProperty(placeholder->GetRootProperty()).GetDstObjectCountOfClass(KRudObject::ClassId) > 0;
        // The entry leaves the list either way, which is what ends the loop. A placeholder still
        // held is left alive for the object that holds it.
        placeholders.RemoveLast();
        if (!held)
            placeholder->Destroy();
    }
}

}  // namespace rudsdk_20102
