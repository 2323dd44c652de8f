// Skin links that older files keep inside geometry blocks, and the camera
// switcher a model holds inline, read by the RUD 6 reader from files
// written with the field-file writer.

#include <string>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "tests/formats/rud/krudrud6linkscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using KReaderRud6LinksTest = rud6test::KReaderRud6ReadFixture;
using rud6test::Link;
using rud6test::LinkedMesh;

// The clusters of the geometry's skins, in order.
std::vector<KRudCluster*> Clusters(const KRudGeometry& geometry)
{
    // Clusters of several skins would run together in this flat list, so the callers check
    // GetDeformerCount themselves when the number of skins matters.
    std::vector<KRudCluster*> clusters;
    for (int d = 0; d < geometry.GetDeformerCount(); ++d) {
        // A deformer of another kind casts to null and is skipped.
        if (const KRudSkin* skin = KRudCast<KRudSkin>(geometry.GetDeformer(d))) {
            for (int c = 0; c < skin->GetClusterCount(); ++c)
                clusters.push_back(skin->GetCluster(c));
        }
    }
    return clusters;
}

// The nodes come after the geometry in the file: the links find them all
// the same, by plain or prefixed name; a name naming no node stays a name.
TEST_F(KReaderRud6LinksTest, LinksBecomeClustersOfOneSkinWithTheirNodes)
{
    // The writer passed to LinkedMesh runs inside the mesh's geometry block, so the three links
    // are written as part of the geometry. The optional last argument of Link names an associate
    // model.
    ASSERT_TRUE(Read(LinkedMesh([](KRud& g) {
        Link(g, "Bone", {0, 2}, "Hip");
        Link(g, "Model::Hip", {3});
        Link(g, "Ghost", {1}, "Nobody");
    }))) << mReader->GetLastErrorString();
    // -1 means that no error was recorded: names that match no node, such as "Ghost" and "Nobody",
    // are not data errors.
    EXPECT_EQ(mReader->GetLastErrorID(), -1);
    const KRudMesh* mesh = KRudCast<KRudMesh>(mReader->FindObject("Geometry::Body"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetDeformerCount(), 1);
    const std::vector<KRudCluster*> clusters = Clusters(*mesh);
    // This has to stop the test on a mismatch, because the checks below index clusters 0 to 2
    // directly.
    ASSERT_EQ(clusters.size(), 3u);

    const KRudCluster& bone = *clusters[0];
    EXPECT_EQ(bone.GetLink(), Node("Model::Bone"));
    EXPECT_EQ(bone.GetAssociateModel(), Node("Model::Hip"));
    EXPECT_EQ(bone.GetLinkMode(), KRudCluster::eADDITIVE);
    ASSERT_EQ(bone.GetControlPointIndicesCount(), 2);
    // Indices and weights run in parallel: entry 1 pairs control point 2, from the list {0, 2},
    // with weight 0.5.
    EXPECT_EQ(bone.GetControlPointIndices()[1], 2);
    EXPECT_DOUBLE_EQ(bone.GetControlPointWeights()[1], 0.5);
    // The link's matrix applies to the cluster's own and the associate's.
    const KRudVector4 t = bone.GetTransformMatrix().GetT();
    // The translations show which matrices were multiplied: the 2 in y is the link matrix's own,
    // checked on its own below, and it turns up again in the associate's product.
    EXPECT_DOUBLE_EQ(t[0], 1.0);
    EXPECT_DOUBLE_EQ(t[1], 2.0);
    EXPECT_DOUBLE_EQ(bone.GetTransformLinkMatrix().GetT()[1], 2.0);
    const KRudVector4 a = bone.GetTransformAssociateModelMatrix().GetT();
    EXPECT_DOUBLE_EQ(a[1], 2.0);
    EXPECT_DOUBLE_EQ(a[2], 3.0);

    EXPECT_EQ(clusters[1]->GetLink(), Node("Model::Hip"));
    // This link was written without an associate name, so there is no node to find.
    EXPECT_EQ(clusters[1]->GetAssociateModel(), nullptr);
    // When the lookup fails, the node pointer stays null and the written name is kept instead, for
    // the link and for its associate alike.
    EXPECT_EQ(clusters[2]->GetLink(), nullptr);
    EXPECT_EQ(clusters[2]->GetLinkName(), KString("Ghost"));
    EXPECT_EQ(clusters[2]->GetAssociateModelName(), KString("Nobody"));
}

// A link whose indices name no control point of the geometry is refused
// with a data error; the read goes on, and the first accepted link makes
// the skin.
TEST_F(KReaderRud6LinksTest, ALinkIndexOutsideTheControlPointsRefusesTheLink)
{
    struct Case {
        const char* mLabel;
        // Each inner list holds the control point indices of one link, in the order the links are
        // written.
        std::vector<std::vector<int>> mLinks;
        // The number of links expected to survive. With four points, valid indices are 0 to 3, so
        // {3}, {-5}, {2} leaves two clusters. One bad index drops its whole link: {0, -1} leaves
        // none, although 0 is valid.
        int mClusters;
    } const cases[] = {
        {"negative", {{0, -1}}, 0},
        {"one past the four points", {{4}}, 0},
        {"far past them", {{1, 2000000000}}, 0},
        {"refused before an accepted one", {{9}, {0, 1}}, 1},
        {"refused after an accepted one", {{3}, {-5}, {2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLabel);
        // Read must still return true here: a refused link records an error on the reader without
        // failing the import.
        ASSERT_TRUE(Read(LinkedMesh([&c](KRud& g) {
            for (const std::vector<int>& indexes : c.mLinks)
                Link(g, "Bone", indexes);
        })));
        // The error outlasts links accepted later, as in the case where {0, 1} follows the refused
        // {9}.
        EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eFIELD_FILE_ERROR);
        EXPECT_STREQ(mReader->GetLastErrorString(),
                     "Link control point index out of range (invalid data).");
        const KRudMesh* mesh = KRudCast<KRudMesh>(mReader->FindObject("Geometry::Body"));
        ASSERT_NE(mesh, nullptr);
        // Two accepted links still share one skin, and when all are refused no empty skin is left
        // on the mesh.
        EXPECT_EQ(mesh->GetDeformerCount(), c.mClusters > 0 ? 1 : 0);
        const std::vector<KRudCluster*> clusters = Clusters(*mesh);
        ASSERT_EQ(static_cast<int>(clusters.size()), c.mClusters);
        for (const KRudCluster* cluster : clusters)
            EXPECT_EQ(cluster->GetLink(), Node("Model::Bone"));
        // Clears the error so that it cannot satisfy the next case's checks in place of that
        // case's own.
        mReader->GetError().ClearLastError();
    }
}

// NURBS links count against the grid's points.
TEST_F(KReaderRud6LinksTest, NurbsLinksCountAgainstTheGridPoints)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        rud6test::Block(rud, "Definitions", [](KRud& r) {
            rud6test::ObjectType(r, "Geometry", 1);
            rud6test::ObjectType(r, "Model", 1);
        });
        rud6test::Block(rud, "Objects", [](KRud& r) {
            rud6test::Object(r, "Geometry", "Geometry::Sheet", "Nurb", [](KRud& g) {
                // Nurb returns a writer, which is called at once on the open geometry block so
                // that the links land beside the surface's own fields.
                rud6test::Nurb(2, 16)(g);
                // Indices 3 and 4 lie on either side of the limit: the first is accepted and the
                // second refused, as for a grid of four points.
                Link(g, "Bone", {3});
                Link(g, "Bone", {4});
            });
            rud6test::Object(r, "Model", "Model::Bone", "Null", [](KRud&) {});
        });
    }));
    const KRudNurb* nurb = KRudCast<KRudNurb>(mReader->FindObject("Geometry::Sheet"));
    ASSERT_NE(nurb, nullptr);
    const std::vector<KRudCluster*> clusters = Clusters(*nurb);
    ASSERT_EQ(clusters.size(), 1u);
    // Index 3 shows which of the two links was kept, since both name the same bone.
    EXPECT_EQ(clusters[0]->GetControlPointIndices()[0], 3);
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eFIELD_FILE_ERROR);
}

