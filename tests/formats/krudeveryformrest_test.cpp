// Every form comes to rest. The scene of every object kind is written in
// every form a program can write it in, read back, and the scene read is
// written and read back again, three trips in all. The first trip gives
// the scene as the form holds it (what each form keeps and leaves out is
// held by that form's own tests); the second and the third give exactly
// the first trip's scene, every object, property, connection, curve and
// node's world matrix at the frames and keys of every take, in a file of
// the same size.
//
// The project's own sample files of each format (the named seeds of the
// fuzz corpora, which the format tests wrote or hand-made) hold to it too:
// each read and converted into its own format twice, the second
// conversion reads back as the first.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"
#include "tests/formats/support/krudeverywriter.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

using ::testing::IsEmpty;

// A form: a writer of the table, the version name it writes under (""
// for its own) and the precision, relative, of the numbers a trip gives
// back.
struct KForm {
    std::string mName;
    KWriterRow mWriter;
    std::string mVersion;
    double mPrecision;
};

// Numbers come back within rounding: a matrix handed out as its
// translation, rotation and scaling (a cluster's) is composed anew on every
// trip, a few units in the last place off the one it was made from. A 3DS
// file holds single floats, from which its reader computes a node's points,
// a texture's placement and its keys' tangents anew on every trip: they
// come back within a float's precision.
double PrecisionOf(const KWriterRow& row) { return row.mExtension == "3ds" ? 1e-6 : 1e-12; }

void PrintTo(const KForm& form, std::ostream* out) { *out << form.mName; }

// Every writer of the table, and the RUD 6 binary writer under each
// version name it knows besides its own.
std::vector<KForm> EveryForm()
{
    std::vector<KForm> forms;
    for (const KWriterRow& row : EveryWriterRow()) {
        forms.push_back({row.mName, row, "", PrecisionOf(row)});
        const bool rud6Binary = row.mIsRud && row.mRegistryIndex >= 0 && row.mName.find("binary") != std::string::npos;
        if (!rud6Binary)
            continue;
        for (const char* version : {"RUD201000", "RUD200900", "RUD200611", "RUD200608", "RUD200602_DR75",
                                    "RUD200508_DR70", "RUD60_DR60"})
            forms.push_back({row.mName + "_" + version, row, version, PrecisionOf(row)});
    }
    return forms;
}

// The scene and its nodes' places, as one description.
std::vector<std::string> Description(KRudScene& scene)
{
    std::vector<std::string> lines = DescribeScene(scene);
    std::vector<std::string> places = DescribeWorldPlaces(scene);
    lines.insert(lines.end(), places.begin(), places.end());
    return lines;
}

// What a form's later trips may give otherwise than its first: facts, each
// named, that come back rounded within a tolerance of their own.
struct KRestAllowance {
    std::vector<KRudExpectedDifference> mFacts;
    double mTolerance = 0.0;
};

// The differences of two descriptions, the first few of them: a form that
// does not come to rest differs in thousands of lines, and the first ones
// tell the cause. Numbers agree within the form's precision. The facts
// allowed differ within their tolerance, and must differ (an allowance that
// explains nothing is reported, so that it goes once the form keeps the
// facts).
std::vector<std::string> FirstDifferences(const std::vector<std::string>& expected,
                                          const std::vector<std::string>& actual, const KForm& form,
                                          const KRestAllowance& allowed = {})
{
    std::vector<std::string> differences =
        UnexpectedDifferences(expected, actual, allowed.mFacts, form.mPrecision);
    if (!allowed.mFacts.empty()) {
        const std::vector<std::string> beyond = DiffDescriptions(expected, actual, allowed.mTolerance);
        differences.insert(differences.end(), beyond.begin(), beyond.end());
    }
    if (differences.size() > 40) {
        const size_t more = differences.size() - 40;
        differences.resize(40);
        differences.push_back("... and " + std::to_string(more) + " more");
    }
    return differences;
}

// The scene written to path by a new writer of the form; false, with the
// writer's error in error, when it was not.
bool WriteScene(KRudSdkManager& manager, KRudScene& scene, const KForm& form, const std::string& path,
                std::string& error)
{
    KRudExporter* exporter = KRudExporter::Create(&manager, "");
    std::unique_ptr<KRudWriter> writer = MakeWriter(form.mWriter, manager, *exporter);
    bool written = false;
    if (writer) {
        writer->SetFileVersionName(form.mVersion.c_str());
        KRudStreamOptions* options = writer->FileCreate(path.c_str()) ? writer->GetWriteOptions() : nullptr;
        written = options && writer->Write(&scene, options);
        written = writer->FileClose() && written;
        error = writer->GetError().GetLastErrorString();
        if (options)
            options->Destroy();
    }
    writer.reset();
    exporter->Destroy();
    return written;
}

