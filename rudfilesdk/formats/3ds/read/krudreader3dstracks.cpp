// KRudReader3DS: keyframe tracks as curves of the take.
//
// A track's keys are the keyframer's spline keys at whole frames; a key
// whose frame does not follow the last key taken is dropped. The curves
// give what the keyframer gives, at the keys and between them: a value
// track's keys carry the keyframer's tangents as broken user tangents, so
// that each segment is the keyframer's own cubic. Rotation keys turn
// relative to the key before and between keys follow a spherical spline,
// which Euler curves cannot hold: the rotation is sampled at every frame
// and stored as Euler angles, unrolled so that the curves take no
// whole-turn jumps. With "Filter" the curves are reduced only as far as
// they keep their values. The property's own value is the curves' at the
// keyframer segment's start, where writers and readers that take no
// curves find the node. Without keys, or with "Animation" off, a track
// sets the property once, to its first value or the property's rest value.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterkeyreducer.h"
#include "rudfilesdk/animation/kfcurvefilterunroll.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/3ds/read/internal/krud3dsread.h"
#include "rudfilesdk/formats/3ds/read/internal/krud3dssplines.h"
#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

constexpr int64_t kTicksPerFrame = KTime::kTicksPerSecond / 30;
// How far a reduced curve may stray from the keys it replaces: well below
// what the file's single-precision values tell apart at the scales of a
// scene.
constexpr double kReducedPrecision = 1e-5;
// Samples of a rotation track beyond which its segments are sampled more
// sparsely than every frame: a file's keys may lie years of frames apart.
constexpr int64_t kRotationSamples = int64_t{1} << 18;

struct Value3 {
    double mValues[3];
};

// How one reader's tracks become curves.
struct TrackSettings {
    bool mAnimate;
    bool mFilter;
    const char* mTake;  // the scene's current take, named rather than looked up per property
    KTime mStart;       // where the property's own value is taken from its curves
    // The property is one of a node this read made, so it has no channel
    // yet: the channel is made without searching for it first. An
    // attribute may be shown by several nodes, and its tracks read again.
    bool mNewProperty;
    KRud3dsKeySpan* mSpan;  // takes the keys written

    TrackSettings ForAttribute() const { return {mAnimate, mFilter, mTake, mStart, false, mSpan}; }
};

template <typename Value>
bool HasKeys(const Track3ds<Value>& track)
{
    return track.mHeader.mKeyCount > 0 && track.mKeys && track.mValues;
}

void SetStatic(KRudProperty property, int channels, const Value3& value)
{
    if (channels == 3)
        property.Set(&value.mValues, eRUD_VECTOR);
    else
        property.Set(&value.mValues[0], eRUD_NUMBER);
}

// The curves of the property's channels in the current take, made when
// missing; false when the track gives no curves.
bool CurvesOf(KRudProperty property, int channels, const TrackSettings& settings, KFCurve* (&curves)[3])
{
    if (!settings.mAnimate)
        return false;
    KFCurveNode* node = settings.mNewProperty ? property.CreateKFCurveNode(settings.mTake)
                                              : property.GetKFCurveNode(true, settings.mTake);
    if (!node)
        return false;
    // A vector's components are the channel's children.
    static const char* const kChannels[3] = {"X", "Y", "Z"};
    for (int c = 0; c < channels; ++c) {
        const KFCurveNode* channel = channels == 3 ? node->Get(node->FindIndexByName(kChannels[c])) : node;
        curves[c] = channel ? channel->GetCurve() : nullptr;
        if (!curves[c])
            return false;
    }
    return true;
}

// The keys the track keeps, by index: each whose frame follows the last
// one kept.
template <typename Value>
std::vector<uint32_t> KeptKeys(const Track3ds<Value>& track)
{
    std::vector<uint32_t> kept;
    int64_t lastFrame = -1;
    for (uint32_t k = 0; k < track.mHeader.mKeyCount; ++k) {
        if (int64_t(track.mKeys[k].mFrame) > lastFrame) {
            lastFrame = track.mKeys[k].mFrame;
            kept.push_back(k);
        }
    }
    return kept;
}

