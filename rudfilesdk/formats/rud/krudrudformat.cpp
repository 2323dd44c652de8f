#include "rudfilesdk/formats/rud/krudrudformat.h"

#include <memory>
#include <new>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmedia.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/io/internal/krudinflationlimit.h"
#include "rudfilesdk/io/internal/krudiooptiontable.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudioformat.h"
#include "rudfilesdk/io/krudiosettings.h"

namespace rudsdk_20102 {

namespace {

const void* GetRudReaderInfo(int request, int index)
{
    static const char* const extensions[] = {"rud", nullptr};
    static const char* const descriptions[] = {"RUD (*.rud)", nullptr};
    return KRudAnswerPluginInfo({extensions, descriptions, true, nullptr, 0}, request, index);
}

// The writer's three forms share one list of version names, the newest
// first.
const char* const kRudVersions[] = {"RUD201000",      "RUD200900",      "RUD200611",
                                    "RUD200608",      "RUD200602_DR75", "RUD200508_DR70",
                                    "RUD60_DR60",     nullptr};

const void* GetRudWriterInfo(int request, int index)
{
    static const char* const extensions[] = {"rud", "rud", "rud", nullptr};
    static const char* const descriptions[] = {"RUD binary (*.rud)", "RUD ascii (*.rud)",
                                               "RUD encrypted (*.rud)", nullptr};
    return KRudAnswerPluginInfo({extensions, descriptions, true, kRudVersions, 3}, request, index);
}

constexpr unsigned H = eOPT_H, N = eOPT_N;

const KRudIOOptionRow kImportRows[] = {
    KRUD_OPT_GROUP(kRudImportGroup, "Rud", 0),
    KRUD_OPT_TEXT(kRudImportCurrentTakeName, "", "Current Take Name", H | N),
    KRUD_OPT_BOOL(kRudImportModel, 1, "Model", H | N),
    KRUD_OPT_BOOL(kRudImportTexture, 1, "Texture", H | N),
    KRUD_OPT_BOOL(kRudImportMaterial, 1, "Material", H | N),
    KRUD_OPT_BOOL(kRudImportLink, 1, "Link", H | N),
    KRUD_OPT_BOOL(kRudImportShape, 1, "Shape", H | N),
    KRUD_OPT_BOOL(kRudImportGobo, 1, "Gobo", H | N),
    KRUD_OPT_BOOL(kRudImportAnimation, 1, "Animation", H | N),
    KRUD_OPT_BOOL(kRudImportCharacter, 1, "Character", H | N),
    KRUD_OPT_BOOL(kRudImportGlobalSettings, 1, "Global Settings", H | N),
    KRUD_OPT_BOOL(kRudImportPivot, 1, "Pivot", H | N),
    KRUD_OPT_BOOL(kRudImportMergeLayerAndTimewarp, 0, "Merge Layer and Timewarp", H | N),
    KRUD_OPT_INT(kRudImportMaxImageMegapixels, kRudDefaultMaxImageMegapixels, "Max Image Megapixels", H | N),
    KRUD_OPT_INT(kRudImportMaxMediaMegabytes, 0, "Max Media Megabytes", H | N),
    KRUD_OPT_NUMBER(kRudImportInflatedSizeLimit, kRudDefaultInflatedSizeLimit, "Inflated Size Limit", 0),
    KRUD_OPT_NUMBER(kRudImportInflationRatioLimit, kRudDefaultInflationRatioLimit, "Inflation Ratio Limit", 0),
    KRUD_OPT_BOOL(kRudImportTemplate, 0, "Template", H | N),
    KRUD_OPT_BOOL(kRudImportConstraint, 1, "Constraint", H | N),
    KRUD_OPT_BOOL(kRudImportPasswordEnable, 0, "Password Enable", H | N),
    KRUD_OPT_TEXT(kRudImportPassword, "", "Password", H | N),
    KRUD_OPT_TEXT(kRudImportPasswordKey, kRudDefaultPasswordKey, "Password Key", H | N),
    KRUD_OPT_INT(kRudImportModelCount, 0, "Model Count", H | N),
    KRUD_OPT_INT(kRudImportDeviceCount, 0, "Device Count", H | N),
    KRUD_OPT_INT(kRudImportCharacterCount, 0, "Character Count", H | N),
    KRUD_OPT_INT(kRudImportActorCount, 0, "Actor Count", H | N),
    KRUD_OPT_INT(kRudImportConstraintCount, 0, "Constraint Count", H | N),
    KRUD_OPT_INT(kRudImportMediaCount, 0, "Media Count", H | N),
};

const KRudIOOptionRow kExportRows[] = {
    KRUD_OPT_GROUP(kRudExportGroup, "RUD File Format", 0),
    KRUD_OPT_ENUM(kRudExportAsciiRud, 0, "Type", 0),
    KRUD_OPT_ENUM(kRudExportFileVersion, 0, "RUD Version", 0),
    KRUD_OPT_BOOL(kRudExportModel, 1, "Model", H | N),
    KRUD_OPT_BOOL(kRudExportTexture, 1, "Texture", H | N),
    KRUD_OPT_BOOL(kRudExportMaterial, 1, "Material", H | N),
    KRUD_OPT_BOOL(kRudExportShape, 1, "Shape", H | N),
    KRUD_OPT_BOOL(kRudExportGobo, 1, "Gobo", H | N),
    KRUD_OPT_BOOL(kRudExportAnimation, 1, "Animation", H | N),
    KRUD_OPT_BOOL(kRudExportCharacter, 1, "Character", H | N),
    KRUD_OPT_BOOL(kRudExportGlobalSettings, 1, "Global settings", H | N),
    KRUD_OPT_BOOL(kRudExportPivot, 1, "Pivot", H | N),
    KRUD_OPT_BOOL(kRudExportTemplate, 0, "Template", H | N),
    KRUD_OPT_BOOL(kRudExportConstraint, 1, "Constraint", H | N),
    KRUD_OPT_BOOL(kRudExportEmbedded, 0, "Embedded", H | N),
    KRUD_OPT_BOOL(kRudExportPasswordEnable, 0, "Password Enable", H | N),
    KRUD_OPT_TEXT(kRudExportPassword, "", "Password", H | N),
    KRUD_OPT_TEXT(kRudExportPasswordKey, kRudDefaultPasswordKey, "Password Key", H | N),
    KRUD_OPT_BOOL(kRudExportCollapseExternals, 1, "Collapse Externals", H | N),
    KRUD_OPT_BOOL(kRudExportCompressArrays, 1, "Compress Arrays", H | N),
    KRUD_OPT_INT(kRudExportCompressLevel, 1, "Compress Level", H | N),
    KRUD_OPT_INT(kRudExportCompressMinsize, 1024, "Compress MinSize", H | N),
    KRUD_OPT_TEXT(kRudExportEmbeddedSkippedProperties, "", "Skipped Properties", H | N),
};
const char* const kRudFileTypes[] = {"Binary", "ASCII", nullptr};

void FillRudImportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kImportRows); }

// The three writer forms share this callback. Their options go in once per
// settings object: the group's presence marks a filled object.
void FillRudExportSettings(KRudIOSettings& settings)
{
    if (settings.GetProperty(kRudExportGroup).IsValid())
        return;
    KRudAddOptionRows(settings, kExportRows);
    KRudAddEnumItems(settings, kRudExportAsciiRud, kRudFileTypes);
    KRudAddEnumItems(settings, kRudExportFileVersion, kRudVersions);
}

// reader opens fileName to tell its version. A probe that memory ran out
// for fails the creation for that reason (std::bad_alloc), not as a file no
// reader takes.
bool OpenToProbe(KRudReaderRudBase& reader, const KString& fileName)
{
    const bool opened = reader.FileOpenToProbe(fileName.Buffer());
    if (!opened && reader.GetLastErrorID() == KRudReader::eOUT_OF_MEMORY)
        throw std::bad_alloc();
    return opened;
}

// The reader opens the file to tell its major version; the one that can
// read it is handed over with the file open, so that the importer's open
// does not read the file's header again. Without a file name, an RUD 6
// reader with no file open; so too when no file of the name opens (none is
// there, or a folder is), for the importer's open to report it as such.
// Null when no reader here can read the file or its version has none;
// std::bad_alloc when memory runs out.
KRudReader* CreateRudReader(KRudSdkManager& manager, KRudImporter& importer, int /*subIndex*/,
                            int registryIndex)
{
    const KString fileName = importer.GetFileName();
    if (fileName.IsEmpty())
        return new KRudReaderRud6(manager, &importer, registryIndex);
    auto probe = std::make_unique<KRudReaderRud6>(manager, &importer, registryIndex);
    const bool opened = OpenToProbe(*probe, fileName);
    if (!opened && probe->GetLastErrorID() == KRudReader::eFILE_NOT_OPENED)
        return probe.release();
    // A file too new for the probe still tells its version.
    int major = 0, minor = 0, revision = 0;
    probe->GetVersion(major, minor, revision);
    if (major == 7) {
        probe.reset();
        auto reader = std::make_unique<KRudReaderRud7>(manager, &importer, registryIndex);
        return OpenToProbe(*reader, fileName) ? reader.release() : nullptr;
    }
    if (!opened || major > 6)
        return nullptr;
    if (major == 6)
        return probe.release();
    auto* reader = new KRudReaderRud(manager, &importer, registryIndex);
    reader->TakeProbedFile(*probe);
    return reader;
}

// An RUD 6 writer in binary (sub-index 0), ASCII (1) or encrypted (2)
// form; null for any other sub-index.
KRudWriter* CreateRudWriter(KRudSdkManager& manager, KRudExporter& exporter, int subIndex,
                            int registryIndex)
{
    static const int kFileModes[] = {KRudWriterRud6::eBINARY, KRudWriterRud6::eASCII,
                                     KRudWriterRud6::eENCRYPTED};
    if (subIndex < 0 || subIndex > 2)
        return nullptr;
    auto* writer = new (std::nothrow) KRudWriterRud6(manager, &exporter, registryIndex);
    if (writer)
        writer->SetFileMode(kFileModes[subIndex]);
    return writer;
}

}  // namespace

const KRudIOFormat kRudFormat = {
    {CreateRudReader, GetRudReaderInfo, FillRudImportSettings},
    {CreateRudWriter, GetRudWriterInfo, FillRudExportSettings},
};

KRudFieldFileReader* CreateRudFieldFileReader(KRudSdkManager& manager, KRudImporter* importer,
                                              int formatIndex)
{
    return new KRudReaderRud(manager, importer, formatIndex);
}

KRudFieldFileWriter* CreateRudFieldFileWriter(KRudSdkManager& manager, KRudExporter& exporter,
                                              int formatIndex)
{
    return new (std::nothrow) KRudWriterRud(manager, exporter, formatIndex);
}

}  // namespace rudsdk_20102
