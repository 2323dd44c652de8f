// KRudReaderCollada: animations into curves of the current take.
//
// A channel names what it drives by text: a node's transform element or a
// camera's or light's parameter by "<owner>/<sid>[.member]" (a member
// names one component of a translation, scaling or colour: "X", "G" ...),
// a node's visibility by "<node>/visibility", as this SDK's writer names
// it, a morph's weight by "<weights source>(<target index>)". Its sampler
// gives key times in seconds, values, and optionally interpolations and
// tangents.
// Each animated component is built in a curve of its own, then copied onto
// the target property's curve. Keys are taken in ascending time only: a
// key that does not come after the one before, a time that is not a
// finite number of the time range, and values or tangents the sources do
// not hold are left out, with one warning a channel.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladamatrixsamples.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;

// What one curve of a channel drives: a property of an object (none: the
// keys are read but kept nowhere), as a whole (-1) or one component.
struct CurveTarget {
    KRudObject* mObject;
    KString mProperty;
    int mComponent;
};

// How a sampler's INTERPOLATION source names an item's interpolation.
enum class Interpolation : uint8_t { eLINEAR, eSTEP, eBEZIER, eOTHER };

// The sources of a sampler, each read into the array the keys are made
// from. Tangents come as one value per key and curve (the change of value
// over a third of the interval), or as control points: a time and a value
// each.
struct SamplerSources {
    KArrayTemplate<double> mTimes;
    KArrayTemplate<double> mValues;
    KArrayTemplate<KRudMatrix> mMatrices;
    // Of each matrix, as the node takes it.
    std::vector<ColladaMatrixSamples::Transform> mTransforms;
    KArrayTemplate<double> mInTangents;
    KArrayTemplate<double> mOutTangents;
    // By item; the names of those of another kind, by item, for a warning.
    std::vector<Interpolation> mInterpolations;
    std::vector<std::pair<int, KString>> mOtherInterpolations;
    bool mHasOutput = false;
    bool mHasInterpolation = false;
};

// What a channel's member names of a vector whose components are named
// by the letters (as "XYZ"): the index of one, or all of them when there
// is no member, or none.
constexpr int kWholeVector = -1;
constexpr int kNoComponent = -2;
int MemberComponent(const KString& member, const char* letters)
{
    if (member.IsEmpty())
        return kWholeVector;
    const char* letter = member.GetLen() == 1 ? std::strchr(letters, member.Buffer()[0]) : nullptr;
    return letter ? static_cast<int>(letter - letters) : kNoComponent;
}

KString Text(int64_t value)
{
    KString text;
    text.AppendInt(static_cast<int>(value));
    return text;
}

// The interpolations an INTERPOLATION source names, one an item.
bool ReadInterpolations(const Element* source, SamplerSources& sources)
{
    std::vector<Interpolation>& kinds = sources.mInterpolations;
    const auto is = [](const char* token, size_t length, const char* name) {
        return length == std::strlen(name) && std::memcmp(token, name, length) == 0;
    };
    return ColladaXml::ReadNameTokens(source, [&](const char* token, size_t length) {
        Interpolation kind = Interpolation::eOTHER;
        if (is(token, length, "LINEAR"))
            kind = Interpolation::eLINEAR;
        else if (is(token, length, "STEP"))
            kind = Interpolation::eSTEP;
        else if (is(token, length, "BEZIER"))
            kind = Interpolation::eBEZIER;
        else
            sources.mOtherInterpolations.emplace_back(static_cast<int>(kinds.size()), KString(token, length));
        kinds.push_back(kind);
        return true;
    });
}

// The time of seconds, at the nearest tick: a time written from a tick
// reads back as that tick rather than, cut, the one before it. False for a
// time the tick range cannot hold.
bool TimeOf(double seconds, KTime& time)
{
    const double ticks = seconds * static_cast<double>(KTime::kTicksPerSecond);
    if (!std::isfinite(ticks) || std::fabs(ticks) >= static_cast<double>(KTime::kInfinite))
        return false;
    time = KTime(static_cast<int64_t>(std::llround(ticks)));
    return time.Get() != KTime::kInfinite && time.Get() != KTime::kMinusInfinite;
}

