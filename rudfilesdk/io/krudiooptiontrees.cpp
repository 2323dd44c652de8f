// The "Import" and "Export" option trees: the groups and the options that
// do not depend on a file format. Paths, names, labels and defaults are
// part of the SDK's interface: readers, writers and presets use them.

#include "rudfilesdk/io/internal/krudiooptiontable.h"
#include "rudfilesdk/io/krudiosettings.h"

namespace rudsdk_20102 {

namespace {

// H and N decide whether an option is visible and savable. BG, X and P leave both alone and set
// the property flags eFLAG_UIBG, eFLAG_UIX and eFLAG_UIP once the property exists. They combine
// freely: N | X on FirstTimeRunNotice gives a visible group that is not savable and has the UIX
// flag.
constexpr unsigned H = eOPT_H, N = eOPT_N, BG = eOPT_BG, X = eOPT_X, P = eOPT_P;

// Default text of the PluginVersionsURL option in both trees, kept in one place so that they start
// out equal. Those options are hidden but savable, so settings saved earlier may hold another
// value.
const char kPluginVersionsURL[] = "https://veskaro.example/rudsdk/plugin-versions.xml";


// Every row stands below the row of its parent, because a row whose parent does not exist yet is
// dropped. A parent need not be a group: Import|IncludeGrp|Animation is a switch that also holds
// ExtraGrp, Deformation and CurveFilter. Rows with the same parent are kept together where
// possible, since the parent is looked up again whenever it changes; the seven PlugInGrp options
// share one lookup. Flags are passed per row and not taken from the parent, so SamplingPanel is
// hidden while the options in it carry no flags. Take starts at -1, which is no position in a
// list.
const KRudIOOptionRow kImportTree[] = {
    KRUD_OPT_GROUP("Import", "Import", 0),
    KRUD_OPT_GROUP("Import|FirstTimeRunNotice", "Welcome!", N | X),
    KRUD_OPT_GROUP("Import|PlugInGrp", "Plugin Information", H),
    KRUD_OPT_GROUP("Import|PresetsGrp", "Presets", P),
    KRUD_OPT_GROUP("Import|StatisticsGrp", "Statistics", X),
    KRUD_OPT_GROUP("Import|IncludeGrp", "Include", X),
    KRUD_OPT_GROUP("Import|AdvOptGrp", "Advanced Options", 0),
    KRUD_OPT_GROUP("Import|RUDExtentionsSDK", "RUD Extentions SDK", H | X),
    KRUD_OPT_WARNING("Import|FirstTimeRunNotice|FirstTimeRunNotice",
        "*** Welcome! ***", "FirstTimeRunNotice"),
    KRUD_OPT_NOVALUE("Import|PresetsGrp|Presets", eOPT_PRESETS, "Current Preset"),
    KRUD_OPT_NOVALUE("Import|StatisticsGrp|Statistics", eOPT_STATISTICS, "Statistics"),
    KRUD_OPT_ENUM("Import|IncludeGrp|MergeMode", 0, "File content", 0),
    KRUD_OPT_GROUP("Import|IncludeGrp|Geometry", "Geometry", 0),
    KRUD_OPT_BOOL("Import|IncludeGrp|Animation", 1, "Animation", BG),
    KRUD_OPT_GROUP("Import|IncludeGrp|CameraGrp", "Cameras", 0),
    KRUD_OPT_GROUP("Import|IncludeGrp|LightGrp", "Lights", 0),
    KRUD_OPT_GROUP("Import|IncludeGrp|Animation|ExtraGrp", "Extra Options", 0),
    KRUD_OPT_BOOL("Import|IncludeGrp|Animation|Deformation", 1, "Deformations", BG),
    KRUD_OPT_BOOL("Import|IncludeGrp|Animation|CurveFilter", 0, "Curve Filters", BG),
    KRUD_OPT_GROUP("Import|IncludeGrp|Animation|SamplingPanel", "Resampling Frame Rate", H | N | P),
    KRUD_OPT_BOOL("Import|IncludeGrp|Animation|KeepFrameRate", 0, "Keep Frame Rate", H | N),
    KRUD_OPT_WARNING("Import|RUDExtentionsSDK|RUDExtentionsSDKWarning",
        "Add your custom properties here.",
            "RUD Extentions SDK Warning"),
    KRUD_OPT_GROUP("Import|AdvOptGrp|UnitsGrp", "Units", 0),
    KRUD_OPT_GROUP("Import|AdvOptGrp|AxisConvGrp", "Axis Conversion", H | N),
    KRUD_OPT_GROUP("Import|AdvOptGrp|UI", "UI", 0),
    KRUD_OPT_INT("Import|PlugInGrp|PlugInUIWidth", 500, "Plugin UI Width", H),
    KRUD_OPT_INT("Import|PlugInGrp|PlugInUIHeight", 500, "Plugin UI Height", H),
    KRUD_OPT_INT("Import|PlugInGrp|PlugInUIXpos", 100, "Plugin UI X Position", H),
    KRUD_OPT_INT("Import|PlugInGrp|PlugInUIYpos", 100, "Plugin UI Y Position", H),
    KRUD_OPT_TEXT("Import|PlugInGrp|PresetSelected", "", "Preset Selected", H),
    KRUD_OPT_ENUM("Import|PlugInGrp|UILIndex", 0, "UI language", H),
    KRUD_OPT_TEXT("Import|PlugInGrp|PluginProductFamily", "", "Plugin product family", H),
    KRUD_OPT_BOOL("Import|AdvOptGrp|UnitsGrp|ScaleConversion", 1, "Use Scale Conversion", H | N),
    KRUD_OPT_NOVALUE("Import|AdvOptGrp|UnitsGrp|TotalUnitsScale", eOPT_UNITS, "Total Units Scale"),
    KRUD_OPT_ENUM("Import|AdvOptGrp|UnitsGrp|UnitsSelector", 0, "File units converted to", 0),
    KRUD_OPT_NUMBER("Import|AdvOptGrp|UnitsGrp|MasterScale", 1.0, "Additional Scale Factor", H | N),
    KRUD_OPT_NUMBER("Import|AdvOptGrp|UnitsGrp|UnitsScale", 1.0, "Units Conversion Factor", H | N),
    KRUD_OPT_ENUM("Import|AdvOptGrp|UnitsGrp|MasterUnitStr", 0, "Master Unit", H | N),
    KRUD_OPT_ENUM("Import|IncludeGrp|Animation|CurveFilter|MasterFrameRateStr",
        6, "Master Frame Rate", H | N),
    KRUD_OPT_ENUM("Import|IncludeGrp|Animation|SamplingPanel|SamplingRateSelector",
        0, "Use frame rate from", 0),
    KRUD_OPT_NUMBER("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", 30.0,
        "Convert Animation Curves At: (fps)", 0),
    KRUD_OPT_ENUM("Import|IncludeGrp|Animation|ExtraGrp|Take", -1, "Animation Take", 0),
    KRUD_OPT_BOOL("Import|IncludeGrp|Animation|ExtraGrp|TimeLine", 0, "Fill Timeline", 0),
    KRUD_OPT_BOOL("Import|IncludeGrp|Animation|ExtraGrp|BakeAnimationLayers",
        1, "Bake Animation Layers", 0),
    KRUD_OPT_BOOL("Import|IncludeGrp|Animation|ExtraGrp|Markers", 0, "Optical Markers", 0),
    KRUD_OPT_BOOL("Import|IncludeGrp|CameraGrp|Camera", 1, "Cameras", 0),
    KRUD_OPT_BOOL("Import|IncludeGrp|LightGrp|Light", 1, "Lights", 0),
    KRUD_OPT_BOOL("Import|AdvOptGrp|UI|ShowWarningsManager", 1, "Show Warning Manager", 0),
    KRUD_OPT_BOOL("Import|AdvOptGrp|UI|GenerateLogData", 1, "Generate Log Data", 0),
    KRUD_OPT_TEXT("Import|AdvOptGrp|UI|PluginVersionsURL",
        kPluginVersionsURL, "Plugin Versions URL", H),
    KRUD_OPT_BOOL("Import|AdvOptGrp|UI|ShowUIMode", 1, "Show UI", H | N),
    KRUD_OPT_BOOL("Import|IncludeGrp|Animation|Deformation|Skins", 1, "Skins", 0),
    KRUD_OPT_BOOL("Import|IncludeGrp|Animation|Deformation|UseMatrixFromPose",
        0, "Use Matrix From Pose", H | N),
    KRUD_OPT_BOOL("Import|AdvOptGrp|AxisConvGrp|AxisConversion", 1, "Axis Conversion", 0),
    KRUD_OPT_BOOL("Import|AdvOptGrp|AxisConvGrp|AutoAxis", 1, "Auto Axis Conversion", H | N),
};

// The same order rule holds as for the Import tree. Embed Media takes its path from the constant
// kRudExportEmbedMedia, while Convert_2Tiff names its parent literally as
// Export|IncludeGrp|EmbedTexture; if no property has that path by then, the row is dropped, so the
// two have to agree. CurveFilterApplyCstKeyRed is a switch with options of its own below it. The
// four precision options are the ones with eOPT_UNIT_RANGE, which gives them the limits 0 and 1;
// as they have neither H nor N, they are visible and savable.
const KRudIOOptionRow kExportTree[] = {
    KRUD_OPT_GROUP("Export", "Export", 0),
    KRUD_OPT_GROUP("Export|FirstTimeRunNotice", "Welcome!", N | X),
    KRUD_OPT_GROUP("Export|PlugInGrp", "Plugin Information", H),
    KRUD_OPT_GROUP("Export|PresetsGrp", "Presets", P),
    KRUD_OPT_GROUP("Export|StatisticsGrp", "Statistics", H | X),
    KRUD_OPT_GROUP("Export|IncludeGrp", "Include", X),
    KRUD_OPT_GROUP("Export|AdvOptGrp", "Advanced Options", 0),
    KRUD_OPT_GROUP("Export|RUDExtentionsSDK", "RUD Extentions SDK", H | X),
    KRUD_OPT_WARNING("Export|FirstTimeRunNotice|FirstTimeRunNotice",
        "*** Welcome! ***", "FirstTimeRunNotice"),
    KRUD_OPT_NOVALUE("Export|PresetsGrp|Presets", eOPT_PRESETS, "Current Preset"),
    KRUD_OPT_NOVALUE("Export|StatisticsGrp|Statistics", eOPT_STATISTICS, "Statistics"),
    KRUD_OPT_GROUP("Export|IncludeGrp|Geometry", "Geometry", 0),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation", 1, "Animation", BG),
    KRUD_OPT_GROUP("Export|IncludeGrp|CameraGrp", "Cameras", 0),
    KRUD_OPT_GROUP("Export|IncludeGrp|LightGrp", "Lights", 0),
    KRUD_OPT_BOOL("Export|IncludeGrp|BindPose", 1, "Bind Pose", H),
    KRUD_OPT_BOOL("Export|IncludeGrp|PivotToNulls", 0, "Pivot To Null", H),
    KRUD_OPT_BOOL(kRudExportEmbedMedia, 0, "Embed Media", BG),
    KRUD_OPT_GROUP("Export|IncludeGrp|Animation|ExtraGrp", "Extra Options", 0),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|BakeComplexAnimation", 0, "Bake Animation", BG),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|Deformation", 1, "Deformations", BG),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|CurveFilter", 0, "Curve Filters", BG),
    KRUD_OPT_WARNING("Export|RUDExtentionsSDK|RUDExtentionsSDKWarning",
        "Add your custom properties here.",
            "RUD Extentions SDK Warning"),
    KRUD_OPT_GROUP("Export|AdvOptGrp|UnitsGrp", "Units", 0),
    KRUD_OPT_GROUP("Export|AdvOptGrp|AxisConvGrp", "Axis Conversion", 0),
    KRUD_OPT_GROUP("Export|AdvOptGrp|UI", "UI", 0),
    KRUD_OPT_INT("Export|PlugInGrp|PlugInUIWidth", 500, "Plugin UI Width", H),
    KRUD_OPT_INT("Export|PlugInGrp|PlugInUIHeight", 500, "Plugin UI Height", H),
    KRUD_OPT_INT("Export|PlugInGrp|PlugInUIXpos", 100, "Plugin UI X Position", H),
    KRUD_OPT_INT("Export|PlugInGrp|PlugInUIYpos", 100, "Plugin UI Y Position", H),
    KRUD_OPT_ENUM("Export|PlugInGrp|UILIndex", 0, "UI language", H),
    KRUD_OPT_TEXT("Export|PlugInGrp|PluginProductFamily", "", "Plugin product family", H),
    KRUD_OPT_TEXT("Export|PlugInGrp|PresetSelected", "", "Preset Selected", H),
    KRUD_OPT_BOOL("Export|PlugInGrp|UseTmpFilePeripheral", 0, "Use Offload Peripheral", H | N),
    KRUD_OPT_NOVALUE("Export|AdvOptGrp|UnitsGrp|TotalUnitsScale", eOPT_UNITS, "Total Units Scale"),
    KRUD_OPT_ENUM("Export|AdvOptGrp|UnitsGrp|UnitsSelector", 0, "Scene units converted to", 0),
    KRUD_OPT_NUMBER("Export|AdvOptGrp|UnitsGrp|UnitsScale", 1.0, "Unit Scale Factor", H | N),
    KRUD_OPT_NUMBER("Export|AdvOptGrp|UnitsGrp|MasterScale", 1.0, "Additional Scale Factor", H | N),
    KRUD_OPT_ENUM("Export|AdvOptGrp|UnitsGrp|MasterUnitStr", 0, "Master Unit", H | N),
    KRUD_OPT_INT("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart", 1, "Start", 0),
    KRUD_OPT_INT("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", 200, "End", 0),
    KRUD_OPT_INT("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStep", 1, "Step", 0),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStartNoReset", 0,
        "Bake Frame Start No Reset", H | N),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEndNoReset", 0,
        "Bake Frame End No Reset", H | N),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStepNoReset", 0,
        "Bake Frame Step No Reset", H | N),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", 0,
        "Constant Key Reducer", BG),
    KRUD_OPT_NUMBER("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate",
        30.0, "Resampling Rate (fps)", H | N),
    KRUD_OPT_NUMBER("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedTPrec",
        0.00009, "Translation Precision", eOPT_UNIT_RANGE),
    KRUD_OPT_NUMBER("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedRPrec",
        0.009, "Rotation Precision", eOPT_UNIT_RANGE),
    KRUD_OPT_NUMBER("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedSPrec",
        0.004, "Scaling Precision", eOPT_UNIT_RANGE),
    KRUD_OPT_NUMBER("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedOPrec",
        0.009, "Other Precision", eOPT_UNIT_RANGE),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|AutoTangentsOnly",
        1, "Auto tangents only", 0),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|ExtraGrp|UseSceneName", 0, "Use scene name", 0),
    KRUD_OPT_BOOL("Export|IncludeGrp|EmbedTexture|Convert_2Tiff", 0,
        "Convert images to portable format (TIFF)", 0),
    KRUD_OPT_BOOL("Export|IncludeGrp|CameraGrp|Camera", 1, "Cameras", 0),
    KRUD_OPT_BOOL("Export|IncludeGrp|LightGrp|Light", 1, "Lights", 0),
    KRUD_OPT_BOOL("Export|IncludeGrp|Animation|Deformation|Skins", 1, "Skins", 0),
    KRUD_OPT_BOOL("Export|AdvOptGrp|UI|ShowWarningsManager", 1, "Show Warning Manager", 0),
    KRUD_OPT_BOOL("Export|AdvOptGrp|UI|GenerateLogData", 1, "Generate Log Data", 0),
    KRUD_OPT_TEXT("Export|AdvOptGrp|UI|PluginVersionsURL",
        kPluginVersionsURL, "Plugin Versions URL", H),
    KRUD_OPT_BOOL("Export|AdvOptGrp|UI|ShowUIMode", 1, "Show UI", H | N),
};

