// Writes the seeds of the 3DS fuzz targets through the toolkit when
// RUD_FUZZ_SEED_DIR names a folder (fuzz/corpus/3ds/ to refresh them);
// otherwise checks that each seed writes and loads back cleanly.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dsscene.h"
#include "tests/formats/3ds/k3dstestsupport.h"

namespace k3dstest {
namespace {

using Seeds3dsTest = Toolkit3dsTest;

// A file name paired with the function that fills an initialized database. A plain function and a
// lambda both fit the one field.
struct Seed {
    const char* mName;
    std::function<void(Database3ds*)> mBuild;
};

TEST_F(Seeds3dsTest, EverySeedWritesAndLoadsBack)
{
    const Seed seeds[] = {
        {"scene.3ds", BuildScene},
        {"records.3ds", PutSampleRecords},
        {"empty_mesh_file.3ds", [](Database3ds* database) { CreateNewDatabase3ds(database, eDB3DS_MESH_FILE); }},
        {"project.3ds",
         [](Database3ds* database) {
             // A new project file already has its MDATA chunk, which the search finds, so the
             // mesh, light and camera go inside it and not beside it.
             CreateNewDatabase3ds(database, eDB3DS_PROJECT_FILE);
             Chunk3ds* meshData = nullptr;
             FindChunk3ds(database->mTop, MDATA, &meshData);
             AddTriangleMesh(meshData, "TRI");
             AddLightAndCamera(meshData);
         }},
        {"material_library.3ds",
         [](Database3ds* database) {
             CreateNewDatabase3ds(database, eDB3DS_MATERIAL_FILE);
             AddMaterial(database->mTop, "STEEL");
             AddMaterial(database->mTop, "GLASS");
         }},
    };
    // Unset or empty means no folder. Without the test for empty, the seeds would go to the root,
    // as "/scene.3ds".
    const char* folder = std::getenv("RUD_FUZZ_SEED_DIR");
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.mName);
        InitDatabase3ds(&mDatabase);
        seed.mBuild(mDatabase);
        const std::string bytes = Write(mDatabase);
        ReleaseDatabase3ds(&mDatabase);
        if (folder && *folder)
            KTestDirectory::SetContent(std::string(folder) + "/" + seed.mName, bytes);
        // The check runs whether or not the seed was kept. Load writes the bytes to the test's own
        // folder, so the seed folder is never read.
        Load(bytes);
        EXPECT_TRUE(Errors().empty());
        ReleaseDatabase3ds(&mDatabase);
        // Load leaves its file open for the chunks' data, so the database goes first and the file
        // after it.
        CloseAllFiles3ds();
    }
}

}  // namespace
}  // namespace k3dstest
