// The RUD 5 writer with nodes the file places otherwise than the scene,
// in every take they play in: each node read back stands where the scene
// has it at every frame of every take, in binary and ASCII files, whether
// it has a take node of its own or not, with a take's values that have no
// keys, far from the origin, scaled to nothing, and on the camera
// switcher's node; each take holds one block per node. A node moving in a
// straight line for a million seconds gets few keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

KTime Seconds(double seconds)
{
    KTime time;
    time.SetSecondDouble(seconds);
    return time;
}

// The channel of the property in the take holds value and no key.
void Hold(KRudNode& node, const char* property, const char* take, const char* channel, float value)
{
    node.CreateTakeNode(take);
    KRudProperty found = node.FindProperty(property);
    found.GetKFCurveNode(true, take)->CreateMissingCurves();
    found.GetKFCurve(channel, take)->SetValue(value);
}

// A take of the scene, its spans from 0 to seconds.
void AddTake(KRudScene& scene, const char* name, double seconds)
{
    KRudTakeInfo take;
    take.mName = name;
    take.mLocalTimeSpan = {Seconds(0.0), Seconds(seconds)};
    take.mReferenceTimeSpan = take.mLocalTimeSpan;
    ASSERT_TRUE(scene.SetTakeInfo(take));
}

// A node turned about a rotation pivot, which the file cannot hold: the
// file places it otherwise.
KRudNode* AddPivoted(KRudSdkManager* manager, KRudNode* parent, const char* name,
                     KRudNodeAttribute* attribute = nullptr)
{
    KRudNode* node = AddNode(manager, parent, name, attribute);
    node->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.5, 0.0));
    node->SetDefaultRotation(KRudVector4(0.0, 0.0, 30.0));
    return node;
}

struct KPlacedCase {
    const char* mName;
    std::function<void(KRudSdkManager*, KRudScene&)> mBuild;
    // The bound of each entry of the turn and scaling read back; the
    // translation's is 1e-5 of its length (at least 1e-5).
    double mTurnTolerance = 1e-5;
};

void PrintTo(const KPlacedCase& placed, std::ostream* out) { *out << placed.mName; }

