// Pixel conversion over a 4096 x 4096 picture: KRudImage::ConvertPixels
// against a plain per-pixel loop of the same conversion, and an
// equal-format KRudImage::CopyRegionToRegion against one memcpy of the
// block, measured in the same run. Figures are per pixel.

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "rudfilesdk/krudplugins/images/krudimage.h"

using rudsdk_20102::KRudImage;
using rudsdk_20102::KRudImageFormat;
using rudsdk_20102::KRudImageRegion;

namespace {

// Runs four library-against-loop timings one after another over buffers allocated once up front.
// Both sides of a pair read the same source and overwrite the same output, so they differ only in
// the code doing the work. The pairs are not independent: the BGRA pixels left by the first are
// what the last one copies, so the first must stay ahead of it.
constexpr int kSide = 4096;
constexpr long kPixels = long(kSide) * kSide;

// The negated test sends NaN to 0 along with zero and negatives; converting NaN or an out-of-range
// float to uint8_t would be undefined. Adding 0.5 before the truncating cast rounds to nearest:
// 0.5 gives 127.5, then 128.
uint8_t ToEight(float v)
{
    return !(v > 0.0f) ? 0 : v >= 1.0f ? 255 : uint8_t(v * 255.0f + 0.5f);
}

}  // namespace

RUD_BENCHMARK("pixelconvert")
{
    std::vector<uint8_t> rgb8(size_t(kPixels) * 3);
    // The cast keeps the product modulo 256; as 7 is odd, every byte value turns up once in each
    // 256 entries.
    for (size_t i = 0; i < rgb8.size(); ++i)
        rgb8[i] = uint8_t(i * 7);
    std::vector<float> rgbFloat(size_t(kPixels) * 3);
    // Values run from -0.1 to just under 1.1, so both clamps are reached as well as the rounding
    // between them.
    for (size_t i = 0; i < rgbFloat.size(); ++i)
        rgbFloat[i] = float(i % 1200) / 1000.0f - 0.1f;
    std::vector<uint8_t> bgra8(size_t(kPixels) * 4);
    std::vector<uint16_t> rgb16(size_t(kPixels) * 3);
    std::vector<uint8_t> out8(size_t(kPixels) * 3);

    const KRudImageFormat kRgb8(KRudImageFormat::e8BIT, KRudImageFormat::eRGB);
    const KRudImageFormat kBgra8(KRudImageFormat::e8BIT, KRudImageFormat::eBGRA);
    const KRudImageFormat kRgb16(KRudImageFormat::e16BIT, KRudImageFormat::eRGB);
    const KRudImageFormat kRgbFloat(KRudImageFormat::e32BIT_FLOAT, KRudImageFormat::eRGB);

    bench::Compare(
        "8-bit RGB to BGRA", kPixels,
        [&] {
            KRudImage::ConvertPixels(kBgra8, rgb8.data(), kRgb8, kSide, kSide, bgra8.data());
            bench::Escape(bgra8);
        },
        [&] {
            const uint8_t* s = rgb8.data();
            uint8_t* d = bgra8.data();
            for (long i = 0; i < kPixels; ++i, s += 3, d += 4) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                // The RGB source has no fourth channel, so this loop fills it with 0.
                d[3] = 0;
            }
            bench::Escape(bgra8);
        });

    bench::Compare(
        "8-bit to 16-bit RGB", kPixels,
        [&] {
            KRudImage::ConvertPixels(kRgb16, rgb8.data(), kRgb8, kSide, kSide, rgb16.data());
            bench::Escape(rgb16);
        },
        [&] {
            const uint8_t* s = rgb8.data();
            uint16_t* d = rgb16.data();
            for (long i = 0; i < kPixels; ++i, s += 3, d += 3) {
                // Multiplying by 257 repeats the byte in both halves of the word, taking 0 to 0
                // and 255 to 65,535 exactly, with no rounding.
                d[0] = uint16_t(s[0] * 257);
                d[1] = uint16_t(s[1] * 257);
                d[2] = uint16_t(s[2] * 257);
            }
            bench::Escape(rgb16);
        });

    bench::Compare(
        "float to 8-bit RGB", kPixels,
        [&] {
            KRudImage::ConvertPixels(kRgb8, rgbFloat.data(), kRgbFloat, kSide, kSide, out8.data());
            bench::Escape(out8);
        },
        [&] {
            const float* s = rgbFloat.data();
            uint8_t* d = out8.data();
            for (long i = 0; i < kPixels; ++i, s += 3, d += 3) {
                d[0] = ToEight(s[0]);
                d[1] = ToEight(s[1]);
                d[2] = ToEight(s[2]);
            }
            bench::Escape(out8);
        });

    std::vector<uint8_t> copy(bgra8.size());
    KRudImageRegion source;
    source.mPixels = bgra8.data();
    source.mFormat = kBgra8;
    source.mWidth = kSide;
    source.mHeight = kSide;
    // Copying the whole description keeps format and size identical; only the pixel pointer
    // changes, to a vector of the same byte count.
    KRudImageRegion destination = source;
    destination.mPixels = copy.data();
    bench::Compare(
        "equal-format region copy", kPixels,
        [&] {
            KRudImage::CopyRegionToRegion(destination, 0, 0, source, 0, 0, kSide, kSide);
            bench::Escape(copy);
        },
        [&] {
            std::memcpy(copy.data(), bgra8.data(), bgra8.size());
            bench::Escape(copy);
        });
    return 0;
}
