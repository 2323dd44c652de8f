// Taking the pivots out of a rig keeps every take's motion: each node
// stands where the rig had it at every frame of every take and at every key
// time, in the scene and once written as RUD 6 and read back. The rigs have
// pre-rotations, pivots and offsets; their takes are keyed at times of
// their own, over spans of their own, with values without keys and curves
// that go on past their keys; a node may be keyed in one take only, or in
// none; one is mirrored, turns three times and stands far out, one is held
// by its limits, another ends a deep chain.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "tests/formats/support/krudwritermakers.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

constexpr double kFrameRate = 30.0;
constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;

KTime Seconds(double seconds)
{
    KTime time;
    time.SetSecondDouble(seconds);
    return time;
}

struct KKey {
    double mSeconds;
    float mValue;
    uint32_t mInterpolation = eKFCURVE_INTERPOLATION_LINEAR;
};

// The channel ("X", "Y" or "Z") of one of the node's "Lcl" properties in
// the take, made with the take where the node has none; keyed when keys
// are given.
KFCurve* Channel(KRudNode& node, const char* property, const char* take, const char* channel,
                 const std::vector<KKey>& keys = {})
{
    node.CreateTakeNode(take);
    KRudProperty found = node.FindProperty(property);
    found.GetKFCurveNode(true, take)->CreateMissingCurves();
    KFCurve* curve = found.GetKFCurve(channel, take);
    curve->ReserveKeys(int(keys.size()));
    for (size_t k = 0; k < keys.size(); ++k)
        curve->KeySet(int(k), Seconds(keys[k].mSeconds), keys[k].mValue, keys[k].mInterpolation);
    return curve;
}

void GoesOn(KFCurve* curve, bool after, int extrapolation)
{
    if (after) {
        curve->SetPostExtrapolation(extrapolation);
        curve->SetPostExtrapolationCount(-1);
    } else {
        curve->SetPreExtrapolation(extrapolation);
        curve->SetPreExtrapolationCount(-1);
    }
}

KRudNode* Add(KRudScene& scene, KRudNode& parent, const char* name)
{
    KRudNode* node = KRudNode::CreateInScene(&scene, name);
    parent.AddChild(node);
    return node;
}

// Every pivot feature the conversion folds or re-expresses.
void Pivot(KRudNode& node, const KRudVector4& preRotation, const KRudVector4& rotationPivot,
           const KRudVector4& scalingPivot, const KRudVector4& rotationOffset, const KRudVector4& scalingOffset)
{
    node.SetRotationActive(true);
    node.SetPreRotation(kSource, preRotation);
    node.SetRotationPivot(kSource, rotationPivot);
    node.SetScalingPivot(kSource, scalingPivot);
    node.SetRotationOffset(kSource, rotationOffset);
    node.SetScalingOffset(kSource, scalingOffset);
}

struct KTake {
    const char* mName;
    double mStart;
    double mStop;
};

struct KRig {
    const char* mName;
    std::vector<KTake> mTakes;
    // Builds the nodes below root; every take is made on some node.
    std::function<void(KRudScene&, KRudNode& root)> mBuild;
};

void PrintTo(const KRig& rig, std::ostream* out) { *out << rig.mName; }

