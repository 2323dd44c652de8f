// The options each built-in plug-in adds to the option trees, below its
// own group. The readers and writers read their switches from these paths.

#include "rudfilesdk/io/krudiobuiltinplugins.h"
#include "rudfilesdk/io/krudiooptiontable.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudiosettings.h"

namespace rudsdk_20102 {

namespace {

// H makes AddRow pass false for visible and N makes it pass false for savable. The two are
// independent: a row with H | N still gets a property at its path, and a row with 0 is both
// visible and savable.
constexpr unsigned H = eOPT_H, N = eOPT_N;


// A macro rather than a constant, so that the path stays a string literal in each row. It is
// undefined again right after the table.
#define IMPORT_RUD "Import|AdvOptGrp|FileFormat|Rud"
// The group row has to stay first. KRudAddOptionRows looks up a parent when it reaches the rows
// below it, and AddRow drops a row whose parent does not exist, so options placed above their
// group would be missing without any error. The group in turn needs the FileFormat group that
// FillIOSettingsTrees adds. The options are hidden and not savable, while the group itself carries
// no flags.
const KRudIOOptionRow kRudImport[] = {
    KRUD_OPT_GROUP("Import|AdvOptGrp|FileFormat", "Rud", "Rud", 0),
    KRUD_OPT_TEXT(IMPORT_RUD, "Current_Take_Name", "", "Current Take Name", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Model", 1, "Model", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Texture", 1, "Texture", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Material", 1, "Material", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Link", 1, "Link", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Shape", 1, "Shape", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Gobo", 1, "Gobo", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Animation", 1, "Animation", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Character", 1, "Character", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Global_Settings", 1, "Global Settings", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Pivot", 1, "Pivot", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Merge_Layer_and_Timewarp", 0, "Merge Layer and Timewarp", H | N),
    KRUD_OPT_INT(IMPORT_RUD, "Max_Image_Megapixels", 256, "Max Image Megapixels", H | N),
    // 0: the smaller of 4 GiB and 1,000 times the size of the file read.
    KRUD_OPT_INT(IMPORT_RUD, "Max_Media_Megabytes", 0, "Max Media Megabytes", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Template", 0, "Template", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Constraint", 1, "Constraint", H | N),
    KRUD_OPT_BOOL(IMPORT_RUD, "Password_Enable", 0, "Password Enable", H | N),
    KRUD_OPT_TEXT(IMPORT_RUD, "Password", "", "Password", H | N),
    KRUD_OPT_INT(IMPORT_RUD, "Model_Count", 0, "Model Count", H | N),
    KRUD_OPT_INT(IMPORT_RUD, "Device_Count", 0, "Device Count", H | N),
    KRUD_OPT_INT(IMPORT_RUD, "Character_Count", 0, "Character Count", H | N),
    KRUD_OPT_INT(IMPORT_RUD, "Actor_Count", 0, "Actor Count", H | N),
    KRUD_OPT_INT(IMPORT_RUD, "Constraint_Count", 0, "Constraint Count", H | N),
    KRUD_OPT_INT(IMPORT_RUD, "Media_Count", 0, "Media Count", H | N),
};
#undef IMPORT_RUD

// This group sits directly below Import|AdvOptGrp and not below FileFormat, so its options are
// found at Import|AdvOptGrp|Dxf. H is set on the group alone; the options carry no flags of their
// own.
const KRudIOOptionRow kDxfImport[] = {
    KRUD_OPT_GROUP("Import|AdvOptGrp", "Dxf", "Dxf", H),
    KRUD_OPT_BOOL("Import|AdvOptGrp|Dxf", "WeldVertices", 1, "Weld Vertices", 0),
    KRUD_OPT_ENUM("Import|AdvOptGrp|Dxf", "ObjectDerivation", 0, "Object Derivation", 0),
    KRUD_OPT_BOOL("Import|AdvOptGrp|Dxf", "ReferenceNode", 1, "Reference Node", 0),
};

// Unlike the Dxf group, this one goes below FileFormat, so that group has to exist first.
const KRudIOOptionRow kObjImport[] = {
    KRUD_OPT_GROUP("Import|AdvOptGrp|FileFormat", "Obj", "Obj", 0),
    KRUD_OPT_BOOL("Import|AdvOptGrp|FileFormat|Obj", "ReferenceNode", 1, "Reference Node", 0),
};

#define IMPORT_3DS "Import|AdvOptGrp|FileFormat|Max_3ds"
// Every option here is a switch that starts on. The path uses the name Max_3ds, while the label is
// separate text, so a label can change without moving the option.
const KRudIOOptionRow k3dsImport[] = {
    KRUD_OPT_GROUP("Import|AdvOptGrp|FileFormat", "Max_3ds", "3D Studio", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "ReferenceNode", 1, "Reference node", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "Texture", 1, "Texture", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "Material", 1, "Material", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "Animation", 1, "Animation", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "Mesh", 1, "Mesh", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "Light", 1, "Light", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "Camera", 1, "Camera", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "AmbientLight", 1, "Ambien light", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "Rescaling", 1, "Rescaling light", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "Filter", 1, "Filter", 0),
    KRUD_OPT_BOOL(IMPORT_3DS, "Smoothgroup", 1, "Smoothgroup", 0),
};
#undef IMPORT_3DS

#define EXPORT_RUD "Export|AdvOptGrp|Rud"
// AsciiRud and ExportFileVersion are the visible, savable options; the others carry H | N, which
// also keeps the Password text from being savable. Both enumerations start at 0 and have no items
// until FillRudExportSettings adds them. Names such as EMBEDDED and COLLAPSE EXTERNALS are part of
// the paths, so their capitals and the space have to stay as they are.
const KRudIOOptionRow kRudExport[] = {
    KRUD_OPT_GROUP("Export|AdvOptGrp", "Rud", "RUD File Format", 0),
    KRUD_OPT_ENUM(EXPORT_RUD, "AsciiRud", 0, "Type", 0),
    KRUD_OPT_ENUM(EXPORT_RUD, "ExportFileVersion", 0, "RUD Version", 0),
    KRUD_OPT_BOOL(EXPORT_RUD, "Model", 1, "Model", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Texture", 1, "Texture", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Material", 1, "Material", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Shape", 1, "Shape", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Gobo", 1, "Gobo", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Animation", 1, "Animation", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Character", 1, "Character", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Global_Settings", 1, "Global settings", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Pivot", 1, "Pivot", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Template", 0, "Template", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Constraint", 1, "Constraint", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "EMBEDDED", 0, "Embedded", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Password_Enable", 0, "Password Enable", H | N),
    KRUD_OPT_TEXT(EXPORT_RUD, "Password", "", "Password", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "COLLAPSE EXTERNALS", 1, "Collapse Externals", H | N),
    KRUD_OPT_BOOL(EXPORT_RUD, "Compress_Arrays", 1, "Compress Arrays", H | N),
    KRUD_OPT_INT(EXPORT_RUD, "Compress_Level", 1, "Compress Level", H | N),
    KRUD_OPT_INT(EXPORT_RUD, "Compress_Minsize", 1024, "Compress MinSize", H | N),
    KRUD_OPT_TEXT(EXPORT_RUD, "Embedded_Skipped_Properties", "", "Skipped Properties", H | N),
};
#undef EXPORT_RUD

// Placed directly below Export|AdvOptGrp, like its import counterpart, with H on the group only.
const KRudIOOptionRow kDxfExport[] = {
    KRUD_OPT_GROUP("Export|AdvOptGrp", "Dxf", "Dxf", H),
    KRUD_OPT_BOOL("Export|AdvOptGrp|Dxf", "Deformation", 1, "Deformed Models", 0),
    KRUD_OPT_BOOL("Export|AdvOptGrp|Dxf", "Triangulate", 1, "Triangulate", 0),
};

#define EXPORT_3DS "Export|AdvOptGrp|FileFormat|Max_3ds"
// Holds the same switches as the import table, in another order, and adds TexuvbyPoly. All of them
// start on.
const KRudIOOptionRow k3dsExport[] = {
    KRUD_OPT_GROUP("Export|AdvOptGrp|FileFormat", "Max_3ds", "3D Studio", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "ReferenceNode", 1, "Reference node", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "AmbientLight", 1, "Ambiant light", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "Texture", 1, "Texture", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "Material", 1, "Material", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "Animation", 1, "Animation", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "Mesh", 1, "Mesh", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "Light", 1, "Light", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "Camera", 1, "Camera", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "Rescaling", 1, "Rescaling light", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "Filter", 1, "Filter", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "Smoothgroup", 1, "Smoothgroup", 0),
    KRUD_OPT_BOOL(EXPORT_3DS, "TexuvbyPoly", 1, "Texture UV by Polygon", 0),
};
#undef EXPORT_3DS

// Needs the FileFormat group of the Export tree, which is separate from the one in the Import
// tree.
const KRudIOOptionRow kObjExport[] = {
    KRUD_OPT_GROUP("Export|AdvOptGrp|FileFormat", "Obj", "Obj", 0),
    KRUD_OPT_BOOL("Export|AdvOptGrp|FileFormat|Obj", "Triangulate", 1, "Triangulate", 0),
    KRUD_OPT_BOOL("Export|AdvOptGrp|FileFormat|Obj", "Deformation", 1, "Deformation", 0),
};

// What instancing may make and what a compressed document may inflate to.
const KRudIOOptionRow kColladaImport[] = {
    KRUD_OPT_GROUP("Import|AdvOptGrp", "Collada", "Collada", H),
    KRUD_OPT_NUMBER("Import|AdvOptGrp|Collada", "InstancedControlPointLimit", 16e6, "Instanced Control Point Limit", 0),
    KRUD_OPT_NUMBER("Import|AdvOptGrp|Collada", "InflatedSizeLimit", 2147483648.0, "Inflated Size Limit", 0),
    KRUD_OPT_NUMBER("Import|AdvOptGrp|Collada", "InflationRatioLimit", 1000.0, "Inflation Ratio Limit", 0),
};

// FrameRate is a number row, so it holds a double and can take a fractional rate such as 29.97.
const KRudIOOptionRow kColladaExport[] = {
    KRUD_OPT_GROUP("Export|AdvOptGrp", "Collada", "Collada", H),
    KRUD_OPT_BOOL("Export|AdvOptGrp|Collada", "Triangulate", 1, "Triangulate", 0),
    KRUD_OPT_BOOL("Export|AdvOptGrp|Collada", "SingleMatrix", 1, "Single Matrix", 0),
    KRUD_OPT_NUMBER("Export|AdvOptGrp|Collada", "FrameRate", 30.0, "Frame Rate", 0),
};


// The position in the list is the value the option holds: the default 0 means "By layer" and 2
// means "By block". Reordering the items would change the meaning of stored values.
const char* const kObjectDerivations[] = {"By layer", "By entity", "By block", nullptr};
// Value 0 is "Binary", the default of AsciiRud, and 1 is "ASCII".
const char* const kRudFileTypes[] = {"Binary", "ASCII", nullptr};

}  // namespace

void FillRudImportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kRudImport); }

void FillDxfImportSettings(KRudIOSettings& settings)
{
    KRudAddOptionRows(settings, kDxfImport);
    // The items follow the rows because KRudAddEnumItems does nothing when the path does not exist
    // yet.
    KRudAddEnumItems(settings, "Import|AdvOptGrp|Dxf|ObjectDerivation", kObjectDerivations);
}

void FillObjImportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kObjImport); }