// Builds the keys of the curves of a channel of curveCount curves: what
// every curve shares (the key times, a key record of each interpolation)
// is made once.
class CurveBuilder {
public:
    CurveBuilder(const SamplerSources& sources, int curveCount, bool matrix, double scale)
        : mSources(sources), mCurveCount(curveCount), mMatrix(matrix), mScale(scale)
    {
        const int64_t expected = sources.mTimes.GetCount() * int64_t(curveCount);
        mInPoints = sources.mInTangents.GetCount() == 2 * expected && expected > 0;
        mOutPoints = sources.mOutTangents.GetCount() == 2 * expected && expected > 0;
        mTangents = sources.mInTangents.GetCount() > 0 || sources.mOutTangents.GetCount() > 0;
        // A time the tick range cannot hold is none: no key takes it.
        mTimes.reserve(size_t(sources.mTimes.GetCount()));
        for (double seconds : sources.mTimes) {
            KTime time;
            mTimes.push_back(TimeOf(seconds, time) ? time : KTime(KTime::kInfinite));
        }
        uint32_t interpolation = eKFCURVE_INTERPOLATION_LINEAR;
        uint32_t tangentMode = eKFCURVE_TANGENT_AUTO;
        if (sources.mHasInterpolation) {
            interpolation = eKFCURVE_INTERPOLATION_CUBIC;
            tangentMode = mTangents ? eKFCURVE_TANGENT_USER : eKFCURVE_TANGENT_AUTO;
        }
        mSampled.Set(KTime(), 0.0f, interpolation, tangentMode);
        mLinear.Set(KTime(), 0.0f, eKFCURVE_INTERPOLATION_LINEAR, tangentMode);
        // A step holds the key's own value up to the next key.
        mStep.Set(KTime(), 0.0f, eKFCURVE_INTERPOLATION_CONSTANT, eKFCURVE_CONSTANT_STANDARD);
    }

    bool HasTangents() const { return mTangents; }
    // Keys dropped, and keys whose tangents were dropped, over the curves.
    int64_t GetDroppedKeys() const { return mDroppedKeys; }
    int64_t GetDroppedTangents() const { return mDroppedTangents; }
    const KString& GetUnsupported() const { return mUnsupported; }

    // The keys of curve c, in ascending time, with the seconds and source
    // key of each when the sampler has tangents.
    void Build(int c, std::vector<KFCurveKey>& keys, std::vector<double>& seconds)
    {
        keys.clear();
        seconds.clear();
        mSourceKeys.clear();
        for (int j = 0; j < mSources.mTimes.GetCount(); ++j) {
            const KTime time = mTimes[size_t(j)];
            double value = 0.0;
            if (time.Get() == KTime::kInfinite || (!keys.empty() && time <= keys.back().GetTime()) ||
                !Value(j, c, value)) {
                ++mDroppedKeys;
                continue;
            }
            keys.push_back(KeyOf(Index(j, c)));
            keys.back().SetTime(time);
            keys.back().SetValue(static_cast<float>(value));
            if (mTangents) {
                mSourceKeys.push_back(j);
                seconds.push_back(time.GetSecondDouble());
            }
        }
    }

    // The tangents of curve c onto the curve, which holds its keys.
    void SetTangents(KFCurve& curve, int c, const std::vector<double>& seconds)
    {
        const int count = curve.KeyGetCount();
        for (int k = 0; k < count; ++k) {
            const int index = TangentIndex(mSourceKeys[size_t(k)], c);
            const double value = curve.KeyGetValue(k);
            double slope = 0.0;
            if (k >= 1) {
                if (Slope(mSources.mInTangents, mInPoints, index, value, seconds[size_t(k)],
                          seconds[size_t(k)] - seconds[size_t(k) - 1],
                          curve.KeyGetLeftTangentWeight(k), slope))
                    curve.KeySetLeftDerivative(k, static_cast<float>(slope));
                else
                    mDroppedTangents += mSources.mInTangents.GetCount() > 0;
            }
            if (k + 1 >= count)
                continue;
            // The out tangent's control point lies after the key: its
            // slope is taken from the key to it.
            double out = 0.0;
            const bool read =
                mOutPoints ? Slope(mSources.mOutTangents, true, index, value, seconds[size_t(k)], 0.0,
                                   1.0f, out)
                           : Slope(mSources.mOutTangents, false, index, value, seconds[size_t(k)],
                                   seconds[size_t(k) + 1] - seconds[size_t(k)],
                                   curve.KeyGetRightTangentWeight(k), out);
            if (!read) {
                mDroppedTangents += mSources.mOutTangents.GetCount() > 0;
                continue;
            }
            curve.KeySetRightDerivative(k, static_cast<float>(out));
            if (k >= 1 && curve.KeyGetLeftDerivative(k) != static_cast<float>(out))
                curve.KeySetTangentMode(k, curve.KeyGetTangentMode(k) | eKFCURVE_GENERIC_BREAK);
        }
    }

private:
    // Where the item of key j and curve c stands in a per-key source: the
    // interpolations of matrices are one a key.
    int Index(int j, int c) const
    {
        return mMatrix ? j : TangentIndex(j, c);
    }
    int TangentIndex(int j, int c) const { return static_cast<int>(int64_t(j) * mCurveCount + c); }

