// Files the RUD writers protect with a password, read back through an
// importer as applications read them: in every form, with and without a
// character pose (whose scene the file embeds through the RUD 5 writer),
// the right password opens the file and a wrong or an empty one is refused.

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/io/krudio.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

struct KPasswordCase {
    const char* mName;
    int mVersion;  // 5 or 6
    int mMode;     // the writers share their modes
    bool mPose;
    const char* mVersionName = "";
};

std::string CaseName(const ::testing::TestParamInfo<KPasswordCase>& info) { return info.param.mName; }

class KRudPasswordTest : public KWriterRud5Fixture, public ::testing::WithParamInterface<KPasswordCase> {
protected:
    bool Write(const std::string& path)
    {
        const KPasswordCase& c = GetParam();
        return c.mVersion == 6 ? WriteDocument(mSource, path, c.mMode, c.mVersionName)
                               : WriteRud5(path, c.mMode);
    }

    // Imports path with the password into a new scene; the importer's
    // error code (-1 when it imported).
    int ImportWith(const std::string& path, const char* password, KRudScene*& scene)
    {
        KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                      KString(password));
        scene = KRudScene::Create(mManager, "");
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        const bool imported = importer->Initialize(path.c_str()) && importer->Import(scene);
        const int error = imported ? -1 : importer->GetLastErrorID();
        importer->Destroy();
        return error;
    }
};

TEST_P(KRudPasswordTest, OnlyTheRightPasswordOpensTheFile)
{
    static_assert(int(KRudWriterRud::eENCRYPTED) == int(KRudWriterRud6::eENCRYPTED) &&
                      int(KRudWriterRud::eASCII) == int(KRudWriterRud6::eASCII),
                  "the cases give one mode to both writers");
    AddNode(mManager, mSource->GetRootNode(), "Sun");
    if (GetParam().mPose)
        ASSERT_EQ(mSource->CreateCharacterPose("Stance"), 0);
    SetPassword("secret");
    const std::string path = Path("locked.rud");
    ASSERT_TRUE(Write(path)) << mWriteErrorText;

    KRudScene* scene = nullptr;
    for (const char* wrong : {"guess", "", "secret "}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(ImportWith(path, wrong, scene), KRudIO::ePASSWORD_ERROR);
        EXPECT_FALSE(scene->FindNodeByName("Sun"));
    }
    ASSERT_EQ(ImportWith(path, "secret", scene), -1);
    EXPECT_TRUE(scene->FindNodeByName("Sun"));
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudCharacterPose>(scene), GetParam().mPose ? 1 : 0);
}

const KPasswordCase kPasswordCases[] = {
    {"Rud6Binary", 6, KRudWriterRud6::eBINARY, false},
    {"Rud6BinaryPose", 6, KRudWriterRud6::eBINARY, true},
    {"Rud6Ascii", 6, KRudWriterRud6::eASCII, false},
    {"Rud6AsciiPose", 6, KRudWriterRud6::eASCII, true},
    {"Rud6Encrypted", 6, KRudWriterRud6::eENCRYPTED, false},
    {"Rud6EncryptedPose", 6, KRudWriterRud6::eENCRYPTED, true},
    {"Rud6VersionName201000Pose", 6, KRudWriterRud6::eBINARY, true, "RUD201000"},
    {"Rud6VersionName200900AsciiPose", 6, KRudWriterRud6::eASCII, true, "RUD200900"},
    {"Rud5Binary", 5, KRudWriterRud::eBINARY, false},
    {"Rud5BinaryPose", 5, KRudWriterRud::eBINARY, true},
    {"Rud5Ascii", 5, KRudWriterRud::eASCII, false},
    {"Rud5AsciiPose", 5, KRudWriterRud::eASCII, true},
    {"Rud5Encrypted", 5, KRudWriterRud::eENCRYPTED, false},
    {"Rud5EncryptedPose", 5, KRudWriterRud::eENCRYPTED, true},
};

INSTANTIATE_TEST_SUITE_P(Forms, KRudPasswordTest, ::testing::ValuesIn(kPasswordCases), CaseName);

using KRudPasswordRepeatTest = KWriterRud5Fixture;

// The right password of one import lifts nothing for the next import of
// the same importer.
TEST_F(KRudPasswordRepeatTest, EveryImportOfTheSameImporterChecksThePassword)
{
    AddNode(mManager, mSource->GetRootNode(), "Sun");
    SetPassword("secret");
    const std::string path = Path("locked.rud");
    ASSERT_TRUE(WriteDocument(mSource, path)) << mWriteErrorText;
    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_TRUE(importer->Initialize(path.c_str()));
    for (const char* password : {"secret", "guess", "", "secret"}) {
        SCOPED_TRACE(password);
        KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                      KString(password));
        KRudScene* scene = KRudScene::Create(mManager, "");
        const bool right = std::string(password) == "secret";
        EXPECT_EQ(importer->Import(scene), right);
        if (!right)
            EXPECT_EQ(importer->GetLastErrorID(), KRudIO::ePASSWORD_ERROR);
        EXPECT_EQ(scene->FindNodeByName("Sun") != nullptr, right);
    }
    importer->Destroy();
}

// A site that scrambles passwords with a key of its own writes files that
// open with that key and the right password, and with no other key.
TEST_F(KRudPasswordRepeatTest, AFileWrittenWithAnotherKeyOpensOnlyWithThatKey)
{
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    AddNode(mManager, mSource->GetRootNode(), "Sun");
    SetPassword("secret");
    settings->SetKStringProp("Export|AdvOptGrp|Rud|Password_Key", KString("Qz7#k9"));
    const std::string path = Path("locked.rud");
    const bool written = WriteDocument(mSource, path);
    settings->SetKStringProp("Export|AdvOptGrp|Rud|Password_Key", KString(kRudDefaultPasswordKey));
    ASSERT_TRUE(written) << mWriteErrorText;

    settings->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password", KString("secret"));
    for (const char* key : {kRudDefaultPasswordKey, "Qz7#k9"}) {
        SCOPED_TRACE(key);
        settings->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password_Key", KString(key));
        KRudScene* scene = KRudScene::Create(mManager, "");
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        const bool own = std::string(key) != kRudDefaultPasswordKey;
        EXPECT_EQ(importer->Initialize(path.c_str()) && importer->Import(scene), own);
        if (!own)
            EXPECT_EQ(importer->GetLastErrorID(), KRudIO::ePASSWORD_ERROR);
        importer->Destroy();
    }
    settings->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password_Key", KString(kRudDefaultPasswordKey));
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
