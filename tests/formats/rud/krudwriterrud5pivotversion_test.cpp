// The RUD 5 writer's version name "RUD53_DR55": the file holds the scene
// with its pivots converted and NURBS in place of NURBS surfaces, while the
// caller's scene, of which only the names change for the write, comes back
// as it was: after the write, after a write that failed part way, and
// after the PostprocessScene of a caller that brackets its write with
// PreprocessScene.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using ::testing::IsEmpty;

constexpr char kPivotVersion[] = "RUD53_DR55";

// What the preparation changes that a scene's description leaves out: each
// node's takes with every channel, curve default and rotation order, its
// current take and its pivot states.
std::vector<std::string> Untold(KRudScene& scene)
{
    std::vector<std::string> lines;
    for (int n = 0; n < KRudObject::GetSrcObjectCount<KRudNode>(&scene); ++n) {
        KRudNode& node = *KRudObject::GetSrcObject<KRudNode>(&scene, n);
        const std::string name = node.GetName();
        const KRudNodeTransformData& data = node.GetTransformData();
        lines.push_back(name + " current take " + std::to_string(node.GetCurrentTakeNodeIndex()) + " pivot states " +
                        std::to_string(data.GetPivotState(KRudNode::eSOURCE_SET)) + " " +
                        std::to_string(data.GetPivotState(KRudNode::eDESTINATION_SET)));
        for (int t = 0; t < node.GetTakeNodeCount(); ++t) {
            const std::string take = name + " take " + node.GetTakeNodeName(t);
            lines.push_back(take);
            std::vector<std::pair<KFCurveNode*, std::string>> open{{node.GetTakeNode(t)->GetKFCurveNode(), ""}};
            while (!open.empty()) {
                const auto [channel, parent] = open.back();
                open.pop_back();
                const std::string path = parent + "/" + channel->GetName();
                const KFCurve* curve = channel->GetCurve();
                lines.push_back(take + " " + path + " order " + std::to_string(channel->GetRotationOrder()) +
                                (curve ? " default " + std::to_string(curve->GetValue()) + " keys " +
                                             std::to_string(curve->KeyGetCount())
                                       : std::string()));
                for (int c = 0; c < channel->GetCount(); ++c)
                    open.emplace_back(channel->Get(c), path);
            }
        }
    }
    return lines;
}

// How the write is driven, and whether it succeeds.
struct KPivotWrite {
    const char* mName;
    // The caller brackets the write with PreprocessScene and
    // PostprocessScene.
    bool mBracketed;
    // A file that cannot grow past this fails while the models are
    // written; 0 for none.
    rlim_t mFileSizeLimit;
};

void PrintTo(const KPivotWrite& write, std::ostream* out) { *out << write.mName; }

