// KRudWriterRud: where the file places each node while a take plays.
//
// A node the file places otherwise than by its own values (PlaceNodes)
// moves otherwise too: its curves, made for the pivots, offsets, rotation
// space or inheritance the file does not hold, would take it elsewhere as
// soon as they play. Its local transform channels are written anew for
// each take instead: a key at every time a key of its own or of an
// ancestor's local transform lies, holding the local values that hang it,
// as the file hangs it, at its world place then (its points moved as for
// its default place). Linear keys between two such times hold it only
// where its motion is as plain; where they do not at a frame between
// them, every frame between them is keyed. Where a curve goes on past its
// keys as it extrapolates (a cycle, a slope), which keys alone do not, the
// ends of the take count as key times too. A node below one so written
// keeps its own curves while they keep it in place, and is written anew
// the same way when they do not.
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
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/rud/write/internal/krudwriterrudfileplace.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/kdatatype.h"

namespace rudsdk_20102 {

namespace {

const char* const kTransformProperties[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
const char* const kAxisNames[] = {"X", "Y", "Z"};

// The curves of the node's local transform in the take, that exist.
std::vector<KFCurve*> TransformCurves(KRudNode& node, const char* take)
{
    std::vector<KFCurve*> curves;
    for (const char* name : kTransformProperties) {
        KRudProperty property = node.FindProperty(name);
        for (int axis = 0; property.IsValid() && axis < 3; ++axis) {
            if (KFCurve* curve = property.GetKFCurve(kAxisNames[axis], take))
                curves.push_back(curve);
        }
    }
    return curves;
}

bool HasTransformChannels(KRudNode& node, const char* take)
{
    for (const char* name : kTransformProperties) {
        KRudProperty property = node.FindProperty(name);
        if (property.IsValid() && property.GetKFCurveNode(false, take))
            return true;
    }
    return false;
}

// The times of the curves' keys, sorted, each once.
std::vector<KTime> KeyTimes(const std::vector<KFCurve*>& curves)
{
    std::vector<KTime> times;
    for (const KFCurve* curve : curves) {
        for (int k = 0; k < curve->KeyGetCount(); ++k)
            times.push_back(curve->KeyGetTime(k));
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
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

// Whether two places differ by more than the single floats of the file's
// channels account for.
bool Differ(const KRudAffineMatrix& a, const KRudAffineMatrix& b)
{
    double size = 1.0;
    for (int i = 0; i < 16; ++i)
        size = std::max(size, std::fabs(b.Data()[i]));
    return AffineMatrixCompare(a.Data(), b.Data(), 1e-6 * size) != 0;
}

// The places the file gives a node at the times asked for, each worked
// out once from its parent's while the nodes below it are written; the
// root's (no node) at the origin.
struct KFilePlaces {
    KRudNode* mNode = nullptr;
    std::shared_ptr<KFilePlaces> mParent;
    std::unordered_map<int64_t, KRudFilePlace> mAt;
};

// A node's local values at sampled times, and the channels they make.
struct KSamples {
    std::vector<KTime> mTimes;
    std::vector<KRudLocalValues> mValues;
    bool mSheared = false;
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
    rate = std::min(rate, double(KTime::kTicksPerSecond));
    // The scene is evaluated in the take. A node without it has no
    // channels in the take to write anew.
    std::unordered_set<const KRudNode*> inTake;
    KRudVisitNodes(root, [take, &inTake](KRudNode& node) {
        if (node.SetCurrentTakeNodeByName(take))
            inTake.insert(&node);
    });

    // The node's local values in the file at time: its written channels',
    // its placement's, or its own.
    const auto fileValues = [&](KRudNode& node, KTime time) {
        const auto written = mTakeTransforms.find(&node);
        if (written != mTakeTransforms.end()) {
            KRudLocalValues values;
            KRudVector4* vectors[] = {&values.mTranslation, &values.mRotation, &values.mScaling};
            for (int c = 0; c < 3; ++c) {
                for (int axis = 0; axis < 3; ++axis)
                    (*vectors[c])[axis] = written->second->Get(c)->Get(axis)->GetCurve()->Evaluate(time);
            }
            return values;
        }
        if (const KPlacement* placement = PlacementOf(node))
            return KRudLocalValues{placement->mTranslation, placement->mRotation, placement->mScaling};
        return KRudRounded({node.EvaluateLocalTranslation(time, true), node.EvaluateLocalRotation(time, true),
                            node.EvaluateLocalScaling(time, true)});
    };
    // Where the file has a node written already at time: hung from the
    // root's origin through its ancestors.
    const auto placeOf = [&](KFilePlaces& places, KTime time) {
        std::vector<KFilePlaces*> unknown;
        KRudFilePlace place;
        for (KFilePlaces* each = &places; each->mNode; each = each->mParent.get()) {
            const auto known = each->mAt.find(time.Get());
            if (known != each->mAt.end()) {
                place = known->second;
                break;
            }
            unknown.push_back(each);
        }
        for (auto each = unknown.rbegin(); each != unknown.rend(); ++each) {
            place = KRudHangPlace(place, fileValues(*(*each)->mNode, time));
            (*each)->mAt.emplace(time.Get(), place);
        }
        return place;
    };
    // Where the file is to have the node at time, for its points, moved
    // for its default place, to stay where the scene has them.
    const auto target = [&](KRudNode& node, KTime time) {
        const KRudAffineMatrix& world = node.EvaluateGlobalTransform(time);
        const KPlacement* placement = PlacementOf(node);
        if (!placement)
            return world;
        const KRudAffineMatrix geometric(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                         node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                         node.GetGeometricScaling(KRudNode::eSOURCE_SET));
        return KRudAffineMatrix(world * geometric * placement->mPoints.Inverse());
    };
    const auto sample = [&](KRudNode& node, KFilePlaces& parent, const std::vector<KTime>& times) {
        KSamples samples;
        KRudVector4 previous = PlacementOf(node) ? PlacementOf(node)->mRotation : node.GetDefaultRotation();
        for (const KTime time : times) {
            bool exact = true;
            const KRudLocalValues values = KRudLocalValuesFor(placeOf(parent, time), target(node, time),
                                                              node.GetDefaultTranslation(), exact, &previous);
            previous = values.mRotation;
            samples.mTimes.push_back(time);
            samples.mValues.push_back(KRudRounded(values));
            samples.mSheared = samples.mSheared || !exact;
        }
        return samples;
    };
    const auto write = [&](KRudNode& node, const KSamples& samples) {
        const KRudVector4 defaults[3] = {
            PlacementOf(node) ? PlacementOf(node)->mTranslation : node.GetDefaultTranslation(),
            PlacementOf(node) ? PlacementOf(node)->mRotation : node.GetDefaultRotation(),
            PlacementOf(node) ? PlacementOf(node)->mScaling : node.GetDefaultScaling()};
        std::unique_ptr<KFCurveNode> transform = TransformChannels(defaults[0], defaults[1], defaults[2]);
        std::vector<KFCurveKey> keys(samples.mTimes.size());
        for (int c = 0; c < 3; ++c) {
            for (int axis = 0; axis < 3; ++axis) {
                for (size_t s = 0; s < keys.size(); ++s) {
                    const KRudLocalValues& values = samples.mValues[s];
                    const KRudVector4* vectors[] = {&values.mTranslation, &values.mRotation, &values.mScaling};
                    keys[s].Set(samples.mTimes[s], float((*vectors[c])[axis]), eKFCURVE_INTERPOLATION_LINEAR);
                }
                if (!keys.empty())
                    transform->Get(c)->Get(axis)->GetCurve()->KeyReplaceAll(keys.data(), int(keys.size()));
            }
        }
        mTakeTransforms[&node] = std::move(transform);
    };
    // The frame times strictly between two times.
    const auto framesBetween = [rate](KTime start, KTime stop) {
        std::vector<KTime> frames;
        const double period = double(KTime::kTicksPerSecond) / rate;
        for (double frame = std::floor(double(start.Get()) / period) + 1.0;; frame += 1.0) {
            const KTime time(int64_t(std::llround(frame * period)));
            if (!(time < stop))
                break;
            if (start < time)
                frames.push_back(time);
        }
        return frames;
    };
    // Whether the file has the node where the scene has it at each time.
    const auto holds = [&](KRudNode& node, KFilePlaces& parent, const std::vector<KTime>& times) {
        return std::all_of(times.begin(), times.end(), [&](KTime time) {
            const KRudFilePlace place = KRudHangPlace(placeOf(parent, time), fileValues(node, time));
            return !Differ(place.mMatrix, target(node, time));
        });
    };

    // Handed to each node: its ancestors' key times, whether one of their
    // curves extrapolates, whether one of them is written anew, and its
    // parent's places.
    struct KAbove {
        std::vector<KTime> mKeyTimes;
        bool mExtrapolates = false;
        bool mWrittenAnew = false;
        std::shared_ptr<KFilePlaces> mPlaces;
    };
    KRudVisitNodes(root, KAbove(), [&](KRudNode& node, const KAbove& above) {
        const std::vector<KFCurve*> curves = TransformCurves(node, take);
        if (&node == &root)
            return KAbove{KeyTimes(curves), Extrapolates(curves), false, std::make_shared<KFilePlaces>()};
        std::vector<KTime> times = KeyTimes(curves);
        times.insert(times.end(), above.mKeyTimes.begin(), above.mKeyTimes.end());
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        KFilePlaces& parent = *above.mPlaces;
        // Its places are known once its channels are.
        KAbove below{times, above.mExtrapolates || Extrapolates(curves), above.mWrittenAnew,
                     std::make_shared<KFilePlaces>(KFilePlaces{&node, above.mPlaces, {}})};
        const bool placed = PlacementOf(node) != nullptr;
        if ((!placed && !above.mWrittenAnew) || inTake.count(&node) == 0)
            return below;
        // Past the keys, up to the ends of the take, curves go on as they
        // extrapolate.
        if (below.mExtrapolates && !times.empty() && span.mStart < span.mStop) {
            times.push_back(span.mStart);
            times.push_back(span.mStop);
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());
        }
        if (!placed) {
            // Its own curves, hung from its parent's new ones.
            std::vector<KTime> checked = times;
            for (size_t i = 1; i < times.size(); ++i) {
                const std::vector<KTime> frames = framesBetween(times[i - 1], times[i]);
                checked.insert(checked.end(), frames.begin(), frames.end());
            }
            if (holds(node, parent, checked))
                return below;
        } else if (times.empty() && !HasTransformChannels(node, take)) {
            return below;
        }
        KSamples samples = sample(node, parent, times);
        write(node, samples);
        // Every frame between two keys that linear keys do not hold there.
        std::vector<KTime> refined;
        for (size_t i = 0; i < times.size(); ++i) {
            refined.push_back(times[i]);
            if (i + 1 == times.size())
                break;
            const std::vector<KTime> frames = framesBetween(times[i], times[i + 1]);
            if (!holds(node, parent, frames))
                refined.insert(refined.end(), frames.begin(), frames.end());
        }
        if (refined.size() > times.size()) {
            samples = sample(node, parent, refined);
            write(node, samples);
        }
        if (samples.mSheared && mShearWarned.insert(&node).second)
            Warn(node, "is sheared at times while it plays, which the format cannot hold: written at its nearest "
                       "translation, rotation and scaling there");
        below.mWrittenAnew = true;
        return below;
    });
}

}  // namespace rudsdk_20102
