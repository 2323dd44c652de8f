// The scene of every object kind written in every form of the RUD 6
// writer and read back through the importer. No write changes the scene
// it writes. What comes back is the scene as built but for the differences
// listed below, each with its cause: what the writer names in its warnings
// (among them what the RUD 5 form of a character pose's scene loses), what
// the file holds in the form the format gives it, and what the readers add
// by their rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

using E = KRudExpectedDifference;

// An expected difference in files of one version name only (every form
// when null).
struct KFormDifference {
    KRudExpectedDifference mDifference;
    const char* mVersion = nullptr;
};

// Named in the writer's warnings, each difference by the names mWarned that
// one warning line quotes: the node whose transform properties held other values
// than the pivots and limits it is evaluated with (the file holds these);
// the scene of a character pose, which the file embeds in the RUD 5 form,
// whose writer and reader leave out what that form cannot hold; and, in a
// version that cannot hold them, the properties of types written in their
// nearest type, by their types.
struct KWarnedDifference {
    KFormDifference mDifference;
    std::vector<const char*> mWarned;
};
const KWarnedDifference kWarned[] = {
    {{{"KRudNode 'Ship'", E::eCHANGED,
       {"property 'GeometricRotation' ", "property 'GeometricScaling' ", "property 'GeometricTranslation' ",
        "property 'PostRotation' ", "property 'PreRotation' ", "property 'RotationOffset' ",
        "property 'RotationOrder' ", "property 'RotationPivot' ", "property 'ScalingOffset' ",
        "property 'ScalingPivot' ", "property 'TranslationActive' ", "property 'TranslationMax' ",
        "property 'TranslationMaxY' ", "property 'TranslationMin' ", "property 'TranslationMinX' ",
        "property 'TranslationMinZ' "}}},
     {"Ship"}},
    // The pose character's links' parent rotation offsets and rotation
    // spaces; a control set plug of the reader's.
    {{{"KRudCharacter 'PoseCharacter' in KRudScene ''", E::eCHANGED, {"link 0 KRudNode 'Hips' in KRudScene '' "}}},
     {"HeroPose", "PoseCharacter"}},
    {{{"KRudCharacter 'PoseCharacter' in KRudScene ''", E::eLOST, {"link 10 rotation space "}}},
     {"HeroPose", "PoseCharacter"}},
    {{{"KRudControlSetPlug 'PoseCharacter_Ctrl' in KRudScene ''", E::eADDED, {}}}, {"HeroPose", "PoseCharacter"}},
    // Its nodes without an attribute, given a null.
    {{{"KRudNull '' in KRudScene '' of KRudNode 'Hips' in KRudScene ''", E::eADDED, {}}}, {"HeroPose", "Hips"}},
    {{{"KRudNull '' in KRudScene '' of KRudNode 'Spine' in KRudScene ''", E::eADDED, {}}}, {"HeroPose", "Spine"}},
    {{{"KRudNull '' in KRudScene '' of KRudNode 'Head' in KRudScene ''", E::eADDED, {}}}, {"HeroPose", "Head"}},
    {{{"KRudNode 'Hips' in KRudScene ''", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}}, {"HeroPose", "Hips"}},
    {{{"KRudNode 'Spine' in KRudScene ''", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}}, {"HeroPose", "Spine"}},
    {{{"KRudNode 'Head' in KRudScene ''", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}}, {"HeroPose", "Head"}},
    {{{"KRudNode 'Sun'", E::eCHANGED, {"property 'Byte' "}}, "RUD200900"}, {"Byte"}},
    {{{"KRudNode 'Sun'", E::eCHANGED, {"property 'UByte' "}}, "RUD200900"}, {"UByte"}},
    {{{"KRudNode 'Sun'", E::eCHANGED, {"property 'Short' "}}, "RUD200900"}, {"Short"}},
    {{{"KRudNode 'Sun'", E::eCHANGED, {"property 'UShort' "}}, "RUD200900"}, {"UShort"}},
    {{{"KRudNode 'Sun'", E::eCHANGED, {"property 'UInt' "}}, "RUD200900"}, {"UInteger"}},
    {{{"KRudNode 'Sun'", E::eCHANGED, {"property 'Int64' "}}, "RUD200900"}, {"LongLong"}},
    {{{"KRudNode 'Sun'", E::eCHANGED, {"property 'UInt64' "}}, "RUD200900"}, {"ULongLong"}},
    {{{"KRudNode 'Sun'", E::eCHANGED, {"property 'Half' "}}, "RUD200900"}, {"HalfFloat"}},
};

// The warning lines the writer gives, by a name each quotes: the
// node, and the pose scene's two (its nulls, its character); in a version
// that cannot hold them, one per type written in its nearest type.
const std::pair<const char*, const char*> kWarningLines[] = {
    {"Ship", nullptr},         {"HeroPose", nullptr},          {"HeroPose", nullptr},
    {"Byte", "RUD200900"},     {"UByte", "RUD200900"},         {"Short", "RUD200900"},
    {"UShort", "RUD200900"},   {"UInteger", "RUD200900"},      {"LongLong", "RUD200900"},
    {"ULongLong", "RUD200900"}, {"HalfFloat", "RUD200900"},
};

