// KRudReaderCollada: a visual scene's "node" elements, with their
// transforms, into nodes.
//
// Collada stacks transform elements (column vectors: the last element acts
// first). They are mapped onto the node's transform without baking: a
// "matrix" sets translation, rotation and scaling, a later one replaces
// them; rotations about the principal axes add up as Euler angles, and the
// order in which the axes appear gives the node's rotation order; the last
// translate and the last scale win. Sids of a pivot model name the pivots,
// their offsets and the pre- and post-rotation.

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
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

// Whether the node element's "type" is "JOINT"; read where the tree holds
// it.
bool IsJoint(const Element* element)
{
    const ColladaText type(ColladaXml::FindAttribute(element, "type"));
    return std::strcmp(type.Begin(), "JOINT") == 0;
}

// Three numbers of an element's text, w 0.
KRudVector4 ReadVector(const Element* element)
{
    const ColladaText text(element);
    const char* cursor = text.Begin();
    const double x = ColladaXml::ParseFloat(cursor);
    const double y = ColladaXml::ParseFloat(cursor);
    const double z = ColladaXml::ParseFloat(cursor);
    return KRudVector4(x, y, z, 0.0);
}

}  // namespace

bool KRudReaderCollada::ReadNode(Element* element, KRudNode& node)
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
    };
    std::vector<Open> open;
    std::unordered_set<const Element*>& openElements = mRead->mOpenNodes;
    // Only <instance_node> elements ask which nodes are open.
    const bool listsOpen = !mRead->mDocument || mRead->mDocument->HasNodeInstances();
    // Where the read failed; null while it goes on.
    Element* failed = nullptr;
    const auto enter = [&](Element* entered, KRudNode& enteredNode) {
        bool instances = false;
        if (!ReadNodeTransforms(entered, enteredNode, instances)) {
            failed = entered;
            return;
        }
        // A node that instances nothing gets its attribute before its
        // children, which then follow it among the node's sources as they
        // will in the imported scene: moving the node there needs no
        // reordering.
        if (!instances)
            GiveInstanceFreeAttribute(enteredNode, IsJoint(entered));
        open.push_back({entered, &enteredNode, ColladaXml::FirstChild(entered), !instances});
        if (listsOpen)
            openElements.insert(entered);
    };
    enter(element, node);
    while (!failed && !open.empty()) {
        Open& top = open.back();
        if (Element* child = top.mNext) {
            top.mNext = ColladaXml::NextSibling(child);
            NodeToRead below;
            if (!ReadNodeChild(child, *top.mNode, below))
                failed = top.mElement;
            else if (below.mNode)
                enter(below.mElement, *below.mNode);
        } else {
            if (!ReadNodeEnd(top.mElement, *top.mNode, top.mGivenEarly))
                failed = top.mElement;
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
        Warn(KString("<instance_node> of node ") + node.GetName() + " names " + url.Begin() +
             ", which the document lacks: skipped");
        return nullptr;
    }
    if (mRead->mOpenNodes.count(*found)) {
        Warn(KString("<instance_node> of node ") + node.GetName() + " instances " + url.Begin() +
             ", which holds it: the cycle is not followed");
        return nullptr;
    }
    return *found;
}

