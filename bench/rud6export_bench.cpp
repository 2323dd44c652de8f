// RUD 6 scene export through KRudWriterRud6 against a floor measured in the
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
#include "bench/rud6write.h"
#include "bench/rudexportfloor.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"

using namespace rudsdk_20102;
using namespace rudbench;

RUD_BENCHMARK("rud6export") { return RunExportBenchmark("rud6export", 6100, ExportRud6, [](KRudScene&) {}); }
