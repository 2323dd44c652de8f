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

#include <string>

#include "bench/benchregistry.h"
#include "bench/rudexportfloor.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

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

RUD_BENCHMARK("rud5export") { return RunExportBenchmark("rud5export", 5800, ExportRud5, ParentToRoot); }
