// Animation the writers bake: the RUD 5 writer's nodes keyed anew (binary
// and ASCII) and the Collada writer's single matrices. Every node read back
// stands where the scene has it at every frame of the take and at every
// key time: a node turning three turns under a moving parent, one that
// cycles after its keys, the children of a parent flattened to nothing on
// one axis and back, a chain of pre-rotated joints whose key times differ
// from joint to joint and fall between frames, keys before time 0 between
// frames, a mirrored node turning about a pivot, and one held by its
// limits as it turns about a pivot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "tests/formats/support/krudwritermakers.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

constexpr double kFrameRate = 30.0;
const char* const kTake = "Walk";

KTime Seconds(double seconds)
{
    KTime time;
    time.SetSecondDouble(seconds);
    return time;
}

KTime Frame(double frame) { return Seconds(frame / kFrameRate); }

struct KKey {
    KTime mTime;
    float mValue;
    uint32_t mInterpolation = eKFCURVE_INTERPOLATION_LINEAR;
};

// The channel of one of the node's "Lcl" properties keyed in the take.
KFCurve* Keys(KRudNode& node, const char* property, const char* channel, const std::vector<KKey>& keys)
{
    node.CreateTakeNode(kTake);
    KRudProperty found = node.FindProperty(property);
    found.GetKFCurveNode(true, kTake)->CreateMissingCurves();
    KFCurve* curve = found.GetKFCurve(channel, kTake);
    curve->ReserveKeys(int(keys.size()));
    for (size_t k = 0; k < keys.size(); ++k)
        curve->KeySet(int(k), keys[k].mTime, keys[k].mValue, keys[k].mInterpolation);
    return curve;
}

struct KMotion {
    const char* mName;
    // The take's span.
    KTime mStart;
    KTime mStop;
    // Builds the nodes below root.
    std::function<void(KRudSdkManager&, KRudScene&, KRudNode& root)> mBuild;
};

void PrintTo(const KMotion& motion, std::ostream* out) { *out << motion.mName; }

KRudNode* Add(KRudSdkManager&, KRudScene& scene, KRudNode& parent, const char* name)
{
    KRudNode* node = KRudNode::CreateInScene(&scene, name);
    parent.AddChild(node);
    return node;
}

