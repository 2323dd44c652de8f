#ifndef RUDFILESDK_FORMATS_COLLADA_KRUDCOLLADAFORMAT_H
#define RUDFILESDK_FORMATS_COLLADA_KRUDCOLLADAFORMAT_H

// The Collada format (".dae"): its options and its reader and writer as
// the list of built-in formats hands them to the registry.

namespace rudsdk_20102 {

struct KRudIOFormat;

// The options the format adds to the process-wide IO settings; the reader
// and writer read them by these paths (krudreadercollada.h and
// krudwritercollada.h say what they do).
#define KRUD_COLLADA_IMPORT "Import|AdvOptGrp|Collada"
inline constexpr char kColladaImportGroup[] = KRUD_COLLADA_IMPORT;
inline constexpr char kColladaImportInstancedControlPointLimit[] =
    KRUD_COLLADA_IMPORT "|InstancedControlPointLimit";
inline constexpr char kColladaImportInflatedSizeLimit[] = KRUD_COLLADA_IMPORT "|InflatedSizeLimit";
inline constexpr char kColladaImportInflationRatioLimit[] = KRUD_COLLADA_IMPORT "|InflationRatioLimit";
#undef KRUD_COLLADA_IMPORT

#define KRUD_COLLADA_EXPORT "Export|AdvOptGrp|Collada"
inline constexpr char kColladaExportGroup[] = KRUD_COLLADA_EXPORT;
inline constexpr char kColladaExportTriangulate[] = KRUD_COLLADA_EXPORT "|Triangulate";
inline constexpr char kColladaExportSingleMatrix[] = KRUD_COLLADA_EXPORT "|SingleMatrix";
// Read by the Collada writer options (krudstreamoptionsformats.h).
inline constexpr char kColladaExportFrameRate[] = KRUD_COLLADA_EXPORT "|FrameRate";
#undef KRUD_COLLADA_EXPORT

extern const KRudIOFormat kColladaFormat;

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_KRUDCOLLADAFORMAT_H
