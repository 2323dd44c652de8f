/*
 * These tests write small RUD files with a Connections section, read them with the RUD 6 reader
 * and check which ends were joined. Connect() takes the kind of connection first, then the source
 * end and then the destination end, so a child node comes before its parent. Between them the
 * cases cover node trees, cycles, the kinds that end on properties, models named like producer
 * cameras, and the redirect from a node to its attribute. The last test reads no file and calls
 * the redirect directly.
 */
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Connect;

// Objects of the rows, and connections.
rud6test::Writer Scene(std::vector<rud6test::ObjectRow> objects, rud6test::Writer connections)
{
    // Both arguments are captured by value because the returned writer runs after Scene() has
    // ended; a capture by reference would dangle.
    return [objects, connections](KRud& rud) {
        rud6test::WriteObjects(rud, objects);
        rud6test::Block(rud, "Connections", connections);
    };
}

using KReaderRud6ConnectionsTest = rud6test::KReaderRud6ReadFixture;

TEST_F(KReaderRud6ConnectionsTest, NodesHangUnderTheRootAndARepeatedConnectConnectsOnce)
{
    ASSERT_TRUE(Read(Scene({{"Model", "Model::Parent", "Null"}, {"Model", "Model::Child", "Null"}},
               [](KRud& r) {
                   // No row makes an object called Model::Scene. As a destination it stands for
                   // the scene, and the test expects Parent under the root node.
                   Connect(r, {"OO", "Model::Parent", "Model::Scene"});
                   Connect(r, {"OO", "Model::Child", "Model::Parent"});
                   Connect(r, {"OO", "Model::Child", "Model::Parent"});
                   // Model::Missing names no object of the file, and the next line uses a kind the
                   // test expects to join nothing. Neither may fail the read or add a child: the
                   // root must still have one child, and so must Parent.
                   Connect(r, {"OO", "Model::Missing", "Model::Parent"});
                   Connect(r, {"XY", "Model::Child", "Model::Scene"});
               })));
    KRudNode* root = mScene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 1);
    KRudNode* parent = root->GetChild(0);
    EXPECT_EQ(parent, Node("Model::Parent"));
    ASSERT_EQ(parent->GetChildCount(), 1);
    EXPECT_EQ(parent->GetChild(0), Node("Model::Child"));
    // GetChildCount() above looks at the tree. This counts the connections themselves, where a
    // second Child to Parent connection would give 2.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(parent), 1);
}

TEST_F(KReaderRud6ConnectionsTest, AConnectionThatWouldCloseACycleIsCut)
{
    ASSERT_TRUE(Read(Scene({{"Model", "Model::A", "Null"}, {"Model", "Model::B", "Null"}},
               [](KRud& r) {
                   Connect(r, {"OO", "Model::A", "Model::Scene"});
                   Connect(r, {"OO", "Model::B", "Model::A"});
                   // B already hangs under A, so A under B would make a loop. The next line is the
                   // shortest cycle, a node under itself. Both are cut and the earlier connections
                   // stay.
                   Connect(r, {"OO", "Model::A", "Model::B"});
                   Connect(r, {"OO", "Model::B", "Model::B"});
               })));
    KRudNode* a = Node("Model::A");
    KRudNode* b = Node("Model::B");
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(a->GetParent(), mScene->GetRootNode());
    // With true the count covers the whole tree below the root: A and B make 2. The number shows
    // that no node was lost when the cycles were cut.
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(true), 2);
}

