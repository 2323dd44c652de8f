#ifndef RUDFILESDK_FORMATS_RUD_KRUDRUDFORMAT_H
#define RUDFILESDK_FORMATS_RUD_KRUDRUDFORMAT_H

// The RUD format (".rud"), the SDK's own: its options and its readers and
// writers as the list of built-in formats hands them to the registry. Its
// reader picks the RUD 5, 6 or 7 reader by the file's major version; its
// writer writes RUD 6 files in binary, ASCII or encrypted form.

namespace rudsdk_20102 {

class KRudExporter;
class KRudFieldFileReader;
class KRudFieldFileWriter;
class KRudImporter;
class KRudSdkManager;
struct KRudIOFormat;

// The options the format adds to the process-wide IO settings; the readers
// and writers read them by these paths. All import options but the
// counts, the password and the limits are switches that say which
// content a read takes; the readers write the counts, the password
// switch, the template mark and the current take of the file they open.
#define KRUD_RUD_IMPORT "Import|AdvOptGrp|FileFormat|Rud"
inline constexpr char kRudImportGroup[] = KRUD_RUD_IMPORT;
inline constexpr char kRudImportCurrentTakeName[] = KRUD_RUD_IMPORT "|Current_Take_Name";
inline constexpr char kRudImportModel[] = KRUD_RUD_IMPORT "|Model";
inline constexpr char kRudImportTexture[] = KRUD_RUD_IMPORT "|Texture";
inline constexpr char kRudImportMaterial[] = KRUD_RUD_IMPORT "|Material";
inline constexpr char kRudImportLink[] = KRUD_RUD_IMPORT "|Link";
inline constexpr char kRudImportShape[] = KRUD_RUD_IMPORT "|Shape";
inline constexpr char kRudImportGobo[] = KRUD_RUD_IMPORT "|Gobo";
inline constexpr char kRudImportAnimation[] = KRUD_RUD_IMPORT "|Animation";
inline constexpr char kRudImportCharacter[] = KRUD_RUD_IMPORT "|Character";
inline constexpr char kRudImportGlobalSettings[] = KRUD_RUD_IMPORT "|Global_Settings";
inline constexpr char kRudImportPivot[] = KRUD_RUD_IMPORT "|Pivot";
inline constexpr char kRudImportMergeLayerAndTimewarp[] = KRUD_RUD_IMPORT "|Merge_Layer_and_Timewarp";
// Millions of pixels a converted image may have (krudrudmedia.h).
inline constexpr char kRudImportMaxImageMegapixels[] = KRUD_RUD_IMPORT "|Max_Image_Megapixels";
// Millions of bytes the media of one import may take on disk; 0: the
// smaller of 4 GiB and 1,000 times the size of the file read.
inline constexpr char kRudImportMaxMediaMegabytes[] = KRUD_RUD_IMPORT "|Max_Media_Megabytes";
// The bytes the arrays of one import may decode to, in all: the smaller of
// so many bytes (2 GiB) and so many times (1,000) the size of the file
// read (krudinflationlimit.h). An import past them fails.
inline constexpr char kRudImportInflatedSizeLimit[] = KRUD_RUD_IMPORT "|InflatedSizeLimit";
inline constexpr char kRudImportInflationRatioLimit[] = KRUD_RUD_IMPORT "|InflationRatioLimit";
inline constexpr char kRudImportTemplate[] = KRUD_RUD_IMPORT "|Template";
inline constexpr char kRudImportConstraint[] = KRUD_RUD_IMPORT "|Constraint";
inline constexpr char kRudImportPasswordEnable[] = KRUD_RUD_IMPORT "|Password_Enable";
inline constexpr char kRudImportPassword[] = KRUD_RUD_IMPORT "|Password";
// What a stored password is scrambled with (the format's own key by
// default): the key of the writer that wrote the file.
inline constexpr char kRudImportPasswordKey[] = KRUD_RUD_IMPORT "|Password_Key";
inline constexpr char kRudImportModelCount[] = KRUD_RUD_IMPORT "|Model_Count";
inline constexpr char kRudImportDeviceCount[] = KRUD_RUD_IMPORT "|Device_Count";
inline constexpr char kRudImportCharacterCount[] = KRUD_RUD_IMPORT "|Character_Count";
inline constexpr char kRudImportActorCount[] = KRUD_RUD_IMPORT "|Actor_Count";
inline constexpr char kRudImportConstraintCount[] = KRUD_RUD_IMPORT "|Constraint_Count";
inline constexpr char kRudImportMediaCount[] = KRUD_RUD_IMPORT "|Media_Count";
#undef KRUD_RUD_IMPORT

// One group for the three writer forms.
#define KRUD_RUD_EXPORT "Export|AdvOptGrp|Rud"
inline constexpr char kRudExportGroup[] = KRUD_RUD_EXPORT;
inline constexpr char kRudExportAsciiRud[] = KRUD_RUD_EXPORT "|AsciiRud";  // Enum: Binary, ASCII
// An Enum of the writer's version names, the newest first.
inline constexpr char kRudExportFileVersion[] = KRUD_RUD_EXPORT "|ExportFileVersion";
inline constexpr char kRudExportModel[] = KRUD_RUD_EXPORT "|Model";
inline constexpr char kRudExportTexture[] = KRUD_RUD_EXPORT "|Texture";
inline constexpr char kRudExportMaterial[] = KRUD_RUD_EXPORT "|Material";
inline constexpr char kRudExportShape[] = KRUD_RUD_EXPORT "|Shape";
inline constexpr char kRudExportGobo[] = KRUD_RUD_EXPORT "|Gobo";
inline constexpr char kRudExportAnimation[] = KRUD_RUD_EXPORT "|Animation";
inline constexpr char kRudExportCharacter[] = KRUD_RUD_EXPORT "|Character";
inline constexpr char kRudExportGlobalSettings[] = KRUD_RUD_EXPORT "|Global_Settings";
inline constexpr char kRudExportPivot[] = KRUD_RUD_EXPORT "|Pivot";
inline constexpr char kRudExportTemplate[] = KRUD_RUD_EXPORT "|Template";
inline constexpr char kRudExportConstraint[] = KRUD_RUD_EXPORT "|Constraint";
inline constexpr char kRudExportEmbedded[] = KRUD_RUD_EXPORT "|EMBEDDED";
inline constexpr char kRudExportPasswordEnable[] = KRUD_RUD_EXPORT "|Password_Enable";
inline constexpr char kRudExportPassword[] = KRUD_RUD_EXPORT "|Password";
// What the password is scrambled with in the file (the format's own key
// by default); a reader needs the same key.
inline constexpr char kRudExportPasswordKey[] = KRUD_RUD_EXPORT "|Password_Key";
inline constexpr char kRudExportCollapseExternals[] = KRUD_RUD_EXPORT "|COLLAPSE EXTERNALS";
inline constexpr char kRudExportCompressArrays[] = KRUD_RUD_EXPORT "|Compress_Arrays";
inline constexpr char kRudExportCompressLevel[] = KRUD_RUD_EXPORT "|Compress_Level";
inline constexpr char kRudExportCompressMinsize[] = KRUD_RUD_EXPORT "|Compress_Minsize";
inline constexpr char kRudExportEmbeddedSkippedProperties[] =
    KRUD_RUD_EXPORT "|Embedded_Skipped_Properties";
#undef KRUD_RUD_EXPORT

extern const KRudIOFormat kRudFormat;

// The importer's reader and the exporter's writer of scenes embedded in
// RUD files (krudfieldfilereader.h, krudfieldfilewriter.h).
KRudFieldFileReader* CreateRudFieldFileReader(KRudSdkManager& manager, KRudImporter* importer,
                                              int formatIndex);
KRudFieldFileWriter* CreateRudFieldFileWriter(KRudSdkManager& manager, KRudExporter& exporter,
                                              int formatIndex);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_KRUDRUDFORMAT_H
