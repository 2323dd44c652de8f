// Connections, takes, poses and scene settings of RUD 7 files.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudcollection.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/formats/rud/krudrud6fullscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"
#include "tests/formats/rud/krudrud7scene.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Object7;
using rud6test::ObjectType;
using rud6test::TextP;
using rud6test::Writer;
using rud7test::Connect7;

// Each test describes a whole file through ReadScene, lets the fixture read it back, and then
// finds the results by the ids it gave the objects. The read therefore has to succeed before any
// lookup is worth making.
class KReaderRud7ConnectionsTest : public rud6test::KRudReadFixture<KRudReaderRud7, 7100> {
protected:
    void TearDown() override
    {
        // The settings object is a singleton that outlives the test, so the option that the
        // Version5 test switches off is set again here. TearDown also runs when an assertion ends
        // the test early; without this step, later tests in the same process would inherit the
        // last value.
        KRudIOSettings::GetInstance()->SetBoolProp("Import|AdvOptGrp|FileFormat|Rud|Global_Settings",
                                                   true);
        KRudReadFixture::TearDown();
    }

    // "Definitions" of the types, the objects, then the rest of the file.
    bool ReadScene(std::vector<const char*> types, const Writer& objects, const Writer& rest)
    {
        // Every type is declared with 1, whatever number of objects follows: the connections test
        // writes two Models and two Collections under such declarations.
        return Read([&](KRud& rud) {
            Block(rud, "Definitions", [&](KRud& r) {
                for (const char* type : types)
                    ObjectType(r, type, 1);
            });
            // The objects go before whatever rest writes, since connections and takes refer back
            // to them by id or name.
            Block(rud, "Objects", objects);
            rest(rud);
        });
    }

    template <class T>
    T* Find(int64_t id) const
    {
        return KRudCast<T>(mReader->FindObjectById(id));
    }
};

Writer Empty()
{
    // Stands for an object without fields of its own, and for a file with nothing after its
    // objects.
    return [](KRud&) {};
}

bool IsSource(KRudObject* source, const KRudProperty& property)
{
    // Validity is tested first, so a property that was not found gives false and is not asked for
    // its sources.
    return property.IsValid() && property.IsConnectedSrcObject(source);
}

TEST_F(KReaderRud7ConnectionsTest, ConnectionsJoinObjectsAndPropertiesById)
{
    ASSERT_TRUE(ReadScene({"Model", "Collection", "Material"}, [](KRud& r) {
        Object7(r, "Collection", 5, "Collection::Set", "", Empty());
        Object7(r, "Model", 6, "Model::Parent", "Null", Empty());
        Object7(r, "Model", 7, "Model::Child", "Null", Empty());
        Object7(r, "Material", 8, "Material::Gold", "Phong", Empty());
        Object7(r, "Collection", 9, "Collection::Notes", "", [](KRud& o) {
            Block(o, "Properties70", [](KRud& p) { TextP(p, "Note", "U", ""); });
        });
    }, [](KRud& rud) {
        Block(rud, "Connections", [](KRud& r) {
            // The first id is the source and the second the destination, with 0 standing for the
            // root node. Here the root becomes a source of collection 5, while on the next line it
            // is the destination and node 6 goes below it.
            Connect7(r, "OO", 0, 5);
            Connect7(r, "OO", 6, 0);
            Connect7(r, "OO", 7, 6);
            // Would hang the parent below its child.
            Connect7(r, "OO", 6, 7);
            // The same connection written twice must leave one source on the property, which the
            // source count below checks.
            Connect7(r, "OP", 5, 8, "DiffuseColor");
            Connect7(r, "OP", 5, 8, "DiffuseColor");
            Connect7(r, "OP", 5, 8, "NoSuchProperty");
            // Written by hand because this kind carries a single id. Object 9 with its "Note"
            // property is the destination, and the source expected below is the scene itself.
            r.FieldWriteBegin("C");
            r.FieldWriteString("EP");
            r.FieldWriteLongLong(9);
            r.FieldWriteString("Note");
            r.FieldWriteEnd();
            // No object has id 12345, and "XX" is not one of the connection kinds used above. Both
            // entries have to be passed over without failing the read.
            Connect7(r, "OO", 12345, 6);
            Connect7(r, "XX", 7, 6);
        });
    }));
    auto* set = Find<KRudCollection>(5);
    auto* parent = Find<KRudNode>(6);
    auto* child = Find<KRudNode>(7);
    auto* gold = Find<KRudSurfacePhong>(8);
    ASSERT_TRUE(set && parent && child && gold);
    EXPECT_TRUE(IsSource(mScene->GetRootNode(), KRudProperty(set->GetRootProperty())));
    EXPECT_EQ(parent->GetParent(), mScene->GetRootNode());
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_NE(parent->GetParent(), child);
    const KRudProperty diffuse = gold->FindProperty("DiffuseColor");
    EXPECT_TRUE(IsSource(set, diffuse));
    EXPECT_EQ(diffuse.GetSrcObjectCount(), 1);
    // The entry for "NoSuchProperty" must not fall back to connecting the collection to the
    // material as a whole.
    EXPECT_FALSE(IsSource(set, KRudProperty(gold->GetRootProperty())));
    EXPECT_TRUE(IsSource(mScene, Find<KRudObject>(9)->FindProperty("Note")));
}

