/*
 * Builds streams with zlib's own compress and decodes them through KRudZlibCodec into a
 * KRudFieldZlibBufferConsumer laid over a string. The string's size at the time of the call is the
 * consumer's capacity, so each test sizes it first. A good stream is judged by the number of input
 * bytes used, a bad one by a result of zero or below.
 */
#include "rudfilesdk/base/krudzlibcodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "kmemory_test_hooks.h"

namespace rudsdk_20102 {
namespace {

std::vector<unsigned char> Compress(const std::string& text) {
    // compress reads size as the capacity and overwrites it with the real length, so the buffer
    // starts at the worst case and is cut afterwards.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<unsigned char> stream(size);
    EXPECT_EQ(compress(stream.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uLong>(text.size())),
              Z_OK);
    stream.resize(size);
    return stream;
}

// Text that spans several 65,536-byte windows.
std::string LongText() {
    std::string text;
    // Stops at the first length of 200,000 or more, just past three windows (196,608 bytes).
    for (int i = 0; text.size() < 200000; ++i) text += std::to_string(i * 7919) + ",";
    return text;
}

int Inflate(const std::vector<unsigned char>& stream, std::string& out) {
    KRudFieldZlibBufferConsumer consumer(&out[0], static_cast<int>(out.size()));
    const int used = KRudZlibCodec().Inflate(consumer, stream.data(), static_cast<int>(stream.size()));
    // Cuts the output to what arrived, so a failed call still shows the prefix it wrote.
    out.resize(consumer.GetWritten());
    return used;
}

TEST(KRudZlibCodecTest, InflatesAWholeStream) {
    const std::string text = LongText();
    const std::vector<unsigned char> stream = Compress(text);
    std::string out(text.size(), '\0');
    KCountingHooks hooks;
    EXPECT_EQ(Inflate(stream, out), static_cast<int>(stream.size()));
    EXPECT_EQ(out, text);
    EXPECT_GT(KCountingHooks::sMallocs, 0);  // the inflate state comes from the SDK allocator
    EXPECT_EQ(KCountingHooks::sMallocs, KCountingHooks::sFrees);
}

TEST(KRudZlibCodecTest, StreamEndsAndFailures) {
    const std::string text = LongText();
    const std::vector<unsigned char> stream = Compress(text);
    const int size = static_cast<int>(stream.size());
    std::string out(text.size(), '\0');

    std::vector<unsigned char> trailing = stream;
    trailing.insert(trailing.end(), {1, 2, 3});
    EXPECT_EQ(Inflate(trailing, out), size);  // fewer than given: the stream ended early

    out.assign(text.size(), '\0');
    // The last ten bytes hold the four-byte checksum and the tail of the data, so the end of the
    // stream is never reached.
    const std::vector<unsigned char> truncated(stream.begin(), stream.end() - 10);
    EXPECT_LT(Inflate(truncated, out), 0);

    std::vector<unsigned char> corrupt = stream;
    // Turns the header byte 0x78 into 0x87, whose low four bits no longer name the deflate method.
    corrupt[0] ^= 0xff;
    out.assign(text.size(), '\0');
    EXPECT_LE(Inflate(corrupt, out), 0);

    std::string small(1000, '\0');  // the consumer cannot take it all
    EXPECT_LT(Inflate(stream, small), 0);
    EXPECT_EQ(small, text.substr(0, 1000));

    KRudFieldZlibBufferConsumer consumer(&out[0], 10);
    EXPECT_EQ(KRudZlibCodec().Inflate(consumer, nullptr, 5), 0);
    EXPECT_EQ(KRudZlibCodec().Inflate(consumer, stream.data(), 0), 0);
}

TEST(KRudZlibCodecTest, BufferConsumerTakesWhatFits) {
    char buffer[10];
    // Fifteen characters and the terminator make 16 bytes, six more than the buffer holds.
    const char data[16] = "0123456789abcde";
    KRudFieldZlibBufferConsumer consumer(buffer, sizeof(buffer));
    EXPECT_EQ(consumer.Consume(data, 16), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(consumer.Consume(data, 1), 0);
    EXPECT_EQ(consumer.Consume(nullptr, 4), 0);
    EXPECT_EQ(consumer.Consume(data, -1), 0);
}

}  // namespace
}  // namespace rudsdk_20102
