// KRudColladaDocumentWriter: the animation of the current take; each other
// take that holds keys is named in a warning.
//
// Every animated node gets one <animation id="N-anim" name="N"> holding one
// child <animation> a curve of two keys or more:
//
//     <source id="P-animation-inputK">          key times in seconds
//     <source id="P-animation-outputK">         values
//     <source id="P-animation-intanK">          the value change over the
//     <source id="P-animation-outtanK">         tangent's weighted span
//     <source id="P-animation-interpolationK">  STEP, LINEAR or BEZIER
//     <sampler id="P-animationK">
//     <channel source="#P-animationK" target="N/translate.X">
//
// P names what is animated ("N-translate", "N-lib-intensity") and K the
// channel ("X", "ANGLE"). Targets are the "sid"s of the node's transform
// steps, of its camera's or light's element ("N-lib/yfov"), or an entry of
// its morph's weights source ("N-lib-morph-weights(0)"). Light
// intensities, percentages in the scene, are written as fractions; shape
// weights are fractions already.
//
// With single matrices the node's local transform is sampled instead, one
// matrix a frame period from its first key to its last, and at the last
// and each key or end of the take between that the frames step over, so
// that the document holds the node where the scene has it at its keys and
// at the ends (a longer period, warned, when the samples would be more
// than kMaxTransformSamples), all "LINEAR", into one channel aimed at its
// <matrix>. The local transform is what the node's own values make of it
// wherever its parent's scaling is the same on every axis throughout the
// take (its ancestors then change nothing of it, and are not evaluated);
// else the node's global transform taken into its parent's, and under a
// parent that keeps no size on an axis, which has no inverse, what its own
// values make of it again. A skinned mesh, which the document places by
// its skin alone, gets no transform channels.
//
// Every other curve of the take (a camera's roll, a constraint's weight,
// user properties, materials, textures ...) has no place in the document:
// each object whose animation is left out is named in the warnings, with
// the properties it loses.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvesampletimes.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudnearestplace.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudscenemembers.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeownplace.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

using ColladaXml::AddChild;
using ColladaXml::Reference;
using ColladaXml::SetAttribute;

