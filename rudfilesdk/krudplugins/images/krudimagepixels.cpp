// The pixel services of KRudImage: pixel sizes, region copies and the
// conversion kernels between pixel formats.

#include <cstring>

#include "rudfilesdk/krudplugins/images/krudimage.h"

namespace rudsdk_20102 {

namespace {

// Zero marks an unknown encoding: GetPixelSize then yields 0 and SelectRun finds no kernel.
int ChannelCount(int pixelEncoding)
{
    switch (pixelEncoding) {
    case KRudImageFormat::eRGB:
    case KRudImageFormat::eBGR:
        return 3;
    case KRudImageFormat::eRGBA:
    case KRudImageFormat::eBGRA:
        return 4;
    default:
        return 0;
    }
}

int ChannelBytes(int componentEncoding)
{
    switch (componentEncoding) {
    case KRudImageFormat::e8BIT:
        return 1;
    case KRudImageFormat::e16BIT:
        return 2;
    case KRudImageFormat::e32BIT_FLOAT:
        return 4;
    default:
        return 0;
    }
}

bool IsBlueFirst(int pixelEncoding)
{
    return pixelEncoding == KRudImageFormat::eBGR || pixelEncoding == KRudImageFormat::eBGRA;
}

// One channel value from source type S to destination type D.
template <class D, class S>
D ConvertChannel(S value);

template <> inline uint8_t ConvertChannel<uint8_t>(uint8_t v) { return v; }
// The factor 257 maps the full range exactly: 255 becomes 65535 and 0 stays 0.
template <> inline uint16_t ConvertChannel<uint16_t>(uint8_t v) { return uint16_t(v * 257); }
// The factor is about 1/255, so 255 comes out as roughly 1.0.
template <> inline float ConvertChannel<float>(uint8_t v) { return v * 0.003921569f; }
// Division truncates, so 256 gives 0 and 257 gives 1; a value widened from 8 bits by the factor
// 257 comes back unchanged.
template <> inline uint8_t ConvertChannel<uint8_t>(uint16_t v) { return uint8_t(v / 257); }
template <> inline uint16_t ConvertChannel<uint16_t>(uint16_t v) { return v; }
// The factor is about 1/65535.
template <> inline float ConvertChannel<float>(uint16_t v) { return v * 0.000015259022f; }
// Floats are clamped to [0, 1], not-a-number counting as 0, then scaled
// and rounded; written without branches so that runs vectorise.
inline float ClampUnit(float v)
{
    // A comparison with not-a-number is false, so it takes the 0 branch here; testing the upper
    // bound first in the same style would turn it into 1.
    v = v > 0.0f ? v : 0.0f;
    return v < 1.0f ? v : 1.0f;
}
template <> inline uint8_t ConvertChannel<uint8_t>(float v)
{
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and
    // 1.0 gives 255.5, cut to 255. Without the clamp, values outside the range could not be cast
    // to a byte with a defined result.
    return uint8_t(ClampUnit(v) * 255.0f + 0.5f);
}
template <> inline uint16_t ConvertChannel<uint16_t>(float v)
{
    return uint16_t(ClampUnit(v) * 65535.0f + 0.5f);
}
// Float to float passes through without clamping, so 2.5 stays 2.5 when only the channel order or
// count changes.
template <> inline float ConvertChannel<float>(float v) { return v; }

// Pixel blocks need not be aligned to their channel type.
template <class T>
inline T Load(const uint8_t* at)
{
    // memcpy is defined for any address, whereas reading through a cast pointer would require
    // alignment to T.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
inline void Store(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// count pixels of SourceChannels channels of S into DestinationChannels
// channels of D; Swap exchanges channels 0 and 2.
template <class S, class D, int SourceChannels, int DestinationChannels, bool Swap>
void ConvertRun(const uint8_t* source, uint8_t* destination, size_t count)
{
    // Strides are in bytes and follow from the template arguments: 3 channels of uint16_t step 6
    // bytes, 4 of float step 16.
    constexpr size_t kSourceStride = SourceChannels * sizeof(S);
    constexpr size_t kDestinationStride = DestinationChannels * sizeof(D);
    for (size_t i = 0; i < count; ++i, source += kSourceStride, destination += kDestinationStride) {
        // The swap is applied on the reading side only, so the stores below run in plain channel
        // order. From 8-bit BGR to RGB, channel 0 is read at byte 2 and channel 2 at byte 0; green
        // stays in the middle.
        const D c0 = ConvertChannel<D>(Load<S>(source + (Swap ? 2 : 0) * sizeof(S)));
        const D c1 = ConvertChannel<D>(Load<S>(source + sizeof(S)));
        const D c2 = ConvertChannel<D>(Load<S>(source + (Swap ? 0 : 2) * sizeof(S)));
        Store(destination, c0);
        Store(destination + sizeof(D), c1);
        Store(destination + 2 * sizeof(D), c2);
        // Both channel counts are compile-time constants, so each instance has a fixed alpha path,
        // and a 3-channel source is never read past its third channel.
        if (DestinationChannels == 4)
            Store(destination + 3 * sizeof(D),
                  SourceChannels == 4 ? ConvertChannel<D>(Load<S>(source + 3 * sizeof(S))) : D(0));
    }
}

using RunKernel = void (*)(const uint8_t*, uint8_t*, size_t);

// The kernel of one pair of channel types, by channel counts and order.
template <class S, class D>
RunKernel SelectRun(int sourceChannels, int destinationChannels, bool swap)
{
    // Indices are source has alpha, destination has alpha, swap. RGB to BGRA is [0][1][1], the 3
    // to 4 channel kernel with swap. The order of the initialisers must match the index order in
    // the return.
    static const RunKernel kKernels[2][2][2] = {
        {{ConvertRun<S, D, 3, 3, false>, ConvertRun<S, D, 3, 3, true>},
         {ConvertRun<S, D, 3, 4, false>, ConvertRun<S, D, 3, 4, true>}},
        {{ConvertRun<S, D, 4, 3, false>, ConvertRun<S, D, 4, 3, true>},
         {ConvertRun<S, D, 4, 4, false>, ConvertRun<S, D, 4, 4, true>}},
    };
    return kKernels[sourceChannels == 4][destinationChannels == 4][swap];
}

// Second step of the selection: the source type S is already fixed, and the destination encoding
// picks D.
template <class S>
RunKernel SelectRun(int destinationEncoding, int sourceChannels, int destinationChannels, bool swap)
{
    switch (destinationEncoding) {
    case KRudImageFormat::e8BIT:
        return SelectRun<S, uint8_t>(sourceChannels, destinationChannels, swap);
    case KRudImageFormat::e16BIT:
        return SelectRun<S, uint16_t>(sourceChannels, destinationChannels, swap);
    case KRudImageFormat::e32BIT_FLOAT:
        return SelectRun<S, float>(sourceChannels, destinationChannels, swap);
    default:
        return nullptr;
    }
}

// Turns run-time formats into one compiled kernel, so the choice is made once per run rather than
// per pixel. Null means that one of the encodings is unknown.
RunKernel SelectRun(const KRudImageFormat& destination, const KRudImageFormat& source)
{
    const int sourceChannels = ChannelCount(source.mPixelEncoding);
    const int destinationChannels = ChannelCount(destination.mPixelEncoding);
    if (sourceChannels == 0 || destinationChannels == 0)
        return nullptr;
    // Only differing orders need a swap: BGR to BGRA keeps its order, BGR to RGBA exchanges red
    // and blue.
    const bool swap = IsBlueFirst(source.mPixelEncoding) != IsBlueFirst(destination.mPixelEncoding);
    switch (source.mComponentEncoding) {
    case KRudImageFormat::e8BIT:
        return SelectRun<uint8_t>(destination.mComponentEncoding, sourceChannels,
                                  destinationChannels, swap);
    case KRudImageFormat::e16BIT:
        return SelectRun<uint16_t>(destination.mComponentEncoding, sourceChannels,
                                   destinationChannels, swap);
    case KRudImageFormat::e32BIT_FLOAT:
        return SelectRun<float>(destination.mComponentEncoding, sourceChannels, destinationChannels,
                                swap);
    default:
        return nullptr;
    }
}

// Byte offset of pixel (x, y) of a region.
size_t PixelOffset(const KRudImageRegion& region, int x, int y, int pixelSize)
{
    // The operands are widened before multiplying, so large images do not overflow int. In a
    // region 100 wide with 4-byte pixels, (5, 2) lies at (2 * 100 + 5) * 4 = 820. The region's mX
    // and mY play no part.
    return (static_cast<size_t>(y) * static_cast<size_t>(region.mWidth) + static_cast<size_t>(x)) *
           static_cast<size_t>(pixelSize);
}

}  // namespace

int KRudImage::GetPixelSize(const KRudImageFormat& format)
{
    return ChannelCount(format.mPixelEncoding) * ChannelBytes(format.mComponentEncoding);
}

void KRudImage::ConvertPixels(const KRudImageFormat& destinationFormat, const void* source,
                              const KRudImageFormat& sourceFormat, int count, int rows,
                              void* destination)
{
    const RunKernel kernel = SelectRun(destinationFormat, sourceFormat);
    if (!kernel || count <= 0 || rows <= 0 || !source || !destination)
        return;
    // Rows are packed without padding, so the whole block is handled as a single run of count *
    // rows pixels.
    kernel(static_cast<const uint8_t*>(source), static_cast<uint8_t*>(destination),
           static_cast<size_t>(count) * static_cast<size_t>(rows));
}

bool KRudImage::CopyRegionToRegion(const KRudImageRegion& destination, int dx, int dy,
                                   const KRudImageRegion& source, int sx, int sy, int width,
                                   int height)
{
    if (!destination.mPixels || !source.mPixels || dx < 0 || dy < 0 || sx < 0 || sy < 0)
        return false;
    // Once the starts are known to be inside, the remaining widths and heights computed below are
    // at least 1.
    if (dx >= destination.mWidth || dy >= destination.mHeight || sx >= source.mWidth ||
        sy >= source.mHeight)
        return false;
    // Comparing with the remaining space avoids forming dx + width, which could overflow. With a
    // destination 100 wide, dx 90, a source 50 wide, sx 10 and width 64, the width is cut to 10
    // here and the source's remaining 40 leaves it there.
    if (width > destination.mWidth - dx)
        width = destination.mWidth - dx;
    if (width > source.mWidth - sx)
        width = source.mWidth - sx;
    if (height > destination.mHeight - dy)
        height = destination.mHeight - dy;
    if (height > source.mHeight - sy)
        height = source.mHeight - sy;

    const int destinationPixelSize = GetPixelSize(destination.mFormat);
    const int sourcePixelSize = GetPixelSize(source.mFormat);
    const bool sameFormat = destination.mFormat == source.mFormat;
    // Rows go one at a time because the two regions may differ in width, and so in row stride. A
    // height of zero or less copies nothing and still returns true.
    for (int row = 0; row < height; ++row) {
        uint8_t* to =
            destination.mPixels + PixelOffset(destination, dx, dy + row, destinationPixelSize);
        const uint8_t* from = source.mPixels + PixelOffset(source, sx, sy + row, sourcePixelSize);
        // Equal formats need no channel work, so bytes are copied as they are; memcpy requires
        // that the two rows do not overlap.
        if (sameFormat)
            std::memcpy(to, from,
                        static_cast<size_t>(width) * static_cast<size_t>(sourcePixelSize));
        else
            ConvertPixels(destination.mFormat, from, source.mFormat, width, 1, to);
    }
    return true;
}

}  // namespace rudsdk_20102
