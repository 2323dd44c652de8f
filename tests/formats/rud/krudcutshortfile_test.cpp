// RUD files cut short, in every form, at several lengths and at every place
// where a cut leaves each block whole: each is refused with an error, read
// with a warning, or read whole. None is read with part of its content gone
// and nothing said, but where nothing the file holds names what follows.
// Whole files, the fixtures' and the writers', read without a warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "rudfilesdk/base/krudsyntax.h"
#include "tests/formats/rud/krudrud5fullscene.h"
#include "tests/formats/rud/krudreadback.h"
#include "tests/formats/rud/krudrud6writescene.h"
#include "tests/formats/rud/krudrud7scene.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

struct KCutForm {
    const char* mName;
    int mVersion;  // 5, 6 or 7
    int mMode;     // the writer's file mode; a fixture's: its form
    // The fixtures' scene, for a form no writer writes (RUD 7, the RUD 5
    // object encoding), written with this file version; 0: the writer's.
    int mFixtureVersion;
    // The places ("after|before", top-level fields) where a cut leaves
    // nothing that tells: nothing before them names what follows (the
    // README says so).
    std::vector<std::string> mUnseen;
};

void PrintTo(const KCutForm& form, std::ostream* out) { *out << form.mName; }

// A length to cut a file to, and for a place where the cut leaves every
// block whole, that place: "after|before" with the top-level fields of an
// ASCII file, or the sections of a binary one, on either side.
struct KCut {
    size_t mLength;
    std::string mPlace;
};

// The ends of an ASCII file's top-level fields but the last: the line ends
// at which every field opened so far is closed.
std::vector<KCut> AsciiFieldEnds(const std::string& bytes)
{
    struct KField {
        std::string mName;
        size_t mEnd;
    };
    std::vector<KField> fields;
    int depth = 0;
    for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = bytes.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == ';')
            continue;
        if (depth == 0)
            fields.push_back({line.substr(first, line.find(':', first) - first), 0});
        bool quoted = false;
        for (const char c : line) {
            quoted = quoted != (c == '"');
            if (!quoted)
                depth += (c == '{') - (c == '}');
        }
        if (depth == 0)
            fields.back().mEnd = end + 1;
    }
    std::vector<KCut> ends;
    for (size_t i = 0; i + 1 < fields.size(); ++i)
        ends.push_back({fields[i].mEnd, fields[i].mName + "|" + fields[i + 1].mName});
    return ends;
}

// The ends of a binary file's sections (right after each footer), and for
// an encrypted one the end of its last footer, before the CRC trailer.
std::vector<KCut> SectionEnds(const std::string& path, size_t size)
{
    std::vector<KCut> ends;
    KRud rud;
    rud.SetRud7Mode(true);
    EXPECT_TRUE(rud.ProjectOpen(path.c_str(), false, false));
    const KArrayTemplate<KRudSectionEntry>& sections = rud.GetImpl().mSections;
    for (int i = 1; i < sections.GetCount(); ++i)
        ends.push_back({sections.GetAt(i).mOffset, "section " + std::to_string(i - 1) + "|section " + std::to_string(i)});
    if (rud.GetImpl().mEncrypted)
        ends.push_back({size - krudsyntax::kCrcTrailerSize, "last section|CRC trailer"});
    return ends;
}

class KRudCutShortFile : public KRudReadBack, public ::testing::WithParamInterface<KCutForm> {
protected:
    // A chain of 40 nodes whose last one turns in the take "Take", written
    // in the form, or the fixtures' scene of the form's version.
    bool WriteWhole(const std::string& path)
    {
        const KCutForm& form = GetParam();
        if (form.mFixtureVersion != 0) {
            const Writer scene = form.mVersion == 7 ? Writer(rud7test::WriteScene) : rud5test::ObjectFullScene(nullptr);
            return WriteFile(path, Form(form.mMode), scene, {}, nullptr, form.mFixtureVersion);
        }
        KRudNode* parent = mSource->GetRootNode();
        for (int i = 0; i < 40; ++i)
            parent = AddNode(mManager, parent, ("Link" + std::to_string(i)).c_str());
        EXPECT_TRUE(Animate(*parent, "Lcl Rotation", "Take", "X", {{0.0, 0.0f}, {1.0, 45.0f}}));
        KRudTakeInfo take;
        take.mName = "Take";
        EXPECT_TRUE(mSource->SetTakeInfo(take));
        return form.mVersion == 5 ? WriteRud5(path, form.mMode) : WriteDocument(mSource, path, form.mMode);
    }
};

