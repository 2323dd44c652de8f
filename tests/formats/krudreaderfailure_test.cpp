// A read that runs out of memory fails as any failed read does, with every
// reader: the import returns false with an error that says why, the scene
// read into can be destroyed, nothing leaks, and the importer reads the
// file again. Readers that discard, when a read ends, what they made and
// the scene does not hold do so after a read cut short too; the RUD
// readers leave such objects to the manager after any failed read.
//
// Memory runs out through a KAllocationFailure, which makes one allocation
// throw std::bad_alloc. The files are the scene of every object kind as
// each writer writes it, and an RUD 7 file, which no writer makes.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/rud/krudrud7scene.h"
#include "tests/formats/support/kallocationfailure.h"
#include "tests/formats/support/krudeverykindscene.h"
#include "tests/formats/support/krudeverywriter.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

struct KReaderRow {
    std::string mName;
    // The writer of the file read; none for RUD 7, whose fields are written
    // here.
    std::optional<KWriterRow> mWriter;
};

void PrintTo(const KReaderRow& row, std::ostream* out) { *out << row.mName; }

std::vector<KReaderRow> EveryReaderRow()
{
    std::vector<KReaderRow> rows;
    for (const KWriterRow& writer : EveryWriterRow())
        rows.push_back({writer.mName, writer});
    rows.push_back({"RUD_7", std::nullopt});
    return rows;
}

// The objects the manager files in its node, material, texture and
// cluster lists that nothing holds.
int CountUnheld(const KRudSdkManager& manager)
{
    using Count = int (*)(const KRudSdkManager*);
    using Item = KRudObject* (*)(const KRudSdkManager*, int);
    const std::pair<Count, Item> kinds[] = {{KRudSdkManager::GetNodeCount, KRudSdkManager::GetNode},
                                            {KRudSdkManager::GetMaterialCount, KRudSdkManager::GetMaterial},
                                            {KRudSdkManager::GetTextureCount, KRudSdkManager::GetTexture},
                                            {KRudSdkManager::GetClusterCount, KRudSdkManager::GetCluster}};
    int unheld = 0;
    for (const auto& [count, item] : kinds) {
        for (int i = 0; i < count(&manager); ++i)
            unheld += item(&manager, i)->GetRootProperty().GetDstCount(nullptr) == 0;
    }
    return unheld;
}

struct KImportOutcome {
    bool mImported = false;
    int mError = -1;
    std::string mErrorText;
    // The objects that nothing holds which the import added, once the
    // scene read into is destroyed.
    int mUnheld = 0;
    long mAllocations = 0;
};

class KReaderFailureTest : public ::testing::TestWithParam<KReaderRow> {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        const KReaderRow& row = GetParam();
        if (!row.mWriter) {
            mPath = mFolder.Path("scene.rud");
            ASSERT_TRUE(rud6test::WriteFile(mPath, rud6test::Form::eBINARY, rud7test::WriteScene, {}, nullptr, 7000));
            return;
        }
        mPath = mFolder.Path("scene." + row.mWriter->mExtension);
        KRudScene* scene = CreateEveryKindScene(*mManager);
        ASSERT_TRUE(scene);
        KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
        std::unique_ptr<KRudWriter> writer = MakeWriter(*row.mWriter, *mManager, *exporter);
        KRudStreamOptions* options = writer->GetWriteOptions();
        ASSERT_TRUE(writer->FileCreate(mPath.c_str()) && writer->Write(scene, options) && writer->FileClose());
        options->Destroy();
        writer.reset();
        exporter->Destroy();
        scene->Destroy();
    }

    // Initialize and Import of the file into a new scene by importer, the
    // failing-th allocation of them failing (0: none).
    KImportOutcome Import(KRudImporter& importer, long failing)
    {
        KImportOutcome outcome;
        const int unheld = CountUnheld(*mManager);
        KRudScene* scene = KRudScene::Create(mManager.get(), "Read");
        {
            const KAllocationFailure failure(failing);
            outcome.mImported = importer.Initialize(mPath.c_str()) && importer.Import(scene);
            outcome.mAllocations = failure.GetCount();
        }
        outcome.mError = importer.GetLastErrorID();
        outcome.mErrorText = importer.GetLastErrorString();
        scene->Destroy();
        outcome.mUnheld = CountUnheld(*mManager) - unheld;
        return outcome;
    }

    KManagerPtr mManager;
    KScratchFolder mFolder;
    std::string mPath;
};

TEST_P(KReaderFailureTest, AReadThatRunsOutOfMemoryFailsAndTheNextSucceeds)
{
    KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
    // Read twice: the first read of a process makes what later ones find
    // made.
    ASSERT_TRUE(Import(*importer, 0).mImported);
    const KImportOutcome read = Import(*importer, 0);
    ASSERT_TRUE(read.mImported) << read.mErrorText;
    // Memory fails at one allocation of the read: its first, one halfway and
    // one near its end.
    for (const long failing : {1L, read.mAllocations / 2, read.mAllocations - read.mAllocations / 10}) {
        SCOPED_TRACE("allocation " + std::to_string(failing) + " of " + std::to_string(read.mAllocations));
        const KImportOutcome failed = Import(*importer, failing);
        // The import made the allocation that failed.
        ASSERT_GE(failed.mAllocations, failing);
        EXPECT_FALSE(failed.mImported);
        EXPECT_EQ(failed.mError, KRudIO::eOUT_OF_MEMORY) << failed.mErrorText;
        EXPECT_EQ(failed.mUnheld, read.mUnheld);
        const KImportOutcome again = Import(*importer, 0);
        EXPECT_TRUE(again.mImported) << again.mErrorText;
    }
    importer->Destroy();
}

INSTANTIATE_TEST_SUITE_P(EveryReader, KReaderFailureTest, ::testing::ValuesIn(EveryReaderRow()),
                         [](const ::testing::TestParamInfo<KReaderRow>& row) { return row.param.mName; });

}  // namespace
}  // namespace rudsdk_20102