const KMotion kMotions[] = {
    {"ThreeTurnsUnderAMovingParent", Seconds(0.0), Seconds(100.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         KRudNode* cart = Add(manager, scene, root, "Cart");
         Keys(*cart, "Lcl Translation", "X", {{Seconds(0.0), 0.0f}, {Seconds(100.0), 50.0f}});
         // Turned about a pivot; the other in a rotation space too.
         KRudNode* wheel = Add(manager, scene, *cart, "Wheel");
         wheel->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(0.5, 0.25, 0.0));
         Keys(*wheel, "Lcl Rotation", "Z", {{Seconds(0.0), 0.0f}, {Seconds(100.0), 1080.0f}});
         Add(manager, scene, *wheel, "Spoke")->SetDefaultTranslation(KRudVector4(1.0, 0.0, 0.0));
         KRudNode* tilted = Add(manager, scene, *cart, "Tilted");
         tilted->SetDefaultTranslation(KRudVector4(0.0, 3.0, 0.0));
         tilted->SetRotationActive(true);
         tilted->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(30.0, 0.0, 0.0));
         Keys(*tilted, "Lcl Rotation", "Z", {{Seconds(0.0), 0.0f}, {Seconds(100.0), -1080.0f}});
     }},
    {"CycleAfterItsKeys", Seconds(0.0), Frame(1922.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         // Still for frames 0 to 20 of every 30, out to 90 degrees and
         // back in the last ten.
         KRudNode* arm = Add(manager, scene, root, "Arm");
         arm->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0));
         arm->SetDefaultTranslation(KRudVector4(0.0, 1.0, 0.0));
         KFCurve* turn = Keys(*arm, "Lcl Rotation", "Z",
                              {{Frame(0.0), 0.0f}, {Frame(20.0), 0.0f}, {Frame(25.0), 90.0f}, {Frame(30.0), 0.0f}});
         turn->SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_REPETITION);
         turn->SetPostExtrapolationCount(-1);
         Add(manager, scene, *arm, "Hand")->SetDefaultTranslation(KRudVector4(2.0, 0.0, 0.0));
     }},
    {"ChildrenOfAFlattenedParent", Seconds(0.0), Seconds(2.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         // Scaled to nothing along x at frame 30.
         KRudNode* press = Add(manager, scene, root, "Press");
         press->SetDefaultTranslation(KRudVector4(1.0, 0.5, 0.0));
         Keys(*press, "Lcl Scaling", "X", {{Seconds(0.0), 1.0f}, {Seconds(1.0), 0.0f}, {Seconds(2.0), 1.0f}});
         Keys(*press, "Lcl Rotation", "Y", {{Seconds(0.0), 0.0f}, {Seconds(2.0), 40.0f}});
         KRudNode* stamp = Add(manager, scene, *press, "Stamp");
         stamp->SetDefaultTranslation(KRudVector4(0.0, 2.0, 2.0));
         stamp->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(0.0, 1.0, 0.0));
         Keys(*stamp, "Lcl Rotation", "X", {{Seconds(0.0), 0.0f}, {Seconds(2.0), 60.0f}});
         // Taking its parent's own scaling out, which the file cannot: it
         // keeps its size while its parent flattens, and when its parent
         // is flat along its own x axis, what is left of its place.
         KRudNode* spring = Add(manager, scene, *press, "Spring");
         spring->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
         spring->SetDefaultTranslation(KRudVector4(1.0, 1.0, 0.5));
         spring->SetDefaultRotation(KRudVector4(20.0, 0.0, 0.0));
         Add(manager, scene, *spring, "Coil")->SetDefaultTranslation(KRudVector4(0.0, 1.0, 1.0));
     }},
    {"ChainWithDifferingKeyTimes", Seconds(0.0), Frame(60.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         // Pre-rotated joints keyed every third frame, each joint's keys a
         // few ticks after the one above's, linear and cubic by turns; one
         // joint takes its parent's scaling out.
         KRudNode* parent = &root;
         for (int j = 0; j < 6; ++j) {
             KRudNode* joint = Add(manager, scene, *parent, ("Joint" + std::to_string(j)).c_str());
             joint->SetDefaultTranslation(KRudVector4(0.0, 1.0, 0.0));
             joint->SetRotationActive(true);
             joint->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(10.0, 20.0 + j, 30.0));
             if (j == 3) {
                 joint->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
                 joint->SetDefaultScaling(KRudVector4(1.5, 1.5, 1.5));
             }
             std::vector<KKey> keys;
             for (int frame = 0; frame <= 60; frame += 3) {
                 const KTime time = KTime(Frame(frame).Get() + int64_t(j) * 997);
                 keys.push_back({time, float(25.0 * std::sin(0.2 * frame + j)),
                                 j % 2 ? eKFCURVE_INTERPOLATION_CUBIC : eKFCURVE_INTERPOLATION_LINEAR});
             }
             Keys(*joint, "Lcl Rotation", "X", keys);
             parent = joint;
         }
     }},
    {"KeysBeforeZeroBetweenFrames", Seconds(-1.01), Seconds(0.5),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         KRudNode* lever = Add(manager, scene, root, "Lever");
         lever->SetRotationActive(true);
         lever->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 0.0, 30.0));
         lever->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0));
         Keys(*lever, "Lcl Rotation", "Y",
              {{Seconds(-1.01), 0.0f, eKFCURVE_INTERPOLATION_CUBIC},
               {Seconds(-0.51), 45.0f, eKFCURVE_INTERPOLATION_CUBIC},
               {Seconds(0.5), -30.0f, eKFCURVE_INTERPOLATION_CUBIC}});
         Add(manager, scene, *lever, "Tip")->SetDefaultTranslation(KRudVector4(2.0, 0.0, 0.0));
     }},
    {"TakeStartingBetweenFramesAfterItsKeys", Seconds(0.013), Seconds(1.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         // Turned about a pivot from before the take starts, and on in a
         // cycle.
         KRudNode* flap = Add(manager, scene, root, "Flap");
         flap->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 1.0, 0.0));
         KFCurve* turn = Keys(*flap, "Lcl Rotation", "Z",
                              {{Seconds(0.0), 0.0f},
                               {Seconds(0.1), 50.0f, eKFCURVE_INTERPOLATION_CUBIC},
                               {Seconds(0.2), 0.0f}});
         turn->SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_REPETITION);
         turn->SetPostExtrapolationCount(-1);
         Add(manager, scene, *flap, "FlapTip")->SetDefaultTranslation(KRudVector4(1.0, 0.0, 0.0));
     }},
    {"ValueWithoutKeysAboutAPivot", Seconds(0.0), Seconds(1.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         KRudNode* boom = Add(manager, scene, root, "Boom");
         Keys(*boom, "Lcl Translation", "X", {{Seconds(0.0), 0.0f}, {Seconds(1.0), 3.0f}});
         // Held turned by the take's value, about a pivot and offset.
         KRudNode* jib = Add(manager, scene, *boom, "Jib");
         jib->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 2.0, 0.0));
         jib->SetRotationOffset(KRudNode::eSOURCE_SET, KRudVector4(0.0, 0.5, 0.0));
         jib->CreateTakeNode(kTake);
         KRudProperty rotation = jib->FindProperty("Lcl Rotation");
         rotation.GetKFCurveNode(true, kTake)->CreateMissingCurves();
         rotation.GetKFCurve("Z", kTake)->SetValue(45.0f);
         Add(manager, scene, *jib, "Hook")->SetDefaultTranslation(KRudVector4(1.0, 0.0, 0.0));
     }},
    {"GoingOnPastItsKeysAboutAPivot", Seconds(-1.0), Seconds(2.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         // Turning back and forth both ways past its keys, and moving on
         // with its slope, its channels keyed over different times.
         KRudNode* vane = Add(manager, scene, root, "Vane");
         vane->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0));
         KFCurve* turn = Keys(*vane, "Lcl Rotation", "Z",
                              {{Seconds(0.2), 0.0f, eKFCURVE_INTERPOLATION_CUBIC},
                               {Seconds(0.5), 60.0f, eKFCURVE_INTERPOLATION_CUBIC},
                               {Seconds(0.9), 20.0f}});
         turn->SetPreExtrapolation(eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
         turn->SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
         turn->SetPreExtrapolationCount(-1);
         turn->SetPostExtrapolationCount(-1);
         KFCurve* slide = Keys(*vane, "Lcl Translation", "X", {{Seconds(0.0), 0.0f}, {Seconds(0.33), 1.0f}});
         slide->SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_KEEP_SLOPE);
         slide->SetPostExtrapolationCount(-1);
         Add(manager, scene, *vane, "VaneTip")->SetDefaultTranslation(KRudVector4(2.0, 0.0, 0.0));
     }},
    {"MirroredAndTurning", Seconds(0.0), Seconds(1.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         KRudNode* mirror = Add(manager, scene, root, "Mirror");
         mirror->SetDefaultScaling(KRudVector4(-1.0, 1.0, 1.0));
         mirror->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(0.5, 1.0, 0.0));
         Keys(*mirror, "Lcl Rotation", "Y", {{Seconds(0.0), 0.0f}, {Seconds(1.0), 120.0f}});
         Add(manager, scene, *mirror, "Reflected")->SetDefaultTranslation(KRudVector4(1.0, 2.0, 0.0));
     }},
    {"HeldByLimitsAboutAPivot", Seconds(0.0), Seconds(2.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         KRudNode* base = Add(manager, scene, root, "Base");
         Keys(*base, "Lcl Rotation", "Z", {{Seconds(0.0), 0.0f}, {Seconds(2.0), 60.0f}});
         // Keyed past its bounds on every channel, turned about a pivot.
         KRudNode* gate = Add(manager, scene, *base, "Gate");
         gate->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0));
         KRudNodeLimits& limits = gate->GetLimits();
         limits.GetTranslationLimits().SetMaxEnabled(true, false, false);
         limits.GetTranslationLimits().SetMax(KRudVector4(2.0, 0.0, 0.0));
         limits.SetRotationActive(true);
         limits.GetRotationLimits().SetMinEnabled(false, false, true);
         limits.GetRotationLimits().SetMaxEnabled(false, false, true);
         limits.GetRotationLimits().SetMin(KRudVector4(0.0, 0.0, -10.0));
         limits.GetRotationLimits().SetMax(KRudVector4(0.0, 0.0, 40.0));
         limits.GetScalingLimits().SetMinEnabled(true, true, true);
         limits.GetScalingLimits().SetMin(KRudVector4(0.5, 0.5, 0.5));
         Keys(*gate, "Lcl Translation", "X", {{Seconds(0.0), 0.0f}, {Seconds(2.0), 5.0f}});
         Keys(*gate, "Lcl Rotation", "Z", {{Seconds(0.0), -50.0f}, {Seconds(2.0), 100.0f}});
         Keys(*gate, "Lcl Scaling", "Y", {{Seconds(0.0), 1.0f}, {Seconds(2.0), 0.1f}});
         Add(manager, scene, *gate, "Latch")->SetDefaultTranslation(KRudVector4(1.0, 1.0, 0.0));
     }},
    {"HeldByBoundsOfAnInactiveBlock", Seconds(0.0), Seconds(2.0),
     [](KRudSdkManager& manager, KRudScene& scene, KRudNode& root) {
         // Bounds clamp whether or not their block is active.
         KRudNode* arm = Add(manager, scene, root, "Arm");
         KRudLimits& rotation = arm->GetLimits().GetRotationLimits();
         rotation.SetMinEnabled(false, false, true);
         rotation.SetMin(KRudVector4(0.0, 0.0, -10.0));
         Keys(*arm, "Lcl Rotation", "Z", {{Seconds(0.0), -50.0f}, {Seconds(2.0), 30.0f}});
         Add(manager, scene, *arm, "Hand")->SetDefaultTranslation(KRudVector4(1.0, 0.0, 0.0));
     }},
};

