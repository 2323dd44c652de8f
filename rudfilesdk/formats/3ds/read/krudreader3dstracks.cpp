// KRudReader3DS: keyframe tracks as curves of the take.
//
// A track's keys are TCB keys at whole frames; a key whose frame does not
// follow the last key taken is dropped. Rotation keys turn relative to the
// key before, so they are accumulated into one rotation and stored as
// Euler angles, unrolled so that the curves take no whole-turn jumps.
// The property's own value is the curves' at the keyframer segment's start,
// where writers and readers that take no curves find the node. Without
// keys, or with "Animation" off, a track sets the property once, to its
// first value or the property's rest value.

#include <algorithm>
#include <cmath>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterkeyreducer.h"
#include "rudfilesdk/animation/kfcurvefilterunroll.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/3ds/read/internal/krud3dsread.h"
#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

constexpr int64_t kTicksPerFrame = KTime::kTicksPerSecond / 30;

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

// Writes the track's keys on the property's curves of the current take,
// each value made by convert (called once per key taken, in order), or
// sets the property once to the first value, or to rest without keys.
template <typename Value, typename Convert>
void ConvertTrack(KRudProperty property, int channels, const Track3ds<Value>& track,
                  const TrackSettings& settings, const Value3& rest, Convert convert,
                  bool unroll = false)
{
    if (!property.IsValid())
        return;
    if (!HasKeys(track)) {
        SetStatic(property, channels, rest);
        return;
    }
    // The curves of the property's channel in the current take, made when
    // missing.
    KFCurve* curves[3] = {};
    KFCurveNode* node = nullptr;
    if (settings.mAnimate)
        node = settings.mNewProperty ? property.CreateKFCurveNode(settings.mTake)
                                     : property.GetKFCurveNode(true, settings.mTake);
    if (node) {
        // A vector's components are the channel's children.
        static const char* const kChannels[3] = {"X", "Y", "Z"};
        for (int c = 0; c < channels; ++c) {
            const KFCurveNode* channel =
                channels == 3 ? node->Get(node->FindIndexByName(kChannels[c])) : node;
            curves[c] = channel ? channel->GetCurve() : nullptr;
        }
    }
    bool curved = settings.mAnimate;
    for (int c = 0; c < channels; ++c)
        curved = curved && curves[c];
    if (!curved) {
        SetStatic(property, channels, convert(track.mValues[0]));
        return;
    }

    const uint32_t count = track.mHeader.mKeyCount;
    for (int c = 0; c < channels; ++c) {
        curves[c]->ReserveKeys(int(count < 0x7FFFFFFF ? count : 0x7FFFFFFF));
        curves[c]->KeyModifyBegin();
    }
    int taken = 0;
    int64_t lastFrame = -1;
    for (uint32_t k = 0; k < count; ++k) {
        const KeyHeader3ds& key = track.mKeys[k];
        if (int64_t(key.mFrame) <= lastFrame)
            continue;
        lastFrame = key.mFrame;
        const Value3 value = convert(track.mValues[k]);
        const KTime time(int64_t(key.mFrame) * kTicksPerFrame);
        const float tension = key.mSplineFlags & eKEY3DS_TENSION ? key.mTension : 0.0f;
        const float continuity = key.mSplineFlags & eKEY3DS_CONTINUITY ? key.mContinuity : 0.0f;
        const float bias = key.mSplineFlags & eKEY3DS_BIAS ? key.mBias : 0.0f;
        for (int c = 0; c < channels; ++c)
            curves[c]->KeySetTCB(taken, time, float(value.mValues[c]), tension, continuity, bias);
        ++taken;
    }
    for (int c = 0; c < channels; ++c)
        curves[c]->KeyModifyEnd();
    // A single key has nothing to unroll against.
    if (unroll && taken > 1) {
        KFCurveFilterUnroll unroller;
        unroller.SetQualityCheck(true);
        unroller.SetPrecision(0.25);
        unroller.ApplyToCurves(curves, channels);
    }
    if (settings.mFilter) {
        KFCurveFilterKeyReducer reducer;
        reducer.SetPrecision(1.0);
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

void ConvertPosition(KRudProperty property, const PosTrack3ds& track,
                     const TrackSettings& settings, double factor)
{
    ConvertTrack(property, 3, track, settings, Value3{{0.0, 0.0, 0.0}}, [factor](const Point3ds& p) {
        const KRudVector4 position = KRud3dsPosition(p, factor);
        return Value3{{position[0], position[1], position[2]}};
    });
}

// The rotations accumulate: each key turns by its angle about its axis
// from where the key before left the node.
void ConvertRotation(KRudProperty property, const RotTrack3ds& track,
                     const TrackSettings& settings)
{
    double accumulated[4] = {0.0, 0.0, 0.0, 1.0};
    const auto convert = [&accumulated](const RotKey3ds& key) {
        double axis[3] = {key.mX, key.mZ, -double(key.mY)};
        const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        double turn[4] = {0.0, 0.0, 0.0, 1.0};
        if (length > 0.0) {
            const double half = -double(key.mAngle) / 2.0;
            const double s = std::sin(half) / length;
            turn[0] = axis[0] * s;
            turn[1] = axis[1] * s;
            turn[2] = axis[2] * s;
            turn[3] = std::cos(half);
        }
        QuaternionMultiply(accumulated, turn, accumulated);
        QuaternionNormalize(accumulated, accumulated);
        Value3 euler;
        QuaternionToEulerXYZ(euler.mValues, accumulated);
        return euler;
    };
    ConvertTrack(property, 3, track, settings, Value3{{0.0, 0.0, 0.0}}, convert, true);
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
        ConvertNumber(node.mNode->GetLight(), "Cone angle", motion.mHotspot, how, 45.0);
        SetIntensity(*node.mNode, node.mRecord >= 0 ? read.mSpotlights[node.mRecord].get() : nullptr);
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
