// KRudWriterRud: where the file places each node while a take plays.
//
// A node the file places otherwise than by its own values (PlaceNodes)
// moves otherwise too: its curves, made for the pivots, offsets, rotation
// space or inheritance the file does not hold, would take it elsewhere as
// soon as they play, and so would its default values while its ancestors
// move, whether or not it has a take node of its own. Its local transform
// channels are written anew for each take instead: a key at every time a
// key of its own or of an ancestor's local transform lies, holding the
// local values that hang it, as the file hangs it, at its world place then
// (its points moved as for its default place). Where linear keys between
// two such times do not hold it at a frame between them, a key at the
// middle frame splits them, until they do. Where a curve goes on past its
// keys as it extrapolates (a cycle, a slope), which keys alone do not, the
// ends of the take count as key times too; a take with no key time at all
// still plays its channels' values, its place at its start. A node below
// one so written keeps its own curves, byte for byte, while they keep it
// in place, and is written anew the same way when they do not.
//
// The walk goes once through the hierarchy, a node before its children:
// a node's place in the scene and in the file at a time is worked out
// from its parent's at that time, kept while its children may ask for it
// and let go once they have theirs, so that the work grows with the nodes
// times their key times and what is kept with the keys written. Between
// two keys far apart, a spread of frames stands for them all.
//
// A place with a shear has no translation, rotation and scaling: the
// nearest ones are written and the node is named in a warning.

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/rud/write/internal/krudwriterrudfileplace.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeglobalsamples.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/kdatatype.h"

namespace rudsdk_20102 {

namespace {

const char* const kTransformProperties[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
const char* const kTransformChannels[] = {"T", "R", "S"};
const char* const kAxisNames[] = {"X", "Y", "Z"};

// How far the file may have a node from where the scene has it: each entry
// of the turn and scaling against their own size, the translation against
// its length, so that a node far from the origin is as exact as one near
// it. Above what the single floats of the channels round to.
constexpr double kTolerance = 5e-7;
// Frames between two keys up to this many are each looked at; more are
// stood for by this many spread evenly over them.
constexpr double kFramesLookedAt = 64.0;

// The transform channels the scene plays the node by in its current take.
KFCurveNode* TransformChannel(KRudNode& node, int c)
{
    KRudTakeNode* take = node.GetCurrentTakeNode();
    KFCurveNode* tree = take ? take->GetKFCurveNode() : nullptr;
    return tree ? tree->FindRecursive(kTransformChannels[c]) : nullptr;
}

bool HasTransformChannels(KRudNode& node)
{
    return TransformChannel(node, 0) || TransformChannel(node, 1) || TransformChannel(node, 2);
}

std::vector<KFCurve*> TransformCurves(KRudNode& node)
{
    std::vector<KFCurve*> curves;
    for (int c = 0; c < 3; ++c) {
        KFCurveNode* channel = TransformChannel(node, c);
        for (int i = 0; channel && i < channel->GetCount(); ++i) {
            if (KFCurveNode* axis = channel->Get(i); axis && axis->GetCurve())
                curves.push_back(axis->GetCurve());
        }
    }
    return curves;
}

void SortOnce(std::vector<KTime>& times)
{
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
}

// The times of the curves' keys and of above, sorted, each once.
std::vector<KTime> KeyTimes(const std::vector<KFCurve*>& curves, const std::vector<KTime>& above)
{
    std::vector<KTime> times = above;
    for (const KFCurve* curve : curves) {
        for (int k = 0; k < curve->KeyGetCount(); ++k)
            times.push_back(curve->KeyGetTime(k));
    }
    SortOnce(times);
    return times;
}

// Whether a curve goes on past its keys otherwise than by holding its end
// keys.
bool Extrapolates(const std::vector<KFCurve*>& curves)
{
    return std::any_of(curves.begin(), curves.end(), [](const KFCurve* curve) {
        const auto moves = [](int type, int count) { return type != eKFCURVE_EXTRAPOLATION_CONST && count != 0; };
        return curve->KeyGetCount() > 1 && (moves(curve->GetPreExtrapolation(), curve->GetPreExtrapolationCount()) ||
                                            moves(curve->GetPostExtrapolation(), curve->GetPostExtrapolationCount()));
    });
}

// Whether the file's place stands off the scene's by more than the
// tolerance.
bool Differ(const KRudAffineMatrix& file, const KRudAffineMatrix& scene)
{
    double size = 1.0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            size = std::max(size, std::fabs(scene[row][column]));
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!(std::fabs(file[row][column] - scene[row][column]) <= kTolerance * size))
                return true;
        }
    }
    const double distance = std::max(1.0, scene.GetT().Length());
    for (int axis = 0; axis < 3; ++axis) {
        if (!(std::fabs(file[3][axis] - scene[3][axis]) <= kTolerance * distance))
            return true;
    }
    return false;
}

