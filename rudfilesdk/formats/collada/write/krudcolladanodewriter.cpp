// KRudColladaDocumentWriter: the node tree. Each node becomes a <node>
// holding its local transform, the "-Pivot" child of its geometric
// transform when it has one, the instance of what it shows, then its
// children.
//
// The transform is one <matrix> of the local transform (turned by the
// geometric rotation that a shearing matrix, read, left on the node), or
// the steps of the node's pivot model, each named by its "sid" so that a
// reader can rebuild the pivots from them and animations can aim at them:
//
//     translate  rotatePivotTranslation  rotatePivot  jointOrient(Z Y X)
//     rotate(in the rotation order)  post-rotation(Z Y X)
//     rotatePivotInverse  scalePivotTranslation  scalePivot  scale
//     scalePivotInverse
//
// A step whose value is neutral (within 1e-6) is left out, unless the
// value is animated.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/collada/internal/krudcolladashear.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladatextbuffer.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudconvertedcopy.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

using ColladaXml::AddChild;
using ColladaXml::AddTextChild;
using ColladaXml::Reference;
using ColladaXml::SetAttribute;

namespace {

constexpr double kZero = 1e-6;
constexpr KRudNode::EPivotSet kSourceSet = KRudNode::eSOURCE_SET;

const char* const kAxisTexts[3] = {"1 0 0 ", "0 1 0 ", "0 0 1 "};
const char* const kChannels[3] = {"X", "Y", "Z"};

// "x y z", each negated when asked.
KString VectorText(const KRudVector4& v, bool negate = false)
{
    ColladaTextBuffer text(64);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            text.Append(' ');
        text.AppendNumber(negate ? -v[i] : v[i]);
    }
    const char* built = text.Text();
    return KString(built ? built : "");
}

// The axis's text followed by the angle.
KString RotateText(int axis, double angle)
{
    ColladaTextBuffer text(64);
    text.Append(kAxisTexts[axis]);
    text.AppendNumber(angle);
    const char* built = text.Text();
    return KString(built ? built : "");
}

xmlNode* AddStep(xmlNode* element, const char* name, const char* sid, const KString& text)
{
    xmlNode* step = AddTextChild(element, name, text.Buffer());
    if (sid)
        SetAttribute(step, "sid", sid);
    return step;
}

// The rotation axes in document order for each rotation order (0 XYZ, 1
// XZY, 2 YZX, 3 YXZ, 4 ZXY, 5 ZYX): the last axis of the order turns first,
// so it comes first. Other orders are written as XYZ.
const int kRotationAxes[6][3] = {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}};

bool HasKeys(KRudNode& node, const char* property, const char* channel)
{
    const KRudProperty found = node.FindProperty(property);
    if (!found.IsValid())
        return false;
    KFCurve* curve = const_cast<KRudProperty&>(found).GetKFCurveOfCurrentTake(channel);
    return curve && curve->KeyGetCount() > 0;
}

bool IsAnimated(KRudNode& node, const char* property)
{
    for (const char* channel : kChannels) {
        if (HasKeys(node, property, channel))
            return true;
    }
    return false;
}

}  // namespace

bool KRudColladaDocumentWriter::IsNotZero(double x) { return std::fabs(x) >= kZero; }

bool KRudColladaDocumentWriter::IsNonZeroVector(const KRudVector4& v)
{
    return IsNotZero(v[0]) || IsNotZero(v[1]) || IsNotZero(v[2]);
}

bool KRudColladaDocumentWriter::DiffersFromValue(const KRudVector4& v, double value)
{
    return IsNotZero(v[0] - value) || IsNotZero(v[1] - value) || IsNotZero(v[2] - value);
}

bool KRudColladaDocumentWriter::IsTranslationAnimated(KRudNode& node)
{
    return IsAnimated(node, "Lcl Translation");
}

bool KRudColladaDocumentWriter::IsRotationAnimated(KRudNode& node)
{
    return IsAnimated(node, "Lcl Rotation");
}

bool KRudColladaDocumentWriter::IsScalingAnimated(KRudNode& node)
{
    return IsAnimated(node, "Lcl Scaling");
}

