#ifndef RUDFILESDK_FORMATS_DXF_KRUDDXFFORMAT_H
#define RUDFILESDK_FORMATS_DXF_KRUDDXFFORMAT_H

// The DXF format (".dxf"): its options and its reader and writer as the
// list of built-in formats hands them to the registry.

namespace rudsdk_20102 {

struct KRudIOFormat;

// The options the format adds to the process-wide IO settings; the reader
// and writer read them by these paths.
inline constexpr char kDxfImportGroup[] = "Import|AdvOptGrp|Dxf";
inline constexpr char kDxfImportWeldVertices[] = "Import|AdvOptGrp|Dxf|WeldVertices";
// An Enum: "By layer", "By entity", "By block".
inline constexpr char kDxfImportObjectDerivation[] = "Import|AdvOptGrp|Dxf|ObjectDerivation";
inline constexpr char kDxfImportReferenceNode[] = "Import|AdvOptGrp|Dxf|ReferenceNode";
inline constexpr char kDxfExportGroup[] = "Export|AdvOptGrp|Dxf";
inline constexpr char kDxfExportDeformation[] = "Export|AdvOptGrp|Dxf|Deformation";
inline constexpr char kDxfExportTriangulate[] = "Export|AdvOptGrp|Dxf|Triangulate";

extern const KRudIOFormat kDxfFormat;

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_DXF_KRUDDXFFORMAT_H
