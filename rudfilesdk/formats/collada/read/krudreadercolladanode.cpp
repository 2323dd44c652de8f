// KRudReaderCollada: a visual scene's "node" elements, with their
// transforms, into nodes.
//
// Collada stacks transform elements (column vectors: the last element acts
// first). A stack that writes out the node's pivot model maps onto it
// without baking, so that animations can drive its parts: sids name the
// pivots, their offsets and the pre- and post-rotation; rotations about the
// principal axes are Euler angles, the order in which the axes appear
// giving the node's rotation order. Any other stack is composed into one
// matrix, whose translation, rotation and scaling the node takes; a matrix
// that shears leaves a rotation acting first, which the node's attribute
// takes as its geometric rotation and its children before their own
// transforms. A node whose <asset> measures it in another unit or up axis
// than its parent has that conversion composed before its stack.

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/internal/krudcolladashear.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladatransformstack.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;
constexpr KRudNode::EPivotSet kSourceSet = KRudNode::eSOURCE_SET;

bool IsAnyOf(const char* text, std::initializer_list<const char*> texts)
{
    for (const char* candidate : texts) {
        // Most candidates differ from the text in the first byte.
        if (text[0] == candidate[0] && std::strcmp(text, candidate) == 0)
            return true;
    }
    return false;
}

// The elements that instance what a node is.
constexpr std::initializer_list<const char*> kInstances = {
    "instance", "instance_geometry", "instance_camera", "instance_light", "instance_controller"};

// The ids of the default cameras of authoring tools.
constexpr std::initializer_list<const char*> kDefaultCameraIds = {
    "persp", "top", "bottom", "left", "right", "side", "front", "back"};

// What a node element's child is. Both passes over a node's children ask
// it of every child: told by the name's first letter and one comparison
// rather than by a comparison with each name in turn.
enum class NodeChild {
    eAsset,
    eTranslate,
    eRotate,
    eScale,
    eMatrix,
    eLookAt,
    eSkew,
    eExtra,
    eBoundingBox,
    ePerspective,
    eNode,
    eInstanceNode,
    eInstance,  // any of kInstances
    eUnknown
};

NodeChild NodeChildOf(const Element* child)
{
    const char* name = ColladaXml::GetName(child);
    const auto is = [name](const char* candidate) { return std::strcmp(name, candidate) == 0; };
    switch (name[0]) {
    case 'a':
        return is("asset") ? NodeChild::eAsset : NodeChild::eUnknown;
    case 't':
        return is("translate") ? NodeChild::eTranslate : NodeChild::eUnknown;
    case 'r':
        return is("rotate") ? NodeChild::eRotate : NodeChild::eUnknown;
    case 's':
        return is("scale") ? NodeChild::eScale : is("skew") ? NodeChild::eSkew : NodeChild::eUnknown;
    case 'm':
        return is("matrix") ? NodeChild::eMatrix : NodeChild::eUnknown;
    case 'l':
        return is("lookat") ? NodeChild::eLookAt : NodeChild::eUnknown;
    case 'e':
        return is("extra") ? NodeChild::eExtra : NodeChild::eUnknown;
    case 'b':
        return is("boundingbox") ? NodeChild::eBoundingBox : NodeChild::eUnknown;
    case 'p':
        return is("perspective") ? NodeChild::ePerspective : NodeChild::eUnknown;
    case 'n':
        return is("node") ? NodeChild::eNode : NodeChild::eUnknown;
    case 'i':
        if (is("instance_node"))
            return NodeChild::eInstanceNode;
        return IsAnyOf(name, kInstances) ? NodeChild::eInstance : NodeChild::eUnknown;
    default:
        return NodeChild::eUnknown;
    }
}

// The transform elements, which stack up.
bool IsTransformStep(NodeChild kind)
{
    return kind == NodeChild::eTranslate || kind == NodeChild::eRotate || kind == NodeChild::eScale ||
           kind == NodeChild::eMatrix || kind == NodeChild::eLookAt || kind == NodeChild::eSkew;
}

// Whether the node element's "type" is "JOINT"; read where the tree holds
// it.
bool IsJoint(const Element* element)
{
    const ColladaText type(ColladaXml::FindAttribute(element, "type"));
    return std::strcmp(type.Begin(), "JOINT") == 0;
}

}  // namespace

