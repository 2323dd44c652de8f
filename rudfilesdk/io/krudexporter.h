#ifndef RUDFILESDK_IO_KRUDEXPORTER_H
#define RUDFILESDK_IO_KRUDEXPORTER_H

// KRudExporter: the counterpart of the importer for writing.
//
// Initialize takes the name of the file to write and its writer format (a
// negative format is detected from the name's extension among the writer
// formats: "rud" gives the RUD binary writer, and a name the registry does
// not know the native RUD writer). It makes no writer and nothing on disk,
// and refuses a name that names no file as the writers do (empty, a
// folder's, one whose last part is "." or "..", one through a part that is
// no folder or below a missing folder through "." or ".."). The header
// information describes the file to the RUD writers.
//
// ExportToRud writes a document into a field file the caller holds open,
// positioned in a block, as RUD 5 content: the RUD writers embed a
// character pose's scene so.

#include "rudfilesdk/io/krudio.h"

namespace rudsdk_20102 {

class KRud;
class KRudDocument;
class KRudFileHeaderInfo;
class KRudStreamOptions;

class KRudExporter : public KRudIO {
    KRUD_OBJECT_DECLARE(KRudExporter)

public:
    // Clears the warnings and the camera resolution, and stores the format
    // and the name; true. For a name that names no file: false, with
    // eFILE_NOT_CREATED and a text that names the path and the reason, no
    // name and format -1.
    virtual bool Initialize(const char* fileName, int format = -1);
    KRudFileHeaderInfo* GetFileHeaderInfo() const { return mFileHeaderInfo; }
    // The writer format Initialize stored; -1 before.
    int GetFileFormat() const { return mFormatIndex; }
    // Writes document into rud through a temporary RUD 5 writer, whose
    // warnings replace the exporter's. eSTREAM_OPTIONS_NOT_SET without
    // options, eFILE_NOT_CREATED without rud, eOUT_OF_MEMORY when the write
    // ran out of memory, eOUT_OF_DISK_SPACE when it failed otherwise.
    bool ExportToRud(KRudDocument* document, KRudStreamOptions* options, KRud* rud);

protected:
    KRudExporter(KRudObjectRegistrar* manager, const char* name);
    ~KRudExporter() override;

private:
    int mFormatIndex = -1;
    KRudFileHeaderInfo* mFileHeaderInfo;  // owned
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDEXPORTER_H