const KRig kRigs[] = {
    {"TwoTakesOfOneRig",
     {{"A", 0.0, 2.0}, {"B", 0.4, 3.05}},
     [](KRudScene& scene, KRudNode& root) {
         KRudNode* rig = Add(scene, root, "Rig");
         rig->SetDefaultTranslation(KRudVector4(1.0, 2.0, 0.0));
         rig->SetDefaultScaling(KRudVector4(1.5, 1.0, 1.0));
         Pivot(*rig, KRudVector4(0.0, 0.0, 30.0), KRudVector4(1.0, 0.0, 0.0), KRudVector4(0.0, 1.0, 0.0),
               KRudVector4(0.0, 0.5, 0.0), KRudVector4(0.2, 0.0, 0.0));
         Channel(*rig, "Lcl Rotation", "A", "Z", {{0.0, 0.0f}, {1.0, 90.0f}, {2.0, 45.0f}});
         Channel(*rig, "Lcl Translation", "A", "X", {{0.0, 1.0f}, {2.0, 3.0f}});
         // Keyed between frames, and turned by a value without keys.
         Channel(*rig, "Lcl Rotation", "B", "X",
                 {{0.41, 0.0f, eKFCURVE_INTERPOLATION_CUBIC},
                  {1.27, 60.0f, eKFCURVE_INTERPOLATION_CUBIC},
                  {2.93, -20.0f, eKFCURVE_INTERPOLATION_CUBIC}});
         Channel(*rig, "Lcl Scaling", "B", "Y", {{0.4, 1.0f}, {3.05, 2.0f}});
         Channel(*rig, "Lcl Rotation", "B", "Y")->SetValue(20.0f);
         // Keyed in B alone: it plays its default take in A.
         KRudNode* tip = Add(scene, *rig, "Tip");
         tip->SetDefaultTranslation(KRudVector4(2.0, 0.0, 0.0));
         Pivot(*tip, KRudVector4(0.0, 15.0, 0.0), KRudVector4(0.5, 0.0, 0.0), KRudVector4(0.0, 0.0, 0.5),
               KRudVector4(0.1, 0.0, 0.0), KRudVector4(0.0, 0.3, 0.0));
         Channel(*tip, "Lcl Rotation", "B", "Z", {{0.4, 0.0f}, {3.0, 180.0f}});
         Add(scene, *tip, "End")->SetDefaultTranslation(KRudVector4(1.0, 1.0, 0.0));
     }},
    {"ThreeTakesOverSpansOfTheirOwn",
     {{"A", 0.0, 1.0}, {"B", -0.5, 2.0}, {"C", 0.0, 4.0}},
     [](KRudScene& scene, KRudNode& root) {
         KRudNode* arm = Add(scene, root, "Arm");
         Pivot(*arm, KRudVector4(10.0, 0.0, 0.0), KRudVector4(1.0, 0.0, 0.0), KRudVector4(0.0, 0.5, 0.0),
               KRudVector4(0.0, 0.0, 0.0), KRudVector4(0.0, 0.0, 0.3));
         Channel(*arm, "Lcl Rotation", "A", "Z", {{0.0, 0.0f}, {1.0, 90.0f}});
         // Swinging both ways past its keys, alone: the take's span
         // starts before them and ends after them.
         KFCurve* swing = Channel(*arm, "Lcl Rotation", "B", "Z", {{0.0, 0.0f}, {0.5, 60.0f}, {1.0, 0.0f}});
         GoesOn(swing, false, eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
         GoesOn(swing, true, eKFCURVE_EXTRAPOLATION_REPETITION);
         // Turning on with its slope past its keys, beside a held slide.
         KFCurve* turn = Channel(*arm, "Lcl Rotation", "C", "Y", {{0.2, 0.0f}, {0.6, 45.0f}});
         GoesOn(turn, true, eKFCURVE_EXTRAPOLATION_KEEP_SLOPE);
         Channel(*arm, "Lcl Translation", "C", "X", {{0.0, 0.0f}, {1.0, 1.0f}});
         Add(scene, *arm, "Hand")->SetDefaultTranslation(KRudVector4(2.0, 0.0, 0.0));
     }},
    {"NodesKeyedInOneTakeOrNone",
     {{"A", 0.0, 1.0}, {"B", 0.0, 2.0}},
     [](KRudScene& scene, KRudNode& root) {
         KRudNode* mover = Add(scene, root, "Mover");
         Pivot(*mover, KRudVector4(0.0, 0.0, 20.0), KRudVector4(0.0, 0.0, 1.0), KRudVector4(1.0, 0.0, 0.0),
               KRudVector4(0.0, 0.0, 0.0), KRudVector4(0.0, 0.5, 0.0));
         Channel(*mover, "Lcl Translation", "B", "X", {{0.0, 0.0f}, {2.0, 4.0f}});
         // Keyed in A alone: it plays its default take, its values, in B.
         KRudNode* solo = Add(scene, *mover, "Solo");
         Pivot(*solo, KRudVector4(0.0, 30.0, 0.0), KRudVector4(0.0, 1.0, 0.0), KRudVector4(0.0, 0.0, 0.0),
               KRudVector4(0.5, 0.0, 0.0), KRudVector4(0.0, 0.0, 0.0));
         solo->SetDefaultRotation(KRudVector4(0.0, 0.0, 15.0));
         Channel(*solo, "Lcl Rotation", "A", "Z", {{0.0, 15.0f}, {1.0, 75.0f}});
         // Both takes, neither keyed: it plays its values.
         KRudNode* still = Add(scene, *solo, "Still");
         still->CreateTakeNode("A");
         still->CreateTakeNode("B");
         Pivot(*still, KRudVector4(0.0, 0.0, 0.0), KRudVector4(1.0, 0.0, 0.0), KRudVector4(0.0, 1.0, 0.0),
               KRudVector4(0.0, 0.0, 0.2), KRudVector4(0.0, 0.0, 0.0));
         still->SetDefaultRotation(KRudVector4(0.0, 0.0, 40.0));
         Add(scene, *still, "Leaf")->SetDefaultTranslation(KRudVector4(1.0, 0.0, 0.0));
     }},
    {"MirroredTurningFarOut",
     {{"A", 0.0, 1.0}, {"B", 0.0, 4.0}},
     [](KRudScene& scene, KRudNode& root) {
         KRudNode* far = Add(scene, root, "Far");
         far->SetDefaultTranslation(KRudVector4(5000.0, -2000.0, 300.0));
         Pivot(*far, KRudVector4(0.0, 0.0, 45.0), KRudVector4(2.0, 1.0, 0.0), KRudVector4(0.0, 0.5, 0.0),
               KRudVector4(0.3, 0.0, 0.0), KRudVector4(0.0, 0.0, 0.4));
         Channel(*far, "Lcl Translation", "A", "Y", {{0.0, -2000.0f}, {1.0, -1990.0f}});
         // Mirrored, turning three times in B.
         Channel(*far, "Lcl Scaling", "B", "X", {{0.0, -1.0f}, {4.0, -2.0f}});
         Channel(*far, "Lcl Rotation", "B", "Y", {{0.0, 0.0f}, {4.0, 1080.0f}});
         Add(scene, *far, "Near")->SetDefaultTranslation(KRudVector4(1.0, 2.0, 0.0));
     }},
    {"HeldByItsLimitsInEveryTake",
     {{"A", 0.0, 1.0}, {"B", 0.0, 2.0}},
     [](KRudScene& scene, KRudNode& root) {
         // Keyed past its bounds in both takes, turned about a pivot.
         KRudNode* gate = Add(scene, root, "Gate");
         Pivot(*gate, KRudVector4(0.0, 0.0, 10.0), KRudVector4(1.0, 0.0, 0.0), KRudVector4(0.0, 0.0, 0.0),
               KRudVector4(0.0, 0.0, 0.0), KRudVector4(0.0, 0.0, 0.0));
         KRudNodeLimits& limits = gate->GetLimits();
         limits.GetTranslationLimits().SetMaxEnabled(true, false, false);
         limits.GetTranslationLimits().SetMax(KRudVector4(2.0, 0.0, 0.0));
         limits.GetRotationLimits().SetMinEnabled(false, false, true);
         limits.GetRotationLimits().SetMaxEnabled(false, false, true);
         limits.GetRotationLimits().SetMin(KRudVector4(0.0, 0.0, -10.0));
         limits.GetRotationLimits().SetMax(KRudVector4(0.0, 0.0, 40.0));
         Channel(*gate, "Lcl Rotation", "A", "Z", {{0.0, -50.0f}, {1.0, 100.0f}});
         Channel(*gate, "Lcl Translation", "B", "X", {{0.0, 0.0f}, {2.0, 5.0f}});
         Channel(*gate, "Lcl Rotation", "B", "Z", {{0.5, 60.0f}, {1.5, -30.0f}});
         Add(scene, *gate, "Latch")->SetDefaultTranslation(KRudVector4(1.0, 1.0, 0.0));
     }},
    {"DeepChain",
     {{"A", 0.0, 2.0}, {"B", 0.0, 1.5}},
     [](KRudScene& scene, KRudNode& root) {
         // Keyed on frames in A, between them in B.
         KRudNode* parent = &root;
         for (int j = 0; j < 8; ++j) {
             KRudNode* joint = Add(scene, *parent, ("Joint" + std::to_string(j)).c_str());
             joint->SetDefaultTranslation(KRudVector4(0.0, 1.0, 0.0));
             Pivot(*joint, KRudVector4(5.0 * j, 10.0, 0.0), KRudVector4(0.1 * j, 0.0, 0.0),
                   KRudVector4(0.0, 0.0, 0.2), KRudVector4(0.0, 0.0, 0.1), KRudVector4(0.05, 0.0, 0.0));
             std::vector<KKey> a, b;
             for (int k = 0; k <= 4; ++k)
                 a.push_back({0.5 * k, float(30.0 * std::sin(k + j))});
             for (int k = 0; k <= 5; ++k)
                 b.push_back({0.3 * k + 0.0037, float(20.0 * std::cos(k - j)), eKFCURVE_INTERPOLATION_CUBIC});
             Channel(*joint, "Lcl Rotation", "A", "Z", a);
             Channel(*joint, "Lcl Rotation", "B", "X", b);
             parent = joint;
         }
     }},
};

struct KWrite {
    const char* mName;
    KMakeWriter mMake;
};

const KWrite kWrites[] = {
    {"Rud6Binary", MakeRud6Writer<KRudWriterRud6::eBINARY>},
    {"Rud6Ascii", MakeRud6Writer<KRudWriterRud6::eASCII>},
};

void PrintTo(const KWrite& write, std::ostream* out) { *out << write.mName; }

// By node name and take, the times a node is checked at, and where it
// stands then.
template <class Value>
using KByNodeAndTake = std::map<std::string, std::map<std::string, std::vector<Value>>>;

class KPivotConversionTakesTest : public KWriterSceneTest,
                                  public ::testing::WithParamInterface<std::tuple<KRig, KWrite>> {
protected:
    // Each frame of the take, its ends and the key times of the node's
    // curves in the take it plays in it (that take of its own, else its
    // default take) within them, in order, once.
    static std::vector<KTime> Times(KRudNode& node, const KTake& take)
    {
        std::vector<KTime> times = {Seconds(take.mStart), Seconds(take.mStop)};
        for (double frame = std::ceil(take.mStart * kFrameRate - 1e-9); frame <= take.mStop * kFrameRate + 1e-9;
             frame += 1.0)
            times.push_back(Seconds(frame / kFrameRate));
        bool own = false;
        for (int i = 0; i < node.GetTakeNodeCount(); ++i)
            own = own || std::string(node.GetTakeNodeName(i)) == take.mName;
        for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
            for (const char* channel : {"X", "Y", "Z"}) {
                const KFCurve* curve =
                    node.FindProperty(property).GetKFCurve(channel, own ? take.mName : KRudTakeNode::kDefaultName);
                for (int k = 0; curve && k < curve->KeyGetCount(); ++k) {
                    const KTime time = curve->KeyGetTime(k);
                    if (Seconds(take.mStart) <= time && time <= Seconds(take.mStop))
                        times.push_back(time);
                }
            }
        }
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        return times;
    }

    // Where the nodes of scene named by times stand at those times.
    static KByNodeAndTake<KRudAffineMatrix> Places(KRudScene& scene, const KByNodeAndTake<KTime>& times)
    {
        KByNodeAndTake<KRudAffineMatrix> places;
        for (const auto& [name, takes] : times) {
            KRudNode* node = scene.FindNodeByName(name.c_str());
            EXPECT_NE(node, nullptr) << name;
            for (const auto& [take, at] : takes) {
                scene.SetCurrentTakeName(take.c_str());
                for (const KTime time : at)
                    places[name][take].push_back(node ? node->EvaluateGlobalTransform(time) : KRudAffineMatrix());
            }
        }
        return places;
    }

    // Each entry of the rotation and scaling part within 1e-5 of the
    // part's largest, the translation within 1e-5 of the longer of its own
    // and that part's.
    static void ExpectSamePlaces(const KByNodeAndTake<KRudAffineMatrix>& expected,
                                 const KByNodeAndTake<KRudAffineMatrix>& actual, const KByNodeAndTake<KTime>& times,
                                 const char* what)
    {
        SCOPED_TRACE(what);
        for (const auto& [node, takes] : expected) {
            for (const auto& [take, places] : takes) {
                const std::vector<KRudAffineMatrix>& got = actual.at(node).at(take);
                int off = 0;
                for (size_t t = 0; t < places.size(); ++t) {
                    const KRudAffineMatrix& want = places[t];
                    double size = 0.0;
                    for (int row = 0; row < 3; ++row) {
                        for (int column = 0; column < 3; ++column)
                            size = std::max(size, std::fabs(want[row][column]));
                    }
                    const double reach = std::max(size, want.GetT().Length());
                    bool near = true;
                    for (int row = 0; row < 4; ++row) {
                        for (int column = 0; column < 3; ++column)
                            near = near && std::fabs(got[t][row][column] - want[row][column]) <=
                                               1e-5 * (row < 3 ? size : reach) + 1e-12;
                    }
                    if (!near && off++ == 0) {
                        ADD_FAILURE() << node << " in take " << take << " at "
                                      << times.at(node).at(take)[t].GetSecondDouble() << " s: translation ("
                                      << got[t][3][0] << ", " << got[t][3][1] << ", " << got[t][3][2] << ") for ("
                                      << want[3][0] << ", " << want[3][1] << ", " << want[3][2] << ")";
                    }
                }
                EXPECT_EQ(off, 0) << node << " in take " << take << " off at " << off << " of " << places.size()
                                  << " times";
            }
        }
    }
};