struct KForm {
    const char* mName;
    const char* mExtension;
    KMakeWriter mMake;
};

const KForm kForms[] = {
    {"Rud5Binary", ".rud", MakeRud5Writer<KRudWriterRud::eBINARY>},
    {"Rud5Ascii", ".rud", MakeRud5Writer<KRudWriterRud::eASCII>},
    {"ColladaSingleMatrices", ".dae", MakeWriter<KRudWriterCollada>},
};

void PrintTo(const KForm& form, std::ostream* out) { *out << form.mName; }

class KBakedAnimationTest : public KWriterSceneTest,
                            public ::testing::WithParamInterface<std::tuple<KMotion, KForm>> {
protected:
    void SetUp() override
    {
        KWriterSceneTest::SetUp();
        Settings().SetBoolProp("Export|AdvOptGrp|Collada|SingleMatrix", true);
    }

    // Every time the scene is checked at: each frame of the take and each
    // key time of a node's curves, in order, each once.
    static std::vector<KTime> Times(const KMotion& motion, const std::vector<KRudNode*>& nodes)
    {
        std::vector<KTime> times;
        const double first = std::ceil(motion.mStart.GetSecondDouble() * kFrameRate - 1e-9);
        const double last = std::floor(motion.mStop.GetSecondDouble() * kFrameRate + 1e-9);
        for (double frame = first; frame <= last; frame += 1.0)
            times.push_back(Frame(frame));
        times.push_back(motion.mStart);
        times.push_back(motion.mStop);
        for (KRudNode* node : nodes) {
            for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
                for (const char* channel : {"X", "Y", "Z"}) {
                    const KFCurve* curve = node->FindProperty(property).GetKFCurve(channel, kTake);
                    for (int k = 0; curve && k < curve->KeyGetCount(); ++k)
                        times.push_back(curve->KeyGetTime(k));
                }
            }
        }
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        return times;
    }
};

