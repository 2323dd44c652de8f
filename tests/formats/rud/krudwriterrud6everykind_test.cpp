// The scene of every object kind written in every form of the RUD 6
// writer and read back through the importer. No write changes the scene
// it writes. What comes back is the scene as built but for the differences
// listed below, each with its cause: what the writer names in its warnings,
// what the file holds in the form the format gives it, what the readers add
// by their rules, and what the RUD 5 form of a character pose's scene still
// loses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "tests/formats/rud/krudrud6writefixture.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using ::testing::IsEmpty;

// A form of the file: the writer's file mode, its version name and the
// password it is written with ("" for none).
struct KEveryKindForm {
    const char* mName;
    int mMode;
    const char* mVersion;
    const char* mPassword;
};

// Lines of a difference that one cause explains: those that start with
// mObject (after "- " or "+ ") and hold one of mFacts (any line of the
// object when there is none).
struct KExpectedDifference {
    const char* mObject;
    std::vector<const char*> mFacts;
    // Only in files of this version name; every form when null.
    const char* mVersion = nullptr;
};

// Named in the writer's warnings, each a line per name: the node whose
// transform properties held other values than the pivots and limits it is
// evaluated with (the file holds these), and, in a version that cannot
// hold them, the types of the properties written in their nearest type.
struct KWarnedDifference {
    KExpectedDifference mDifference;
    std::vector<const char*> mWarningNames;
};
const KWarnedDifference kWarned[] = {
    {{"KRudNode 'Ship'", {": property '"}}, {"Ship"}},
    {{"KRudNode 'Sun'",
      {"'Byte'", "'UByte'", "'Short'", "'UShort'", "'UInt'", "'Int64'", "'UInt64'", "'Half'"},
      "RUD200900"},
     {"Byte", "UByte", "Short", "UShort", "UInteger", "LongLong", "ULongLong", "HalfFloat"}},
};

// The forms the file gives them.
const KExpectedDifference kFileForms[] = {
    // The scaling limits' records begin at a minimum of (1, 1, 1), where
    // the property says (0, 0, 0); the file holds the records'.
    {"KRudNode '", {": property 'ScalingMin' "}},
    // Materials carry their colours also in the older properties that
    // readers of older files look for.
    {"KRudSurface",
     {"'Ambient'", "'Diffuse'", "'Emissive'", "'Opacity'", "'Specular'", "'Shininess'",
      "'Reflectivity'"}},
    // Media are stored as videos: a texture that names a file without one
    // comes back with its video.
    {"KRudVideo 'Sheen'", {}},
    {"KRudVideo 'Veins'", {}},
    {"<scene>", {"root source KRudVideo 'Sheen'", "root source KRudVideo 'Veins'"}},
    {"KRudTexture 'Sheen'", {}},
    {"KRudTexture 'Veins'", {}},
    // A texture element names its textures among those of its node: the
    // node holds them, and the element lists them in the node's order, its
    // indices naming the same textures.
    {"KRudMesh 'Hull'", {": layer 0 textures '", ": layer 1 textures '"}},
    {"KRudNode 'Ship'", {": root source KRudTexture "}},
    // A binding table without a relative URL is written with its absolute
    // one made relative to the file.
    {"KRudBindingTable 'ShaderTable'", {": property 'DescRelativeURL'"}},
};

// What the readers add by their rules: the file's producer cameras stay
// nodes of the scene; a model of no attribute gets a null; the document
// information names the file read.
const KExpectedDifference kReaderRules[] = {
    {"KRudNode 'Producer ", {}},
    {"KRudCamera 'Producer ", {}},
    {"<scene>", {"root source KRudNode 'Producer ", "root source KRudCamera 'Producer ",
                 "root source KRudNull ''"}},
    {"KRudNull '' of KRudNode '", {}},
    {"KRudNode '", {": root source KRudNull ''"}},
    {"<info>", {": property 'SrcDocumentUrl'"}},
};

// Lost elsewhere than in the RUD 6 writer and reader: the scene of a
// character pose, which the RUD 6 file embeds in the RUD 5 form, through
// the RUD 5 writer and reader.
const KExpectedDifference kLostElsewhere[] = {
    {"", {" in KRudScene ''"}},
};

