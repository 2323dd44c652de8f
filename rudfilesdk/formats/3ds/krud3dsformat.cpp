/*
 * Describes the 3DS format to the IO registry in one constant, which pairs a read side with a
 * write side. Each side holds a factory for its reader or writer, the shared answer to questions
 * about extensions and descriptions, and a function that adds its option rows to the IO settings.
 * The rows use the paths declared in the header, the same ones the reader later looks its switches
 * up by.
 */
#include "rudfilesdk/formats/3ds/krud3dsformat.h"

#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/io/internal/krudiooptiontable.h"
#include "rudfilesdk/io/krudioformat.h"

namespace rudsdk_20102 {

namespace {

const void* Get3dsInfo(int request, int index)
{
    // Static because the answer is a bare pointer, which must not lead into a finished call's
    // stack. A null ends each list.
    static const char* const extensions[] = {"3ds", nullptr};
    static const char* const descriptions[] = {"3D Studio 3DS (*.3ds)", nullptr};
    return KRudAnswerPluginInfo({extensions, descriptions, false, nullptr, 0}, request, index);
}

const KRudIOOptionRow kImportRows[] = {
    KRUD_OPT_GROUP(k3dsImportGroup, "3D Studio", 0),
    KRUD_OPT_BOOL(k3dsImportReferenceNode, 1, "Reference node", 0),
    KRUD_OPT_BOOL(k3dsImportTexture, 1, "Texture", 0),
    KRUD_OPT_BOOL(k3dsImportMaterial, 1, "Material", 0),
    KRUD_OPT_BOOL(k3dsImportAnimation, 1, "Animation", 0),
    KRUD_OPT_BOOL(k3dsImportMesh, 1, "Mesh", 0),
    KRUD_OPT_BOOL(k3dsImportLight, 1, "Light", 0),
    KRUD_OPT_BOOL(k3dsImportCamera, 1, "Camera", 0),
    KRUD_OPT_BOOL(k3dsImportAmbientLight, 1, "Ambien light", 0),
    KRUD_OPT_BOOL(k3dsImportRescaling, 1, "Rescaling light", 0),
    KRUD_OPT_BOOL(k3dsImportFilter, 1, "Filter", 0),
    KRUD_OPT_BOOL(k3dsImportSmoothgroup, 1, "Smoothgroup", 0),
};

// Mirrors the import rows under the export paths, with one option more, the texture UV by polygon.
// The group's path is the prefix of every option below it.
const KRudIOOptionRow kExportRows[] = {
    KRUD_OPT_GROUP(k3dsExportGroup, "3D Studio", 0),
    KRUD_OPT_BOOL(k3dsExportReferenceNode, 1, "Reference node", 0),
    KRUD_OPT_BOOL(k3dsExportAmbientLight, 1, "Ambiant light", 0),
    KRUD_OPT_BOOL(k3dsExportTexture, 1, "Texture", 0),
    KRUD_OPT_BOOL(k3dsExportMaterial, 1, "Material", 0),
    KRUD_OPT_BOOL(k3dsExportAnimation, 1, "Animation", 0),
    KRUD_OPT_BOOL(k3dsExportMesh, 1, "Mesh", 0),
    KRUD_OPT_BOOL(k3dsExportLight, 1, "Light", 0),
    KRUD_OPT_BOOL(k3dsExportCamera, 1, "Camera", 0),
    KRUD_OPT_BOOL(k3dsExportRescaling, 1, "Rescaling light", 0),
    KRUD_OPT_BOOL(k3dsExportFilter, 1, "Filter", 0),
    KRUD_OPT_BOOL(k3dsExportSmoothgroup, 1, "Smoothgroup", 0),
    KRUD_OPT_BOOL(k3dsExportTexuvbyPoly, 1, "Texture UV by Polygon", 0),
};

void Fill3dsImportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kImportRows); }

void Fill3dsExportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kExportRows); }

}  // namespace

// Filled by position: the read side first, then the write side. The header's extern declaration
// gives this const external linkage, so the include above is needed for other files to link to it.
const KRudIOFormat k3dsFormat = {
    {KRudCreateReader<KRudReader3DS>, Get3dsInfo, Fill3dsImportSettings},
    {KRudCreateWriter<KRudWriter3DS>, Get3dsInfo, Fill3dsExportSettings},
};

}  // namespace rudsdk_20102
