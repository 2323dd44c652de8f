/*
 * Checks a finder that walks a node tree and reports nodes whose own name, or the name of a
 * material, texture or video they carry, was already met on a different object. A test chooses
 * what is compared with SetCheckFlag, calls Apply on a top node and reads the nodes from the
 * returned array and the clashing objects from a getter for each kind. What the finder has seen
 * and what it has found both carry over from one Apply to the next until Reset. Calling Apply
 * twice without a Reset therefore makes nodes match themselves.
 */
#include "rudfilesdk/krudplugins/scene/krudnodefinderduplicatename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

std::vector<std::string> Names(const KArrayTemplate<KRudNode*>& nodes)
{
    std::vector<std::string> names;
    for (int i = 0; i < nodes.GetCount(); ++i)
        names.push_back(nodes[i]->GetName());
    return names;
}

class NodeFinderTest : public SceneManagerTest {
protected:
    // With a null parent the node stands alone, belonging to no scene, and can serve as the top of
    // a tree for Apply.
    KRudNode* Node(const char* name, KRudNode* parent)
    {
        KRudNode* node = KRudNode::Create(mManager, name);
        if (parent)
            parent->AddChild(node);
        return node;
    }

    // A node with a mesh of layerCount layers, each with a material element.
    KRudNode* MeshNode(const char* name, KRudNode* parent, int layerCount = 1)
    {
        KRudNode* node = Node(name, parent);
        KRudMesh* mesh = KRudMesh::Create(mManager, name);
        node->AddNodeAttribute(mesh);
        for (int i = 0; i < layerCount; ++i) {
            // CreateLayer returns the index of the new layer, which GetLayer turns into the layer
            // itself.
            mesh->GetLayer(mesh->CreateLayer())->CreateLayerElementOfType(KRudLayerElement::eMATERIAL);
        }
        return node;
    }

    static void AddMaterial(KRudNode* node, KRudSurfaceMaterial* material)
    {
        // The material is connected to the node and not to the layer element, so one material can
        // serve several layers and several nodes.
        KRudProperty(node->GetRootProperty()).ConnectSrcObject(material);
    }

    // The node's layer 0 gets a texture element in channel with texture.
    static KRudLayerElementTexture* AddTexture(KRudNode* node, KRudTexture* texture,
                                               int channel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR)
    {
        // The node must come from MeshNode with at least one layer: its attribute is cast to a
        // mesh and the layer is used without a check.
        KRudLayer* layer = KRudCast<KRudMesh>(node->GetNodeAttribute())->GetLayer(0);
        // The cast holds only while channel is one of the texture channels, since the same call
        // makes other kinds of element for other types, such as the material element in MeshNode.
        auto* element = static_cast<KRudLayerElementTexture*>(layer->CreateLayerElementOfType(channel));
        element->GetDirectArray().Add(texture);
        return element;
    }
};

TEST_F(NodeFinderTest, OnlyLaterNamesakesMatchInPreOrder)
{
    // Root { A { B { Twin } }, Twin, C { Twin } }: pre-order meets the
    // deep Twin first.
    KRudNode* root = Node("Root", nullptr);
    KRudNode* a = Node("A", root);
    KRudNode* deep = Node("Twin", Node("B", a));
    KRudNode* shallow = Node("Twin", root);

    KRudNodeFinderDuplicateName finder;
    KArrayTemplate<KRudNode*>& results = finder.Apply(root);
    ASSERT_EQ(results.GetCount(), 1);
    EXPECT_EQ(results[0], shallow);
    ASSERT_EQ(finder.GetDuplicateNodes().GetCount(), 1);
    EXPECT_EQ(finder.GetDuplicateNodes()[0], shallow);
    EXPECT_NE(results[0], deep);

    // Without this reset the second Apply would find each node among those seen in the first, and
    // the count would not be 2.
    finder.Reset();
    KRudNode* third = Node("Twin", Node("C", root));
    // There are now three nodes called "Twin"; the first one met is never a clash, which leaves
    // the shallow one and the new one.
    EXPECT_EQ(finder.Apply(root).GetCount(), 2);
    EXPECT_EQ(finder.GetDuplicateNodes()[0], shallow);
    EXPECT_EQ(finder.GetDuplicateNodes()[1], third);
}