// An instance of a skinned mesh has its skin before its own links are
// read: they join no skin and are not kept.
TEST_F(KReaderRud6LinksTest, AGeometryWithASkinAlreadyKeepsNoneOfItsLinks)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        rud6test::Block(rud, "References", [](KRud& r) {
            r.FieldWriteBegin("Reference");
            r.FieldWriteString("Reference_1");
            r.FieldWriteString("Internal");
            r.FieldWriteBlockBegin();
            // Ties the name "Reference_1" to the body. The copy below cites that same name, so the
            // two strings must match.
            r.FieldWriteNamedString("Object", "Geometry::Body");
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
        });
        LinkedMesh([](KRud& g) { Link(g, "Bone", {0}); },
                   [](KRud& r) {
                       // Written field by field because "ReferenceTo" and the reference's name
                       // follow the type, ahead of the block.
                       r.FieldWriteBegin("Geometry");
                       r.FieldWriteString("Geometry::Copy");
                       r.FieldWriteString("Mesh");
                       r.FieldWriteString("ReferenceTo");
                       r.FieldWriteString("Reference_1");
                       r.FieldWriteBlockBegin();
                       // Differs from the body's link in both node and point, so the checks below
                       // can tell an inherited cluster from one made here.
                       Link(r, "Hip", {1});
                       r.FieldWriteBlockEnd();
                       r.FieldWriteEnd();
                   })(rud);
    }));
    const KRudMesh* copy = KRudCast<KRudMesh>(mReader->FindObject("Geometry::Copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDeformerCount(), 1);
    // Only the copy of the instanced mesh's cluster, on point 0.
    const std::vector<KRudCluster*> clusters = Clusters(*copy);
    ASSERT_EQ(clusters.size(), 1u);
    ASSERT_EQ(clusters[0]->GetControlPointIndicesCount(), 1);
    EXPECT_EQ(clusters[0]->GetControlPointIndices()[0], 0);
}

TEST_F(KReaderRud6LinksTest, TheLinkOptionOffReadsNoLinks)
{
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Rud|Link", false);
    // The result is kept rather than asserted at once: a failing ASSERT_TRUE returns from the
    // test, and the shared settings would keep links switched off for later tests.
    const bool read = Read(LinkedMesh([](KRud& g) { Link(g, "Bone", {0}); }));
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Rud|Link", true);
    ASSERT_TRUE(read);
    const KRudMesh* mesh = KRudCast<KRudMesh>(mReader->FindObject("Geometry::Body"));
    ASSERT_NE(mesh, nullptr);
    // The link itself is valid, on point 0, so the missing skin is due to the option alone.
    EXPECT_EQ(mesh->GetDeformerCount(), 0);
}

// A switcher model keeps its default camera and camera names inline.
TEST_F(KReaderRud6LinksTest, AnInlineCameraSwitcherReadsItsCameras)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        rud6test::Block(rud, "Definitions",
                        [](KRud& r) { rud6test::ObjectType(r, "Model", 1); });
        rud6test::Block(rud, "Objects", [](KRud& r) {
            rud6test::Object(r, "Model", "Model::Camera Switcher", "", [](KRud& m) {
                m.FieldWriteNamedInt("Version", 101);
                m.FieldWriteNamedInt("CameraId", 2);
                m.FieldWriteNamedInt("CameraName", 100);
                // One field holds all the names as successive strings, and their order gives the
                // indices used below.
                m.FieldWriteBegin("CameraIndexName");
                m.FieldWriteString("Model::Front");
                m.FieldWriteString("Side");
                m.FieldWriteEnd();
            });
        });
    }));
    KRudNode* node = Node("Model::Camera Switcher");
    ASSERT_NE(node, nullptr);
    const KRudCameraSwitcher* switcher = node->GetCameraSwitcher();
    ASSERT_NE(switcher, nullptr);
    // The index comes back as written, although the two names only fill positions 0 and 1.
    EXPECT_EQ(switcher->GetDefaultCameraIndex(), 2);
    // The count follows the strings in CameraIndexName, not the 100 written as CameraName.
    ASSERT_EQ(switcher->GetCameraNameCount(), 2);
    // The "Model::" prefix is dropped from the name, while "Side", written without one, stays as
    // it is.
    EXPECT_STREQ(switcher->GetCameraName(0), "Front");
    EXPECT_STREQ(switcher->GetCameraName(1), "Side");
}

}  // namespace
}  // namespace rudsdk_20102