    // The record of a key of the interpolation the item at index names.
    const KFCurveKey& KeyOf(int index)
    {
        if (index >= int(mSources.mInterpolations.size()))
            return mSampled;
        switch (mSources.mInterpolations[size_t(index)]) {
        case Interpolation::eLINEAR:
            return mLinear;
        case Interpolation::eSTEP:
            return mStep;
        case Interpolation::eOTHER:
            if (mUnsupported.IsEmpty()) {
                const auto& others = mSources.mOtherInterpolations;
                const auto other = std::lower_bound(others.begin(), others.end(), index,
                                                    [](const std::pair<int, KString>& entry, int wanted) {
                                                        return entry.first < wanted;
                                                    });
                mUnsupported = other->second;
            }
            return mSampled;
        case Interpolation::eBEZIER:
            break;
        }
        return mSampled;
    }

    bool Value(int j, int c, double& value) const
    {
        if (mMatrix) {
            if (j >= int(mSources.mTransforms.size()))
                return false;
            value = mSources.mTransforms[size_t(j)][size_t(c)];
        } else {
            const int index = Index(j, c);
            if (index >= mSources.mValues.GetCount())
                return false;
            value = mSources.mValues[index] * mScale;
        }
        // Curves hold single-precision values.
        return std::isfinite(static_cast<float>(value));
    }

    // The slope a tangent gives key k of the curve (value at seconds[k])
    // across an interval; false when the source holds none.
    bool Slope(const KArrayTemplate<double>& tangents, bool points, int index, double keyValue,
               double keySeconds, double interval, float weight, double& slope) const
    {
        if (points) {
            if (2 * int64_t(index) + 1 >= tangents.GetCount())
                return false;
            const double dt = keySeconds - tangents[2 * index];
            if (dt == 0.0)
                return false;
            slope = (keyValue - tangents[2 * index + 1] * mScale) / dt;
        } else {
            if (index >= tangents.GetCount())
                return false;
            slope = tangents[index] * mScale / (interval * weight);
        }
        // Curves hold single-precision slopes.
        return std::isfinite(static_cast<float>(slope));
    }

    const SamplerSources& mSources;
    const int mCurveCount;
    const bool mMatrix;
    const double mScale;
    bool mInPoints = false;
    bool mOutPoints = false;
    bool mTangents = false;
    // Of each source key.
    std::vector<KTime> mTimes;
    // A key of the sampler's own interpolation, a linear one and a step.
    KFCurveKey mSampled;
    KFCurveKey mLinear;
    KFCurveKey mStep;
    // The source key of each key of the curve under way, for its tangents.
    std::vector<int> mSourceKeys;
    int64_t mDroppedKeys = 0;
    int64_t mDroppedTangents = 0;
    KString mUnsupported;
};

}  // namespace

void KRudReaderCollada::SplitAnimationTarget(const KString& target, KString& nodeId, KString& key,
                                             KString& member)
{
    nodeId = KString();
    member = KString();
    const int slash = target.FindChar('/');
    const int parenthesis = target.FindChar('(');
    if (slash >= 0) {
        nodeId = target.Left(slash);
        const int dot = target.FindChar('.', slash + 1);
        key = dot >= 0 ? target.Left(dot) : target;
        if (dot >= 0)
            member = target.MidToEnd(dot + 1);
    } else if (parenthesis >= 0 && target.FindChar('.') < 0) {
        key = target.Left(parenthesis);
        const int close = target.FindChar(')', parenthesis + 1);
        member = close >= 0 ? target.Mid(parenthesis + 1, close - parenthesis - 1)
                            : target.MidToEnd(parenthesis + 1);
    } else {
        key = target;
    }
}

