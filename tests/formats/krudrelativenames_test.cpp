// A name means the file it meant when the file that holds it was read. A
// model read by a relative name from its own folder keeps its image when
// the program moves elsewhere before writing it: every writer's file, read
// from yet another folder, shows the model's image, never another model's
// image of the same name lying beside the output. A map whose image is not
// beside its file is not taken from the working folder, where an image of
// its name lies: it keeps its name, with no image, and a warning names it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/support/krudtexturedtree.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;
using namespace texturedtree;

// The file at path read by the importer from where the program stands; its
// warnings in warnings.
KRudScene* ReadFile(KRudSdkManager& manager, const std::string& path, std::string& warnings)
{
    KRudScene* scene = KRudScene::Create(&manager, "");
    KRudImporter* importer = KRudImporter::Create(&manager, "");
    EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene))
        << path << ": " << importer->GetLastErrorString();
    KString text;
    importer->GetWarnings(text);
    warnings = text.Buffer();
    importer->Destroy();
    return scene;
}

class KRelativeReadTest : public KEveryWriterTest {};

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
    std::string warnings;
    {
        const KCurrentFolder model(mFolder.Path("model"));
        mScene = ReadFile(*mManager, "model.obj", warnings);
    }
    const std::string written = mFolder.Path("out/two." + GetParam().mExtension);
    {
        const KCurrentFolder writer(mFolder.Path("writer"));
        const KWriteOutcome outcome = Write(written);
        ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    }
    const KCurrentFolder reader(mFolder.Path("reader"));
    KRudScene& read = *ReadFile(*mManager, written, warnings);
    const int textures = KRudObject::GetSrcObjectCount<KRudTexture>(&read);
    // DXF files hold no textures.
    EXPECT_EQ(textures == 0, GetParam().mExtension == "dxf");
    for (int i = 0; i < textures; ++i) {
        const std::string file = KRudObject::GetSrcObject<KRudTexture>(&read, i)->GetFileName();
        EXPECT_EQ(KScratchFolder::Content(file), ImageBytes("model")) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, KRelativeReadTest, ::testing::ValuesIn(EveryWriterRow()), EveryWriterRowName);

// Each format whose maps name images by a name of their own: its file,
// written beside its image, is read after the image went from there and
// one of its name lies in the working folder.
TEST(KMapImageTest, AMapWhoseImageIsNotBesideItsFileIsNotTakenFromTheWorkingFolder)
{
    for (const char* extension : {"3ds", "dae", "obj"}) {
        SCOPED_TRACE(extension);
        KScratchFolder folder;
        KManagerPtr manager = MakeManager();
        fs::create_directory(folder.Path("model"));
        fs::create_directory(folder.Path("work"));
        const std::string image = folder.Path("model/LOWER.PNG");
        KScratchFolder::SetContent(image, ImageBytes("model"));
        KRudScene* scene = KRudScene::Create(manager.get(), "Scene");
        KRudSurfacePhong* material = KRudSurfacePhong::Create(manager.get(), "Paint");
        scene->AddMember(material);
        AddBox(*scene, {material});
        KRudTexture* texture = KRudTexture::Create(manager.get(), "Paint");
        scene->AddMember(texture);
        texture->SetFileName(image.c_str());
        material->FindProperty("DiffuseColor").ConnectSrcObject(texture);

        const std::string path = folder.Path(std::string("model/scene.") + extension);
        const KRudIOPluginRegistry& registry = *manager->GetIOPluginRegistry();
        int format = -1;
        ASSERT_TRUE(registry.DetectWriterFileFormat(path.c_str(), format));
        KRudExporter* exporter = KRudExporter::Create(manager.get(), "");
        std::unique_ptr<KRudWriter> writer(registry.CreateWriter(*manager, *exporter, format));
        KRudStreamOptions* options = writer->GetWriteOptions();
        ASSERT_TRUE(writer->FileCreate(path.c_str()));
        EXPECT_TRUE(writer->Write(scene, options));
        EXPECT_TRUE(writer->FileClose());
        options->Destroy();
        writer.reset();
        exporter->Destroy();
        for (const auto& entry : fs::directory_iterator(folder.Path("model"))) {
            if (entry.path().extension() != std::string(".") + extension &&
                KScratchFolder::Content(entry.path().string()) == ImageBytes("model"))
                fs::remove(entry.path());
        }
        KScratchFolder::SetContent(folder.Path("work/LOWER.PNG"), ImageBytes("working folder"));

        const KCurrentFolder work(folder.Path("work"));
        std::string warnings;
        KRudScene* read = ReadFile(*manager, path, warnings);
        ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(read), 1);
        const KRudTexture& map = *KRudObject::GetSrcObject<KRudTexture>(read, 0);
        EXPECT_EQ(map.GetFileName(), image);
        EXPECT_FALSE(fs::exists(map.GetFileName())) << map.GetFileName();
        EXPECT_STREQ(map.GetRelativeFileName(), "LOWER.PNG");
        EXPECT_NE(warnings.find("LOWER.PNG"), std::string::npos) << warnings;
    }
}

}  // namespace
}  // namespace rudsdk_20102
