#ifndef TESTS_FORMATS_SUPPORT_KRUDEVERYWRITER_H
#define TESTS_FORMATS_SUPPORT_KRUDEVERYWRITER_H

// Every writer a program can write a scene with, for tests that hold for
// each: every one the registry offers and the RUD 5 writer in each of its
// forms, which the registry does not list. A writer registered later joins
// the table by its registry row.
//
//     class KMyTest : public KEveryWriterTest {};
//     TEST_P(KMyTest, ...) { ... Write(mFolder.Path("scene." + GetParam().mExtension)) ... }
//     INSTANTIATE_TEST_SUITE_P(EveryWriter, KMyTest, ::testing::ValuesIn(EveryWriterRow()),
//                              EveryWriterRowName);

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {

struct KWriterRow {
    std::string mName;       // for the test's name
    std::string mExtension;  // of the files written
    int mRegistryIndex;      // -1 for the RUD 5 writer
    int mRud5Mode;           // KRudWriterRud::EFileMode
    bool mIsRud;
};

inline void PrintTo(const KWriterRow& row, std::ostream* out) { *out << row.mName; }

std::vector<KWriterRow> EveryWriterRow();

inline std::string EveryWriterRowName(const ::testing::TestParamInfo<KWriterRow>& row) { return row.param.mName; }

// A new writer of the row, as a program makes it; null when it cannot be
// made.
std::unique_ptr<KRudWriter> MakeWriter(const KWriterRow& row, KRudSdkManager& manager, KRudExporter& exporter);

// How a test drives a writer: Write alone between FileCreate and
// FileClose, as a program does, or in the order krudwriter.h gives, with
// PreprocessScene before Write and PostprocessScene after it.
enum class KDriving { eWRITE_ALONE, eHEADER_ORDER };

struct KWriteOutcome {
    // What the calls returned; those not made count as true.
    bool mPreprocessed = true;
    bool mWritten = false;
    bool mPostprocessed = true;
    bool mClosed = false;
    // The writer's error after the write, and its text.
    int mError = -1;
    std::string mErrorText;
};

// The scene of every object kind, in a manager of its own, to be written
// by the row's writer into a scratch folder.
class KEveryWriterTest : public ::testing::TestWithParam<KWriterRow> {
protected:
    void SetUp() override;

    // Writes the scene to path with a new writer of the row, driven as
    // driving says: FileCreate, GetWriteOptions, (PreprocessScene,) Write,
    // (PostprocessScene,) FileClose. The calls after GetWriteOptions run as
    // around(writeAndClose), which may set what they meet.
    template <class Around>
    KWriteOutcome Write(const std::string& path, Around around, KDriving driving = KDriving::eWRITE_ALONE)
    {
        KWriteOutcome outcome;
        KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
        std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
        KRudStreamOptions* options = writer && writer->FileCreate(path.c_str()) ? writer->GetWriteOptions() : nullptr;
        if (options) {
            const bool headerOrder = driving == KDriving::eHEADER_ORDER;
            around([&] {
                outcome.mPreprocessed = !headerOrder || writer->PreprocessScene(mScene);
                outcome.mWritten = writer->Write(mScene, options);
                outcome.mError = writer->GetError().GetLastErrorID();
                outcome.mErrorText = writer->GetError().GetLastErrorString();
                outcome.mPostprocessed = !headerOrder || writer->PostprocessScene(mScene);
                outcome.mClosed = writer->FileClose();
            });
        }
        if (options)
            options->Destroy();
        writer.reset();
        exporter->Destroy();
        return outcome;
    }
    KWriteOutcome Write(const std::string& path, KDriving driving = KDriving::eWRITE_ALONE)
    {
        return Write(path, [](const auto& writeAndClose) { writeAndClose(); }, driving);
    }

    KManagerPtr mManager;
    KRudScene* mScene = nullptr;
    KScratchFolder mFolder;
};

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KRUDEVERYWRITER_H