bool KRudReaderCollada::ReadNode(Element* element, KRudNode& node, const KRudColladaFrame& frame)
{
    // The nodes under way, outermost first, each with the next of its
    // children to read: a list of their own rather than the call stack, as
    // a document, and the nodes its <instance_node> elements bring in, nest
    // as deep as the file makes them.
    struct Open {
        Element* mElement;
        KRudNode* mNode;
        Element* mNext;
        // The attribute was given on entry: the node instances nothing.
        bool mGivenEarly;
        // What the node's content is measured in.
        KRudColladaFrame mFrame;
        // What the node hands its children.
        KRudColladaTurn mTurn;
    };
    std::vector<Open> open;
    std::unordered_set<const Element*>& openElements = mRead->mOpenNodes;
    // Only <instance_node> elements ask which nodes are open.
    const bool listsOpen = !mRead->mDocument || mRead->mDocument->HasNodeInstances();
    // Where the read failed; null while it goes on.
    Element* failed = nullptr;
    // entered inherits frame unless its asset says otherwise; its parent's
    // content is measured in around, and turned by turn.
    const auto enter = [&](Element* entered, KRudNode& enteredNode, KRudColladaFrame frame,
                           const KRudColladaFrame& around, KRudColladaTurn turn) {
        bool instances = false;
        if (!ReadNodeTransforms(entered, enteredNode, instances, around, frame, turn)) {
            failed = entered;
            return;
        }
        // A node that instances nothing gets its attribute before its
        // children, which then follow it among the node's sources as they
        // will in the imported scene: moving the node there needs no
        // reordering.
        if (!instances)
            GiveInstanceFreeAttribute(enteredNode, IsJoint(entered));
        // Skins find their joints by the sids of the elements.
        if (mRead->mHasControllers)
            mRead->mElementsOfNodes.emplace(&enteredNode, entered);
        open.push_back({entered, &enteredNode, ColladaXml::FirstChild(entered), !instances, frame, turn});
        if (listsOpen)
            openElements.insert(entered);
    };
    enter(element, node, frame, mRead->mDocumentFrame, KRudColladaTurn());
    while (!failed && !open.empty()) {
        Open& top = open.back();
        if (Element* child = top.mNext) {
            top.mNext = ColladaXml::NextSibling(child);
            NodeToRead below;
            if (!ReadNodeChild(child, *top.mNode, below)) {
                failed = top.mElement;
            } else if (below.mNode) {
                // A child node inherits its parent's frame; the node an
                // <instance_node> names, the frame where it stands.
                const KRudColladaFrame around = top.mFrame;
                enter(below.mElement, *below.mNode,
                      below.mElement == child ? around : FrameAt(below.mElement->parent), around,
                      top.mTurn);
            }
        } else {
            ReadNodeEnd(top.mElement, *top.mNode, top.mGivenEarly);
            if (listsOpen)
                openElements.erase(top.mElement);
            open.pop_back();
        }
    }
    openElements.clear();
    PlaceLastError(failed);
    return !failed;
}

Element* KRudReaderCollada::InstancedNode(Element* instance, const KRudNode& node)
{
    if (!mRead->mNodeElementsGathered) {
        // Every "node" element of the document with an id, the first of
        // each; walked along the parent links.
        mRead->mNodeElementsGathered = true;
        Element* root = mRead->mDocument ? mRead->mDocument->GetRoot() : nullptr;
        for (Element* at = ColladaXml::FirstChild(root); at;) {
            if (IsNamed(at, "node")) {
                const ColladaText nodeId(ColladaXml::FindAttribute(at, "id"));
                if (*nodeId.Begin() != '\0')
                    mRead->mNodeElements.Insert(nodeId.Begin(), at);
            }
            Element* next = ColladaXml::FirstChild(at);
            for (Element* up = at; !next && up && up != root; up = up->parent)
                next = ColladaXml::NextSibling(up);
            at = next;
        }
    }
    const ColladaText url(ColladaXml::FindAttribute(instance, "url"));
    Element* const* found = mRead->mNodeElements.Find(ColladaXml::UrlFragment(url.Begin()));
    if (!found) {
        Warn(KString("<instance_node> of node ") + KRudQuotedText(node.GetName()) + " names " + KRudQuotedText(url.Begin()) +
             ", which the document lacks: skipped");
        return nullptr;
    }
    if (mRead->mOpenNodes.count(*found)) {
        Warn(KString("<instance_node> of node ") + KRudQuotedText(node.GetName()) + " instances " + KRudQuotedText(url.Begin()) +
             ", which holds it: the cycle is not followed");
        return nullptr;
    }
    return *found;
}