// C hangs under D and B; A, B's parent, hung under C would close a cycle
// that only C's second parent shows. D, childless, hangs anywhere.
TEST_F(KReaderRud6ConnectionsTest, ACycleThroughASecondParentIsCut)
{
    ASSERT_TRUE(Read(Scene({{"Model", "Model::A", "Null"}, {"Model", "Model::B", "Null"},
                            {"Model", "Model::C", "Null"}, {"Model", "Model::D", "Null"}},
               [](KRud& r) {
                   Connect(r, {"OO", "Model::A", "Model::Scene"});
                   Connect(r, {"OO", "Model::B", "Model::A"});
                   Connect(r, {"OO", "Model::D", "Model::Scene"});
                   Connect(r, {"OO", "Model::C", "Model::D"});
                   Connect(r, {"OO", "Model::C", "Model::B"});
                   // From C the parents are D, which leads only to the root, and B, which leads to
                   // A. A search that followed just the first parent would miss A and let the
                   // cycle in, so D is connected to C before B is.
                   Connect(r, {"OO", "Model::A", "Model::C"});
               })));
    KRudNode* c = Node("Model::C");
    // C keeps both its parents, D and B, hence 2. On the next line A has 1, the root, because its
    // connection to C was cut.
    EXPECT_EQ(KRudProperty(c->GetRootProperty()).GetDstObjectCountOfClass(KRudNode::ClassId), 2);
    EXPECT_EQ(KRudProperty(Node("Model::A")->GetRootProperty()).GetDstObjectCountOfClass(KRudNode::ClassId), 1);
    EXPECT_EQ(Node("Model::A")->GetParent(), mScene->GetRootNode());
    EXPECT_EQ(c->GetChildCount(), 0);
}

TEST_F(KReaderRud6ConnectionsTest, PropertyKindsConnectTheirEnds)
{
    // Scene() writes no properties for its rows, so this test writes its sections itself. Weight
    // is written in both models to give the PP connection a property at each end; Lcl Scaling,
    // Visibility and Lcl Rotation are not written and are expected on a node as it is created.
    ASSERT_TRUE(Read([](KRud& rud) {
        rud6test::Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Model", 2); });
        rud6test::Block(rud, "Objects", [](KRud& r) {
            for (const char* name : {"Model::From", "Model::To"}) {
                rud6test::Object(r, "Model", name, "Null", [](KRud& m) {
                    rud6test::Block(m, "Properties60", [](KRud& p) {
                        rud6test::DoubleProperty(p, "Weight", "double", "U", {1.0});
                    });
                });
            }
        });
        rud6test::Block(rud, "Connections", [](KRud& r) {
            // The letters tell what each end is, source first: P takes an object name and a
            // property name, O an object name alone. PP thus has four names after the kind, PO and
            // OP three.
            Connect(r, {"PP", "Model::From", "Weight", "Model::To", "Weight"});
            Connect(r, {"PO", "Model::From", "Lcl Scaling", "Model::To"});
            Connect(r, {"OP", "Model::From", "Model::To", "Visibility"});
            // For EP the source name is not looked up: "ignored" matches no object, and the scene
            // itself is expected as the source of Lcl Rotation.
            Connect(r, {"EP", "ignored", "Model::To", "Lcl Rotation"});
        });
    }));
    KRudNode* from = Node("Model::From");
    KRudNode* to = Node("Model::To");
    EXPECT_TRUE(to->FindProperty("Weight").IsConnectedSrcProperty(from->FindProperty("Weight")));
    // A whole object as the destination of a property is reached through its root property, so the
    // check asks that property and not the node.
    EXPECT_TRUE(KRudProperty(to->GetRootProperty())
                    .IsConnectedSrcProperty(from->FindProperty("Lcl Scaling")));
    EXPECT_TRUE(to->FindProperty("Visibility").IsConnectedSrcObject(from));
    EXPECT_TRUE(to->FindProperty("Lcl Rotation").IsConnectedSrcObject(mScene));
}

