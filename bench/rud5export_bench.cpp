// RUD 5 scene export through KRudWriterRud against a floor measured in the
// same run: the same output rewritten through the field-file writer alone.
//
// The scenes are those of the import benchmark (bench/rudbenchscenes.h),
// read with KRudImporter: one mesh of about 1,000,000 triangles with
// per-corner normals and index-to-direct UVs, and 10,000 small nodes, each
// given a material and a texture, and a take that animates their
// translation, rotation and scaling (100 keys on every curve). Each
// is exported in binary, ASCII and encrypted form. The floor holds every
// field and value of the binary export in memory and writes them again,
// in the same form, with the field file alone: what remains of the export
// above it is the writer walking the scene. The goal is an export within
// 1.5 x the floor.
//
// Measured (Release, 8-core machine, load about 30): see the closing note
// of the change that added this file.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/rudbenchscenes.h"
#include "bench/rudexportfloor.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/rudioplugins/rud/krudwriterrud.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

// The scenes' files connect no node to the root; RUD 5 files hold the
// nodes below it, so every node without a parent is given the root.
void ParentToRoot(KRudScene& scene)
{
    KRudNode* root = scene.GetRootNode();
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&scene); ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&scene, i);
        if (node != root && !node->GetParent())
            root->AddChild(node);
    }
}

bool ExportRud5(KRudSdkManager& manager, KRudScene& scene, const std::string& path, int mode)
{
    KRudExporter* exporter = KRudExporter::Create(&manager, "");
    bool result = false;
    {
        KRudWriterRud writer(manager, *exporter, 0);
        writer.SetFileMode(mode);
        KRudStreamOptions* options = writer.GetWriteOptions();
        const bool written = writer.FileCreate(path.c_str()) && writer.Write(&scene, options);
        result = writer.FileClose() && written;
        options->Destroy();
    }
    exporter->Destroy();
    return result;
}

}  // namespace

int main()
{
    const std::string folder = KPathGetTempDirectory().Buffer();
    const std::string stem = folder + "/rud5export_" + std::to_string(getpid());
    const std::string meshPath = stem + "_mesh.rud";
    const std::string nodesPath = stem + "_nodes.rud";
    const std::string exported = stem + "_exported.rud";
    const std::string rewritten = stem + "_rewritten.rud";
    if (!WriteMeshFile(meshPath) || !WriteNodesFile(nodesPath)) {
        std::fprintf(stderr, "could not write the files\n");
        return 1;
    }
    KRudSdkManager* manager = KRudSdkManager::Create();
    const struct {
        const char* mName;
        const std::string& mPath;
        int mRuns;
        bool mShadingAndTake;
    } scenes[] = {{"1M-polygon mesh", meshPath, 3, false},
                  {"10,000 nodes, shading, take", nodesPath, 5, true}};
    const struct {
        const char* mName;
        int mMode;
    } forms[] = {{"binary", KRudWriterRud::eBINARY},
                 {"ASCII", KRudWriterRud::eASCII},
                 {"encrypted", KRudWriterRud::eENCRYPTED}};
    int failures = 0;
    for (const auto& source : scenes) {
        KRudScene* scene = Import(manager, source.mPath);
        ParentToRoot(*scene);
        if (source.mShadingAndTake)
            AddShadingAndTake(manager, *scene);
        // The floor's fields: those of the binary export.
        if (!ExportRud5(*manager, *scene, exported, KRudWriterRud::eBINARY)) {
            std::fprintf(stderr, "the export of the %s failed\n", source.mName);
            return 1;
        }
        const std::vector<std::vector<KField>> sections = ReadSections(exported);
        for (const auto& form : forms) {
            double best = 1e300;
            double bestFloor = 1e300;
            for (int run = 0; run < source.mRuns; ++run) {
                auto write = [&] { failures += !ExportRud5(*manager, *scene, exported, form.mMode); };
                auto floor = [&] {
                    failures += !RewriteSections(rewritten, sections, 5800, form.mMode != KRudWriterRud::eASCII,
                                                 form.mMode == KRudWriterRud::eENCRYPTED);
                };
                best = std::min(best, bench::NsPerOp(1, write));
                bestFloor = std::min(bestFloor, bench::NsPerOp(1, floor));
            }
            const std::string name = std::string("export: ") + source.mName + ", " + form.mName;
            std::printf("%-40s %9.3f ms   floor %8.3f ms   ratio %6.2f\n", name.c_str(), best / 1e6,
                        bestFloor / 1e6, best / bestFloor);
        }
        scene->Destroy();
    }
    manager->Destroy();
    for (const std::string* path : {&meshPath, &nodesPath, &exported, &rewritten})
        std::remove(path->c_str());
    if (failures)
        std::fprintf(stderr, "%d writes failed\n", failures);
    return failures ? 1 : 0;
}