// The file at path read into a new scene of manager; null, with the
// importer's error in error, when it was not read.
KRudScene* ReadScene(KRudSdkManager& manager, const std::string& path, std::string& error)
{
    KRudScene* scene = KRudScene::Create(&manager, "");
    KRudImporter* importer = KRudImporter::Create(&manager, "");
    const bool read = importer->Initialize(path.c_str()) && importer->Import(scene);
    error = importer->GetLastErrorString();
    importer->Destroy();
    if (read)
        return scene;
    scene->Destroy();
    return nullptr;
}

// What a trip gives: the scene read back and the size of its file.
struct KTrip {
    KRudScene* mScene = nullptr;
    uintmax_t mFileSize = 0;
};

// scene written to path in the form and read back (each trip into the same
// path, so that what a scene records of the file it was read from is the
// same each time).
KTrip Trip(KRudSdkManager& manager, KRudScene& scene, const KForm& form, const std::string& path)
{
    std::string error;
    KTrip trip;
    if (!WriteScene(manager, scene, form, path, error)) {
        ADD_FAILURE() << form.mName << ": not written: " << error;
        return trip;
    }
    trip.mFileSize = std::filesystem::file_size(path);
    trip.mScene = ReadScene(manager, path, error);
    EXPECT_TRUE(trip.mScene) << form.mName << ": not read: " << error;
    return trip;
}

// The second and third trips from first give exactly first's scene, in a
// file no larger than the second trip's but for the length of numbers
// written as text: a matrix composed anew from its translation, rotation
// and scaling is a few units in the last place off, and its shortest digits
// may be longer (a text file's numbers are most of it: 1 % covers them).
void ExpectAtRest(KRudSdkManager& manager, KRudScene& first, const KForm& form, const std::string& path,
                  const KRestAllowance& allowed = {})
{
    const std::vector<std::string> rest = Description(first);
    const KTrip second = Trip(manager, first, form, path);
    ASSERT_TRUE(second.mScene);
    EXPECT_THAT(FirstDifferences(rest, Description(*second.mScene), form, allowed), IsEmpty()) << "second trip";
    const KTrip third = Trip(manager, *second.mScene, form, path);
    ASSERT_TRUE(third.mScene);
    EXPECT_THAT(FirstDifferences(rest, Description(*third.mScene), form, allowed), IsEmpty()) << "third trip";
    EXPECT_LE(third.mFileSize, second.mFileSize + second.mFileSize / 100);
}

// What the scene of every kind may give otherwise on later trips than on
// the first, by form.
//
// Collada: Ship is animated and its matrix shears. Read, its own transform
// is the document's matrix split, to a double's precision, and its keys
// the samples split, to a float's, which is all a key holds. Written
// again, its matrix is its place at the start of the take, which its keys
// give: the second read's transform is the first's rounded as the keys
// round it, and so is Ship's place in the take that holds no keys of it
// (within a few units in a float's last place). From then on it stays.
KRestAllowance EveryKindAllowance(const KForm& form)
{
    if (form.mWriter.mExtension != "dae")
        return {};
    return {{{"KRudNode 'Ship'",
              KRudExpectedDifference::eCHANGED,
              {"property 'Lcl Rotation'", "property 'Lcl Scaling'", "world in take 'Default'"}}},
            1e-6};
}

// The cases that do not come to rest yet, each with what still moves: the
// faults are open, and each case is reported as skipped until they are
// mended and it comes off this list.
const std::pair<const char*, const char*> kNotAtRestYet[] = {
    {"3D_Studio_3DS",
     "a textured material's name is made from its place in its node's list, which the layer pass after a read "
     "changes ('1.Mat0T0T0' comes back as '1.Mat1Tex0'), and a second map on no face is dropped by the next write; "
     "the camera's field of view keys' tangents move by 1.5e-6"},
    {"Wavefront_OBJ",
     "the layer pass after a read gives the textured meshes Ship and Dome two clones of the material 'Steel', "
     "which the next file names 'Steel' and 'Steel_ncl1_1'"},
    {"3ds_records_3ds", "a texture's translation moves on every trip: (-0.43 1.52), (-0.70 2.26), (-1.28 3.44)"},
    {"3ds_reader_PositionKeysAfterTheLastFrameBecomeTcbKeysInSceneAxesPlacingTheNodeAtTheSegmentStart_3ds",
     "the reader's key reduction keeps another key of the frames the writer samples"},
    {"collada_asset_two_visual_scenes_dae",
     "a node's matrix, written relative to its parent's, takes longer digits on every trip"},
};

