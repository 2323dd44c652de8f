/*
 * Owns the KFile of the one input file through a raw pointer: mFile being non-null is what counts
 * as open, and mFile and mFileName are set and cleared together.
 */
#include "rudfilesdk/io/krudfilereaderbase.h"

#include <new>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"

namespace rudsdk_20102 {

KRudFileReaderBase::KRudFileReaderBase(KRudSdkManager& manager, int formatIndex)
    : KRudReader(manager, formatIndex)
{
}

KRudFileReaderBase::~KRudFileReaderBase() { DoFileClose(); }

bool KRudFileReaderBase::DoFileOpen(const char* fileName)
{
    DoFileClose();
    // A null name allocates nothing, so it ends in the same branch as a failed allocation, where
    // deleting a null pointer does nothing.
    KFile* file = fileName ? new (std::nothrow) KFile : nullptr;
    if (!file || !file->OpenModeString(fileName, "rb")) {
        delete file;
        mError.SetLastErrorID(eFILE_NOT_OPENED);
        return false;
    }
    mFile = file;
    mFileName = fileName;
    return true;
}

bool KRudFileReaderBase::DoFileClose()
{
    delete mFile;  // closes it
    mFile = nullptr;
    mFileName = "";
    return true;
}

bool KRudFileReaderBase::IsFileOpen() { return mFile != nullptr; }

KRudScene* KRudFileReaderBase::SceneToRead(KRudDocument* document)
{
    // Without this check a missing document would get the error of one that is no scene.
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return nullptr;
    }
    KRudScene* scene = KRudCast<KRudScene>(document);
    if (!scene)
        mError.SetLastErrorID(eDOCUMENT_NOT_SUPPORTED);
    return scene;
}

}  // namespace rudsdk_20102