TEST_F(NodeFinderTest, WithTheNodeCheckOffNothingMatchesByName)
{
    KRudNode* root = Node("Root", nullptr);
    Node("Twin", root);
    Node("Twin", root);
    KRudNodeFinderDuplicateName finder;
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eNODE_NAMES, false);
    EXPECT_EQ(finder.Apply(root).GetCount(), 0);
    EXPECT_EQ(finder.GetDuplicateNodes().GetCount(), 0);
    // Every node was still seen: switched back on, the check finds each
    // of them again.
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eNODE_NAMES, true);
    // The three are Root and both Twins. Each Twin matches its namesake as well as itself, yet it
    // is added only once.
    EXPECT_EQ(finder.Apply(root).GetCount(), 3);
}

TEST_F(NodeFinderTest, ResultsAccumulateUntilReset)
{
    KRudNode* root = Node("Root", nullptr);
    Node("B", Node("A", root));
    KRudNodeFinderDuplicateName finder;
    EXPECT_EQ(finder.Apply(root).GetCount(), 0);
    // Each node finds itself among those seen.
    EXPECT_EQ(Names(finder.Apply(root)), (std::vector<std::string>{"Root", "A", "B"}));
    finder.Reset();
    EXPECT_EQ(finder.Apply(root).GetCount(), 0);
    // A null top node is accepted and adds nothing to the empty result.
    EXPECT_EQ(finder.Apply(nullptr).GetCount(), 0);
}

TEST_F(NodeFinderTest, ANodeOfTheSceneComparedAgainstMatchesItself)
{
    KRudScene* scene = KRudScene::Create(mManager, "Scene");
    ASSERT_NE(scene, nullptr);
    KRudNode* inScene = Node("Lamp", scene->GetRootNode());
    Node("Chair", scene->GetRootNode());

    KRudNode* other = Node("Other", nullptr);
    Node("Chair", other);
    Node("Table", other);

    // The nodes of the scene given here count as already seen, so a tree outside the scene can
    // clash with it: "Chair" is in both, "Other" and "Table" are not.
    KRudNodeFinderDuplicateName finder(scene);
    EXPECT_EQ(Names(finder.Apply(other)), std::vector<std::string>{"Chair"});
    finder.Reset();
    // The match after the reset shows that Reset does not forget the scene's nodes. Lamp is one of
    // them and so finds itself on the first Apply.
    EXPECT_EQ(finder.Apply(inScene).GetCount(), 1);
}

TEST_F(NodeFinderTest, AMaterialMetAgainIsNoClash)
{
    KRudNode* root = Node("Root", nullptr);
    KRudSurfaceMaterial* shared = KRudSurfaceMaterial::Create(mManager, "Paint");
    // On both layers of one node ...
    KRudNode* twoLayers = MeshNode("TwoLayers", root, 2);
    AddMaterial(twoLayers, shared);
    // ... and on a second node.
    KRudNode* sharing = MeshNode("Sharing", root);
    AddMaterial(sharing, shared);

    KRudNodeFinderDuplicateName finder;
    // The check of node names stays on as well, so the nodes have different names and any result
    // can only come from a material.
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eMATERIAL_NAMES, true);
    EXPECT_EQ(finder.Apply(root).GetCount(), 0);
    EXPECT_EQ(finder.GetDuplicateMaterials().GetCount(), 0);

    // A different material of the same name clashes.
    KRudNode* clashing = MeshNode("Clashing", root);
    KRudSurfaceMaterial* namesake = KRudSurfaceMaterial::Create(mManager, "Paint");
    AddMaterial(clashing, namesake);
    finder.Reset();
    // The result holds the node that carries the later material, and the material itself is read
    // from its own getter.
    EXPECT_EQ(Names(finder.Apply(root)), std::vector<std::string>{"Clashing"});
    ASSERT_EQ(finder.GetDuplicateMaterials().GetCount(), 1);
    EXPECT_EQ(finder.GetDuplicateMaterials()[0], namesake);
}