// The key's frame and the spline values the file gives it (ease to and
// from change nothing in the keyframer's spline).
KRud3dsSplineKey SplineKey(const KeyHeader3ds& key)
{
    return {int64_t(key.mFrame), key.mSplineFlags & eKEY3DS_TENSION ? key.mTension : 0.0,
            key.mSplineFlags & eKEY3DS_CONTINUITY ? key.mContinuity : 0.0,
            key.mSplineFlags & eKEY3DS_BIAS ? key.mBias : 0.0};
}

KTime FrameTime(int64_t frame) { return KTime(frame * kTicksPerFrame); }

// Closes the curves written: unrolled (rotation), reduced with the
// "Filter" switch, the property's own value taken from them at the
// segment's start, their keys counted in the take's span.
void FinishCurves(KRudProperty property, int channels, KFCurve* (&curves)[3], const TrackSettings& settings,
                  bool unroll)
{
    for (int c = 0; c < channels; ++c)
        curves[c]->KeyModifyEnd();
    // A single key has nothing to unroll against.
    if (unroll && curves[0]->KeyGetCount() > 1) {
        KFCurveFilterUnroll unroller;
        unroller.SetQualityCheck(true);
        unroller.SetPrecision(0.25);
        unroller.ApplyToCurves(curves, channels);
    }
    if (settings.mFilter) {
        KFCurveFilterKeyReducer reducer;
        reducer.SetPrecision(kReducedPrecision);
        reducer.ApplyToCurves(curves, channels);
    }
    Value3 start{};
    for (int c = 0; c < channels; ++c)
        start.mValues[c] = curves[c]->Evaluate(settings.mStart);
    SetStatic(property, channels, start);
    for (int c = 0; c < channels; ++c) {
        if (settings.mNewProperty)
            settings.mSpan->Add(*curves[c]);
        else
            settings.mSpan->mRewritable.push_back(curves[c]);
    }
}

// Writes the track's keys on the property's curves of the current take,
// each value made by convert, the curves between them the keyframer's
// spline; or sets the property once to the first value, or to rest
// without keys.
template <typename Value, typename Convert>
void ConvertTrack(KRudProperty property, int channels, const Track3ds<Value>& track,
                  const TrackSettings& settings, const Value3& rest, Convert convert)
{
    if (!property.IsValid())
        return;
    if (!HasKeys(track)) {
        SetStatic(property, channels, rest);
        return;
    }
    KFCurve* curves[3] = {};
    if (!CurvesOf(property, channels, settings, curves)) {
        SetStatic(property, channels, convert(track.mValues[0]));
        return;
    }
    const std::vector<uint32_t> kept = KeptKeys(track);
    std::vector<KRud3dsSplineKey> keys;
    std::vector<KRud3dsValue3> values;
    keys.reserve(kept.size());
    values.reserve(kept.size());
    for (const uint32_t k : kept) {
        keys.push_back(SplineKey(track.mKeys[k]));
        const Value3 value = convert(track.mValues[k]);
        values.push_back({value.mValues[0], value.mValues[1], value.mValues[2]});
    }
    // Each segment a cubic of the two keys' values and tangents: tangents
    // per unit of the segment become slopes per second.
    const KRud3dsTangents tangents = KRud3dsHermiteTangents(keys, values);
    for (int c = 0; c < channels; ++c) {
        curves[c]->ReserveKeys(int(keys.size()));
        curves[c]->KeyModifyBegin();
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const bool last = i + 1 == keys.size();
        const double perSecond = last ? 0.0 : 30.0 / double(keys[i + 1].mFrame - keys[i].mFrame);
        for (int c = 0; c < channels; ++c)
            curves[c]->KeySet(int(i), FrameTime(keys[i].mFrame), float(values[i][c]), eKFCURVE_INTERPOLATION_CUBIC,
                              eKFCURVE_TANGENT_BREAK, float(tangents.mOut[i][c] * perSecond),
                              last ? 0.0f : float(tangents.mIn[i + 1][c] * perSecond));
    }
    FinishCurves(property, channels, curves, settings, false);
}

