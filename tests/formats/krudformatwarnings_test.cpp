// Whatever the format, a program reads what an import or export changed or
// left out from GetWarnings, as the importer and the registry's writers
// hand it, with or without a user notification on the manager; the
// Collada plug-ins also give it to the notification's entry when one is
// set.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"
#include "tests/formats/3ds/k3dsreadfiles.h"
#include "tests/formats/rud/krudrud6testscene.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

// The entry the Collada plug-ins (and a missing plug-in) report under.
constexpr int kPluginEntry = 6;

class KFormatWarningsTest : public KWriterSceneTest {
protected:
    // A new manager and scene, for the next case.
    void Restart()
    {
        mManager.reset();
        SetUp();
    }

    // Runs run (an import or export, true when it succeeded) on a fresh
    // manager without a notification, then on one with: each time a
    // warning names named, and, with a notification, a detail of the
    // plug-in entry says the same when notifiedToo.
    void ExpectWarnedEitherWay(const std::string& what, const char* named, bool notifiedToo,
                               const std::function<bool()>& run)
    {
        for (const bool notified : {false, true}) {
            SCOPED_TRACE(what + (notified ? " with a notification" : " without a notification"));
            Restart();
            if (notified)
                SetNotification();
            ASSERT_TRUE(run());
            const std::string warning = WarningNaming(named);
            EXPECT_FALSE(warning.empty()) << mWarnings;
            if (notified && notifiedToo)
                EXPECT_EQ(NotifiedNaming(named), warning);
        }
    }

    // A notification with the entry the plug-ins report under, as a
    // program that knows of it would set.
    void SetNotification()
    {
        auto* notification = new KRudUserNotification;
        notification->AddEntry(kPluginEntry, "Plug-in", "", 2);
        mManager->SetUserNotification(notification);
    }

    // The detail of the plug-in entry that names name; empty when none.
    std::string NotifiedNaming(const std::string& name) const
    {
        const KRudUserNotification* notification = mManager->GetUserNotification();
        const KRudUserNotificationEntry* entry = notification ? notification->FindEntry(kPluginEntry) : nullptr;
        for (int i = 0; entry && i < entry->GetDetailCount(); ++i) {
            const std::string detail = entry->GetDetail(i).Buffer();
            if (detail.find(name) != std::string::npos)
                return detail;
        }
        return std::string();
    }

    // The line of mWarnings that names name; empty when none.
    std::string WarningNaming(const std::string& name) const
    {
        for (const std::string& line : Lines(mWarnings)) {
            if (line.find(name) != std::string::npos)
                return line;
        }
        return std::string();
    }

    // Imports the file as a program does; whether the import succeeded,
    // with its warnings in mWarnings.
    bool Import(const std::string& path)
    {
        KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
        const bool imported = importer->Initialize(path.c_str()) && importer->Import(mScene);
        KString warnings;
        importer->GetWarnings(warnings);
        mWarnings = warnings.Buffer();
        importer->Destroy();
        return imported;
    }

    // Writes the scene with the registry's writer of the path's extension;
    // whether the write succeeded, with its warnings in mWarnings.
    bool Export(const std::string& path)
    {
        const KRudIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
        KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
        int format = -1;
        std::unique_ptr<KRudWriter> writer(registry->DetectWriterFileFormat(path.c_str(), format)
                                               ? registry->CreateWriter(*mManager, *exporter, format)
                                               : nullptr);
        bool written = false;
        if (writer) {
            KRudStreamOptions* options = writer->GetWriteOptions();
            written = writer->FileCreate(path.c_str()) && writer->Write(mScene, options);
            written = writer->FileClose() && written;
            KString warnings;
            writer->GetWarnings(warnings);
            mWarnings = warnings.Buffer();
            if (options)
                options->Destroy();
        }
        writer.reset();
        exporter->Destroy();
        return written;
    }

    // Lights, a mesh whose material shows a texture file that is no image,
    // and a NURBS surface without control points, which makes no mesh.
    void BuildSceneToWrite()
    {
        KRudSurfaceMaterial* paint = Material("Paint", {1, 1, 1});
        const std::string notes = mFolder.Path("notes.txt");
        KScratchFolder::SetContent(notes, "not an image\n");
        DiffuseTexture(paint, notes);
        Materials(MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), {paint}, {0});
        KRudLight* spot = KRudLight::Create(mManager.get(), "");
        const int spotType = KRudLight::eSPOT;
        spot->LightType.Set(&spotType, eRUD_INTEGER);
        SetNumber(spot, "HotSpot", 20.0);
        KRudNode* spotNode = KRudNode::CreateInScene(mScene, "Spot");
        mScene->GetRootNode()->AddChild(spotNode);
        spotNode->SetNodeAttribute(spot);
        KRudNode* sheet = KRudNode::CreateInScene(mScene, "Sheet");
        mScene->GetRootNode()->AddChild(sheet);
        sheet->SetNodeAttribute(KRudNurb::Create(mManager.get(), "Sheet"));
    }
};