const KPlacedCase kCases[] = {
    {"ChildrenWithoutTakeNode",
     // A parent scaled along x in "Walk"; below it, without a take node
     // of it, a child that ignores its parent's scaling and one that takes
     // it after its own turn.
     [](KRudSdkManager* manager, KRudScene& scene) {
         KRudNode* body = AddNode(manager, scene.GetRootNode(), "Body");
         ASSERT_TRUE(Animate(*body, "Lcl Scaling", "Walk", "X", {{0.0, 1.0f}, {1.0, 3.0f}}));
         KRudNode* rrs = AddNode(manager, body, "Rrs");
         rrs->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
         rrs->SetDefaultTranslation(KRudVector4(1.0, 2.0, 0.0));
         KRudNode* rsrs = AddNode(manager, body, "RSrs");
         rsrs->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RSRS);
         rsrs->SetDefaultRotation(KRudVector4(0.0, 0.0, 90.0));
         AddNode(manager, rsrs, "Below");
         AddTake(scene, "Walk", 1.0);
     }},
    {"TakeValueWithoutKeys",
     [](KRudSdkManager* manager, KRudScene& scene) {
         KRudNode* pivoted = AddPivoted(manager, scene.GetRootNode(), "Pivoted");
         Hold(*pivoted, "Lcl Translation", "Walk", "X", 5.0f);
         AddTake(scene, "Walk", 1.0);
     }},
    {"FarFromTheOrigin",
     // Turning under a pre-rotation, which the file cannot hold, at ten
     // and a hundred thousand units.
     [](KRudSdkManager* manager, KRudScene& scene) {
         for (const double x : {10000.0, 100000.0}) {
             KRudNode* far = AddNode(manager, scene.GetRootNode(), x < 50000.0 ? "Far" : "Farther");
             far->SetDefaultTranslation(KRudVector4(x, 0.0, 0.0));
             far->SetRotationActive(true);
             far->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(30.0, 40.0, 50.0));
             for (const char* axis : {"X", "Y"})
                 ASSERT_TRUE(Animate(*far, "Lcl Rotation", "Walk", axis, {{0.0, 0.0f}, {1.0, 15.0f}}));
         }
         AddTake(scene, "Walk", 1.0);
     },
     1e-6},
    {"ScaledToNothingAndBack",
     // Shown from nothing and hidden again while it turns, with a child.
     [](KRudSdkManager* manager, KRudScene& scene) {
         KRudNode* pivoted = AddPivoted(manager, scene.GetRootNode(), "Pivoted");
         for (const char* axis : {"X", "Y", "Z"})
             ASSERT_TRUE(Animate(*pivoted, "Lcl Scaling", "Walk", axis, {{0.0, 0.0f}, {0.5, 1.0f}, {1.0, 0.0f}}));
         ASSERT_TRUE(Animate(*pivoted, "Lcl Rotation", "Walk", "Y", {{0.0, 0.0f}, {1.0, 90.0f}}));
         AddNode(manager, pivoted, "Child")->SetDefaultTranslation(KRudVector4(0.0, 2.0, 0.0));
         AddTake(scene, "Walk", 1.0);
     }},
    {"SwitcherInTwoTakes",
     // The camera switcher's node moves one way in a take, another way in
     // the other.
     [](KRudSdkManager* manager, KRudScene& scene) {
         KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(manager, "");
         AddPivoted(manager, scene.GetRootNode(), "Switch", switcher);
         scene.GetGlobalCameraSettings().SetCameraSwitcher(switcher);
         KRudNode& node = *switcher->GetNode();
         ASSERT_TRUE(Animate(node, "Lcl Translation", "A", "X", {{0.0, 0.0f}, {1.0, 10.0f}}));
         ASSERT_TRUE(Animate(node, "Lcl Rotation", "B", "Z", {{0.0, 30.0f}, {2.0, -60.0f}}));
         AddTake(scene, "A", 1.0);
         AddTake(scene, "B", 2.0);
     }},
};

class KWriterRud5PlacedInTakes
    : public KWriterRud5Fixture,
      public ::testing::WithParamInterface<std::tuple<KPlacedCase, KRudWriterRud::EFileMode>> {
protected:
    // The names of the "Model" blocks of the take in the file.
    static std::vector<std::string> TakeBlocks(const std::string& path, const char* take)
    {
        KWrittenFile file(path);
        std::vector<std::string> names;
        if (!file.IsOpened() || !EnterTake(file, take))
            return names;
        KRud& rud = file.Rud();
        for (int i = 0; i < rud.FieldGetInstanceCount("Model"); ++i) {
            rud.FieldReadBeginInstance("Model", i);
            names.push_back(rud.FieldReadString());
            rud.FieldReadEnd();
        }
        return names;
    }

    // Every node of the source read back stands where the source has it
    // at every frame of the take.
    void ExpectEveryFrame(const char* take, double turnTolerance)
    {
        mSource->SetCurrentTakeName(take);
        mScene->SetCurrentTakeName(take);
        const KRudTimeSpan span = mSource->GetTakeInfo(take)->mLocalTimeSpan;
        const double rate = KTime::GetFrameRate(mSource->GetGlobalTimeSettings().GetTimeMode());
        std::vector<KRudNode*> nodes;
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mSource); ++i) {
            KRudNode* node = KRudObject::GetSrcObject<KRudNode>(mSource, i);
            if (node != mSource->GetRootNode())
                nodes.push_back(node);
        }
        for (KRudNode* node : nodes) {
            KRudNode* read = Read(node->GetName());
            ASSERT_TRUE(read) << node->GetName();
            for (double frame = 0.0;; frame += 1.0) {
                const KTime time = std::min(Seconds(frame / rate), span.mStop);
                const KRudAffineMatrix expected = node->EvaluateGlobalTransform(time);
                const KRudAffineMatrix actual = read->EvaluateGlobalTransform(time);
                const double distance = std::max(1.0, expected.GetT().Length());
                for (int row = 0; row < 4; ++row) {
                    for (int column = 0; column < 3; ++column) {
                        EXPECT_NEAR(actual[row][column], expected[row][column],
                                    row < 3 ? turnTolerance : 1e-5 * distance)
                            << take << " " << node->GetName() << " at " << time.GetSecondDouble() << " " << row
                            << column;
                    }
                }
                if (!(time < span.mStop))
                    break;
            }
        }
    }
};