bool KRudReaderCollada::ReadAnimationElement(Element* animation, KRudScene& scene)
{
    if (!IsNamed(animation, "animation")) {
        Error(KString("Node is not an animation node: ") + KRudQuotedText(ColladaXml::GetAttribute(animation, "id")));
        return false;
    }
    // The animation's channels, then each nested animation's in document
    // order, walked along the parent links as deep as the document nests
    // them. A nested animation stands on its own: its failure, reported,
    // leaves this one and its other nested animations read, and the
    // animations nested in it unread.
    const auto animationFrom = [](Element* element) {
        while (element && !IsNamed(element, "animation"))
            element = ColladaXml::NextSibling(element);
        return element;
    };
    for (Element* at = animation; at;) {
        bool read = true;
        for (Element* child = ColladaXml::FirstChild(at); read && child; child = ColladaXml::NextSibling(child)) {
            if (IsNamed(child, "channel"))
                read = ReadChannel(at, child, scene);
        }
        if (!read && at == animation)
            return false;
        Element* next = read ? animationFrom(ColladaXml::FirstChild(at)) : nullptr;
        for (Element* up = at; !next && up != animation; up = up->parent)
            next = animationFrom(ColladaXml::NextSibling(up));
        at = next;
    }
    return true;
}

KRudNode* KRudReaderCollada::FindSceneNode(KRudScene& scene, const char* name)
{
    // As the root's FindChild finds them, without a walk a channel.
    if (!mRead->mNodesByNameFiled) {
        mRead->mNodesByNameFiled = true;
        KRudNode* root = scene.GetRootNode();
        KRudVisitNodes(*root, [&](KRudNode& node) {
            if (&node != root)
                mRead->mNodesByName.Insert(node.GetName(), &node);
        });
    }
    KRudNode* const* node = mRead->mNodesByName.Find(name);
    return node ? *node : nullptr;
}

KRudNode* KRudReaderCollada::FindChannelNode(KRudScene& scene, const KString& nodeId)
{
    if (KRudNode* node = FindSceneNode(scene, nodeId.Buffer()))
        return node;
    const KString* instancing = mRead->mInstancingNodes.Find(nodeId.Buffer());
    return instancing ? FindSceneNode(scene, instancing->Buffer()) : nullptr;
}

void KRudReaderCollada::AddToAnimationSpan(KTime time)
{
    if (!mRead->mAnimationRead) {
        mRead->mAnimationRead = true;
        mRead->mAnimationStart = mRead->mAnimationStop = time;
    } else if (time < mRead->mAnimationStart) {
        mRead->mAnimationStart = time;
    } else if (mRead->mAnimationStop < time) {
        mRead->mAnimationStop = time;
    }
}

