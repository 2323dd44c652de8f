// KRudWriter3DS: lights, cameras and the keyframer nodes.
//
// The keyframer knows only keys, so every track is sampled: one key per
// frame at 30 frames per second, from frame 0 to the last animated frame
// of the node and the nodes above it, each value read from the scene and
// turned into the file's axes. Places come from the scene's whole
// transforms (krudwriter3dsplacement.cpp); other tracks from the curves,
// a channel without a curve with keys keeping the property's value. In a
// scene without animation every track has one key, the scene at frame 0
// (a curve of one key included), and with the Animation switch off the
// properties' current values. A node's position, rotation or scaling
// track that holds one value throughout keeps one key. Keys before 0 s
// are left out, with a warning. Spotlights and cameras without a target node get a computed
// target 10 units ahead.
//
// The places the file holds besides the keyframer (lights', cameras' and
// targets' positions, and meshes' points, krudwriter3dsmeshes.cpp) are in
// the world at frame 0, as the keyframer puts them.
//
// A directional light, which the file cannot hold, is written as a
// spotlight shining along its direction onto the scene's box from one
// diagonal of the box away, its cone holding the box's sphere, with a
// warning.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/3ds/ftk/3dsbgnd.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamm.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"
#include "rudfilesdk/formats/3ds/ftk/3dslites.h"
#include "rudfilesdk/formats/3ds/ftk/3dsobjm.h"
#include "rudfilesdk/formats/3ds/ftk/3dsomnm.h"
#include "rudfilesdk/formats/3ds/ftk/3dssptm.h"
#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsowned.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsunits.h"
#include "rudfilesdk/formats/3ds/write/internal/krud3dswrite.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

namespace {

// A track of more frames than this (over nine hours) keeps this many.
constexpr int kMaxFrames = 1 << 20;
constexpr double kPi = 3.14159265358979323846;
constexpr float kTiny = 0.00001f;
constexpr float kStillTolerance = 1e-6f;
// The cone of a directional light's spotlight, degrees: from one diagonal
// away it holds the sphere around the scene's box, whose radius is half a
// diagonal.
constexpr float kDirectionalCone = 60.0f;

// One channel of a track: the scene's curve when it has keys and the
// Animation switch is on, else the property's value.
struct KChannel {
    KFCurve* mCurve = nullptr;
    float mValue = 0.0f;

    float At(KTime time) const { return mCurve ? mCurve->Evaluate(time) : mValue; }
};

struct KVectorChannels {
    KChannel mChannels[3];

