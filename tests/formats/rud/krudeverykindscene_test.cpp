// The every-kind scene and its description: two builds describe alike,
// the description names every kind of object and fact the scene holds, and
// it notices a changed property, a removed connection and a changed key;
// the diff of two descriptions tells close numbers from different ones.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudclassid.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

using ::testing::IsEmpty;

// Whether a line starts with prefix; a failure names the prefix only, not
// the thousands of lines of a description.
bool HasLine(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
}

class KEveryKindSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = CreateEveryKindScene(*mManager);
        ASSERT_FALSE(HasFailure()) << "the scene was not built as written";
    }

    KManagerPtr mManager;
    KRudScene* mScene = nullptr;
};

TEST_F(KEveryKindSceneTest, TwoBuildsAndTwoReadingsDescribeAlike)
{
    const std::vector<std::string> first = DescribeScene(*mScene);
    EXPECT_EQ(DescribeScene(*mScene), first);
    KRudScene* second = CreateEveryKindScene(*mManager);
    EXPECT_THAT(DiffDescriptions(first, DescribeScene(*second), 0.0), IsEmpty());
}

TEST_F(KEveryKindSceneTest, DescriptionNamesEveryKind)
{
    const std::vector<std::string> lines = DescribeScene(*mScene);
    // The class of each object is what its lines start with; the described
    // scene, its root node and its document info go by their roles.
    std::set<std::string> classes = {KRudScene::ClassId.GetName(), KRudNode::ClassId.GetName(),
                                     "KRudDocumentInfo"};
    for (const std::string& line : lines)
        classes.insert(line.substr(0, line.find(' ')));
    for (const KRudClassId& kind : EveryKindClasses())
        EXPECT_TRUE(classes.count(kind.GetName())) << kind.GetName();

    // One fact of each kind the description gives.
    for (const char* fact : {
             "<scene>: current take 'Walk'",
             "<scene>: take 'Run' description 'a run'",
             "<info>: texts 'Every kind'",
             "<scene>: time marker 1 'Impact'",
             "KRudNode 'Sun': property 'OnlyMinimum' 'Number' 3.25 flags 0x3 min -12.5 max -",
             "KRudNode 'Sun': root source KRudNode 'Ship' @0",
             "KRudNode 'Eye': property 'LookAtProperty' source KRudNode 'EyeTarget' @0",
             "KRudNode 'Ship': take 'Run' curve 'Lcl Translation' 'T/X' key 3",
             "KRudNode 'Ship': pivot geometric rotation (30 45 60)",
             "KRudMesh 'Hull': layer 1 user data field 1 'Tag' 'Integer' 4: 1 11 21 31",
             "KRudMesh 'Hull': polygons 2: [0 1 2]",
             "KRudMesh 'Hull': layer 0 textures 'DiffuseColor' resolved 2: KRudTexture 'Dents' KRudTexture 'Rust'",
             "KRudCluster 'SpineCluster': cluster weights 3: 1=0.5 2=0.25 3=0.75",
             "KRudGeometryWeightedMap 'DomeToHull': mapping source 15",
             "KRudPose 'RestPose': pose entry KRudNode 'Head'",
             "KRudCharacter 'Hero': control set type 1",
             "KRudCharacter 'Hero': link 10 rotation space",
             "KRudNode 'Hips' in KRudScene",
             "KRudBindingTable 'ShaderTable': entry 1 'Blend'",
             "KRudLayeredTexture 'Layers': layer blend modes 2: 2 4",
             "KRudSelectionNode 'HullFaces': selection in set 1",
             "KRudThumbnail 'Preview' in no document: thumbnail format 1 size 64",
         })
        EXPECT_TRUE(HasLine(lines, fact)) << fact;
}

// Each change of the scene shows in the diff of the descriptions before
// and after it, as the lines it removes and adds.
TEST_F(KEveryKindSceneTest, DescriptionNoticesChanges)
{
    KRudNode* sun = mScene->FindNodeByName("Sun");
    KRudNode* ship = mScene->FindNodeByName("Ship");
    auto* steel = KRudObject::FindSrcObject<KRudSurfaceMaterial>(mScene, "Steel");
    ASSERT_TRUE(sun && ship && steel);
    const struct {
        const char* mChange;
        std::function<void()> mMake;
        const char* mRemoved;
        const char* mAdded;
    } changes[] = {
        {"property value", [&] { const double value = 0.5; sun->FindProperty("Double").Set(&value, eRUD_NUMBER); },
         "- KRudNode 'Sun': property 'Double' 'Number' 0.33333333333333331",
         "+ KRudNode 'Sun': property 'Double' 'Number' 0.5"},
        {"connection",
         [&] { steel->FindProperty("SpecularColor").DisconnectSrcObject(
                   KRudObject::FindSrcObject<KRudObject>(mScene, "Layers")); },
         "- KRudSurfacePhong 'Steel': property 'SpecularColor' source KRudLayeredTexture 'Layers'", nullptr},
        {"key", [&] { ship->FindProperty("Lcl Translation").GetKFCurve("X", "Run")->KeySetValue(1, 7.0f); },
         "- KRudNode 'Ship': take 'Run' curve 'Lcl Translation' 'T/X' key 1 time 23093079000 value 105",
         "+ KRudNode 'Ship': take 'Run' curve 'Lcl Translation' 'T/X' key 1 time 23093079000 value 7"},
    };
    for (const auto& change : changes) {
        const std::vector<std::string> before = DescribeScene(*mScene);
        change.mMake();
        const std::vector<std::string> diff = DiffDescriptions(before, DescribeScene(*mScene));
        EXPECT_TRUE(HasLine(diff, change.mRemoved)) << change.mChange;
        if (change.mAdded)
            EXPECT_TRUE(HasLine(diff, change.mAdded)) << change.mChange;
        EXPECT_LE(diff.size(), 4u) << change.mChange << ": the diff names more than the change";
    }
}

TEST(KDescriptionDiff, NumbersCompareWithinTheTolerance)
{
    const struct {
        const char* mExpected;
        const char* mActual;
        bool mEqual;
    } cases[] = {
        {"A 'x': value 0.1 (1 2)", "A 'x': value 0.10000000000001 (1 2)", true},
        {"A 'x': value 0.1", "A 'x': value 0.1000001", false},
        {"A 'x': value 1e-20", "A 'x': value 0", true},
        {"A 'x': ticks 46186158000", "A 'x': ticks 46186158001", false},
        {"A 'x': value 1", "A 'x': value 0.99999999999999", true},
        {"A 'x2': value 1", "A 'x3': value 1", false},
        {"A 'x': name '0.1'", "A 'x': name '0.10000000000001'", false},
        {"A 'x': value -0.5 key 2", "A 'x': value -0.5 key 3", false},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> diff = DiffDescriptions({c.mExpected}, {c.mActual});
        EXPECT_EQ(diff.empty(), c.mEqual) << c.mExpected << " / " << c.mActual;
        if (!c.mEqual)
            EXPECT_THAT(diff, ::testing::UnorderedElementsAre(std::string("- ") + c.mExpected,
                                                              std::string("+ ") + c.mActual));
    }
    EXPECT_THAT(DiffDescriptions({"A: 1", "A: 1"}, {"A: 1"}), ::testing::ElementsAre("- A: 1"));
}

}  // namespace
}  // namespace rudsdk_20102