// Each entry of the rotation and scaling part within 1e-5 of the part's
// largest, the translation within 1e-5 of the longer of the node's and its
// parent's distance from the origin.
TEST_P(KBakedAnimationTest, EveryNodeStandsWhereTheSceneHasItAtEveryFrameAndKeyTime)
{
    const auto& [motion, form] = GetParam();
    motion.mBuild(*mManager, *mScene, *mScene->GetRootNode());
    KRudTakeInfo take;
    take.mName = kTake;
    take.mLocalTimeSpan = {motion.mStart, motion.mStop};
    take.mReferenceTimeSpan = take.mLocalTimeSpan;
    ASSERT_TRUE(mScene->SetTakeInfo(take));
    mScene->SetCurrentTakeName(kTake);
    std::vector<KRudNode*> nodes;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mScene); ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(mScene, i);
        if (node != mScene->GetRootNode())
            nodes.push_back(node);
    }
    const std::string path = mFolder.Path(std::string("baked") + form.mExtension);
    ASSERT_TRUE(WriteThrough(form.mMake, *mManager, mScene, path, mError)) << mError;
    // A Collada document's animation is read into a take of the reader's.
    KRudScene* read = Import(path);
    if (read->GetTakeInfo(kTake))
        read->SetCurrentTakeName(kTake);
    mScene->SetCurrentTakeName(kTake);

    const std::vector<KTime> times = Times(motion, nodes);
    for (KRudNode* node : nodes) {
        KRudNode* back = read->FindNodeByName(node->GetName());
        ASSERT_NE(back, nullptr) << node->GetName();
        int off = 0;
        for (const KTime time : times) {
            const KRudAffineMatrix expected = node->EvaluateGlobalTransform(time);
            const KRudAffineMatrix actual = back->EvaluateGlobalTransform(time);
            const KRudAffineMatrix above = node->GetParent()->EvaluateGlobalTransform(time);
            double size = 0.0;
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column)
                    size = std::max(size, std::fabs(expected[row][column]));
            }
            const double distance = std::max(expected.GetT().Length(), above.GetT().Length());
            bool near = true;
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 3; ++column)
                    near = near && std::fabs(actual[row][column] - expected[row][column]) <=
                                       1e-5 * (row < 3 ? size : distance) + 1e-12;
            }
            // One message a node, at its first time off.
            if (!near && off++ == 0) {
                ADD_FAILURE() << node->GetName() << " at " << time.GetSecondDouble() << " s: translation ("
                              << actual[3][0] << ", " << actual[3][1] << ", " << actual[3][2] << ") for ("
                              << expected[3][0] << ", " << expected[3][1] << ", " << expected[3][2] << ")"
                              << " X (" << actual[0][0] << ", " << actual[0][1] << ", " << actual[0][2] << ") for ("
                              << expected[0][0] << ", " << expected[0][1] << ", " << expected[0][2] << ")"
                              << " Y (" << actual[1][0] << ", " << actual[1][1] << ", " << actual[1][2] << ") for ("
                              << expected[1][0] << ", " << expected[1][1] << ", " << expected[1][2] << ")";
            }
        }
        EXPECT_EQ(off, 0) << node->GetName() << " off at " << off << " of " << times.size() << " times";
    }
    read->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Motions, KBakedAnimationTest, ::testing::Combine(::testing::ValuesIn(kMotions),
                                                                          ::testing::ValuesIn(kForms)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).mName) + std::get<1>(info.param).mName;
                         });

}  // namespace
}  // namespace rudsdk_20102