    KRudVector4 At(KTime time) const
    {
        return KRudVector4(mChannels[0].At(time), mChannels[1].At(time), mChannels[2].At(time), 0.0);
    }
};

// With curves, the channel's curve when it has keys.
KChannel ChannelOf(KRudProperty& property, const char* channel, double value, bool curves)
{
    KFCurve* curve = curves ? property.GetKFCurveOfCurrentTake(channel) : nullptr;
    return {curve && curve->KeyGetCount() > 0 ? curve : nullptr, static_cast<float>(value)};
}

KChannel NumberChannel(KRudObject& object, const char* name, bool curves)
{
    KRudProperty property = object.FindProperty(name);
    double value = 0.0;
    property.Get(&value, eRUD_NUMBER);
    return property.IsValid() ? ChannelOf(property, nullptr, value, curves) : KChannel{nullptr, 0.0f};
}

KVectorChannels VectorChannels(KRudObject& object, const char* name, bool curves)
{
    KRudProperty property = object.FindProperty(name);
    double value[3] = {};
    property.Get(value, eRUD_VECTOR);
    KVectorChannels channels;
    static const char* const kNames[3] = {"X", "Y", "Z"};
    for (int c = 0; c < 3; ++c)
        channels.mChannels[c] = property.IsValid() ? ChannelOf(property, kNames[c], value[c], curves)
                                                   : KChannel{nullptr, static_cast<float>(value[c])};
    return channels;
}

// The last frame the own animation of the nodes above node reaches, -1
// for none: its parent's own last frame or its parent's answer.
int64_t AncestorsLastFrame(KRud3dsWrite& write, KRudNode& node)
{
    return K3dsFromAbove(write.mAncestorsLastFrame, node, int64_t{-1}, [](KRudNode& at, int64_t above) {
        KTime start(KTime::kInfinite);
        KTime stop(KTime::kMinusInfinite);
        KRudNode* parent = at.GetParent();
        if (parent && parent->KRudTakeNodeContainer::GetAnimationInterval(start, stop))
            return std::max(above, stop.GetFrame(true, KTime::eMODE_30));
        return above;
    });
}

// Frames 0 to the last of the animation of the node (its attribute's
// included) and of the nodes above it, which move it too; 1 without
// animation.
int FrameCount(KRud3dsWrite& write, KRudNode& node)
{
    if (!write.mAnimate)
        return 1;
    KTime start(KTime::kInfinite);
    KTime stop(KTime::kMinusInfinite);
    int64_t last = AncestorsLastFrame(write, node);
    bool found = node.KRudTakeNodeContainer::GetAnimationInterval(start, stop);
    if (KRudNodeAttribute* attribute = node.GetNodeAttribute())
        found = attribute->GetAnimationInterval(start, stop) || found;
    if (found)
        last = std::max(last, stop.GetFrame(true, KTime::eMODE_30));
    return static_cast<int>(std::clamp<int64_t>(last + 1, 1, kMaxFrames));
}

template <typename Track>
void SetKeys(Track& track)
{
    for (uint32_t i = 0; i < track.mHeader.mKeyCount; ++i) {
        track.mKeys[i] = KeyHeader3ds{};
        track.mKeys[i].mFrame = i;
        track.mKeys[i].mSplineFlags = eKEY3DS_TENSION | eKEY3DS_CONTINUITY | eKEY3DS_BIAS;
    }
}

// Each sampler fills the keys the track holds, frame by frame.
template <typename Track, typename Value>
void SampleFrames(Track& track, Value&& value)
{
    if (!track.mKeys || !track.mValues)
        return;
    SetKeys(track);
    for (uint32_t i = 0; i < track.mHeader.mKeyCount; ++i)
        track.mValues[i] = value(static_cast<int>(i));
}

// A track whose keys after the first all hold nothing the first does not
// keeps that one key: a node that stands still under a moving one is
// sampled at every frame, and a file of as many equal keys, read and
// written again, would give every node under it keys of every frame too.
template <typename Track, typename Still>
void KeepOneKeyWhenStill(Track& track, Still&& still)
{
    const uint32_t count = track.mHeader.mKeyCount;
    if (track.mValues && count > 1 &&
        std::all_of(track.mValues + 1, track.mValues + count,
                    [&](const auto& value) { return still(track.mValues[0], value); }))
        track.mHeader.mKeyCount = 1;
}

// Whether two values of a still track are one: a still node's place taken
// into its moving parent's moves by rounding alone, a millionth of its size
// (of 1 below that) at most.
bool SameWhenStill(float a, float b)
{
    return std::fabs(a - b) <= kStillTolerance * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

void KeepOnePointWhenStill(PosTrack3ds& track)
{
    KeepOneKeyWhenStill(track, [](const Point3ds& first, const Point3ds& p) {
        return SameWhenStill(p.mX, first.mX) && SameWhenStill(p.mY, first.mY) && SameWhenStill(p.mZ, first.mZ);
    });
}

template <typename Track, typename Value>
void SampleTrack(Track& track, Value&& value)
{
    SampleFrames(track, [&value](int frame) { return value(K3dsFrameTime(frame)); });
}


void SampleColorTrack(PosTrack3ds& track, const KVectorChannels& color)
{
    SampleTrack(track, [&](KTime t) {
        const KRudVector4 c = color.At(t);
        return Point3ds{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
    });
}

void SampleFloatTrack(FloatTrack3ds& track, const KChannel& channel)
{
    SampleTrack(track, [&](KTime t) { return channel.At(t); });
}

// The turns of a rotation track: each key holds the turn from the previous
// key to this one, as an angle about an axis, undoing the previous
// rotation, then the current one, so that the keyframer, applying each
// turn after the ones before, reaches the current rotation.
class KTurns {
public:
    RotKey3ds Next(const double* current)
    {
        double inverse[16] = {};
        AffineMatrixOrthogonalInverse(inverse, mPrevious);
        double turn[16] = {};
        // The inverse first (AffineMatrixMultiply applies its last matrix
        // first).
        AffineMatrixMultiply(turn, current, inverse);
        std::copy(current, current + 16, mPrevious);
        double q[4];
        RotationMatrixToQuaternion(q, turn);
        double axis[3] = {q[0], q[1], q[2]};
        const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        if (length > 0.0)
            for (double& a : axis)
                a /= length;
        const double w = std::clamp(q[3], -1.0, 1.0);
        RotKey3ds key{static_cast<float>(-2.0 * std::acos(w)), static_cast<float>(axis[0]),
                      static_cast<float>(-axis[2]), static_cast<float>(axis[1])};
        if (std::fabs(key.mAngle) < kTiny && std::fabs(key.mX) < kTiny && std::fabs(key.mY) < kTiny &&
            std::fabs(key.mZ) < kTiny)
            key = RotKey3ds{0.0f, -1.0f, 0.0f, 0.0f};
        return key;
    }

private:
    double mPrevious[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The rotation the keys of a node scaled to nothing from frame 0 take:
// that of the first key that has one, so that the node shows turned as it
// is then; the node's own for a node hidden throughout.
std::array<double, 16> LeadingRotation(KRud3dsWrite& write, KRudNode& node, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        const K3dsKey key = K3dsNodeKey(write, node, frame);
        if (!key.mVanished)
            return key.mRotation;
    }
    return K3dsOwnKey(write, node, 0).mRotation;
}

// How the keyframer names node: its own name for an object, light or
// camera node, else the dummy written for it.
KString KeyframerName(const KRud3dsWrite& write, const KRudNode& node)
{
    if (K3dsHoldsFileObject(node))
        return KString(node.GetName()).Left(20);
    KString name(k3dsDummyPrefix);
    name += K3dsDummyInstance(write, node);
    return name;
}

// The keyframer name of the node's parent: "" for none.
KString ParentName(const KRud3dsWrite& write, const KRudNode& node)
{
    const KRudNode* parent = K3dsKeyframerParent(write, node);
    return parent ? KeyframerName(write, *parent) : KString();
}

// The point p, given in the world at frame, in the keyframer place of
// node's keyframer parent.
KRudVector4 InParent(KRud3dsWrite& write, KRudNode& node, const KRudVector4& p, int frame)
{
    KRudNode* parent = K3dsKeyframerParent(write, node);
    if (!parent)
        return p;
    return K3dsIntoKeyframerPlace(write, *parent, frame).MultT(p);
}

// The node's place in the world, where its own position is.
KRudVector4 WorldPosition(KRud3dsWrite& write, KRudNode& node)
{
    return K3dsKeyframerPlace(write, node, 0).GetT();
}

// The point 10 units along the node's own axis, as the scene turns it, at
// every frame: the target of a spotlight or camera without a target node.
struct KAimedTarget {
    KRud3dsWrite& mWrite;
    KRudNode& mNode;
    double mAxis[3];

    // In the world; rotation, when given, receives the node's turn there.
    KRudVector4 InWorld(int frame, double* rotation = nullptr) const
    {
        const KRudAffineMatrix place = K3dsScenePlace(mWrite, mNode, frame);
        const K3dsKey key = KRudSplitPlace(place);
        if (rotation)
            std::copy(key.mRotation.begin(), key.mRotation.end(), rotation);
        double ahead[3];
        MatrixTransformVector(ahead, key.mRotation.data(), mAxis);
        return place.GetT() + KRudVector4(ahead[0], ahead[1], ahead[2], 0.0);
    }
    // Where the keyframer holds it: in the place of the node's keyframer
    // parent.
    KRudVector4 At(int frame) const { return InParent(mWrite, mNode, InWorld(frame), frame); }
};

// The position track of a node: its key's translation.
void SamplePlaceTrack(KRud3dsWrite& write, KRudNode& node, PosTrack3ds& track)
{
    SampleFrames(track, [&](int frame) { return K3dsPosition(K3dsNodeKey(write, node, frame).mTranslation); });
}

// The target track of a spotlight or camera: the target node's position,
// else the computed one. Its key count.
int SampleTarget(KRud3dsWrite& write, KRudNode& node, const KAimedTarget& aimed, PosTrack3ds& track, int frames,
                 bool fill)
{
    KRudNode* target = node.GetTarget();
    if (!target) {
        if (fill)
            SampleFrames(track, [&](int frame) { return K3dsPosition(aimed.At(frame)); });
        return frames;
    }
    if (fill)
        SamplePlaceTrack(write, *target, track);
    return FrameCount(write, *target);
}

// The target track holds the target node's own translation, so the target
// hangs from that node's parent (the node's own parent without a target
// node).
KString TargetParentName(const KRud3dsWrite& write, const KRudNode& node)
{
    const KRudNode* target = node.GetTarget();
    return ParentName(write, target ? *target : node);
}

// The camera's horizontal field of view in degrees, as its aperture mode
// gives it.
float HorizontalFieldOfView(const KRudCamera& camera, const KChannel& fieldOfView, const KChannel& fieldOfViewX,
                            const KChannel& focalLength, KTime t)
{
    switch (camera.GetApertureMode()) {
    case KRudCamera::eHORIZONTAL: return fieldOfView.At(t);
    case KRudCamera::eHORIZONTAL_AND_VERTICAL: return fieldOfViewX.At(t);
    case KRudCamera::eFOCAL_LENGTH: return static_cast<float>(camera.ComputeFieldOfView(focalLength.At(t)));
    default: {
        const double height = camera.GetFilmHeight();
        const double aspect = height > 0.0 ? camera.GetFilmWidth() / height * camera.GetFilmSqueezeRatio() : 1.0;
        return static_cast<float>(2.0 * std::atan(std::tan(fieldOfView.At(t) * kPi / 360.0) * aspect) * 180.0 / kPi);
    }
    }
}

// What every keyframer node holds: its name, its parent's and where it
// is at each frame.
template <typename Motion>
void NameAndPlace(Motion& motion, KRud3dsWrite& write, KRudNode& node)
{
    SetName3ds(motion.mName, node.GetName());
    SetName3ds(motion.mParent, ParentName(write, node).Buffer());
    SamplePlaceTrack(write, node, motion.mPosition);
}

// The parts omni lights and spotlights share: name, position, colour and
// the multiplier, of which "Intensity" is the percentage.
void FillLight(KRud3dsWrite& write, Light3ds& record, KRudNode& node, KRudLight& light)
{
    SetName3ds(record.mName, node.GetName());
    record.mPosition = K3dsPosition(WorldPosition(write, node));
    const KRudVector4 c = VectorChannels(light, "Color", false).At(KTime(0));
    record.mColor = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
    record.mMultiplier = static_cast<float>(light.Intensity.Get() / 100.0);
}

}  // namespace

void K3dsPlaceDirectionalLights(KRud3dsWrite& write, KRudSdkManager& manager, KRudNode& root)
{
    std::vector<KRudNode*> lights;
    KRudVisitNodes(root, [&lights](KRudNode& node) {
        if (node.GetLight() && node.GetLight()->LightType.Get() == KRudLight::eINFINITE)
            lights.push_back(&node);
    });
    if (lights.empty())
        return;
    // The scene's box at frame 0: its nodes' places and its meshes' points.
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const auto take = [&](const double* p) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], p[c]);
            high[c] = std::max(high[c], p[c]);
        }
    };
    KRudVisitNodes(root, [&](KRudNode& node) {
        if (&node == &root)
            return;
        take(K3dsScenePlace(write, node, 0).GetT().Data());
        KRudWriterMesh prepared(manager, K3dsPointsTime(write));
        if (!write.mMesh || !KRudWriterMesh::HasSurface(node) || !prepared.Prepare(node, false, KRudWriterMesh::eSHAPES_AND_SKIN))
            return;
        const KRudAffineMatrix place = K3dsScenePointsPlace(write, node);
        const KRudVector4* points = prepared.GetPoints();
        for (int i = 0; i < prepared.GetPointCount(); ++i)
            take(place.MultT(points[i]).Data());
    });
    double centre[3] = {};
    double diagonal = 0.0;
    for (int c = 0; c < 3; ++c) {
        centre[c] = low[c] <= high[c] ? (low[c] + high[c]) / 2.0 : 0.0;
        diagonal += low[c] <= high[c] ? (high[c] - low[c]) * (high[c] - low[c]) : 0.0;
    }
    diagonal = diagonal > 0.0 && diagonal < HUGE_VAL ? std::sqrt(diagonal) : 1.0;

    // A light shines down its node's y axis, as the scene turns it at frame
    // 0. Its place, which its descendants hang from, replaces the places
    // the box took; the box's samples of every node go with them.
    write.mPlaces.clear();
    write.mGlobals.Clear();
    for (KRudNode* light : lights) {
        const KRudAffineMatrix global = K3dsScenePlace(write, *light, 0);
        double direction[3];
        const KRudVector4 ahead = global.MultT(KRudVector4(0.0, -1.0, 0.0, 0.0)) - global.MultT(KRudVector4());
        const double length = ahead.Length();
        for (int c = 0; c < 3; ++c)
            direction[c] = length > 0.0 && length < HUGE_VAL ? ahead[c] / length : c == 1 ? -1.0 : 0.0;
        const KRudVector4 position(centre[0] - direction[0] * diagonal, centre[1] - direction[1] * diagonal,
                                   centre[2] - direction[2] * diagonal, 0.0);
        write.mDirectionalLights[light] = {position, KRudVector4(centre[0], centre[1], centre[2], 0.0)};
    }
}

