// KRudWriterRud: where the file places each node while a take plays.
//
// A node the file places otherwise than by its own values (PlaceNodes)
// moves otherwise too: its curves, made for the pivots, offsets, rotation
// space or inheritance the file does not hold, would take it elsewhere as
// soon as they play, and so would its default values while its ancestors
// move, whether or not it has a take node of its own. Its local transform
// channels are written anew for each take instead.
//
// Most such nodes inherit their parent's rotation and scaling apart
// ("RrSs") from a parent the file places as the scene does, its rotation
// and scaling the scene's: what the node adds to its parent's place is
// then what its own values make of it (its translation moved by its
// pivots, its rotation turned in its rotation space, its scaling), and the
// file holds exactly that, whatever its ancestors do. Such a node is
// sampled at its own key times and the frames between them where one of
// its curves moves, and its place is again one the scene has, for its
// children to hang from as they do in the scene.
//
// Elsewhere (another inherit type, a parent placed otherwise, a root that
// moves) the file's place of a node depends on its ancestors': it is
// sampled at their key times too, and its values at each time are those
// that hang it, as the file hangs it, at its world place then (its points
// moved as for its default place). A node below one so written keeps its
// own curves, byte for byte, where they keep it in place at every time,
// and is written anew the same way where they do not.
//
// Of the samples, the keys kept are those linear curves need to pass near
// every one (internal/krudwriterrudkeythinning.h): nothing is looked at
// but the frames and key times themselves, each once, and a take of a
// million seconds costs its frames, not their square. Where a curve goes
// on past its keys (a cycle, a slope) the ends of the take are sampled
// too; a take with no key time at all still plays its channels' values,
// its place at its start.
//
// The walk goes once through the hierarchy, a node before its children: a
// node's place in the scene and in the file at a time is worked out from
// its parent's at that time, kept while its children may ask for it and
// let go once they have theirs, so that the work grows with the nodes
// times their own sample times and what is kept with the keys written.
//
// A place with a shear has no translation, rotation and scaling: the
// nearest ones are written and the node is named in a warning.

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvesampletimes.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"
#include "rudfilesdk/formats/rud/write/internal/krudwriterrudfileplace.h"
#include "rudfilesdk/formats/rud/write/internal/krudwriterrudkeythinning.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeglobalsamples.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeownplace.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/kdatatype.h"

namespace rudsdk_20102 {

namespace {

const char* const kTransformProperties[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
const char* const kTransformChannels[] = {"T", "R", "S"};
const char* const kAxisNames[] = {"X", "Y", "Z"};

// How far the file may have a node that keeps its own curves from where
// the scene has it, against the size of what is measured.
constexpr double kTolerance = 5e-7;
// What single floats round by, a few units in their last place.
constexpr double kRounding = 4.0 / 16777216.0;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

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

// The key times of the node's transform curves, and the stretches where
// they move, up to the take's ends.
void AddTransformCurves(KFCurveSampleTimes& times, KRudNode& node, const KRudTimeSpan& span)
{
    for (const KFCurve* curve : TransformCurves(node))
        times.AddCurve(*curve, span.mStart, span.mStop);
}

// The node's local values in the scene at time, limits applied.
KRudLocalValues SceneValues(KRudNode& node, KTime time)
{
    return {node.EvaluateLocalTranslation(time, true), node.EvaluateLocalRotation(time, true),
            node.EvaluateLocalScaling(time, true)};
}

// Whether the key holds the values, single floats as the file holds them.
bool HoldsValues(const KRudFileKey& key, const KRudLocalValues& values)
{
    const KRudVector4* vectors[] = {&values.mTranslation, &values.mRotation, &values.mScaling};
    for (int c = 0; c < 9; ++c) {
        if (key.mValues[c] != float((*vectors[c / 3])[c % 3]))
            return false;
    }
    return true;
}

// Whether the file's place of a node that keeps its values stands off the
// scene's by more than they may: the turn and scaling against their
// largest entry, above what the angles' single floats round by; the
// translation against the longer of the node's and its parent's distance
// from the origin, which a single float of the node's translation rounds
// through its parent within.
bool Differ(const KRudAffineMatrix& file, const KRudAffineMatrix& scene, const KRudAffineMatrix& parent,
            const KRudLocalValues& values)
{
    double size = 0.0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            size = std::max(size, std::fabs(scene[row][column]));
    }
    double turn = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        turn += std::fabs(values.mRotation[axis]) * kRadiansPerDegree;
    const double partTolerance = size * (kTolerance + kRounding * (1.0 + turn));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!(std::fabs(file[row][column] - scene[row][column]) <= partTolerance))
                return true;
        }
    }
    const double distance = std::max(scene.GetT().Length(), parent.GetT().Length());
    for (int axis = 0; axis < 3; ++axis) {
        if (!(std::fabs(file[3][axis] - scene[3][axis]) <= kTolerance * distance))
            return true;
    }
    return false;
}

