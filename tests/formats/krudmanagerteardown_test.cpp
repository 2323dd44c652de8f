// A manager destroyed first, while an importer it made holds a reader open
// on a file it has read and the caller still holds the writer that wrote
// it: the importer and its reader go with the manager, the writer after
// it, and neither touches anything the manager has already released.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudimporter.h"
#include "tests/formats/rud/krudrud7scene.h"
#include "tests/formats/support/krudwritermakers.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

// An RUD 6 writer of the variant that stores property templates, which the
// readers make objects of.
std::unique_ptr<KRudWriter> MakeRud6TemplateWriter(KRudSdkManager& manager, KRudExporter& exporter)
{
    std::unique_ptr<KRudWriter> writer = MakeRud6Writer<KRudWriterRud6::eBINARY>(manager, exporter);
    writer->SetFileVersionName("RUD200900v7");
    return writer;
}

struct KTeardownCase {
    const char* mName;
    const char* mExtension;
    KMakeWriter mMake;  // null for RUD 7, which no writer makes: its fields are written here
};

class KManagerTeardownTest : public KWriterSceneTest, public ::testing::WithParamInterface<KTeardownCase> {};

TEST_P(KManagerTeardownTest, TheManagerGoesBeforeTheImporterAndWriterOfAFile)
{
    const KTeardownCase& form = GetParam();
    const std::string path = mFolder.Path(std::string("scene") + form.mExtension);
    std::unique_ptr<KRudWriter> writer;
    if (form.mMake) {
        KRudSurfaceMaterial* paint = Material("Paint", {1, 0, 0});
        Materials(MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), {paint}, {0});
        writer = form.mMake(*mManager, *KRudExporter::Create(mManager.get(), ""));
        ASSERT_TRUE(writer->FileCreate(path.c_str()) && writer->Write(mScene, writer->GetWriteOptions()) &&
                    writer->FileClose());
    } else {
        ASSERT_TRUE(rud6test::WriteFile(path, rud6test::Form::eBINARY, rud7test::WriteScene, {}, nullptr, 7000));
    }

    KRudScene* read = KRudScene::Create(mManager.get(), "Read");
    KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
    ASSERT_TRUE(importer->Initialize(path.c_str()) && importer->Import(read)) << importer->GetLastErrorString();
    EXPECT_GT(read->GetRootNode()->GetChildCount(), 0);
    // The exporter, the importer with its reader, the write options and
    // both scenes are the manager's; the writer is the caller's.
    mManager.reset();
    writer.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, KManagerTeardownTest,
    ::testing::Values(KTeardownCase{"Rud5Binary", ".rud", MakeRud5Writer<KRudWriterRud::eBINARY>},
                      KTeardownCase{"Rud5Ascii", ".rud", MakeRud5Writer<KRudWriterRud::eASCII>},
                      KTeardownCase{"Rud6Binary", ".rud", MakeRud6Writer<KRudWriterRud6::eBINARY>},
                      KTeardownCase{"Rud6Ascii", ".rud", MakeRud6Writer<KRudWriterRud6::eASCII>},
                      KTeardownCase{"Rud6Templates", ".rud", MakeRud6TemplateWriter},
                      KTeardownCase{"Rud7Binary", ".rud", nullptr},
                      KTeardownCase{"Collada", ".dae", MakeWriter<KRudWriterCollada>},
                      KTeardownCase{"ThreeDS", ".3ds", MakeWriter<KRudWriter3DS>},
                      KTeardownCase{"Obj", ".obj", MakeWriter<KRudWriterObj>},
                      KTeardownCase{"Dxf", ".dxf", MakeWriter<KRudWriterDxf>}),
    [](const ::testing::TestParamInfo<KTeardownCase>& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rudsdk_20102