void KRudWriter3DS::ExportDirectionalLight(KRud3dsWrite& write, KRudNode& node)
{
    KRudLight& light = *node.GetLight();
    const K3dsDirectionalLight& place = write.mDirectionalLights.at(&node);
    Light3ds* record = nullptr;
    InitSpotlight3ds(&record);
    const KRud3dsLight recordOwner(record);
    if (record) {
        FillLight(write, *record, node, light);
        record->mSpot->mTarget = K3dsPosition(place.mTarget);
        record->mSpot->mHotspot = record->mSpot->mFalloff = kDirectionalCone;
        PutLight3ds(write.mDatabase, record);
    }

    SpotlightMotion3ds* motion = nullptr;
    InitSpotlightMotion3ds(&motion, 1, 1, 1, 1, 1, 1);
    const KRud3dsSpotlightMotion motionOwner(motion);
    if (motion) {
        // In the world, hanging from no node.
        SetName3ds(motion->mName, node.GetName());
        SampleTrack(motion->mPosition, [&](KTime) { return K3dsPosition(place.mPosition); });
        SampleColorTrack(motion->mColor, VectorChannels(light, "Color", false));
        SampleTrack(motion->mHotspot, [](KTime) { return kDirectionalCone; });
        SampleTrack(motion->mFalloff, [](KTime) { return kDirectionalCone; });
        SampleFloatTrack(motion->mRoll, KChannel{});
        SampleTrack(motion->mTargetPosition, [&](KTime) { return K3dsPosition(place.mTarget); });
        PutSpotlightMotion3ds(write.mDatabase, motion);
    }

    KString warning("The directional light \"");
    warning += node.GetName();
    warning += "\" is written as a spotlight, as a 3DS file holds no directional light: it shines along the "
               "light's direction at frame 0 onto the scene from one diagonal of the scene's box away, its cone of ";
    warning += KString(static_cast<int>(kDirectionalCone));
    warning += " degrees holding the box.";
    Warn(warning);
}