bool KRudReaderCollada::ReadNodeChild(Element* child, KRudNode& node, NodeToRead& below)
{
    const NodeChild kind = NodeChildOf(child);
    switch (kind) {
    case NodeChild::eAsset:
    case NodeChild::eExtra:
    default:
        // The asset and the transforms are read with the node; extras are
        // not read.
        return true;
    case NodeChild::eBoundingBox:
        WarnOnce("boundingbox", "Bounding boxes are not supported");
        return true;
    case NodeChild::eInstance:
        return ReadInstance(child, node);
    case NodeChild::eNode:
    case NodeChild::eInstanceNode:
        break;
    case NodeChild::ePerspective:
    case NodeChild::eUnknown:
        Error(KString("structure ") + KRudQuotedText(ColladaXml::GetName(child)) + " unknown", child);
        return false;
    }
    // A node instance reads a copy of the node it names (of a library of
    // nodes, or of a visual scene), with its subtree, named after it.
    Element* read = child;
    if (kind == NodeChild::eInstanceNode) {
        read = InstancedNode(child, node);
        if (!read || !TakeInstancing(kInstancedNodeCost))
            return true;
    }
    // The id is read where the document holds it: the node's name is its
    // only copy.
    const ColladaText childId(ColladaXml::FindAttribute(read, "id"));
    if (read == child && !IsImportedNode(child, childId.Begin()))
        return true;
    KRudNode* childNode = KRudNode::Create(mManager, childId.Begin());
    if (!childNode)
        return false;
    // As the imported scene's nodes have it, moved or copied.
    childNode->SetTransformationInheritType(1);
    node.AddChild(childNode);
    below = {read, childNode};
    return true;
}

void KRudReaderCollada::ReadNodeEnd(Element* element, KRudNode& node, bool givenEarly)
{
    if (!givenEarly && !node.GetNodeAttribute())
        GiveInstanceFreeAttribute(node, IsJoint(element));
}

void KRudReaderCollada::GiveInstanceFreeAttribute(KRudNode& node, bool joint)
{
    if (joint) {
        if (KRudSkeleton* skeleton = KRudSkeleton::Create(mManager, "")) {
            skeleton->SetSkeletonType(KRudSkeleton::eLIMB_NODE);
            node.SetNodeAttribute(skeleton);
        }
    } else if (KRudNull* null = KRudNull::Create(mManager, "")) {
        node.SetNodeAttribute(null);
    }
}

bool KRudReaderCollada::ReadNodeTransforms(Element* element, KRudNode& node, bool& instances,
                                           const KRudColladaFrame& around, KRudColladaFrame& frame,
                                           KRudColladaTurn& turn)
{
    instances = false;
    // A camera or light instance, which its node's geometric rotation does
    // not turn.
    const Element* view = nullptr;
    std::vector<KRudColladaTransformStep>& steps = mRead->mTransformSteps;
    steps.clear();
    for (Element* child = ColladaXml::FirstChild(element); child;
         child = ColladaXml::NextSibling(child)) {
        const NodeChild kind = NodeChildOf(child);
        if (IsTransformStep(kind)) {
            steps.push_back({child, ColladaXml::FindAttribute(child, "sid")});
            continue;
        }
        switch (kind) {
        case NodeChild::eAsset:
            frame = ReadFrame(child, frame, true);
            break;
        case NodeChild::ePerspective:
            Warn("<perspective> is not supported.");
            break;
        case NodeChild::eExtra:
            WarnOnce("extra", "Extra node is not supported in node");
            break;
        case NodeChild::eInstance:
            instances = true;
            if (IsNamed(child, "instance_camera") || IsNamed(child, "instance_light"))
                view = child;
            break;
        case NodeChild::eUnknown:
            Error(KString("structure ") + KRudQuotedText(ColladaXml::GetName(child)) + " unknown\n", child);
            return false;
        default:
            break;
        }
    }
    if (mRead->mHasControllers && steps.empty() && frame == around && !turn.mGiven)
        mRead->mUnplacedNodes.insert(&node);
    KRudColladaPivotModel model;
    if (frame == around && !turn.mGiven && ColladaTransformStack::ReadPivotModel(steps, model) &&
        ColladaTransformStack::IsFinite(model))
        SetPivotModel(node, model, steps);
    else
        ComposeTransformStack(node, steps, frame, around, turn);
    if (turn.mGiven && view)
        Warn(KString("node ") + KRudQuotedText(node.GetName()) + ": its transform shears, which the <" +
             ColladaXml::GetName(view) + "> it holds does not follow: its translation, rotation and scaling "
             "alone place it");
    return true;
}