void Fill3dsImportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, k3dsImport); }

// The three RUD writer formats share this callback. Their options go in
// once per settings object: the group's presence marks a filled object.
void FillRudExportSettings(KRudIOSettings& settings)
{
    // The first of the three writers adds the group and the other two stop here. Without this test
    // the rows would be added again for each writer. If Export|AdvOptGrp is missing, the group row
    // is dropped and every later step finds nothing to fill, so a later call tries again.
    if (settings.GetProperty("Export|AdvOptGrp|Rud").IsValid())
        return;
    KRudAddOptionRows(settings, kRudExport);
    KRudAddEnumItems(settings, "Export|AdvOptGrp|Rud|AsciiRud", kRudFileTypes);
    // The callback returns an untyped pointer whose meaning depends on the request: for
    // eINFO_VERSIONS it is a null-terminated list of strings, so the cast fits this request only.
    // Index 0 asks for the versions of the first writer format.
    const auto* versions =
        static_cast<const char* const*>(GetRudWriterInfo(eINFO_VERSIONS, 0));
    // The choices come from the writer's own list, so the option follows the versions the writer
    // reports. ExportFileVersion starts at 0, the first of them. A null list adds no items.
    KRudAddEnumItems(settings, "Export|AdvOptGrp|Rud|ExportFileVersion", versions);
}

void FillDxfExportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kDxfExport); }

void Fill3dsExportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, k3dsExport); }

void FillObjExportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kObjExport); }

// The limits are number rows because an integer row holds an int32_t: the default
// InflatedSizeLimit, 2147483648, is one more than the largest int32_t, 2147483647.
void FillColladaImportSettings(KRudIOSettings& settings) { KRudAddOptionRows(settings, kColladaImport); }

void FillColladaExportSettings(KRudIOSettings& settings)
{
    KRudAddOptionRows(settings, kColladaExport);
}

}  // namespace rudsdk_20102
