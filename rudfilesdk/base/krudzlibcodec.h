#ifndef RUDFILESDK_BASE_KRUDZLIBCODEC_H
#define RUDFILESDK_BASE_KRUDZLIBCODEC_H

// Inflating of the zlib-compressed array values of binary RUD files.
//
// KRudZlibCodec::Inflate decodes one whole zlib stream and hands the decoded
// bytes to a consumer, in windows of up to 65,536 bytes. The inflate state
// and its window are one allocation through the SDK allocator per call.

namespace rudsdk_20102 {

// Receiver of decoded bytes.
class KRudFieldZlibConsumer {
public:
    virtual ~KRudFieldZlibConsumer() = default;
    // Takes up to length bytes and returns how many it took.
    virtual int Consume(const void* data, int length) = 0;
};

// Copies decoded bytes into a fixed buffer, never beyond its capacity.
class KRudFieldZlibBufferConsumer : public KRudFieldZlibConsumer {
public:
    KRudFieldZlibBufferConsumer(void* buffer, int capacity);

    // Copies min(length, room left); 0 for no data or a negative length.
    int Consume(const void* data, int length) override;
    int GetWritten() const { return mWritten; }

private:
    char* mBuffer;
    int mCapacity;
    int mWritten = 0;
};

class KRudZlibCodec {
public:
    static constexpr int kWindowSize = 65536;

    // Inflates the n bytes of one zlib stream into the consumer. Returns the
    // number of input bytes the stream used (fewer than n when bytes follow
    // its end); 0 for no data or n <= 0; minus the bytes used so far when the
    // data is corrupt, needs a dictionary, ends before the stream does, or
    // the consumer takes fewer bytes than it is given; -1 when the inflate
    // state cannot be set up.
    int Inflate(KRudFieldZlibConsumer& consumer, const void* data, int n);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDZLIBCODEC_H