// The frames of a rate strictly between two times, counted rather than
// listed: a span of a million seconds has tens of millions of them.
class KFrames {
public:
    explicit KFrames(double rate) : mPeriod(double(KTime::kTicksPerSecond) / rate) {}

    KTime Time(double frame) const { return KTime(int64_t(std::llround(frame * mPeriod))); }

    // Whether holds(time) at those frames: at each of a few, at an even
    // spread of many.
    template <class Holds>
    bool HoldBetween(KTime start, KTime stop, Holds&& holds) const
    {
        double first = 0.0;
        const double count = Count(start, stop, first);
        const double looked = std::min(count, kFramesLookedAt);
        for (double i = 0.0; i < looked; i += 1.0) {
            const double frame = looked == count ? i : std::round(i * (count - 1.0) / (looked - 1.0));
            if (!holds(Time(first + frame)))
                return false;
        }
        return true;
    }

    // The middle one of those frames; there is one.
    KTime Middle(KTime start, KTime stop) const
    {
        double first = 0.0;
        const double count = Count(start, stop, first);
        return Time(first + std::floor((count - 1.0) / 2.0));
    }

private:
    // How many frames lie between, the first of them in first.
    double Count(KTime start, KTime stop, double& first) const
    {
        first = std::floor(double(start.Get()) / mPeriod) + 1.0;
        while (!(start < Time(first)))
            first += 1.0;
        double last = std::ceil(double(stop.Get()) / mPeriod) - 1.0;
        while (last >= first && !(Time(last) < stop))
            last -= 1.0;
        return std::max(0.0, last - first + 1.0);
    }

    double mPeriod;
};

// A key's values at a time, as the channels hold them.
struct KKey {
    KTime mTime;
    KRudLocalValues mValues;
    bool mVanished = false;
};

// The values a linear segment from a to b gives at time, as a curve of the
// file evaluates them, in single floats.
KRudLocalValues Between(const KKey& a, const KKey& b, KTime time)
{
    const float u = float(double((time - a.mTime).Get()) / double((b.mTime - a.mTime).Get()));
    const auto mix = [u](const KRudVector4& from, const KRudVector4& to) {
        KRudVector4 mixed;
        for (int axis = 0; axis < 3; ++axis)
            mixed[axis] = float(from[axis]) + (float(to[axis]) - float(from[axis])) * u;
        return mixed;
    };
    return {mix(a.mValues.mTranslation, b.mValues.mTranslation), mix(a.mValues.mRotation, b.mValues.mRotation),
            mix(a.mValues.mScaling, b.mValues.mScaling)};
}

// One node of the walk's way down from the root: what the file plays it
// by, and its places in the file at the times its children ask for, kept
// until they have theirs.
struct KLevel {
    enum class KPlays { eHELD, eOWN, eCHANNELS };

    // By its own curves until told otherwise.
    explicit KLevel(KRudNode& node) : mNode(&node) {}

