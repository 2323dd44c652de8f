// A write that cannot finish, for want of memory or of disk space, fails as
// any failed write does, with every writer: false, with an error that says
// why, the file at the target as it was with nothing new beside it, and the
// scene as the write found it; the next write succeeds. A writer that made
// no good write, driven in its header's order or deleted half way, leaves
// the target as it was too.
//
// Memory runs out through a KAllocationFailure, which makes one allocation
// throw std::bad_alloc; the disk fills up through a limit on the size of
// the process's files.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "tests/base/kfilesizelimit.h"
#include "tests/formats/support/kallocationfailure.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"
#include "tests/formats/support/krudeverywriter.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;

class KWriterFailureTest : public KEveryWriterTest {
protected:
    // A write to path and its close, the failing-th allocation of them
    // failing (0: none) and no file growing past fileSizeLimit (0: no
    // limit); allocations counts those they made.
    KWriteOutcome WriteFailing(const std::string& path, long failing, rlim_t fileSizeLimit, long* allocations = nullptr)
    {
        return Write(path, [&](const auto& writeAndClose) {
            std::optional<KFileSizeLimit> fullDisk;
            if (fileSizeLimit > 0)
                fullDisk.emplace(fileSizeLimit);
            const KAllocationFailure failure(failing);
            writeAndClose();
            if (allocations)
                *allocations = failure.GetCount();
        });
    }

    // A preparation of the scene by a writer of the row (PreprocessScene),
    // the failing-th allocation of it failing (0: none); the allocations it
    // made. The writer is made on first use and prepares twice first: the
    // first preparations of a process make what later ones find made.
    long Prepare(long failing)
    {
        if (!mPreparer) {
            mExporter = KRudExporter::Create(mManager.get(), "");
            mPreparer = MakeWriter(GetParam(), *mManager, *mExporter);
            for (int i = 0; mPreparer && i < 2; ++i) {
                mPreparer->PreprocessScene(mScene);
                mPreparer->PostprocessScene(mScene);
            }
        }
        if (!mPreparer)
            return 0;
        const KAllocationFailure failure(failing);
        mPreparer->PreprocessScene(mScene);
        return failure.GetCount();
    }
    void TearDown() override
    {
        mPreparer.reset();
        if (mExporter)
            mExporter->Destroy();
    }

    // The content of every file of the folder, by name.
    static std::map<std::string, std::string> FolderContent(const std::string& folder)
    {
        std::map<std::string, std::string> content;
        for (const auto& entry : fs::directory_iterator(folder))
            content[entry.path().filename().string()] = KScratchFolder::Content(entry.path().string());
        return content;
    }

    // The files of a folder's content with their sizes, for a message.
    static std::string Listed(const std::map<std::string, std::string>& content)
    {
        std::string list;
        for (const auto& [name, bytes] : content)
            list += name + " (" + std::to_string(bytes.size()) + " bytes) ";
        return list;
    }

    KRudExporter* mExporter = nullptr;
    std::unique_ptr<KRudWriter> mPreparer;
};

TEST_P(KWriterFailureTest, AWriteThatCannotFinishFailsAndLeavesAllAsItWas)
{
    const std::string extension = "." + GetParam().mExtension;
    const std::vector<std::string> described = DescribeScene(*mScene);
    // Written twice: the first write of a process makes what later ones
    // find made.
    const std::string good = mFolder.Path("good" + extension);
    ASSERT_TRUE(Write(good).mClosed);
    long allocations = 0;
    const KWriteOutcome written = WriteFailing(good, 0, 0, &allocations);
    ASSERT_TRUE(written.mWritten && written.mClosed) << written.mErrorText;
    const auto size = rlim_t(fs::file_size(good));

    const std::string folder = mFolder.Path("target");
    fs::create_directory(folder);
    const std::string target = folder + "/scene" + extension;
    KScratchFolder::SetContent(target, "the file the write was to replace");
    const std::map<std::string, std::string> before = FolderContent(folder);
    // Memory fails at one allocation of the write, not at one of the undo
    // at its end: a scene cannot be given back without memory.
    const struct {
        const char* mCause;
        long mFailing;
        rlim_t mFileSizeLimit;
        int mError;
    } causes[] = {
        {"memory, at the write's first allocation", 1, 0, KRudWriter::eOUT_OF_MEMORY},
        {"memory, halfway", allocations / 2, 0, KRudWriter::eOUT_OF_MEMORY},
        {"a full disk", 0, size / 2, KRudWriter::eOUT_OF_DISK_SPACE},
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.mCause);
        const KWriteOutcome failed = WriteFailing(target, cause.mFailing, cause.mFileSizeLimit);
        EXPECT_FALSE(failed.mWritten);
        EXPECT_EQ(failed.mError, cause.mError) << failed.mErrorText;
        const std::map<std::string, std::string> after = FolderContent(folder);
        EXPECT_TRUE(after == before) << Listed(after);
        EXPECT_EQ(DiffDescriptions(described, DescribeScene(*mScene), 0.0), std::vector<std::string>());
    }
    const KWriteOutcome again = Write(target);
    EXPECT_TRUE(again.mWritten && again.mClosed) << again.mErrorText;
}