void ConvertPosition(KRudProperty property, const PosTrack3ds& track,
                     const TrackSettings& settings, double factor)
{
    ConvertTrack(property, 3, track, settings, Value3{{0.0, 0.0, 0.0}}, [factor](const Point3ds& p) {
        const KRudVector4 position = KRud3dsPosition(p, factor);
        return Value3{{position[0], position[1], position[2]}};
    });
}

// A turn key in the scene's axes and sense: angle, then axis.
std::array<double, 4> SceneTurn(const RotKey3ds& key)
{
    return {-double(key.mAngle), key.mX, key.mZ, -double(key.mY)};
}

Value3 Euler(const KRud3dsQuaternion& rotation)
{
    Value3 euler;
    QuaternionToEulerXYZ(euler.mValues, rotation.data());
    return euler;
}

// The times at which a rotation is sampled between its keys: every frame,
// or, past a budget of samples, as many in each segment as its share of
// the budget (one at least, the keys always).
std::vector<KTime> RotationSamples(const std::vector<KRud3dsSplineKey>& keys)
{
    std::vector<KTime> samples;
    const int64_t frames = keys.back().mFrame - keys.front().mFrame;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const int64_t length = keys[i + 1].mFrame - keys[i].mFrame;
        const int64_t steps =
            frames <= kRotationSamples ? length : std::max<int64_t>(1, length * kRotationSamples / frames);
        for (int64_t s = 0; s < steps; ++s)
            samples.push_back(KTime(keys[i].mFrame * kTicksPerFrame + length * kTicksPerFrame * s / steps));
    }
    samples.push_back(FrameTime(keys.back().mFrame));
    return samples;
}

// The rotations accumulate: each key turns by its angle about its axis
// from where the key before left the node. Between keys the turn follows
// the keyframer's spherical spline, which Euler curves cannot hold: it is
// sampled at every frame.
void ConvertRotation(KRudProperty property, const RotTrack3ds& track,
                     const TrackSettings& settings)
{
    if (!property.IsValid())
        return;
    if (!HasKeys(track)) {
        SetStatic(property, 3, Value3{{0.0, 0.0, 0.0}});
        return;
    }
    const std::vector<uint32_t> kept = KeptKeys(track);
    std::vector<KRud3dsSplineKey> keys;
    std::vector<std::array<double, 4>> turns;
    keys.reserve(kept.size());
    turns.reserve(kept.size());
    for (const uint32_t k : kept) {
        keys.push_back(SplineKey(track.mKeys[k]));
        turns.push_back(SceneTurn(track.mValues[k]));
    }
    const KRud3dsRotationPath path(keys, turns);
    KFCurve* curves[3] = {};
    if (!CurvesOf(property, 3, settings, curves)) {
        SetStatic(property, 3, Euler(path.Key(0)));
        return;
    }
    const std::vector<KTime> samples = RotationSamples(keys);
    for (KFCurve* curve : curves) {
        curve->ReserveKeys(int(samples.size()));
        curve->KeyModifyBegin();
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        const Value3 euler = Euler(path.At(double(samples[i].Get()) / double(kTicksPerFrame)));
        for (int c = 0; c < 3; ++c)
            curves[c]->KeySetTCB(int(i), samples[i], float(euler.mValues[c]));
    }
    FinishCurves(property, 3, curves, settings, true);
}

void ConvertScale(KRudProperty property, const PosTrack3ds& track,
                  const TrackSettings& settings)
{
    ConvertTrack(property, 3, track, settings, Value3{{1.0, 1.0, 1.0}}, [](const Point3ds& s) {
        return Value3{{s.mX, s.mZ, s.mY}};
    });
}

// The colour of the node's light, or of its marker.
void ConvertColor(const KRudNode& node, const PosTrack3ds& track, const TrackSettings& settings)
{
    const KRudNodeAttribute* attribute = node.GetLight();
    if (!attribute)
        attribute = node.GetMarker();
    if (!attribute)
        return;
    ConvertTrack(attribute->FindProperty("Color"), 3, track, settings.ForAttribute(),
                 Value3{{1.0, 1.0, 1.0}},
                 [](const Point3ds& color) { return Value3{{color.mX, color.mY, color.mZ}}; });
}