bool KRudColladaDocumentWriter::IsRotationComponentAnimated(KRudNode& node, int component)
{
    return component >= 0 && component < 3 && HasKeys(node, "Lcl Rotation", kChannels[component]);
}

xmlNode* KRudColladaDocumentWriter::ExportNodeRecursive(xmlNode* parent, KRudNode& node)
{
    // The elements of the nodes open on the walk, below parent; a node
    // without one is left out with its subtree.
    std::vector<xmlNode*> open{parent};
    KRudWalkNodes(
        node,
        [&open, this](KRudNode& each) {
            xmlNode* element = ExportNode(open.back(), each);
            if (element)
                open.push_back(element);
            return element != nullptr;
        },
        [&open](KRudNode&) { open.pop_back(); });
    // The node's element is the last one the walk added to parent.
    return parent ? xmlGetLastChild(parent) : nullptr;
}

xmlNode* KRudColladaDocumentWriter::ExportNode(xmlNode* parent, KRudNode& node)
{
    xmlNode* element = AddChild(parent, "node");
    if (!element) {
        Error(KString("Could not export node ") + node.GetName());
        return nullptr;
    }
    const KString& id = NodeId(node);
    SetAttribute(element, "id", id.Buffer());
    SetAttribute(element, "name", id.Buffer());
    ExportTransform(element, node);
    ExportNodeAttribute(element, ExportGeometricTransform(element, node), node);
    return element;
}

void KRudColladaDocumentWriter::ExportTransform(xmlNode* element, KRudNode& node)
{
    if (!mSingleMatrix) {
        ExportTransformSteps(element, node);
        // Readers place a skinned node whose element says nothing of its
        // transform at its skin's bind shape, as documents that leave it
        // out mean: a neutral step keeps the node where it stands.
        if (IsSkinnedMesh(node) && !xmlFirstElementChild(element))
            AddStep(element, "translate", "translate", VectorText(KRudVector4()));
        return;
    }
    const KTime start(0);
    KRudAffineMatrix local = node.EvaluateGlobalTransform(start, KRudNode::eDESTINATION_SET);
    if (KRudNode* parent = node.GetParent())
        local = PlaceInParent(node, parent->EvaluateGlobalTransform(start, KRudNode::eDESTINATION_SET), local, start);
    RecordMatrixTurn(node, local);
    AddStep(element, "matrix", "matrix", ColladaXml::MatrixToText(WrittenMatrix(node, local)));
}

void KRudColladaDocumentWriter::RecordMatrixTurn(KRudNode& node, const KRudAffineMatrix& local)
{
    const KRudVector4 rotation = node.GetGeometricRotation(kSourceSet);
    if (!IsNonZeroVector(rotation) || IsNonZeroVector(node.GetGeometricTranslation(kSourceSet)) ||
        DiffersFromValue(node.GetGeometricScaling(kSourceSet), 1.0))
        return;
    const KRudAffineMatrix turn(KRudVector4(0.0, 0.0, 0.0, 0.0), rotation, KRudVector4(1.0, 1.0, 1.0, 0.0));
    const KRudAffineMatrix held = local * turn;
    // A matrix that does not shear reads back as the node's own transform
    // alone; one that splits otherwise, as another node.
    if (!ColladaShear::Shears(held))
        return;
    KRudAffineMatrix placed;
    KRudAffineMatrix readTurn;
    ColladaShear::Split(held, placed, readTurn);
    if (!(placed != local) && !(readTurn != turn))
        mMatrixTurns[&node] = turn;
}

KRudAffineMatrix KRudColladaDocumentWriter::WrittenMatrix(const KRudNode& node, const KRudAffineMatrix& local) const
{
    // A reader turns the children of a node whose matrix shears by the
    // turn before their own matrices: each is written with it undone.
    KRudAffineMatrix written = local;
    const KRudNode* parent = node.GetParent();
    const auto parentTurn = parent ? mMatrixTurns.find(parent) : mMatrixTurns.end();
    if (parentTurn != mMatrixTurns.end())
        written = parentTurn->second.Inverse() * written;
    const auto turn = mMatrixTurns.find(&node);
    return turn != mMatrixTurns.end() ? written * turn->second : written;
}

