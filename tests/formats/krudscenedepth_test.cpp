// Deep hierarchies: a chain of nodes, each one below the one before, goes
// through every writer and comes back through the matching reader with
// nothing lost, is evaluated and destroyed, on the default stack.

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "tests/formats/support/krudwritermakers.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

// What a format keeps of the chain, and so what its reader gives back.
enum class EKept {
    eCHAIN,  // every node, one below the other
    eMESH,   // the mesh alone, placed where the chain put it
};

// Past the depths at which walks that recursed once a level ran out of the
// default stack under the sanitizers (a global evaluation at about 4,500
// levels, the Collada writer's pivot conversion at 1,500), and within the
// 65,535 nodes that 3DS numbers.
constexpr int kDepth = 5000;

struct KDepthCase {
    const char* mName;
    const char* mExtension;
    KMakeWriter mMake;
    EKept mKept;
};

class KSceneDepthTest : public KWriterSceneTest, public ::testing::WithParamInterface<KDepthCase> {
protected:
    // depth nodes "N0", "N1" ... each one unit along x from its parent, the
    // last holding a triangle, the others nothing; the top one.
    KRudNode* BuildChain(int depth)
    {
        KRudNode* parent = mScene->GetRootNode();
        KRudNode* top = nullptr;
        for (int i = 0; i + 1 < depth; ++i) {
            KRudNode* node = KRudNode::CreateInScene(mScene, ("N" + std::to_string(i)).c_str());
            node->SetDefaultTranslation(KRudVector4(1, 0, 0));
            EXPECT_TRUE(parent->AddChild(node));
            parent = node;
            top = top ? top : node;
        }
        KRudMesh* mesh = MeshNode(("N" + std::to_string(depth - 1)).c_str(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                  {{0, 1, 2}}, parent);
        mesh->GetNode()->SetDefaultTranslation(KRudVector4(1, 0, 0));
        return top;
    }

    // The node's name without the prefix a format puts before a point
    // (3DS: "$$$DUMMY." for a node with nothing).
    static std::string OwnName(const KRudNode& node)
    {
        const std::string name = node.GetName();
        return name.substr(name.rfind('.') + 1);
    }

    // Where the first point of the node's mesh is along x.
    static double PlaceOfMesh(KRudNode& node)
    {
        const KRudAffineMatrix& global = node.EvaluateGlobalTransform(KTime());
        const KRudVector4 point = node.GetMesh()->GetControlPoints()[0];
        return (global.MultT(point))[0];
    }
};

TEST_P(KSceneDepthTest, AChainGoesThroughWriterAndReaderWhole)
{
    const KDepthCase& form = GetParam();
    KRudNode* top = BuildChain(kDepth);
    const std::string path = mFolder.Path(std::string("chain") + form.mExtension);
    ASSERT_TRUE(WriteThrough(form.mMake, *mManager, mScene, path, mError)) << mError;
    // The scene written comes back as it was: the deepest node is where
    // the chain puts it.
    KRudNode* deepest = mScene->FindNodeByName(KString(("N" + std::to_string(kDepth - 1)).c_str()));
    ASSERT_NE(deepest, nullptr);
    EXPECT_DOUBLE_EQ(PlaceOfMesh(*deepest), kDepth);
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(true), kDepth);

    KRudScene* read = Import(path);
    KRudNode* node = read->GetRootNode();
    if (form.mKept == EKept::eCHAIN) {
        // The chain, under whatever nodes the format adds above it.
        while (node && node->GetChildCount() == 1 && OwnName(*node) != "N0")
            node = node->GetChild(0);
        for (int level = 0; node && level < kDepth; ++level) {
            ASSERT_EQ(OwnName(*node), "N" + std::to_string(level));
            ASSERT_EQ(node->GetChildCount(), level + 1 < kDepth ? 1 : 0);
            node = level + 1 < kDepth ? node->GetChild(0) : node;
        }
    } else {
        node = read->FindNodeByName(KString(("N" + std::to_string(kDepth - 1)).c_str()));
    }
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->GetMesh(), nullptr);
    EXPECT_NEAR(PlaceOfMesh(*node), kDepth, 1e-6 * kDepth);
    read->Destroy();
    // The chain goes with its top node, each node with the one above.
    const int nodes = KRudSdkManager::GetNodeCount(mManager.get());
    top->Destroy(true);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager.get()), nodes - kDepth);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, KSceneDepthTest,
    ::testing::Values(KDepthCase{"Rud5Binary", ".rud", MakeRud5Writer<KRudWriterRud::eBINARY>, EKept::eCHAIN},
                      KDepthCase{"Rud5Ascii", ".rud", MakeRud5Writer<KRudWriterRud::eASCII>, EKept::eCHAIN},
                      KDepthCase{"Rud6Binary", ".rud", MakeRud6Writer<KRudWriterRud6::eBINARY>, EKept::eCHAIN},
                      KDepthCase{"Rud6Ascii", ".rud", MakeRud6Writer<KRudWriterRud6::eASCII>, EKept::eCHAIN},
                      KDepthCase{"Collada", ".dae", MakeWriter<KRudWriterCollada>, EKept::eCHAIN},
                      KDepthCase{"ThreeDS", ".3ds", MakeWriter<KRudWriter3DS>, EKept::eCHAIN},
                      KDepthCase{"Obj", ".obj", MakeWriter<KRudWriterObj>, EKept::eMESH},
                      KDepthCase{"Dxf", ".dxf", MakeWriter<KRudWriterDxf>, EKept::eMESH}),
    [](const ::testing::TestParamInfo<KDepthCase>& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rudsdk_20102