TEST_P(KWriterRud5PlacedInTakes, EveryNodeHoldsAtEveryFrameOfEveryTake)
{
    const auto& [placed, mode] = GetParam();
    placed.mBuild(mManager, *mSource);
    const std::string path = Path("placed.rud");
    ASSERT_TRUE(WriteRud5(path, mode)) << mWriteErrorText;
    ASSERT_TRUE(Import(path)) << mImportError;
    KArrayTemplate<KString*> names;
    mSource->FillTakeNameArray(names);
    std::vector<std::string> takes;
    for (const KString* name : names) {
        if (mSource->GetTakeInfo(*name))
            takes.push_back(name->Buffer());
    }
    names.DeleteAllAndClear();
    EXPECT_EQ(int(takes.size()), mSource->GetTakeInfoCount());
    for (const std::string& name : takes) {
        const char* take = name.c_str();
        SCOPED_TRACE(take);
        ExpectEveryFrame(take, placed.mTurnTolerance);
        // One block per node that has the take or moves in it.
        const std::vector<std::string> blocks = TakeBlocks(path, take);
        EXPECT_FALSE(blocks.empty());
        EXPECT_EQ(std::set<std::string>(blocks.begin(), blocks.end()).size(), blocks.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KWriterRud5PlacedInTakes,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(KRudWriterRud::eBINARY, KRudWriterRud::eASCII)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).mName) +
                                    (std::get<1>(info.param) == KRudWriterRud::eASCII ? "Ascii" : "Binary");
                         });

// Two keys a million seconds apart on a node the file places otherwise,
// moving in a straight line: written in few keys, the frames between
// looked at as a spread, not one by one.
TEST_F(KWriterRud5Fixture, AStraightLineOfAMillionSecondsTakesFewKeys)
{
    constexpr double kSeconds = 1e6;
    KRudNode* pivoted = AddPivoted(mManager, mSource->GetRootNode(), "Pivoted");
    ASSERT_TRUE(Animate(*pivoted, "Lcl Translation", "Walk", "X", {{0.0, 0.0f}, {kSeconds, 1000.0f}}));
    AddTake(*mSource, "Walk", kSeconds);
    const std::string path = Path("long.rud");
    ASSERT_TRUE(WriteRud5(path)) << mWriteErrorText;
    ASSERT_TRUE(Import(path)) << mImportError;

    KRudNode* read = Read("Pivoted");
    ASSERT_TRUE(read);
    mSource->SetCurrentTakeName("Walk");
    mScene->SetCurrentTakeName("Walk");
    KFCurve* curve = read->FindProperty("Lcl Translation").GetKFCurve("X", "Walk");
    ASSERT_TRUE(curve);
    EXPECT_LE(curve->KeyGetCount(), 4);
    for (const double seconds : {0.0, 1.0, 123456.7, 0.5 * kSeconds, kSeconds}) {
        const KRudAffineMatrix expected = pivoted->EvaluateGlobalTransform(Seconds(seconds));
        const KRudAffineMatrix actual = read->EvaluateGlobalTransform(Seconds(seconds));
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(actual[row][column], expected[row][column], 1e-5 * (row < 3 ? 1.0 : 1000.0))
                    << seconds << " " << row << column;
        }
    }
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