TEST_P(KPivotConversionTakesTest, EveryTakeKeepsItsMotionWithoutThePivots)
{
    const auto& [rig, write] = GetParam();
    KRudNode& root = *mScene->GetRootNode();
    rig.mBuild(*mScene, root);
    for (const KTake& take : rig.mTakes) {
        KRudTakeInfo info;
        info.mName = take.mName;
        info.mLocalTimeSpan = {Seconds(take.mStart), Seconds(take.mStop)};
        info.mReferenceTimeSpan = info.mLocalTimeSpan;
        ASSERT_TRUE(mScene->SetTakeInfo(info)) << take.mName;
    }
    std::vector<KRudNode*> nodes;
    KByNodeAndTake<KTime> times;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mScene); ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(mScene, i);
        if (node == &root)
            continue;
        nodes.push_back(node);
        for (const KTake& take : rig.mTakes)
            times[node->GetName()][take.mName] = Times(*node, take);
    }
    const KByNodeAndTake<KRudAffineMatrix> before = Places(*mScene, times);

    // Converted while the first take is current, as a program would.
    mScene->SetCurrentTakeName(rig.mTakes.front().mName);
    EXPECT_TRUE(root.ResetPivotSetAndConvertAnimation(kFrameRate, false, true));
    for (KRudNode* node : nodes) {
        EXPECT_EQ(node->GetRotationPivot(kSource).Length(), 0.0) << node->GetName();
        EXPECT_EQ(node->GetPreRotation(kSource).Length(), 0.0) << node->GetName();
    }
    ExpectSamePlaces(before, Places(*mScene, times), times, "converted");

    const std::string path = mFolder.Path("converted.rud");
    ASSERT_TRUE(WriteThrough(write.mMake, *mManager, mScene, path, mError)) << mError;
    KRudScene* read = Import(path);
    ExpectSamePlaces(before, Places(*read, times), times, "read back");
    read->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Rigs, KPivotConversionTakesTest,
                         ::testing::Combine(::testing::ValuesIn(kRigs), ::testing::ValuesIn(kWrites)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).mName) + std::get<1>(info.param).mName;
                         });

}  // namespace
}  // namespace rudsdk_20102
