/*
 * Checks the matrices and local values that KRudNode evaluates, both from its default values and
 * at a given time. The tests place nodes with Placed(), change a property, pivot, limit, take or
 * parent, and compare the result with matrices worked out by hand, with a freshly made node or
 * with a plain product of local matrices. Matrices are meant for row vectors: row i is the image
 * of local axis i, and row 3 holds the translation. Many tests evaluate once before a change,
 * because results are kept between calls and a later call has to show whether the change got
 * through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

// Right angles go through sines and cosines, so an expected 0 can come out near 1e-16; this leaves
// room for such rounding and still catches a real difference.
constexpr double kTolerance = 1e-9;
// Sine and cosine of 45 degrees, about 0.7071.
const double kHalfRoot2 = std::sqrt(0.5);

// The rotation and scaling part of an expected matrix; the translation row is left to ExpectXYZ.
struct Rows {
    double mRows[3][3];
};

// Uses EXPECT and not ASSERT, so one wrong entry does not hide the others: the pattern of
// mismatches tells a transposed matrix from a wrongly scaled one.
void ExpectRows(const KRudAffineMatrix& matrix, const Rows& expected)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(matrix[row][column], expected.mRows[row][column], kTolerance)
                << "row " << row << " column " << column;
    }
}

// Leaves the fourth component unchecked, so it serves points and translation rows alike.
void ExpectXYZ(const KRudVector4& vector, double x, double y, double z)
{
    EXPECT_NEAR(vector[0], x, kTolerance);
    EXPECT_NEAR(vector[1], y, kTolerance);
    EXPECT_NEAR(vector[2], z, kTolerance);
}

// Compares exactly, without tolerance: both matrices are meant to come from the same calculation
// on the same inputs, and a difference of even the last bit means that another path or a stale
// value was used.
void ExpectSame(const KRudAffineMatrix& matrix, const KRudAffineMatrix& expected)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(matrix[row][column], expected[row][column]) << "row " << row << " column " << column;
    }
}

KRudVector4 Transform(const KRudAffineMatrix& matrix, const KRudVector4& point)
{
    return matrix.MultT(point);
}

class NodeEvaluationTest : public NodeTest {
protected:
    // A node with these local values, below parent when one is given.
    KRudNode* Placed(const KRudVector4& t, const KRudVector4& r = KRudVector4(0, 0, 0),
                     const KRudVector4& s = KRudVector4(1, 1, 1), KRudNode* parent = nullptr)
    {
        // The inherit type is left alone here; a test that depends on a particular one sets it
        // afterwards. Without a parent the node is a root, so its local values are also its global
        // ones.
        KRudNode* node = Node();
        node->SetDefaultTranslation(t);
        node->SetDefaultRotation(r);
        node->SetDefaultScaling(s);
        if (parent) {
            EXPECT_TRUE(parent->AddChild(node));
        }
        return node;
    }

    // Linear keys on the X channel of "Lcl Translation" in the take.
    static void KeyTranslationX(KRudNode* node, const char* take, float at0, float at100)
    {
        // The curve node is asked for with true before the curve, since a take without channels
        // has no X curve yet to find. A failing ASSERT returns from this helper only; the calling
        // test runs on.
        ASSERT_NE(node->mLclTranslation.GetKFCurveNode(true, take), nullptr);
        KFCurve* curve = node->mLclTranslation.GetKFCurve("X", take);
        ASSERT_NE(curve, nullptr);
        // KeySet addresses keys by index, so room for keys 0 and 1 is made first. With linear keys
        // the value halfway, at KTime(50), is the mean of the two: 10 and 20 give 15.
        curve->ReserveKeys(2);
        curve->KeySet(0, KTime(0), at0, eKFCURVE_INTERPOLATION_LINEAR);
        curve->KeySet(1, KTime(100), at100, eKFCURVE_INTERPOLATION_LINEAR);
    }
};

// ---------------------------------------------------------------- composition

TEST_F(NodeEvaluationTest, RootAndChildComposeTranslationRotationAndScaling)
{
    // The point (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees about Z to (0, 2, 0) and moved
    // by (1, 2, 3) to (1, 4, 3). The child's origin is that same point in its parent's space, so
    // it must land there too. Nothing is animated, so KTime(7) gives the same as the default
    // evaluation.
    KRudNode* root = Placed(KRudVector4(1, 2, 3), KRudVector4(0, 0, 90), KRudVector4(2, 2, 2));
    KRudNode* child = Placed(KRudVector4(1, 0, 0), KRudVector4(0, 0, 0), KRudVector4(1, 1, 1), root);
    child->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRSS);

    ExpectXYZ(Transform(root->EvaluateDefaultGlobalTransform(), KRudVector4(1, 0, 0)), 1, 4, 3);
    ExpectXYZ(Transform(root->EvaluateGlobalTransform(KTime(7)), KRudVector4(1, 0, 0)), 1, 4, 3);
    ExpectXYZ(child->EvaluateDefaultGlobalTransform().GetT(), 1, 4, 3);
    ExpectXYZ(child->EvaluateGlobalTransform(KTime(7)).GetT(), 1, 4, 3);
}

TEST_F(NodeEvaluationTest, RotationPivotTurnsTheTranslationAboutThePivot)
{
    // The pivot must stay where it is while the node turns: the rotation takes (1, 0, 0) to (0, 1,
    // 0), and the translation that brings it back is (1, 0, 0) - (0, 1, 0) = (1, -1, 0).
    KRudNode* node = Placed(KRudVector4(0, 0, 0), KRudVector4(0, 0, 90));
    node->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1, 0, 0));
    ExpectXYZ(node->EvaluateDefaultGlobalTransform().GetT(), 1, -1, 0);
}

// Under a parent scaled (2, 1, 1) and turned 90 degrees about Z, a child
// turned 45 degrees: RSrs inherits the parent's whole matrix (a shear),
// Rrs removes the parent's own scaling, RrSs scales the rotation's rows.
TEST_F(NodeEvaluationTest, InheritTypesTakeTheParentScalingTheirOwnWay)
{
    // Turned by 45 and then 90 degrees, the child's first two rows are (-h, h, 0) and (-h, -h, 0),
    // which is the Rrs result. RrSs doubles the whole first row. RSrs multiplies the child's rows
    // by the parent's rows (0, 2, 0) and (-1, 0, 0), which doubles the second column instead. The
    // child's translation (1, 0, 0) becomes (0, 2, 0) through the parent's matrix.
    const double h = kHalfRoot2;
    struct {
        int mInheritType;
        Rows mExpected;
    } const cases[] = {
        {KRudTransformDefinition::eINHERIT_RRSS, {{{-2 * h, 2 * h, 0}, {-h, -h, 0}, {0, 0, 1}}}},
        {KRudTransformDefinition::eINHERIT_RSRS, {{{-h, 2 * h, 0}, {-h, -2 * h, 0}, {0, 0, 1}}}},
        {KRudTransformDefinition::eINHERIT_RRS, {{{-h, h, 0}, {-h, -h, 0}, {0, 0, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mInheritType);
        KRudNode* parent = Placed(KRudVector4(0, 0, 0), KRudVector4(0, 0, 90), KRudVector4(2, 1, 1));
        KRudNode* child = Placed(KRudVector4(1, 0, 0), KRudVector4(0, 0, 45), KRudVector4(1, 1, 1), parent);
        child->SetTransformationInheritType(c.mInheritType);
        const KRudAffineMatrix& global = child->EvaluateGlobalTransform(KTime(0));
        ExpectRows(global, c.mExpected);
        // The translation goes through the parent's matrix in every case.
        ExpectXYZ(global.GetT(), 0, 2, 0);
    }
}

// A node that inherited a shear and then leaves its parent is its own
// scaling and rotation again, with nothing of the shear left over.
TEST_F(NodeEvaluationTest, ANodeThatBecomesARootKeepsNoInheritedShear)
{
    KRudNode* parent = Placed(KRudVector4(0, 0, 0), KRudVector4(0, 0, 90), KRudVector4(2, 1, 1));
    KRudNode* child = Placed(KRudVector4(0, 0, 0), KRudVector4(0, 0, 45), KRudVector4(1, 1, 1), parent);
    child->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RSRS);
    // Evaluated for its effect alone: it leaves the sheared result in whatever the node keeps, so
    // that the check after the disconnection could find remains of it.
    child->EvaluateGlobalTransform(KTime(0));

    ASSERT_TRUE(Root(parent).DisconnectSrcObject(child));
    const double h = kHalfRoot2;
    ExpectRows(child->EvaluateGlobalTransform(KTime(1)), {{{h, h, 0}, {-h, h, 0}, {0, 0, 1}}});
}

TEST_F(NodeEvaluationTest, TimedEvaluationReadsTheInheritTypeProperty)
{
    KRudNode* parent = Placed(KRudVector4(0, 0, 0), KRudVector4(0, 0, 0), KRudVector4(2, 2, 2));
    KRudNode* child = Placed(KRudVector4(0, 0, 0), KRudVector4(0, 0, 0), KRudVector4(1, 1, 1), parent);
    const int rrs = KRudTransformDefinition::eINHERIT_RRS;
    // Writes the property directly, without SetTransformationInheritType, so that the property and
    // the definition disagree. The parent's scaling of 2 then reaches the child in the default
    // evaluation and is removed in the timed one.
    child->mInheritType.Set(&rrs, eRUD_INTEGER);

    // The default evaluation keeps the definition's inherit type (RrSs).
    EXPECT_NEAR(child->EvaluateDefaultGlobalTransform()[0][0], 2.0, kTolerance);
    EXPECT_NEAR(child->EvaluateGlobalTransform(KTime(0))[0][0], 1.0, kTolerance);
}

// ---------------------------------------------------------------- rotation space

TEST_F(NodeEvaluationTest, PreRotationTakesPartOnlyWhileTheRotationIsActive)
{
    // The local rotation of 90 degrees about X sends Y to Z and Z to -Y. The pre-rotation about Z
    // then turns X into Y and -Y into X, which gives the rows of the active case.
    const rudDouble3 pre = Triple(0, 0, 90);
    struct {
        bool mActive;
        Rows mExpected;
    } const cases[] = {
        {false, {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}},  // the local rotation alone
        {true, {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}},    // the local rotation, then the pre-rotation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mActive);
        KRudNode* node = Placed(KRudVector4(0, 0, 0), KRudVector4(90, 0, 0));
        node->mPreRotation.Set(&pre, eRUD_VECTOR);
        node->mRotationLimitProperties.mActive.Set(&c.mActive, eRUD_BOOL);
        // The pre-rotation and the active flag were written to properties only; this call has to
        // follow both writes and precede the evaluations, which work from the pivots and limits it
        // updates.
        node->UpdatePivotsAndLimitsFromProperties();
        ExpectRows(node->EvaluateDefaultGlobalTransform(), c.mExpected);
        ExpectRows(node->EvaluateGlobalTransform(KTime(0)), c.mExpected);
    }
}

// With the rotation space for limits only, the limits apply to the angles
// in that space: 90 degrees less a 30-degree pre-rotation is 60, clamped to
// 45, then 75 again with the pre-rotation; the evaluation itself leaves the
// pre-rotation out.
TEST_F(NodeEvaluationTest, RotationLimitsApplyInTheRotationSpaceWhenItServesLimitsOnly)
{
    for (bool limitOnly : {false, true}) {
        SCOPED_TRACE(limitOnly);
        // Both cases end in a global turn of 75 degrees, by different routes: 90 is clamped to 45
        // and the pre-rotation adds 30, or the clamped angle already contains the 30 and the
        // evaluation adds nothing. The local rotation, 45 or 75, is therefore the check that tells
        // the cases apart.
        KRudNode* node = Placed(KRudVector4(0, 0, 0), KRudVector4(0, 0, 90));
        node->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0, 0, 30));
        node->SetUseRotationSpaceForLimitOnly(KRudNode::eSOURCE_SET, limitOnly);
        KRudLimits& limits = node->GetLimits().GetRotationLimits();
        limits.SetActive(true);
        limits.SetMaxEnabled(false, false, true);
        limits.SetMax(KRudVector4(0, 0, 45));

        ExpectXYZ(node->EvaluateDefaultLocalRotation(true), 0, 0, limitOnly ? 75 : 45);
        const double z = limitOnly ? 75 : 45 + 30;
        const double c = std::cos(z * M_PI / 180), s = std::sin(z * M_PI / 180);
        ExpectRows(node->EvaluateGlobalTransform(KTime(0)), {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}});
    }
}

TEST_F(NodeEvaluationTest, TranslationLimitsClampWhateverTheActiveBitSays)
{
    for (bool active : {false, true}) {
        SCOPED_TRACE(active);
        KRudNode* node = Placed(KRudVector4(9, 0, 0));
        KRudNodeLimits& limits = node->GetLimits();
        // Sets the active bit to both values while the bound itself stays enabled; the enabled X
        // maximum of 5 clamps the 9 in both rounds.
        limits.SetTranslationActive(active);
        limits.GetTranslationLimits().SetMaxEnabled(true, false, false);
        limits.GetTranslationLimits().SetMax(KRudVector4(5, 0, 0));

        EXPECT_NEAR(node->EvaluateDefaultGlobalTransform().GetT()[0], 5.0, kTolerance);
        EXPECT_NEAR(node->EvaluateGlobalTransform(KTime(3)).GetT()[0], 5.0, kTolerance);
        // The unclamped value is asked for separately, and kept apart.
        EXPECT_NEAR(node->EvaluateLocalTranslation(KTime(3), false)[0], 9.0, kTolerance);
        EXPECT_NEAR(node->EvaluateLocalTranslation(KTime(3), true)[0], 5.0, kTolerance);
        // Without an argument the default local translation is the unclamped one, even after the
        // default global transform was evaluated with the clamp.
        EXPECT_NEAR(node->EvaluateDefaultLocalTranslation()[0], 9.0, kTolerance);
    }
}

// ---------------------------------------------------------------- pivot sets

TEST_F(NodeEvaluationTest, TheDestinationSetEvaluatesThroughTheDefinitionAndLeavesTheSourceSetInIt)
{
    KRudNode* node = Placed(KRudVector4(0, 0, 0), KRudVector4(0, 0, 90));
    // The source set has no pivot, so the two sets give different translations, (1, -1, 0) and (0,
    // 0, 0), and a mix-up shows at once.
    node->SetRotationPivot(KRudNode::eDESTINATION_SET, KRudVector4(1, 0, 0));

    ExpectXYZ(node->EvaluateDefaultGlobalTransform(KRudNode::eDESTINATION_SET).GetT(), 1, -1, 0);
    // Asked right after the destination set: had that evaluation left its pivot in the definition,
    // (1, -1, 0) would appear here and in the timed call below.
    ExpectXYZ(node->EvaluateDefaultGlobalTransform(KRudNode::eSOURCE_SET).GetT(), 0, 0, 0);
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(0)).GetT(), 0, 0, 0);
    // Same time as the call above but another pivot set, so a result kept for the time alone would
    // wrongly give (0, 0, 0).
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(0), KRudNode::eDESTINATION_SET).GetT(), 1, -1, 0);
}

// ---------------------------------------------------------------- caches and takes

TEST_F(NodeEvaluationTest, ALocalChangeRefreshesTheTimedResultButNotTheDefaultOne)
{
    KRudNode* node = Placed(KRudVector4(1, 0, 0));
    // Both results are evaluated before the change, so that there is something kept to go stale;
    // otherwise the expected 1 of the default result could not be told from a first calculation.
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(5)).GetT(), 1, 0, 0);
    ExpectXYZ(node->EvaluateDefaultGlobalTransform().GetT(), 1, 0, 0);

    node->SetDefaultTranslation(KRudVector4(2, 0, 0));
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(5)).GetT(), 2, 0, 0);
    ExpectXYZ(node->EvaluateLocalTranslation(KTime(5)), 2, 0, 0);
    // The default result is kept across SetDefaultTranslation: it still shows 1 while the timed
    // one shows 2. Code that changes default values and then reads this result must not expect it
    // to follow.
    ExpectXYZ(node->EvaluateDefaultGlobalTransform().GetT(), 1, 0, 0);
    ExpectXYZ(node->EvaluateDefaultLocalTranslation(true), 1, 0, 0);

    // A copy drops both.
    KRudNode* source = Placed(KRudVector4(3, 0, 0));
    node->CopyFrom(*source, false);
    // The result is 2, the node's own translation: the copy made the node calculate again, but
    // with false as its second argument it did not bring over the source's translation of 3.
    ExpectXYZ(node->EvaluateDefaultGlobalTransform().GetT(), 2, 0, 0);
}

TEST_F(NodeEvaluationTest, TimedValuesComeFromTheCurrentTakeAndATakeChangeDropsThem)
{
    KRudNode* node = Placed(KRudVector4(1, 0, 0));
    ASSERT_NE(node->CreateTakeNode("Walk"), nullptr);
    // The curve belongs to "Walk", while the current take is still the first one, so the
    // evaluation below must give the static 1.
    KeyTranslationX(node, "Walk", 10.0f, 20.0f);

    ExpectXYZ(node->EvaluateGlobalTransform(KTime(50)).GetT(), 1, 0, 0);
    ASSERT_TRUE(node->SetCurrentTakeNodeByName("Walk"));
    // The same KTime(50) as before: the change of take alone must drop the kept 1, or the
    // interpolated 15 would not appear.
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(50)).GetT(), 15, 0, 0);
    ExpectXYZ(node->EvaluateLocalTranslation(KTime(100)), 20, 0, 0);
    ExpectXYZ(node->EvaluateLocalTranslation(KTime(0)), 10, 0, 0);
    // Index 0 is the take the node started with, which has no keys; X returns to the static value
    // 1.
    ASSERT_TRUE(node->SetCurrentTakeNodeByIndex(0));
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(50)).GetT(), 1, 0, 0);
    ExpectXYZ(node->EvaluateDefaultGlobalTransform().GetT(), 1, 0, 0);
}

TEST_F(NodeEvaluationTest, RemovingTheCurrentTakeLeavesTheNextTimeToTheTakeBefore)
{
    KRudNode* node = Placed(KRudVector4(1, 0, 0));
    ASSERT_NE(node->CreateTakeNode("Walk"), nullptr);
    KeyTranslationX(node, "Walk", 10.0f, 20.0f);
    ASSERT_TRUE(node->SetCurrentTakeNodeByName("Walk"));
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(50)).GetT(), 15, 0, 0);

    // Index 1 is "Walk", the current take, so its curve goes away while it is in use. The next
    // evaluation, at a time not asked before, falls back to the static 1 and must not read the
    // removed curve.
    ASSERT_TRUE(node->RemoveTakeNode(1));
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(60)).GetT(), 1, 0, 0);
}

TEST_F(NodeEvaluationTest, AChannelAddedToATakeWithoutChannelsTakesPartAtTheNextTime)
{
    KRudNode* node = Placed(KRudVector4(1, 0, 0));
    // This first evaluation finds no channel in the take. If the node remembered that absence for
    // good, the keys added next would never show, and KTime(50) would give 1 in place of 15.
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(0)).GetT(), 1, 0, 0);

    KeyTranslationX(node, "Default", 10.0f, 20.0f);
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(50)).GetT(), 15, 0, 0);
}

TEST_F(NodeEvaluationTest, ChildrenFollowTheirParentsAtTheSameTime)
{
    KRudNode* parent = Placed(KRudVector4(0, 0, 0));
    KRudNode* child = Placed(KRudVector4(0, 1, 0), KRudVector4(0, 0, 0), KRudVector4(1, 1, 1), parent);
    // Only the parent is animated, from 0 to 100 over 100 ticks, so its X equals the tick count.
    // The child is the one asked; its result is right only if the parent is brought to the same
    // time first, for example (25, 1, 0) at 25.
    KeyTranslationX(parent, "Default", 0.0f, 100.0f);

    for (int ticks : {0, 25, 100}) {
        SCOPED_TRACE(ticks);
        ExpectXYZ(child->EvaluateGlobalTransform(KTime(ticks)).GetT(), ticks, 1, 0);
    }
}

// ---------------------------------------------------------------- kept look-ups

// A node keeps its parent and the records that hold its values from one
// evaluation to the next; whatever changes them shows at the next time.
TEST_F(NodeEvaluationTest, TheNextTimeFollowsANewParentOrAValueHeldElsewhere)
{
    // Each case holds the change and the translation and X scaling expected after it. All start
    // from translation 10 + 2 * 1 = 12 and scaling 2, inherited from the parent.
    struct {
        const char* mName;
        void (*mChange)(KRudNode* node, KRudNode* parent, KRudNode* other);
        KRudVector4 mTranslation;
        double mScaleX;
    } const cases[] = {
        {"moved to another parent",
         [](KRudNode* node, KRudNode*, KRudNode* other) { ASSERT_TRUE(other->AddChild(node)); },
         KRudVector4(1, 20, 0), 1},
        {"parent destroyed",
         [](KRudNode*, KRudNode* parent, KRudNode*) { parent->Destroy(false, false); },
         KRudVector4(1, 0, 0), 1},
        {"translation back to the class value, which the node then shows",
         [](KRudNode* node, KRudNode*, KRudNode*) { node->SetDefaultTranslation(KRudVector4(0, 0, 0)); },
         KRudVector4(10, 0, 0), 2},
        {"an inherit type of the node's own",
         [](KRudNode* node, KRudNode*, KRudNode*) {
             // Rrs removes the parent's scaling from the child's axes, so the scaling drops to 1;
             // the translation still goes through the parent's matrix and stays at 12.
             const int rrs = KRudTransformDefinition::eINHERIT_RRS;
             ASSERT_TRUE(node->mInheritType.Set(&rrs, eRUD_INTEGER));
         },
         KRudVector4(12, 0, 0), 1},
        // Last: every node made after it inherits the new class value.
        {"the inherit type of the class, which the node shows",
         [](KRudNode* node, KRudNode*, KRudNode*) {
             // Precondition of this case: the write goes to the class, and a node with an inherit
             // type of its own would not show it.
             ASSERT_TRUE(node->mInheritType.IsValueInherited());
             const int rrs = KRudTransformDefinition::eINHERIT_RRS;
             // Addresses the same property id on the page of the class, so that the write changes
             // the inherited value and gives the node none of its own.
             KRudPropertyHandle classValue(node->GetClassRootProperty().GetPage(),
                                           node->mInheritType.GetHandle().GetId());
             ASSERT_TRUE(classValue.Set(&rrs, eRUD_INTEGER, false));
         },
         KRudVector4(12, 0, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        KRudNode* parent = Placed(KRudVector4(10, 0, 0), KRudVector4(0, 0, 0), KRudVector4(2, 2, 2));
        KRudNode* other = Placed(KRudVector4(0, 20, 0));
        KRudNode* node = Placed(KRudVector4(1, 0, 0), KRudVector4(0, 0, 0), KRudVector4(1, 1, 1), parent);
        // The first evaluation makes the node look up its parent and its value records; without it
        // the change could not meet anything kept, and each case would pass trivially.
        const KRudAffineMatrix& before = node->EvaluateGlobalTransform(KTime(1));
        ExpectXYZ(before.GetT(), 12, 0, 0);
        EXPECT_NEAR(before[0][0], 2.0, kTolerance);

        c.mChange(node, parent, other);
        const KRudAffineMatrix& after = node->EvaluateGlobalTransform(KTime(2));
        ExpectXYZ(after.GetT(), c.mTranslation[0], c.mTranslation[1], c.mTranslation[2]);
        EXPECT_NEAR(after[0][0], c.mScaleX, kTolerance);
    }
}

// A value the node takes over from its class, and gives back, is read
// where it is held now, at the same time too.
TEST_F(NodeEvaluationTest, ATranslationTakenFromTheClassAndGivenBackIsReadWhereItIsHeld)
{
    KRudNode* node = Node();
    // Establishes that the value is read from the class at first; the test is about moving from
    // there to the node and back.
    ASSERT_TRUE(node->mLclTranslation.IsValueInherited());
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(1)).GetT(), 0, 0, 0);

    node->SetDefaultTranslation(KRudVector4(3, 0, 0));
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(1)).GetT(), 3, 0, 0);
    // Setting the value that the class holds removes the node's own one, as the next line asserts.
    // The record read a moment ago is then no longer the right place, although the time is still
    // KTime(1).
    node->SetDefaultTranslation(KRudVector4(0, 0, 0));
    ASSERT_TRUE(node->mLclTranslation.IsValueInherited());
    ExpectXYZ(node->EvaluateGlobalTransform(KTime(1)).GetT(), 0, 0, 0);
}

// ---------------------------------------------------------------- aim

TEST_F(NodeEvaluationTest, AimPointsXAtTheTargetAndYTowardsTheUpNode)
{
    // The target lies on +Z, so the first row is (0, 0, 1). The second row is the up direction, Y
    // or towards the node on X, and the third is the cross product of the two: (0, 0, 1) x (0, 1,
    // 0) = (-1, 0, 0). The post-target rotation about X leaves the first row and turns the others:
    // the new second row is the old third, and the new third is the old second negated.
    struct {
        const char* mName;
        bool mUpNode;
        KRudVector4 mPostTarget;
        Rows mExpected;
    } const cases[] = {
        {"up is Y", false, KRudVector4(0, 0, 0), {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
        {"up node on X", true, KRudVector4(0, 0, 0), {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
        {"post-target 90 about X", false, KRudVector4(90, 0, 0), {{{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        KRudNode* node = Placed(KRudVector4(0, 0, 0));
        ASSERT_TRUE(node->SetTarget(Placed(KRudVector4(0, 0, 10))));
        if (c.mUpNode) {
            // Both auxiliary nodes are roots, so their local translations are the global positions
            // the aim works with.
            ASSERT_TRUE(node->SetTargetUp(Placed(KRudVector4(10, 0, 0))));
        }
        node->SetPostTargetRotation(c.mPostTarget);

        ExpectRows(node->EvaluateDefaultGlobalTransform(KRudNode::eSOURCE_SET, true), c.mExpected);
        ExpectRows(node->EvaluateGlobalTransform(KTime(1), KRudNode::eSOURCE_SET, true), c.mExpected);
        // Without aim the node keeps its own rotation.
        ExpectRows(node->EvaluateGlobalTransform(KTime(1)), {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    }
}

TEST_F(NodeEvaluationTest, ATargetAtTheNodesOwnPositionLeavesNoRotation)
{
    // The direction to the target has length zero, so there is no axis to aim along. The expected
    // result is a zero 3x3 part, neither the identity nor the node's own rotation; a caller cannot
    // invert such a matrix. The translation is unaffected.
    KRudNode* node = Placed(KRudVector4(4, 5, 6));
    ASSERT_TRUE(node->SetTarget(Placed(KRudVector4(4, 5, 6))));
    const KRudAffineMatrix& global = node->EvaluateDefaultGlobalTransform(KRudNode::eSOURCE_SET, true);
    ExpectRows(global, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}});
    ExpectXYZ(global.GetT(), 4, 5, 6);
}

}  // namespace

// ---------------------------------------------------------------- storage

// Nodes and their evaluation records are taken from slabs in creation
// order. Pairs spread over several slabs, two in three destroyed and as
// many made after them in the freed and the new space, keep their own
// results; the sanitizer sees any read of a released slot.
TEST_F(NodeEvaluationTest, NodesMadeAndDestroyedAcrossSlabsKeepTheirOwnResults)
{
    // mX is stored with the pair because the index stops matching it once pairs are thinned out:
    // the second pair kept has mX = 3.
    struct Pair {
        KRudNode* mParent;
        KRudNode* mChild;
        double mX;  // the parent's translation; the child sits 0.5 further
    };
    std::vector<Pair> pairs;
    const auto makePairs = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const double x = double(pairs.size());
            KRudNode* parent = Placed(KRudVector4(x, 0, 0));
            KRudNode* child =
                Placed(KRudVector4(0.5, 0, 0), KRudVector4(0, 0, 0), KRudVector4(1, 1, 1), parent);
            pairs.push_back({parent, child, x});
        }
    };
    makePairs(1000);
    // Evaluates the children, and through them the parents, so that evaluation records exist
    // before two thirds of the nodes are destroyed.
    for (const Pair& pair : pairs)
        pair.mChild->EvaluateGlobalTransform(KTime(1));
    std::vector<Pair> kept;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Keeps indices 0, 3, ..., 999, which is 334 pairs. The survivors lie scattered between
        // freed slots, and the 700 pairs made next can fill those gaps.
        if (i % 3 == 0) {
            kept.push_back(pairs[i]);
        } else {
            pairs[i].mChild->Destroy();
            pairs[i].mParent->Destroy();
        }
    }
    pairs = kept;
    makePairs(700);

    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.mX);
        // Asks at a new time, so the values are calculated again from the records; a record shared
        // by two nodes would give the translation of another pair.
        ExpectXYZ(pair.mChild->EvaluateGlobalTransform(KTime(2)).GetT(), pair.mX + 0.5, 0, 0);
        ExpectXYZ(pair.mChild->EvaluateDefaultGlobalTransform().GetT(), pair.mX + 0.5, 0, 0);
        ExpectXYZ(pair.mParent->EvaluateLocalTranslation(KTime(2)), pair.mX, 0, 0);
    }
}

// A node evaluated while its definition and source set took no part, then
// given something of them, evaluates at the next time as a node that had
// it from the start.
TEST_F(NodeEvaluationTest, ADefinitionChangedAfterAnEvaluationTakesPartAtTheNextTime)
{
    using Edit = void (*)(KRudNode*);
    // Plain function pointers are enough for the edits, since the lambdas capture nothing.
    // mChangesTheResult guards against a case that compares two equal but untouched matrices.
    struct Case {
        const char* mName;
        Edit mSetUp;   // before the first evaluation
        Edit mChange;  // after it
        bool mChangesTheResult;
    };
    const auto none = [](KRudNode*) {};
    const Case cases[] = {
        {"translation bound", none,
         [](KRudNode* node) {
             // The bound of 5 lies below the translation of 9, so it must bite; the scaling
             // minimum of 1 against 0.5 and the rotation maximum of 30 against 90 are chosen the
             // same way. None of these cases sets an active flag.
             node->GetLimits().GetTranslationLimits().SetMax(KRudVector4(5, 0, 0));
             node->GetLimits().GetTranslationLimits().SetMaxEnabled(true, false, false);
         },
         true},
        {"scaling bound", none,
         [](KRudNode* node) {
             node->GetLimits().GetScalingLimits().SetMin(KRudVector4(0, 0, 1));
             node->GetLimits().GetScalingLimits().SetMinEnabled(false, false, true);
         },
         true},
        {"rotation bound", none,
         [](KRudNode* node) {
             node->GetLimits().GetRotationLimits().SetMax(KRudVector4(0, 0, 30));
             node->GetLimits().GetRotationLimits().SetMaxEnabled(false, false, true);
         },
         true},
        {"rotation made active under a pre-rotation",
         [](KRudNode* node) { node->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0, 0, 90)); },
         [](KRudNode* node) { node->GetLimits().SetRotationActive(true); }, true},
        {"rotation pivot", none,
         [](KRudNode* node) { node->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1, 0, 0)); }, true},
        {"scaling offset", none,
         [](KRudNode* node) { node->SetScalingOffset(KRudNode::eSOURCE_SET, KRudVector4(0, 2, 0)); }, true},
        {"rotation space for limits only", none,
         [](KRudNode* node) { node->SetUseRotationSpaceForLimitOnly(KRudNode::eSOURCE_SET, true); }, false},
        {"destination set loaded into the definition",
         [](KRudNode* node) { node->SetRotationPivot(KRudNode::eDESTINATION_SET, KRudVector4(1, 0, 0)); },
         [](KRudNode* node) { node->SetTransformDefinitionFromPivotSet(KRudNode::eDESTINATION_SET); }, true},
    };
    const KRudVector4 t(9, 1, 2), r(10, 20, 90), s(2, 1, 0.5);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        KRudNode* node = Placed(t, r, s);
        test.mSetUp(node);
        // Held by value, so that it keeps the matrix of KTime(1) for the comparison after the
        // later evaluations.
        const KRudAffineMatrix before = node->EvaluateGlobalTransform(KTime(1));
        test.mChange(node);
        // Evaluated before anything else is made: any value written moves
        // the stamp the node notes its definition at.
        const KRudAffineMatrix after = node->EvaluateGlobalTransform(KTime(2));
        const KRudAffineMatrix afterByDefault = node->EvaluateDefaultGlobalTransform();

        // The fresh node gets the same edits in the same order but is never evaluated in between,
        // so it cannot hold anything from before the change.
        KRudNode* fresh = Placed(t, r, s);
        test.mSetUp(fresh);
        test.mChange(fresh);
        ExpectSame(after, fresh->EvaluateGlobalTransform(KTime(2)));
        ExpectSame(afterByDefault, fresh->EvaluateDefaultGlobalTransform());
        EXPECT_EQ(after != before, test.mChangesTheResult);
    }

    // A copy takes the whole definition of its source.
    KRudNode* source = Placed(t, r, s);
    source->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1, 0, 0));
    KRudNode* node = Placed(t, r, s);
    const KRudAffineMatrix before = node->EvaluateGlobalTransform(KTime(1));
    source->EvaluateGlobalTransform(KTime(2));
    // The pivot was set on source alone; this copy of the limits object is the one way it can
    // reach node.
    node->GetLimits().CopyFrom(source->GetLimits());
    EXPECT_TRUE(node->EvaluateGlobalTransform(KTime(2)) != before);
    ExpectSame(node->EvaluateGlobalTransform(KTime(2)), source->EvaluateGlobalTransform(KTime(2)));
}

// The global transform, at whatever place nodes and their records were
// given and in whatever order they are asked, equals the product of local
// matrices (row vectors: scaled, rotated, translated, then the parent's)
// along the current parent links: a hierarchy grown, thinned out
// in mixed order, regrown into the freed space and partly reparented.
// Scalings are uniform, so that every inherit type gives that product.
TEST_F(NodeEvaluationTest, AHierarchyThinnedRegrownAndReparentedEqualsThePlainProduct)
{
    // Keeps the local values beside the node, so that the expected product is built from the
    // inputs and not from anything the node reports, apart from its parent link.
    struct Local {
        KRudNode* mNode;
        double mT[3], mR[3], mS;
    };
    // A fixed seed repeats the same hierarchy on the next run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(33);
    std::uniform_real_distribution<double> offset(-10.0, 10.0), angle(-180.0, 180.0), scale(0.8, 1.25);
    std::vector<Local> locals;
    const auto grow = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // The elements of a braced list are evaluated from left to right, so the order of the
            // random draws is fixed; constructor arguments in parentheses would not promise that.
            Local local{nullptr, {offset(random), offset(random), offset(random)},
                        {angle(random), angle(random), angle(random)}, scale(random)};
            // The first node has to be a root, and testing for empty first also avoids a modulo by
            // zero. After that about one node in eight is a root, and the others hang below a node
            // made earlier, so growing cannot form a cycle.
            KRudNode* parent = locals.empty() || random() % 8 == 0 ? nullptr
                                                                  : locals[random() % locals.size()].mNode;
            local.mNode = Placed(KRudVector4(local.mT[0], local.mT[1], local.mT[2]),
                                 KRudVector4(local.mR[0], local.mR[1], local.mR[2]),
                                 KRudVector4(local.mS, local.mS, local.mS), parent);
            locals.push_back(local);
        }
    };
    // Every second node is then evaluated, so nodes with and without results of KTime(1) are mixed
    // when the thinning starts.
    grow(1500);
    for (size_t i = 0; i < locals.size(); i += 2)
        locals[i].mNode->EvaluateGlobalTransform(KTime(1));
    std::shuffle(locals.begin(), locals.end(), random);
    // Destroys the first 500 of the 1500 shuffled nodes. Children of a destroyed node stay in
    // locals and are used further on, so the test relies on Destroy() leaving them alive.
    for (size_t i = 0; i < locals.size() / 3; ++i)
        locals[i].mNode->Destroy();
    // The size is still 1500 here, so this removes exactly the 500 entries whose nodes were
    // destroyed; changing the vector in between would leave dangling pointers behind.
    locals.erase(locals.begin(), locals.begin() + locals.size() / 3);
    grow(800);
    // A new parent made after the node, never one of its descendants.
    for (size_t i = 0; i + 1 < locals.size(); i += 5) {
        // Picks an index from i + 1 to the last one; the loop condition keeps the divisor at 1 or
        // more. With i = 0 and 1800 entries it is 1 + a value from 0 to 1798.
        KRudNode* parent = locals[i + 1 + random() % (locals.size() - i - 1)].mNode;
        bool descendant = false;
        // Walks from the chosen parent up to its root. Meeting the node on the way means that the
        // link would close a cycle, on which both the evaluation and the recursion below would
        // never end, so that pair is skipped.
        for (KRudNode* up = parent; up && !descendant; up = up->GetParent())
            descendant = up == locals[i].mNode;
        if (!descendant) {
            ASSERT_TRUE(parent->AddChild(locals[i].mNode));
        }
    }

    // Asked in mixed order: a node's ancestors are often not yet evaluated
    // at the new time.
    std::shuffle(locals.begin(), locals.end(), random);
    // Holds pointers into locals, so the vector must not grow or be shuffled from here on.
    std::map<const KRudNode*, const Local*> byNode;
    for (const Local& local : locals)
        byNode[local.mNode] = &local;
    // Each global matrix is calculated once and kept. The function below returns references into
    // this map while deeper calls add entries, which std::map permits because inserting does not
    // move existing elements.
    std::map<const KRudNode*, KRudMatrix> expected;
    // The lambda calls itself through the std::function it captures by reference. Its return type
    // has to be spelled out: deduced, it would be a matrix by value, and the reference returned
    // would point to a temporary.
    const std::function<const KRudMatrix&(const KRudNode*)> product = [&](const KRudNode* node) -> const KRudMatrix& {
        auto known = expected.find(node);
        if (known != expected.end())
            return known->second;
        const Local& local = *byNode.at(node);
        const KRudAffineMatrix rows(KRudVector4(local.mT[0], local.mT[1], local.mT[2]),
                                    KRudVector4(local.mR[0], local.mR[1], local.mR[2]),
                                    KRudVector4(local.mS, local.mS, local.mS));
        KRudMatrix global;
        // Reads the link as it is now, so nodes that were reparented, or lost their parent in the
        // thinning, are expected at their present place.
        const KRudNode* parent = node->GetParent();
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Row times column with the parent's global matrix. For a root double(k == column)
                // stands in for the identity, and the sum is just rows[row][column].
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += rows[row][k] * (parent ? product(parent)[k][column] : double(k == column));
                global[row][column] = sum;
            }
        }
        return expected.emplace(node, global).first->second;
    };

    for (const Local& local : locals) {
        // The tolerance is 1e-8, wider than kTolerance, because rounding adds up along a chain of
        // ancestors and the plain product multiplies in its own order. ASSERT stops at the first
        // mismatch, which would otherwise repeat in the descendants of a wrong node.
        const KRudAffineMatrix& global = local.mNode->EvaluateGlobalTransform(KTime(2));
        const KRudMatrix& plain = product(local.mNode);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                ASSERT_NEAR(global[row][column], plain[row][column], 1e-8)
                    << "row " << row << " column " << column;
        }
    }
}