void KRudReaderCollada::SetPivotModel(KRudNode& node, const KRudColladaPivotModel& model,
                                      const std::vector<KRudColladaTransformStep>& steps)
{
    using Model = KRudColladaPivotModel;
    const auto given = [&model](Model::EPart part) { return model.mGiven[part]; };
    const auto part = [&model](Model::EPart part) { return model.mParts[part]; };
    if (given(Model::eTRANSLATION))
        node.SetDefaultTranslation(part(Model::eTRANSLATION));
    if (given(Model::eROTATION_OFFSET))
        node.SetRotationOffset(kSourceSet, part(Model::eROTATION_OFFSET));
    if (given(Model::eROTATION_PIVOT))
        node.SetRotationPivot(kSourceSet, part(Model::eROTATION_PIVOT));
    if (given(Model::ePRE_ROTATION))
        node.SetPreRotation(kSourceSet, part(Model::ePRE_ROTATION));
    if (given(Model::eROTATION))
        node.SetDefaultRotation(part(Model::eROTATION));
    if (given(Model::ePOST_ROTATION))
        node.SetPostRotation(kSourceSet, part(Model::ePOST_ROTATION));
    if (given(Model::ePRE_ROTATION) || given(Model::eROTATION) || given(Model::ePOST_ROTATION))
        node.SetRotationActive(true);
    if (given(Model::eSCALING_OFFSET))
        node.SetScalingOffset(kSourceSet, part(Model::eSCALING_OFFSET));
    if (given(Model::eSCALING_PIVOT))
        node.SetScalingPivot(kSourceSet, part(Model::eSCALING_PIVOT));
    if (given(Model::eSCALING))
        node.SetDefaultScaling(part(Model::eSCALING));
    node.SetRotationOrder(kSourceSet, RotationOrderFromAxisOrder(model.mAxisPositions, model.mAxisRotations));
    // Only animations ask what the sids drive.
    for (size_t i = 0; mRead->mHasAnimations && i < steps.size(); ++i) {
        const KRudColladaTransformStep& step = steps[i];
        if (!step.mAnimated)
            continue;
        const ColladaText sid(step.mSid);
        if (step.mAxis >= 0)
            AddSidTargets(node.GetName(), sid.Begin(), step.mAnimated, {step.mAxis});
        else
            AddSidTargets(node.GetName(), sid.Begin(), step.mAnimated, {0, 1, 2});
    }
}

void KRudReaderCollada::ComposeTransformStack(KRudNode& node,
                                              std::vector<KRudColladaTransformStep>& steps,
                                              const KRudColladaFrame& frame,
                                              const KRudColladaFrame& around, KRudColladaTurn& turn)
{
    const bool turned = turn.mGiven;
    KRudAffineMatrix before = ColladaTransformStack::FrameConversion(frame, around);
    if (turned)
        before = turn.mMatrix * before;
    const auto compose = [&before, &steps]() {
        KRudAffineMatrix composed = before;
        for (const KRudColladaTransformStep& step : steps)
            composed = composed * ColladaTransformStack::StepMatrix(step.mElement);
        return composed;
    };
    KRudAffineMatrix matrix = compose();
    if (!ColladaTransformStack::IsFinite(matrix)) {
        DropNonFiniteSteps(node, steps);
        matrix = compose();
        // Finite steps whose product is not.
        if (!ColladaTransformStack::IsFinite(matrix)) {
            Warn(KString("node ") + KRudQuotedText(node.GetName()) + ": its transform is past the range of numbers: left out");
            matrix = before;
        }
    }
    turn.mGiven = false;
    if (ColladaShear::Shears(matrix)) {
        KRudAffineMatrix placed;
        ColladaShear::Split(matrix, placed, turn.mMatrix);
        // A matrix that flattens space has no such split.
        if (ColladaShear::Shears(placed)) {
            Warn(KString("node ") + KRudQuotedText(node.GetName()) +
                 ": its transform shears, which translation, rotation and scaling cannot hold: the "
                 "shear is left out");
        } else {
            matrix = placed;
            turn.mGiven = true;
            node.SetGeometricRotation(kSourceSet, turn.mMatrix.GetR());
        }
    }
    SetNodeTransformFromMatrix(node, matrix);
    node.SetRotationActive(true);
    node.SetRotationOrder(kSourceSet, 0);
    if (!mRead->mHasAnimations)
        return;
    // A lone matrix is what its animations give, placed as the node is; a
    // part of a composed stack is no part of the node's.
    const bool loneMatrix = steps.size() == 1 && IsNamed(steps.front().mElement, "matrix");
    for (const KRudColladaTransformStep& step : steps) {
        const ColladaText sid(step.mSid);
        AddSidTargets(node.GetName(), sid.Begin(), loneMatrix ? "matrix" : kComposedStepKind, {0});
    }
    if (loneMatrix && (frame != around || turned || turn.mGiven))
        mRead->mMatrixPlacements.FindOrInsert(node.GetName()) = {
            before, turn.mGiven ? turn.mMatrix.Inverse() : KRudAffineMatrix()};
}