bool KRudReaderCollada::ReadChannel(Element* animation, Element* channel, KRudScene& scene)
{
    const KString target = ColladaXml::GetAttribute(channel, "target");
    const KString forTarget = target.IsEmpty() ? KString() : KString(": ") + KRudQuotedText(target);
    KString nodeId, key, member;
    SplitAnimationTarget(target, nodeId, key, member);
    const KString lost = KString("could not find curve for target ") + KRudQuotedText(target);

    // --- What the channel drives --------------------------------------------
    KRudNode* node = nullptr;
    const std::vector<KRudColladaMorphChannel>* morphs = nullptr;
    if (nodeId.IsEmpty()) {
        morphs = mRead->mMorphChannels.Find(key.Buffer());
        if (!morphs || morphs->empty()) {
            Error(KString("shape not found for animation") + forTarget);
            return false;
        }
        node = FindSceneNode(scene, morphs->front().mNodeName.Buffer());
    } else {
        node = FindChannelNode(scene, nodeId);
    }
    if (!node) {
        Warn(KString("node channel not found for animation") + forTarget);
        return true;
    }

    const std::vector<KRudColladaSidTarget>* records = morphs ? nullptr : FindSidTargets(key.Buffer());
    const KRudColladaSidTarget* record = records && !records->empty() ? &records->front() : nullptr;
    std::vector<CurveTarget> targets;
    bool matrix = false;
    double scale = 1.0;
    if (morphs) {
        const char* cursor = member.Buffer();
        const int index = ColladaXml::ParseInt(cursor);
        auto* geometry = KRudCast<KRudGeometry>(node->GetNodeAttribute());
        if (!geometry || index < 0 || !geometry->GetShapeChannel(index, true)) {
            Warn(KString("Could not get shape channel for shape ") + Text(index) + ", node: " +
                 KRudQuotedText(node->GetName()));
            Warn(lost);
            return true;
        }
        // Weights are stored as the file gives them: 1 is the whole shape.
        targets.push_back({geometry, geometry->GetShapeName(index), -1});
    } else if (!record && member.IsEmpty() && key == nodeId + "/visibility") {
        // What the SDK's writer gives a node's visibility, which no element
        // of the node holds.
        targets.push_back({node, "Visibility", -1});
    } else if (!record) {
        Warn(KString("unknown animation channel: ") + KRudQuotedText(key));
        return true;
    } else {
        const KString kind(record->mKind);
        if (kind == kComposedStepKind) {
            Warn(KString("animation channel ") + KRudQuotedText(target) + " drives a transform of node " +
                 KRudQuotedText(node->GetName()) + " whose stack was composed into one matrix: it is left out");
            return true;
        } else if (kind == "matrix") {
            matrix = true;
            for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
                for (int component = 0; component < 3; ++component)
                    targets.push_back({node, property, component});
            }
        } else if (kind == "translate" || kind == "scale" || kind == "color") {
            // A member drives one component, none all three. A light's
            // colour has no alpha.
            const bool color = kind == "color";
            KRudObject* object = color ? static_cast<KRudObject*>(node->GetLight()) : node;
            const char* property = kind == "translate" ? "Lcl Translation"
                                   : kind == "scale"   ? "Lcl Scaling"
                                                       : "Color";
            const int component = MemberComponent(member, color ? "RGB" : "XYZ");
            if (component == kNoComponent) {
                Warn(KString("unknown target in animation channel: ") + KRudQuotedText(member));
                Warn(lost);
                return true;
            }
            if (component == kWholeVector) {
                for (int c = 0; c < 3; ++c)
                    targets.push_back({object, property, c});
            } else {
                targets.push_back({object, property, component});
            }
        } else if (kind == "rotate") {
            if (member != "ANGLE") {
                Warn(KString("unknown target in animation channel: ") + KRudQuotedText(member));
                Warn(lost);
                return true;
            }
            if (record->mComponent < 0 || record->mComponent > 2) {
                Warn(lost);
                return true;
            }
            targets.push_back({node, "Lcl Rotation", record->mComponent});
        } else if (kind == "intensity") {
            // Intensities are percentages here.
            targets.push_back({node->GetLight(), "Intensity", -1});
            scale = 100.0;
        } else if (kind == "falloff_angle") {
            targets.push_back({node->GetLight(), "Cone angle", -1});
        } else if (kind == "xfov" || kind == "yfov") {
            // A camera of both angles keeps them apart.
            KRudCamera* camera = node->GetCamera();
            const bool both =
                camera && camera->GetApertureMode() == KRudCamera::eHORIZONTAL_AND_VERTICAL;
            const char* property =
                !both ? "FieldOfView" : kind == "xfov" ? "FieldOfViewX" : "FieldOfViewY";
            targets.push_back({camera, property, -1});
        } else {
            Warn(KString("unknown animation channel: ") + KRudQuotedText(kind) + ". This animation will be lost.");
            return true;
        }
    }

    // --- The sampler's sources ------------------------------------------------
    const KString samplerReference = ColladaXml::GetAttribute(channel, "source");
    Element* sampler = ColladaXml::FindChildById(
        animation, samplerReference.GetLen() > 0 ? samplerReference.Buffer() + 1 : "");
    if (!sampler) {
        Warn(lost);
        return true;
    }
    SamplerSources sources;
    for (Element* input = ColladaXml::FirstChild(sampler); input;
         input = ColladaXml::NextSibling(input)) {
        if (!IsNamed(input, "input"))
            continue;
        const KString semantic = ColladaXml::GetAttribute(input, "semantic");
        const KString reference = ColladaXml::GetAttribute(input, "source");
        Element* source = ColladaXml::FindChildById(
            animation, reference.GetLen() > 0 ? reference.Buffer() + 1 : "");
        bool read = true;
        if (semantic == "INPUT") {
            read = ColladaXml::ReadFloatSource(source, sources.mTimes);
        } else if (semantic == "OUTPUT") {
            sources.mHasOutput = true;
            read = matrix ? ColladaXml::ReadMatrixSource(source, sources.mMatrices)
                          : ColladaXml::ReadFloatSource(source, sources.mValues);
        } else if (semantic == "IN_TANGENT") {
            read = ColladaXml::ReadFloatSource(source, sources.mInTangents);
        } else if (semantic == "OUT_TANGENT") {
            read = ColladaXml::ReadFloatSource(source, sources.mOutTangents);
        } else if (semantic == "INTERPOLATION") {
            sources.mHasInterpolation = true;
            read = ReadInterpolations(source, sources);
        } else {
            Warn(KString("unknown animation source: ") + KRudQuotedText(semantic));
        }
        if (!read) {
            Error(KString("reading array in <source>: ") + KRudQuotedText(reference));
            return false;
        }
    }

    // --- Keys -------------------------------------------------------------------
    const int curveCount = static_cast<int>(targets.size());
    const int64_t expected = sources.mTimes.GetCount() * int64_t(matrix ? 1 : curveCount);
    const int64_t outputs = matrix ? sources.mMatrices.GetCount() : sources.mValues.GetCount();
    // A matrix has a tangent for each of its values.
    const int64_t tangentsExpected = expected * (matrix ? 16 : 1);
    const auto differs = [&](int64_t count, int64_t wanted, bool pointsAllowed) {
        return count != 0 && count != wanted && !(pointsAllowed && count == 2 * wanted);
    };
    if (outputs != expected || differs(sources.mInTangents.GetCount(), tangentsExpected, true) ||
        differs(sources.mOutTangents.GetCount(), tangentsExpected, true) ||
        differs(int64_t(sources.mInterpolations.size()), expected, false))
        Warn(KString("Number of outputs (") + Text(outputs) + ")," + " in tangents (" +
             Text(sources.mInTangents.GetCount()) + ")," + " out tangents (" +
             Text(sources.mOutTangents.GetCount()) + ") " + " or interpolation (" +
             Text(int64_t(sources.mInterpolations.size())) + ")" + " not the number expected (" +
             Text(expected) + ").");
    if (matrix) {
        const KRudColladaMatrixPlacement* placement = mRead->mMatrixPlacements.Find(node->GetName());
        if (!ColladaMatrixSamples::PlaceSamples(sources.mMatrices, placement, sources.mTransforms))
            Warn(KString("node ") + KRudQuotedText(node->GetName()) +
                 ": its animated transform shears, which translation, rotation and scaling cannot hold: "
                 "the shear is left out");
        for (KArrayTemplate<double>* tangents : {&sources.mInTangents, &sources.mOutTangents})
            ColladaMatrixSamples::PlaceTangents(*tangents, sources.mMatrices, sources.mTransforms, placement);
    }

    // Each curve's keys go onto the target's curve in one change; the
    // tangents of keys kept nowhere are still weighed, for the warning.
    CurveBuilder builder(sources, curveCount, matrix, scale);
    std::vector<KFCurveKey> keys;
    keys.reserve(size_t(sources.mTimes.GetCount()));
    std::vector<double> seconds;
    std::unique_ptr<KFCurve> unstored;
    for (int c = 0; c < curveCount; ++c) {
        builder.Build(c, keys, seconds);
        if (keys.empty())
            continue;
        AddToAnimationSpan(keys.front().GetTime());
        AddToAnimationSpan(keys.back().GetTime());
        const CurveTarget& curveTarget = targets[size_t(c)];
        KRudProperty property = curveTarget.mObject
                                    ? curveTarget.mObject->FindProperty(curveTarget.mProperty.Buffer())
                                    : KRudProperty();
        KFCurveNode* curveNode = property.IsValid() ? property.GetKFCurveNode(true) : nullptr;
        if (curveNode && curveTarget.mComponent >= 0)
            curveNode = curveNode->Get(curveTarget.mComponent);
        KFCurve* curve = curveNode ? curveNode->GetCurve() : nullptr;
        if (!curve && builder.HasTangents()) {
            if (!unstored)
                unstored.reset(KFCurve::Create());
            curve = unstored.get();
        }
        if (!curve)
            continue;
        curve->KeyModifyBegin();
        curve->KeyReplaceAll(keys.data(), static_cast<int>(keys.size()));
        if (builder.HasTangents())
            builder.SetTangents(*curve, c, seconds);
        curve->KeyModifyEnd();
    }
    if (!builder.GetUnsupported().IsEmpty())
        Warn(KString("this interpolation type is not supported: ") + KRudQuotedText(builder.GetUnsupported()) +
             " It will be interpreted as BEZIER.");
    if (builder.GetDroppedKeys() > 0)
        Warn(KString("animation channel ") + KRudQuotedText(target) + ": keys dropped: " +
             Text(builder.GetDroppedKeys()) +
             " (times not after the key before or outside the time range, or values missing or past what a "
             "curve holds)");
    if (builder.GetDroppedTangents() > 0)
        Warn(KString("animation channel ") + KRudQuotedText(target) + ": tangents dropped: " +
             Text(builder.GetDroppedTangents()) + " (missing from their sources or past what a curve holds)");
    return true;
}

}  // namespace rudsdk_20102