TEST_P(KRudCutShortFile, IsRefusedWarnedOfOrReadWhole)
{
    const KCutForm& form = GetParam();
    const std::string path = Path((std::string("cut_") + form.mName + ".rud").c_str());
    ASSERT_TRUE(WriteWhole(path)) << mWriteErrorText;
    const std::string whole = Bytes(path);
    const KReadOutcome read = ReadBack(path, form.mVersion);
    ASSERT_TRUE(read.mRead) << read.mError;
    ASSERT_FALSE(read.mWarned);

    // Cuts near the end (a footer, an extension section, the takes, the
    // settings after them), through the middle and inside the header; then
    // every place where a cut leaves every block whole.
    std::vector<KCut> cuts;
    for (const size_t cut : {1, 16, 100, 700, 1400, 2000})
        cuts.push_back({whole.size() - cut, ""});
    for (const size_t kept : {whole.size() / 2, whole.size() / 10, size_t(100), size_t(30)})
        cuts.push_back({kept, ""});
    const bool binary = whole.compare(0, 7, "Durider") == 0;
    const std::vector<KCut> ends = binary ? SectionEnds(path, whole.size()) : AsciiFieldEnds(whole);
    // An ASCII file has its header's fields at least.
    ASSERT_TRUE(binary || !ends.empty());
    cuts.insert(cuts.end(), ends.begin(), ends.end());
    for (const std::string& unseen : form.mUnseen) {
        EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [&](const KCut& end) { return end.mPlace == unseen; }))
            << unseen << " is no place of the file";
    }
    for (const KCut& cut : cuts) {
        if (cut.mLength >= whole.size())
            continue;
        SCOPED_TRACE("kept " + std::to_string(cut.mLength) + " of " + std::to_string(whole.size()) + " bytes " +
                     cut.mPlace);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, cut.mLength);
        const KReadOutcome outcome = ReadBack(path, form.mVersion);
        if (std::find(form.mUnseen.begin(), form.mUnseen.end(), cut.mPlace) != form.mUnseen.end())
            continue;
        if (!outcome.mRead) {
            EXPECT_NE(outcome.mError, -1);
        } else if (!outcome.mWarned) {
            EXPECT_EQ(DiffDescriptions(read.mScene, outcome.mScene), std::vector<std::string>());
        }
    }
}

// The fixtures' whole files of every version and encoding, in each form,
// read without a warning.
TEST_F(KRudReadBack, WholeFixtureFilesReadWithoutAWarning)
{
    const std::string media = Path("rock.png");
    std::ofstream(media, std::ios::binary) << "picture";
    const struct {
        const char* mName;
        int mVersion;
        std::function<Writer(const char* media)> mScene;
    } fixtures[] = {
        {"rud5_legacy", 5800, rud5test::LegacyFullScene},
        {"rud5_object", 5800, rud5test::ObjectFullScene},
        {"rud6", 6100, [](const char* file) -> Writer { return [file](KRud& rud) { WriteFullScene(rud, file); }; }},
        {"rud7", 7000, [](const char*) -> Writer { return rud7test::WriteScene; }},
    };
    for (const auto& fixture : fixtures) {
        for (const Form form : {Form::eBINARY, Form::eASCII, Form::eENCRYPTED}) {
            SCOPED_TRACE(std::string(fixture.mName) + " " + FormName(form));
            const std::string path = Path((std::string(fixture.mName) + FormName(form) + ".rud").c_str());
            const char* embedded = form == Form::eASCII ? nullptr : media.c_str();
            ASSERT_TRUE(WriteFile(path, form, fixture.mScene(embedded), {}, nullptr, fixture.mVersion));
            const KReadOutcome read = ReadBack(path, fixture.mVersion / 1000);
            EXPECT_TRUE(read.mRead) << read.mError;
            EXPECT_FALSE(read.mWarned);
        }
    }
}

