// Embedding one 64 MB media file in a binary RUD 6 export against a floor
// measured in the same run: a copy of the same file with KFileCopy. The
// export writes a scene holding one video of that file with the "EMBEDDED"
// option on; everything but the media is a few hundred bytes. The peak of
// the bytes held through the allocation hooks shows that the content is
// streamed, not held.
//
// The goals are at most 1.3 x the floor and a peak under 4 MB.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rud6write.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/base/kimagesamples.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

constexpr size_t kMediaBytes = size_t(64) << 20;
constexpr int kRuns = 5;

}  // namespace

RUD_BENCHMARK("rud6embed")
{
    const std::string stem =
        std::string(KPathGetTempDirectory().Buffer()) + "/rud6embed_" + std::to_string(getpid());
    const std::string media = stem + "_media.png";
    const std::string exported = stem + "_exported.rud";
    const std::string copied = stem + "_copied.png";
    {
        // An image's header, which embedding asks for, and then bytes.
        const std::string header = imagesample::PngHeader(4096, 4096);
        std::vector<char> bytes(kMediaBytes);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = i < header.size() ? header[i] : char(i * 131 + (i >> 12));
        FILE* file = std::fopen(media.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            std::fprintf(stderr, "could not write the media file\n");
            return 1;
        }
        std::fclose(file);
    }
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudScene* scene = KRudScene::Create(manager, "Embed");
    KRudVideo* video = KRudVideo::Create(manager, "Clip");
    video->SetFileName(media.c_str());
    scene->AddMember(video);
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Rud|EMBEDDED", true);

    int failures = 0;
    auto write = [&] { failures += !ExportRud6(*manager, *scene, exported, KRudWriterRud6::eBINARY); };
    auto copy = [&] { failures += !KFileCopy(copied.c_str(), media.c_str()); };
    double best = 1e300;
    double bestFloor = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        best = std::min(best, bench::NsPerOp(1, write));
        bestFloor = std::min(bestFloor, bench::NsPerOp(1, copy));
    }
    const size_t peak = PeakHeldBytes(write);
    std::printf("%-40s %9.3f ms   floor %8.3f ms   ratio %6.2f\n", "export: 64 MB embedded medium",
                best / 1e6, bestFloor / 1e6, best / bestFloor);
    std::printf("%-40s %9.3f MB held at the peak\n", "export: 64 MB embedded medium",
                double(peak) / double(1 << 20));
    manager->Destroy();
    for (const std::string* path : {&media, &exported, &copied})
        std::remove(path->c_str());
    if (failures)
        std::fprintf(stderr, "%d writes failed\n", failures);
    return failures ? 1 : 0;
}
