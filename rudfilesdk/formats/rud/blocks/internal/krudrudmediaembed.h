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
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIAEMBED_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIAEMBED_H

#include <memory>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KFile;
class KRud;
class KRudSdkManager;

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
    // be stored, or the content is left out.
    bool IsReady() const { return mReady && !mLeftOut; }
    // The content is there but is no image (another file, a folder, a
    // pipe, a device): it is not embedded.
    bool IsLeftOut() const { return mLeftOut; }
    // The writer's warning line naming the content left out.
    KString GetLeftOutWarning() const;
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
    // The file examined and found no image.
    KString mLeftOutFileName;
    KString mOriginalFileName;
    bool mOriginalFormat = true;
    bool mReady = true;
    bool mLeftOut = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIAEMBED_H
