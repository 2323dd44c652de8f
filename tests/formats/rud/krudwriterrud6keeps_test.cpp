// Details of a scene that RUD 6 files keep: small scenes written by the
// RUD 6 writer and imported back with the importer, as a program does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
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

// The texts, the thumbnail (with its name) and the properties of the
// document information come back in every form, ASCII files (which have no summary) too, as the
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
        EXPECT_STREQ(readThumbnail->GetName(), "Preview");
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

// A cluster's link and associate model come back with their names.
TEST_F(KRud6KeepsTest, ClusterLinkAndAssociateModelNamesComeBack)
{
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Body", 3, {{0, 1, 2}});
    KRudSkin* skin = KRudSkin::Create(mManager, "Skin");
    ASSERT_GE(mesh->AddDeformer(skin), 0);
    const struct {
        const char* mLink;
        const char* mAssociate;
    } rows[] = {{"Hips", ""}, {"Spine", "Head"}};
    for (const auto& row : rows) {
        KRudCluster* cluster = KRudCluster::Create(mManager, (std::string(row.mLink) + "Cluster").c_str());
        cluster->SetLink(AddNode(mManager, mSource->GetRootNode(), row.mLink));
        if (*row.mAssociate)
            cluster->SetAssociateModel(AddNode(mManager, mSource->GetRootNode(), row.mAssociate));
        cluster->AddControlPointIndex(0, 1.0);
        ASSERT_TRUE(KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster));
    }

    KRudScene* read = WriteAndImport(kForms[0]);
    ASSERT_TRUE(read);
    for (const auto& row : rows) {
        const std::string name = std::string(row.mLink) + "Cluster";
        const KRudCluster* cluster = nullptr;
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCluster>(read); ++i) {
            const KRudCluster* candidate = KRudObject::GetSrcObject<KRudCluster>(read, i);
            cluster = name == candidate->GetName() ? candidate : cluster;
        }
        ASSERT_TRUE(cluster) << name;
        EXPECT_STREQ(cluster->GetLinkName().Buffer(), row.mLink);
        EXPECT_STREQ(cluster->GetAssociateModelName().Buffer(), row.mAssociate);
    }
}

// The polygons keep their groups; a mesh whose polygons are in none keeps
// them in none.
TEST_F(KRud6KeepsTest, PolygonGroupsComeBack)
{
    KRudMesh* grouped = AddMeshNode(mManager, mSource->GetRootNode(), "Grouped", 4, {{0, 1, 2}, {2, 1, 3}, {0, 3, 2}});
    grouped->SetPolygonGroup(0, 7);
    grouped->SetPolygonGroup(2, 0);
    AddMeshNode(mManager, mSource->GetRootNode(), "Plain", 3, {{0, 1, 2}});
    for (const KWriteForm& form : kForms) {
        SCOPED_TRACE(form.mName);
        KRudScene* read = WriteAndImport(form);
        ASSERT_TRUE(read);
        const KRudNode* node = read->FindNodeByName("Grouped");
        const KRudMesh* mesh = node ? node->GetMesh() : nullptr;
        ASSERT_TRUE(mesh && mesh->GetPolygonCount() == 3);
        EXPECT_EQ(mesh->GetPolygonGroup(0), 7);
        EXPECT_EQ(mesh->GetPolygonGroup(1), -1);
        EXPECT_EQ(mesh->GetPolygonGroup(2), 0);
        const KRudMesh* plain = read->FindNodeByName("Plain")->GetMesh();
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->GetPolygonGroup(0), -1);
    }
}

// A user property comes back of its own data type, not only of its value
// type: "Vector" and "Vector4" too, whose names in files are the names of
// other data types.
TEST_F(KRud6KeepsTest, UserPropertiesKeepTheirDataTypes)
{
    KRudNode* sun = AddNode(mManager, mSource->GetRootNode(), "Sun");
    AddEveryValueType(*sun);
    AddUserProperty(*sun, "Vector3D", eDT_VECTOR3D, rudDouble3{{1.0, 2.0, 3.0}});
    AddUserProperty(*sun, "Colour", eDT_COLOR, rudDouble3{{0.5, 0.25, 1.0}});
    AddUserProperty(*sun, "Shift", eDT_TRANSLATION, rudDouble3{{4.0, 5.0, 6.0}});
    AddUserProperty(*sun, "AnimatedVector", eDT_VECTOR, rudDouble3{{7.0, 8.0, 9.0}}, true);
    KRudScene* read = WriteAndImport(kForms[1]);
    ASSERT_TRUE(read && read->FindNodeByName("Sun"));
    const KRudNode* readSun = read->FindNodeByName("Sun");
    int count = 0;
    for (KRudProperty property = sun->GetFirstProperty(); property.IsValid();
         property = sun->GetNextProperty(property)) {
        if (!property.GetFlag(eFLAG_USER_DEFINED))
            continue;
        ++count;
        const KRudProperty back = readSun->FindProperty(property.GetName().Buffer());
        ASSERT_TRUE(back.IsValid()) << property.GetName().Buffer();
        EXPECT_STREQ(back.GetPropertyDataType().GetName(), property.GetPropertyDataType().GetName());
        EXPECT_TRUE(back.CompareValue(property)) << property.GetName().Buffer();
    }
    EXPECT_EQ(count, 25);
}

