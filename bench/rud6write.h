// One RUD 6 export through the writer, as the export benchmarks time it.
#pragma once

#include <string>

#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"

namespace rudbench {

// Sets the mode, creates the file, writes the scene and closes, with a writer made for this one
// call. The result is true only if all three file steps succeed.
inline bool ExportRud6(rudsdk_20102::KRudSdkManager& manager, rudsdk_20102::KRudScene& scene,
                       const std::string& path, int mode)
{
    rudsdk_20102::KRudWriterRud6 writer(manager, nullptr, 0);
    writer.SetFileMode(mode);
    rudsdk_20102::KRudStreamOptions* options = writer.GetWriteOptions();
    const bool written = writer.FileCreate(path.c_str()) && writer.Write(&scene, options);
    // Closed even after a failed create or write.
    const bool closed = writer.FileClose();
    options->Destroy();
    return written && closed;
}

}  // namespace rudbench