namespace {

const char* const kAxes[3] = {"X", "Y", "Z"};

// The curve of the property's channel (the property's own curve for null)
// in the current take; null when there is none.
KFCurve* CurveOf(KRudObject* object, const char* property, const char* channel = nullptr)
{
    KRudProperty found = object ? object->FindProperty(property) : KRudProperty();
    return found.IsValid() ? found.GetKFCurveOfCurrentTake(channel) : nullptr;
}

// Visits every curve of the channel and of its descendants.
template <class Visit>
void ForEachCurve(const KFCurveNode* top, const Visit& visit)
{
    std::vector<const KFCurveNode*> channels;
    if (top)
        channels.push_back(top);
    while (!channels.empty()) {
        const KFCurveNode* channel = channels.back();
        channels.pop_back();
        if (const KFCurve* curve = channel->GetCurve())
            visit(*curve);
        for (int i = 0; i < channel->GetCount(); ++i) {
            if (const KFCurveNode* child = channel->Get(i))
                channels.push_back(child);
        }
    }
}

// The same for the property's channels in the take (the current one for
// null).
template <class Visit>
void ForEachCurveOf(KRudProperty property, const char* take, const Visit& visit)
{
    ForEachCurve(property.IsValid() ? property.GetKFCurveNode(false, take) : nullptr, visit);
}

// Whether the curve is animation (two keys or more) that is not among
// those written.
bool IsLeftOut(const KFCurve& curve, const std::unordered_set<const KFCurve*>& written)
{
    return curve.KeyGetCount() >= 2 && written.count(&curve) == 0;
}

// Whether the object's take of that name may hold animation left out: a
// look over the take's channels at once, which spares most objects a look
// property by property. A default take is not looked into, as it would be
// made when it is not yet: it may.
bool MayLeaveOut(KRudTakeNodeContainer& object, const char* take,
                 const std::unordered_set<const KFCurve*>& written)
{
    for (int i = 0; i < object.GetTakeNodeCount(); ++i) {
        if (std::strcmp(object.GetTakeNodeName(i), take) != 0)
            continue;
        if (i == 0)
            return true;
        bool leftOut = false;
        ForEachCurve(object.GetTakeNode(i)->GetKFCurveNode(),
                     [&](const KFCurve& curve) { leftOut = leftOut || IsLeftOut(curve, written); });
        if (leftOut)
            return true;
    }
    return false;
}

// The name as a warning quotes it.
KString Quoted(const KString& name)
{
    return KString("\"") + name + "\"";
}

int IntegerOf(const KRudObject& object, const char* property)
{
    int value = 0;
    object.FindProperty(property).Get(&value, eRUD_INTEGER);
    return value;
}

const char* InterpolationName(uint32_t interpolation)
{
    switch (interpolation) {
    case eKFCURVE_INTERPOLATION_CONSTANT: return "STEP";
    case eKFCURVE_INTERPOLATION_LINEAR: return "LINEAR";
    default: return "BEZIER";
    }
}

KStringList NameList(const char* name)
{
    KStringList names;
    if (name && *name)
        names.Add(name);
    return names;
}

// <sampler id> of the inputs (semantic, source id), then the <channel>
// that takes it to target.
void AddSamplerAndChannel(xmlNode* animation, const KString& samplerId,
                          std::initializer_list<std::pair<const char*, const KString*>> inputs,
                          const KString& target)
{
    xmlNode* sampler = AddChild(animation, "sampler");
    SetAttribute(sampler, "id", samplerId.Buffer());
    for (const auto& input : inputs)
        ColladaXml::AddInput(sampler, input.first, input.second->Buffer(), -1, -1);
    xmlNode* channel = AddChild(animation, "channel");
    SetAttribute(channel, "source", Reference(samplerId).Buffer());
    SetAttribute(channel, "target", target.Buffer());
}

// The number as decimal text.
KString IntText(int value)
{
    KString text;
    text.AppendInt(value);
    return text;
}

// The times of the keys of the node's transform curves in the current
// take that lie strictly between start and stop, in order, each once.
std::vector<KTime> TransformKeyTimes(KRudNode& node, KTime start, KTime stop)
{
    std::vector<KTime> times;
    for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
        for (const char* axis : kAxes) {
            const KFCurve* curve = CurveOf(&node, property, axis);
            for (int k = 0; curve && k < curve->KeyGetCount(); ++k) {
                const KTime time = curve->KeyGetTime(k);
                if (start < time && time < stop)
                    times.push_back(time);
            }
        }
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// Whether two of a node's channels play alike: both without keys, or with
// the same keys and extrapolations.
bool PlayAlike(const KFCurve* a, const KFCurve* b)
{
    const int count = a ? a->KeyGetCount() : 0;
    if (count != (b ? b->KeyGetCount() : 0))
        return false;
    if (count == 0)
        return true;
    if (a->GetPreExtrapolation() != b->GetPreExtrapolation() ||
        a->GetPreExtrapolationCount() != b->GetPreExtrapolationCount() ||
        a->GetPostExtrapolation() != b->GetPostExtrapolation() ||
        a->GetPostExtrapolationCount() != b->GetPostExtrapolationCount())
        return false;
    for (int k = 0; k < count; ++k) {
        if (a->KeyGetTime(k) != b->KeyGetTime(k) || a->KeyGetValue(k) != b->KeyGetValue(k) ||
            a->KeyGetInterpolation(k) != b->KeyGetInterpolation(k) ||
            a->KeyGetTangentMode(k) != b->KeyGetTangentMode(k) ||
            a->KeyGetWeightedMode(k) != b->KeyGetWeightedMode(k) || a->KeyGetVelocityMode(k) != b->KeyGetVelocityMode(k))
            return false;
        for (int word = 0; word < 4; ++word) {
            if (a->KeyGetData(k, word) != b->KeyGetData(k, word))
                return false;
        }
    }
    return true;
}

// Whether the node's own scaling is the same on every axis whenever the
// current take plays: its channels alike, their values equal, and no bound
// that could clamp one axis alone.
bool ScalesEvenly(KRudNode& node)
{
    const KRudLimits& limits = node.GetLimits().GetScalingLimits();
    if (limits.GetActive() && limits.GetAnyMinMaxEnabled())
        return false;
    const KRudVector4 scaling = node.EvaluateLocalScaling(KTime(0), true);
    const KFCurve* x = CurveOf(&node, "Lcl Scaling", "X");
    return scaling[0] == scaling[1] && scaling[1] == scaling[2] && PlayAlike(x, CurveOf(&node, "Lcl Scaling", "Y")) &&
           PlayAlike(x, CurveOf(&node, "Lcl Scaling", "Z"));
}

// The place a node's own values make of it in its parent, as a matrix.
KRudAffineMatrix OwnPlaceMatrix(const KRudNodeOwnPlace& place)
{
    KRudAffineMatrix matrix;
    const double scaling[3] = {place.mScaling[0], place.mScaling[1], place.mScaling[2]};
    MatrixFromScaledRotation(matrix.Data(), place.mTranslation.Data(), place.mRotation, scaling);
    return matrix;
}

// Whether a place has an inverse (KRudAffineMatrix::Inverse gives the
// identity for one without).
bool Invertible(const KRudAffineMatrix& place)
{
    return std::fabs(KRudDeterminant33(place.Data())) > 1e-10;
}

}  // namespace

void KRudColladaDocumentWriter::ExportAnimation(KRudNode& node)
{
    if (mSingleMatrix && !mSampling)
        BeginSampling(node);
    // A node's transform samples serve its children's, which are taken
    // after its own.
    KRudWalkNodes(
        node,
        [this](KRudNode& each) {
            ExportOwnAnimation(each);
            if (KRudIsLastChild(each))
                mGlobals.Forget(*each.GetParent());
            return true;
        },
        [this](KRudNode& each) { mGlobals.Forget(each); });
    WarnAnimationLeftOut();
    WarnTakesLeftOut();
}

void KRudColladaDocumentWriter::WarnTakesLeftOut()
{
    // An object plays its take of the current name, else its default one;
    // its keys in any other take have no place.
    const KString current(mScene->GetCurrentTakeName());
    std::vector<KString> leftOut;
    KRudForEachSceneMember(*mScene, [&](KRudObject& object) {
        auto* container = KRudCast<KRudTakeNodeContainer>(&object);
        const int count = container ? container->GetTakeNodeCount() : 0;
        int played = 0;
        for (int take = 1; take < count && played == 0; ++take)
            played = current == container->GetTakeNodeName(take) ? take : 0;
        for (int take = 0; take < count; ++take) {
            const KString name(container->GetTakeNodeName(take));
            const KRudTakeNode* node = container->GetTakeNode(take);
            bool keyed = false;
            if (node && take != played && std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
                ForEachCurve(node->GetKFCurveNode(),
                             [&keyed](const KFCurve& curve) { keyed = keyed || curve.KeyGetCount() > 0; });
            if (keyed)
                leftOut.push_back(name);
        }
    });
    for (const KString& name : leftOut)
        Warning(KString("Take ") + Quoted(name) +
                " is left out: Collada files hold the current take's animation only.");
}

void KRudColladaDocumentWriter::WarnAnimationLeftOut()
{
    const KString take(mScene->GetCurrentTakeName());
    KRudForEachSceneMember(*mScene, [this, &take](KRudObject& object) {
        auto* container = KRudCast<KRudTakeNodeContainer>(&object);
        if (!container || !MayLeaveOut(*container, take.Buffer(), mAccountedCurves))
            return;
        KString leftOut;
        for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
             property = object.GetNextProperty(property)) {
            bool lost = false;
            ForEachCurveOf(property, take.Buffer(),
                           [&](const KFCurve& curve) { lost = lost || IsLeftOut(curve, mAccountedCurves); });
            if (lost)
                leftOut += (leftOut.IsEmpty() ? " " : ", ") + Quoted(property.GetName());
        }
        if (leftOut.IsEmpty())
            return;
        KString owner = Quoted(object.GetNameWithNameSpacePrefix());
        const auto* attribute = KRudCast<KRudNodeAttribute>(&object);
        if (const KRudNode* node = attribute ? attribute->GetNode() : nullptr)
            owner += KString(" of node ") + Quoted(node->GetNameWithNameSpacePrefix());
        Warning(owner + " has animation that Collada files have no place for, left out:" + leftOut);
    });
}

void KRudColladaDocumentWriter::ExportOwnAnimation(KRudNode& node)
{
    // The root node has no element of its own to animate.
    const auto written = mNodeIds.find(&node);
    if (written != mNodeIds.end() && (KRudObjectIsAnimated(&node) || KRudObjectIsAnimated(node.GetNodeAttribute()) ||
                                      MovesWithAncestors(node))) {
        const KString& name = written->second;
        const KString id = TakeId(name + "-anim");
        xmlNode* animation = ColladaXml::NewElement("animation");
        if (animation) {
            SetAttribute(animation, "id", id.Buffer());
            SetAttribute(animation, "name", name.Buffer());
            ExportNodeAnimation(animation, node);
            // The schema takes no <animation> without content.
            if (ColladaXml::FirstChild(animation))
                xmlAddChild(Library(eANIMATIONS), animation);
            else
                xmlFreeNode(animation);
        }
    }
}

void KRudColladaDocumentWriter::ExportNodeAnimation(xmlNode* animation, KRudNode& node)
{
    const KString& name = NodeId(node);
    if (mSingleMatrix) {
        if (IsTranslationAnimated(node) || IsRotationAnimated(node) || IsScalingAnimated(node) ||
            MovesWithAncestors(node))
            ExportSampledTransform(animation, node);
    } else {
        for (int axis = 0; axis < 3; ++axis)
            ExportCurveAnimation(animation, CurveOf(&node, "Lcl Translation", kAxes[axis]), name + "-translate",
                                 kAxes[axis], name + "/translate." + kAxes[axis], 1.0);
        static const char* const kRotateSids[3] = {"rotateX", "rotateY", "rotateZ"};
        for (int axis = 0; axis < 3; ++axis)
            ExportCurveAnimation(animation, CurveOf(&node, "Lcl Rotation", kAxes[axis]),
                                 name + "-" + kRotateSids[axis], "ANGLE",
                                 name + "/" + kRotateSids[axis] + ".ANGLE", 1.0);
        for (int axis = 0; axis < 3; ++axis)
            ExportCurveAnimation(animation, CurveOf(&node, "Lcl Scaling", kAxes[axis]), name + "-scale",
                                 kAxes[axis], name + "/scale." + kAxes[axis], 1.0);
    }
    ExportCurveAnimation(animation, CurveOf(&node, "Visibility"), name + "-visibility", "",
                         name + "/visibility", 1.0);

    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    if (!attribute)
        return;
    switch (attribute->GetAttributeType()) {
    case KRudNodeAttribute::eLIGHT: {
        const KString lib = AttributeElementId(eLIGHTS, name);
        static const char* const kColors[3] = {"R", "G", "B"};
        for (int c = 0; c < 3; ++c)
            ExportCurveAnimation(animation, CurveOf(attribute, "Color", kAxes[c]), lib + "-color", kColors[c],
                                 lib + "/color." + kColors[c], 1.0);
        // Percentages in the scene, fractions in the document.
        ExportCurveAnimation(animation, CurveOf(attribute, "Intensity"), lib + "-intensity", "",
                             lib + "/intensity", 100.0);
        // Only a spot's element has the angle. Its hotspot, which has no
        // place, is warned of with the element.
        const auto* light = KRudCast<KRudLight>(attribute);
        if (light && light->LightType.Get() == KRudLight::eSPOT) {
            ExportCurveAnimation(animation, CurveOf(attribute, "Cone angle"), lib + "-angle", "", lib + "/angle",
                                 1.0);
            ForEachCurveOf(light->HotSpot, nullptr,
                           [this](const KFCurve& curve) { mAccountedCurves.insert(&curve); });
        }
        break;
    }
    case KRudNodeAttribute::eCAMERA: {
        const auto* camera = KRudCast<KRudCamera>(attribute);
        if (!camera || IntegerOf(*camera, "CameraProjectionType") == KRudCamera::eORTHOGONAL)
            break;
        // The angles the camera's element holds.
        const KString lib = AttributeElementId(eCAMERAS, name);
        const auto fieldOfView = [&](const KFCurve* curve, const char* sid) {
            ExportCurveAnimation(animation, curve, lib + "-" + sid, "", lib + "/" + sid, 1.0);
        };
        switch (camera->GetApertureMode()) {
        case KRudCamera::eHORIZONTAL_AND_VERTICAL:
            fieldOfView(CurveOf(attribute, "FieldOfViewX"), "xfov");
            fieldOfView(CurveOf(attribute, "FieldOfViewY"), "yfov");
            break;
        case KRudCamera::eVERTICAL: fieldOfView(CurveOf(attribute, "FieldOfView"), "yfov"); break;
        case KRudCamera::eFOCAL_LENGTH: {
            // A horizontal angle, as the element holds it.
            const KFCurve* focalLength = CurveOf(attribute, "FocalLength");
            if (!focalLength || focalLength->KeyGetCount() < 2)
                break;
            KFCurve converted;
            ConvertFocalLengthCurve(converted, *focalLength, *camera);
            Warning("Camera Focal Length converted to Field Of View");
            fieldOfView(&converted, "xfov");
            // The document holds the focal lengths as angles.
            mAccountedCurves.erase(&converted);
            mAccountedCurves.insert(focalLength);
            break;
        }
        default: fieldOfView(CurveOf(attribute, "FieldOfView"), "xfov"); break;
        }
        break;
    }
    case KRudNodeAttribute::eMESH: {
        const auto weights = mMorphWeightIds.find(&node);
        KRudGeometry* geometry = node.GetMesh();
        if (weights == mMorphWeightIds.end() || !geometry)
            break;
        // Shape weights are fractions, as the morph holds them.
        for (int i = 0; i < geometry->GetShapeCount(); ++i) {
            const KString channel = KString("Weight") + IntText(i);
            ExportCurveAnimation(animation, geometry->GetShapeChannel(i), weights->second, channel.Buffer(),
                                 weights->second + "(" + IntText(i) + ")", 1.0);
        }
        break;
    }
    default: break;
    }
}

KString KRudColladaDocumentWriter::AttributeElementId(ELibrary library, const KString& name) const
{
    for (xmlNode* element = ColladaXml::FirstChild(mLibraries[library]); element;
         element = ColladaXml::NextSibling(element)) {
        if (ColladaXml::GetAttribute(element, "name") == name)
            return ColladaXml::GetAttribute(element, "id");
    }
    return name + "-lib";
}

void KRudColladaDocumentWriter::BeginSampling(KRudNode& node)
{
    mSampling = true;
    // Evaluations answer from the take set afresh.
    if (KRudScene* scene = node.GetScene()) {
        const KString take(scene->GetCurrentTakeName());
        scene->SetCurrentTakeName(take.Buffer());
    }
    // A node's interval widens those of its children.
    KRudVisitNodesAfter(*mScene->GetRootNode(), [this](KRudNode& each) {
        KInterval interval{KTime(KTime::kInfinite), KTime(KTime::kMinusInfinite), false};
        interval.mFound = each.KRudTakeNodeContainer::GetAnimationInterval(interval.mStart, interval.mStop);
        if (KRudNodeAttribute* attribute = each.GetNodeAttribute())
            interval.mFound = attribute->GetAnimationInterval(interval.mStart, interval.mStop) || interval.mFound;
        for (int i = 0; i < each.GetChildCount(); ++i) {
            const auto child = mSubtreeIntervals.find(each.GetChild(i));
            if (child == mSubtreeIntervals.end() || !child->second.mFound)
                continue;
            interval.mStart = std::min(interval.mStart, child->second.mStart);
            interval.mStop = std::max(interval.mStop, child->second.mStop);
            interval.mFound = true;
        }
        mSubtreeIntervals[&each] = interval;
    });
    // A node's scaling is even where its own and its ancestors' are, by
    // whatever inherit type; it moves where it or an ancestor is animated.
    KRudVisitNodes(*mScene->GetRootNode(), std::make_pair(true, false),
                   [this](KRudNode& each, std::pair<bool, bool> above) {
                       const bool even = above.first && ScalesEvenly(each);
                       const bool moves = above.second || IsTranslationAnimated(each) || IsRotationAnimated(each) ||
                                          IsScalingAnimated(each);
                       if (even)
                           mEvenlyScaled.insert(&each);
                       if (moves)
                           mMovingAbove.insert(&each);
                       return std::make_pair(even, moves);
                   });
}

bool KRudColladaDocumentWriter::FollowsAncestors(KRudNode& node) const
{
    const KRudNode* parent = node.GetParent();
    int inheritType = KRudTransformDefinition::eINHERIT_RRSS;
    node.GetTransformationInheritType(inheritType);
    // Under an evenly scaled parent only "Rrs", which takes the parent's
    // own scaling out, is placed by more than the node's own values.
    return parent && (!mEvenlyScaled.count(parent) || inheritType == KRudTransformDefinition::eINHERIT_RRS);
}

bool KRudColladaDocumentWriter::MovesWithAncestors(KRudNode& node) const
{
    return mSingleMatrix && FollowsAncestors(node) && mMovingAbove.count(node.GetParent());
}

KRudAffineMatrix KRudColladaDocumentWriter::SampledLocalTransform(KRudNode& node, KTime time)
{
    if (FollowsAncestors(node)) {
        // The parent first: the node is then evaluated from it.
        const KRudAffineMatrix above = mGlobals.Global(*node.GetParent(), time);
        return WrittenMatrix(node, PlaceInParent(node, above, mGlobals.Global(node, time), time));
    }
    return WrittenMatrix(node, OwnPlaceMatrix(KRudEvaluateOwnPlace(node, &time, KRudNode::eDESTINATION_SET)));
}

KRudAffineMatrix KRudColladaDocumentWriter::PlaceInParent(KRudNode& node, const KRudAffineMatrix& parentGlobal,
                                                          const KRudAffineMatrix& global, KTime time)
{
    if (Invertible(parentGlobal))
        return parentGlobal.Inverse() * global;
    return OwnPlaceMatrix(KRudEvaluateOwnPlace(node, &time, KRudNode::eDESTINATION_SET));
}

void KRudColladaDocumentWriter::ExportSampledTransform(xmlNode* animation, KRudNode& node)
{
    if (!mSampling)
        BeginSampling(node);
    // The nodes whose curves move the node's local transform: its own and,
    // where its place in its parent depends on them, its ancestors'.
    std::vector<KRudNode*> movers{&node};
    if (FollowsAncestors(node)) {
        for (KRudNode* above = node.GetParent(); above; above = above->GetParent())
            movers.push_back(above);
    }
    // From the first key to the last of the node's subtree, widened by the
    // movers' curves to the take's ends where one goes on past its keys.
    KTime start(KTime::kInfinite);
    KTime stop(KTime::kMinusInfinite);
    const auto interval = mSubtreeIntervals.find(&node);
    if (interval != mSubtreeIntervals.end() && interval->second.mFound) {
        start = interval->second.mStart;
        stop = interval->second.mStop;
    }
    const KRudTakeInfo* take = mScene->GetTakeInfo(mScene->GetCurrentTakeName());
    const KRudTimeSpan span = take ? take->mLocalTimeSpan : KRudTimeSpan{start, stop};
    KFCurveSampleTimes ends(1.0);
    for (KRudNode* mover : movers) {
        for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
            for (const char* axis : kAxes) {
                if (const KFCurve* curve = CurveOf(mover, property, axis))
                    ends.AddCurve(*curve, span.mStart, span.mStop);
            }
        }
    }
    if (!ends.IsEmpty()) {
        start = std::min(start, ends.GetFirst());
        stop = std::max(stop, ends.GetLast());
    }
    if (stop < start)
        return;
    KTime period = mFramePeriod;
    if (period.Get() <= 0)
        period.SetSecondDouble(1.0 / 30.0);
    std::vector<KTime> keys;
    for (KRudNode* mover : movers) {
        const std::vector<KTime> own = TransformKeyTimes(*mover, start, stop);
        keys.insert(keys.end(), own.begin(), own.end());
    }
    // The take's ends, where it is first and last shown, like keys.
    for (const KTime end : {span.mStart, span.mStop}) {
        if (start < end && end < stop)
            keys.push_back(end);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    const KString& name = NodeId(node);
    const KSampleTimes samples = TransformSampleTimes(start, stop, period, std::move(keys));
    if (samples.mStep != period || samples.mKeysLeftOut) {
        char seconds[krudnumbertext::kMaxNumberText];
        Warning(KString("The transform animation of node ") + name + " is sampled every " +
                KString(seconds, int(krudnumbertext::FormatNumber(seconds, samples.mStep.GetSecondDouble()))) +
                " seconds rather than every frame" + (samples.mKeysLeftOut ? " and not at its keys" : "") +
                ": one sample a frame and one a key would make more than " + IntText(kMaxTransformSamples) + ".");
    }

    KArrayTemplate<double> times;
    KStringList interpolations;
    KArrayTemplate<KRudMatrix> matrices;
    for (const KTime& time : samples.mTimes) {
        times.Add(time.GetSecondDouble());
        interpolations.Add("LINEAR");
        matrices.Add(KRudMatrix(SampledLocalTransform(node, time)));
    }

    xmlNode* sampled = AddChild(animation, "animation");
    const KString inputId = TakeId(name + "-Matrix-animation-input");
    const KString outputId = TakeId(name + "-Matrix-animation-output-transform");
    const KString interpolationId = TakeId(name + "-Interpolations");
    const KString samplerId = TakeId(name + "-Matrix-animation-transform");
    ColladaXml::AddDoubleSource(sampled, inputId.Buffer(), NameList("TIME"), times, true);
    ColladaXml::AddAffineMatrixSource(sampled, outputId.Buffer(), matrices);
    ColladaXml::AddNameSource(sampled, interpolationId.Buffer(), interpolations, "name", true);
    AddSamplerAndChannel(sampled, samplerId,
                         {{"INPUT", &inputId}, {"OUTPUT", &outputId}, {"INTERPOLATION", &interpolationId}},
                         name + "/matrix");
    // The samples carry the node's transform curves.
    for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"})
        ForEachCurveOf(node.FindProperty(property), nullptr,
                       [this](const KFCurve& curve) { mAccountedCurves.insert(&curve); });
}

KRudColladaDocumentWriter::KSampleTimes KRudColladaDocumentWriter::TransformSampleTimes(KTime start, KTime stop,
                                                                                     KTime period,
                                                                                     std::vector<KTime> keys)
{
    KSampleTimes samples{{}, period, false};
    if (stop < start || period.Get() <= 0)
        return samples;
    // The span may be the whole range of times: offsets from start are
    // unsigned, where stop - start always fits.
    const uint64_t span = uint64_t(stop.Get()) - uint64_t(start.Get());
    uint64_t step = uint64_t(period.Get());
    // Frames, the end and the keys, of which some may share a time.
    constexpr uint64_t kMost = uint64_t(kMaxTransformSamples);
    if (span / step + 2 + keys.size() > kMost) {
        // Frames give way first; keys too, when they alone would take more
        // than half the samples.
        samples.mKeysLeftOut = keys.size() > kMost / 2;
        if (samples.mKeysLeftOut)
            keys.clear();
        const uint64_t frames = kMost - 1 - keys.size();
        step = std::max(step, span / (frames - 1) + 1);
        samples.mStep = KTime(static_cast<int64_t>(step));
    }
    // Frames from start, the ends and the keys between.
    KFCurveSampleTimes sampled(double(step), start);
    sampled.SetEveryFrame(true);
    sampled.AddTime(start);
    sampled.AddTime(stop);
    for (const KTime key : keys) {
        if (start < key && key < stop)
            sampled.AddTime(key);
    }
    // A reader may take two times a tick apart as one (seconds hold a tick
    // only just, and readers round either way) and drop the second sample
    // of the node: such times are one sample, at an end rather than a key
    // and at a key rather than a frame.
    const auto rank = [&](KTime time) {
        return time == start || time == stop ? 2 : std::binary_search(keys.begin(), keys.end(), time) ? 1 : 0;
    };
    samples.mTimes.reserve(size_t(sampled.GetCount()));
    sampled.ForEach([&](KTime time) {
        if (samples.mTimes.empty() || uint64_t(time.Get()) - uint64_t(samples.mTimes.back().Get()) > 1)
            samples.mTimes.push_back(time);
        else if (rank(time) > rank(samples.mTimes.back()))
            samples.mTimes.back() = time;
    });
    return samples;
}

void KRudColladaDocumentWriter::ExportCurveAnimation(xmlNode* animation, const KFCurve* curve,
                                                     const KString& prefix, const char* channel,
                                                     const KString& target, double divisor)
{
    const int count = curve ? curve->KeyGetCount() : 0;
    if (count < 2)
        return;
    mAccountedCurves.insert(curve);
    KArrayTemplate<double> times;
    KArrayTemplate<double> values;
    KArrayTemplate<double> inTangents;
    KArrayTemplate<double> outTangents;
    KStringList interpolations;
    for (int i = 0; i < count; ++i) {
        const double time = curve->KeyGetTime(i).GetSecondDouble();
        times.Add(time);
        values.Add(double(curve->KeyGetValue(i)) / divisor);
        // A tangent is the value change over its weighted span.
        double in = 0.0;
        if (i > 0)
            in = double(curve->KeyGetLeftDerivative(i)) * double(curve->KeyGetLeftTangentWeight(i)) *
                 (time - curve->KeyGetTime(i - 1).GetSecondDouble()) / divisor;
        double out = 0.0;
        if (i + 1 < count)
            out = double(curve->KeyGetRightDerivative(i)) * double(curve->KeyGetRightTangentWeight(i)) *
                  (curve->KeyGetTime(i + 1).GetSecondDouble() - time) / divisor;
        inTangents.Add(in);
        outTangents.Add(out);
        interpolations.Add(InterpolationName(curve->KeyGetInterpolation(i)));
    }

    xmlNode* child = AddChild(animation, "animation");
    const KString inputId = TakeId(prefix + "-animation-input" + channel);
    const KString outputId = TakeId(prefix + "-animation-output" + channel);
    const KString inTangentId = TakeId(prefix + "-animation-intan" + channel);
    const KString outTangentId = TakeId(prefix + "-animation-outtan" + channel);
    const KString interpolationId = TakeId(prefix + "-animation-interpolation" + channel);
    const KString samplerId = TakeId(prefix + "-animation" + channel);
    const KStringList channelName = NameList(channel);
    ColladaXml::AddDoubleSource(child, inputId.Buffer(), NameList("TIME"), times, true);
    ColladaXml::AddDoubleSource(child, outputId.Buffer(), channelName, values, true);
    ColladaXml::AddDoubleSource(child, inTangentId.Buffer(), channelName, inTangents, true);
    ColladaXml::AddDoubleSource(child, outTangentId.Buffer(), channelName, outTangents, true);
    ColladaXml::AddNameSource(child, interpolationId.Buffer(), interpolations, "name", true);
    AddSamplerAndChannel(child, samplerId,
                         {{"INPUT", &inputId},
                          {"OUTPUT", &outputId},
                          {"IN_TANGENT", &inTangentId},
                          {"OUT_TANGENT", &outTangentId},
                          {"INTERPOLATION", &interpolationId}},
                         target);
}

}  // namespace rudsdk_20102
