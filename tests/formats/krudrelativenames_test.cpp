// A name means the file it meant when the file that holds it was read. A
// model read by a relative name from its own folder keeps its image when
// the program moves elsewhere before writing it: every writer's file, read
// from yet another folder, shows the model's image, never another model's
// image of the same name lying beside the output. A map whose image is not
// beside its file is not taken from the working folder, where an image of
// its name lies: it keeps its name, with no image, and a warning names it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/formats/support/krudtexturedtree.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;
using namespace texturedtree;

class KRelativeReadTest : public KTextureTreeTest {};

TEST_P(KRelativeReadTest, AModelReadByARelativeNameKeepsItsImageWhereverItIsWritten)
{
    for (const char* folder : {"model", "out", "writer", "reader"})
        fs::create_directory(mFolder.Path(folder));
    KScratchFolder::SetContent(mFolder.Path("model/model.obj"), "mtllib model.mtl\n"
                                                                 "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                                                 "vt 0 0\nvt 1 0\nvt 0 1\n"
                                                                 "usemtl Paint\nf 1/1 2/2 3/3\n");
    KScratchFolder::SetContent(mFolder.Path("model/model.mtl"), "newmtl Paint\nKd 1 1 1\nmap_Kd a.png\n");
    KScratchFolder::SetContent(mFolder.Path("model/a.png"), ImageBytes("model"));
    // Another model's image of the same name, where a conversion of that
    // model put it.
    KScratchFolder::SetContent(mFolder.Path("out/a.png"), ImageBytes("another model"));
    KRudScene* model = nullptr;
    {
        const KCurrentFolder here(mFolder.Path("model"));
        model = Read("model.obj");
    }
    const std::string written = mFolder.Path("out/two." + GetParam().mExtension);
    {
        const KCurrentFolder writer(mFolder.Path("writer"));
        const KWriteOutcome outcome = WriteScene(written, model);
        ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    }
    const KCurrentFolder reader(mFolder.Path("reader"));
    KRudScene& read = *Read(written);
    const int textures = KRudObject::GetSrcObjectCount<KRudTexture>(&read);
    // DXF files hold no textures.
    EXPECT_EQ(textures == 0, GetParam().mExtension == "dxf");
    for (int i = 0; i < textures; ++i) {
        const std::string file = KRudObject::GetSrcObject<KRudTexture>(&read, i)->GetFileName();
        EXPECT_EQ(KScratchFolder::Content(file), ImageBytes("model")) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, KRelativeReadTest, ::testing::ValuesIn(EveryWriterRow()), EveryWriterRowName);

class KMapImageTest : public KTextureTreeTest {};

// The row's file, written beside its map's image, is read after the image
// went from there and one of its name lies in the working folder.
TEST_P(KMapImageTest, AMapWhoseImageIsNotBesideItsFileIsNotTakenFromTheWorkingFolder)
{
    fs::create_directory(mFolder.Path("model"));
    fs::create_directory(mFolder.Path("work"));
    const std::string image = mFolder.Path("model/LOWER.PNG");
    KScratchFolder::SetContent(image, ImageBytes("model"));
    KRudScene* scene = KRudScene::Create(mManager.get(), "Scene");
    KRudSurfacePhong* material = KRudSurfacePhong::Create(mManager.get(), "Paint");
    scene->AddMember(material);
    AddBox(*scene, {material});
    KRudTexture* texture = KRudTexture::Create(mManager.get(), "Paint");
    scene->AddMember(texture);
    texture->SetFileName(image.c_str());
    material->FindProperty("DiffuseColor").ConnectSrcObject(texture);
    const std::string path = mFolder.Path("model/scene." + GetParam().mExtension);
    const KWriteOutcome outcome = WriteScene(path, scene);
    ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    // The image, and any copy of it the writer made, go.
    for (const auto& entry : fs::directory_iterator(mFolder.Path("model"))) {
        if (KScratchFolder::Content(entry.path().string()) == ImageBytes("model"))
            fs::remove(entry.path());
    }
    KScratchFolder::SetContent(mFolder.Path("work/LOWER.PNG"), ImageBytes("working folder"));

    const KCurrentFolder work(mFolder.Path("work"));
    KRudScene* read = Read(path);
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(read), 1);
    const KRudTexture& map = *KRudObject::GetSrcObject<KRudTexture>(read, 0);
    EXPECT_EQ(map.GetFileName(), image);
    EXPECT_FALSE(fs::exists(map.GetFileName())) << map.GetFileName();
    EXPECT_STREQ(map.GetRelativeFileName(), "LOWER.PNG");
    EXPECT_NE(mReadWarnings.find("LOWER.PNG"), std::string::npos) << mReadWarnings;
}

// The writers whose maps name their images by a name of their own.
std::vector<KWriterRow> MapNamingWriterRows()
{
    std::vector<KWriterRow> rows;
    for (const KWriterRow& row : EveryWriterRow()) {
        if (row.mExtension == "3ds" || row.mExtension == "obj" || row.mExtension == "dae")
            rows.push_back(row);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(MapNamingWriters, KMapImageTest, ::testing::ValuesIn(MapNamingWriterRows()),
                         EveryWriterRowName);

}  // namespace
}  // namespace rudsdk_20102