    KRudNode* mNode;
    KPlays mPlays = KPlays::eOWN;
    // The values it holds throughout the take (eHELD).
    KRudLocalValues mHeld;
    // The channels written anew (eCHANNELS).
    const KFCurveNode* mChannels = nullptr;
    std::unordered_map<int64_t, KRudFilePlace> mPlaces;
    bool mKept = true;
};

// The places of the nodes on the walk's way down, in the scene and in the
// file, at times.
class KTimedPlaces {
public:
    // The root's level: at the origin of the file.
    explicit KTimedPlaces(KRudNode& root) { mLevels.emplace_back(root); }

    KLevel& Enter(KRudNode& node)
    {
        return mLevels.emplace_back(node);
    }
    void Leave()
    {
        Forget(mLevels.back());
        mLevels.pop_back();
    }
    KLevel& Top() { return mLevels.back(); }
    KLevel& Parent() { return mLevels[mLevels.size() - 2]; }
    // Lets go of what the level keeps; later asks work it out anew.
    void Forget(KLevel& level)
    {
        level.mPlaces.clear();
        level.mKept = false;
        mScene.Forget(*level.mNode);
    }

    // Room for the places of the node on top at count times.
    void Reserve(size_t count)
    {
        mLevels.back().mPlaces.reserve(count);
        if (mLevels.back().mNode->GetChildCount() > 0)
            mScene.Reserve(*mLevels.back().mNode, count);
    }
    // Keeps the place of the node on top at time, where its values then
    // hang it.
    void Hang(KTime time, const KRudLocalValues& values)
    {
        mLevels.back().mPlaces.emplace(time.Get(), KRudHangPlace(File(Parent(), time), values));
    }

    // The node's global transform in the scene at time, kept for its
    // children when it has any.
    KRudAffineMatrix Scene(KRudNode& node, KTime time)
    {
        return node.GetChildCount() > 0 ? mScene.Global(node, time) : mScene.Evaluate(node, time);
    }
    // The file's place of the level's node at time.
    KRudFilePlace File(const KLevel& level, KTime time);
    // The values the file gives the level's node at time.
    static KRudLocalValues Values(const KLevel& level, KTime time);

private:
    // The way down; the root's at the front.
    std::vector<KLevel> mLevels;
    KRudNodeGlobalSamples mScene{KRudNode::eSOURCE_SET};
};

KRudLocalValues KTimedPlaces::Values(const KLevel& level, KTime time)
{
    KRudNode& node = *level.mNode;
    switch (level.mPlays) {
    case KLevel::KPlays::eHELD: return level.mHeld;
    case KLevel::KPlays::eCHANNELS: {
        KRudLocalValues values;
        KRudVector4* vectors[] = {&values.mTranslation, &values.mRotation, &values.mScaling};
        for (int c = 0; c < 3; ++c) {
            for (int axis = 0; axis < 3; ++axis)
                (*vectors[c])[axis] = level.mChannels->Get(c)->Get(axis)->GetCurve()->Evaluate(time);
        }
        return values;
    }
    case KLevel::KPlays::eOWN: break;
    }
    return KRudRounded({node.EvaluateLocalTranslation(time, true), node.EvaluateLocalRotation(time, true),
                        node.EvaluateLocalScaling(time, true)});
}

KRudFilePlace KTimedPlaces::File(const KLevel& level, KTime time)
{
    // Up to the nearest level that knows its place then, down from there.
    size_t known = size_t(&level - mLevels.data());
    KRudFilePlace place;
    for (; known > 0; --known) {
        const auto kept = mLevels[known].mPlaces.find(time.Get());
        if (kept != mLevels[known].mPlaces.end()) {
            place = kept->second;
            break;
        }
    }
    for (size_t below = known + 1; below <= size_t(&level - mLevels.data()); ++below) {
        KLevel& each = mLevels[below];
        place = KRudHangPlace(place, Values(each, time));
        if (each.mKept)
            each.mPlaces.emplace(time.Get(), place);
    }
    return place;
}

