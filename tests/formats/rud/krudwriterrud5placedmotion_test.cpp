// The RUD 5 writer with nodes it places otherwise than by their own values,
// with and without the version name "RUD53_DR55": skinned surfaces on them
// keep their clusters, animated ones hold their world transform at every
// key and at the frames between, and the caller's scene, clusters and
// timed transforms included, comes back as it was, with no object of the
// write's left behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"
#include "tests/formats/support/kruddescribescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using ::testing::IsEmpty;

KTime Seconds(double seconds)
{
    KTime time;
    time.SetSecondDouble(seconds);
    return time;
}

void ExpectNear(const KRudAffineMatrix& actual, const KRudAffineMatrix& expected, double tolerance,
                const std::string& what)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual[row][column], expected[row][column], tolerance) << what << " " << row << column;
    }
}

// Whether two lists of places are equal bit for bit.
bool Same(const std::vector<KRudAffineMatrix>& a, const std::vector<KRudAffineMatrix>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Objects a write could leave behind.
struct KObjectCounts {
    int mClusters;
    int mSkins;
    int mShapes;
    int mNurbs;
    int mSurfaces;
    bool operator==(const KObjectCounts& other) const
    {
        return mClusters == other.mClusters && mSkins == other.mSkins && mShapes == other.mShapes &&
               mNurbs == other.mNurbs && mSurfaces == other.mSurfaces;
    }
};

void PrintTo(const KObjectCounts& counts, std::ostream* out)
{
    *out << counts.mClusters << " clusters " << counts.mSkins << " skins " << counts.mShapes << " shapes "
         << counts.mNurbs << " NURBS " << counts.mSurfaces << " surfaces";
}

KObjectCounts CountObjects(KRudSdkManager* manager)
{
    return {KRudSdkManager::GetClusterCount(manager), KRudSkin::ClassId.GetInstanceCount(),
            KRudShape::ClassId.GetInstanceCount(), KRudNurb::ClassId.GetInstanceCount(),
            KRudNurbsSurface::ClassId.GetInstanceCount()};
}

// The version name each case writes with.
class KWriterRud5Placed : public KWriterRud5Fixture, public ::testing::WithParamInterface<const char*> {
protected:
    // A 4 x 3 grid, row by row, its points off the origin.
    template <class Surface>
    static void FillGrid(Surface& surface)
    {
        for (int i = 0; i < 12; ++i)
            surface.SetControlPointAt(KRudVector4(i % 4, i / 4, 0.25 * i + 1.0, 1.0), i);
    }

    // A skin on geometry of one cluster linked to bone, bound where the
    // geometry's node stands.
    KRudCluster* Skin(KRudGeometry& geometry, KRudNode& bone, KRudNode& node)
    {
        KRudSkin* skin = KRudSkin::Create(mManager, "");
        geometry.AddDeformer(skin);
        KRudCluster* cluster = KRudCluster::Create(mManager, "");
        cluster->SetLink(&bone);
        cluster->SetTransformLinkMatrix(bone.EvaluateDefaultGlobalTransform());
        cluster->SetTransformMatrix(node.EvaluateDefaultGlobalTransform());
        for (int i = 0; i < 12; i += 3)
            cluster->AddControlPointIndex(i, 0.5);
        KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);
        return cluster;
    }

    // The node's timed world transforms at times, in the order given.
    static std::vector<KRudAffineMatrix> Timed(KRudNode& node, const std::vector<KTime>& times)
    {
        std::vector<KRudAffineMatrix> places;
        for (const KTime time : times)
            places.push_back(node.EvaluateGlobalTransform(time));
        return places;
    }

    // Writes mSource with the case's version name to the file; the scene
    // is described alike before and after the write, and the manager holds
    // as many objects.
    void Write(const char* file)
    {
        const std::vector<std::string> described = DescribeScene(*mSource);
        const KObjectCounts counts = CountObjects(mManager);
        ASSERT_TRUE(WriteRud5(Path(file), KRudWriterRud::eBINARY, GetParam())) << mWriteErrorText;
        EXPECT_THAT(DiffDescriptions(described, DescribeScene(*mSource), 0.0), IsEmpty());
        EXPECT_EQ(CountObjects(mManager), counts);
    }
};