// A writer driven in its header's order but for a step left out or
// failing puts nothing at the target: a FileClose after no Write or after
// one that failed on a full disk, a writer deleted with the scene
// prepared, or with the file of a failed Write open, leaves the old file,
// or no file, as it was, and the scene as it was; nothing freed is
// touched on the way.
TEST_P(KWriterFailureTest, AWriterWithoutAGoodWriteLeavesTheTargetAsItWas)
{
    enum class EWrite { eNONE, eFAILING };
    const struct {
        const char* mOrder;
        EWrite mWrite;
        // The writer is deleted after these calls, with no other.
        bool mPostprocessAndClose;
    } orders[] = {
        {"PreprocessScene, PostprocessScene, FileClose", EWrite::eNONE, true},
        {"PreprocessScene, then deleted", EWrite::eNONE, false},
        {"PreprocessScene, a failing Write, PostprocessScene, FileClose", EWrite::eFAILING, true},
        {"PreprocessScene, a failing Write, then deleted", EWrite::eFAILING, false},
    };
    // Two nodes of one name: a writer that names each otherwise keeps what
    // it renamed while the scene is prepared.
    for (int twin = 0; twin < 2; ++twin)
        mScene->GetRootNode()->AddChild(KRudNode::CreateInScene(mScene, "Twin"));
    const std::vector<std::string> described = DescribeScene(*mScene);
    const std::string extension = "." + GetParam().mExtension;
    int row = 0;
    for (const auto& order : orders) {
        for (const bool oldFile : {true, false}) {
            SCOPED_TRACE(std::string(order.mOrder) + (oldFile ? ", over an old file" : ", with no file there"));
            const std::string folder = mFolder.Path("order" + std::to_string(row++));
            fs::create_directory(folder);
            const std::string target = folder + "/scene" + extension;
            if (oldFile)
                KScratchFolder::SetContent(target, "the file the write was to replace");
            const std::map<std::string, std::string> before = FolderContent(folder);

            KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
            std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
            ASSERT_TRUE(writer && writer->FileCreate(target.c_str()));
            KRudStreamOptions* options = writer->GetWriteOptions();
            ASSERT_TRUE(options);
            EXPECT_TRUE(writer->PreprocessScene(mScene));
            if (order.mWrite == EWrite::eFAILING) {
                // Far short of the file: the write fails part way.
                const KFileSizeLimit fullDisk(1024);
                EXPECT_FALSE(writer->Write(mScene, options));
                EXPECT_EQ(writer->GetError().GetLastErrorID(), KRudWriter::eOUT_OF_DISK_SPACE);
            }
            if (order.mPostprocessAndClose) {
                EXPECT_TRUE(writer->PostprocessScene(mScene));
                const bool closed = writer->FileClose();
                if (order.mWrite == EWrite::eNONE)
                    EXPECT_TRUE(closed) << "nothing failed";
            }
            writer.reset();
            options->Destroy();
            exporter->Destroy();

            const std::map<std::string, std::string> after = FolderContent(folder);
            EXPECT_TRUE(after == before) << Listed(after);
            EXPECT_EQ(DiffDescriptions(described, DescribeScene(*mScene), 0.0), std::vector<std::string>());
        }
    }
}

