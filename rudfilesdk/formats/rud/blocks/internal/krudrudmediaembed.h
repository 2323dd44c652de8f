// Internal header of the RUD writers: the content of a media file embedded
// in the file being written.
//
// Before a media file is embedded, the SDK manager's image converters are
// offered it (context 0) in turn, up to the first that takes it. A
// converter may name another file, or fill the image buffer with pixels of
// its own; those pixels are stored as a compressed TIFF file that belongs to
// the writer alone (a new temporary file), embedded in the media file's
// place and removed when the embedding ends. The media file itself is only
// read: whatever a converter does, the video goes on naming it, and no file
// of the user's is written or removed.
//
// A scene may name any file as its media, so only content that is an image
// (KImageFileOpen) is embedded, read from the very file that was examined:
// an export never publishes a key, a password list or a device inside the
// file it writes. Anything else is left out, and the writer warns.
//
// Media that are asked to be embedded and are not (no image, no file, a
// file form that holds no content) are written by their names alone, the
// nearest form, and named in a warning with what shows them ("texture
// "Wood""); the write goes on. Only content a converter made and that
// could not be stored is an error of the write.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIAEMBED_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIAEMBED_H

#include <memory>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KError;
class KFile;
class KRud;
class KRudSdkManager;
class KRudWarnings;

// The relative name a writer gives the media fileName, whose object holds
// relativeName: fileName's path relative to rud's file when fileName names
// a file that is there (a relative name the object kept from another file
// is that file's folder's), else relativeName.
KString KRudRelativeNameToWrite(const KRud& rud, const KString& fileName, const KString& relativeName);

// users, who show a media, as the writers' warnings name them: kind and
// name ("texture "Wood"") appended, after a comma when users names some
// already.
void KRudAddMediaUser(KString& users, const char* kind, const char* name);

// The warning of media fileName, shown by users, that was asked to be
// embedded into a file form that cannot hold content (ASCII).
void KRudWarnMediaNotEmbeddable(const KString& fileName, const KString& users,
                                KRudWarnings& warnings);

class KRudMediaEmbedding {
public:
    // Offers mediaFileName to the manager's converters and, when one fills
    // the buffer, stores its image. Then opens the content: the converted
    // file, else the media file (else alternativeName).
    KRudMediaEmbedding(KRudSdkManager* manager, const KString& mediaFileName,
                       const char* alternativeName);
    // Removes the writer's own TIFF file, when there is one.
    ~KRudMediaEmbedding();
    KRudMediaEmbedding(const KRudMediaEmbedding&) = delete;
    KRudMediaEmbedding& operator=(const KRudMediaEmbedding&) = delete;

    // False when nothing is to be embedded: a converter's image could not
    // be stored, the content is no image (another file, a folder, a pipe, a
    // device) or it cannot be opened (a missing file).
    bool IsReady() const;
    // For media that is not ready: a warning naming the file and users,
    // who show it, in warnings, or, for a converter's image that could not
    // be stored, error eOUT_OF_MEMORY_FOR_EMBEDDING saying so. Nothing for
    // media that is ready.
    void ReportNotReady(const KString& users, KRudWarnings& warnings, KError& error) const;
    // What the image buffer says of the media: whether it keeps its
    // original format, and the name it came from.
    bool GetOriginalFormat() const { return mOriginalFormat; }
    const KString& GetOriginalFileName() const { return mOriginalFileName; }
    // The content as the raw value of rud's open field. False when it could
    // not be opened, read or written.
    bool WriteContent(KRud& rud);

private:
    // The file whose bytes are embedded.
    KString mContentFileName;
    // The content, open for reading once it proved an image.
    std::unique_ptr<KFile> mContent;
    // The writer's own TIFF file, removed with this object; empty without.
    KString mOwnFileName;
    // The file warnings name: the media file, or the file examined last
    // for its content (found no image, or not opened).
    KString mExaminedFileName;
    KString mOriginalFileName;
    bool mOriginalFormat = true;
    bool mReady = true;
    bool mLeftOut = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIAEMBED_H
