// Imports of files whose names were chosen so that the text hash tables
// that look them up crowd, against files of as many names of the same
// length chosen at random, measured in the same rounds.
//
// The names are searched for against the hash the process uses, as a file
// could be made against a hash known beforehand: each name's hash falls in
// the first kWindow of 2^kHomeBits slots, so that every name starts its
// look-up from the same few slots of any table up to that size. The files:
// a Collada document of 16,384 or 65,536 nodes of <library_nodes>, each
// instanced by a node of the visual scene (the ids are looked up in the
// document's index of nodes), and an RUD 6 file of as many models, each
// connected to the scene by its full name ("Model::..."). Goals: crowded
// names within 2 x random ones, and a name of the larger files within 2 x
// one of the smaller.
//
// Latest (Release, one core of a shared 8-core machine at load 30 to 35,
// medians of three runs): Collada crowded / random 1.30 at 16,384 and 1.67
// at 65,536, a crowded name of 65,536 1.21 x one of 16,384 (random 0.94);
// RUD 6 1.24 and 1.50, a crowded name 1.23 x (random 1.12). The crowded
// names past the probe limit are the difference: each look-up reads its
// run of slots and then the overflow.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/ktexthash.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

constexpr int kHomeBits = 18;  // slots of a table of 65,536 names at most half full, and more
constexpr uint32_t kWindow = 256;
constexpr int kRuns = 3;

// A name of the benchmark: "n" and ten hexadecimal digits.
std::string Name(uint64_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "n%010llx", static_cast<unsigned long long>(number & 0xffffffffffull));
    return text;
}

std::vector<std::string> RandomNames(int count, uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(Name(random()));
    return names;
}

// count names whose hash, as the table sees them (after prefix), falls in
// the window; found by trying one number after another.
std::vector<std::string> CrowdedNames(int count, const std::string& prefix)
{
    constexpr uint32_t kHomeMask = (uint32_t{1} << kHomeBits) - 1;
    std::vector<std::string> names;
    std::string text = prefix;
    for (uint64_t number = 0; static_cast<int>(names.size()) < count; ++number) {
        text.resize(prefix.size());
        text += Name(number);
        if ((KHashText(text.c_str()) & kHomeMask) < kWindow)
            names.push_back(text.substr(prefix.size()));
    }
    return names;
}

bool WriteColladaFile(const std::string& path, const std::vector<std::string>& ids)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        "<library_nodes>\n";
    for (const std::string& id : ids)
        text += "<node id=\"" + id + "\"/>\n";
    text += "</library_nodes>\n<library_visual_scenes><visual_scene id=\"scene\">\n";
    for (const std::string& id : ids)
        text += "<node><instance_node url=\"#" + id + "\"/></node>\n";
    text += "</visual_scene></library_visual_scenes>\n"
            "<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
    std::ofstream file(path, std::ios::binary);
    return static_cast<bool>(file << text << std::flush);
}

bool WriteRudFile(const std::string& path, const std::vector<std::string>& names)
{
    KRud rud;
    if (!rud.ProjectCreateFile(path.c_str(), 6100, true) || !rud.ProjectWriteHeader())
        return false;
    WriteHead(rud, static_cast<int>(names.size()));
    Block(rud, "Objects");
    for (size_t i = 0; i < names.size(); ++i) {
        rud.FieldWriteBegin("Model");
        rud.FieldWriteString(("Model::" + names[i]).c_str());
        rud.FieldWriteString("Null");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 232);
        Block(rud, "Properties60");
        WriteVectorProperty(rud, "Lcl Translation", {double(i), 1.0, 2.0});
        EndBlock(rud);
        EndBlock(rud);
    }
    EndBlock(rud);
    Block(rud, "Connections");
    for (const std::string& name : names) {
        rud.FieldWriteBegin("Connect");
        rud.FieldWriteString("OO");
        rud.FieldWriteString(("Model::" + name).c_str());
        rud.FieldWriteString("Model::Scene");
        rud.FieldWriteEnd();
    }
    EndBlock(rud);
    rud.ProjectCloseSection();
    return rud.ProjectClose() && rud.GetLastErrorID() == -1;
}

// The best import of each file in alternating rounds, in ns a name; false
// when an import did not read the nodes expected.
bool BestImports(KRudSdkManager* manager, const std::string (&paths)[2], int names, int nodes,
                 double (&ns)[2])
{
    bench::Best best[2];
    for (int run = 0; run < kRuns; ++run) {
        for (int file = 0; file < 2; ++file) {
            KRudScene* scene = nullptr;
            auto import = [&] { scene = Import(manager, paths[file]); };
            best[file].Take(bench::NsPerOp(names, import));
            const int read = scene->GetRootNode()->GetChildCount(true);
            scene->Destroy();
            if (read != nodes) {
                std::fprintf(stderr, "%s: %d nodes read of %d\n", paths[file].c_str(), read, nodes);
                return false;
            }
        }
    }
    ns[0] = best[0].mNs;
    ns[1] = best[1].mNs;
    return true;
}

struct Format {
    const char* mName;
    const char* mExtension;
    const char* mPrefix;  // before a name where the table sees it
    int mNodesPerName;    // in the imported scene
    bool (*mWrite)(const std::string& path, const std::vector<std::string>& names);
};

}  // namespace

RUD_BENCHMARK("collidingnames")
{
    const std::string stem =
        std::string(KPathGetTempDirectory().Buffer()) + "/collidingnames_" + std::to_string(getpid());
    const Format formats[] = {{"collada library_nodes ids", ".dae", "", 2, WriteColladaFile},
                              {"rud6 model names", ".rud", "Model::", 1, WriteRudFile}};
    KRudSdkManager* manager = KRudSdkManager::Create();
    bool ok = true;
    for (const Format& format : formats) {
        double smallNs[2] = {0.0, 0.0};
        for (int names : {16384, 65536}) {
            const std::string paths[2] = {stem + "_random" + format.mExtension,
                                          stem + "_crowded" + format.mExtension};
            if (!format.mWrite(paths[0], RandomNames(names, names)) ||
                !format.mWrite(paths[1], CrowdedNames(names, format.mPrefix))) {
                std::fprintf(stderr, "the %s files were not written\n", format.mName);
                ok = false;
                break;
            }
            double ns[2];
            ok = BestImports(manager, paths, names, names * format.mNodesPerName, ns) && ok;
            for (const std::string& path : paths)
                std::remove(path.c_str());
            std::printf("%-26s %6d   crowded %8.3f us a name   random %8.3f us   ratio %6.2f", format.mName,
                        names, ns[1] / 1e3, ns[0] / 1e3, ns[1] / ns[0]);
            if (smallNs[0] > 0.0)
                std::printf("   a name / at 16384: crowded %5.2f random %5.2f", ns[1] / smallNs[1],
                            ns[0] / smallNs[0]);
            std::printf("\n");
            smallNs[0] = ns[0];
            smallNs[1] = ns[1];
        }
    }
    manager->Destroy();
    return ok ? 0 : 1;
}
