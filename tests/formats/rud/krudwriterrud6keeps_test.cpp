// Details of a scene that RUD 6 files keep: small scenes written by the
// RUD 6 writer and imported back with the importer, as a program does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/formats/rud/krudrud6writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

const KWriteForm kForms[] = {{"Binary", KRudWriterRud6::eBINARY},
                             {"Ascii", KRudWriterRud6::eASCII},
                             {"Encrypted", KRudWriterRud6::eENCRYPTED}};

class KRud6KeepsTest : public KWriterRud6Fixture {
protected:
    // Writes mSource in the form (with the version name) and imports the
    // file into a new scene; null when either fails.
    KRudScene* WriteAndImport(const KWriteForm& form, const char* version = "")
    {
        const std::string path = Path((std::string(form.mName) + version + ".rud").c_str());
        if (!WriteDocument(mSource, path, form.mMode, version)) {
            ADD_FAILURE() << "write: " << mWriteErrorText;
            return nullptr;
        }
        KRudScene* read = KRudScene::Create(mManager, "Read");
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        const bool imported = importer->Initialize(path.c_str()) && importer->Import(read);
        EXPECT_TRUE(imported) << importer->GetLastErrorString();
        importer->Destroy();
        return imported ? read : nullptr;
    }

    // The class names of the scene's members.
    static std::vector<std::string> MemberClasses(KRudScene& scene)
    {
        std::vector<std::string> classes;
        const KRudProperty members(scene.GetRootProperty());
        for (int i = 0; i < members.GetSrcObjectCount(); ++i)
            classes.emplace_back(members.GetSrcObject(i)->GetClassId().GetName());
        return classes;
    }
};

// The texts, the thumbnail and the properties of the document information
// come back in every form, ASCII files (which have no summary) too, as the
// document's information and as no other object.
TEST_F(KRud6KeepsTest, DocumentInformationComesBackInEveryForm)
{
    KRudDocumentInfo* info = mSource->GetDocumentInfo();
    ASSERT_TRUE(info);
    info->mTitle = "Title";
    info->mComment = "Comment";
    const KString vendor("Makers");
    info->mLastSavedApplicationVendor.Set(&vendor, eRUD_KSTRING);
    KRudThumbnail* thumbnail = KRudThumbnail::Create(mManager, "Preview");
    thumbnail->SetDataFormat(KRudThumbnail::eRGB_24);
    thumbnail->SetSize(KRudThumbnail::e64x64);
    std::vector<uint8_t> pixels(static_cast<size_t>(thumbnail->GetSizeInBytes()));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    ASSERT_TRUE(thumbnail->SetThumbnailImage(pixels.data()));
    info->SetSceneThumbnail(thumbnail);

    for (const KWriteForm& form : kForms) {
        SCOPED_TRACE(form.mName);
        KRudScene* read = WriteAndImport(form);
        ASSERT_TRUE(read);
        const KRudDocumentInfo* back = read->GetDocumentInfo();
        ASSERT_TRUE(back);
        EXPECT_STREQ(back->mTitle.Buffer(), "Title");
        EXPECT_STREQ(back->mComment.Buffer(), "Comment");
        KString readVendor;
        back->mLastSavedApplicationVendor.Get(&readVendor, eRUD_KSTRING);
        EXPECT_STREQ(readVendor.Buffer(), "Makers");
        const KRudThumbnail* readThumbnail = back->GetSceneThumbnail();
        ASSERT_TRUE(readThumbnail);
        ASSERT_EQ(readThumbnail->GetSizeInBytes(), thumbnail->GetSizeInBytes());
        EXPECT_EQ(0, memcmp(readThumbnail->GetThumbnailImage(), pixels.data(), pixels.size()));
        for (const std::string& name : MemberClasses(*read))
            EXPECT_EQ(name.find("SceneInfo"), std::string::npos) << name;
    }
}

// A texture without a file comes back without one and without a relative
// file name, a layered texture too.
TEST_F(KRud6KeepsTest, TexturesWithoutAFileComeBackWithoutARelativeName)
{
    mSource->AddMember(KRudTexture::Create(mManager, "Decal"));
    mSource->AddMember(KRudLayeredTexture::Create(mManager, "Layers"));
    KRudScene* read = WriteAndImport(kForms[0]);
    ASSERT_TRUE(read);
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(read), 2);
    for (int i = 0; i < 2; ++i) {
        const KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(read, i);
        SCOPED_TRACE(texture->GetName());
        EXPECT_STREQ(texture->GetFileName(), "");
        EXPECT_STREQ(texture->GetRelativeFileName(), "");
    }
}

// Every skeleton type comes back, the effector (which names itself a root)
// too, on a node and written on its own without one.
TEST_F(KRud6KeepsTest, SkeletonTypesComeBack)
{
    const KRudSkeleton::ESkeletonType types[] = {KRudSkeleton::eROOT, KRudSkeleton::eLIMB,
                                                 KRudSkeleton::eLIMB_NODE, KRudSkeleton::eEFFECTOR};
    for (const KRudSkeleton::ESkeletonType type : types) {
        KRudSkeleton* skeleton = KRudSkeleton::Create(mManager, "");
        skeleton->SetSkeletonType(type);
        AddNode(mManager, mSource->GetRootNode(), ("Bone" + std::to_string(type)).c_str(), skeleton);
    }
    KRudSkeleton* loose = KRudSkeleton::Create(mManager, "Loose");
    loose->SetSkeletonType(KRudSkeleton::eEFFECTOR);
    mSource->AddMember(loose);

    KRudScene* read = WriteAndImport(kForms[1]);
    ASSERT_TRUE(read);
    for (const KRudSkeleton::ESkeletonType type : types) {
        const KRudNode* node = read->FindNodeByName(("Bone" + std::to_string(type)).c_str());
        ASSERT_TRUE(node && node->GetSkeleton()) << type;
        EXPECT_EQ(node->GetSkeleton()->GetSkeletonType(), type);
    }
    const int count = KRudObject::GetSrcObjectCount<KRudSkeleton>(read);
    const KRudSkeleton* readLoose = nullptr;
    for (int i = 0; i < count; ++i) {
        const KRudSkeleton* skeleton = KRudObject::GetSrcObject<KRudSkeleton>(read, i);
        readLoose = skeleton->GetNode() ? readLoose : skeleton;
    }
    ASSERT_TRUE(readLoose);
    EXPECT_STREQ(readLoose->GetName(), "Loose");
    EXPECT_EQ(readLoose->GetSkeletonType(), KRudSkeleton::eEFFECTOR);
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