void KRudWriter3DS::WarnKeysBeforeZero(const KRud3dsWrite& write, KRudNode& node)
{
    KTime start(KTime::kInfinite);
    KTime stop(KTime::kMinusInfinite);
    if (!write.mAnimate || !node.KRudTakeNodeContainer::GetAnimationInterval(start, stop) || !(start < KTime(0)))
        return;
    KString warning("The keys of \"");
    warning += node.GetName();
    warning += "\" before 0 s are left out, as a 3DS keyframer starts at frame 0.";
    Warn(warning);
}

void KRudWriter3DS::ExportObjectMotion(KRud3dsWrite& write, KRudNode& node, bool dummy)
{
    const int frames = FrameCount(write, node);
    ObjectMotion3ds* motion = nullptr;
    InitObjectMotion3ds(&motion, frames, frames, frames, 0, 0);
    const KRud3dsObjectMotion motionOwner(motion);
    if (!motion)
        return;
    SetName3ds(motion->mName, node.GetName());
    SetName3ds(motion->mParent, ParentName(write, node).Buffer());
    if (dummy) {
        SetName3ds(motion->mName, "$$$DUMMY");
        SetName3ds(motion->mInstance, K3dsDummyInstance(write, node));
        motion->mBoundMin = {-0.5f, -0.5f, -0.5f};
        motion->mBoundMax = {0.5f, 0.5f, 0.5f};
    }
    bool exact = true;
    if (motion->mPosition.mValues && motion->mRotation.mValues && motion->mScale.mValues) {
        SetKeys(motion->mPosition);
        SetKeys(motion->mRotation);
        SetKeys(motion->mScale);
        KTurns turns;
        // A key of a node scaled to nothing turns as the key before it,
        // so that the keyframer does not spin the hidden node.
        std::array<double, 16> rotation = LeadingRotation(write, node, frames);
        for (int frame = 0; frame < frames; ++frame) {
            const K3dsKey key = K3dsNodeKey(write, node, frame);
            if (!key.mVanished)
                rotation = key.mRotation;
            motion->mPosition.mValues[frame] = K3dsPosition(key.mTranslation);
            motion->mRotation.mValues[frame] = turns.Next(rotation.data());
            motion->mScale.mValues[frame] = K3dsScaling(key.mScaling);
            exact = exact && key.mExact;
        }
        KeepOnePointWhenStill(motion->mPosition);
        KeepOnePointWhenStill(motion->mScale);
        // Each rotation key turns from the one before: a turn of no angle
        // leaves the node as it is.
        KeepOneKeyWhenStill(motion->mRotation, [](const RotKey3ds&, const RotKey3ds& turn) {
            return SameWhenStill(turn.mAngle, 0.0f);
        });
    }
    PutObjectMotion3ds(write.mDatabase, motion);
    if (!exact) {
        KString warning("The place of \"");
        warning += node.GetName();
        warning += "\" has a shear (from a parent's uneven scaling or its inheritance type) that a 3DS node cannot "
                   "hold; it is written as the nearest translation, rotation and scaling.";
        Warn(warning);
    }
}

