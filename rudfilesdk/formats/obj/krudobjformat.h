#ifndef RUDFILESDK_FORMATS_OBJ_KRUDOBJFORMAT_H
#define RUDFILESDK_FORMATS_OBJ_KRUDOBJFORMAT_H

// The Wavefront OBJ format (".obj"): its options and its reader and writer
// as the list of built-in formats hands them to the registry.

namespace rudsdk_20102 {

struct KRudIOFormat;

// The options the format adds to the process-wide IO settings; the reader
// and writer read them by these paths.
inline constexpr char kObjImportGroup[] = "Import|AdvOptGrp|FileFormat|Obj";
inline constexpr char kObjImportReferenceNode[] = "Import|AdvOptGrp|FileFormat|Obj|ReferenceNode";
inline constexpr char kObjExportGroup[] = "Export|AdvOptGrp|FileFormat|Obj";
inline constexpr char kObjExportTriangulate[] = "Export|AdvOptGrp|FileFormat|Obj|Triangulate";
inline constexpr char kObjExportDeformation[] = "Export|AdvOptGrp|FileFormat|Obj|Deformation";

extern const KRudIOFormat kObjFormat;

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_OBJ_KRUDOBJFORMAT_H