// Kept out of kImportTree so that it can be added last, after the other groups of AdvOptGrp. The
// format callbacks put their groups below it or beside it. H | N applies to this group alone: a
// format's group and options are created with the flags of their own rows.
const KRudIOOptionRow kImportFileFormat[] = {
    KRUD_OPT_GROUP("Import|AdvOptGrp|FileFormat", "File Format", H | N),
};
// The counterpart for the Export tree. The two FileFormat groups are separate properties, so a
// format that both reads and writes has its options in two places.
const KRudIOOptionRow kExportFileFormat[] = {
    KRUD_OPT_GROUP("Export|AdvOptGrp|FileFormat", "File Format", H | N),
};


// Both trees use this list for UILIndex, so one index means the same language in each. The default
// 0 is "ENU". The null at the end stops the loop in KRudAddEnumItems, so new languages go before
// it, and at the end if stored indices are to keep their meaning.
const char* const kLanguages[] = {"ENU", "DEU", "FRA", "JPN", "KOR", "CHS", nullptr};
// MergeMode defaults to 0, adding and updating. Value 1 only updates and value 2 only adds, so the
// order of the texts carries the meaning.
const char* const kMergeModes[] = {"Add and Update scene elements", "Update scene elements",
                                   "Add to scene", nullptr};
