/*
 * Checks how the RUD 7 reader turns an "Objects" section into SDK objects, what it skips, and
 * which objects it drops again. Five of the tests write a small file through nested writer
 * lambdas, let the fixture's Read load it into mScene with mReader, and then inspect the result,
 * usually through the id an object was written under. Definitions comes before "Objects" in those
 * files and names the types the reader goes through. The two other tests read no file: they fill
 * the tables of a KSwitcherReader by hand and run its producer camera pass directly on the scene.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/rud/krudrud6geometryscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Object7;
using rud6test::ObjectType;
using rud6test::TextP;
using KReaderRud7ObjectsTest = rud6test::KRudReadFixture<KRudReaderRud7, 7000>;

// "Definitions" of the types, in order.
rud6test::Writer Definitions(std::vector<const char*> types)
{
    // The list is copied into the returned writer, which runs after this function's own parameter
    // is gone. The inner lambda can refer to that copy because it lives as long as the writer.
    return [types](KRud& rud) {
        Block(rud, "Definitions", [&types](KRud& r) {
            // Each type is written with the same 1, even where a test stores two objects of it,
            // such as the two models with ids 1 and 2.
            for (const char* type : types)
                ObjectType(r, type, 1);
        });
    };
}

rud6test::Writer Tagged(const char* tag)
{
    // Only the pointer is captured, so the tag has to outlive the writer; the callers pass string
    // literals. The writer can be handed to Object7 or called in the middle of a larger block.
    return [tag](KRud& o) { Block(o, "Properties70", [tag](KRud& p) { TextP(p, "Tag", "U", tag); }); };
}

TEST_F(KReaderRud7ObjectsTest, FlagsWithoutPropertiesApplyAndPathsNeedTheirParent)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Definitions({"Model"})(rud);
        Block(rud, "Objects", [](KRud& r) {
            // This model has no property block at all, so its flags must be applied without one.
            Object7(r, "Model", 1, "Model::Bare", "Null",
                    [](KRud& m) { m.FieldWriteNamedInt("ObjectFlags", 6); });
            Object7(r, "Model", 2, "Model::Paths", "Null", [](KRud& m) {
                Block(m, "Properties70", [](KRud& p) {
                    // No "Missing" property comes before this line, so the path has nothing to
                    // hang from and the value is dropped.
                    TextP(p, "Missing|Child", "U", "lost");
                    // "Label" has to be written before "Label|Note", which is created as its
                    // child.
                    TextP(p, "Label", "U", "kept");
                    TextP(p, "Label|Note", "U", "under");
                });
            });
        });
    }));
    // Only the low 20 bits are compared, so flags the SDK keeps above them cannot disturb the
    // result.
    EXPECT_EQ(mReader->FindObjectById(1)->GetObjectFlags() & 0xFFFFFu, 6u);
    KRudObject* paths = mReader->FindObjectById(2);
    ASSERT_NE(paths, nullptr);
    EXPECT_FALSE(paths->FindProperty("Missing").IsValid());
    // The dropped path must not show up in another shape either: not as a created parent, not as a
    // child, and not as a flat property with the bar in its name.
    EXPECT_FALSE(paths->FindPropertyHierarchical("Missing|Child").IsValid());
    EXPECT_FALSE(paths->FindProperty("Missing|Child").IsValid());
    KString note;
    ASSERT_TRUE(paths->FindPropertyHierarchical("Label|Note").Get(&note, eRUD_KSTRING));
    EXPECT_STREQ(note.Buffer(), "under");
}

// Of two templates for a class the first rules, and neither outlives the
// read.
TEST_F(KReaderRud7ObjectsTest, ASecondTemplateLeavesTheFirstInForce)
{
    const auto templates = [](KRud& t) {
        // Both templates are for the same class and set the same property, so the value found
        // later tells which one was used.
        for (const char* value : {"first", "second"}) {
            // The field is written by hand because its class name has to stand between the field's
            // begin and its block.
            t.FieldWriteBegin("PropertyTemplate");
            t.FieldWriteString("KRudGenericNode");
            t.FieldWriteBlockBegin();
            Block(t, "Properties70", [value](KRud& p) { TextP(p, "Origin", "U", value); });
            t.FieldWriteBlockEnd();
            t.FieldWriteEnd();
        }
    };
    ASSERT_TRUE(Read([&templates](KRud& rud) {
        Block(rud, "Definitions", [&templates](KRud& r) { ObjectType(r, "GenericNode", 1, templates); });
        Block(rud, "Objects", [](KRud& r) {
            // The object writes no "Origin" of its own, so the value it ends up with can only come
            // from a template.
            Object7(r, "GenericNode", 1, "GenericNode::Gadget", "", [](KRud&) {});
        });
    }));
    KString origin;
    ASSERT_TRUE(mReader->FindObjectById(1)->FindProperty("Origin").Get(&origin, eRUD_KSTRING));
    EXPECT_STREQ(origin.Buffer(), "first");
    // The object alone.
    EXPECT_EQ(KRudGenericNode::ClassId.GetInstanceCount(), 1);
}

// The leading types first and the constraints last, whatever the order of
// "Definitions": the scene's members come in reading order.
TEST_F(KReaderRud7ObjectsTest, TypesAreReadLeadingTypesFirstAndConstraintsLast)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        // The two leading types and "Constraint" are deliberately out of place here: "Model"
        // follows "Material", "NodeAttribute" is fourth and "Constraint" stands before "Pose".
        Definitions({"Material", "Model", "Geometry", "NodeAttribute", "Constraint", "Pose"})(rud);
        Block(rud, "Objects", [](KRud& r) {
            Object7(r, "Material", 1, "Material::M", "Phong", [](KRud&) {});
            Object7(r, "Model", 2, "Model::N", "Null", [](KRud&) {});
            Object7(r, "Geometry", 3, "Geometry::G", "Mesh", [](KRud&) {});
            Object7(r, "NodeAttribute", 4, "NodeAttribute::A", "Null", [](KRud&) {});
            Object7(r, "Constraint", 5, "Constraint::C", "Aim", [](KRud&) {});
            Object7(r, "Pose", 6, "Pose::P", "BindPose", [](KRud&) {});
        });
    }));
    std::string order;
    const KRudProperty root(mScene->GetRootProperty());
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        const std::string name = root.GetSrcObject(i)->GetName();
        // Each object written above has a one-letter name, so other members of the scene with
        // longer or empty names are left out of the string.
        if (name.size() == 1)
            order += name;
    }
    // Attribute and model come first, then material, geometry and pose in the order of
    // "Definitions", and the constraint last.
    EXPECT_EQ(order, "ANMGPC");
}

TEST_F(KReaderRud7ObjectsTest, ARepeatedMaterialIdIsSkippedUnread)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Definitions({"Material"})(rud);
        Block(rud, "Objects", [](KRud& r) {
            Object7(r, "Material", 5, "Material::Gold", "Phong", Tagged("gold"));
            // Same id, but another name and another shading model, so a replaced or overwritten
            // material would show in the checks below.
            Object7(r, "Material", 5, "Material::Lead", "Lambert", Tagged("lead"));
        });
    }));
    KRudObject* gold = mReader->FindObjectById(5);
    ASSERT_NE(KRudCast<KRudSurfacePhong>(gold), nullptr);
    EXPECT_STREQ(gold->GetName(), "Gold");
    // A count of one shows that no second material was made, not just that the id still leads to
    // the first.
    EXPECT_EQ(KRudSdkManager::GetMaterialCount(mManager), 1);
}

// A reader whose tables the test fills as a read would.
class KSwitcherReader : public KRudReaderRud7 {
public:
    using KRudReaderRud7::KRudReaderRud7;
    using KRudReaderRud7::ReadProducerCamerasAndSwitcher;
    using KRudReaderRud7::RegisterObjectId;

    // Enters the node under its name and under its id, the two tables the pass has to keep in step
    // when it removes a node. Names should differ between nodes so that FindNode can tell them
    // apart.
    void AddNode(int64_t id, KRudNode* node)
    {
        mNodeTable.Add(node->GetName(), node);
        RegisterObjectId(id, node);
    }
    KRudNode* FindNode(const char* name) const { return mNodeTable.Find(name); }
};

// Each switcher the pass meets replaces the one before, whose node goes:
// the node leaves the node table and the ids of it and of its switcher
// find nothing; the last switcher's node stays.
TEST_F(KReaderRud7ObjectsTest, OfTwoSwitcherNodesTheFirstLeavesTheTables)
{
    KSwitcherReader reader(*mManager, nullptr, 0);
    KRudNode* nodes[2] = {};
    for (int i = 0; i < 2; ++i) {
        const std::string name = "Switch" + std::to_string(i);
        nodes[i] = KRudNode::Create(mManager, name.c_str());
        KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, name.c_str());
        nodes[i]->SetNodeAttribute(switcher);
        mScene->GetRootNode()->AddChild(nodes[i]);
        // Nodes get the ids 10 and 11, their switchers 20 and 21, so each removal can be checked
        // apart for the node and for its attribute.
        reader.AddNode(10 + i, nodes[i]);
        reader.RegisterObjectId(20 + i, switcher);
    }
    // Fetched before the pass runs, so the checks compare with the switcher that was attached at
    // the start.
    KRudCameraSwitcher* last = nodes[1]->GetCameraSwitcher();
    reader.ReadProducerCamerasAndSwitcher(*mScene);
    EXPECT_EQ(reader.FindNode("Switch0"), nullptr);
    EXPECT_EQ(reader.FindNode("Switch1"), nodes[1]);
    EXPECT_EQ(reader.FindObjectById(10), nullptr);
    EXPECT_EQ(reader.FindObjectById(20), nullptr);
    EXPECT_EQ(reader.FindObjectById(11), nodes[1]);
    EXPECT_EQ(reader.FindObjectById(21), last);
    EXPECT_EQ(mScene->GetGlobalCameraSettings().GetCameraSwitcher(), last);
}

// A producer camera's node outside the tree gives the settings its camera
// and goes: the ids of it and of its camera find nothing afterwards.
TEST_F(KReaderRud7ObjectsTest, AProducerCamerasNodeOutsideTheTreeLeavesTheTables)
{
    KSwitcherReader reader(*mManager, nullptr, 0);
    // The node is never added below the root, which is what puts it outside the tree.
    KRudNode* node = KRudNode::Create(mManager, "Producer Back");
    KRudCamera* camera = KRudCamera::Create(mManager, "Producer Back");
    // A value set on purpose, so that finding it on the settings' own camera shows it was carried
    // over from this one.
    const double zoom = 3.5;
    camera->mOrthoZoom.Set(&zoom, eRUD_NUMBER);
    node->SetNodeAttribute(camera);
    reader.AddNode(30, node);
    reader.RegisterObjectId(40, camera);
    // Counted after the node was made, so one less afterwards means the pass destroyed the node
    // and did not merely forget it.
    const int nodesBefore = KRudSdkManager::GetNodeCount(mManager);
    reader.ReadProducerCamerasAndSwitcher(*mScene);
    EXPECT_EQ(reader.FindNode("Producer Back"), nullptr);
    EXPECT_EQ(reader.FindObjectById(30), nullptr);
    EXPECT_EQ(reader.FindObjectById(40), nullptr);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), nodesBefore - 1);
    EXPECT_EQ(mScene->GetGlobalCameraSettings().GetCameraProducerBack()->mOrthoZoom.Get(), zoom);
}

// The per-object blocks: a model's own fields around its property block,
// the attributes' fields, a texture's, a skin's and a cluster's; a binding
// table holds the operator's block, and "File" fields in it are not read.
TEST_F(KReaderRud7ObjectsTest, ObjectBlocksReadTheirOwnFields)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Definitions({"Model", "NodeAttribute", "Texture", "Deformer", "BindingTable"})(rud);
        Block(rud, "Objects", [](KRud& r) {
            Object7(r, "Model", 1, "Model::Old", "Null", [](KRud& m) {
                // 231 and 232 lie on either side of a limit: the older model gets
                // mCorrectInheritType set, the newer one does not.
                m.FieldWriteNamedInt("Version", 231);
                m.FieldWriteNamedString("Hidden", "True");
                m.FieldWriteNamedInt("MultiTake", 1);
            });
            Object7(r, "Model", 2, "Model::New", "Null",
                    [](KRud& m) { m.FieldWriteNamedInt("Version", 232); });
            Object7(r, "NodeAttribute", 3, "NodeAttribute::Reach", "IKEffector", [](KRud& a) {
                a.FieldWriteNamedDouble("IKReachTranslation", 30.0);
            });
            Object7(r, "NodeAttribute", 4, "NodeAttribute::Arm", "Limb", [](KRud& a) {
                a.FieldWriteNamedDouble("LimbLength", 0.5);
                // "Size" sits in a nested "Properties" block while "LimbLength" is a direct field,
                // yet both end up as properties of the skeleton.
                Block(a, "Properties", [](KRud& p) { p.FieldWriteNamedDouble("Size", 3.0); });
            });
            Object7(r, "Texture", 5, "Texture::Bricks", "", [](KRud& t) {
                t.FieldWriteNamedString("FileName", "bricks.png");
                // The property block is placed between two direct fields, so reading it must not
                // lose the field before or after it.
                Tagged("bricks")(t);
                t.FieldWriteBegin("ModelUVScaling");
                t.FieldWriteDouble(2.0);
                t.FieldWriteDouble(3.0);
                t.FieldWriteEnd();
            });
            // The field name is matched exactly as spelled here, with a single "c".
            Object7(r, "Deformer", 6, "Deformer::Wrap", "Skin",
                    [](KRud& d) { d.FieldWriteNamedDouble("Link_DeformAcuracy", 25.0); });
            Object7(r, "Deformer", 7, "SubDeformer::Bunch", "Cluster", [](KRud& d) {
                // Indexes and weights pair up by position: point 4 weighs 0.25 and point 5 weighs
                // 0.75.
                rud6test::Ints(d, "Indexes", {4, 5});
                rud6test::Doubles(d, "Weights", {0.25, 0.75});
            });
            Object7(r, "BindingTable", 8, "BindingTable::Table", "", [](KRud& t) {
                Tagged("table")(t);
                // Four strings form one entry, a name and a type for each side, hence the entry
                // count of 1 below.
                rud6test::Texts(t, "Entry", {"a", "KRudPropertyEntry", "b", "KRudPropertyEntry"});
                Block(t, "File", [](KRud& f) { f.FieldWriteNamedString("Filename", "shader.xml"); });
            });
        });
    }));
    auto* old = KRudCast<KRudNode>(mReader->FindObjectById(1));
    auto* recent = KRudCast<KRudNode>(mReader->FindObjectById(2));
    ASSERT_TRUE(old && recent);
    EXPECT_TRUE(old->mCorrectInheritType);
    EXPECT_FALSE(recent->mCorrectInheritType);
    EXPECT_FALSE(old->GetVisibility());
    EXPECT_EQ(old->GetMultiTakeMode(), 1);
    auto* reach = KRudCast<KRudMarker>(mReader->FindObjectById(3));
    ASSERT_NE(reach, nullptr);
    EXPECT_EQ(reach->GetIKReachTranslation(), 30.0);
    auto* arm = KRudCast<KRudSkeleton>(mReader->FindObjectById(4));
    ASSERT_NE(arm, nullptr);
    double length = 0.0, size = 0.0;
    arm->FindProperty("LimbLength").Get(&length, eRUD_NUMBER);
    arm->FindProperty("Size").Get(&size, eRUD_NUMBER);
    EXPECT_EQ(length, 0.5);
    EXPECT_EQ(size, 3.0);
    auto* texture = KRudCast<KRudTexture>(mReader->FindObjectById(5));
    ASSERT_NE(texture, nullptr);
    // Found nowhere, a relative name means the file's folder.
    EXPECT_EQ(texture->GetFileName(), mFolder + "sub/bricks.png");
    EXPECT_EQ(texture->GetUVScaling()[1], 3.0);
    auto* skin = KRudCast<KRudSkin>(mReader->FindObjectById(6));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetDeformAccuracy(), 25.0);
    auto* cluster = KRudCast<KRudCluster>(mReader->FindObjectById(7));
    ASSERT_NE(cluster, nullptr);
    ASSERT_EQ(cluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(cluster->GetControlPointWeights()[1], 0.75);
    auto* table = KRudCast<KRudBindingTable>(mReader->FindObjectById(8));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetEntryCount(), 1);
    KString url;
    table->GetDescAbsoluteURL().Get(&url, eRUD_KSTRING);
    // "shader.xml" from the "File" block must not have reached the table's URL.
    EXPECT_STREQ(url.Buffer(), "");
}

}  // namespace
}  // namespace rudsdk_20102