bool Explains(const KExpectedDifference& expected, const std::string& line, const char* version)
{
    if (expected.mVersion && std::string(expected.mVersion) != version)
        return false;
    const std::string fact = line.substr(2);
    if (fact.compare(0, std::strlen(expected.mObject), expected.mObject) != 0)
        return false;
    return expected.mFacts.empty() ||
           std::any_of(expected.mFacts.begin(), expected.mFacts.end(),
                       [&](const char* part) { return fact.find(part) != std::string::npos; });
}

template <size_t N>
bool AnyExplains(const KExpectedDifference (&list)[N], const std::string& line, const char* version)
{
    return std::any_of(std::begin(list), std::end(list), [&](const KExpectedDifference& expected) {
        return Explains(expected, line, version);
    });
}

bool AnyWarnedExplains(const std::string& line, const char* version)
{
    return std::any_of(std::begin(kWarned), std::end(kWarned), [&](const KWarnedDifference& warned) {
        return Explains(warned.mDifference, line, version);
    });
}

// The lines of differences that none of the lists explains.
std::vector<std::string> Unexplained(const std::vector<std::string>& differences, const char* version)
{
    std::vector<std::string> left;
    for (const std::string& line : differences) {
        if (!AnyWarnedExplains(line, version) && !AnyExplains(kFileForms, line, version) &&
            !AnyExplains(kReaderRules, line, version) && !AnyExplains(kLostElsewhere, line, version))
            left.push_back(line);
    }
    return left;
}

class KWriterRud6EveryKind : public KWriterRud6Fixture,
                             public ::testing::WithParamInterface<KEveryKindForm> {
protected:
    // The file at path read into a new scene through the importer, with
    // the form's password.
    KRudScene* Import(const std::string& path)
    {
        KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                      KString(GetParam().mPassword));
        KRudScene* scene = KRudScene::Create(mManager, "Read");
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        const bool read = importer->Initialize(path.c_str()) && importer->Import(scene);
        EXPECT_TRUE(read) << importer->GetLastErrorString();
        importer->Destroy();
        return scene;
    }
};

TEST_P(KWriterRud6EveryKind, TheSceneComesBackAsListedAndStaysAsItWas)
{
    const KEveryKindForm& form = GetParam();
    KRudScene* built = CreateEveryKindScene(*mManager);
    ASSERT_FALSE(HasFailure());
    const std::vector<std::string> before = DescribeScene(*built);
    if (*form.mPassword)
        SetPassword(form.mPassword);
    const std::string path = Path((std::string(form.mName) + ".rud").c_str());
    ASSERT_TRUE(WriteDocument(built, path, form.mMode, form.mVersion)) << mWriteErrorText;
    EXPECT_THAT(DiffDescriptions(before, DescribeScene(*built), 0.0), IsEmpty());

    // One warning line per name a warned difference gives, each naming it.
    std::vector<std::string> names;
    for (const KWarnedDifference& warned : kWarned) {
        const char* version = warned.mDifference.mVersion;
        if (!version || std::string(version) == form.mVersion)
            names.insert(names.end(), warned.mWarningNames.begin(), warned.mWarningNames.end());
    }
    EXPECT_EQ(std::count(mWriteWarnings.begin(), mWriteWarnings.end(), '\n'),
              static_cast<long>(names.size()))
        << mWriteWarnings;
    for (const std::string& name : names)
        EXPECT_NE(mWriteWarnings.find("\"" + name + "\""), std::string::npos) << name;

    KRudScene* read = Import(path);
    EXPECT_THAT(Unexplained(DiffDescriptions(before, DescribeScene(*read)), form.mVersion), IsEmpty());
}

const KEveryKindForm kForms[] = {
    {"Binary", KRudWriterRud6::eBINARY, "", ""},
    {"Ascii", KRudWriterRud6::eASCII, "", ""},
    {"Encrypted", KRudWriterRud6::eENCRYPTED, "", ""},
    {"BinaryPassword", KRudWriterRud6::eBINARY, "", "Orbit 9"},
    {"AsciiPassword", KRudWriterRud6::eASCII, "", "Orbit 9"},
    {"EncryptedPassword", KRudWriterRud6::eENCRYPTED, "", "Orbit 9"},
    {"Version201000", KRudWriterRud6::eBINARY, "RUD201000", ""},
    {"Version200900", KRudWriterRud6::eBINARY, "RUD200900", ""},
};

INSTANTIATE_TEST_SUITE_P(Forms, KWriterRud6EveryKind, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<KEveryKindForm>& info) {
                             return std::string(info.param.mName);
                         });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