// The predefined system units, in the order of their table.
const char* const kUnitNames[] = {"Millimeters", "Centimeters", "Decimeters", "Meters", "Kilometers",
                                  "Inches",      "Feet",        "Miles",      "Yards",  nullptr};
// Each item is one string of two lines, the detected unit and its conversion from a centimeter.
// The order differs from that of kUnitNames: index 1 is inches here but centimeters there, and
// meters are 7 here but 3 there. An index of MasterUnitStr therefore cannot be used for
// UnitsSelector or the other way round. The default 0 is the entry for a plain unit.
const char* const kImportMasterUnits[] = {
    "Detected destination world unit = Unit\n1 centimeter = 1 unit",
    "Detected destination world unit = Inches\n1 centimeter = 0.3937000 inches",
    "Detected destination world unit = Feet\n1 centimeter = 0.0328080 feet",
    "Detected destination world unit = Yard\n1 centimeter = 0.010936 yards",
    "Detected destination world unit = Miles\n1 centimeter = 0.0000062 miles",
    "Detected destination world unit = Millimeters\n1 centimeter = 10 millimeters",
    "Detected destination world unit = Centimeters\n1 centimeter = 1 centimeter",
    "Detected destination world unit = Meter\n1 centimeter = 0.01 meter",
    "Detected destination world unit = Kilometer\n1 centimeter = 0.0000001 kilometer",
    nullptr};
// In the same unit order as the import texts, so an index names the same unit in both lists. The
// conversion runs the other way, from the unit to centimeters: index 1 states 2.54 centimeters to
// the inch, where the import text gives 0.3937 inches to the centimeter.
const char* const kExportMasterUnits[] = {
    "Detected source world unit = Unit\n1 unit = 1 centimeter",
    "Detected source world unit = Inches\n1 inch = 2.54 centimeters",
    "Detected source world unit = Feet\n1 feet = 30.48 centimeters",
    "Detected source world unit = Yards\n1 yard = 91.44 centimeters",
    "Detected source world unit = Miles\n1 mile = 160934.4 centimeters",
    "Detected source world unit = Millimeters\n1 millimeter = 0.1 centimeters",
    "Detected source world unit = Centimeters\n1 centimeter = 1 centimeter",
    "Detected source world unit = Meters\n1 meter = 100 centimeters",
    "Detected source world unit = Kilometers\n1 kilometer = 100000 centimeters",
    nullptr};
// MasterFrameRateStr defaults to 6. Counting from 0 at the user-defined rate, 5 is the 15 fps
// entry, so 6 is "Film (24 fps)". An entry inserted before that one would silently change the
// default, so the number in kImportTree would have to move with it.
const char* const kMasterFrameRates[] = {
    "Detected destination frame rate = User defined frame rate",
    "Detected destination frame rate = Hours",
    "Detected destination frame rate = Minutes",
    "Detected destination frame rate = Seconds",
    "Detected destination frame rate = Milliseconds",
    "Detected destination frame rate = Games (15 fps)",
    "Detected destination frame rate = Film (24 fps)",
    "Detected destination frame rate = PAL (25 fps)",
    "Detected destination frame rate = NTSC (30 fps)",
    "Detected destination frame rate = Show (48 fps)",
    "Detected destination frame rate = PAL Field (50 fps)",
    "Detected destination frame rate = NTSC Field (60 fps)",
    nullptr};