// What the file plays a node by in the take.
enum class KPlays {
    // Values it holds throughout: its default ones, or its placement's.
    eHELD,
    // Its own curves, as the scene plays them.
    eOWN,
    // Channels written anew.
    eCHANNELS
};

// One node of the walk's way down from the root.
struct KLevel {
    // Samplers of frames a period apart.
    KLevel(KRudNode& node, double period) : mNode(&node), mTimes(period) {}

    KRudNode* mNode;
    // The file's place has the scene's rotation and scaling throughout the
    // take (a child that inherits them apart hangs from it as in the
    // scene).
    bool mSceneParts = false;
    // A node below asks for its places at times; kept until let go.
    bool mFeeds = false;
    bool mKept = true;
    KPlays mPlays = KPlays::eOWN;
    KRudLocalValues mHeld;
    const KFCurveNode* mChannels = nullptr;
    // A placed node's points are moved: the place asked of it is the
    // scene's moved back by mPointsBack, from its place in the file to the
    // one asked of it.
    bool mMovesPoints = false;
    KRudAffineMatrix mPointsBack;
    // The key times of its own and its ancestors' curves, and where they
    // move: what a node below that depends on its ancestors samples.
    KFCurveSampleTimes mTimes;
    // Its places in the file at the times asked for.
    std::unordered_map<int64_t, KRudFilePlace> mPlaces;
};

// The places of the nodes on the walk's way down, in the scene and in the
// file, at times.
class KTimedPlaces {
public:
    KTimedPlaces(KRudNode& root, double period) : mPeriod(period) { mLevels.emplace_back(root, period); }

    KLevel& Enter(KRudNode& node) { return mLevels.emplace_back(node, mPeriod); }
    void Leave()
    {
        Forget(mLevels.back());
        mLevels.pop_back();
    }
    size_t TopIndex() const { return mLevels.size() - 1; }
    KLevel& At(size_t index) { return mLevels[index]; }
    // Lets go of what the level keeps; later asks work it out anew.
    void Forget(KLevel& level)
    {
        level.mPlaces.clear();
        level.mKept = false;
        mScene.Forget(*level.mNode);
    }
    // An empty sampler of the take's frames.
    KFCurveSampleTimes Times() const { return KFCurveSampleTimes(mPeriod); }

    // The level's node's global transform in the scene at time; kept when
    // nodes below ask for it.
    KRudAffineMatrix Scene(size_t index, KTime time);
    // Where the file is to have the level's node at time: where the scene
    // has it, moved for its points.
    KRudAffineMatrix Target(size_t index, KTime time)
    {
        const KRudAffineMatrix scene = Scene(index, time);
        const KLevel& level = mLevels[index];
        return level.mMovesPoints ? KRudAffineMatrix(scene * level.mPointsBack) : scene;
    }
    // The file's place of the level's node at time.
    KRudFilePlace File(size_t index, KTime time);
    // The values the file gives the level's node at time.
    static KRudLocalValues Values(const KLevel& level, KTime time);

private:
    // The file's place of a level whose rotation and scaling are the
    // scene's: the scene's, as its evaluation kept them.
    KRudFilePlace SceneParts(size_t index, KTime time);

    double mPeriod;
    // The way down; the root's at the front. References stay as levels
    // are entered below.
    std::deque<KLevel> mLevels;
    KRudNodeGlobalSamples mScene{KRudNode::eSOURCE_SET};
};

KRudAffineMatrix KTimedPlaces::Scene(size_t index, KTime time)
{
    // From the nearest level up whose parent keeps its place then, each
    // kept on the way for the nodes below.
    size_t from = index;
    while (from > 0 && !mScene.Find(*mLevels[from - 1].mNode, time))
        --from;
    for (size_t level = from; level < index; ++level) {
        if (mLevels[level].mKept)
            mScene.Global(*mLevels[level].mNode, time);
    }
    KLevel& level = mLevels[index];
    return level.mFeeds && level.mKept ? mScene.Global(*level.mNode, time) : mScene.Evaluate(*level.mNode, time);
}

