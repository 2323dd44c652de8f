#ifndef RUDFILESDK_FORMATS_3DS_KRUD3DSFORMAT_H
#define RUDFILESDK_FORMATS_3DS_KRUD3DSFORMAT_H

// The 3D Studio format (".3ds"): its options and its reader and writer as
// the list of built-in formats hands them to the registry.

namespace rudsdk_20102 {

struct KRudIOFormat;

// The options the format adds to the process-wide IO settings, all Bool;
// the reader and writer read them by these paths.
#define KRUD_3DS_IMPORT "Import|AdvOptGrp|FileFormat|Max_3ds"
inline constexpr char k3dsImportGroup[] = KRUD_3DS_IMPORT;
inline constexpr char k3dsImportReferenceNode[] = KRUD_3DS_IMPORT "|ReferenceNode";
inline constexpr char k3dsImportTexture[] = KRUD_3DS_IMPORT "|Texture";
inline constexpr char k3dsImportMaterial[] = KRUD_3DS_IMPORT "|Material";
inline constexpr char k3dsImportAnimation[] = KRUD_3DS_IMPORT "|Animation";
inline constexpr char k3dsImportMesh[] = KRUD_3DS_IMPORT "|Mesh";
inline constexpr char k3dsImportLight[] = KRUD_3DS_IMPORT "|Light";
inline constexpr char k3dsImportCamera[] = KRUD_3DS_IMPORT "|Camera";
inline constexpr char k3dsImportAmbientLight[] = KRUD_3DS_IMPORT "|AmbientLight";
inline constexpr char k3dsImportRescaling[] = KRUD_3DS_IMPORT "|Rescaling";
inline constexpr char k3dsImportFilter[] = KRUD_3DS_IMPORT "|Filter";
inline constexpr char k3dsImportSmoothgroup[] = KRUD_3DS_IMPORT "|Smoothgroup";
#undef KRUD_3DS_IMPORT

#define KRUD_3DS_EXPORT "Export|AdvOptGrp|FileFormat|Max_3ds"
inline constexpr char k3dsExportGroup[] = KRUD_3DS_EXPORT;
inline constexpr char k3dsExportReferenceNode[] = KRUD_3DS_EXPORT "|ReferenceNode";
inline constexpr char k3dsExportAmbientLight[] = KRUD_3DS_EXPORT "|AmbientLight";
inline constexpr char k3dsExportTexture[] = KRUD_3DS_EXPORT "|Texture";
inline constexpr char k3dsExportMaterial[] = KRUD_3DS_EXPORT "|Material";
inline constexpr char k3dsExportAnimation[] = KRUD_3DS_EXPORT "|Animation";
inline constexpr char k3dsExportMesh[] = KRUD_3DS_EXPORT "|Mesh";
inline constexpr char k3dsExportLight[] = KRUD_3DS_EXPORT "|Light";
inline constexpr char k3dsExportCamera[] = KRUD_3DS_EXPORT "|Camera";
inline constexpr char k3dsExportRescaling[] = KRUD_3DS_EXPORT "|Rescaling";
inline constexpr char k3dsExportFilter[] = KRUD_3DS_EXPORT "|Filter";
inline constexpr char k3dsExportSmoothgroup[] = KRUD_3DS_EXPORT "|Smoothgroup";
inline constexpr char k3dsExportTexuvbyPoly[] = KRUD_3DS_EXPORT "|TexuvbyPoly";
#undef KRUD_3DS_EXPORT

extern const KRudIOFormat k3dsFormat;

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_KRUD3DSFORMAT_H
