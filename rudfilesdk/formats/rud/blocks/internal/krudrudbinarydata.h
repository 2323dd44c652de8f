// Internal header of the RUD plug-in: binary content split into
// "BinaryData" chunks, as the RUD readers store blob properties and
// embedded files.
//
// The field that holds the content gives its byte count as its first value
// and, in its block, "BinaryData" fields whose raw values are the chunks in
// order. The count is the file's claim: a target is told it first, but
// receives only the bytes the chunks bring, so a count the file does not
// back costs nothing.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDBINARYDATA_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDBINARYDATA_H

namespace rudsdk_20102 {

class KRud;
class rudBlob;

// Where the chunks go.
class KRudBinaryTarget {
public:
    virtual ~KRudBinaryTarget() = default;
    // The claimed byte count, before any chunk; false refuses the content.
    virtual bool Init(int count) = 0;
    // The next chunk; false refuses it.
    virtual bool Append(const void* data, int length) = 0;
};

// A blob whose buffer grows with the chunks present, up to the count.
class KRudBinaryBlobTarget : public KRudBinaryTarget {
public:
    KRudBinaryBlobTarget() = default;
    KRudBinaryBlobTarget(const KRudBinaryBlobTarget&) = delete;
    KRudBinaryBlobTarget& operator=(const KRudBinaryBlobTarget&) = delete;
    ~KRudBinaryBlobTarget() override;

    // Refuses a negative count.
    bool Init(int count) override;
    // Refuses what would pass the count, and what memory cannot hold.
    bool Append(const void* data, int length) override;
    // The bytes received.
    void Take(rudBlob& blob) const;

private:
    unsigned char* mBytes = nullptr;  // from KRealloc
    int mSize = 0;
    int mCapacity = 0;
    int mCount = 0;
};

enum class KRudBinaryDataResult {
    eREAD,
    eREFUSED,      // the target refused the count or a chunk
    eUNDECODABLE,  // a chunk could not be decoded
};

// Reads the current field's content into target: the count, then the
// chunks while bytes remain, each cut to what remains. A failure sets the
// field file's error to "Error decoding binary data chunk." (code 0 for an
// undecodable chunk, 11 for a refusal) and ends the reading.
KRudBinaryDataResult KRudReadBinaryData(KRud& rud, KRudBinaryTarget& target);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDBINARYDATA_H