// Handed to each node: its ancestors' key times, whether one of their
// curves extrapolates, and whether one of them is written anew.
struct KAbove {
    std::vector<KTime> mKeyTimes;
    bool mExtrapolates = false;
    bool mWrittenAnew = false;
};

}  // namespace

std::unique_ptr<KFCurveNode> KRudWriterRud::TransformChannels(const KRudVector4& translation,
                                                              const KRudVector4& rotation,
                                                              const KRudVector4& scaling)
{
    const struct {
        int mLayerType;
        const KRudVector4& mValue;
    } kChannels[] = {{KFCurveNode::eLAYER_TRANSLATION, translation},
                     {KFCurveNode::eLAYER_EULER_ROTATION, rotation},
                     {KFCurveNode::eLAYER_SCALING, scaling}};
    std::unique_ptr<KFCurveNode> transform(KFCurveNode::Create("Transform"));
    for (int c = 0; c < 3; ++c) {
        const char* name = kTransformProperties[c];
        KFCurveNode* vector = KFCurveNode::Create(name, KDataTypeFindByName(name), kChannels[c].mLayerType);
        transform->Add(vector);
        for (int axis = 0; axis < 3; ++axis)
            vector->FindOrCreateChild(kAxisNames[axis], true)->GetCurve()->SetValue(float(kChannels[c].mValue[axis]));
    }
    return transform;
}