TEST_F(KFormatWarningsTest, EveryReaderTellsItsWarningsWithOrWithoutANotification)
{
    // A small file per reader that gives a known warning, naming an object.
    const struct {
        const char* mFile;
        std::function<void(const std::string& path)> mWrite;
        const char* mNamed;
        bool mNotified;  // also told to the notification's plug-in entry
    } cases[] = {
        {"scene.rud",
         [](const std::string& path) {
             using namespace rud6test;
             // Parameters of a plug-in the manager lacks.
             ASSERT_TRUE(WriteFile(path, Form::eBINARY, [](KRud& rud) {
                 Block(rud, "Definitions", [](KRud& types) { ObjectType(types, "PluginParameters", 1); });
                 Block(rud, "Objects", [](KRud& objects) {
                     Object(objects, "PluginParameters", "Ghost", "1.0", [](KRud&) {});
                 });
             }));
         },
         "Ghost", true},
        {"scene.dxf",
         [](const std::string& path) {
             // An entity of a kind not read.
             KScratchFolder::SetContent(path, "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n0\nENDSEC\n0\nEOF\n");
         },
         "SPLINE", false},
        {"scene.obj",
         [](const std::string& path) {
             // A statement of no keyword the format knows.
             KScratchFolder::SetContent(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nfrobnicate 1\n");
         },
         "frobnicate", false},
        {"scene.3ds",
         [](const std::string& path) {
             // A mesh whose frame has axes of no length.
             k3dstest::MeshRecipe mesh = k3dstest::Cube("ODD");
             std::fill(std::begin(mesh.mLocalAxes), std::end(mesh.mLocalAxes), 0.0f);
             k3dstest::FileBuilder file;
             file.Mesh(mesh).Node(k3dstest::NodeRecipe{"ODD"});
             ASSERT_TRUE(file.Write(path));
         },
         "ODD", false},
        {"scene.dae",
         [](const std::string& path) {
             // A light's attenuation, which a light of the scene cannot hold.
             KScratchFolder::SetContent(
                 path,
                 "<?xml version=\"1.0\"?>\n"
                 "<COLLADA version=\"1.4.1\"><asset/>"
                 "<library_lights><light id=\"Lamp\"><technique_common><point>"
                 "<color>1 1 1</color><quadratic_attenuation>0.1</quadratic_attenuation>"
                 "</point></technique_common></light></library_lights>"
                 "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"LampNode\">"
                 "<instance_light url=\"#Lamp\"/></node></visual_scene></library_visual_scenes>"
                 "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n");
         },
         "quadratic_attenuation", true},
    };
    for (const auto& c : cases) {
        ExpectWarnedEitherWay(c.mFile, c.mNamed, c.mNotified, [&] {
            const std::string path = mFolder.Path(c.mFile);
            c.mWrite(path);
            return Import(path);
        });
    }
}

TEST_F(KFormatWarningsTest, EveryWriterTellsItsWarningsWithOrWithoutANotification)
{
    const struct {
        const char* mFile;
        const char* mNamed;
        bool mNotified;
        const char* mSwitch;  // an option the case turns on, or null
    } cases[] = {
        {"out.rud", "notes.txt", false, kRudExportEmbedded}, {"out.dxf", "Sheet", false, nullptr},
        {"out.3ds", "notes.txt", false, nullptr},          {"out.obj", "notes.txt", false, nullptr},
        {"out.dae", "Spot", true, nullptr},
    };
    for (const auto& c : cases) {
        ExpectWarnedEitherWay(c.mFile, c.mNamed, c.mNotified, [&] {
            BuildSceneToWrite();
            if (c.mSwitch)
                Settings().SetBoolProp(c.mSwitch, true);
            const bool exported = Export(mFolder.Path(c.mFile));
            if (c.mSwitch)
                Settings().SetBoolProp(c.mSwitch, false);
            return exported;
        });
    }
}

}  // namespace
}  // namespace rudsdk_20102