class KWriterRud5PivotVersion : public KWriterRud5Fixture, public ::testing::WithParamInterface<KPivotWrite> {
protected:
    // Writes mSource in binary to path as the case drives the writer;
    // whether the write and the close succeeded.
    bool WriteAsTheCaseDoes(const std::string& path)
    {
        const KPivotWrite& write = GetParam();
        KRudWriterRud writer(*mManager, *mExporter, 0);
        writer.SetFileVersionName(kPivotVersion);
        KRudStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        KRudNode* shell = mSource->FindNodeByName("Shell");
        KRudNodeAttribute* lamp = mSource->FindNodeByName("Lamp")->GetNodeAttribute();
        if (write.mBracketed) {
            writer.PreprocessScene(mSource);
            EXPECT_STRNE(lamp->GetName(), "Lamp") << "the name clash is encoded before the write";
        }
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        if (write.mFileSizeLimit) {
            rlimit small = previous;
            small.rlim_cur = write.mFileSizeLimit;
            EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const bool written = writer.Write(mSource, options);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
        if (write.mBracketed) {
            EXPECT_STRNE(lamp->GetName(), "Lamp") << "the write inside the bracket gave the scene back early";
            EXPECT_FALSE(shell->GetNurb()) << "the surface is converted for the file, not in the scene";
            EXPECT_TRUE(writer.PostprocessScene(mSource));
        }
        const bool closed = writer.FileClose();
        options->Destroy();
        KeepOutcome(writer);
        return written && closed;
    }
};

TEST_P(KWriterRud5PivotVersion, TheSceneComesBackAsItWas)
{
    mSource = CreateEveryKindScene(*mManager);
    ASSERT_FALSE(HasFailure()) << "the scene was not built as written";
    KRudNode* shell = mSource->FindNodeByName("Shell");
    KRudNode* ship = mSource->FindNodeByName("Ship");
    KRudNodeAttribute* surface = shell->GetNodeAttribute();
    ASSERT_TRUE(surface && surface->Is(KRudNurbsSurface::ClassId));
    // Names the preparation changes: an unnamed surface takes its node's,
    // and a clash (a light named like its node) is encoded.
    surface->SetName("");
    mSource->FindNodeByName("Lamp")->GetNodeAttribute()->SetName("Lamp");
    // A flag of the surface's node, which a node given another attribute
    // would lose.
    shell->SetMultiLayer(true);
    const KRudAffineMatrix shipPlace = ship->EvaluateGlobalTransform(KTime(KTime::kTicksPerSecond));
    const std::vector<std::string> described = DescribeScene(*mSource);
    const std::vector<std::string> untold = Untold(*mSource);

    const bool written = WriteAsTheCaseDoes(Path("pivots.rud"));
    EXPECT_EQ(written, GetParam().mFileSizeLimit == 0) << mWriteErrorText;
    if (GetParam().mFileSizeLimit)
        EXPECT_EQ(mWriteError, KRudWriter::eOUT_OF_DISK_SPACE);

    EXPECT_THAT(DiffDescriptions(described, DescribeScene(*mSource), 0.0), IsEmpty());
    EXPECT_THAT(DiffDescriptions(untold, Untold(*mSource), 0.0), IsEmpty());
    // The surface itself, not a copy of it.
    EXPECT_EQ(shell->GetNodeAttribute(), surface);
    EXPECT_EQ(surface->GetNode(), shell);
    const KRudAffineMatrix shipNow = ship->EvaluateGlobalTransform(KTime(KTime::kTicksPerSecond));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(shipNow[row][column], shipPlace[row][column]) << row << " " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, KWriterRud5PivotVersion,
                         ::testing::Values(KPivotWrite{"write", false, 0}, KPivotWrite{"bracketed", true, 0},
                                           KPivotWrite{"failing", false, 100000},
                                           KPivotWrite{"bracketedFailing", true, 100000}),
                         [](const auto& info) { return std::string(info.param.mName); });

class KWriterRud5PivotVersionFile : public KWriterRud5Fixture {};

// A node moved by its rotation offset, animated along x, holding a NURBS
// surface: the file holds the offset in its translation keys and a NURBS
// of the surface's grid, which the importer reads back so.
TEST_F(KWriterRud5PivotVersionFile, ReadsBackConvertedWithANurbs)
{
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager, "Wing");
    surface->SetOrder(4, 3);
    ASSERT_TRUE(surface->InitControlPoints(4, KRudNurbsSurface::eOPEN, 3, KRudNurbsSurface::eOPEN));
    for (int i = 0; i < 12; ++i)
        surface->SetControlPointAt(KRudVector4(i % 4, i / 4, 0.5 * i, 1.0), i);
    // Kept as it is rather than exchanged with V.
    surface->SetFlipNormals(true);
    KRudNode* node = AddNode(mManager, mSource->GetRootNode(), "Glider", surface);
    node->SetRotationOffset(KRudNode::eSOURCE_SET, KRudVector4(1.0, 2.0, 3.0));
    ASSERT_TRUE(Animate(*node, "Lcl Translation", nullptr, "X", {{0.0, 0.0f}, {1.0, 10.0f}}));

    // The scene's starting take, which the other nodes have no take of.
    const std::vector<std::string> described = DescribeScene(*mSource);
    const std::vector<std::string> untold = Untold(*mSource);

    const std::string path = Path("glider.rud");
    ASSERT_TRUE(WriteRud5(path, KRudWriterRud::eBINARY, kPivotVersion)) << mWriteErrorText;
    EXPECT_EQ(node->GetNodeAttribute(), surface);
    EXPECT_THAT(DiffDescriptions(described, DescribeScene(*mSource), 0.0), IsEmpty());
    EXPECT_THAT(DiffDescriptions(untold, Untold(*mSource), 0.0), IsEmpty());

    ASSERT_TRUE(Import(path)) << mImportError;
    KRudNode* read = Read("Glider");
    ASSERT_TRUE(read);
    KFCurve* readX = read->FindProperty("Lcl Translation").GetKFCurveOfCurrentTake("X");
    ASSERT_TRUE(readX);
    ASSERT_EQ(readX->KeyGetCount(), 2);
    EXPECT_EQ(readX->KeyGetValue(0), 1.0f);
    EXPECT_EQ(readX->KeyGetValue(1), 11.0f);
    const KRudNurb* nurb = read->GetNurb();
    ASSERT_TRUE(nurb);
    ASSERT_EQ(nurb->GetUCount(), 4);
    ASSERT_EQ(nurb->GetVCount(), 3);
    for (int i = 0; i < 12; ++i) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(nurb->GetControlPoints()[i][axis], surface->GetControlPoints()[i][axis]) << i << " " << axis;
    }
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