void KRudWriterRud::PlaceNodesInTake(KRudNode& root, const KRudTakeInfo& takeInfo)
{
    const char* take = takeInfo.mName.Buffer();
    const KRudTimeSpan& span = takeInfo.mLocalTimeSpan;
    mTakeTransforms.clear();
    // Nodes placed by their own values move by their own curves.
    if (mPlacements.empty())
        return;
    KRudScene* scene = root.GetScene();
    double rate = mFrameRate > 0.0 && std::isfinite(mFrameRate)
                      ? mFrameRate
                      : scene ? KTime::GetFrameRate(scene->GetGlobalTimeSettings().GetTimeMode()) : 0.0;
    if (!(rate > 0.0))
        rate = KTime::GetFrameRate(KTime::eMODE_DEFAULT);
    // A frame lasts a tick at least.
    const KFrames frames(std::min(rate, double(KTime::kTicksPerSecond)));

    // The scene is evaluated in the take; a node without a take node of it
    // plays its default take, as the scene plays it, and the file, with no
    // take block for it, its default values.
    std::unordered_set<const KRudNode*> inTake;
    // The nodes with a node placed at or below them: below the others only
    // what is written anew moves otherwise in the file.
    std::unordered_set<const KRudNode*> placing;
    KRudVisitNodesAfter(root, [&](KRudNode& node) {
        if (node.SetCurrentTakeNodeByName(take))
            inTake.insert(&node);
        bool below = PlacementOf(node) != nullptr;
        for (int i = 0; !below && i < node.GetChildCount(); ++i)
            below = placing.count(node.GetChild(i)) > 0;
        if (below)
            placing.insert(&node);
    });

    KTimedPlaces places(root);
    // Where the file is to have the node at time, for its points, moved
    // for its default place, to stay where the scene has them.
    KRudAffineMatrix pointsBack;
    const auto target = [&](KRudNode& node, KTime time) {
        const KRudAffineMatrix world = places.Scene(node, time);
        return PlacementOf(node) ? KRudAffineMatrix(world * pointsBack) : world;
    };
    // Whether the file has the node on top of the way down where the scene
    // has it at time.
    const auto holdsAt = [&](KRudNode& node, KTime time) {
        const KRudFilePlace place =
            KRudHangPlace(places.File(places.Parent(), time), KTimedPlaces::Values(places.Top(), time));
        return !Differ(place.mMatrix, target(node, time));
    };
    const auto holdsThroughout = [&](KRudNode& node, const std::vector<KTime>& times) {
        for (size_t i = 0; i < times.size(); ++i) {
            const auto holds = [&](KTime time) { return holdsAt(node, time); };
            if (!holds(times[i]) || (i > 0 && !frames.HoldBetween(times[i - 1], times[i], holds)))
                return false;
        }
        return true;
    };

    // The keys that hang the node where the scene has it: at the times,
    // and at the middle frame of two whose linear keys do not hold it
    // between them, until they do.
    const auto keysFor = [&](KRudNode& node, const std::vector<KTime>& times, bool& sheared) {
        const KPlacement* placement = PlacementOf(node);
        const auto keyAt = [&](KTime time, const KRudVector4& near) {
            KRudLocalFit fit;
            KKey key{time, KRudRounded(KRudLocalValuesFor(places.File(places.Parent(), time), target(node, time),
                                                          node.GetDefaultTranslation(), fit, &near)),
                     fit.mVanished};
            sheared = sheared || !fit.mExact;
            return key;
        };
        std::vector<KKey> atTimes;
        atTimes.reserve(times.size());
        KRudVector4 near = placement ? placement->mRotation : node.GetDefaultRotation();
        for (const KTime time : times) {
            atTimes.push_back(keyAt(time, near));
            near = atTimes.back().mValues.mRotation;
        }
        // Keys of a node scaled to nothing before it first shows turn as it
        // turns when it does.
        const auto shows = std::find_if(atTimes.begin(), atTimes.end(), [](const KKey& key) { return !key.mVanished; });
        for (auto key = atTimes.begin(); shows != atTimes.end() && key != shows; ++key)
            key->mValues.mRotation = shows->mValues.mRotation;

        std::vector<KKey> keys;
        keys.reserve(atTimes.size());
        const auto split = [&](const KKey& a, const KKey& b, auto& self) -> void {
            const bool holds = frames.HoldBetween(a.mTime, b.mTime, [&](KTime time) {
                const KRudFilePlace place = KRudHangPlace(places.File(places.Parent(), time), Between(a, b, time));
                return !Differ(place.mMatrix, target(node, time));
            });
            if (holds)
                return;
            const KKey middle = keyAt(frames.Middle(a.mTime, b.mTime), a.mValues.mRotation);
            self(a, middle, self);
            keys.push_back(middle);
            self(middle, b, self);
        };
        for (size_t i = 0; i < atTimes.size(); ++i) {
            if (i > 0)
                split(atTimes[i - 1], atTimes[i], split);
            keys.push_back(atTimes[i]);
        }
        return keys;
    };
    const auto write = [&](KRudNode& node, const std::vector<KKey>& keys) {
        const KPlacement* placement = PlacementOf(node);
        // Without keys, the channels hold the values of the one time.
        const KRudLocalValues held =
            keys.size() == 1 ? keys.front().mValues
            : placement      ? KRudLocalValues{placement->mTranslation, placement->mRotation, placement->mScaling}
                             : KRudLocalValues{node.GetDefaultTranslation(), node.GetDefaultRotation(),
                                               node.GetDefaultScaling()};
        std::unique_ptr<KFCurveNode> transform = TransformChannels(held.mTranslation, held.mRotation, held.mScaling);
        if (keys.size() > 1) {
            std::vector<KFCurveKey> curveKeys(keys.size());
            for (int c = 0; c < 3; ++c) {
                for (int axis = 0; axis < 3; ++axis) {
                    for (size_t k = 0; k < keys.size(); ++k) {
                        const KRudLocalValues& values = keys[k].mValues;
                        const KRudVector4* vectors[] = {&values.mTranslation, &values.mRotation, &values.mScaling};
                        curveKeys[k].Set(keys[k].mTime, float((*vectors[c])[axis]), eKFCURVE_INTERPOLATION_LINEAR);
                    }
                    transform->Get(c)->Get(axis)->GetCurve()->KeyReplaceAll(curveKeys.data(), int(curveKeys.size()));
                }
            }
        }
        return &*(mTakeTransforms[&node] = std::move(transform));
    };

    std::vector<KAbove> handed;
    KRudWalkNodes(
        root,
        [&](KRudNode& node) {
            const std::vector<KFCurve*> curves = TransformCurves(node);
            if (&node == &root) {
                handed.push_back({KeyTimes(curves, {}), Extrapolates(curves), false});
                return true;
            }
            const KAbove& above = handed.back();
            const KPlacement* placement = PlacementOf(node);
            const bool moves = placement || above.mWrittenAnew;
            // Nothing below moves otherwise in the file.
            if (!moves && !placing.count(&node)) {
                if (KRudIsLastChild(node))
                    places.Forget(places.Top());
                return false;
            }
            KAbove below{KeyTimes(curves, above.mKeyTimes), above.mExtrapolates || Extrapolates(curves),
                         above.mWrittenAnew};
            KLevel& level = places.Enter(node);
            const bool held = placement && (!inTake.count(&node) || !HasTransformChannels(node));
            if (held) {
                level.mPlays = KLevel::KPlays::eHELD;
                level.mHeld = {placement->mTranslation, placement->mRotation, placement->mScaling};
            } else if (!inTake.count(&node)) {
                level.mPlays = KLevel::KPlays::eHELD;
                level.mHeld = KRudRounded({node.EvaluateDefaultLocalTranslation(true),
                                           node.EvaluateDefaultLocalRotation(true),
                                           node.EvaluateDefaultLocalScaling(true)});
            }
            // Past the keys, up to the ends of the take, curves go on as
            // they extrapolate; without keys the take still has a place.
            std::vector<KTime> times = below.mKeyTimes;
            if (below.mExtrapolates && !times.empty() && span.mStart < span.mStop) {
                times.push_back(span.mStart);
                times.push_back(span.mStop);
                SortOnce(times);
            }
            if (times.empty())
                times.push_back(span.mStart);
            places.Reserve(times.size());
            if (placement)
                pointsBack = KRudAffineMatrix(KRudAffineMatrix(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                                               node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                                               node.GetGeometricScaling(KRudNode::eSOURCE_SET)) *
                                              placement->mPoints.Inverse());
            // Its own curves, or the values it holds, while they keep it in
            // place; else channels written anew.
            // Its places at its key times, which its children ask for
            // first, are worked out while its parent's are kept: from the
            // keys when it has them.
            const bool playsAsItIs = !placement || held;
            if (moves && (!playsAsItIs || !holdsThroughout(node, times))) {
                bool sheared = false;
                const std::vector<KKey> keys = keysFor(node, times, sheared);
                level.mChannels = write(node, keys);
                level.mPlays = KLevel::KPlays::eCHANNELS;
                below.mWrittenAnew = true;
                if (sheared && mShearWarned.insert(&node).second)
                    Warn(node, "is sheared at times while it plays, which the format cannot hold: written at its "
                               "nearest translation, rotation and scaling there");
                for (size_t k = 0; node.GetChildCount() > 0 && k < keys.size(); ++k)
                    places.Hang(keys[k].mTime, keys[k].mValues);
            } else if (node.GetChildCount() > 0) {
                for (const KTime time : times) {
                    places.Scene(node, time);
                    places.File(level, time);
                }
            }
            // Its parent's are needed no more once its last child has its
            // own.
            if (KRudIsLastChild(node))
                places.Forget(places.Parent());
            handed.push_back(std::move(below));
            return true;
        },
        [&](KRudNode& node) {
            handed.pop_back();
            if (&node != &root)
                places.Leave();
        });
}

}  // namespace rudsdk_20102
