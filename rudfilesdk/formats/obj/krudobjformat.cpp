/*
 * Ties the OBJ reader and writer to the plug-in records the built-in format list points at. Each
 * record pairs a creation function with the shared info callback and a callback that adds that
 * direction's option rows to the given settings.
 */
#include "rudfilesdk/formats/obj/krudobjformat.h"

#include "rudfilesdk/formats/obj/krudreaderobj.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/internal/krudiooptiontable.h"
#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

namespace {

const void* GetObjInfo(int request, int index)
{
    // Static, so a pointer handed out from these null-ended lists outlives the call.
    static const char* const extensions[] = {"obj", nullptr};
    static const char* const descriptions[] = {"Wavefront OBJ (*.obj)", nullptr};
    return KRudAnswerPluginInfo({extensions, descriptions, false, nullptr, 0}, request, index);
}

const KRudIOOptionRow kImportRows[] = {
    KRUD_OPT_GROUP(kObjImportGroup, "Obj", 0),
    KRUD_OPT_BOOL(kObjImportReferenceNode, 1, "Reference Node", 0),
};

const KRudIOOptionRow kExportRows[] = {
    KRUD_OPT_GROUP(kObjExportGroup, "Obj", 0),
    KRUD_OPT_BOOL(kObjExportTriangulate, 1, "Triangulate", 0),
    KRUD_OPT_BOOL(kObjExportDeformation, 1, "Deformation", 0),
};

void FillObjImportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kImportRows); }

void FillObjExportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kExportRows); }

}  // namespace

// The header's extern declaration gives this const object external linkage; without it, other
// files could not link to it.
const KRudIOFormat kObjFormat = {
    {KRudCreateReader<KRudReaderObj>, GetObjInfo, FillObjImportSettings},
    {KRudCreateWriter<KRudWriterObj>, GetObjInfo, FillObjExportSettings},
};

}  // namespace rudsdk_20102