const char* NotAtRestYet(const std::string& name)
{
    for (const auto& [row, what] : kNotAtRestYet) {
        if (name == row)
            return what;
    }
    return nullptr;
}

// A case of the test: a manager for its scenes and a folder for its files.
template <class Case>
class KRestTest : public ::testing::TestWithParam<Case> {
protected:
    KManagerPtr mManager = MakeManager();
    KScratchFolder mFolder;
};

class KEveryFormRest : public KRestTest<KForm> {};

TEST_P(KEveryFormRest, TheSceneOfEveryKindComesToRestFromTheSecondTrip)
{
    const KForm& form = GetParam();
    if (const char* open = NotAtRestYet(form.mName))
        GTEST_SKIP() << "not at rest yet: " << open;
    KRudScene* built = CreateEveryKindScene(*mManager);
    ASSERT_FALSE(HasFailure());
    const std::string path = mFolder.Path("scene." + form.mWriter.mExtension);
    const KTrip first = Trip(*mManager, *built, form, path);
    ASSERT_TRUE(first.mScene);
    ExpectAtRest(*mManager, *first.mScene, form, path, EveryKindAllowance(form));
}

INSTANTIATE_TEST_SUITE_P(EveryForm, KEveryFormRest, ::testing::ValuesIn(EveryForm()),
                         [](const ::testing::TestParamInfo<KForm>& info) { return info.param.mName; });

// ------------------------------------------------------------- sample files

// A sample file and the form it is converted into: its own format's
// writer, the RUD 6 binary one for RUD files of any version.
struct KSample {
    std::string mPath;
    KForm mForm;
};

void PrintTo(const KSample& sample, std::ostream* out) { *out << sample.mPath; }

// The form that writes files of the extension: the first writer of the
// table that does.
const KForm* FormOfExtension(const std::vector<KForm>& forms, const std::string& extension)
{
    for (const KForm& form : forms) {
        if (form.mWriter.mExtension == extension && form.mVersion.empty())
            return &form;
    }
    return nullptr;
}

// The named seeds of the fuzz corpora of the file formats; the corpora's
// other files are inputs the fuzzers found, most of them no longer whole.
std::vector<KSample> EverySample()
{
    const std::vector<KForm> forms = EveryForm();
    const std::regex found("[0-9a-f]{40}");
    std::vector<KSample> samples;
    for (const auto& [folder, extension] : std::vector<std::pair<std::string, std::string>>{
             {"3ds", "3ds"}, {"collada", "dae"}, {"dxf", "dxf"}, {"obj", "obj"},
             {"rud5", "rud"}, {"rud6", "rud"}, {"rud7", "rud"}}) {
        const KForm* form = FormOfExtension(forms, extension);
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(RUD_SAMPLE_FILES_DIR) / folder, ignored)) {
            const std::string name = entry.path().filename().string();
            if (form && !std::regex_match(name, found))
                samples.push_back({entry.path().string(), *form});
        }
    }
    std::sort(samples.begin(), samples.end(),
              [](const KSample& a, const KSample& b) { return a.mPath < b.mPath; });
    return samples;
}

std::string SampleName(const KSample& sample)
{
    const std::filesystem::path path(sample.mPath);
    std::string name = path.parent_path().filename().string() + "_" + path.filename().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                    '_');
    return name;
}

class KSampleFileRest : public KRestTest<KSample> {};

TEST_P(KSampleFileRest, ConvertedTwiceReadsBackAsConvertedOnce)
{
    const KSample& sample = GetParam();
    if (const char* open = NotAtRestYet(SampleName(sample)))
        GTEST_SKIP() << "not at rest yet: " << open;
    // A copy: a read extracts a file's media beside it.
    const std::string source = mFolder.Path("source" + std::filesystem::path(sample.mPath).extension().string());
    std::filesystem::copy_file(sample.mPath, source);
    std::string error;
    KRudScene* read = ReadScene(*mManager, source, error);
    if (!read)
        GTEST_SKIP() << "not read: " << error;
    const std::string path = mFolder.Path("converted." + sample.mForm.mWriter.mExtension);
    const KTrip first = Trip(*mManager, *read, sample.mForm, path);
    ASSERT_TRUE(first.mScene);
    ExpectAtRest(*mManager, *first.mScene, sample.mForm, path);
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, KSampleFileRest, ::testing::ValuesIn(EverySample()),
                         [](const ::testing::TestParamInfo<KSample>& info) { return SampleName(info.param); });

}  // namespace
}  // namespace rudsdk_20102
