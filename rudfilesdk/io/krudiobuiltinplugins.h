// Internal header of the io library: the built-in plug-ins' callbacks.
#ifndef RUDFILESDK_IO_KRUDIOBUILTINPLUGINS_H
#define RUDFILESDK_IO_KRUDIOBUILTINPLUGINS_H

namespace rudsdk_20102 {

class KRudIOSettings;

// Information callbacks (see KRudIOPluginInfoFunc).
const void* GetRudReaderInfo(int request, int index);
const void* GetDxfReaderInfo(int request, int index);
const void* GetObjReaderInfo(int request, int index);
const void* Get3dsReaderInfo(int request, int index);
const void* GetColladaReaderInfo(int request, int index);
const void* GetRudWriterInfo(int request, int index);
const void* GetDxfWriterInfo(int request, int index);
const void* Get3dsWriterInfo(int request, int index);
const void* GetObjWriterInfo(int request, int index);
const void* GetColladaWriterInfo(int request, int index);

// IO-settings callbacks: each adds its format's options below its group
// (krudioformatoptions.cpp).
void FillRudImportSettings(KRudIOSettings& settings);
void FillColladaImportSettings(KRudIOSettings& settings);
void FillDxfImportSettings(KRudIOSettings& settings);
void FillObjImportSettings(KRudIOSettings& settings);
void Fill3dsImportSettings(KRudIOSettings& settings);
void FillRudExportSettings(KRudIOSettings& settings);
void FillDxfExportSettings(KRudIOSettings& settings);
void Fill3dsExportSettings(KRudIOSettings& settings);
void FillObjExportSettings(KRudIOSettings& settings);
void FillColladaExportSettings(KRudIOSettings& settings);

// The "Import" and "Export" trees with their format-independent options,
// each followed by its "FileFormat" group (krudiooptiontrees.cpp).
void FillIOSettingsTrees(KRudIOSettings& settings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDIOBUILTINPLUGINS_H
