/*
 * Describes the DXF format as one constant record, with a half for reading and a half for writing.
 * Each half joins a creating function, a query function that both halves share, and a function
 * that adds the direction's options to the IO settings. The options are constant tables of rows,
 * keyed by the paths under which the reader looks them up.
 */
#include "rudfilesdk/formats/dxf/kruddxfformat.h"

#include "rudfilesdk/formats/dxf/krudreaderdxf.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/io/internal/krudiooptiontable.h"
#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

namespace {

const void* GetDxfInfo(int request, int index)
{
    static const char* const extensions[] = {"dxf", nullptr};
    static const char* const descriptions[] = {"DXF (*.dxf)", nullptr};
    return KRudAnswerPluginInfo({extensions, descriptions, false, nullptr, 0}, request, index);
}

constexpr unsigned H = eOPT_H;

const KRudIOOptionRow kImportRows[] = {
    KRUD_OPT_GROUP(kDxfImportGroup, "Dxf", H),
    KRUD_OPT_BOOL(kDxfImportWeldVertices, 1, "Weld Vertices", 0),
    KRUD_OPT_ENUM(kDxfImportObjectDerivation, 0, "Object Derivation", 0),
    KRUD_OPT_BOOL(kDxfImportReferenceNode, 1, "Reference Node", 0),
};
const char* const kObjectDerivations[] = {"By layer", "By entity", "By block", nullptr};

const KRudIOOptionRow kExportRows[] = {
    KRUD_OPT_GROUP(kDxfExportGroup, "Dxf", H),
    KRUD_OPT_BOOL(kDxfExportDeformation, 1, "Deformed Models", 0),
    KRUD_OPT_BOOL(kDxfExportTriangulate, 1, "Triangulate", 0),
};

void FillDxfImportSettings(KRudIOSettings& settings)
{
    KRudAddOptionRows(settings, kImportRows);
    // The rows go first, since the items belong to an option that they create; its default 0
    // selects the first item, "By layer".
    KRudAddEnumItems(settings, kDxfImportObjectDerivation, kObjectDerivations);
}

void FillDxfExportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kExportRows); }

}  // namespace

const KRudIOFormat kDxfFormat = {
    {KRudCreateReader<KRudReaderDxf>, GetDxfInfo, FillDxfImportSettings},
    {KRudCreateWriter<KRudWriterDxf>, GetDxfInfo, FillDxfExportSettings},
};

}  // namespace rudsdk_20102