// The forms the file gives them.
const KFormDifference kFileForms[] = {
    // Materials carry their colours also in the older properties that
    // readers of older files look for.
    {{"KRudSurfaceLambert 'Gold'", E::eADDED,
      {"property 'Ambient' ", "property 'Diffuse' ", "property 'Emissive' ", "property 'Opacity' "}}},
    {{"KRudSurfaceLambert 'Marble'", E::eADDED,
      {"property 'Ambient' ", "property 'Diffuse' ", "property 'Emissive' ", "property 'Opacity' "}}},
    {{"KRudSurfaceLambert 'Paint'", E::eADDED,
      {"property 'Ambient' ", "property 'Diffuse' ", "property 'Emissive' ", "property 'Opacity' "}}},
    {{"KRudSurfacePhong 'Steel'", E::eADDED,
      {"property 'Ambient' ", "property 'Diffuse' ", "property 'Emissive' ", "property 'Opacity' ",
       "property 'Reflectivity' ", "property 'Shininess' ", "property 'Specular' "}}},
    // Media are stored as videos: a texture that names a file without one
    // comes back with its video, which it names as its media.
    {{"KRudVideo 'Sheen'", E::eADDED, {}}},
    {{"KRudVideo 'Veins'", E::eADDED, {}}},
    {{"KRudTexture 'Sheen'", E::eCHANGED, {"texture file "}}},
    {{"KRudTexture 'Veins'", E::eCHANGED, {"texture file "}}},
    // A texture element names its textures among those of its node: the
    // node holds them, and the element lists them in the node's order, its
    // indices naming the same textures (its resolved lines the same).
    {{"KRudMesh 'Hull'", E::eCHANGED,
      {"layer 0 textures 'DiffuseColor' direct ", "layer 0 textures 'DiffuseColor' index ",
       "layer 0 textures 'Bump' direct ", "layer 0 textures 'Bump' index ",
       "layer 1 textures 'DiffuseColor' direct ", "layer 1 textures 'DiffuseColor' index ",
       "layer 1 textures 'Bump' direct ", "layer 1 textures 'Bump' index "}}},
    {{"KRudNode 'Ship'", E::eADDED,
      {"root source KRudTexture 'Rust' ", "root source KRudTexture 'Dents' ", "root source KRudTexture 'Decal' "}}},
    // A binding table without a relative URL is written with its absolute
    // one made relative to the file.
    {{"KRudBindingTable 'ShaderTable'", E::eCHANGED, {"property 'DescRelativeURL' "}}},
};

// What the readers add by their rules: a model of no attribute gets a
// null; the document information names the file read.
const KFormDifference kReaderRules[] = {
    {{"KRudNull '' of KRudNode 'Body'", E::eADDED, {}}},
    {{"KRudNull '' of KRudNode 'EyeTarget'", E::eADDED, {}}},
    {{"KRudNull '' of KRudNode 'EyeUp'", E::eADDED, {}}},
    {{"KRudNull '' of KRudNode 'LampTarget'", E::eADDED, {}}},
    {{"KRudNull '' of KRudNode 'LampUp'", E::eADDED, {}}},
    {{"<info>", E::eCHANGED, {"property 'SrcDocumentUrl' "}}},
    // A relative file name whose file is nowhere is read against the file's
    // folder, never left to whatever folder the program stands in.
    {{"KRudTexture 'Rust'", E::eCHANGED, {"texture file "}}},
    {{"KRudVideo 'RustClip'", E::eCHANGED, {"property 'Path' ", "video file "}}},
};

