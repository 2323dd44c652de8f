/*
 * Creates, closes and discards the file a writer fills, and translates the file's errors into the
 * writer's. KRudCreateWriterFile comes first, and KRudCloseWriterFile ends the work, keeping the
 * file only after a complete write. Closing and discarding both delete the KRud object and null
 * the caller's pointer.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudwriterfile.h"

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/io/internal/krudwritepath.h"
#include "rudfilesdk/io/krudwriter.h"

namespace rudsdk_20102 {

bool KRudCreateWriterFile(KRud& rud, const KRudFileWriterIdentity& writer, KRudFileHeaderInfo& header,
                          int version, const char* fileName, int mode, KError& error)
{
    // Cleared so that an older error is not taken for the result of this call in the switch below.
    rud.GetError().ClearLastError();
    const KString path = KPathFixToCurrentDirectory(fileName);
    if (!KRudCheckPathToWrite(path.Buffer(), eMISSING_FOLDERS_REFUSED, error, KRudWriter::eFILE_NOT_CREATED))
        return false;
    header.mFileVersion = version;
    header.mCreationTimeStampPresent = false;
    // The two flags come from mode: 0 gives false and false, 1 true and false, 2 true and true.
    if (rud.ProjectCreate(path.Buffer(), &writer, mode != 0, mode == 2, &header))
        return true;
    switch (rud.GetLastErrorID()) {
    case KRud::eFILE_CORRUPTED:
        error.SetLastError(KRudWriter::eFILE_CORRUPTED, rud.GetLastErrorString());
        break;
    case KRud::eFILE_NOT_CREATED:
        error.SetLastError(KRudWriter::eFILE_NOT_CREATED, rud.GetLastErrorString());
        break;
    default:
        error.SetLastError(KRudWriter::eUNIDENTIFIED_ERROR, rud.GetLastErrorString());
        break;
    }
    return false;
}

bool KRudCloseWriterFile(KRud*& rud, bool written, bool failed, KError& error)
{
    if (!rud) {
        error.SetLastErrorID(KRudWriter::eFILE_NOT_OPENED);
        return false;
    }
    // Only a file a Write filled whole holds the scene.
    if (failed || !written) {
        KRudDiscardWriterFile(rud);
        // Closing without a Write is not an error: the file is discarded and the result is true.
        return !failed;
    }
    const bool closed = rud->ProjectClose();
    if (!closed) {
        if (rud->GetLastErrorID() == KRud::eFILE_NOT_OPENED)
            error.SetLastErrorID(KRudWriter::eFILE_NOT_OPENED);
        else
            error.SetLastError(KRudWriter::eUNIDENTIFIED_ERROR, rud->GetLastErrorString());
    }
    // Deleted only after its error has been read. The pointer is nulled even if closing failed, so
    // a second call reports eFILE_NOT_OPENED.
    delete rud;
    rud = nullptr;
    return closed;
}

void KRudDiscardWriterFile(KRud*& rud)
{
    if (!rud)
        return;
    // Discarded first: deleting a field file completes what it holds.
    rud->ProjectDiscard();
    delete rud;
    rud = nullptr;
}

void KRudSetWriteFailure(const KRud& rud, KError& error)
{
    // A full disk has an error of its own; everything else is reported as unidentified, with the
    // file's text.
    if (rud.GetLastErrorID() == KRud::eNO_SPACE_LEFT)
        error.SetLastErrorID(KRudWriter::eOUT_OF_DISK_SPACE);
    else
        error.SetLastError(KRudWriter::eUNIDENTIFIED_ERROR, rud.GetLastErrorString());
}

bool KRudWriteExportPassword(KRud& rud, KError& error)
{
    const KString password = KRudExportPassword();
    // The key is set before the password is written, since the password is scrambled with it. An
    // empty password writes nothing and counts as success.
    rud.SetPasswordKey(KRudExportPasswordKey().Buffer());
    if (password.IsEmpty() || rud.WritePassword(password.Buffer()))
        return true;
    error.SetLastError(KRudWriter::eUNIDENTIFIED_ERROR, "The password cannot be stored in this file");
    return false;
}

}  // namespace rudsdk_20102
