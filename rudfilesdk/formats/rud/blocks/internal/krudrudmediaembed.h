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
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIAEMBED_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIAEMBED_H

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;
class KRudSdkManager;

class KRudMediaEmbedding {
public:
    // Offers mediaFileName to the manager's converters and, when one fills
    // the buffer, stores its image.
    KRudMediaEmbedding(KRudSdkManager* manager, const KString& mediaFileName);
    // Removes the writer's own TIFF file, when there is one.
    ~KRudMediaEmbedding();
    KRudMediaEmbedding(const KRudMediaEmbedding&) = delete;
    KRudMediaEmbedding& operator=(const KRudMediaEmbedding&) = delete;

    // False when a converter's image could not be stored: nothing is to be
    // embedded.
    bool IsReady() const { return mReady; }
    // What the image buffer says of the media: whether it keeps its
    // original format, and the name it came from.
    bool GetOriginalFormat() const { return mOriginalFormat; }
    const KString& GetOriginalFileName() const { return mOriginalFileName; }
    // The content as the raw value of rud's open field: the converted file,
    // else the media file (else alternativeName). False when it could not
    // be read or written.
    bool WriteContent(KRud& rud, const char* alternativeName) const;

private:
    KString mMediaFileName;
    // The file whose bytes are embedded.
    KString mContentFileName;
    // The writer's own TIFF file, removed with this object; empty without.
    KString mOwnFileName;
    KString mOriginalFileName;
    bool mOriginalFormat = true;
    bool mReady = true;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIAEMBED_H
