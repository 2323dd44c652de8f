// Samples of nodes' global transforms give, bit for bit, what each node's
// own evaluation gives, in whatever order they are asked for, with the
// parent's sample at the time or without it; and the nodes' own
// evaluations give the same afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodeglobalsamples.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

constexpr int kFrames = 40;

KTime Frame(int frame) { return KTime(frame * KTime::kTicksPerSecond / 30); }

// Keys (seconds, value) on a channel of one of the node's "Lcl"
// properties in its default take.
void Keys(KRudTypedProperty<rudDouble3>& property, const char* channel,
          std::initializer_list<std::pair<double, double>> keys)
{
    ASSERT_NE(property.GetKFCurveNode(true, "Default"), nullptr);
    KFCurve* curve = property.GetKFCurve(channel, "Default");
    ASSERT_NE(curve, nullptr);
    for (const auto& [seconds, value] : keys)
        curve->KeyAppendFast(KTime(static_cast<int64_t>(seconds * KTime::kTicksPerSecond)), static_cast<float>(value));
}

class NodeGlobalSamplesTest : public NodeTest {
protected:
    // A chain of moving nodes whose places take every part of the
    // evaluation a child reads of its parent (rotation space, pivots,
    // uneven scaling, inherit types, limits, both pivot sets), each with
    // its own span of keys, and a still side child at the top.
    void SetUp() override
    {
        NodeTest::SetUp();
        KRudNode* parent = nullptr;
        for (int i = 0; i < 6; ++i) {
            KRudNode* node = Node();
            if (parent) {
                ASSERT_TRUE(parent->AddChild(node));
            }
            node->SetDefaultTranslation(KRudVector4(1.0, 0.5 * i, 0.0));
            node->SetDefaultScaling(i % 2 ? KRudVector4(1.5, 0.5, 1.0) : KRudVector4(1.0, 1.0, 2.0));
            const double end = 0.6 + 0.15 * i;
            Keys(node->mLclRotation, "Z", {{0.1 * i, 10.0 * i}, {end, -40.0}});
            Keys(node->mLclTranslation, "Y", {{0.0, 0.0}, {end, 2.0}});
            Keys(node->mLclScaling, "X", {{0.0, 1.0}, {end, 1.0 + 0.2 * i}});
            node->SetRotationActive(true);
            node->SetRotationOrder(KRudNode::eSOURCE_SET, i % 6);
            node->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(0.5, -1.0, 0.25 * i));
            node->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(15.0, -5.0 * i, 30.0));
            node->SetScalingOffset(KRudNode::eDESTINATION_SET, KRudVector4(-1.0, 0.5, 2.0));
            node->SetPostRotation(KRudNode::eDESTINATION_SET, KRudVector4(0.0, 20.0, 10.0 * i));
            static const int kInherit[] = {KRudTransformDefinition::eINHERIT_RRSS, KRudTransformDefinition::eINHERIT_RSRS,
                                           KRudTransformDefinition::eINHERIT_RRS};
            node->SetTransformationInheritType(kInherit[i % 3]);
            if (i == 3) {
                node->GetLimits().GetTranslationLimits().SetMaxEnabled(false, true, false);
                node->GetLimits().GetTranslationLimits().SetMax(KRudVector4(0.0, 1.2, 0.0));
            }
            mChain.push_back(node);
            parent = node;
        }
        KRudNode* side = Node("side");
        ASSERT_TRUE(mChain.front()->AddChild(side));
        mChain.push_back(side);
    }

    // Each node's own evaluation at each frame at the set, in frame order
    // down the chain at each frame: every evaluation finds its parent at
    // the frame.
    std::map<const KRudNode*, std::vector<KRudAffineMatrix>> Evaluated(KRudNode::EPivotSet set) const
    {
        std::map<const KRudNode*, std::vector<KRudAffineMatrix>> evaluated;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (KRudNode* node : mChain)
                evaluated[node].push_back(node->EvaluateGlobalTransform(Frame(frame), set));
        }
        return evaluated;
    }

    std::vector<KRudNode*> mChain;
};