void KRudReaderCollada::DropNonFiniteSteps(const KRudNode& node, std::vector<KRudColladaTransformStep>& steps)
{
    const auto dropped = [this, &node](const KRudColladaTransformStep& step) {
        if (ColladaTransformStack::IsFinite(ColladaTransformStack::StepMatrix(step.mElement)))
            return false;
        Warn(KString("node ") + KRudQuotedText(node.GetName()) + ": <" + ColladaXml::GetName(step.mElement) +
             "> holds numbers past the range of numbers: left out");
        return true;
    };
    steps.erase(std::remove_if(steps.begin(), steps.end(), dropped), steps.end());
}

int KRudReaderCollada::RotationOrderFromAxisOrder(const int (&axisPositions)[3], int axisRotations)
{
    if (axisRotations < 2)
        return 0;
    if (axisRotations == 2 &&
        (axisPositions[0] == 1 || (axisPositions[0] == -1 && axisPositions[1] == 1)))
        return 0;
    // Axes without a rotation come after the others, X before Y before Z.
    int positions[3];
    int next = axisRotations;
    for (int axis = 0; axis < 3; ++axis)
        positions[axis] = axisPositions[axis] >= 0 ? axisPositions[axis] : next++;
    int axes[3] = {0, 1, 2};
    std::stable_sort(std::begin(axes), std::end(axes),
                     [&](int a, int b) { return positions[a] < positions[b]; });
    // The stack applies the axis met last first: Z, Y, X in the document
    // is X first, the order XYZ (0).
    struct Order {
        int mAxes[3];
        int mOrder;
    };
    static const Order kOrders[] = {{{2, 1, 0}, 0}, {{1, 2, 0}, 1}, {{0, 2, 1}, 2},
                                    {{2, 0, 1}, 3}, {{1, 0, 2}, 4}, {{0, 1, 2}, 5}};
    for (const Order& order : kOrders) {
        if (std::equal(std::begin(axes), std::end(axes), order.mAxes))
            return order.mOrder;
    }
    return 0;
}

bool KRudReaderCollada::SetNodeTransformFromMatrix(KRudNode& node, const KRudAffineMatrix& matrix)
{
    node.SetDefaultTranslation(matrix.GetT());
    node.SetDefaultRotation(matrix.GetR());
    return node.SetDefaultScaling(matrix.GetS());
}

bool KRudReaderCollada::IsImportedNode(Element* element, const char* id)
{
    if (!IsAnyOf(id, kDefaultCameraIds))
        return true;
    // An authoring tool's view camera instances a camera and nothing else.
    bool camera = false;
    for (Element* child = ColladaXml::FirstChild(element); child;
         child = ColladaXml::NextSibling(child)) {
        const NodeChild kind = NodeChildOf(child);
        if (kind == NodeChild::eNode || kind == NodeChild::eInstanceNode ||
            (kind == NodeChild::eInstance && !IsNamed(child, "instance_camera")))
            return true;
        camera = camera || kind == NodeChild::eInstance;
    }
    if (!camera)
        return true;
    Warn(KString("Camera ") + KRudQuotedText(id) + " will not be imported.");
    return false;
}

void KRudReaderCollada::AddSidTargets(const char* owner, const char* sid, const char* kind,
                                      std::initializer_list<int> components)
{
    std::string& key = mRead->mSidKey;
    key.assign(owner).append("/").append(sid);
    std::vector<KRudColladaSidTarget>& targets = mRead->mSidTargets.FindOrInsert(key.c_str());
    targets.reserve(targets.size() + components.size());
    for (int component : components)
        targets.push_back({kind, component});
}

}  // namespace rudsdk_20102
