#ifndef RUDFILESDK_IO_KRUDFILEREADERBASE_H
#define RUDFILESDK_IO_KRUDFILEREADERBASE_H

// KRudFileReaderBase: the input file of the readers that read one file by
// name (Collada, OBJ, DXF).
//
// They share how that file is opened and closed. FileOpen closes a file
// already open, then opens the name read-only: an import never writes the
// file it reads. FileClose closes it and forgets its name. The readers then
// read through GetFile, or by the name alone where a parser opens the file
// itself.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudreader.h"

namespace rudsdk_20102 {

class KFile;
class KRudDocument;
class KRudScene;

class KRudFileReaderBase : public KRudReader {
public:
    // Closes a file still open.
    ~KRudFileReaderBase() override;

    bool IsFileOpen() override;

protected:
    KRudFileReaderBase(KRudSdkManager& manager, int formatIndex);

    // False, with eFILE_NOT_OPENED, when the file cannot be opened for
    // reading; the name is kept only on success.
    bool DoFileOpen(const char* fileName) override;
    // Closes the file when one is open and clears the name; true.
    bool DoFileClose() override;

    // The open file, null when none is open.
    KFile* GetFile() { return mFile; }
    // The name given to the successful FileOpen, fixed to the current
    // folder as FileOpen fixes it: absolute. Empty after FileClose.
    const KString& GetFileName() const { return mFileName; }
    // The document a Read fills, as the scene these readers fill; null,
    // with eINVALID_DOCUMENT_HANDLE for no document or
    // eDOCUMENT_NOT_SUPPORTED for one that is no scene.
    KRudScene* SceneToRead(KRudDocument* document);

private:
    KFile* mFile = nullptr;
    KString mFileName;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDFILEREADERBASE_H
