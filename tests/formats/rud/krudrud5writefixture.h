#ifndef TESTS_FORMATS_RUD_KRUDRUD5WRITEFIXTURE_H
#define TESTS_FORMATS_RUD_KRUDRUD5WRITEFIXTURE_H

// A fixture that writes the source scene with the RUD 5 writer into the
// read fixture's folder and imports files back through an importer, which
// picks the reader by the file's version.

#include <string>

#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "tests/formats/rud/krudrud6writefixture.h"

namespace rudsdk_20102 {
namespace rud6test {

class KWriterRud5Fixture : public KWriterRud6Fixture {
protected:
    void SetUp() override
    {
        KWriterRud6Fixture::SetUp();
        mExporter = KRudExporter::Create(mManager, "");
    }
    void TearDown() override
    {
        mExporter->Destroy();
        KWriterRud6Fixture::TearDown();
    }

    // Writes the source scene to path in the mode (options: the writer's
    // own when null); whether the write and the close succeeded. The
    // writer's last error goes to mWriteError, its text to mWriteErrorText,
    // its warnings to mWriteWarnings.
    bool WriteRud5(const std::string& path, int mode = KRudWriterRud::eBINARY,
                   const char* version = "", KRudStreamOptions* given = nullptr)
    {
        return WriteSceneRud5(*mSource, path, mode, version, given);
    }

    // WriteRud5 of another scene than the source: one read back, say.
    bool WriteSceneRud5(KRudScene& scene, const std::string& path, int mode = KRudWriterRud::eBINARY,
                        const char* version = "", KRudStreamOptions* given = nullptr)
    {
        KRudWriterRud writer(*mManager, *mExporter, 0);
        writer.SetFileMode(mode);
        writer.SetFileVersionName(version);
        KRudStreamOptions* options = given ? given : writer.GetWriteOptions();
        const bool written = writer.FileCreate(path.c_str()) && writer.Write(&scene, options);
        const bool closed = writer.FileClose();
        if (!given)
            options->Destroy();
        KeepOutcome(writer);
        return written && closed;
    }

    // Imports path into mScene through an importer, as applications do.
    bool Import(const std::string& path)
    {
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        const bool imported = importer->Initialize(path.c_str()) && importer->Import(mScene);
        mImportError = importer->GetLastErrorString();
        importer->Destroy();
        return imported;
    }

    KRudNode* Read(const char* name) const { return mScene->FindNodeByName(name); }

    KRudExporter* mExporter = nullptr;
    std::string mImportError;
};

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD5WRITEFIXTURE_H