// A pose entry names its node by id: the root's id 0 and ids of other
// objects add nothing, and an entry count past the entries present ends
// with them.
TEST_F(KReaderRud7ConnectionsTest, PoseEntriesNameNodesById)
{
    ASSERT_TRUE(ReadScene({"Model", "Material", "Pose"}, [](KRud& r) {
        Object7(r, "Model", 6, "Model::Arm", "Null", Empty());
        Object7(r, "Material", 8, "Material::Gold", "Phong", Empty());
        Object7(r, "Pose", 10, "Pose::Bind", "BindPose", [](KRud& p) {
            // Of the three entries that follow, id 6 is a node, 8 is a material and 0 is the root,
            // so the pose ends with a count of 1 and not 3.
            p.FieldWriteNamedInt("NbPoseNodes", 2000000000);
            for (int64_t node : {int64_t(6), int64_t(8), int64_t(0)})
                Block(p, "PoseNode", [node](KRud& n) { n.FieldWriteNamedLongLong("Node", node); });
        });
    }, Empty()));
    auto* pose = Find<KRudPose>(10);
    ASSERT_NE(pose, nullptr);
    EXPECT_TRUE(pose->IsBindPose());
    ASSERT_EQ(pose->GetCount(), 1);
    EXPECT_EQ(pose->GetNode(0), Find<KRudNode>(6));
}

// A channel block named "Camera Switcher" animates the switcher's node
// whatever its id says.
TEST_F(KReaderRud7ConnectionsTest, TheCameraSwitcherChannelBlockFindsTheSwitcherNode)
{
    ASSERT_TRUE(ReadScene({"Model", "NodeAttribute"}, [](KRud& r) {
        Object7(r, "NodeAttribute", 3, "NodeAttribute::Switch", "CameraSwitcher", Empty());
        Object7(r, "Model", 4, "Model::Camera Switcher", "CameraSwitcher", Empty());
    }, [](KRud& rud) {
        Block(rud, "Connections", [](KRud& r) {
            // The attribute is joined to node 4 here, which is what lets the switcher lead back to
            // that node in the checks below.
            Connect7(r, "OO", 3, 4);
            Connect7(r, "OO", 4, 0);
        });
        Block(rud, "Takes", [](KRud& r) {
            r.FieldWriteNamedString("Current", "Cut");
            r.FieldWriteBegin("Take");
            r.FieldWriteString("Cut");
            r.FieldWriteBlockBegin();
            r.FieldWriteBegin("Model");
            // Nothing in the file has id 999, so a lookup by id alone would leave this take
            // without a node to animate.
            r.FieldWriteLongLong(999);
            r.FieldWriteString("Model::Camera Switcher");
            r.FieldWriteBlockBegin();
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
        });
    }));
    KRudCameraSwitcher* switcher = mScene->GetGlobalCameraSettings().GetCameraSwitcher();
    ASSERT_NE(switcher, nullptr);
    ASSERT_NE(switcher->GetNode(), nullptr);
    EXPECT_EQ(switcher->GetNode(), Find<KRudNode>(4));
    // The file writes one take, yet two are expected on the node: "Cut" comes second, at index 1.
    ASSERT_EQ(switcher->GetNode()->GetTakeNodeCount(), 2);
    EXPECT_STREQ(switcher->GetNode()->GetTakeNodeName(1), "Cut");
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "Cut");
}

// Without "Version5", or with the option off, the light settings stay as
// the scene's clearing left them.
TEST_F(KReaderRud7ConnectionsTest, Version5SettingsAreReadOnlyWhenPresentAndAsked)
{
    const KRudColor cleared = mScene->GetGlobalLightSettings().GetAmbientColor();
    struct Case {
        bool mVersion5;
        bool mOption;
        bool mRead;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        // Set before each read so that a leftover value shows: in the two cases that read no
        // settings, a blue still at 0.9 would mean that the scene was not cleared.
        mScene->GetGlobalLightSettings().SetAmbientColor(KRudColor(0.9, 0.9, 0.9, 1.0));
        KRudIOSettings::GetInstance()->SetBoolProp(
            "Import|AdvOptGrp|FileFormat|Rud|Global_Settings", c.mOption);
        ASSERT_TRUE(ReadScene({"Model"}, Empty(), [&c](KRud& rud) {
            if (c.mVersion5)
                Block(rud, "Version5", rud6test::WriteAmbientAndShadowPlane);
        }));
        const KRudColor ambient = mScene->GetGlobalLightSettings().GetAmbientColor();
        // The first case has the option but no block, and the second has the block but not the
        // option, so both expect the cleared blue. The third has both and expects 0.3.
        EXPECT_EQ(ambient.GetBlue(), c.mRead ? 0.3 : cleared.GetBlue());
    }
}

}  // namespace
}  // namespace rudsdk_20102