// The differences of a file of the version name: those listed, and per
// object those of rules that hold for every node or producer camera.
std::vector<KRudExpectedDifference> ExpectedDifferences(KRudScene& scene, const std::string& version)
{
    std::vector<KRudExpectedDifference> expected;
    const auto add = [&](const KFormDifference& difference) {
        if (!difference.mVersion || version == difference.mVersion)
            expected.push_back(difference.mDifference);
    };
    for (const KWarnedDifference& warned : kWarned)
        add(warned.mDifference);
    std::for_each(std::begin(kFileForms), std::end(kFileForms), add);
    std::for_each(std::begin(kReaderRules), std::end(kReaderRules), add);
    // The scaling limits' records begin at a minimum of (1, 1, 1), where
    // the property says (0, 0, 0); the file holds the records'.
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&scene); ++i) {
        const KRudNode& node = *KRudObject::GetSrcObject<KRudNode>(&scene, i);
        if (&node != scene.GetRootNode())
            expected.push_back(
                {"KRudNode '" + std::string(node.GetName()) + "'", E::eCHANGED, {"property 'ScalingMin' "}});
    }
    // The file's producer cameras give the scene's all their values, the
    // scaling limits' records as every node, and leave no node behind.
    for (const char* producer : {"Perspective", "Top", "Bottom", "Front", "Back", "Right", "Left"}) {
        expected.push_back({"KRudNode 'Producer " + std::string(producer) + "' in no document of <scene>",
                            E::eCHANGED, {"property 'ScalingMin' "}});
    }
    return expected;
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

    // The warning lines the form gives, each naming its object, and a
    // warning naming the objects and facts of each warned difference.
    std::vector<std::string> lines;
    for (const auto& [name, version] : kWarningLines) {
        if (!version || std::string(version) == form.mVersion)
            lines.push_back(name);
    }
    EXPECT_EQ(std::count(mWriteWarnings.begin(), mWriteWarnings.end(), '\n'), static_cast<long>(lines.size()))
        << mWriteWarnings;
    for (const std::string& name : lines)
        EXPECT_NE(mWriteWarnings.find("\"" + name + "\""), std::string::npos) << name;
    std::vector<std::vector<std::string>> warned;
    for (const KWarnedDifference& difference : kWarned) {
        const char* version = difference.mDifference.mVersion;
        if (!version || std::string(version) == form.mVersion)
            warned.emplace_back(difference.mWarned.begin(), difference.mWarned.end());
    }
    EXPECT_THAT(NamesNotWarnedTogether(warned, mWriteWarnings), IsEmpty()) << mWriteWarnings;

    KRudScene* read = Import(path);
    EXPECT_THAT(UnexpectedDifferences(before, DescribeScene(*read), ExpectedDifferences(*built, form.mVersion)),
                IsEmpty());
}

// The expected differences of both every-kind tests excuse what they name
// only: a lost fact is not excused by an entry for an added one; a changed
// fact needs both of its lines; an object lost whole is absent from what
// came back, and takes only its own connections with it; an entry that
// explains nothing is reported.
TEST(KRudExpectedDifferences, ExcuseOnlyWhatTheyName)
{
    const std::vector<std::string> before = {
        "<scene>: root source KRudNode 'Sun' @0", "<scene>: root source KRudNull 'Sunny' @0",
        "KRudNode 'Sun': property 'Size' 'Number' 1 flags 0x0", "KRudNode 'Sun': property 'Look' 'Enum' 1 flags 0x0",
        "KRudNull 'Sunny': object type 'Null' flags 'Null'"};
    const std::vector<std::string> after = {
        "KRudNode 'Sun': property 'Size' 'Number' 2 flags 0x0", "KRudNode 'Sun': property 'Glow' 'Number' 1 flags 0x0",
        "KRudNull 'Sunny': object type 'Null' flags 'Null'"};
    const auto unexpected = [&](const std::vector<KRudExpectedDifference>& expected) {
        return UnexpectedDifferences(before, after, expected);
    };
    using ::testing::ElementsAre;
    using ::testing::UnorderedElementsAre;
    // Each excused by its own entry.
    EXPECT_THAT(unexpected({{"KRudNode 'Sun'", E::eCHANGED, {"property 'Size' "}},
                            {"KRudNode 'Sun'", E::eLOST, {"property 'Look' "}},
                            {"KRudNode 'Sun'", E::eADDED, {"property 'Glow' "}},
                            {"<scene>", E::eLOST, {"root source KRudNode 'Sun' ", "root source KRudNull 'Sunny' "}}}),
                IsEmpty());
    // Entries of the wrong way, a fact of another object, a whole loss of
    // an object that came back.
    EXPECT_THAT(unexpected({{"KRudNode 'Sun'", E::eADDED, {"property 'Look' "}},
                            {"KRudNode 'Sun'", E::eCHANGED, {"property 'Glow' "}},
                            {"KRudNull 'Sunny'", E::eLOST, {}},
                            {"<scene>", E::eLOST, {"root source KRudNode 'Sun' "}}}),
                UnorderedElementsAre("+ KRudNode 'Sun': property 'Glow' 'Number' 1 flags 0x0",
                            "+ KRudNode 'Sun': property 'Size' 'Number' 2 flags 0x0",
                            "- <scene>: root source KRudNull 'Sunny' @0",
                            "- KRudNode 'Sun': property 'Look' 'Enum' 1 flags 0x0",
                            "- KRudNode 'Sun': property 'Size' 'Number' 1 flags 0x0",
                            "unused: KRudNode 'Sun' added 'property 'Look' '",
                            "unused: KRudNode 'Sun' changed 'property 'Glow' '",
                            "unused: KRudNull 'Sunny' lost"));
    // A node lost whole takes the connections from it, not those from an
    // object whose name begins alike.
    const std::vector<std::string> whole = UnexpectedDifferences(
        before, {"KRudNull 'Sunny': object type 'Null' flags 'Null'"}, {{"KRudNode 'Sun'", E::eLOST, {}}});
    EXPECT_THAT(whole, ElementsAre("- <scene>: root source KRudNull 'Sunny' @0"));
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
