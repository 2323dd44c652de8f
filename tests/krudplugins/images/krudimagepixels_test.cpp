/*
 * Checks pixel arithmetic on plain arrays, without a manager or image objects. ConvertPixels
 * changes channel order and component encoding of closely packed pixels, and CopyRegionToRegion
 * does the same for a rectangle after checking its start and clipping its size. ConvertPixels
 * takes the destination format first and the destination pointer last, with the source and its
 * format between them. Both formats have the same type, so swapping them by mistake still
 * compiles. Destinations are often filled with a marker value first, which separates bytes written
 * from bytes left alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rudfilesdk/krudplugins/images/krudimage.h"

using namespace rudsdk_20102;

namespace {

// Wraps the caller's memory without copying it. The memory must outlive the region, and nothing
// here checks that it is large enough for the given size.
KRudImageRegion Region(void* pixels, const KRudImageFormat& format, int width, int height)
{
    KRudImageRegion region;
    region.mPixels = static_cast<uint8_t*>(pixels);
    region.mFormat = format;
    region.mWidth = width;
    region.mHeight = height;
    return region;
}

const KRudImageFormat kRgb8(KRudImageFormat::e8BIT, KRudImageFormat::eRGB);
const KRudImageFormat kBgra8(KRudImageFormat::e8BIT, KRudImageFormat::eBGRA);
const KRudImageFormat kRgba8(KRudImageFormat::e8BIT, KRudImageFormat::eRGBA);
const KRudImageFormat kRgb16(KRudImageFormat::e16BIT, KRudImageFormat::eRGB);
const KRudImageFormat kRgba16(KRudImageFormat::e16BIT, KRudImageFormat::eRGBA);
const KRudImageFormat kRgbFloat(KRudImageFormat::e32BIT_FLOAT, KRudImageFormat::eRGB);
const KRudImageFormat kBgrFloat(KRudImageFormat::e32BIT_FLOAT, KRudImageFormat::eBGR);

TEST(KRudImagePixels, PixelSizeFollowsChannelsAndEncoding)
{
    struct Case {
        int mComponent;
        int mPixel;
        int mSize;
    };
    // The size is channels times bytes per component: (1, 3) is four channels of 2 bytes, so 8,
    // and (2, 2) is three of 4 bytes, so 12. The last three rows hold a code out of range and give
    // 0.
    const Case cases[] = {{0, 0, 3},  {0, 1, 4}, {1, 0, 6}, {1, 3, 8}, {2, 2, 12},
                          {2, 3, 16}, {0, 7, 0}, {3, 1, 0}, {-1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(KRudImage::GetPixelSize(KRudImageFormat(c.mComponent, c.mPixel)), c.mSize)
            << c.mComponent << ", " << c.mPixel;
}

TEST(KRudImagePixels, EightBitRgbTurnsRoundIntoBgraWithZeroAlpha)
{
    const uint8_t rgb[] = {10, 20, 30};
    // The filling of 9 shows that alpha is really written. A source without alpha yields 0 there,
    // not 255.
    uint8_t bgra[4] = {9, 9, 9, 9};
    KRudImage::ConvertPixels(kBgra8, rgb, kRgb8, 1, 1, bgra);
    EXPECT_EQ(std::vector<uint8_t>(bgra, bgra + 4), (std::vector<uint8_t>{30, 20, 10, 0}));
}

TEST(KRudImagePixels, EightBitsScaleBy257IntoSixteen)
{
    const uint8_t rgb[] = {10, 20, 30};
    uint16_t wide[3] = {};
    // 257 is 65535 / 255, so the full ranges meet exactly: 255 becomes 65535, and 10 becomes 2570.
    KRudImage::ConvertPixels(kRgb16, rgb, kRgb8, 1, 1, wide);
    EXPECT_EQ(std::vector<uint16_t>(wide, wide + 3), (std::vector<uint16_t>{2570, 5140, 7710}));
}

TEST(KRudImagePixels, FloatsAreClampedAndRounded)
{
    // One channel value per row of the table, read from channel 0.
    struct Case {
        float mValue;
        uint8_t mEight;
        uint16_t mSixteen;
    };
    // 0.5 * 255 is 127.5 and 0.5 * 65535 is 32767.5; both round up, where truncation would give
    // one less. NaN has to be caught before the conversion to an integer, which C++ leaves
    // undefined for it, and comparisons with it are false, so the way the clamp is written
    // matters.
    const Case cases[] = {{0.5f, 128, 32768}, {-1.0f, 0, 0},      {2.0f, 255, 65535},
                          {0.0f, 0, 0},       {1.0f, 255, 65535}, {NAN, 0, 0}};
    for (const Case& c : cases) {
        const float source[] = {c.mValue, 0.25f, 0.75f};
        uint8_t eight[3] = {};
        uint16_t sixteen[3] = {};
        KRudImage::ConvertPixels(kRgb8, source, kRgbFloat, 1, 1, eight);
        KRudImage::ConvertPixels(kRgb16, source, kRgbFloat, 1, 1, sixteen);
        EXPECT_EQ(eight[0], c.mEight) << c.mValue;
        EXPECT_EQ(sixteen[0], c.mSixteen) << c.mValue;
    }
}

TEST(KRudImagePixels, SixteenBitsDivideBy257IntoEight)
{
    // This direction truncates: 256 / 257 gives 0 where rounding would give 1. Values that were
    // scaled up by 257 still come back exactly.
    const uint16_t wide[] = {65535, 256, 257, 0};
    uint8_t narrow[4] = {};
    KRudImage::ConvertPixels(kRgba8, wide, kRgba16, 1, 1, narrow);
    EXPECT_EQ(std::vector<uint8_t>(narrow, narrow + 4), (std::vector<uint8_t>{255, 0, 1, 0}));
}

TEST(KRudImagePixels, FloatsComeFromIntegersOverTheirMaximum)
{
    // 51 / 255 and 13107 / 65535 are both 0.2, which a float cannot hold exactly, hence the
    // tolerance in the checks.
    const uint8_t eight[] = {255, 0, 51};
    const uint16_t sixteen[] = {65535, 0, 13107};
    float fromEight[3] = {};
    float fromSixteen[3] = {};
    KRudImage::ConvertPixels(kBgrFloat, eight, kRgb8, 1, 1, fromEight);
    KRudImage::ConvertPixels(kRgbFloat, sixteen, kRgb16, 1, 1, fromSixteen);
    EXPECT_NEAR(fromEight[2], 1.0f, 1e-6f);  // red lands in channel 2 of BGR
    EXPECT_NEAR(fromEight[0], 0.2f, 1e-6f);
    EXPECT_NEAR(fromSixteen[0], 1.0f, 1e-6f);
    EXPECT_NEAR(fromSixteen[2], 0.2f, 1e-6f);
}

TEST(KRudImagePixels, AlphaIsConvertedOrDropped)
{
    const uint8_t rgba[] = {1, 2, 3, 200};
    uint16_t wide[4] = {};
    uint8_t rgb[3] = {};
    KRudImage::ConvertPixels(kRgba16, rgba, kRgba8, 1, 1, wide);
    // The same bytes are read as BGRA this time, so 1 is blue and 3 is red. The result in RGB
    // order is 3, 2, 1, and the alpha of 200 is dropped.
    KRudImage::ConvertPixels(kRgb8, rgba, kBgra8, 1, 1, rgb);
    EXPECT_EQ(wide[3], 200 * 257);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{3, 2, 1}));
}

TEST(KRudImagePixels, UnknownEncodingsConvertNothing)
{
    const uint8_t source[] = {1, 2, 3, 4};
    const KRudImageFormat unknown[] = {KRudImageFormat(3, 0), KRudImageFormat(0, 4)};
    for (const KRudImageFormat& format : unknown) {
        uint8_t destination[4] = {7, 7, 7, 7};
        // The unknown format serves as destination here and as source in the next call. Neither
        // may touch the four bytes.
        KRudImage::ConvertPixels(format, source, kRgba8, 1, 1, destination);
        KRudImage::ConvertPixels(kRgba8, source, format, 1, 1, destination);
        EXPECT_EQ(std::vector<uint8_t>(destination, destination + 4), (std::vector<uint8_t>(4, 7)));
    }
}

TEST(KRudImagePixels, CountTimesRowsPixelsAreConverted)
{
    std::vector<uint8_t> source(3 * 6);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i);
    // Has room for seven pixels although 3 x 2 makes six, so that a write past the end is caught.
    std::vector<uint8_t> destination(4 * 7, 99);
    KRudImage::ConvertPixels(kRgba8, source.data(), kRgb8, 3, 2, destination.data());
    // Byte 22 is the blue of the last pixel, index 5, whose RGB comes from source bytes 15, 16 and
    // 17.
    EXPECT_EQ(destination[4 * 5 + 2], 17);
    EXPECT_EQ(destination[4 * 6], 99);  // the seventh pixel stays
}

// ------------------------------------------------------------ region copies

class RegionCopy : public ::testing::Test {
protected:
    // A 4 x 3 source of RGB pixels numbered (n, n, n) and a 3 x 2 BGRA
    // destination full of 0xEE.
    RegionCopy() : mSource(4 * 3 * 3), mDestination(3 * 2 * 4, 0xEE)
    {
        // Dividing by 3 gives all bytes of a pixel its number, y * 4 + x, so a copied value names
        // its source pixel whatever the channel order.
        for (size_t i = 0; i < mSource.size(); ++i)
            mSource[i] = uint8_t(i / 3);
    }
    KRudImageRegion Source() { return Region(mSource.data(), kRgb8, 4, 3); }
    KRudImageRegion Destination() { return Region(mDestination.data(), kBgra8, 3, 2); }
    // Blue comes first in BGRA, so no channel offset is added. Pixel (1, 1) starts at byte (1 * 3
    // + 1) * 4 = 16.
    uint8_t DestinationBlue(int x, int y) const { return mDestination[(y * 3 + x) * 4]; }

    std::vector<uint8_t> mSource;
    std::vector<uint8_t> mDestination;
};

TEST_F(RegionCopy, StartsOutsideEitherRegionOrNegativeAreRefused)
{
    struct Case {
        int mDx, mDy, mSx, mSy;
    };
    // A start equal to the width or height already lies outside: x = 3 is refused in a destination
    // 3 pixels wide.
    const Case refused[] = {{3, 0, 0, 0},  {0, 2, 0, 0},  {0, 0, 4, 0},  {0, 0, 0, 3},
                            {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, -1}};
    for (const Case& c : refused) {
        EXPECT_FALSE(KRudImage::CopyRegionToRegion(Destination(), c.mDx, c.mDy, Source(), c.mSx,
                                                   c.mSy, 1, 1))
            << c.mDx << " " << c.mDy << " " << c.mSx << " " << c.mSy;
    }
    // The destination is not refilled between cases, so a single byte written by any refused copy
    // would show here.
    EXPECT_EQ(mDestination, std::vector<uint8_t>(3 * 2 * 4, 0xEE));
}

TEST_F(RegionCopy, RegionsWithoutPixelsAreRefused)
{
    KRudImageRegion none = Destination();
    // Changes only this copy of the region; the fixture's pixels stay as they are.
    none.mPixels = nullptr;
    EXPECT_FALSE(KRudImage::CopyRegionToRegion(none, 0, 0, Source(), 0, 0, 1, 1));
    none = Source();
    none.mPixels = nullptr;
    EXPECT_FALSE(KRudImage::CopyRegionToRegion(Destination(), 0, 0, none, 0, 0, 1, 1));
}

TEST_F(RegionCopy, ALargeBlockIsClippedToBothRegions)
{
    // From (2, 1) of the source only 2 x 2 pixels exist; at (1, 0) of the
    // destination only 2 x 2 fit.
    ASSERT_TRUE(KRudImage::CopyRegionToRegion(Destination(), 1, 0, Source(), 2, 1, 100, 100));
    // Column 0 lies before the start of the copy and must keep its filling.
    EXPECT_EQ(DestinationBlue(0, 0), 0xEE);
    EXPECT_EQ(DestinationBlue(1, 0), 6);  // source (2, 1) is pixel 6
    EXPECT_EQ(DestinationBlue(2, 0), 7);
    // Each side steps by its own row length, 4 pixels in the source and 3 in the destination: 2 *
    // 4 + 2 = 10.
    EXPECT_EQ(DestinationBlue(1, 1), 10);  // source (2, 2)
    EXPECT_EQ(DestinationBlue(2, 1), 11);
    EXPECT_EQ(mDestination[(1 * 3 + 2) * 4 + 3], 0);  // no source alpha
}

TEST_F(RegionCopy, EqualFormatsCopyBytes)
{
    std::vector<uint8_t> copy(4 * 3 * 3, 0);
    const KRudImageRegion destination = Region(copy.data(), kRgb8, 4, 3);
    ASSERT_TRUE(KRudImage::CopyRegionToRegion(destination, 0, 0, Source(), 0, 0, 4, 3));
    EXPECT_EQ(copy, mSource);
}

}  // namespace