void KRudColladaDocumentWriter::ExportTransformSteps(xmlNode* element, KRudNode& node)
{
    const KRudVector4 translation = node.GetDefaultTranslation();
    const KRudVector4 rotation = node.GetDefaultRotation();
    const KRudVector4 scaling = node.GetDefaultScaling();
    const KRudVector4 rotationOffset = node.GetRotationOffset(kSourceSet);
    const KRudVector4 rotationPivot = node.GetRotationPivot(kSourceSet);
    const KRudVector4 scalingOffset = node.GetScalingOffset(kSourceSet);
    const KRudVector4 scalingPivot = node.GetScalingPivot(kSourceSet);
    // The rotation space (order, pre- and post-rotation) turns the rotation
    // only while the rotation is active, and not when it serves the limits
    // only: the node is then placed by Euler XYZ angles alone.
    const bool inSpace = node.GetRotationActive() && !node.GetUseRotationSpaceForLimitOnly(kSourceSet);
    const KRudVector4 none(0.0, 0.0, 0.0, 0.0);
    const KRudVector4 preRotation = inSpace ? node.GetPreRotation(kSourceSet) : none;
    const KRudVector4 postRotation = inSpace ? node.GetPostRotation(kSourceSet) : none;
    int order = 0;
    if (inSpace)
        node.GetRotationOrder(kSourceSet, order);
    if (order < 0 || order > 5)
        order = 0;

    if (IsNonZeroVector(translation) || IsTranslationAnimated(node))
        AddStep(element, "translate", "translate", VectorText(translation));
    if (IsNonZeroVector(rotationOffset))
        AddStep(element, "translate", "rotatePivotTranslation", VectorText(rotationOffset));
    if (IsNonZeroVector(rotationPivot))
        AddStep(element, "translate", "rotatePivot", VectorText(rotationPivot));
    static const char* const kJointOrientSids[3] = {"jointOrientX", "jointOrientY", "jointOrientZ"};
    static const char* const kRotateSids[3] = {"rotateX", "rotateY", "rotateZ"};
    static const char* const kPostRotationSids[3] = {"post-rotationX", "post-rotationY",
                                                     "post-rotationZ"};
    for (int axis = 2; axis >= 0; --axis) {
        if (IsNotZero(preRotation[axis]))
            AddStep(element, "rotate", kJointOrientSids[axis], RotateText(axis, preRotation[axis]));
    }
    for (int axis : kRotationAxes[order]) {
        if (IsNotZero(rotation[axis]) || IsRotationComponentAnimated(node, axis))
            AddStep(element, "rotate", kRotateSids[axis], RotateText(axis, rotation[axis]));
    }
    for (int axis = 2; axis >= 0; --axis) {
        if (IsNotZero(postRotation[axis]))
            AddStep(element, "rotate", kPostRotationSids[axis], RotateText(axis, postRotation[axis]));
    }
    if (IsNonZeroVector(rotationPivot))
        AddStep(element, "translate", "rotatePivotInverse", VectorText(rotationPivot, true));
    if (IsNonZeroVector(scalingOffset))
        AddStep(element, "translate", "scalePivotTranslation", VectorText(scalingOffset));
    if (IsNonZeroVector(scalingPivot))
        AddStep(element, "translate", "scalePivot", VectorText(scalingPivot));
    if (DiffersFromValue(scaling, 1.0) || IsScalingAnimated(node))
        AddStep(element, "scale", "scale", VectorText(scaling));
    if (IsNonZeroVector(scalingPivot))
        AddStep(element, "translate", "scalePivotInverse", VectorText(scalingPivot, true));
}

bool KRudColladaDocumentWriter::HasGeometricTransform(const KRudNode& node)
{
    return IsNonZeroVector(node.GetGeometricTranslation(kSourceSet)) ||
           IsNonZeroVector(node.GetGeometricRotation(kSourceSet)) ||
           DiffersFromValue(node.GetGeometricScaling(kSourceSet), 1.0);
}

KRudAffineMatrix KRudColladaDocumentWriter::BakedTransform(KRudNode& node) const
{
    if (!HasGeometricTransform(node) || !(mSingleMatrix || IsSkinnedMesh(node)) || mMatrixTurns.count(&node))
        return KRudAffineMatrix();
    return KRudAffineMatrix(node.GetGeometricTranslation(kSourceSet), node.GetGeometricRotation(kSourceSet),
                            node.GetGeometricScaling(kSourceSet));
}