KRudFilePlace KTimedPlaces::SceneParts(size_t index, KTime time)
{
    KRudFilePlace place;
    place.mMatrix = Scene(index, time);
    // Not kept, the evaluation is the node's own last one.
    const KRudNodeTransformCache* kept = mScene.Find(*mLevels[index].mNode, time);
    const KRudNodeTransformCache& evaluation = kept ? *kept : mLevels[index].mNode->GetTransformData().mTimeCache;
    std::copy(evaluation.mGlobalRotation, evaluation.mGlobalRotation + 12, place.mRotation.begin());
    place.mScaling = KRudVector4(evaluation.mGlobalScaling[0], evaluation.mGlobalScaling[5],
                                 evaluation.mGlobalScaling[10]);
    return place;
}

KRudLocalValues KTimedPlaces::Values(const KLevel& level, KTime time)
{
    switch (level.mPlays) {
    case KPlays::eHELD: return level.mHeld;
    case KPlays::eCHANNELS: {
        KRudLocalValues values;
        KRudVector4* vectors[] = {&values.mTranslation, &values.mRotation, &values.mScaling};
        for (int c = 0; c < 3; ++c) {
            for (int axis = 0; axis < 3; ++axis)
                (*vectors[c])[axis] = level.mChannels->Get(c)->Get(axis)->GetCurve()->Evaluate(time);
        }
        return values;
    }
    case KPlays::eOWN: break;
    }
    return KRudRounded(SceneValues(*level.mNode, time));
}

KRudFilePlace KTimedPlaces::File(size_t index, KTime time)
{
    // Up to the nearest level that knows its place then: the root's, at
    // the origin of the file; one with the scene's parts; one that kept
    // it. Down from there, kept on the way.
    size_t known = index;
    const auto knows = [&](const KLevel& level) {
        return level.mSceneParts || level.mPlaces.count(time.Get()) > 0;
    };
    while (known > 0 && !knows(mLevels[known]))
        --known;
    KRudFilePlace place;
    if (known > 0)
        place = mLevels[known].mSceneParts ? SceneParts(known, time) : mLevels[known].mPlaces.at(time.Get());
    else if (mLevels.front().mSceneParts)
        place = SceneParts(0, time);
    for (size_t below = known + 1; below <= index; ++below) {
        KLevel& level = mLevels[below];
        place = KRudHangPlace(place, Values(level, time));
        if (level.mFeeds && level.mKept)
            level.mPlaces.emplace(time.Get(), place);
    }
    return place;
}

// How long the node's pivots and offsets are, about which its translation
// turns.
double Lever(const KRudNode& node)
{
    constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;
    return node.GetRotationOffset(kSource).Length() + node.GetRotationPivot(kSource).Length() +
           node.GetScalingOffset(kSource).Length() + node.GetScalingPivot(kSource).Length();
}

