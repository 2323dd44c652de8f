/*
 * Decodes a zlib stream piece by piece through a fixed window, so that the decoded size need not
 * be known in advance. Each Inflate call allocates the state, loops in InflateToConsumer and
 * releases the state on success and failure alike. After each inflate step the window's contents
 * go to the consumer before the window is reused, so a consumer must copy what it wants to keep. A
 * consumer that takes less than offered stops the decoding.
 */
#include "rudfilesdk/base/krudzlibcodec.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

namespace {

// The inflate state and its output window, one allocation.
struct InflateStream {
    z_stream mStream;
    Bytef mWindow[KRudZlibCodec::kWindowSize];
};

voidpf ZlibAlloc(voidpf, uInt items, uInt size) {
    // The product of two 32-bit counts fits in 64 bits; the check matters where size_t is
    // narrower.
    const uint64_t bytes = uint64_t{items} * size;
    return bytes > SIZE_MAX ? Z_NULL : KMalloc(static_cast<size_t>(bytes));
}

void ZlibFree(voidpf, voidpf block) { KFree(block); }

InflateStream* BeginInflate() {
    void* block = KMalloc(sizeof(InflateStream));
    if (!block) {
        return nullptr;
    }
    // Default initialisation leaves the large window unset; only the z_stream is zeroed, because
    // inflateInit reads its allocator and input fields.
    auto* stream = new (block) InflateStream;
    std::memset(&stream->mStream, 0, sizeof(stream->mStream));
    stream->mStream.zalloc = ZlibAlloc;
    stream->mStream.zfree = ZlibFree;
    if (inflateInit(&stream->mStream) != Z_OK) {
        KFree(block);
        return nullptr;
    }
    return stream;
}

void EndInflate(InflateStream* stream) {
    // Must come before KFree, since the z_stream inside the block holds the pointer to zlib's own
    // state.
    inflateEnd(&stream->mStream);
    KFree(stream);
}

// Inflates until the window is no longer filled. Returns the input bytes used,
// negated on failure; with strict, a stream that has not ended is a failure.
int InflateToConsumer(InflateStream& stream, KRudFieldZlibConsumer& consumer,
                      const void* data, int n, bool strict) {
    z_stream& z = stream.mStream;
    z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z.avail_in = static_cast<uInt>(n);
    auto consumed = [&] { return n - static_cast<int>(z.avail_in); };

    int status = Z_OK;
    do {
        // Starts each round with an empty window: 70,000 decoded bytes arrive as 65,536 and then
        // 4,464.
        z.next_out = stream.mWindow;
        z.avail_out = KRudZlibCodec::kWindowSize;
        status = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR is left out on purpose of the loop's end: when the output filled the window
        // exactly as the input ran out, the next round reports it with nothing produced, and the
        // strict test decides.
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR ||
            status == Z_STREAM_ERROR) {
            return -consumed();
        }
        const int produced = KRudZlibCodec::kWindowSize - static_cast<int>(z.avail_out);
        if (produced > 0 && consumer.Consume(stream.mWindow, produced) < produced) {
            return -consumed();
        }
    } while (z.avail_out == 0 && status != Z_STREAM_END);

    if (strict && status != Z_STREAM_END) {
        return -consumed();
    }
    return consumed();
}

}  // namespace

KRudFieldZlibBufferConsumer::KRudFieldZlibBufferConsumer(void* buffer, int capacity)
    : mBuffer(static_cast<char*>(buffer)), mCapacity(buffer && capacity > 0 ? capacity : 0) {}

int KRudFieldZlibBufferConsumer::Consume(const void* data, int length) {
    if (!data || length <= 0) {
        return 0;
    }
    const int room = mCapacity - mWritten;
    // A short count is how a full buffer is reported: with room for 10 bytes and 16 offered, 10
    // are copied and InflateToConsumer treats the result as a failure.
    const int count = length < room ? length : room;
    if (count > 0) {
        std::memcpy(mBuffer + mWritten, data, static_cast<size_t>(count));
        mWritten += count;
    }
    return count;
}

int KRudZlibCodec::Inflate(KRudFieldZlibConsumer& consumer, const void* data, int n) {
    if (!data || n <= 0) {
        return 0;
    }
    InflateStream* stream = BeginInflate();
    if (!stream) {
        return -1;
    }
    const int result = InflateToConsumer(*stream, consumer, data, n, true);
    EndInflate(stream);
    return result;
}

}  // namespace rudsdk_20102