// "Definitions" counts objects by type, which "Objects" may hold under the
// block name of another counted type (clusters as "Deformer") or keep at
// the top level: the file lacks objects only when the types together hold
// fewer than they count.
TEST_F(KRudReadBack, FewerObjectsThanDefinitionsCountAreWarnedOf)
{
    const auto model = [](KRud& r, const char* name) { Object(r, "Model", name, "Null", [](KRud&) {}); };
    const struct {
        const char* mName;
        Writer mContent;
        bool mWarned;
    } cases[] = {
        {"a model short",
         [&](KRud& rud) {
             Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Model", 2); });
             Block(rud, "Objects", [&](KRud& r) { model(r, "Model::A"); });
         },
         true},
        {"clusters as deformers",
         [&](KRud& rud) {
             Block(rud, "Definitions", [](KRud& r) {
                 ObjectType(r, "Model", 1);
                 ObjectType(r, "Deformer", 1);
                 ObjectType(r, "SubDeformer", 1);
             });
             Block(rud, "Objects", [&](KRud& r) {
                 model(r, "Model::A");
                 Object(r, "Deformer", "Deformer::Skin", "Skin", [](KRud&) {});
                 Object(r, "Deformer", "SubDeformer::Cluster", "Cluster", [](KRud&) {});
             });
         },
         false},
        {"settings at the top level",
         [&](KRud& rud) {
             Block(rud, "Definitions", [](KRud& r) {
                 ObjectType(r, "Model", 1);
                 ObjectType(r, "GlobalSettings", 1);
             });
             Block(rud, "Objects", [&](KRud& r) { model(r, "Model::A"); });
             Block(rud, "GlobalSettings", [](KRud&) {});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        const std::string path = Path("counted.rud");
        ASSERT_TRUE(WriteFile(path, Form::eASCII, [&](KRud& rud) {
            c.mContent(rud);
            Block(rud, "Connections", [](KRud& r) { Connect(r, {"OO", "Model::A", "Model::Scene"}); });
        }));
        const KReadOutcome read = ReadBack(path, 6);
        EXPECT_TRUE(read.mRead) << read.mError;
        EXPECT_EQ(read.mWarned, c.mWarned);
    }
}

// The scene of every kind, as each writer writes it in each of its modes,
// reads without a warning.
TEST_F(KRudReadBack, WrittenFilesReadWithoutAWarning)
{
    KRudScene* scene = CreateEveryKindScene(*mManager);
    ASSERT_FALSE(HasFailure());
    mSource->Destroy();
    mSource = scene;
    for (const int version : {5, 6}) {
        for (const int mode : {KRudWriterRud6::eBINARY, KRudWriterRud6::eASCII, KRudWriterRud6::eENCRYPTED}) {
            SCOPED_TRACE("RUD " + std::to_string(version) + " mode " + std::to_string(mode));
            const std::string path = Path(("every_" + std::to_string(version) + "_" + std::to_string(mode) + ".rud").c_str());
            ASSERT_TRUE(version == 5 ? WriteRud5(path, mode) : WriteDocument(mSource, path, mode)) << mWriteErrorText;
            const KReadOutcome read = ReadBack(path, version);
            EXPECT_TRUE(read.mRead) << read.mError;
            EXPECT_FALSE(read.mWarned);
        }
    }
}

// Nothing names the takes and the settings that follow the connections of
// a RUD 6 or 7 file, nor what follows the last model of a RUD 5 file of the
// legacy encoding, nor its first model.
const std::vector<std::string> kUnseenRud5 = {"RUDHeaderExtension|CreationTime", "CreationTime|Creator",
                                              "Creator|Media",  "Media|Model", "Model|Takes", "Takes|GoboManager",
                                              "GoboManager|SceneGenericPersistence",
                                              "SceneGenericPersistence|AmbientRenderSettings"};
// A 5.8.0 file without "Definitions" is of the legacy encoding: cut before
// them, it reads as an empty one.
const std::vector<std::string> kUnseenRud5Objects = {"RUDHeaderExtension|CreationTime", "CreationTime|Creator",
                                                     "Creator|Definitions"};
const std::vector<std::string> kUnseenRud6 = {"Connections|Takes", "Takes|Version5"};
const std::vector<std::string> kUnseenRud7 = {"Connections|Takes", "Takes|Version5", "Version5|Embedding"};

INSTANTIATE_TEST_SUITE_P(Forms, KRudCutShortFile,
                         ::testing::Values(KCutForm{"rud5_binary", 5, KRudWriterRud::eBINARY, 0, {}},
                                           KCutForm{"rud5_ascii", 5, KRudWriterRud::eASCII, 0, kUnseenRud5},
                                           KCutForm{"rud5_encrypted", 5, KRudWriterRud::eENCRYPTED, 0, {}},
                                           KCutForm{"rud5_objects_binary", 5, int(Form::eBINARY), 5800, {}},
                                           KCutForm{"rud5_objects_ascii", 5, int(Form::eASCII), 5800, kUnseenRud5Objects},
                                           KCutForm{"rud6_binary", 6, KRudWriterRud6::eBINARY, 0, {}},
                                           KCutForm{"rud6_ascii", 6, KRudWriterRud6::eASCII, 0, kUnseenRud6},
                                           KCutForm{"rud6_encrypted", 6, KRudWriterRud6::eENCRYPTED, 0, {}},
                                           KCutForm{"rud7_binary", 7, int(Form::eBINARY), 7000, {}},
                                           KCutForm{"rud7_big_endian", 7, int(Form::eBINARY_BIG_ENDIAN), 7000, {}},
                                           KCutForm{"rud7_ascii", 7, int(Form::eASCII), 7000, kUnseenRud7},
                                           KCutForm{"rud7_encrypted", 7, int(Form::eENCRYPTED), 7000, {}}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
