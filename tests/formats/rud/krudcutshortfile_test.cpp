// RUD files cut short, in every form and at several lengths: each is
// refused with an error, read with a warning, or read whole. None is read
// with part of its content gone and nothing said.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"
#include "tests/formats/rud/krudrud7scene.h"
#include "tests/formats/support/kruddescribescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

struct KCutForm {
    const char* mName;
    int mVersion;  // 5, 6 or 7
    int mMode;     // the writer's file mode; RUD 7: the fixture's form
};

void PrintTo(const KCutForm& form, std::ostream* out) { *out << form.mName; }

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a read of a file gave.
struct KReadOutcome {
    bool mRead = false;
    int mError = -1;
    bool mWarned = false;
    std::vector<std::string> mScene;
};

class KRudCutShortFile : public KWriterRud5Fixture, public ::testing::WithParamInterface<KCutForm> {
protected:
    // A chain of 40 nodes whose last one turns in the take "Take", written
    // in the form (RUD 7: the fixtures' scene, as no writer writes RUD 7).
    bool WriteWhole(const std::string& path)
    {
        const KCutForm& form = GetParam();
        if (form.mVersion == 7)
            return WriteFile(path, Form(form.mMode), rud7test::WriteScene, {}, nullptr, 7000);
        KRudNode* parent = mSource->GetRootNode();
        for (int i = 0; i < 40; ++i)
            parent = AddNode(mManager, parent, ("Link" + std::to_string(i)).c_str());
        EXPECT_TRUE(Animate(*parent, "Lcl Rotation", "Take", "X", {{0.0, 0.0f}, {1.0, 45.0f}}));
        KRudTakeInfo take;
        take.mName = "Take";
        EXPECT_TRUE(mSource->SetTakeInfo(take));
        return form.mVersion == 5 ? WriteRud5(path, form.mMode) : WriteDocument(mSource, path, form.mMode);
    }

    std::unique_ptr<KRudReader> MakeReader() const
    {
        switch (GetParam().mVersion) {
        case 5: return std::make_unique<KRudReaderRud>(*mManager, nullptr, 0);
        case 6: return std::make_unique<KRudReaderRud6>(*mManager, nullptr, 0);
        default: return std::make_unique<KRudReaderRud7>(*mManager, nullptr, 0);
        }
    }

    // Reads path with the reader of the form into a scene of its own.
    KReadOutcome ReadBack(const std::string& path)
    {
        KReadOutcome outcome;
        const std::unique_ptr<KRudReader> reader = MakeReader();
        KRudScene* scene = KRudScene::Create(mManager, "");
        if (reader->FileOpen(path.c_str())) {
            KRudStreamOptions* options = reader->GetReadOptions(true);
            outcome.mRead = options && reader->Read(scene, options);
            if (options)
                options->Destroy();
        }
        outcome.mError = reader->GetLastErrorID();
        KString warnings;
        reader->GetWarnings(warnings);
        outcome.mWarned = !warnings.IsEmpty();
        if (outcome.mRead)
            outcome.mScene = DescribeScene(*scene);
        scene->Destroy();
        // The media the read extracted go, so that every read of the file
        // extracts them to the same place.
        std::filesystem::remove_all(std::filesystem::path(path).replace_extension(".rdm"));
        return outcome;
    }
};

TEST_P(KRudCutShortFile, IsRefusedWarnedOfOrReadWhole)
{
    const std::string path = Path((std::string("cut_") + GetParam().mName + ".rud").c_str());
    ASSERT_TRUE(WriteWhole(path)) << mWriteErrorText;
    const std::string whole = Bytes(path);
    const KReadOutcome read = ReadBack(path);
    ASSERT_TRUE(read.mRead) << read.mError;
    ASSERT_FALSE(read.mWarned);

    // Cuts near the end (a footer, an extension section, the takes, the
    // settings after them), through the middle and inside the header.
    std::vector<size_t> lengths;
    for (const size_t cut : {1, 16, 100, 700, 1400, 2000})
        lengths.push_back(whole.size() - cut);
    for (const size_t kept : {whole.size() / 2, whole.size() / 10, size_t(100), size_t(30)})
        lengths.push_back(kept);
    for (const size_t length : lengths) {
        SCOPED_TRACE("kept " + std::to_string(length) + " of " + std::to_string(whole.size()) + " bytes");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
        const KReadOutcome cut = ReadBack(path);
        if (!cut.mRead) {
            EXPECT_NE(cut.mError, -1);
        } else if (!cut.mWarned) {
            EXPECT_EQ(DiffDescriptions(read.mScene, cut.mScene), std::vector<std::string>());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, KRudCutShortFile,
                         ::testing::Values(KCutForm{"rud5_binary", 5, KRudWriterRud::eBINARY},
                                           KCutForm{"rud5_ascii", 5, KRudWriterRud::eASCII},
                                           KCutForm{"rud6_binary", 6, KRudWriterRud6::eBINARY},
                                           KCutForm{"rud6_ascii", 6, KRudWriterRud6::eASCII},
                                           KCutForm{"rud6_encrypted", 6, KRudWriterRud6::eENCRYPTED},
                                           KCutForm{"rud7_binary", 7, int(Form::eBINARY)},
                                           KCutForm{"rud7_big_endian", 7, int(Form::eBINARY_BIG_ENDIAN)},
                                           KCutForm{"rud7_ascii", 7, int(Form::eASCII)},
                                           KCutForm{"rud7_encrypted", 7, int(Form::eENCRYPTED)}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