void KRudWriter3DS::ExportOmniLight(KRud3dsWrite& write, KRudNode& node)
{
    KRudLight& light = *node.GetLight();
    Light3ds* record = nullptr;
    InitLight3ds(&record);
    const KRud3dsLight recordOwner(record);
    if (record) {
        FillLight(write, *record, node, light);
        PutLight3ds(write.mDatabase, record);
    }

    const int frames = FrameCount(write, node);
    OmnilightMotion3ds* motion = nullptr;
    InitOmnilightMotion3ds(&motion, frames, frames);
    const KRud3dsOmnilightMotion motionOwner(motion);
    if (!motion)
        return;
    NameAndPlace(*motion, write, node);
    SampleColorTrack(motion->mColor, VectorChannels(light, "Color", write.mAnimation));
    PutOmnilightMotion3ds(write.mDatabase, motion);
}

void KRudWriter3DS::ExportSpotLight(KRud3dsWrite& write, KRudNode& node)
{
    KRudLight& light = *node.GetLight();
    const KAimedTarget aimed{write, node, {0.0, -10.0, 0.0}};
    // The falloff is the outer cone, the hotspot the inner one, within it.
    const KChannel cone = NumberChannel(light, "Cone angle", write.mAnimation);
    const KChannel hotspot = NumberChannel(light, "HotSpot", write.mAnimation);
    const auto hotspotAt = [&](KTime t) { return std::min(hotspot.At(t), cone.At(t)); };
    Light3ds* record = nullptr;
    InitSpotlight3ds(&record);
    const KRud3dsLight recordOwner(record);
    if (record) {
        FillLight(write, *record, node, light);
        record->mSpot->mHotspot = hotspotAt(KTime(0));
        record->mSpot->mFalloff = cone.At(KTime(0));
        KRudNode* target = node.GetTarget();
        record->mSpot->mTarget = K3dsPosition(target ? WorldPosition(write, *target) : aimed.InWorld(0));
        PutLight3ds(write.mDatabase, record);
    }

    const int frames = FrameCount(write, node);
    SpotlightMotion3ds* motion = nullptr;
    PosTrack3ds unused{};
    const int targetFrames = SampleTarget(write, node, aimed, unused, frames, false);
    InitSpotlightMotion3ds(&motion, frames, frames, frames, frames, 1, targetFrames);
    const KRud3dsSpotlightMotion motionOwner(motion);
    if (!motion)
        return;
    NameAndPlace(*motion, write, node);
    SetName3ds(motion->mTargetParent, TargetParentName(write, node).Buffer());
    SampleColorTrack(motion->mColor, VectorChannels(light, "Color", write.mAnimation));
    SampleTrack(motion->mHotspot, hotspotAt);
    SampleFloatTrack(motion->mFalloff, cone);
    SampleFloatTrack(motion->mRoll, KChannel{});
    SampleTarget(write, node, aimed, motion->mTargetPosition, frames, true);
    PutSpotlightMotion3ds(write.mDatabase, motion);
}