// No scene is no scene to prepare, and the error says so.
TEST_P(KWriterFailureTest, PreprocessingNoSceneFailsWithItsError)
{
    KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
    std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->PreprocessScene(nullptr));
    EXPECT_EQ(writer->GetError().GetLastErrorID(), KRudWriter::eINVALID_DOCUMENT_HANDLE);
    writer.reset();
    exporter->Destroy();
}

// A caller's PreprocessScene that runs out of memory halfway gives the
// scene back at once; its PostprocessScene then has nothing left to do.
TEST_P(KWriterFailureTest, PreparingTheSceneWithoutMemoryGivesItBack)
{
    const std::vector<std::string> described = DescribeScene(*mScene);
    const long allocations = Prepare(0);
    ASSERT_TRUE(mPreparer);
    mPreparer->PostprocessScene(mScene);
    Prepare(allocations / 2);
    EXPECT_EQ(mPreparer->GetError().GetLastErrorID(), KRudWriter::eOUT_OF_MEMORY);
    EXPECT_EQ(DiffDescriptions(described, DescribeScene(*mScene), 0.0), std::vector<std::string>());
    mPreparer->PostprocessScene(mScene);
    EXPECT_EQ(DiffDescriptions(described, DescribeScene(*mScene), 0.0), std::vector<std::string>());
}

// The preparation reads the geometries' material and texture elements; a
// read that runs out of memory leaves no lock behind on the scene's array,
// which would keep it from being written again, by the undo or anyone.
TEST_P(KWriterFailureTest, PreparingTheSceneWithoutMemoryAnywhereLeavesNoArrayLocked)
{
    // The arrays of the material and texture elements that cannot be
    // locked for writing.
    const auto locked = [this] {
        int count = 0;
        const auto free = [&count](auto* element) {
            for (KRudLayerElementArray* array : {static_cast<KRudLayerElementArray*>(&element->GetDirectArray()),
                                                 static_cast<KRudLayerElementArray*>(&element->GetIndexArray())}) {
                if (array->WriteLock())
                    array->WriteUnlock();
                else
                    ++count;
            }
        };
        KRudVisitNodes(*mScene->GetRootNode(), [&free](KRudNode& node) {
            auto* geometry = KRudCast<KRudGeometry>(node.GetNodeAttribute());
            for (int l = 0; geometry && l < geometry->GetLayerCount(); ++l) {
                const KRudLayer* layer = geometry->GetLayer(l);
                if (KRudLayerElementMaterial* materials = layer->GetMaterials())
                    free(materials);
                for (int channel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
                     channel <= KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR; ++channel) {
                    if (KRudLayerElementTexture* textures = layer->GetTextures(channel))
                        free(textures);
                }
            }
        });
        return count;
    };
    const long allocations = Prepare(0);
    ASSERT_TRUE(mPreparer);
    mPreparer->PostprocessScene(mScene);
    for (long failing = 1; failing <= allocations; ++failing) {
        Prepare(failing);
        mPreparer->PostprocessScene(mScene);
        ASSERT_EQ(locked(), 0) << "allocation " << failing << " of " << allocations;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, KWriterFailureTest, ::testing::ValuesIn(EveryWriterRow()),
                         EveryWriterRowName);

// The exporter that writes a scene into another file's block (a character
// pose's) says so too.
TEST(KExportToRudFailureTest, RunningOutOfMemoryFailsWithItsReason)
{
    const KManagerPtr manager = MakeManager();
    ASSERT_TRUE(manager);
    KRudScene* scene = CreateEveryKindScene(*manager);
    ASSERT_TRUE(scene);
    const KScratchFolder folder;
    KRud rud;
    ASSERT_TRUE(rud.ProjectCreate(folder.Path("outer.rud").c_str(), nullptr, true, false, nullptr));
    KRudExporter* exporter = KRudExporter::Create(manager.get(), "");
    KRudStreamOptions* options = KRudStreamOptionsRudWriter::Create(manager.get(), "");
    bool exported = true;
    {
        const KAllocationFailure failure(1);
        exported = exporter->ExportToRud(scene, options, &rud);
    }
    EXPECT_FALSE(exported);
    EXPECT_EQ(exporter->GetLastErrorID(), KRudIO::eOUT_OF_MEMORY);
    options->Destroy();
    exporter->Destroy();
    rud.ProjectDiscard();
}

}  // namespace
}  // namespace rudsdk_20102