// SamplingRateSelector defaults to 0, "Scene"; 1 is "File" and 2 is "Custom".
const char* const kSamplingRates[] = {"Scene", "File", "Custom", nullptr};

}  // namespace

// Builds both trees from their tables, each in three steps: the rows, the enumeration items, then
// the FileFormat group. It has to run before the format callbacks, whose rows are dropped when
// AdvOptGrp or FileFormat is missing. Nothing here tests whether the trees are already present, as
// FillRudExportSettings does for its group, so it is meant to be called once for a settings
// object.
void FillIOSettingsTrees(KRudIOSettings& settings)
{
    // Creates each enumeration with its default number but without items. The calls below find the
    // options by path, so they cannot come earlier.
    KRudAddOptionRows(settings, kImportTree);
    KRudAddEnumItems(settings, "Import|PlugInGrp|UILIndex", kLanguages);
    KRudAddEnumItems(settings, "Import|IncludeGrp|MergeMode", kMergeModes);
    // Gives UnitsSelector its nine units; its default 0 is then "Millimeters".
    KRudAddEnumItems(settings, "Import|AdvOptGrp|UnitsGrp|UnitsSelector", kUnitNames);
    KRudAddEnumItems(settings, "Import|AdvOptGrp|UnitsGrp|MasterUnitStr", kImportMasterUnits);
    // The path runs through CurveFilter, which is itself a switch. A misspelled path would go
    // unnoticed, since KRudAddEnumItems returns without a report when it finds no property.
    KRudAddEnumItems(settings, "Import|IncludeGrp|Animation|CurveFilter|MasterFrameRateStr",
                     kMasterFrameRates);
    KRudAddEnumItems(settings, "Import|IncludeGrp|Animation|SamplingPanel|SamplingRateSelector",
                     kSamplingRates);
    // Comes after the whole Import tree because the group's parent, Import|AdvOptGrp, is created
    // there.
    KRudAddOptionRows(settings, kImportFileFormat);

    // The Export tree has its own root and needs nothing from the Import tree, so the two halves
    // could run in either order.
    KRudAddOptionRows(settings, kExportTree);
    KRudAddEnumItems(settings, "Export|PlugInGrp|UILIndex", kLanguages);
    // Uses the export texts, which speak of the source unit where the import texts speak of the
    // destination unit.
    KRudAddEnumItems(settings, "Export|AdvOptGrp|UnitsGrp|MasterUnitStr", kExportMasterUnits);
    // From here on the format callbacks can add their export groups, both those below FileFormat
    // and those directly below Export|AdvOptGrp.
    KRudAddOptionRows(settings, kExportFileFormat);
}

}  // namespace rudsdk_20102