// A NURBS surface on a node turned about a pivot, and a NURBS marked to
// swap its clusters, both skinned: the file's clusters take the points
// written where the scene's took the scene's; the scene's clusters stay as
// they were, and the copies made for the write go with it.
TEST_P(KWriterRud5Placed, SkinnedSurfacesKeepTheirClusters)
{
    KRudNode* root = mSource->GetRootNode();
    KRudSkeleton* limb = KRudSkeleton::Create(mManager, "");
    limb->SetSkeletonType(KRudSkeleton::eLIMB_NODE);
    KRudNode* bone = AddNode(mManager, root, "Bone", limb);
    bone->SetDefaultTranslation(KRudVector4(0.0, 3.0, 0.0));

    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager, "Sail");
    surface->SetOrder(4, 3);
    ASSERT_TRUE(surface->InitControlPoints(4, KRudNurbsSurface::eOPEN, 3, KRudNurbsSurface::eOPEN));
    FillGrid(*surface);
    // Kept in its order rather than exchanged with V, so that the points
    // read back compare one by one.
    surface->SetFlipNormals(true);
    KRudShape* bulge = KRudShape::Create(mManager, "");
    bulge->InitControlPoints(12);
    surface->AddShape(bulge, "Bulge");
    KRudNode* mast = AddNode(mManager, root, "Mast", surface);
    mast->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 2.0, 0.0));
    mast->SetDefaultRotation(KRudVector4(0.0, 0.0, 30.0));
    mast->SetDefaultTranslation(KRudVector4(-2.0, 0.5, 1.0));

    KRudNurb* nurb = KRudNurb::Create(mManager, "Flap");
    nurb->SetOrder(4, 3);
    nurb->InitControlPoints(4, KRudNurb::eOPEN, 3, KRudNurb::eOPEN);
    FillGrid(*nurb);
    nurb->SetWriteSwapClusters(true);
    KRudNode* wing = AddNode(mManager, root, "Wing", nurb);
    wing->SetScalingPivot(KRudNode::eSOURCE_SET, KRudVector4(0.0, 1.0, 0.0));
    wing->SetDefaultScaling(KRudVector4(2.0, 1.0, 1.0));

    const KRudCluster* clusters[] = {Skin(*surface, *bone, *mast), Skin(*nurb, *bone, *wing)};
    std::vector<KRudAffineMatrix> kept;
    for (const KRudCluster* cluster : clusters) {
        kept.push_back(cluster->GetTransformMatrix());
        kept.push_back(cluster->GetTransformLinkMatrix());
    }

    Write("skinned.rud");
    std::vector<KRudAffineMatrix> now;
    for (const KRudCluster* cluster : clusters) {
        now.push_back(cluster->GetTransformMatrix());
        now.push_back(cluster->GetTransformLinkMatrix());
    }
    EXPECT_TRUE(Same(now, kept));
    EXPECT_EQ(mast->GetNodeAttribute(), surface);
    ASSERT_TRUE(Import(Path("skinned.rud"))) << mImportError;

    // What a cluster's transform makes of each point it weighs, in the
    // scene and in the file.
    const struct {
        const char* mNode;
        const KRudGeometry* mGeometry;
        const KRudCluster* mCluster;
    } kSkinned[] = {{"Mast", surface, clusters[0]}, {"Wing", nurb, clusters[1]}};
    for (const auto& skinned : kSkinned) {
        SCOPED_TRACE(skinned.mNode);
        KRudNode* read = Read(skinned.mNode);
        ASSERT_TRUE(read && read->GetNurb());
        const KRudNurb& readNurb = *read->GetNurb();
        ASSERT_EQ(readNurb.GetDeformerCountOfType(KRudDeformer::eSKIN), 1);
        const auto* skin = static_cast<KRudSkin*>(readNurb.GetDeformerOfType(0, KRudDeformer::eSKIN));
        ASSERT_EQ(skin->GetClusterCount(), 1);
        const KRudCluster& readCluster = *skin->GetCluster(0);
        ASSERT_EQ(readNurb.GetControlPointsCount(), 12);
        for (int i = 0; i < 12; ++i) {
            const KRudVector4 expected =
                skinned.mCluster->GetTransformMatrix().MultT(skinned.mGeometry->GetControlPoints()[i]);
            const KRudVector4 actual = readCluster.GetTransformMatrix().MultT(readNurb.GetControlPoints()[i]);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(actual[axis], expected[axis], 1e-5) << i << " " << axis;
        }
    }
}