// A shape keeps its own name beside the one its geometry keeps it under.
TEST_F(KRud6KeepsTest, ShapeNamesComeBack)
{
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Hull", 3, {{0, 1, 2}});
    KRudShape* shape = KRudShape::Create(mManager, "DentShape");
    shape->InitControlPoints(3);
    shape->GetControlPoints()[1][2] = 2.5;
    ASSERT_EQ(mesh->AddShape(shape, "Dent"), 0);
    for (const KWriteForm& form : {kForms[0], kForms[1]}) {
        SCOPED_TRACE(form.mName);
        KRudScene* read = WriteAndImport(form);
        ASSERT_TRUE(read);
        KRudMesh* hull = read->FindNodeByName("Hull")->GetMesh();
        ASSERT_TRUE(hull && hull->GetShapeCount() == 1);
        EXPECT_STREQ(hull->GetShapeName(0), "Dent");
        EXPECT_STREQ(hull->GetShape(0)->GetName(), "DentShape");
        EXPECT_EQ(hull->GetShape(0)->GetControlPoints()[1][2], 2.5);
    }
}

// A value a version name's files cannot hold is written in its nearest
// form (wider numbers as numbers, distances and dates as their text) and
// named in the warnings with its type; a blob, which has none there, is
// left out with a warning; smoothing by polygon is written by edge with a
// warning naming the mesh.
TEST_F(KRud6KeepsTest, OlderVersionsWriteValuesInTheirNearestFormWithWarnings)
{
    KRudNode* sun = AddNode(mManager, mSource->GetRootNode(), "Sun");
    AddEveryValueType(*sun);
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Hull", 4, {{0, 1, 2}, {2, 1, 3}});
    mesh->CreateLayer();
    auto* smoothing = NewElement<KRudLayerElementSmoothing>(*mesh, KRudLayerElement::eBY_POLYGON,
                                                           KRudLayerElement::eDIRECT);
    FillDirect(*smoothing, 2, [](int p) { return p + 1; });
    mesh->GetLayer(0)->SetSmoothing(smoothing);

    const struct {
        const char* mName;
        const char* mType;
    } integers[] = {{"Byte", "Byte"}, {"UByte", "UByte"}, {"Short", "Short"}, {"UShort", "UShort"}},
      numbers[] = {{"UInt", "UInteger"}, {"Int64", "LongLong"}, {"UInt64", "ULongLong"}, {"Half", "HalfFloat"}},
      texts[] = {{"Distance", "Distance"}, {"Date", "DateTime"}};
    for (const char* version : {"RUD200900", "RUD200611"}) {
        SCOPED_TRACE(version);
        const bool older = std::string(version) == "RUD200611";
        KRudScene* read = WriteAndImport(kForms[0], version);
        ASSERT_TRUE(read && read->FindNodeByName("Sun"));
        const KRudNode* readSun = read->FindNodeByName("Sun");
        const auto expectNearest = [&](const auto& rows, const char* nearest, bool converted) {
            for (const auto& row : rows) {
                const KRudProperty back = readSun->FindProperty(row.mName);
                ASSERT_TRUE(back.IsValid()) << row.mName;
                EXPECT_STREQ(back.GetPropertyDataType().GetName(), converted ? nearest : row.mType);
                EXPECT_TRUE(back.CompareValue(sun->FindProperty(row.mName))) << row.mName;
                EXPECT_EQ(mWriteWarnings.find('"' + std::string(row.mType) + '"') != std::string::npos,
                          converted) << row.mName;
            }
        };
        expectNearest(integers, "Integer", true);
        expectNearest(numbers, "Number", true);
        expectNearest(texts, "KString", older);
        EXPECT_EQ(readSun->FindProperty("Blob").IsValid(), !older);
        EXPECT_EQ(mWriteWarnings.find("Blob") != std::string::npos, older);
        EXPECT_EQ(mWriteWarnings.find("\"Hull\"") != std::string::npos, older);
        // What the version holds is written as it is.
        EXPECT_STREQ(readSun->FindProperty("Int").GetPropertyDataType().GetName(), "Integer");
        EXPECT_EQ(mWriteWarnings.find("\"Integer\" written"), std::string::npos);
    }
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