void ExpectSame(const KRudAffineMatrix& matrix, const KRudAffineMatrix& expected)
{
    for (int k = 0; k < 16; ++k)
        ASSERT_EQ(matrix.Data()[k], expected.Data()[k]) << "element " << k;
}

TEST_F(NodeGlobalSamplesTest, SamplesAreTheNodesOwnEvaluationsInAnyOrder)
{
    struct Order {
        const char* mName;
        // Calls ask(node, frame) for every node and frame once or more,
        // with the samples it may forget.
        std::function<void(KRudNodeGlobalSamples&, const std::vector<KRudNode*>&,
                           const std::function<void(KRudNode&, int)>&)>
            mAsk;
    };
    const Order orders[] = {
        {"a writer's: node by node down the chain, the parent's forgotten after its last child",
         [](KRudNodeGlobalSamples& samples, const std::vector<KRudNode*>& chain, const auto& ask) {
             for (KRudNode* node : chain) {
                 for (int frame = 0; frame < kFrames; ++frame)
                     ask(*node, frame);
                 if (KRudIsLastChild(*node))
                     samples.Forget(*node->GetParent());
             }
         }},
        {"deepest first, frames backwards, then up again at every other frame",
         [](KRudNodeGlobalSamples&, const std::vector<KRudNode*>& chain, const auto& ask) {
             for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
                 for (int frame = kFrames - 1; frame >= 0; --frame)
                     ask(**node, frame);
             }
             for (KRudNode* node : chain) {
                 for (int frame = 0; frame < kFrames; frame += 2)
                     ask(*node, frame);
             }
         }},
        {"the parent's samples of some frames only, and forgotten halfway",
         [](KRudNodeGlobalSamples& samples, const std::vector<KRudNode*>& chain, const auto& ask) {
             for (KRudNode* node : chain) {
                 if (KRudNode* parent = node->GetParent())
                     samples.Forget(*parent);
                 for (int frame = 0; frame < kFrames; frame += 3)
                     ask(*node, frame);
                 for (int frame = 0; frame < kFrames; ++frame)
                     ask(*node, frame);
             }
         }},
    };
    for (const KRudNode::EPivotSet set : {KRudNode::eSOURCE_SET, KRudNode::eDESTINATION_SET}) {
        const auto expected = Evaluated(set);
        for (const Order& order : orders) {
            SCOPED_TRACE(order.mName);
            SCOPED_TRACE(set);
            KRudNodeGlobalSamples samples(set);
            order.mAsk(samples, mChain, [&](KRudNode& node, int frame) {
                SCOPED_TRACE(frame);
                ExpectSame(samples.Global(node, Frame(frame)), expected.at(&node)[frame]);
            });
            // The evaluations the samples handed back leave the nodes'
            // own answers as they were.
            for (int frame = kFrames - 1; frame >= 0; frame -= 7) {
                for (auto node = mChain.rbegin(); node != mChain.rend(); ++node)
                    ExpectSame((*node)->EvaluateGlobalTransform(Frame(frame), set), expected.at(*node)[frame]);
            }
        }
    }
}

// A writer that keeps room for a node's samples and evaluates the node
// without children without keeping it: the same evaluations.
TEST_F(NodeGlobalSamplesTest, AnEvaluationNotKeptIsTheNodesOwn)
{
    const auto expected = Evaluated(KRudNode::eSOURCE_SET);
    KRudNodeGlobalSamples samples(KRudNode::eSOURCE_SET);
    for (KRudNode* node : mChain) {
        samples.Reserve(*node, kFrames);
        for (int frame = 0; frame < kFrames; ++frame) {
            SCOPED_TRACE(frame);
            const KRudAffineMatrix global = node->GetChildCount() > 0 ? samples.Global(*node, Frame(frame))
                                                                      : samples.Evaluate(*node, Frame(frame));
            ExpectSame(global, expected.at(node)[frame]);
        }
    }
}

}  // namespace
