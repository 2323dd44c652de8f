/*
 * Prepares an export and writes a document into a field file that is already open. Initialize
 * checks the path and stores the name and format; ExportToRud hands that format to a temporary
 * writer, so Initialize has to run first for a format to be chosen.
 */
#include "rudfilesdk/io/krudexporter.h"

#include <memory>

#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/io/internal/krudwritepath.h"
#include "rudfilesdk/io/krudfieldfilewriter.h"

namespace rudsdk_20102 {

KRudExporter::KRudExporter(KRudObjectRegistrar* manager, const char* name)
    : KRudIO(manager, name), mFileHeaderInfo(new KRudFileHeaderInfo)
{
}

KRudExporter::~KRudExporter() { delete mFileHeaderInfo; }

bool KRudExporter::Initialize(const char* fileName, int format)
{
    mWarnings.Clear();
    mFileHeaderInfo->mCurrentCameraResolution.Reset();
    if (!KRudCheckPathToWrite(fileName, eMISSING_FOLDERS_ALLOWED, mError, eFILE_NOT_CREATED)) {
        mFormatIndex = -1;
        SetFileName("");
        return false;
    }
    mFormatIndex = format < 0 ? DetectFormat(fileName, true) : format;
    return SetFileName(fileName);
}

bool KRudExporter::ExportToRud(KRudDocument* document, KRudStreamOptions* options, KRud* rud)
{
    if (!options) {
        mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
        return false;
    }
    if (!rud) {
        mError.SetLastErrorID(eFILE_NOT_CREATED);
        return false;
    }
    return RunGuarded([&] {
        KRudSdkManager* manager = GetRudSdkManager();
        // The writer is deleted on each way out of the lambda, an exception included.
        const std::unique_ptr<KRudFieldFileWriter> writer(
            manager ? KRudCreateFieldFileWriter(*manager, *this, mFormatIndex) : nullptr);
        const bool result = writer && writer->Write(document, options, rud);
        // Collected before the result is judged, so that a failed write still passes on its
        // warnings.
        if (writer)
            writer->GetWarnings(mWarnings);
        if (!result) {
            // A missing manager or writer also counts as a failure other than memory.
            const bool memory = writer && writer->GetError().GetLastErrorID() == KRudWriter::eOUT_OF_MEMORY;
            mError.SetLastErrorID(memory ? eOUT_OF_MEMORY : eOUT_OF_DISK_SPACE);
        }
        return result;
    });
}

}  // namespace rudsdk_20102