// The place a node's own values give it, as local values near the turn
// before; limits applied.
KRudLocalValues OwnValues(KRudNode& node, KTime time, const KRudVector4& near)
{
    return KRudOwnValues(KRudEvaluateOwnPlace(node, &time, KRudNode::eSOURCE_SET), &near);
}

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
                      : scene ? scene->GetGlobalTimeSettings().GetFrameRate() : 0.0;
    if (!(rate > 0.0))
        rate = KTime::GetFrameRate(KTime::eMODE_DEFAULT);
    // A frame lasts a tick at least.
    const double period = double(KTime::kTicksPerSecond) / std::min(rate, double(KTime::kTicksPerSecond));

    // The scene is evaluated in the take; a node without a take node of it
    // plays its default take, as the scene plays it, and so does the file
    // where that has keys (KRudPlayedTake); where it has none, the file
    // plays the node's default values, with no take block for it.
    std::unordered_set<const KRudNode*> inTake;
    // The nodes whose place in the file has the scene's rotation and
    // scaling throughout the take: below a root that stands at the origin
    // throughout, those placed by their own values or, inheriting their
    // parent's rotation and scaling apart, by what their own values make
    // of their place.
    std::unordered_set<const KRudNode*> sceneParts;
    KRudVisitNodes(root, true, [&](KRudNode& node, bool partsAbove) {
        if (KRudPlayedTake(node, take))
            inTake.insert(&node);
        bool parts = partsAbove;
        if (&node == &root) {
            const std::vector<KFCurve*> curves = TransformCurves(node);
            parts = std::none_of(curves.begin(), curves.end(), [](const KFCurve* c) { return c->KeyGetCount() > 0; }) &&
                    AffineMatrixCompare(node.EvaluateGlobalTransform(span.mStart).Data(), KRudAffineMatrix().Data(),
                                        1e-12) == 0;
        } else if (PlacementOf(node)) {
            int inheritType = KRudTransformDefinition::eINHERIT_RRSS;
            node.GetTransformationInheritType(inheritType);
            parts = parts && inheritType == KRudTransformDefinition::eINHERIT_RRSS;
        }
        if (parts)
            sceneParts.insert(&node);
        return parts;
    });
    // The nodes with a node placed at or below them (below the others,
    // placed by the scene's parts, nothing moves otherwise in the file),
    // and those with a node below whose place depends on theirs.
    std::unordered_set<const KRudNode*> placing;
    std::unordered_set<const KRudNode*> feeding;
    KRudVisitNodesAfter(root, [&](KRudNode& node) {
        bool placed = PlacementOf(node) != nullptr;
        bool feeds = false;
        for (int i = 0; i < node.GetChildCount(); ++i) {
            const KRudNode* child = node.GetChild(i);
            placed = placed || placing.count(child) > 0;
            feeds = feeds || feeding.count(child) > 0 || !sceneParts.count(child);
        }
        if (placed)
            placing.insert(&node);
        if (feeds)
            feeding.insert(&node);
    });

    KTimedPlaces places(root, period);
    KLevel& rootLevel = places.At(0);
    rootLevel.mSceneParts = sceneParts.count(&root) > 0;
    rootLevel.mFeeds = feeding.count(&root) > 0;
    if (rootLevel.mFeeds)
        AddTransformCurves(rootLevel.mTimes, root, span);

    // The keys the thinning keeps of the samples a node's values give at
    // its times.
    const auto sampleKeys = [&](KRudNode& node, KFCurveSampleTimes& times, const auto& valuesAt) {
        if (times.IsEmpty())
            times.AddTime(span.mStart);
        KRudKeyThinning thinning(Lever(node));
        times.ForEach([&](KTime time) { thinning.Add(valuesAt(time)); });
        return thinning.Finish();
    };
    const auto write = [&](KRudNode& node, const std::vector<KRudFileKey>& keys) {
        const KPlacement* placement = PlacementOf(node);
        // Without keys, the channels hold the values of the one time.
        const KRudFileKey& only = keys.front();
        const KRudLocalValues held =
            keys.size() == 1
                ? KRudLocalValues{KRudVector4(only.mValues[0], only.mValues[1], only.mValues[2]),
                                  KRudVector4(only.mValues[3], only.mValues[4], only.mValues[5]),
                                  KRudVector4(only.mValues[6], only.mValues[7], only.mValues[8])}
            : placement ? KRudLocalValues{placement->mTranslation, placement->mRotation, placement->mScaling}
                        : KRudLocalValues{node.GetDefaultTranslation(), node.GetDefaultRotation(),
                                          node.GetDefaultScaling()};
        std::unique_ptr<KFCurveNode> transform = TransformChannels(held.mTranslation, held.mRotation, held.mScaling);
        if (keys.size() > 1) {
            std::vector<KFCurveKey> curveKeys(keys.size());
            for (int c = 0; c < 9; ++c) {
                for (size_t k = 0; k < keys.size(); ++k)
                    curveKeys[k].Set(keys[k].mTime, keys[k].mValues[c], eKFCURVE_INTERPOLATION_LINEAR);
                transform->Get(c / 3)->Get(c % 3)->GetCurve()->KeyReplaceAll(curveKeys.data(), int(curveKeys.size()));
            }
        }
        return &*(mTakeTransforms[&node] = std::move(transform));
    };

    KRudWalkNodes(
        root,
        [&](KRudNode& node) {
            if (&node == &root)
                return true;
            // Nothing below moves otherwise in the file.
            if (sceneParts.count(&node) && !placing.count(&node)) {
                if (KRudIsLastChild(node))
                    places.Forget(places.At(places.TopIndex()));
                return false;
            }
            const size_t parentIndex = places.TopIndex();
            KLevel& parent = places.At(parentIndex);
            KLevel& level = places.Enter(node);
            const size_t index = parentIndex + 1;
            level.mSceneParts = sceneParts.count(&node) > 0;
            level.mFeeds = feeding.count(&node) > 0;
            const KPlacement* placement = PlacementOf(node);
            const bool held = placement && (!inTake.count(&node) || !HasTransformChannels(node));
            if (held) {
                level.mPlays = KPlays::eHELD;
                level.mHeld = {placement->mTranslation, placement->mRotation, placement->mScaling};
            } else if (!inTake.count(&node)) {
                level.mPlays = KPlays::eHELD;
                level.mHeld = KRudRounded({node.EvaluateDefaultLocalTranslation(true),
                                           node.EvaluateDefaultLocalRotation(true),
                                           node.EvaluateDefaultLocalScaling(true)});
            }
            level.mMovesPoints = placement != nullptr;
            if (placement) {
                constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;
                const KRudAffineMatrix geometric(node.GetGeometricTranslation(kSource),
                                                 node.GetGeometricRotation(kSource), node.GetGeometricScaling(kSource));
                level.mPointsBack = KRudAffineMatrix(geometric * placement->mPoints.Inverse());
            }
            // What a node that depends on its ancestors samples: their
            // times and its own.
            if (level.mFeeds || !level.mSceneParts) {
                level.mTimes = parent.mTimes;
                AddTransformCurves(level.mTimes, node, span);
            }

            if (level.mSceneParts && placement) {
                // What its own values make of its place, at its own times.
                KFCurveSampleTimes times = places.Times();
                AddTransformCurves(times, node, span);
                KRudVector4 near = placement->mRotation;
                const std::vector<KRudFileKey> keys = sampleKeys(node, times, [&](KTime time) {
                    const KRudLocalValues values = OwnValues(node, time, near);
                    near = values.mRotation;
                    return KRudTimedValues{time, values};
                });
                const bool asHeld = held && keys.size() == 1 && HoldsValues(keys.front(), level.mHeld);
                if (!asHeld) {
                    level.mChannels = write(node, keys);
                    level.mPlays = KPlays::eCHANNELS;
                }
            } else if (!level.mSceneParts) {
                KFCurveSampleTimes times = level.mTimes;
                if (times.IsEmpty())
                    times.AddTime(span.mStart);
                // Its own curves, or the values it holds, while they keep
                // it in place at every time.
                bool holds = !placement || held;
                if (holds) {
                    times.ForEach([&](KTime time) {
                        if (!holds)
                            return;
                        const KRudFilePlace above = places.File(parentIndex, time);
                        const KRudLocalValues values = KTimedPlaces::Values(level, time);
                        holds = !Differ(KRudHangPlace(above, values).mMatrix, places.Target(index, time),
                                        above.mMatrix, values);
                    });
                }
                if (!holds) {
                    // The values that hang it at its world place then.
                    bool sheared = false;
                    KRudVector4 near = placement ? placement->mRotation : node.GetDefaultRotation();
                    const std::vector<KRudFileKey> keys = sampleKeys(node, times, [&](KTime time) {
                        const KRudFilePlace above = places.File(parentIndex, time);
                        const bool collapsed =
                            above.mScaling[0] == 0.0 || above.mScaling[1] == 0.0 || above.mScaling[2] == 0.0;
                        // Along an axis the parent keeps nothing of, the
                        // node keeps what its own values make of it.
                        const KRudLocalValues own = collapsed ? OwnValues(node, time, near) : KRudLocalValues{};
                        KRudLocalFit fit;
                        const KRudLocalValues values =
                            KRudLocalValuesFor(above, places.Target(index, time), own, fit, &near);
                        sheared = sheared || !fit.mExact;
                        near = values.mRotation;
                        return KRudTimedValues{time, values, fit.mVanished};
                    });
                    level.mChannels = write(node, keys);
                    level.mPlays = KPlays::eCHANNELS;
                    if (sheared && mShearWarned.insert(&node).second)
                        Warn(node, "is sheared at times while it plays, which the format cannot hold: written at "
                                   "its nearest translation, rotation and scaling there");
                }
            }
            // Its parent's places are needed no more once its last child
            // has its own.
            if (KRudIsLastChild(node))
                places.Forget(parent);
            return true;
        },
        [&](KRudNode& node) {
            if (&node != &root)
                places.Leave();
        });
}

}  // namespace rudsdk_20102
