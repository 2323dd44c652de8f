// Test helper: a writer of any format made through one signature (RUD 5
// and 6 in a file mode), and a write of a document through it.
#ifndef TESTS_FORMATS_SUPPORT_KRUDWRITERMAKERS_H
#define TESTS_FORMATS_SUPPORT_KRUDWRITERMAKERS_H

#include <memory>
#include <string>

#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

using KMakeWriter = std::unique_ptr<KRudWriter> (*)(KRudSdkManager&, KRudExporter&);

template <int Mode>
std::unique_ptr<KRudWriter> MakeRud5Writer(KRudSdkManager& manager, KRudExporter& exporter)
{
    auto writer = std::make_unique<KRudWriterRud>(manager, exporter, 0);
    writer->SetFileMode(Mode);
    return writer;
}

template <int Mode>
std::unique_ptr<KRudWriter> MakeRud6Writer(KRudSdkManager& manager, KRudExporter& exporter)
{
    auto writer = std::make_unique<KRudWriterRud6>(manager, &exporter, 0);
    writer->SetFileMode(Mode);
    return writer;
}

// A writer made from the manager and a format index.
template <class Writer>
std::unique_ptr<KRudWriter> MakeWriter(KRudSdkManager& manager, KRudExporter&)
{
    return std::make_unique<Writer>(manager, 0);
}

// Writes document to path with a new writer that make makes, and its own
// options; whether the write and the close succeeded. The writer's last
// error goes to error, its warnings to warnings when given.
inline bool WriteThrough(KMakeWriter make, KRudSdkManager& manager, KRudDocument* document,
                         const std::string& path, int& error, std::string* warnings = nullptr)
{
    KRudExporter* exporter = KRudExporter::Create(&manager, "");
    std::unique_ptr<KRudWriter> writer = make(manager, *exporter);
    KRudStreamOptions* options = writer->GetWriteOptions();
    bool written = writer->FileCreate(path.c_str()) && writer->Write(document, options);
    written = writer->FileClose() && written;
    error = writer->GetError().GetLastErrorID();
    if (warnings) {
        KString text;
        writer->GetWarnings(text);
        *warnings = text.Buffer();
    }
    options->Destroy();
    writer.reset();
    exporter->Destroy();
    return written;
}

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KRUDWRITERMAKERS_H
