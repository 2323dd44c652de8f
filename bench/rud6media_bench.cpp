// Extraction of embedded media during a RUD 6 import: 4,000 videos that all
// record the same file name (each clash goes to the next numbered
// subfolder of the media folder) against a floor measured in the same run,
// the import of 4,000 videos of distinct names. Every video embeds 64 bytes
// and keeps its original format, so that the figure is the extraction's.
// Each import reads its own copy of the scene into a new media folder.
//
// The goal is at most 1.5 x the floor per video.
//
// Measured (Release, ext4, 8-core machine at a load of 12 to 18): 1.17 to
// 1.44 x, 77 to 118 us a video against 65 to 97 us, the difference being
// the folder each clash makes (1.12 x on tmpfs). While each clash tried
// the numbered subfolders from 1 again: 13.5 ms a video, 114 x, 54 s for
// the 4,000.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"

using namespace rudsdk_20102;

namespace {

constexpr int kVideos = 4000;
constexpr int kRuns = 7;

// kVideos videos whose "Path" is made by name(i), each embedding 64 bytes.
bool WriteVideosFile(const std::string& path, std::string (*name)(int))
{
    KRud rud;
    if (!rud.ProjectCreateFile(path.c_str(), 6100, true) || !rud.ProjectWriteHeader())
        return false;
    rudbench::Block(rud, "Definitions");
    rud.FieldWriteBegin("ObjectType");
    rud.FieldWriteString("Video");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Count", kVideos);
    rudbench::EndBlock(rud);
    rudbench::EndBlock(rud);
    rudbench::Block(rud, "Objects");
    const std::vector<char> content(64, 'v');
    for (int i = 0; i < kVideos; ++i) {
        rud.FieldWriteBegin("Video");
        rud.FieldWriteString(("Video::Clip" + std::to_string(i)).c_str());
        rud.FieldWriteString("Clip");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 101);
        rud.FieldWriteNamedInt("OriginalFormat", 1);
        rudbench::Block(rud, "Properties60");
        rud.FieldWriteBegin("Property");
        rud.FieldWriteString("Path");
        rud.FieldWriteString("KString");
        rud.FieldWriteString("");
        rud.FieldWriteString(name(i).c_str());
        rud.FieldWriteEnd();
        rudbench::EndBlock(rud);
        rud.FieldWriteBegin("Content");
        rud.FieldWriteRaw(content.data(), int(content.size()));
        rud.FieldWriteEnd();
        rudbench::EndBlock(rud);
    }
    rudbench::EndBlock(rud);
    rud.ProjectCloseSection();
    return rud.ProjectClose() && rud.GetLastErrorID() == -1;
}

std::string SameName(int i) { return "/shot/" + std::to_string(i) + "/clip.avi"; }
std::string DistinctName(int i) { return "/shot/clip" + std::to_string(i) + ".avi"; }

// Imports the next copy of a scene: run k reads folder/k/scene.rud.
struct Copies {
    std::string mFolder;
    int mNext = 0;

    void Import(KRudSdkManager* manager)
    {
        rudbench::Import(manager, mFolder + std::to_string(mNext++) + "/scene.rud");
    }
};

}  // namespace

RUD_BENCHMARK("rud6media")
{
    const std::string root = KPathGetTempDirectory().Buffer() + std::string("rud6media_bench/");
    std::filesystem::remove_all(root);
    Copies same{root + "same/"};
    Copies distinct{root + "distinct/"};
    for (Copies* copies : {&same, &distinct}) {
        const std::string first = copies->mFolder + "0/scene.rud";
        std::filesystem::create_directories(copies->mFolder + "0");
        if (!WriteVideosFile(first, copies == &same ? SameName : DistinctName)) {
            std::fprintf(stderr, "cannot write %s\n", first.c_str());
            return 1;
        }
        for (int run = 1; run < kRuns; ++run) {
            const std::string folder = copies->mFolder + std::to_string(run);
            std::filesystem::create_directories(folder);
            std::filesystem::copy_file(first, folder + "/scene.rud");
        }
    }

    KRudSdkManager* manager = KRudSdkManager::Create();
    auto measured = [&] {
        same.Import(manager);
        manager->DestroyAllObjects(nullptr, false);
    };
    auto floor = [&] {
        distinct.Import(manager);
        manager->DestroyAllObjects(nullptr, false);
    };
    bench::Compare("4,000 same-name videos, per video", kVideos, measured, floor, kRuns);
    manager->Destroy();
    std::filesystem::remove_all(root);
    return 0;
}
