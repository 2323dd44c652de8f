/*
 * Writes small binary scene files, reads them back and checks which links between objects, nodes
 * and properties the connection lines produce. Connect writes one such line, and Scene wraps rows
 * of objects and a set of lines into the blocks of a file. The fixture's Read stores the content
 * in a temporary file, opens it and fills mScene, so it has to run before objects are looked up by
 * full name through mReader. The last test needs no file: it builds objects in memory and calls
 * the reader's redirect function directly.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "krudrud6testscene.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/krudcamera.h"
#include "rudfilesdk/krudplugins/krudlayer/kruddeformer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/krudplugins/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Form;

// The first string is the kind of connection, then come the source and the destination. A property
// name follows the object it belongs to, so a line has three strings for "OO" and up to five for
// "PP". In "OO" lines the child is the source and the parent the destination.
void Connect(KRud& rud, std::initializer_list<const char*> values)
{
    rud.FieldWriteBegin("Connect");
    for (const char* value : values)
        rud.FieldWriteString(value);
    rud.FieldWriteEnd();
}

// Objects of the given (type, full name, sub-type) rows, and connections.
rud6test::Writer Scene(std::vector<std::array<const char*, 3>> objects,
                       rud6test::Writer connections)
{
    // The rows and the connections are captured by value because the returned writer runs after
    // Scene has returned; references to the parameters would dangle.
    return [objects, connections](KRud& rud) {
        rud6test::Block(rud, "Definitions", [&](KRud& r) {
            std::vector<std::string> types;
            for (const auto& object : objects) {
                // Each type is defined once, in order of first appearance. Two "Model" rows give
                // one definition, whose count is written as 1 all the same.
                if (std::find(types.begin(), types.end(), object[0]) == types.end())
                    types.push_back(object[0]);
            }
            for (const std::string& type : types)
                rud6test::ObjectType(r, type.c_str(), 1);
        });
        rud6test::Block(rud, "Objects", [&](KRud& r) {
            for (const auto& object : objects)
                rud6test::Object(r, object[0], object[1], object[2], [](KRud&) {});
        });
        rud6test::Block(rud, "Connections", connections);
    };
}

class KReaderRud6ConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        mScene = KRudScene::Create(mManager, "");
        mReader = std::make_unique<KRudReaderRud6>(*mManager, nullptr, 0);
        // The settings are one instance shared by the whole program, so the password entry is set
        // anew for each test instead of keeping what an earlier one left.
        KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                      KString());
    }
    void TearDown() override
    {
        remove(mPath.c_str());
        // The reader was built on the manager and therefore has to go before the manager is
        // destroyed.
        mReader.reset();
        mManager->Destroy();
    }

    // Writes the scene as a binary file and reads it with mReader->
    void Read(const rud6test::Writer& content)
    {
        // The process id keeps test programs running side by side apart. Within one test the path
        // stays the same, so a second Read would overwrite the first file.
        mPath = KPathGetTempDirectory().Buffer() + std::string("/rud6connections_") +
                std::to_string(getpid()) + ".rud";
        // A failed ASSERT leaves Read but not the test that called it, which goes on with whatever
        // the scene holds by then.
        ASSERT_TRUE(rud6test::WriteFile(mPath, Form::eBINARY, content));
        ASSERT_TRUE(mReader->FileOpen(mPath.c_str()));
        KRudStreamOptions* options = mReader->GetReadOptions(true);
        ASSERT_NE(options, nullptr);
        EXPECT_TRUE(mReader->Read(mScene, options)) << mReader->GetLastErrorString();
        options->Destroy();
    }
    KRudNode* Node(const char* fullName) { return KRudCast<KRudNode>(mReader->FindObject(fullName)); }

    KRudSdkManager* mManager = nullptr;
    KRudScene* mScene = nullptr;
    std::unique_ptr<KRudReaderRud6> mReader;
    std::string mPath;
};

TEST_F(KReaderRud6ConnectionsTest, NodesHangUnderTheRootAndARepeatedConnectConnectsOnce)
{
    Read(Scene({{"Model", "Model::Parent", "Null"}, {"Model", "Model::Child", "Null"}},
               [](KRud& r) {
                   // No row declares "Model::Scene": the name stands for the scene itself, and
                   // what is connected to it hangs under the root node.
                   Connect(r, {"OO", "Model::Parent", "Model::Scene"});
                   Connect(r, {"OO", "Model::Child", "Model::Parent"});
                   Connect(r, {"OO", "Model::Child", "Model::Parent"});
                   // A source that does not exist and, in the next line, an unknown kind of
                   // connection are both passed over. Read is still expected to succeed.
                   Connect(r, {"OO", "Model::Missing", "Model::Parent"});
                   Connect(r, {"XY", "Model::Child", "Model::Scene"});
               }));
    KRudNode* root = mScene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 1);
    KRudNode* parent = root->GetChild(0);
    EXPECT_EQ(parent, Node("Model::Parent"));
    ASSERT_EQ(parent->GetChildCount(), 1);
    EXPECT_EQ(parent->GetChild(0), Node("Model::Child"));
    // The node's own attribute is a source too: count the child nodes.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(parent), 1);
}

TEST_F(KReaderRud6ConnectionsTest, AConnectionThatWouldCloseACycleIsCut)
{
    Read(Scene({{"Model", "Model::A", "Null"}, {"Model", "Model::B", "Null"}},
               [](KRud& r) {
                   Connect(r, {"OO", "Model::A", "Model::Scene"});
                   Connect(r, {"OO", "Model::B", "Model::A"});
                   // A is already the parent of B, so putting A under B would close a loop. This
                   // line is dropped, as is the next one, which puts B under itself; the two links
                   // made before them stay.
                   Connect(r, {"OO", "Model::A", "Model::B"});
                   Connect(r, {"OO", "Model::B", "Model::B"});
               }));
    KRudNode* a = Node("Model::A");
    KRudNode* b = Node("Model::B");
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(a->GetParent(), mScene->GetRootNode());
    // The argument makes the count go down the whole tree: A and B below it give 2.
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(true), 2);
}

TEST_F(KReaderRud6ConnectionsTest, PropertyKindsConnectTheirEnds)
{
    Read([](KRud& rud) {
        rud6test::Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Model", 2); });
        rud6test::Block(rud, "Objects", [](KRud& r) {
            for (const char* name : {"Model::From", "Model::To"}) {
                rud6test::Object(r, "Model", name, "Null", [](KRud& m) {
                    rud6test::Block(m, "Properties60", [](KRud& p) {
                        // Both models need this property because the "PP" line names it at either
                        // end. The other properties connected below are not written here and have
                        // to come with the nodes.
                        rud6test::DoubleProperty(p, "Weight", "double", "U", {1.0});
                    });
                });
            }
        });
        rud6test::Block(rud, "Connections", [](KRud& r) {
            // The two letters tell what each end is, source first: P for a property, O for an
            // object.
            Connect(r, {"PP", "Model::From", "Weight", "Model::To", "Weight"});
            // With no property named on the destination side, the source property ends up
            // connected to the destination's root property.
            Connect(r, {"PO", "Model::From", "Lcl Scaling", "Model::To"});
            Connect(r, {"OP", "Model::From", "Model::To", "Visibility"});
            // For "EP" the source name does not count: the scene itself becomes the source of the
            // property, as the last check shows.
            Connect(r, {"EP", "ignored", "Model::To", "Lcl Rotation"});
        });
    });
    KRudNode* from = Node("Model::From");
    KRudNode* to = Node("Model::To");
    EXPECT_TRUE(to->FindProperty("Weight").IsConnectedSrcProperty(from->FindProperty("Weight")));
    EXPECT_TRUE(KRudProperty(to->GetRootProperty())
                    .IsConnectedSrcProperty(from->FindProperty("Lcl Scaling")));
    EXPECT_TRUE(to->FindProperty("Visibility").IsConnectedSrcObject(from));
    EXPECT_TRUE(to->FindProperty("Lcl Rotation").IsConnectedSrcObject(mScene));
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

    // Each row gives the source, the destination and the destination expected afterwards. The skin
    // moves on from body to its mesh, but sky stays on body, which has no camera or light. On the
    // bare node the skin finds no attribute and the destination becomes null. A null source, or a
    // destination that is already the mesh, changes nothing.
    struct Case {
        KRudObject* mSource;
        KRudObject* mDestination;
        KRudObject* mExpected;
    } const cases[] = {
        {skin, body, mesh}, {sky, eye, camera}, {sky, body, body}, {body, eye, eye},
        {skin, bare, nullptr}, {nullptr, body, body}, {skin, mesh, mesh},
    };
    for (const Case& c : cases) {
        // The call overwrites its second argument, so it works on a copy and the row stays intact
        // for the message.
        KRudObject* destination = c.mDestination;
        KRudReaderRud6::RedirectToNodeAttribute(c.mSource, destination);
        EXPECT_EQ(destination, c.mExpected) << (c.mSource ? c.mSource->GetName() : "null")
                                            << " -> " << c.mDestination->GetName();
    }
}

}  // namespace
}  // namespace rudsdk_20102