bool KRudReaderCollada::ReadNodeChild(Element* child, KRudNode& node, NodeToRead& below)
{
    const NodeChild kind = NodeChildOf(child);
    switch (kind) {
    case NodeChild::eTranslate:
    case NodeChild::eRotate:
    case NodeChild::eScale:
    case NodeChild::eMatrix:
    case NodeChild::eLookAt:
    case NodeChild::eSkew:
    case NodeChild::eExtra:
        // The transforms are read with the node; extras are not read.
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
        Error(KString("structure ") + ColladaXml::GetName(child) + " unknown", child);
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
    if (read == child && !IsImportedNodeId(childId.Begin()))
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

bool KRudReaderCollada::ReadNodeEnd(Element* element, KRudNode& node, bool givenEarly)
{
    // Instances that gave an attribute make the node no joint of ours.
    if (!givenEarly && node.GetNodeAttribute())
        return true;
    const bool joint = IsJoint(element);
    if (!givenEarly)
        GiveInstanceFreeAttribute(node, joint);
    return joint ? RelinkJoint(node, ColladaXml::GetAttribute(element, "id")) : true;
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

bool KRudReaderCollada::ReadNodeTransforms(Element* element, KRudNode& node, bool& instances)
{
    instances = false;
    KRudVector4 origin(0.0, 0.0, 0.0, 1.0);
    // Where each axis's rotation came among them; -1: none.
    int axisPositions[3] = {-1, -1, -1};
    int axisRotations = 0;
    for (Element* child = ColladaXml::FirstChild(element); child;
         child = ColladaXml::NextSibling(child)) {
        const NodeChild childKind = NodeChildOf(child);
        const ColladaText sidText(ColladaXml::FindAttribute(child, "sid"));
        const char* sid = sidText.Begin();
        // Only animations ask what the sids drive.
        const auto fileSid = [&](const char* kind, std::initializer_list<int> components) {
            if (mRead->mHasAnimations)
                AddSidTargets(node.GetName(), sid, kind, components);
        };
        if (childKind == NodeChild::ePerspective) {
            Warn("<perspective> is not supported.");
        } else if (childKind == NodeChild::eMatrix) {
            KRudAffineMatrix matrix;
            const ColladaText text(child);
            const char* cursor = text.Begin();
            ColladaXml::ParseMatrix(cursor, matrix);
            SetNodeTransformFromMatrix(node, matrix);
            node.SetRotationActive(true);
            // Its animations give whole matrices.
            fileSid("matrix", {0});
        } else if (childKind == NodeChild::eRotate) {
            int axis = -1;
            if (IsAnyOf(sid, {"jointOrientX", "jointOrientY", "jointOrientZ"})) {
                node.SetPreRotation(kSourceSet,
                                    ReadRotate(child, axis, node.GetPreRotation(kSourceSet)));
            } else if (IsAnyOf(sid, {"post-rotationX", "post-rotationY", "post-rotationZ"})) {
                node.SetPostRotation(kSourceSet,
                                     ReadRotate(child, axis, node.GetPostRotation(kSourceSet)));
            } else {
                const KRudVector4 angles = ReadRotate(child, axis, KRudVector4(0.0, 0.0, 0.0, 0.0));
                node.SetDefaultRotation(node.GetDefaultRotation() + angles);
                if (axis >= 0)
                    axisPositions[axis] = axisRotations++;
                fileSid("rotate", {axis});
            }
            node.SetRotationActive(true);
        } else if (childKind == NodeChild::eScale) {
            node.SetDefaultScaling(ReadVector(child));
            fileSid("scale", {0, 1, 2});
        } else if (childKind == NodeChild::eSkew) {
            WarnOnce("skew", "transform is not supported by RUD: skew");
        } else if (childKind == NodeChild::eTranslate) {
            const KRudVector4 vector = ReadVector(child);
            if (IsAnyOf(sid, {"rotatePivot"})) {
                node.SetRotationPivot(kSourceSet, vector);
            } else if (IsAnyOf(sid, {"scalePivot"})) {
                node.SetScalingPivot(kSourceSet, vector);
            } else if (IsAnyOf(sid, {"rotatePivotTranslation"})) {
                node.SetRotationOffset(kSourceSet, vector);
            } else if (IsAnyOf(sid, {"scalePivotTranslation"})) {
                node.SetScalingOffset(kSourceSet, vector);
            } else if (IsAnyOf(sid, {"origin"})) {
                origin = vector;
            } else if (!IsAnyOf(sid, {"rotatePivotInverse", "scalePivotInverse"})) {
                // The inverse pivots are undone by the node's pivot model.
                node.SetDefaultTranslation(origin + vector);
                fileSid("translate", {0, 1, 2});
            }
        } else if (childKind == NodeChild::eExtra) {
            WarnOnce("extra", "Extra node is not supported in node");
        } else if (childKind == NodeChild::eInstance) {
            instances = true;
        } else if (childKind == NodeChild::eUnknown) {
            Error(KString("structure ") + ColladaXml::GetName(child) + " unknown\n", child);
            return false;
        }
    }
    node.SetRotationOrder(kSourceSet, RotationOrderFromAxisOrder(axisPositions, axisRotations));
    return true;
}

KRudVector4 KRudReaderCollada::ReadRotate(Element* rotate, int& axis, KRudVector4 angles)
{
    const ColladaText text(rotate);
    const char* cursor = text.Begin();
    const double x = ColladaXml::ParseFloat(cursor);
    const double y = ColladaXml::ParseFloat(cursor);
    const double z = ColladaXml::ParseFloat(cursor);
    const double angle = ColladaXml::ParseFloat(cursor);
    const KRudVector4 direction(x, y, z, 0.0);
    for (axis = 0; axis < 3; ++axis) {
        KRudVector4 principal(0.0, 0.0, 0.0, 0.0);
        principal[axis] = 1.0;
        if (direction == principal) {
            angles[axis] = angle;
            return angles;
        }
    }
    // Any other axis, taken as given: the Euler angles of its rotation.
    axis = -1;
    const double half = angle * 0.5 * kRudDegreesToRadians;
    const double quaternion[4] = {x * std::sin(half), y * std::sin(half), z * std::sin(half),
                                  std::cos(half)};
    double euler[3];
    QuaternionToEulerXYZ(euler, quaternion);
    return KRudVector4(euler[0], euler[1], euler[2], 0.0);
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

bool KRudReaderCollada::IsImportedNodeId(const char* id)
{
    if (IsAnyOf(id, kDefaultCameraIds)) {
        Warn(KString("Camera ") + id + " will not be imported.");
        return false;
    }
    return true;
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
