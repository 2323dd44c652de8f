/*
 * Ties the Collada reader and writer to the IO registry through one constant record. Each half
 * pairs a factory with a function that answers queries about the format and one that adds that
 * direction's options to the settings. The option rows take their paths from the header, so the
 * defaults set here are found under the same paths that the reader and writer look up.
 */
#include "rudfilesdk/formats/collada/krudcolladaformat.h"

#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/io/internal/krudinflationlimit.h"
#include "rudfilesdk/io/internal/krudiooptiontable.h"
#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

namespace {

const void* GetColladaInfo(int request, int index)
{
    // Static, so that a pointer into these null-ended lists stays valid after the return.
    static const char* const extensions[] = {"dae", nullptr};
    static const char* const descriptions[] = {"Collada DAE (*.dae)", nullptr};
    return KRudAnswerPluginInfo({extensions, descriptions, false, nullptr, 0}, request, index);
}

constexpr unsigned H = eOPT_H;

// What instancing may make and what a compressed document may inflate to.
const KRudIOOptionRow kImportRows[] = {
    KRUD_OPT_GROUP(kColladaImportGroup, "Collada", H),
    KRUD_OPT_NUMBER(kColladaImportInstancedControlPointLimit, 16e6, "Instanced Control Point Limit", 0),
    KRUD_OPT_NUMBER(kColladaImportInflatedSizeLimit, kRudDefaultInflatedSizeLimit, "Inflated Size Limit", 0),
    KRUD_OPT_NUMBER(kColladaImportInflationRatioLimit, kRudDefaultInflationRatioLimit, "Inflation Ratio Limit", 0),
};

const KRudIOOptionRow kExportRows[] = {
    KRUD_OPT_GROUP(kColladaExportGroup, "Collada", H),
    KRUD_OPT_BOOL(kColladaExportTriangulate, 1, "Triangulate", 0),
    KRUD_OPT_BOOL(kColladaExportSingleMatrix, 1, "Single Matrix", 0),
    KRUD_OPT_NUMBER(kColladaExportFrameRate, 30.0, "Frame Rate", 0),
};

void FillColladaImportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kImportRows); }

void FillColladaExportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kExportRows); }

}  // namespace

// The header's extern declaration gives this constant external linkage; without that include it
// would be local to this file and the list of formats could not link to it.
const KRudIOFormat kColladaFormat = {
    {KRudCreateReader<KRudReaderCollada>, GetColladaInfo, FillColladaImportSettings},
    {KRudCreateWriter<KRudWriterCollada>, GetColladaInfo, FillColladaExportSettings},
};

}  // namespace rudsdk_20102