xmlNode* KRudColladaDocumentWriter::ExportGeometricTransform(xmlNode* element, KRudNode& node)
{
    // A single matrix has no child to carry the transform, and a skin does
    // not follow the node it is instanced in: the points take it.
    if (!HasGeometricTransform(node) || mSingleMatrix || IsSkinnedMesh(node))
        return element;
    const KRudVector4 translation = node.GetGeometricTranslation(kSourceSet);
    const KRudVector4 rotation = node.GetGeometricRotation(kSourceSet);
    const KRudVector4 scaling = node.GetGeometricScaling(kSourceSet);
    const bool scaled = DiffersFromValue(scaling, 1.0);
    xmlNode* pivot = AddChild(element, "node");
    if (!pivot)
        return element;
    const KString id = TakeId(NodeId(node) + "-Pivot");
    SetAttribute(pivot, "id", id.Buffer());
    SetAttribute(pivot, "name", id.Buffer());
    AddStep(pivot, "translate", nullptr, VectorText(translation));

    // The rotation as one turn about an axis.
    double matrix[16] = {};
    double quaternion[4];
    EulerXYZToRotationMatrix(matrix, rotation[0], rotation[1], rotation[2]);
    RotationMatrixToQuaternion(quaternion, matrix);
    const double w = std::fmax(-1.0, std::fmin(1.0, quaternion[3]));
    const double angle = 2.0 * std::acos(w) * kRudRadiansToDegrees;
    const double length = std::sqrt(quaternion[0] * quaternion[0] + quaternion[1] * quaternion[1] +
                                    quaternion[2] * quaternion[2]);
    KRudVector4 axis(0.0, 0.0, 0.0, 0.0);
    if (length > kZero)
        axis = KRudVector4(quaternion[0] / length, quaternion[1] / length, quaternion[2] / length, 0.0);
    ColladaTextBuffer text(128);
    text.Append(VectorText(axis).Buffer());
    text.Append(' ');
    text.AppendNumber(angle);
    const char* built = text.Text();
    AddStep(pivot, "rotate", nullptr, KString(built ? built : ""));
    if (scaled)
        AddStep(pivot, "scale", nullptr, VectorText(scaling));
    return pivot;
}

void KRudColladaDocumentWriter::ExportNodeAttribute(xmlNode* element, xmlNode* target, KRudNode& node)
{
    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    if (!attribute)
        return;
    const KString lost = KString("Node ") + node.GetName() +
                         " will lose its geometric information. The node transforms will be saved.";
    KRudMesh* mesh = nullptr;
    // A mesh made here for the document only, destroyed after it with
    // what is its own (the copies of the shapes it was given, its skins'
    // clusters), however the export ends.
    KRudConvertedCopy<KRudMesh> made(nullptr);
    KRudGeometryConverter converter(&mManager);
    switch (attribute->GetAttributeType()) {
    case KRudNodeAttribute::eNULL:
        Warning(KString("Null not supported by COLLADA. ") + lost);
        return;
    case KRudNodeAttribute::eMARKER:
        Warning(KString("Marker not supported by COLLADA. ") + lost);
        return;
    case KRudNodeAttribute::eCAMERA_SWITCHER:
        Warning(KString("Camera switcher not supported by COLLADA. ") + lost);
        return;
    case KRudNodeAttribute::eSKELETON:
        SetAttribute(element, "type", "JOINT");
        return;
    case KRudNodeAttribute::eCAMERA:
    case KRudNodeAttribute::eLIGHT: {
        const bool camera = attribute->GetAttributeType() == KRudNodeAttribute::eCAMERA;
        // One that cannot be written is reported: the node keeps its
        // transform.
        if (xmlNode* written = camera ? ExportCameraToLibrary(node) : ExportLightToLibrary(&node)) {
            xmlNode* instance = AddChild(target, camera ? "instance_camera" : "instance_light");
            SetAttribute(instance, "url", Reference(ColladaXml::GetAttribute(written, "id")).Buffer());
        }
        return;
    }
    case KRudNodeAttribute::eMESH:
        mesh = node.GetMesh();
        break;
    case KRudNodeAttribute::eNURB:
    case KRudNodeAttribute::ePATCH:
        Warning(KString("Nurbs and Patches not supported by COLLADA. Node ") + node.GetName() +
                " will be triangulated.");
        mesh = made.Reset(attribute->GetAttributeType() == KRudNodeAttribute::eNURB
                              ? converter.TriangulateNurb(node.GetNurb())
                              : converter.TriangulatePatch(node.GetPatch()));
        if (made.Get() && made->GetPolygonCount() == 0) {
            // Rather than an empty <geometry>.
            Warning(KString("The surface of \"") + node.GetName() +
                    "\" tessellates to no triangle, as its steps between control points give none. " + lost);
            return;
        }
        break;
    default:
        Warning(KString("Warning: Unknown geometry. ") + lost);
        return;
    }
    if (const KWrittenGeometry* written = mesh ? ExportShownGeometry(node, *attribute, *mesh, made) : nullptr) {
        xmlNode* instance = AddChild(target, written->mController ? "instance_controller" : "instance_geometry");
        SetAttribute(instance, "url", Reference(written->mInstanced).Buffer());
        BindMaterials(instance, written->mGeometry, node, made.Get() ? *made.Get() : *mesh);
    } else if (!mesh) {
        Error(KString("Could not get mesh for node ") + node.GetName());
    }
}