// A node turned about a pivot and moved by an offset and a pre-rotation,
// its rotation and translation keyed at different times; a parent scaled
// unevenly, its scaling keyed; below it a child that ignores its parent's
// scaling, keyed later; below that a plain node with no keys. Read back,
// each stands where the scene has it at every key time, at frames between
// and past the keys, up to the end of the take; the scene's own
// transforms, default and timed, stay as they were.
TEST_P(KWriterRud5Placed, AnimatedNodesHoldTheirWorldTransform)
{
    KRudNode* root = mSource->GetRootNode();
    KRudNode* arm = AddNode(mManager, root, "Arm");
    arm->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.5));
    arm->SetRotationOffset(KRudNode::eSOURCE_SET, KRudVector4(0.0, 2.0, 0.0));
    arm->SetRotationActive(true);
    arm->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(10.0, 0.0, 0.0));
    ASSERT_TRUE(Animate(*arm, "Lcl Rotation", nullptr, "Z", {{0.0, 0.0f}, {1.0, 90.0f}}));
    ASSERT_TRUE(Animate(*arm, "Lcl Translation", nullptr, "X", {{0.0, 0.0f}, {2.0, 4.0f}}));

    KRudNode* body = AddNode(mManager, root, "Body");
    body->SetDefaultScaling(KRudVector4(1.0, 1.1, 2.0));
    body->SetDefaultRotation(KRudVector4(0.0, 20.0, 0.0));
    ASSERT_TRUE(Animate(*body, "Lcl Scaling", nullptr, "Y", {{0.0, 1.1f}, {1.0, 1.5f}}));
    KRudNode* head = AddNode(mManager, body, "Head");
    head->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
    head->SetDefaultTranslation(KRudVector4(1.0, 1.0, 0.0));
    head->SetDefaultRotation(KRudVector4(0.0, 0.0, 45.0));
    ASSERT_TRUE(Animate(*head, "Lcl Rotation", nullptr, "X", {{0.5, 0.0f}, {1.5, 30.0f}}));
    KRudNode* hat = AddNode(mManager, head, "Hat");
    hat->SetDefaultTranslation(KRudVector4(0.0, 0.5, 0.0));

    // The arm's turn repeats past its last key, up to the end of the take.
    KFCurve* turn = arm->FindProperty("Lcl Rotation").GetKFCurve("Z", nullptr);
    turn->SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_REPETITION);
    turn->SetPostExtrapolationCount(-1);
    KRudTakeInfo take;
    take.mName = mSource->GetCurrentTakeName();
    take.mLocalTimeSpan = {Seconds(0.0), Seconds(3.0)};
    take.mReferenceTimeSpan = take.mLocalTimeSpan;
    ASSERT_TRUE(mSource->SetTakeInfo(take));

    KRudNode* const nodes[] = {arm, body, head, hat};
    // Every key time, frames of the scene's 30 per second between, and
    // past the last key.
    const std::vector<KTime> times = {Seconds(0.0), Seconds(0.2), Seconds(0.5), Seconds(0.7), Seconds(1.0),
                                      Seconds(1.3), Seconds(1.5), Seconds(1.8), Seconds(2.0), Seconds(2.4),
                                      Seconds(3.0)};
    std::vector<std::vector<KRudAffineMatrix>> timed;
    std::vector<KRudAffineMatrix> defaults;
    for (KRudNode* node : nodes) {
        timed.push_back(Timed(*node, times));
        defaults.push_back(node->EvaluateDefaultGlobalTransform());
    }

    Write("moving.rud");
    ASSERT_TRUE(Import(Path("moving.rud"))) << mImportError;
    for (size_t n = 0; n < std::size(nodes); ++n) {
        const std::string name = nodes[n]->GetName();
        // Exactly as they were.
        EXPECT_TRUE(Same(Timed(*nodes[n], times), timed[n])) << name;
        EXPECT_TRUE(Same({nodes[n]->EvaluateDefaultGlobalTransform()}, {defaults[n]})) << name;

        KRudNode* read = Read(name.c_str());
        ASSERT_TRUE(read) << name;
        ExpectNear(read->EvaluateDefaultGlobalTransform(), defaults[n], 1e-5, name + " default");
        const std::vector<KRudAffineMatrix> readTimed = Timed(*read, times);
        for (size_t t = 0; t < times.size(); ++t)
            ExpectNear(readTimed[t], timed[n][t], 1e-5, name + " at " + std::to_string(times[t].GetSecondDouble()));
    }
}

