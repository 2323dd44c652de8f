/*
 * Tests how a node's pivots are converted into plain transforms: from the source set to the
 * destination set, by a reset of a hierarchy and its takes, and by moving pivots into offsets. The
 * tests build nodes with keyed curves, work out or record where things stand, convert, and
 * compare. PivotConversionTest supplies the helpers that key curves, read them back and place mesh
 * points in the world; PivotConversionTakesTest adds a scene so that motion can be played in named
 * takes. What is recorded has to be taken before the conversion, which changes nodes, curves and
 * meshes in place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/krudrotationorder.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

constexpr double kFrameRate = 30.0;
// Matches the eight keys per curve in the hierarchy and limits tests, so that their loops from
// frame 0 to 7 visit each keyed frame.
constexpr int kFrames = 8;
const char kTake[] = "Default";
constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;
constexpr KRudNode::EPivotSet kDestination = KRudNode::eDESTINATION_SET;

// Multiplies the integer ticks of one period rather than converting frame / 30 to a time on its
// own, so that any rounding of the period is the same for each frame and the frames stay evenly
// spaced.
KTime Frame(int frame)
{
    KTime period;
    period.SetSecondDouble(1.0 / kFrameRate);
    return KTime(frame * period.Get());
}

KRudVector4 V(double x, double y, double z)
{
    return KRudVector4(x, y, z);
}

// Compares the first three components only; the fourth is never looked at. The tight default
// tolerance suits values that stay in double precision, while results that have passed through
// float keys need a wider one.
void ExpectNear(const KRudVector4& actual, const KRudVector4& expected, double tolerance = 1e-9)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
}

KRudAffineMatrix Translation(const KRudVector4& t)
{
    return KRudAffineMatrix(t, V(0, 0, 0), V(1, 1, 1));
}

// Fixture for the tests that need no takes beyond the default one. Its helpers read geometric
// transforms from the source set, so a destination transform has to be written out by hand in the
// test.
class PivotConversionTest : public NodeTest {
protected:
    // One key per frame on the channel ("X", "Y" or "Z") of an "Lcl"
    // property in the default take.
    static void Key(KRudProperty& property, const char* channel, const std::vector<float>& values)
    {
        // Passing true creates the curve node if the take has none yet; the curve fetched next
        // lives in it. A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_NE(property.GetKFCurveNode(true, kTake), nullptr);
        KFCurve* curve = property.GetKFCurve(channel, kTake);
        ASSERT_NE(curve, nullptr);
        curve->ReserveKeys(static_cast<int>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            curve->KeySet(static_cast<int>(i), Frame(static_cast<int>(i)), values[i]);
    }

    static std::vector<float> Keys(KRudProperty& property, const char* channel)
    {
        const KFCurve* curve = property.GetKFCurve(channel, kTake);
        // A channel without a curve reads as having no keys, so a comparison with expected keys
        // fails cleanly instead of dereferencing null.
        return curve ? Keys(*curve) : std::vector<float>();
    }

    static std::vector<float> Keys(const KFCurve& curve)
    {
        std::vector<float> values;
        for (int i = 0; i < curve.KeyGetCount(); ++i)
            values.push_back(curve.KeyGetValue(i));
        return values;
    }

    // A mesh with these control points as the node's attribute.
    KRudMesh* MeshOn(KRudNode* node, const std::vector<KRudVector4>& points)
    {
        KRudMesh* mesh = KRudMesh::Create(mManager, "mesh");
        mesh->InitControlPoints(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            mesh->SetControlPointAt(points[i], static_cast<int>(i));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return the mesh.
        EXPECT_TRUE(node->AddNodeAttribute(mesh));
        return mesh;
    }

    static KRudAffineMatrix GeometricTransform(const KRudNode& node)
    {
        return KRudAffineMatrix(node.GetGeometricTranslation(kSource), node.GetGeometricRotation(kSource),
                                node.GetGeometricScaling(kSource));
    }

    // Where the node's control points are in the world, at a frame or
    // (frame -1) from the "Lcl" values.
    static std::vector<KRudVector4> WorldPoints(KRudNode& node, int frame)
    {
        // Frame -1 stands for the default values, which the conversion has to adjust separately
        // from the curves. The tests that loop from -1 to kFrames - 1 therefore cover both.
        const KRudAffineMatrix global =
            frame < 0 ? node.EvaluateDefaultGlobalTransform() : node.EvaluateGlobalTransform(Frame(frame));
        // The geometric transform is applied first, then the node's global one. Comparing the
        // final points lets a conversion shift a move from the geometric transform into the
        // control points without the test noticing a difference. The node must have a geometry,
        // since it is used without a null check.
        const KRudAffineMatrix geometric = GeometricTransform(node);
        std::vector<KRudVector4> points;
        KRudGeometry* geometry = node.GetGeometry();
        for (int i = 0; i < geometry->GetControlPointsCount(); ++i)
            points.push_back(global.MultT(geometric.MultT(geometry->GetControlPoints()[i])));
        return points;
    }

    static void ExpectDefaultPivots(KRudNode& node)
    {
        // Both sets are checked, as a reset has to leave no pivot in either of them. Rotation
        // order and pivot state are not covered here.
        for (KRudNode::EPivotSet set : {kSource, kDestination}) {
            SCOPED_TRACE(set);
            const KRudVector4 zero = V(0, 0, 0);
            for (const KRudVector4& vector :
                 {node.GetRotationOffset(set), node.GetRotationPivot(set), node.GetPreRotation(set),
                  node.GetPostRotation(set), node.GetScalingOffset(set), node.GetScalingPivot(set),
                  node.GetGeometricTranslation(set), node.GetGeometricRotation(set)})
                ExpectNear(vector, zero);
            // Scaling is at rest at one, not zero, so it cannot join the list above.
            ExpectNear(node.GetGeometricScaling(set), V(1, 1, 1));
        }
    }
};

// ---------------------------------------------------------------- ConvertPivotAnimation

TEST_F(PivotConversionTest, OnlyADifferenceBetweenTheSetsConverts)
{
    // Four keys, on frames 0 to 3. Resampling at the same rate gives four samples on the same
    // frames, which is what lets the converted keys be compared with these index by index.
    const std::vector<float> rotationX = {30, 60, 90, 100};
    const std::vector<float> rotationY = {40, -20, 10, 0};
    const std::vector<float> rotationZ = {50, 10, -30, 5};
    const std::vector<float> translationX = {0, 2, 5, 1};
    struct {
        const char* mWhat;
        std::function<void(KRudNode&)> mSetUp;
        bool mConverts;
    } const cases[] = {
        {"both sets equal",
         [](KRudNode& node) {
             // The pivots are far from zero and both sets are active, so only their being equal
             // can be the reason that nothing is converted.
             for (KRudNode::EPivotSet set : {kSource, kDestination}) {
                 node.SetRotationPivot(set, V(1, 2, 3));
                 node.SetScalingPivot(set, V(0, 1, 0));
                 node.SetScalingOffset(set, V(0, 0, 2));
                 node.SetRotationOrder(set, 3);
                 node.SetPivotState(set, KRudNode::ePIVOT_STATE_ACTIVE);
             }
         },
         false},
        {"both sets in reference state",
         [](KRudNode& node) {
             // The sets do differ here, but neither is made active, and a pivot in a set that is
             // not active must not count as a difference.
             node.SetRotationPivot(kSource, V(1, 0, 0));
             node.SetScalingOffset(kSource, V(0, 3, 0));
         },
         false},
        {"Euler XYZ against Euler ZYX",
         [](KRudNode& node) {
             // The source keeps its initial order. The rotation also has to be active for the
             // orders to matter, as the next case shows by leaving that call out.
             node.SetRotationOrder(kDestination, 5);
             node.SetRotationActive(true);
             node.SetPivotState(kSource, KRudNode::ePIVOT_STATE_ACTIVE);
             node.SetPivotState(kDestination, KRudNode::ePIVOT_STATE_ACTIVE);
         },
         true},
        // The evaluation reads an inactive rotation as Euler XYZ, whatever
        // the sets' orders.
        {"orders that differ while the rotation is inactive",
         [](KRudNode& node) {
             node.SetRotationOrder(kSource, 3);
             node.SetRotationOrder(kDestination, 5);
             node.SetPivotState(kSource, KRudNode::ePIVOT_STATE_ACTIVE);
             node.SetPivotState(kDestination, KRudNode::ePIVOT_STATE_ACTIVE);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // A fresh node for each case, so that neither the pivots nor the converted curves of one
        // case reach the next.
        KRudNode* node = Node();
        node->SetDefaultTranslation(V(1, 2, 3));
        node->SetDefaultRotation(V(10, 20, 30));
        Key(node->mLclRotation, "X", rotationX);
        Key(node->mLclRotation, "Y", rotationY);
        Key(node->mLclRotation, "Z", rotationZ);
        Key(node->mLclTranslation, "X", translationX);
        c.mSetUp(*node);

        node->ConvertPivotAnimation(kDestination, kFrameRate, false);
        // Holds for the converting case too: its sets differ only in rotation order, and with no
        // pivot or offset involved a change of order has nothing to add to the translation.
        EXPECT_EQ(Keys(node->mLclTranslation, "X"), translationX);
        ExpectNear(node->GetDefaultTranslation(), V(1, 2, 3));
        if (!c.mConverts) {
            // Exact float comparison: an unconverted curve must be left as it was, not resampled
            // to nearly the same values.
            EXPECT_EQ(Keys(node->mLclRotation, "X"), rotationX);
            EXPECT_EQ(Keys(node->mLclRotation, "Y"), rotationY);
            EXPECT_EQ(Keys(node->mLclRotation, "Z"), rotationZ);
            ExpectNear(node->GetDefaultRotation(), V(10, 20, 30));
            continue;
        }
        // The same rotations, read in the destination order.
        const std::vector<float> x = Keys(node->mLclRotation, "X");
        const std::vector<float> y = Keys(node->mLclRotation, "Y");
        const std::vector<float> z = Keys(node->mLclRotation, "Z");
        // The sizes are asserted first because the loop below indexes all three channels with one
        // counter.
        ASSERT_EQ(x.size(), rotationX.size());
        ASSERT_EQ(y.size(), x.size());
        ASSERT_EQ(z.size(), x.size());
        // Makes sure that the angles were rewritten. The matrices alone would be a weaker check,
        // as they say nothing about whether the curve was touched.
        EXPECT_NE(x, rotationX);
        // This class is given twice the index that SetRotationOrder took, hence 2 * 5 for order 5.
        const KRudRotationOrder zyx(2 * 5);
        for (size_t i = 0; i < x.size(); ++i) {
            double expected[16], converted[16];
            // The original angles are turned into a matrix in XYZ order and the converted ones in
            // the destination order. Matrices are compared instead of angles because different
            // Euler triples can describe the same rotation.
            EulerXYZToRotationMatrix(expected, rotationX[i], rotationY[i], rotationZ[i]);
            zyx.EulerToMatrix(converted, V(x[i], y[i], z[i]));
            // The indices of the 3x3 rotation part in a flattened 4x4 matrix; 3, 7, 11 and the
            // last row hold no rotation. The tolerance allows for the keys being stored as floats.
            for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10})
                EXPECT_NEAR(converted[e], expected[e], 1e-5) << "frame " << i << " element " << e;
        }
        // The default rotation is no key on a curve, so it is checked on its own against the same
        // pair of orders.
        double expected[16], converted[16];
        EulerXYZToRotationMatrix(expected, 10, 20, 30);
        zyx.EulerToMatrix(converted, node->GetDefaultRotation());
        for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_NEAR(converted[e], expected[e], 1e-5) << "default, element " << e;
    }
}

// A frame rate that gives no period (0 is the writers' default) resamples
// at the scene's frame rate rather than keeping a single key.
TEST_F(PivotConversionTest, ARateOfNoPeriodResamplesAtTheScenesRate)
{
    std::vector<std::vector<float>> converted;
    // The first rate is the yardstick for the other two. The equality below can hold only if the
    // rate that 0 and -1 fall back on gives the same samples as kFrameRate.
    for (double rate : {kFrameRate, 0.0, -1.0}) {
        SCOPED_TRACE(rate);
        KRudNode* node = Node();
        Key(node->mLclRotation, "X", {30, 60, 90, 100});
        node->SetRotationOrder(kDestination, 5);
        node->SetRotationActive(true);
        node->SetPivotState(kSource, KRudNode::ePIVOT_STATE_ACTIVE);
        node->SetPivotState(kDestination, KRudNode::ePIVOT_STATE_ACTIVE);
        node->ConvertPivotAnimation(kDestination, rate, false);
        converted.push_back(Keys(node->mLclRotation, "X"));
    }
    // Without this check the three results could also agree by each having collapsed to a single
    // key.
    ASSERT_EQ(converted[0].size(), 4u);
    EXPECT_EQ(converted[1], converted[0]);
    EXPECT_EQ(converted[2], converted[0]);
}

// With no rotation or scaling pivot involved, the translation only needs the difference of the two
// offsets added: source minus destination, which is zero here. The conversion is started on the
// parent alone, so the child's values show that it goes down the hierarchy.
TEST_F(PivotConversionTest, TheRotationOffsetDifferenceMovesIntoTheTranslation)
{
    KRudNode* node = Node("node");
    KRudNode* child = Node("child");
    ASSERT_TRUE(node->AddChild(child));
    node->SetRotationOffset(kSource, V(1, 0, 0));
    node->SetPivotState(kSource, KRudNode::ePIVOT_STATE_ACTIVE);
    child->SetRotationOffset(kSource, V(0, 2, 0));
    child->SetPivotState(kSource, KRudNode::ePIVOT_STATE_ACTIVE);
    node->SetDefaultTranslation(V(4, 5, 6));
    // X has three keys and Y two. Adding a constant needs no new samples, so each curve is
    // expected to keep its own number of keys.
    Key(node->mLclTranslation, "X", {0, 2, 5});
    Key(node->mLclTranslation, "Y", {7, 8});
    Key(child->mLclTranslation, "Y", {1, 3});

    node->ConvertPivotAnimation(kDestination, kFrameRate, true);
    // The node's difference is (1, 0, 0): 0, 2, 5 become 1, 3, 6 on X, Y stays as it was, and the
    // default (4, 5, 6) becomes (5, 5, 6).
    EXPECT_EQ(Keys(node->mLclTranslation, "X"), (std::vector<float>{1, 3, 6}));
    EXPECT_EQ(Keys(node->mLclTranslation, "Y"), (std::vector<float>{7, 8}));
    ExpectNear(node->GetDefaultTranslation(), V(5, 5, 6));
    // The child's own difference, (0, 2, 0), turns 1, 3 into 3, 5. The parent's offset must not
    // show up here, as it has gone into the parent's translation.
    EXPECT_EQ(Keys(child->mLclTranslation, "Y"), (std::vector<float>{3, 5}));
    ExpectNear(child->GetDefaultTranslation(), V(0, 2, 0));
}

// The geometry's points take the change from the "from" set's geometric
// transform to the "to" set's, and only that change: a later conversion
// between equal transforms leaves them where they are.
TEST_F(PivotConversionTest, GeometryPointsTakeTheChangeOfGeometricTransform)
{
    const std::vector<KRudVector4> points = {V(0, 0, 0), V(1, 0, 0), V(0, 2, 1)};
    KRudNode* node = Node();
    MeshOn(node, points);
    node->SetGeometricTranslation(kSource, V(1, 0, 0));
    node->SetGeometricRotation(kDestination, V(0, 0, 90));
    node->SetPivotState(kSource, KRudNode::ePIVOT_STATE_ACTIVE);
    node->SetPivotState(kDestination, KRudNode::ePIVOT_STATE_ACTIVE);
    // Written out by hand so that the expected places do not depend on what the node's sets hold
    // after the conversion.
    const KRudAffineMatrix from(V(1, 0, 0), V(0, 0, 0), V(1, 1, 1));
    const KRudAffineMatrix to(V(0, 0, 0), V(0, 0, 90), V(1, 1, 1));

    node->ConvertPivotAnimation(kDestination, kFrameRate, false);
    // A moved point has to land, through the new transform, where the old point landed through the
    // old one. For (1, 0, 0) that place is (2, 0, 0), so the stored point must be (2, 0, 0) turned
    // back by 90 degrees about Z.
    const KRudVector4* moved = node->GetGeometry()->GetControlPoints();
    for (size_t i = 0; i < points.size(); ++i)
        ExpectNear(to.MultT(moved[i]), from.MultT(points[i]));

    // No pivot state is set on this node: the reset is expected to take up the source set's
    // geometric translation without it.
    KRudNode* folded = Node("folded");
    MeshOn(folded, points);
    folded->SetGeometricTranslation(kSource, V(1, 0, 0));
    // The first run folds the translation into the points. The second finds no geometric transform
    // left, so each point must still be off by one unit on X, not two.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        folded->ResetPivotSetAndConvertAnimation(kFrameRate, false, false);
        for (size_t i = 0; i < points.size(); ++i)
            ExpectNear(folded->GetGeometry()->GetControlPoints()[i], points[i] + V(1, 0, 0));
    }
    // The points have made the move: the pivot leaves the writers none to
    // make again.
    KRudAffineMatrix pivot;
    EXPECT_FALSE(folded->GetGeometry()->GetPivot(pivot) != KRudAffineMatrix());
}

// A pivot the geometry had is a move its points have still to make (the
// RUD writers make it): the conversion keeps it meaning the same move of
// the moved points, so that the points alone and the points through the
// pivot both keep their place. Where the "from" transform flattens, the
// move cannot be undone: the pivot's move is made with it.
TEST_F(PivotConversionTest, AnEarlierPivotKeepsItsMeaning)
{
    // The four points do not lie in one plane, so a match at all of them pins down the whole
    // affine transform and not just its effect on a plane or a line.
    const std::vector<KRudVector4> points = {V(0, 0, 0), V(1, 0, 0), V(0, 2, 1), V(-1, 3, 0.5)};
    struct {
        const char* mWhat;
        // The move the points still have to make before the geometric transform is applied, so a
        // point p ends up at from * mPivot * p.
        KRudAffineMatrix mPivot;
        KRudVector4 mScaling;  // the geometric scaling of "from"
        // Whether the points move without the pivot's share. With M = inverse(to) * from, a point
        // p becomes M * p and the pivot becomes M * pivot * inverse(M), which needs an invertible
        // M. The Y scaling of 0 in the last case rules that out.
        bool mKept;
    } const cases[] = {
        {"identity", KRudAffineMatrix(), V(2, 0.5, 1.5), true},
        {"uneven", KRudAffineMatrix(V(1, 2, -3), V(-20, 10, 70), V(1, 3, 0.5)), V(2, 0.5, 1.5), true},
        {"mirror", KRudAffineMatrix(V(0, 0, 1), V(0, 0, 45), V(-1, 1, 1)), V(1, -1, 1), true},
        {"flattened", KRudAffineMatrix(V(1, 2, -3), V(-20, 10, 70), V(1, 3, 0.5)), V(2, 0, 1.5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        KRudNode* node = Node();
        KRudMesh* mesh = MeshOn(node, points);
        mesh->SetPivot(c.mPivot);
        node->SetGeometricTranslation(kSource, V(0.5, -2, 1));
        node->SetGeometricRotation(kSource, V(30, -45, 60));
        node->SetGeometricScaling(kSource, c.mScaling);
        node->SetGeometricRotation(kDestination, V(0, 0, 90));
        node->SetPivotState(kSource, KRudNode::ePIVOT_STATE_ACTIVE);
        node->SetPivotState(kDestination, KRudNode::ePIVOT_STATE_ACTIVE);
        // Read before the conversion, as it describes where the points stand to begin with.
        const KRudAffineMatrix from = GeometricTransform(*node);
        const KRudAffineMatrix to(V(0, 0, 0), V(0, 0, 90), V(1, 1, 1));

        node->ConvertPivotAnimation(kDestination, kFrameRate, false);
        KRudAffineMatrix pivot;
        mesh->GetPivot(pivot);
        // A kept pivot must still be something other than identity, unless it was identity from
        // the start. In the flattened case it must be gone, since its move is already in the
        // points.
        EXPECT_EQ(pivot != KRudAffineMatrix(), c.mKept && c.mPivot != KRudAffineMatrix());
        for (size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(i);
            const KRudVector4& moved = mesh->GetControlPoints()[i];
            // The place through the pivot has to hold in all four cases, whether the pivot
            // survives or has been applied to the points.
            ExpectNear((to * pivot).MultT(moved), (from * c.mPivot).MultT(points[i]));
            // Only a kept pivot leaves the points alone in their old place too. In the flattened
            // case they have taken the pivot's move as well, so this comparison would not apply.
            if (c.mKept)
                ExpectNear(to.MultT(moved), from.MultT(points[i]));
        }
    }
}

// ---------------------------------------------------------------- ResetPivotSetAndConvertAnimation

TEST_F(PivotConversionTest, ResettingAHierarchyKeepsTheWorldPlacementOfItsGeometry)
{
    // root > middle > leaf, each with a mesh, pivots, offsets and animated
    // rotation, the middle one also with pre- and post-rotation; one
    // reference hierarchy stays as built.
    const auto build = [this](KRudNode* nodes[3]) {
        // The lambda returns void, so its ASSERT checks compile, but a failure leaves only the
        // lambda and the test goes on with whatever was built.
        nodes[0] = Node("root");
        nodes[1] = Node("middle");
        nodes[2] = Node("leaf");
        ASSERT_TRUE(nodes[0]->AddChild(nodes[1]));
        ASSERT_TRUE(nodes[1]->AddChild(nodes[2]));
        for (int n = 0; n < 3; ++n)
            MeshOn(nodes[n], {V(0, 0, 0), V(1, 0.5, 0), V(0, -1, 2)});

        nodes[0]->SetDefaultTranslation(V(1, 0, 0));
        nodes[0]->SetRotationPivot(kSource, V(0.5, 0, 0));
        nodes[0]->SetRotationOffset(kSource, V(0, 1, 0));
        Key(nodes[0]->mLclRotation, "Z", {0, 20, 45, 90, 120, 150, 170, 180});

        nodes[1]->SetDefaultTranslation(V(0, 2, 0));
        nodes[1]->SetDefaultRotation(V(15, 0, 0));
        nodes[1]->SetRotationPivot(kSource, V(0, 0.5, 0.25));
        nodes[1]->SetRotationOffset(kSource, V(0.1, 0, 0));
        nodes[1]->SetScalingOffset(kSource, V(0, 0.3, 0));
        nodes[1]->SetScalingPivot(kSource, V(0.2, 0, 0));
        nodes[1]->SetGeometricTranslation(kSource, V(0, 0, 1));
        // Only the middle node has its rotation made active, and only it is given pre- and
        // post-rotation. The other two convert pivots and offsets without that call.
        nodes[1]->SetRotationActive(true);
        nodes[1]->SetPreRotation(kSource, V(0, 0, 30));
        nodes[1]->SetPostRotation(kSource, V(10, 0, 0));
        Key(nodes[1]->mLclRotation, "X", {0, -30, -60, -45, 0, 30, 60, 90});
        Key(nodes[1]->mLclRotation, "Y", {10, 10, 20, 20, 30, 30, 40, 40});

        nodes[2]->SetDefaultTranslation(V(1, 1, 0));
        nodes[2]->SetRotationPivot(kSource, V(1, 0, 0));
        nodes[2]->SetScalingOffset(kSource, V(0, 0, 0.5));
        nodes[2]->SetGeometricTranslation(kSource, V(0.5, 0, 0));
        Key(nodes[2]->mLclRotation, "Y", {0, 45, 90, 135, 180, 225, 270, 315});
        Key(nodes[2]->mLclRotation, "Z", {5, 0, -5, 0, 5, 0, -5, 0});
        Key(nodes[2]->mLclTranslation, "X", {1, 1.5, 2, 2.5, 3, 2.5, 2, 1.5});
    };
    KRudNode* reference[3];
    KRudNode* converted[3];
    // Two identical hierarchies, because the expected places are evaluated after the conversion
    // and need nodes it has not touched.
    build(reference);
    build(converted);

    // Called on the root alone; the loop below checks all three nodes, so the call has to reach
    // the whole hierarchy.
    converted[0]->ResetPivotSetAndConvertAnimation(kFrameRate, false, false);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(converted[n]->GetName());
        ExpectDefaultPivots(*converted[n]);
        for (int frame = -1; frame < kFrames; ++frame) {
            SCOPED_TRACE(frame);
            const std::vector<KRudVector4> expected = WorldPoints(*reference[n], frame);
            const std::vector<KRudVector4> actual = WorldPoints(*converted[n], frame);
            ASSERT_EQ(actual.size(), expected.size());
            // Wider than the other tolerances: float keys are rounded at each level, and the
            // leaf's points pass through three of them.
            for (size_t i = 0; i < actual.size(); ++i)
                ExpectNear(actual[i], expected[i], 1e-4);
        }
    }
}

// Bounds hold a node where its converted values place it: a node keyed
// past them is converted as it stands, and keeps no bounds that would
// clamp the converted values again; one with nothing to convert keeps
// them.
TEST_F(PivotConversionTest, ResettingANodeHeldByItsLimitsKeepsItWhereItStands)
{
    // Indices into the node arrays, with eCOUNT as their size. eUNCONVERTED has no pivot or
    // offset, which makes it the control for the limits check at the end.
    enum { ePIVOTED, eOFFSET, eUNCONVERTED, eCOUNT };
    const auto build = [this](KRudNode* nodes[eCOUNT]) {
        nodes[ePIVOTED] = Node("pivoted");
        nodes[eOFFSET] = Node("offset");
        nodes[eUNCONVERTED] = Node("unconverted");
        ASSERT_TRUE(nodes[ePIVOTED]->AddChild(nodes[eOFFSET]));
        ASSERT_TRUE(nodes[ePIVOTED]->AddChild(nodes[eUNCONVERTED]));
        for (KRudNode* node : {nodes[ePIVOTED], nodes[eOFFSET], nodes[eUNCONVERTED]}) {
            KRudNodeLimits& limits = node->GetLimits();
            // X is held at 2 or less and Z rotation at -10 or more. The default values (3 and -30)
            // break both bounds. The translation keys exceed theirs from frame 3 on, and the
            // rotation keys fall below theirs up to frame 3, so each bound is met both clamped and
            // free.
            limits.GetTranslationLimits().SetMaxEnabled(true, false, false);
            limits.GetTranslationLimits().SetMax(V(2, 0, 0));
            limits.GetRotationLimits().SetMinEnabled(false, false, true);
            limits.GetRotationLimits().SetMin(V(0, 0, -10));
            node->SetDefaultTranslation(V(3, 0, 0));
            node->SetDefaultRotation(V(0, 0, -30));
            Key(node->mLclTranslation, "X", {0, 1, 2, 3, 4, 5, 6, 7});
            Key(node->mLclRotation, "Z", {-50, -40, -30, -20, -10, 0, 10, 20});
        }
        nodes[ePIVOTED]->SetRotationActive(true);
        nodes[ePIVOTED]->SetRotationPivot(kSource, V(1, 0, 0));
        nodes[eOFFSET]->SetRotationOffset(kSource, V(1, 1, 0));
    };
    KRudNode* reference[eCOUNT];
    KRudNode* converted[eCOUNT];
    build(reference);
    build(converted);

    // If the conversion used the raw keys, the node would jump: at frame 5 the key says 5 while
    // the limit holds it at 2.
    converted[ePIVOTED]->ResetPivotSetAndConvertAnimation(kFrameRate, false, true);
    for (int n = 0; n < eCOUNT; ++n) {
        SCOPED_TRACE(converted[n]->GetName());
        for (int frame = -1; frame < kFrames; ++frame) {
            SCOPED_TRACE(frame);
            const KRudAffineMatrix expected = frame < 0 ? reference[n]->EvaluateDefaultGlobalTransform()
                                                        : reference[n]->EvaluateGlobalTransform(Frame(frame));
            const KRudAffineMatrix actual = frame < 0 ? converted[n]->EvaluateDefaultGlobalTransform()
                                                      : converted[n]->EvaluateGlobalTransform(Frame(frame));
            // Rows 0 to 2 hold rotation and scaling, row 3 the translation. The fourth column is
            // skipped as it carries no placement.
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 3; ++column)
                    EXPECT_NEAR(actual[row][column], expected[row][column], 1e-5) << row << ", " << column;
            }
        }
        KRudNodeLimits& limits = converted[n]->GetLimits();
        // Bounds left on the two converted nodes would clamp the new values a second time. The
        // third node had nothing converted, so its bounds still describe its own keys.
        EXPECT_EQ(limits.GetTranslationLimits().GetAnyMinMaxEnabled(), n == eUNCONVERTED);
        EXPECT_EQ(limits.GetRotationLimits().GetAnyMinMaxEnabled(), n == eUNCONVERTED);
        // The conversion must leave the rotation's active flag as the test set it, on for the
        // pivoted node only.
        EXPECT_EQ(converted[n]->GetRotationActive(), n == ePIVOTED);
    }
}

// ---------------------------------------------------------------- Takes

// The frames of the takes below.
constexpr int kTakeFrames = 20;

// Adds a scene to the fixture, since take names, take spans and the current take are kept there
// and decide which curves an evaluation plays.
class PivotConversionTakesTest : public PivotConversionTest {
protected:
    void SetUp() override
    {
        // Runs first, because the scene is created from the inherited mManager.
        PivotConversionTest::SetUp();
        mScene = KRudScene::Create(mManager, "scene");
    }

    // A node under the scene's root turning about a pivot.
    KRudNode* PivotedNode(const char* name)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        EXPECT_TRUE(mScene->GetRootNode()->AddChild(node));
        node->SetRotationActive(true);
        node->SetPreRotation(kSource, V(0, 0, 20));
        node->SetRotationPivot(kSource, V(1, 0.5, 0));
        node->SetScalingOffset(kSource, V(0, 0, 0.25));
        return node;
    }

    // Keys (frame, value) on a channel of the node's property in the take,
    // made with the take.
    static KFCurve* TakeKeys(KRudNode& node, KRudProperty& property, const char* take, const char* channel,
                             const std::vector<std::pair<double, float>>& keys)
    {
        // The order matters: the take node, then the curve node in it, then the curve, which is
        // used without a null check.
        node.CreateTakeNode(take);
        property.GetKFCurveNode(true, take);
        KFCurve* curve = property.GetKFCurve(channel, take);
        curve->ReserveKeys(static_cast<int>(keys.size()));
        // Frames are doubles so that keys can fall between samples: 2.5 becomes two and a half
        // periods in ticks, cut to a whole tick.
        for (size_t i = 0; i < keys.size(); ++i)
            curve->KeySet(static_cast<int>(i), KTime(static_cast<int64_t>(keys[i].first * Frame(1).Get())),
                          keys[i].second);
        return curve;
    }

    void SetSpan(const char* take, int frames)
    {
        KRudTakeInfo info;
        info.mName = take;
        info.mLocalTimeSpan = {Frame(0), Frame(frames)};
        // Both spans are set to the same range, so the take's length does not depend on which of
        // them is read.
        info.mReferenceTimeSpan = info.mLocalTimeSpan;
        ASSERT_TRUE(mScene->SetTakeInfo(info));
    }

    // The node's global transform at each frame of the take.
    std::vector<KRudAffineMatrix> Played(KRudNode& node, const char* take, int frames)
    {
        // Leaves the scene on this take. A test that depends on the current take has to set it
        // again after calling this.
        mScene->SetCurrentTakeName(take);
        std::vector<KRudAffineMatrix> played;
        // Inclusive at the end, so a take of 20 frames gives 21 matrices.
        for (int frame = 0; frame <= frames; ++frame)
            played.push_back(node.EvaluateGlobalTransform(Frame(frame)));
        return played;
    }

    static void ExpectSamePlaces(const std::vector<KRudAffineMatrix>& actual,
                                 const std::vector<KRudAffineMatrix>& expected)
    {
        // These ASSERTs stop at the first mismatch and leave only this helper; the calling test
        // carries on.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t frame = 0; frame < actual.size(); ++frame) {
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 3; ++column)
                    ASSERT_NEAR(actual[frame][row][column], expected[frame][row][column], 1e-5)
                        << "frame " << frame << ", " << row << ", " << column;
            }
        }
    }

    KRudScene* mScene = nullptr;
};

// A node plays its default take in a take of the scene it has none of: the
// default take is converted over that take's span too, where its curve
// goes on past its keys.
TEST_F(PivotConversionTakesTest, ADefaultTakePlayedInAnotherTakeIsConvertedOverItsSpan)
{
    constexpr int kLongFrames = 60;
    KRudNode* node = PivotedNode("node");
    Key(node->mLclRotation, "Z", {0, 10, 30});
    // The last key is on frame 2, so in the 60-frame take the node is turned by extrapolation from
    // frame 3 on. A conversion confined to the keyed frames would lose that motion.
    KFCurve* turn = node->mLclRotation.GetKFCurve("Z", kTake);
    turn->SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_KEEP_SLOPE);
    turn->SetPostExtrapolationCount(-1);
    KRudNode* other = PivotedNode("other");
    // Gives the scene a take named "Long" without giving one to the node under test, which
    // therefore falls back on its default take.
    TakeKeys(*other, other->mLclTranslation, "Long", "X", {{0, 0.0f}, {kLongFrames, 2.0f}});
    SetSpan("Long", kLongFrames);
    const std::vector<KRudAffineMatrix> expected = Played(*node, "Long", kLongFrames);

    EXPECT_TRUE(mScene->GetRootNode()->ResetPivotSetAndConvertAnimation(kFrameRate, false, true));
    ExpectSamePlaces(Played(*node, "Long", kLongFrames), expected);
}

// Every take keeps its motion; asked for the current take alone, the
// conversion leaves the others' curves as they were.
TEST_F(PivotConversionTakesTest, TheTakesConvertedAreThoseAskedFor)
{
    for (KRudNode::EConvertedTakes takes : {KRudNode::eEVERY_TAKE, KRudNode::eCURRENT_TAKE}) {
        SCOPED_TRACE(takes);
        KRudNode* node = PivotedNode("node");
        TakeKeys(*node, node->mLclRotation, "A", "Z", {{0, 0.0f}, {kTakeFrames, 90.0f}});
        // Keys on frames 2.5 and 12.5 lie between the samples and well inside the span of 20
        // frames, so the conversion cannot just rewrite the values at existing key times.
        KFCurve* other = TakeKeys(*node, node->mLclRotation, "B", "X", {{2.5, 10.0f}, {12.5, -40.0f}});
        node->mLclTranslation.GetKFCurveNode(true, "B");
        // A curve with a value but no keys. Converting the take has to carry this constant along,
        // and leaving the take alone has to keep it at 3.
        node->mLclTranslation.GetKFCurve("Y", "B")->SetValue(3.0f);
        SetSpan("A", kTakeFrames);
        SetSpan("B", kTakeFrames);
        const std::vector<KRudAffineMatrix> a = Played(*node, "A", kTakeFrames);
        const std::vector<KRudAffineMatrix> b = Played(*node, "B", kTakeFrames);
        const std::vector<float> otherKeys = Keys(*other);

        // Playing "B" above left it current; the eCURRENT_TAKE pass has to convert "A".
        mScene->SetCurrentTakeName("A");
        EXPECT_TRUE(mScene->GetRootNode()->ResetPivotSetAndConvertAnimation(kFrameRate, false, true, takes));
        ExpectSamePlaces(Played(*node, "A", kTakeFrames), a);
        if (takes == KRudNode::eEVERY_TAKE) {
            ExpectSamePlaces(Played(*node, "B", kTakeFrames), b);
        } else {
            EXPECT_EQ(Keys(*other), otherKeys);
            EXPECT_EQ(node->mLclTranslation.GetKFCurve("Y", "B")->GetValue(), 3.0f);
        }
        // Leaves the root without this node, so the next pass converts only the one it builds
        // itself.
        node->Destroy();
    }
}

// A take that cannot be converted keeps its curves and is named in the
// node's error; the other takes are converted all the same, and a later
// conversion that leaves none behind clears the error.
TEST_F(PivotConversionTakesTest, ATakeLeftUnconvertedIsNamedInTheNodesError)
{
    struct {
        const char* mWhat;
        // The rotation channel keyed in "Broken".
        const char* mKeyed;
        std::function<void(KRudNode&)> mBreak;
    } const cases[] = {
        // More samples at the rate than a curve holds keys.
        {"keys too far apart", "Z",
         [](KRudNode& node) {
             // The second key is 1e8 * 30 = 3e9 frames away. One sample per frame would exceed the
             // range of the int that counts and indexes a curve's keys.
             TakeKeys(node, node.mLclRotation, "Broken", "Z", {{0, 0.0f}, {1e8 * kFrameRate, 90.0f}});
         }},
        {"a channel without its Z curve", "X",
         [](KRudNode& node) {
             TakeKeys(node, node.mLclRotation, "Broken", "X", {{0, 0.0f}, {kTakeFrames, 90.0f}});
             KFCurveNode* rotation = node.mLclRotation.GetKFCurveNode(false, "Broken");
             // The keys sit on X while Z is removed, so the take has motion to convert but lacks
             // one of the three curves a rotation needs.
             rotation->Delete(rotation->FindIndexByName("Z"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        KRudNode* node = PivotedNode("node");
        TakeKeys(*node, node->mLclRotation, "Good", "Z", {{0, 0.0f}, {kTakeFrames, 90.0f}});
        c.mBreak(*node);
        // Fetched through the channel that still exists in this case, and read before converting
        // so that the keys can be compared afterwards.
        KFCurve* broken = node->mLclRotation.GetKFCurve(c.mKeyed, "Broken");
        const std::vector<float> brokenKeys = Keys(*broken);
        SetSpan("Good", kTakeFrames);
        const std::vector<KRudAffineMatrix> good = Played(*node, "Good", kTakeFrames);

        // The call is made on the root, so its return value has to report a failure further down,
        // while the error itself is found on the node concerned and not on the root.
        EXPECT_FALSE(mScene->GetRootNode()->ResetPivotSetAndConvertAnimation(kFrameRate, false, true));
        EXPECT_EQ(node->GetLastErrorID(), KRudNode::eTAKE_NOT_CONVERTED);
        EXPECT_NE(std::string(node->GetError().GetLastErrorString()).find("\"Broken\""), std::string::npos);
        EXPECT_NE(mScene->GetRootNode()->GetLastErrorID(), KRudNode::eTAKE_NOT_CONVERTED);
        EXPECT_EQ(Keys(*broken), brokenKeys);
        ExpectSamePlaces(Played(*node, "Good", kTakeFrames), good);

        // The second conversion is given a new pivot, so that it has a difference to convert
        // rather than passing for lack of work.
        node->SetRotationPivot(kSource, V(0, 1, 0));
        // Runs from the back because removing a take shifts the ones after it. Index 0 is not
        // visited.
        for (int take = node->GetTakeNodeCount() - 1; take > 0; --take) {
            if (std::string(node->GetTakeNodeName(take)) == "Broken")
                ASSERT_TRUE(node->RemoveTakeNode(take));
        }
        EXPECT_TRUE(mScene->GetRootNode()->ResetPivotSetAndConvertAnimation(kFrameRate, false, true));
        // -1 means no error: the ID left by the first conversion must not outlive a successful
        // one.
        EXPECT_EQ(node->GetLastErrorID(), -1);
        node->Destroy();
    }
}

// ---------------------------------------------------------------- MovePivotsToOffsets

TEST_F(PivotConversionTest, MovingPivotsToOffsetsCarriesClustersAndBindPosesAlong)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    KRudNode* root = KRudNode::CreateInScene(scene, "root");
    KRudNode* child = KRudNode::CreateInScene(scene, "child");
    KRudNode* grandchild = KRudNode::CreateInScene(scene, "grandchild");
    ASSERT_TRUE(root->AddChild(child));
    ASSERT_TRUE(child->AddChild(grandchild));
    // The root gets a pivot and an offset of its own to show that the node the call is made on is
    // left as it is.
    root->SetRotationPivot(kSource, V(5, 0, 0));
    root->SetScalingOffset(kSource, V(0, 5, 0));
    child->SetRotationOffset(kSource, V(1, 0, 0));
    child->SetRotationPivot(kSource, V(0, 2, 0));
    child->SetScalingOffset(kSource, V(0, 0, 3));
    child->SetScalingPivot(kSource, V(4, 0, 0));
    child->SetGeometricTranslation(kSource, V(0, 5, 0));

    // The child is skinned, bound by a cluster that it also links.
    KRudMesh* mesh = MeshOn(child, {V(0, 0, 0)});
    KRudSkin* skin = KRudSkin::Create(mManager, "skin");
    ASSERT_EQ(mesh->AddDeformer(skin), 0);
    KRudCluster* cluster = KRudCluster::Create(mManager, "cluster");
    ASSERT_TRUE(KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster));
    cluster->SetLink(child);
    // Plain translations, so the expected changes below can be read as simple sums.
    cluster->SetTransformLinkMatrix(Translation(V(10, 20, 30)));
    cluster->SetTransformMatrix(Translation(V(1, 1, 1)));
    KRudPose* pose = KRudPose::Create(mManager, "bind");
    pose->SetIsBindPose(true);
    // Connects the pose to the scene, which is how a call on a node can come across it.
    ASSERT_TRUE(KRudProperty(scene->GetRootProperty()).ConnectSrcObject(pose));
    ASSERT_EQ(pose->Add(child, KRudMatrix(Translation(V(7, 8, 9))), true), 0);

    root->MovePivotsToOffsets(V(0, 0, 0));

    // All three values are the ones set above, or zero where none was set.
    ExpectNear(root->GetRotationPivot(kSource), V(5, 0, 0));
    ExpectNear(root->GetScalingOffset(kSource), V(0, 5, 0));
    ExpectNear(root->GetRotationOffset(kSource), V(0, 0, 0));

    // c = scaling offset - rotation pivot = (0, -2, 3).
    ExpectNear(child->GetRotationOffset(kSource), V(1, 2, 0));
    // The rotation pivot moves into the rotation offset: (1, 0, 0) + (0, 2, 0) = (1, 2, 0). What
    // then remains between rotation and scaling is c, which has to be passed on to whatever
    // follows.
    ExpectNear(child->GetRotationPivot(kSource), V(0, 0, 0));
    // The scaling pivot takes c, (4, 0, 0) + (0, -2, 3) = (4, -2, 3), so the scaling offset can
    // drop to zero.
    ExpectNear(child->GetScalingPivot(kSource), V(4, -2, 3));
    ExpectNear(child->GetScalingOffset(kSource), V(0, 0, 0));
    // What hangs below the child's transform has to shift by c to stay in place: the geometry goes
    // from (0, 5, 0) to (0, 3, 3), and the grandchild's rotation offset from zero to c.
    ExpectNear(child->GetGeometricTranslation(kSource), V(0, 3, 3));
    ExpectNear(grandchild->GetRotationOffset(kSource), V(0, -2, 3));

    // The link matrix moves by (1, 2, 0), equal to the child's new rotation offset.
    ExpectNear(cluster->GetTransformLinkMatrix().GetT(), V(11, 22, 30));
    // Moves by -c = (0, 2, -3), which takes (1, 1, 1) to (1, 3, -2).
    ExpectNear(cluster->GetTransformMatrix().GetT(), V(1, 3, -2));
    // Still a single entry: the pose must have its matrix replaced, not gain a second one for the
    // same node.
    ASSERT_EQ(pose->GetCount(), 1);
    EXPECT_EQ(pose->GetNode(0), child);
    EXPECT_FALSE(pose->IsLocalMatrix(0));
    // The node's origin moves by -c to balance the +c given to what lies below it: (7, 8, 9) + (0,
    // 2, -3) = (7, 10, 6).
    ExpectNear(pose->GetMatrix(0)[3], V(7, 10, 6));
}

}  // namespace