const KRudColladaDocumentWriter::KWrittenGeometry* KRudColladaDocumentWriter::ExportShownGeometry(
    KRudNode& node, const KRudNodeAttribute& source, KRudMesh& mesh, KRudConvertedCopy<KRudMesh>& made)
{
    const KRudAffineMatrix baked = BakedTransform(node);
    std::vector<const KRudSurfaceMaterial*> materials;
    for (int i = 0; i < node.GetMaterialCount(); ++i)
        materials.push_back(node.GetMaterial(i));
    std::vector<KWrittenGeometry>& forms = mWrittenGeometries[&source];
    for (const KWrittenGeometry& form : forms) {
        if (form.mMaterials == materials && std::equal(form.mBaked.Data(), form.mBaked.Data() + 16, baked.Data()))
            return &form;
    }

    KRudMesh* written = &mesh;
    KRudGeometryConverter converter(&mManager);
    // Triangles of a copy: the scene's mesh stays as it is.
    if (mTriangulate && !made.Get())
        written = made.Reset(converter.TriangulateMesh(&mesh));
    const bool bakes = baked != KRudAffineMatrix();
    if (written && bakes && !made.Get()) {
        // The scene's mesh, shapes and skins copied.
        written = made.Reset(KRudMesh::Create(&mManager, ""));
        if (written)
            *written = mesh;
    }
    if (!written) {
        Error(KString("Could not get mesh for node ") + node.GetName());
        return nullptr;
    }
    if (bakes) {
        written->SetPivot(baked);
        written->ApplyPivot();
    }
    xmlNode* geometry = ExportGeometry(node, *written);
    // A texture without material to show on leaves the mesh out.
    if (geometry && !ExportTextures(node, *written)) {
        xmlUnlinkNode(geometry);
        xmlFreeNode(geometry);
        geometry = nullptr;
    }
    if (!geometry)
        return nullptr;
    const KString geometryId = ColladaXml::GetAttribute(geometry, "id");
    // The mesh's own skins and shapes; a copy's, whose shapes took the
    // baked transform, or a tessellation's, which carries the skins over
    // to its points.
    KRudGeometry* deformed = bakes || !node.GetMesh() ? written : static_cast<KRudGeometry*>(node.GetMesh());
    const KString controller = ExportControllers(node, *deformed, *written, geometryId);
    forms.push_back({baked, std::move(materials), geometry,
                     !controller.IsEmpty(), controller.IsEmpty() ? geometryId : controller});
    return &forms.back();
}

bool KRudColladaDocumentWriter::IsSkinnedMesh(KRudNode& node)
{
    const KRudMesh* mesh = node.GetMesh();
    return mesh && SkinClusterCount(*mesh) > 0;
}

}  // namespace rudsdk_20102