// A model named like a producer camera gives that camera its values; it
// leaves the scene when it stands in no tree (the file's copy of the
// camera), and stays the user's node below a node or above one.
TEST_F(KReaderRud6ConnectionsTest, AProducerCamerasModelInATreeStaysTheUsersNode)
{
    const auto camera = [](double zoom) {
        // The zoom is copied into the inner lambda, which runs while the file is written, after
        // camera() has returned.
        return [zoom](KRud& m) { m.FieldWriteNamedDouble("CameraOrthoZoom", zoom); };
    };
    ASSERT_TRUE(Read([&](KRud& rud) {
        rud6test::Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Model", 4); });
        rud6test::Block(rud, "Objects", [&](KRud& r) {
            // The zooms 2, 3 and 4 differ, so a value that reached the wrong producer camera would
            // show. The connections below then put Top under the scene and Left above Lens, and
            // leave Front in no tree.
            rud6test::Object(r, "Model", "Model::Producer Top", "Camera", camera(2.0));
            rud6test::Object(r, "Model", "Model::Producer Left", "Camera", camera(3.0));
            rud6test::Object(r, "Model", "Model::Producer Front", "Camera", camera(4.0));
            rud6test::Object(r, "Model", "Model::Lens", "Null", [](KRud&) {});
        });
        rud6test::Block(rud, "Connections", [](KRud& r) {
            Connect(r, {"OO", "Model::Producer Top", "Model::Scene"});
            Connect(r, {"OO", "Model::Lens", "Model::Producer Left"});
        });
    }));
    const KRudGlobalCameraSettings& cameras = mScene->GetGlobalCameraSettings();
    const struct {
        const char* mName;
        KRudCamera* mProducer;
        double mZoom;
        bool mStays;
    } rows[] = {{"Model::Producer Top", cameras.GetCameraProducerTop(), 2.0, true},
                {"Model::Producer Left", cameras.GetCameraProducerLeft(), 3.0, true},
                {"Model::Producer Front", cameras.GetCameraProducerFront(), 4.0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mName);
        ASSERT_TRUE(row.mProducer);
        EXPECT_EQ(row.mProducer->mOrthoZoom.Get(), row.mZoom);
        KRudNode* node = Node(row.mName);
        EXPECT_EQ(node != nullptr, row.mStays);
        if (node) {
            // The user's node must not be the node of the producer camera: the values are copied
            // to that camera and the two stay separate.
            EXPECT_NE(node, row.mProducer->GetNode());
        }
    }
    EXPECT_EQ(Node("Model::Producer Top")->GetParent(), mScene->GetRootNode());
    // These are the root, Producer Top, Producer Left and Lens. Producer Front would make a fifth.
    EXPECT_EQ(Node("Model::Lens")->GetParent(), Node("Model::Producer Left"));
    // The scene's own nodes: the root and the three of the trees.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(mScene), 4);
}

// A skin hung on a model reaches its mesh; a texture reaches the camera or
// light of its node, and nothing else is redirected.
TEST_F(KReaderRud6ConnectionsTest, DeformersAndBackgroundTexturesReachTheNodesAttribute)
{
    KRudNode* body = KRudNode::Create(mManager, "Body");
    KRudMesh* mesh = KRudMesh::Create(mManager, "Body");
    body->SetNodeAttribute(mesh);
    KRudNode* eye = KRudNode::Create(mManager, "Eye");
    KRudCamera* camera = KRudCamera::Create(mManager, "Eye");
    eye->SetNodeAttribute(camera);
    KRudNode* bare = KRudNode::Create(mManager, "Bare");
    KRudDeformer* skin = KRudDeformer::Create(mManager, "Skin");
    KRudTexture* sky = KRudTexture::Create(mManager, "Sky");

    // mExpected is the destination after the call. The sky texture on body stays on the node
    // because a mesh is neither camera nor light; the skin on bare gives null because that node
    // has no attribute; a null source or a destination that is already the mesh changes nothing.
    struct Case {
        KRudObject* mSource;
        KRudObject* mDestination;
        KRudObject* mExpected;
    } const cases[] = {
        {skin, body, mesh}, {sky, eye, camera}, {sky, body, body}, {body, eye, eye},
        {skin, bare, nullptr}, {nullptr, body, body}, {skin, mesh, mesh},
    };
    for (const Case& c : cases) {
        // RedirectToNodeAttribute() changes the destination it is passed, so it gets a copy and
        // the row stays whole for the failure message.
        KRudObject* destination = c.mDestination;
        KRudReaderRud6::RedirectToNodeAttribute(c.mSource, destination);
        EXPECT_EQ(destination, c.mExpected) << (c.mSource ? c.mSource->GetName() : "null")
                                            << " -> " << c.mDestination->GetName();
    }
}

}  // namespace
}  // namespace rudsdk_20102