void ConvertNumber(const KRudObject* owner, const char* name, const FloatTrack3ds& track,
                   const TrackSettings& settings, double rest)
{
    if (owner)
        ConvertTrack(owner->FindProperty(name), 1, track, settings.ForAttribute(),
                     Value3{{rest, 0.0, 0.0}},
                     [](float value) { return Value3{{value, 0.0, 0.0}}; });
}

void SetIntensity(const KRudNode& node, const Light3ds* record)
{
    if (KRudLight* light = node.GetLight(); light && record)
        KRud3dsSet(*light, "Intensity", 100.0 * record->mMultiplier);
}

}  // namespace

void KRud3dsKeySpan::Add(const KFCurve& curve)
{
    const int count = curve.KeyGetCount();
    if (count == 0)
        return;
    mStart = std::min(mStart, curve.KeyGetTime(0));
    mStop = std::max(mStop, curve.KeyGetTime(count - 1));
}

void KRud3dsKeySpan::Close()
{
    for (const KFCurve* curve : mRewritable)
        Add(*curve);
    mRewritable.clear();
}

void KRudReader3DS::AnimateNodes(KRud3dsRead& read)
{
    const double factor = KRud3dsPointFactor(read);
    // A node made from an object for a file without keyframer takes its
    // one key as a value.
    const auto settings = [&read](bool fromObject) {
        return TrackSettings{read.mAnimation && !fromObject, read.mFilter, read.mTakeName,
                             read.mSegmentStart, true, &read.mKeySpan};
    };
    for (const auto& node : read.mObjectNodes) {
        const ObjectMotion3ds& motion = *node.mMotion;
        const TrackSettings how = settings(node.mFromObject);
        ConvertPosition(node.mNode->mLclTranslation, motion.mPosition, how, factor);
        ConvertRotation(node.mNode->mLclRotation, motion.mRotation, how);
        ConvertScale(node.mNode->mLclScaling, motion.mScale, how);
    }
    for (const auto& node : read.mOmnilightNodes) {
        const OmnilightMotion3ds& motion = *node.mMotion;
        const TrackSettings how = settings(node.mFromObject);
        ConvertPosition(node.mNode->mLclTranslation, motion.mPosition, how, factor);
        ConvertColor(*node.mNode, motion.mColor, how);
        SetIntensity(*node.mNode, node.mRecord >= 0 ? read.mOmnilights[node.mRecord].get() : nullptr);
    }
    for (const auto& node : read.mSpotlightNodes) {
        const SpotlightMotion3ds& motion = *node.mMotion;
        const TrackSettings how = settings(node.mFromObject);
        ConvertPosition(node.mNode->mLclTranslation, motion.mPosition, how, factor);
        ConvertColor(*node.mNode, motion.mColor, how);
        // The falloff is the outer cone; without keys both cones are the
        // light's own.
        const Light3ds* light = node.mRecord >= 0 ? read.mSpotlights[node.mRecord].get() : nullptr;
        const Spotlight3ds* spot = light ? light->mSpot : nullptr;
        ConvertNumber(node.mNode->GetLight(), "HotSpot", motion.mHotspot, how, spot ? spot->mHotspot : 44.0);
        ConvertNumber(node.mNode->GetLight(), "Cone angle", motion.mFalloff, how, spot ? spot->mFalloff : 45.0);
        SetIntensity(*node.mNode, light);
        ConvertPosition(node.mTarget->mLclTranslation, motion.mTargetPosition, how, factor);
    }
    for (const auto& node : read.mCameraNodes) {
        const CameraMotion3ds& motion = *node.mMotion;
        const TrackSettings how = settings(node.mFromObject);
        ConvertPosition(node.mNode->mLclTranslation, motion.mPosition, how, factor);
        ConvertNumber(node.mNode->GetCamera(), "FieldOfView", motion.mFieldOfView, how, 45.0);
        ConvertNumber(node.mNode->GetCamera(), "Roll", motion.mRoll, how, 0.0);
        ConvertPosition(node.mTarget->mLclTranslation, motion.mTargetPosition, how, factor);
    }
    read.mKeySpan.Close();
}

}  // namespace rudsdk_20102
