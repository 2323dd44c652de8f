// The processors against floors measured in the same run.
//
// Referenced files: a document of 10,000 videos, each naming its own 16 KB
// file beside the document, copied into an output folder by
// KRudProcessorXRefCopy (copy, then the source's time). Floor: the same
// KFileCopy and KFileSetTime calls alone. Goal: at most 1.5 x, per video.
//
// Shader includes: a 4 MB shader with 20,000 include directives naming 200
// files, gathered by KRudProcessorShaderDependency into a new folder each
// run. Floor: reading the 201 files, one std::string_view::find pass for
// "#include" over the shader, and writing the 201 files. Goal: at most 3 x,
// per shader.
//
// Measured (Release, 8-core machine at a load of 27 to 35): files 1.09 to
// 1.40 x on tmpfs (94 to 102 us a video against 69 to 92 us), 1.12 x on
// ext4; shader 1.83 to 2.09 x on tmpfs (24 to 29 ms against 13 to 15 ms),
// 1.91 x on ext4 (42 ms against 22 ms). On ext4 the run takes minutes:
// the copies are 1.6 GB that the disk must take.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudprocessorshaderdependency.h"
#include "rudfilesdk/io/krudprocessorxrefcopy.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

constexpr int kVideos = 10000;
constexpr size_t kVideoFileSize = 16 * 1024;
constexpr int kIncludes = 20000;
constexpr int kIncludeFiles = 200;
constexpr size_t kShaderSize = 4 * 1024 * 1024;
constexpr int kRuns = 3;

void WriteFile(const std::string& path, std::string_view content)
{
    std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(content.size()));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetText(KRudProperty property, const std::string& value)
{
    const KString text(value.c_str());
    property.Set(&text, eRUD_KSTRING);
}

std::string MapName(int i) { return "maps/map" + std::to_string(i) + ".tga"; }

void CompareFileCopies(KRudSdkManager* manager, const std::string& root)
{
    std::filesystem::create_directories(root + "scene/maps");
    std::vector<std::string> sources, copies;
    std::vector<uint32_t> times;
    const std::string content(kVideoFileSize, 'm');
    KRudDocument* document = KRudDocument::Create(manager, "Scene");
    SetText(document->GetDocumentInfo()->mDocumentUrl, root + "scene/scene.rud");
    for (int i = 0; i < kVideos; ++i) {
        sources.push_back(root + "scene/" + MapName(i));
        copies.push_back(root + "floor/" + MapName(i));
        WriteFile(sources.back(), content);
        times.push_back(KFileGetModifiedTime(sources.back().c_str()));
        KRudVideo* video = KRudVideo::Create(manager, "Video");
        document->AddMember(video);
        // A relative URL stays as it is, so that every run finds its file.
        SetText(video->FindProperty("Path"), MapName(i));
    }
    std::filesystem::create_directories(root + "floor/maps");
    // A processor copies a source once in its life: each run has its own,
    // which copies every file anew.
    auto measured = [&] {
        auto* processor = KRudProcessorXRefCopy::Create(manager, "Copy");
        SetText(processor->mOutputDirectory, root + "out");
        processor->ProcessCollectionBegin(document);
        processor->ProcessCollection(document);
        processor->Destroy();
    };
    auto floor = [&] {
        for (int i = 0; i < kVideos; ++i) {
            KFileCopy(copies[i].c_str(), sources[i].c_str());
            KFileSetTime(copies[i].c_str(), times[i]);
        }
    };
    bench::Compare("10,000 referenced files, per video", kVideos, measured, floor, kRuns);
    if (ReadFile(root + "out/" + MapName(kVideos - 1)) != content)
        std::fprintf(stderr, "the copies are wrong\n");
}

void CompareShaderIncludes(KRudSdkManager* manager, const std::string& root)
{
    std::filesystem::create_directories(root + "shader");
    std::vector<std::string> files;
    for (int i = 0; i < kIncludeFiles; ++i) {
        files.push_back(root + "shader/part" + std::to_string(i) + ".fxh");
        WriteFile(files.back(), "float part" + std::to_string(i) + ";\n" + std::string(1000, ' '));
    }
    // Directives spread evenly through kShaderSize bytes of code.
    std::string shader;
    const std::string filler(kShaderSize / kIncludes - 24, 'c');
    for (int i = 0; i < kIncludes; ++i)
        shader += "#include \"part" + std::to_string(i % kIncludeFiles) + ".fxh\"\n" + filler + "\n";
    files.insert(files.begin(), root + "shader/main.fx");
    WriteFile(files.front(), shader);

    KRudBindingTable* table = KRudBindingTable::Create(manager, "Table");
    auto* processor = KRudProcessorShaderDependency::Create(manager, "Shaders");
    int run = 0;
    auto measured = [&] {
        // A new folder each run, so that no copy is numbered.
        SetText(processor->mRootProcessPath, root + "copies/" + std::to_string(run++));
        SetText(table->GetDescAbsoluteURL(), files.front());
        processor->ProcessObject(table);
    };
    int floorRun = 0;
    auto floor = [&] {
        const std::string folder = root + "floor/" + std::to_string(floorRun++) + "/";
        std::filesystem::create_directories(folder);
        size_t directives = 0;
        for (const std::string& file : files) {
            const std::string content = ReadFile(file);
            if (&file == &files.front()) {
                const std::string_view text(content);
                for (size_t at = text.find("#include"); at != std::string_view::npos;
                     at = text.find("#include", at + 8))
                    ++directives;
            }
            WriteFile(folder + std::filesystem::path(file).filename().string(), content);
        }
        bench::Escape(directives);
    };
    bench::Compare("4 MB shader, 20,000 includes", 1, measured, floor, kRuns);
    const std::string copy = ReadFile(root + "copies/0/main.fx");
    if (copy.size() != shader.size() || copy.compare(0, 20, "#include \"part0.fxh\"") != 0)
        std::fprintf(stderr, "the shader copy is wrong\n");
}

}  // namespace

RUD_BENCHMARK("processors")
{
    const std::string root = KPathGetTempDirectory().Buffer() + std::string("processors_bench/");
    std::filesystem::remove_all(root);
    KRudSdkManager* manager = KRudSdkManager::Create();
    CompareFileCopies(manager, root + "videos/");
    CompareShaderIncludes(manager, root + "shaders/");
    manager->Destroy();
    std::filesystem::remove_all(root);
    return 0;
}