// How many warning lines name the object.
int LinesNaming(const std::string& warnings, const std::string& name)
{
    int lines = 0;
    for (size_t at = warnings.find('"' + name + '"'); at != std::string::npos;
         at = warnings.find('"' + name + '"', at + 1))
        lines += at == 0 || warnings[at - 1] == '\n';
    return lines;
}

// A child that takes its parent's scaling with its own rotation, under a
// parent scaled unevenly, turned while it plays: sheared at those times,
// which the file cannot hold; it is named for it once more than for its
// place alone.
TEST_P(KWriterRud5Placed, AShearWhileItPlaysIsNamed)
{
    KRudNode* body = AddNode(mManager, mSource->GetRootNode(), "Body");
    body->SetDefaultScaling(KRudVector4(1.0, 2.0, 1.0));
    KRudNode* head = AddNode(mManager, body, "Head");
    head->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RSRS);
    ASSERT_TRUE(WriteRud5(Path("still.rud"), KRudWriterRud::eBINARY, GetParam())) << mWriteErrorText;
    const int still = LinesNaming(mWriteWarnings, "Head");
    EXPECT_GE(still, 1) << mWriteWarnings;

    ASSERT_TRUE(Animate(*head, "Lcl Rotation", nullptr, "Z", {{0.0, 0.0f}, {1.0, 45.0f}}));
    ASSERT_TRUE(WriteRud5(Path("turning.rud"), KRudWriterRud::eBINARY, GetParam())) << mWriteErrorText;
    EXPECT_EQ(LinesNaming(mWriteWarnings, "Head"), still + 1) << mWriteWarnings;
    EXPECT_EQ(LinesNaming(mWriteWarnings, "Body"), 0) << mWriteWarnings;
}

// A scene of another axis system and unit: named once in the warnings.
TEST_P(KWriterRud5Placed, AnotherAxisSystemIsNamed)
{
    const std::string path = Path("axes.rud");
    ASSERT_TRUE(WriteRud5(path, KRudWriterRud::eBINARY, GetParam())) << mWriteErrorText;
    EXPECT_EQ(mWriteWarnings.find("GlobalSettings"), std::string::npos) << mWriteWarnings;

    const std::vector<std::string> described = DescribeScene(*mSource);
    mSource->GetGlobalSettings()->SetAxisSystem(KRudAxisSystem::ZUpRightHanded);
    ASSERT_TRUE(WriteRud5(path, KRudWriterRud::eBINARY, GetParam())) << mWriteErrorText;
    const auto first = mWriteWarnings.find("\"GlobalSettings\"");
    ASSERT_NE(first, std::string::npos) << mWriteWarnings;
    EXPECT_EQ(mWriteWarnings.find("\"GlobalSettings\"", first + 1), std::string::npos) << mWriteWarnings;

    mSource->GetGlobalSettings()->SetAxisSystem(KRudAxisSystem::SceneDefault);
    mSource->GetGlobalSettings()->SetSystemUnit(KRudSystemUnit(2.54, 1.0));
    ASSERT_TRUE(WriteRud5(path, KRudWriterRud::eBINARY, GetParam())) << mWriteErrorText;
    EXPECT_NE(mWriteWarnings.find("\"GlobalSettings\""), std::string::npos) << mWriteWarnings;
}

INSTANTIATE_TEST_SUITE_P(Versions, KWriterRud5Placed, ::testing::Values("", "RUD53_DR55"),
                         [](const auto& info) { return std::string(*info.param ? "pivotVersion" : "plain"); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