void KRudWriter3DS::ExportCamera(KRud3dsWrite& write, KRudNode& node)
{
    KRudCamera& camera = *node.GetCamera();
    const KAimedTarget aimed{write, node, {10.0, 0.0, 0.0}};
    const KChannel fieldOfView = NumberChannel(camera, "FieldOfView", write.mAnimation);
    const KChannel fieldOfViewX = NumberChannel(camera, "FieldOfViewX", write.mAnimation);
    const KChannel focalLength = NumberChannel(camera, "FocalLength", write.mAnimation);
    const KChannel roll = NumberChannel(camera, "Roll", write.mAnimation);
    KRudNode* target = node.GetTarget();

    Camera3ds* record = nullptr;
    InitCamera3ds(&record);
    const KRud3dsCamera recordOwner(record);
    if (record) {
        SetName3ds(record->mName, node.GetName());
        record->mPosition = K3dsPosition(WorldPosition(write, node));
        record->mTarget = K3dsPosition(target ? WorldPosition(write, *target) : aimed.InWorld(0));
        record->mFieldOfView = HorizontalFieldOfView(camera, fieldOfView, fieldOfViewX, focalLength, KTime(0));
        // Lengths in file units: a read multiplies them by this factor.
        const double unit = K3dsUnitFactor(write.mRescaling, K3dsWrittenMasterScale(write));
        record->mNearRange = static_cast<float>(camera.GetNearPlane() / unit);
        record->mFarRange = static_cast<float>(camera.GetFarPlane() / unit);
        PutCamera3ds(write.mDatabase, record);
    }

    Background3ds* background = nullptr;
    InitBackground3ds(&background);
    const KRud3dsBackground backgroundOwner(background);
    if (background) {
        const KRudVector4 c = VectorChannels(camera, "BackgroundColor", false).At(KTime(0));
        background->mSolidColor = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
        PutBackground3ds(write.mDatabase, background);
    }

    const int frames = FrameCount(write, node);
    PosTrack3ds unused{};
    const int targetFrames = SampleTarget(write, node, aimed, unused, frames, false);
    CameraMotion3ds* motion = nullptr;
    InitCameraMotion3ds(&motion, frames, frames, frames, targetFrames);
    const KRud3dsCameraMotion motionOwner(motion);
    if (!motion)
        return;
    NameAndPlace(*motion, write, node);
    SetName3ds(motion->mTargetParent, TargetParentName(write, node).Buffer());
    SampleTrack(motion->mFieldOfView, [&](KTime t) {
        return HorizontalFieldOfView(camera, fieldOfView, fieldOfViewX, focalLength, t);
    });
    if (target) {
        SampleFloatTrack(motion->mRoll, roll);
    } else {
        // The roll that keeps the computed up axis: the angle between the
        // turned z axis and the scene's y axis, signed by the side of the
        // target it lies on, in the world.
        SampleFrames(motion->mRoll, [&](int frame) {
            double rotation[16] = {};
            const KRudVector4 ahead = aimed.InWorld(frame, rotation);
            const double z[3] = {0.0, 0.0, 1.0};
            double up[3];
            MatrixTransformVector(up, rotation, z);
            double r = 90.0 - std::acos(std::clamp(up[1], -1.0, 1.0)) * 180.0 / 3.1416;
            const KRudVector4 p = K3dsScenePlace(write, node, frame).GetT();
            const double b[3] = {up[0] + p[0], up[1] + p[1], up[2] + p[2]};
            // ahead x (0, 1, 0)
            const double f[3] = {-ahead[2], 0.0, ahead[0]};
            double towards = 0.0;
            double away = 0.0;
            for (int c = 0; c < 3; ++c) {
                towards += (-f[c] - b[c]) * (-f[c] - b[c]);
                away += (f[c] - b[c]) * (f[c] - b[c]);
            }
            if (towards <= away)
                r = -r;
            return static_cast<float>(roll.At(K3dsFrameTime(frame)) + r);
        });
    }
    SampleTarget(write, node, aimed, motion->mTargetPosition, frames, true);
    PutCameraMotion3ds(write.mDatabase, motion);

    const KRudProperty projection = camera.FindProperty("CameraProjectionType");
    int type = KRudCamera::ePERSPECTIVE;
    if (projection.IsValid())
        projection.Get(&type, eRUD_INTEGER);
    if (type == KRudCamera::eORTHOGONAL) {
        KString warning("The orthographic camera \"");
        warning += node.GetName();
        warning += "\" is written as a perspective one of its field of view, as a 3DS camera has a perspective "
                   "only.";
        Warn(warning);
    }
}

}  // namespace rudsdk_20102