TEST_F(NodeFinderTest, MaterialsNeedTheCheckAGeometryAndALayerWithoutIndexMode)
{
    KRudNode* root = Node("Root", nullptr);
    KRudNode* first = MeshNode("First", root);
    AddMaterial(first, KRudSurfaceMaterial::Create(mManager, "Paint"));
    KRudNode* second = MeshNode("Second", root);
    AddMaterial(second, KRudSurfaceMaterial::Create(mManager, "Paint"));

    // The two materials do share a name, but comparing materials is off unless asked for, so
    // nothing is found.
    KRudNodeFinderDuplicateName unchecked;
    EXPECT_EQ(unchecked.Apply(root).GetCount(), 0);

    KRudLayer* layer = KRudCast<KRudMesh>(second->GetNodeAttribute())->GetLayer(0);
    // With its material element in index mode, the layer of the second node is passed over, so its
    // "Paint" is never compared with the first.
    layer->GetMaterials()->SetReferenceMode(KRudLayerElement::eINDEX);
    KRudNodeFinderDuplicateName finder;
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eMATERIAL_NAMES, true);
    EXPECT_EQ(finder.Apply(root).GetCount(), 0);
}

TEST_F(NodeFinderTest, TexturesAndVideosNamedAlikeAcrossNodesAreFound)
{
    KRudNode* root = Node("Root", nullptr);
    KRudNode* first = MeshNode("First", root);
    KRudNode* second = MeshNode("Second", root);
    KRudTexture* firstTexture = KRudTexture::Create(mManager, "Wood");
    KRudTexture* secondTexture = KRudTexture::Create(mManager, "Wood");
    KRudVideo* firstVideo = KRudVideo::Create(mManager, "Clip");
    KRudVideo* secondVideo = KRudVideo::Create(mManager, "Clip");
    KRudProperty(firstTexture->GetRootProperty()).ConnectSrcObject(firstVideo);
    KRudProperty(secondTexture->GetRootProperty()).ConnectSrcObject(secondVideo);
    // The textures sit in two different channels, so a match also shows that names are compared
    // across channels.
    AddTexture(first, firstTexture, KRudLayerElement::eCHANNEL_BUMP);
    AddTexture(second, secondTexture, KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR);

    struct Case {
        int mCheck;
        int mTextures;
        int mVideos;
    };
    // Each case uses a new finder with one check switched on. The -1 matches no kind of name and
    // has to find nothing, which shows that the clashes are not reported unasked.
    for (const Case& c : {Case{-1, 0, 0}, Case{KRudNodeFinderDuplicateName::eTEXTURE_NAMES, 1, 0},
                          Case{KRudNodeFinderDuplicateName::eVIDEO_NAMES, 0, 1}}) {
        KRudNodeFinderDuplicateName finder;
        // Switched off so that a node can be reported only for its texture or its video.
        finder.SetCheckFlag(KRudNodeFinderDuplicateName::eNODE_NAMES, false);
        finder.SetCheckFlag(c.mCheck, true);
        const std::vector<std::string> expected =
            c.mTextures + c.mVideos ? std::vector<std::string>{"Second"} : std::vector<std::string>{};
        EXPECT_EQ(Names(finder.Apply(root)), expected) << c.mCheck;
        EXPECT_EQ(finder.GetDuplicateTextures().GetCount(), c.mTextures) << c.mCheck;
        // The video case finds its clash with the texture check off: videos are reached through
        // the textures whether or not the textures' own names are compared.
        EXPECT_EQ(finder.GetDuplicateVideos().GetCount(), c.mVideos) << c.mCheck;
    }
}

TEST_F(NodeFinderTest, ATextureSharedOrInIndexModeIsNoClash)
{
    KRudNode* root = Node("Root", nullptr);
    KRudTexture* shared = KRudTexture::Create(mManager, "Wood");
    AddTexture(MeshNode("First", root), shared);
    AddTexture(MeshNode("Second", root), shared);
    KRudLayerElementTexture* indexed =
        AddTexture(MeshNode("Third", root), KRudTexture::Create(mManager, "Wood"));
    // This is a different texture with the same name, which would clash if its element were not in
    // index mode. The other two nodes share one texture, and meeting the same object again does
    // not count.
    indexed->SetReferenceMode(KRudLayerElement::eINDEX);

    KRudNodeFinderDuplicateName finder;
    finder.SetCheckFlag(KRudNodeFinderDuplicateName::eTEXTURE_NAMES, true);
    EXPECT_EQ(finder.Apply(root).GetCount(), 0);
    EXPECT_EQ(finder.GetDuplicateTextures().GetCount(), 0);
}

}  // namespace
