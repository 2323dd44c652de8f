/*
 * Writes TIFF files, reads them back and compares pixels, formats and tags, once for
 * KRudImageBuffer and once for KRudRawImage. Round trips start from pixels computed by a formula,
 * go through the writer under test to a temporary path, are inspected with WrittenTags through
 * libtiff, and then return through the reader under test. Layouts the writers are not asked for,
 * such as subsampled chroma or several rows per strip, are built with TiffFixture instead. Failure
 * cases check the return value, and some also check the message or that the input file is still
 * there.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudrawimage.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "tests/krudplugins/images/krudimagetestsupport.h"
#include "tests/krudplugins/images/tifffixture.h"

using namespace rudsdk_20102;

namespace {

// Tags of a written file, read back through libtiff.
struct WrittenTags {
    // The zeros remain when the file cannot be opened or a tag is absent, so a test sees a wrong
    // value instead of an indeterminate one.
    uint16_t mBits = 0;
    uint16_t mSamples = 0;
    uint16_t mPhotometric = 0;
    uint16_t mCompression = 0;
    uint16_t mExtraSamples = 0;
    uint16_t mSubsampling[2] = {0, 0};

    explicit WrittenTags(const std::string& path)
    {
        TIFF* tiff = TIFFOpen(path.c_str(), "r");
        if (!tiff)
            return;
        TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &mBits);
        TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &mSamples);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &mPhotometric);
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &mCompression);
        // libtiff hands back this tag as a count plus a pointer to an array it owns. The pointer
        // must be passed even though just the count is kept, and it is neither freed nor used
        // after TIFFClose.
        uint16_t* kinds = nullptr;
        TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &mExtraSamples, &kinds);
        TIFFGetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, &mSubsampling[0], &mSubsampling[1]);
        TIFFClose(tiff);
    }
};

// Copies raw pixels into a vector so that EXPECT_EQ compares contents rather than addresses. The
// count is in bytes, and the caller must know that many are readable.
std::vector<uint8_t> Bytes(const uint8_t* pixels, size_t count)
{
    return std::vector<uint8_t>(pixels, pixels + count);
}

using TiffTest = ImageTest;

// ------------------------------------------------------------ buffer pair

TEST_F(TiffTest, BuffersComeBackAsTheyWereWritten)
{
    struct Case {
        int mColorFormat;
        int mComponents;
        bool mCompress;
        uint16_t mPhotometric;
    };
    const Case cases[] = {{KRudImageBuffer::eRGB, 3, false, PHOTOMETRIC_RGB},
                          {KRudImageBuffer::eRGB, 3, true, PHOTOMETRIC_RGB},
                          {KRudImageBuffer::eRGB, 4, false, PHOTOMETRIC_RGB},
                          {KRudImageBuffer::eRGB, 4, true, PHOTOMETRIC_RGB},
                          {KRudImageBuffer::eYCBCR, 3, false, PHOTOMETRIC_YCBCR},
                          {KRudImageBuffer::eYCBCR, 3, true, PHOTOMETRIC_YCBCR}};
    const int width = 5;
    const int height = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.mColorFormat << " " << c.mComponents << " " << c.mCompress);
        const size_t size = size_t(width) * height * c.mComponents;
        KRudImageBuffer written;
        ASSERT_TRUE(written.Allocate(width, height, true, c.mColorFormat, int8_t(c.mComponents)));
        // The multiplier is odd, so no value repeats within the 45 or 60 bytes used, and a shifted
        // or swapped byte shows up. Values wrap at 256: byte 23 is 23 * 11 + 3 = 256, stored as 0.
        for (size_t i = 0; i < size; ++i)
            written.GetPixels()[i] = uint8_t(i * 11 + 3);
        const std::string path = Path("buffer.tif");
        ASSERT_TRUE(WriteImageBufferAsTiff(path.c_str(), c.mCompress, &written));

        const WrittenTags tags(path);
        EXPECT_EQ(tags.mPhotometric, c.mPhotometric);
        EXPECT_EQ(tags.mCompression, c.mCompress ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
        // Three components are all colour; the fourth has to be declared as one extra sample.
        EXPECT_EQ(tags.mExtraSamples, c.mComponents == 4 ? 1 : 0);
        if (c.mColorFormat == KRudImageBuffer::eYCBCR) {
            // One chroma pair per pixel is what lets the YCbCr bytes return unchanged; a coarser
            // grid would merge the chroma of neighbours.
            EXPECT_EQ(tags.mSubsampling[0], 1);
            EXPECT_EQ(tags.mSubsampling[1], 1);
        }

        KRudImageBuffer read;
        ASSERT_TRUE(ReadTiffIntoImageBuffer(path.c_str(), &read, false)) << mTiffMessages.All();
        EXPECT_EQ(read.GetWidth(), width);
        EXPECT_EQ(read.GetHeight(), height);
        EXPECT_EQ(read.GetColorFormat(), c.mColorFormat);
        EXPECT_EQ(read.GetComponents(), c.mComponents);
        EXPECT_EQ(Bytes(read.GetPixels(), size), Bytes(written.GetPixels(), size));
    }
}

TEST_F(TiffTest, AFileIsDeletedOnlyAfterASuccessfulRead)
{
    const std::string good = Path("good.tif");
    const std::string grey = Path("grey.tif");
    KRudImageBuffer written;
    ASSERT_TRUE(written.Allocate(2, 2, true, KRudImageBuffer::eRGB, 3));
    std::memset(written.GetPixels(), 9, 12);
    ASSERT_TRUE(WriteImageBufferAsTiff(good.c_str(), false, &written));
    // Four one-byte grey pixels make a well-formed TIFF, but its photometric interpretation is not
    // one the buffer reader takes.
    TiffFixture::Strip(2, 2, 1, PHOTOMETRIC_MINISBLACK, std::string(4, '\x40')).Save(grey);

    KRudImageBuffer buffer;
    // Deletion is requested here, so finding the file afterwards shows that the failed read is
    // what kept it.
    EXPECT_FALSE(ReadTiffIntoImageBuffer(grey.c_str(), &buffer, true));
    EXPECT_NE(mTiffMessages.All().find("photometric"), std::string::npos) << mTiffMessages.All();
    EXPECT_TRUE(std::filesystem::exists(grey));
    EXPECT_FALSE(ReadTiffIntoImageBuffer(Path("missing.tif").c_str(), &buffer, true));

    ASSERT_TRUE(ReadTiffIntoImageBuffer(good.c_str(), &buffer, true));
    EXPECT_FALSE(std::filesystem::exists(good));
    EXPECT_EQ(buffer.GetComponents(), 3);
    EXPECT_EQ(buffer.GetColorFormat(), KRudImageBuffer::eRGB);
}

TEST_F(TiffTest, SubsampledChromaServesTwoPixels)
{
    // Width 3: each row is the units (Y0, Y1 | Cb, Cr) and (Y2, pad | Cb, Cr),
    // 8 bytes; the second row starts right after the first.
    const std::string data = {10, 11, 100, char(200), 12, 0, 101, char(201),
                              20, 21, 110, char(210), 22, 0, 111, char(211)};
    const std::string path = Path("ycbcr21.tif");
    TiffFixture::Strip(3, 2, 3, PHOTOMETRIC_YCBCR, data).Short(530, {2, 1}).Save(path);
    KRudImageBuffer buffer;
    ASSERT_TRUE(ReadTiffIntoImageBuffer(path.c_str(), &buffer, false)) << mTiffMessages.All();
    EXPECT_EQ(buffer.GetColorFormat(), KRudImageBuffer::eYCBCR);
    // The first unit (10, 11 | 100, 200) becomes the pixels (10, 100, 200) and (11, 100, 200). The
    // third pixel takes its chroma from the second unit, whose padding luma 0 is dropped. That
    // gives 3 * 2 pixels of 3 bytes, 18 in all.
    EXPECT_EQ(Bytes(buffer.GetPixels(), 18),
              (std::vector<uint8_t>{10, 100, 200, 11, 100, 200, 12, 101, 201, 20, 110, 210, 21, 110,
                                    210, 22, 111, 211}));

    // Either layout needs 12 bytes for 3 x 2 pixels: two units of 6. The 24 bytes supplied are
    // more than enough, so the refusal comes from the subsampling and not from missing data.
    for (std::vector<uint32_t> refused :
         {std::vector<uint32_t>{4, 1}, std::vector<uint32_t>{2, 2}}) {
        TiffFixture::Strip(3, 2, 3, PHOTOMETRIC_YCBCR, std::string(24, '\0'))
            .Short(530, refused)
            .Save(path);
        EXPECT_FALSE(ReadTiffIntoImageBuffer(path.c_str(), &buffer, true));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    // Without the tag TIFF means 2 x 2.
    TiffFixture::Strip(3, 2, 3, PHOTOMETRIC_YCBCR, std::string(18, '\0')).Save(path);
    // The 18 bytes would exactly fill an image without subsampling, so a reader that took the
    // absent tag for 1 x 1 would wrongly succeed here.
    EXPECT_FALSE(ReadTiffIntoImageBuffer(path.c_str(), &buffer, false));
}

TEST_F(TiffTest, BufferWritesNeedAFileAndPixels)
{
    KRudImageBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(2, 2, true, KRudImageBuffer::eRGB, 3));
    EXPECT_FALSE(WriteImageBufferAsTiff(Path("no/such/folder/x.tif").c_str(), false, &buffer));
    KRudImageBuffer empty;
    EXPECT_FALSE(WriteImageBufferAsTiff(Path("empty.tif").c_str(), false, &empty));
    // Allocate succeeds with false as its third argument, yet the write below still fails: a size
    // and a format alone are not enough.
    EXPECT_TRUE(empty.Allocate(2, 2, false, KRudImageBuffer::eRGB, 3));
    EXPECT_FALSE(WriteImageBufferAsTiff(Path("empty.tif").c_str(), false, &empty));
}

// ------------------------------------------------------------ image pair

class TiffImageTest : public TiffTest {
protected:
    // A raw image whose channel c of pixel (x, y) is Value(x, y, c) in the
    // format's channel order.
    KRudRawImage* MakeImage(const KRudImageFormat& format, int width, int height)
    {
        KRudRawImage* image = KRudRawImage::Create(mManager, "image");
        image->Init(format, width, height);
        uint8_t* pixels = image->GetPixels();
        // Component encoding 1 stores two bytes per channel, so the pixel size is halved to get
        // the channel count: 6 bytes of 16-bit RGB give 3.
        const int channels =
            KRudImage::GetPixelSize(format) / (format.mComponentEncoding == 1 ? 2 : 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c) {
                    // Counts channels, not bytes, which is why the 16-bit branch doubles it.
                    const int index = (y * width + x) * channels + c;
                    if (format.mComponentEncoding == 1) {
                        // Multiplying by 257 repeats the byte in both halves, 5 becoming 0x0505,
                        // so narrowing to 8 bits gives back exactly Value. It is copied with
                        // memcpy because the pixel pointer is a byte pointer.
                        const uint16_t wide = uint16_t(Value(x, y, c) * 257);
                        std::memcpy(pixels + index * 2, &wide, 2);
                    } else {
                        pixels[index] = Value(x, y, c);
                    }
                }
        return image;
    }
    // Differs between neighbouring pixels, rows and channels, so misplaced data is noticed: (2, 1,
    // 1) gives 40 + 18 + 60 + 5 = 123. Larger sums wrap at 256.
    static uint8_t Value(int x, int y, int c) { return uint8_t(40 * y + 9 * x + 60 * c + 5); }

    // Reads path into a new raw image.
    KRudRawImage* Read(const std::string& path)
    {
        KRudRawImage* image = KRudRawImage::Create(mManager, "read");
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value. The caller therefore gets the image even after a failed read.
        EXPECT_TRUE(ReadTiffIntoImage(image, path.c_str())) << mTiffMessages.All();
        return image;
    }
};

TEST_F(TiffImageTest, ImagesComeBackAsEightBitRgba)
{
    struct Case {
        KRudImageFormat mFormat;
        int mMode;
        int mTolerance;
        uint16_t mBits;
        uint16_t mSamples;
        bool mBlueFirst;
    };
    // Uncompressed and LZW files must match exactly; JPEG is lossy and gets a tolerance of 12 per
    // channel. The 16-bit sources must be written with 16 bits, although they are read back as 8.
    const Case cases[] = {
        {KRudImageFormat(0, KRudImageFormat::eRGB), eTIFF_NONE, 0, 8, 3, false},
        {KRudImageFormat(0, KRudImageFormat::eRGBA), eTIFF_LZW, 0, 8, 4, false},
        {KRudImageFormat(0, KRudImageFormat::eBGRA), eTIFF_NONE, 0, 8, 4, true},
        {KRudImageFormat(0, KRudImageFormat::eBGR), eTIFF_LZW, 0, 8, 3, true},
        {KRudImageFormat(1, KRudImageFormat::eRGB), eTIFF_LZW, 0, 16, 3, false},
        {KRudImageFormat(1, KRudImageFormat::eRGBA), eTIFF_NONE, 0, 16, 4, false},
        {KRudImageFormat(0, KRudImageFormat::eRGB), eTIFF_JPEG, 12, 8, 3, false},
    };
    // Neither side is a multiple of 8, so the JPEG case also covers partly filled blocks at the
    // right and bottom edges.
    const int width = 12;
    const int height = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mFormat.mComponentEncoding << "/"
                                        << c.mFormat.mPixelEncoding << " mode " << c.mMode);
        KRudRawImage* image = MakeImage(c.mFormat, width, height);
        const std::string path = Path("image.tif");
        ASSERT_TRUE(WriteImageAsTiff(path.c_str(), image, c.mMode, 90)) << mTiffMessages.All();
        const WrittenTags tags(path);
        EXPECT_EQ(tags.mBits, c.mBits);
        EXPECT_EQ(tags.mSamples, c.mSamples);
        EXPECT_EQ(tags.mExtraSamples, c.mSamples == 4 ? 1 : 0);

        KRudRawImage* read = Read(path);
        EXPECT_EQ(read->GetFormat(), KRudImageFormat(0, KRudImageFormat::eRGBA));
        // ASSERT, because the loops below index the pixels with these dimensions.
        ASSERT_EQ(read->mWidth.Get(), width);
        ASSERT_EQ(read->mHeight.Get(), height);
        const uint8_t* pixels = read->GetPixels();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* pixel = pixels + (y * width + x) * 4;
                for (int c3 = 0; c3 < 3; ++c3) {
                    // The reader delivers red first. In a blue-first source red is channel 2, so
                    // pixel[0] at (0, 0) must be Value(0, 0, 2) = 125.
                    const int channel = c.mBlueFirst ? 2 - c3 : c3;
                    ASSERT_NEAR(pixel[c3], Value(x, y, channel), c.mTolerance) << x << ", " << y;
                }
                // Alpha is channel 3 in either colour order; a file without it must read as
                // opaque.
                ASSERT_EQ(pixel[3], c.mSamples == 4 ? Value(x, y, 3) : 255);
            }
    }
}

TEST_F(TiffImageTest, StripsOfManyRowsLandTopRowFirst)
{
    // Three rows per strip over seven rows: the last strip holds one.
    std::vector<std::string> strips;
    // Strips start at rows 0, 3 and 6. Each row is two equal pixels (y, y + 10, y + 20), so the
    // colour tells which row landed where.
    for (int first = 0; first < 7; first += 3) {
        std::string strip;
        for (int y = first; y < first + 3 && y < 7; ++y)
            strip += std::string{char(y), char(y + 10), char(y + 20),
                                 char(y), char(y + 10), char(y + 20)};
        strips.push_back(strip);
    }
    const std::string path = Path("strips.tif");
    // Strip first sets seven rows per strip and one empty block; the later calls replace both. The
    // block offsets are worked out at Save, so the order of these calls does not matter.
    TiffFixture::Strip(2, 7, 3, PHOTOMETRIC_RGB, "").Long(278, {3}).Blocks(strips).Save(path);
    KRudRawImage* image = Read(path);
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(Bytes(image->GetPixels() + y * 8, 4),
                  (std::vector<uint8_t>{uint8_t(y), uint8_t(y + 10), uint8_t(y + 20), 255}));

    KRudImageBuffer buffer;
    ASSERT_TRUE(ReadTiffIntoImageBuffer(path.c_str(), &buffer, false));
    // Row 6 starts at byte 6 * 6, as the buffer keeps 3 bytes for each of the 2 pixels. The next
    // byte is its green, 6 + 10 = 16, which comes from the one-row last strip.
    EXPECT_EQ(buffer.GetPixels()[6 * 6 + 1], 16);
}

TEST_F(TiffImageTest, FloatImagesAndUncreatableFilesFail)
{
    KRudRawImage* floats = KRudRawImage::Create(mManager, "floats");
    floats->Init(KRudImageFormat(2, KRudImageFormat::eRGB), 2, 2);
    // The message is checked as well, to show that the pixel format was refused and not the path.
    EXPECT_FALSE(WriteImageAsTiff(Path("float.tif").c_str(), floats, eTIFF_NONE, 0));
    EXPECT_NE(mTiffMessages.All().find("8- and 16-bit"), std::string::npos);

    KRudRawImage* image = MakeImage(KRudImageFormat(0, 0), 2, 2);
    EXPECT_FALSE(WriteImageAsTiff(Path("no/such/folder/x.tif").c_str(), image, eTIFF_NONE, 0));
    EXPECT_FALSE(image->WriteFile(Path("no/such/folder/x.tif").c_str()));
    EXPECT_FALSE(ReadTiffIntoImage(image, Path("missing.tif").c_str()));
}

TEST_F(TiffImageTest, ImagesReadAndWriteThemselvesThroughTheirUrl)
{
    KRudRawImage* image = MakeImage(KRudImageFormat(0, KRudImageFormat::eRGBA), 3, 2);
    const std::string path = Path("url.tif");
    // The address is that of a temporary KString, valid only until this statement ends.
    image->mUrl.Set(&static_cast<const KString&>(KString(path.c_str())), eRUD_KSTRING);
    ASSERT_TRUE(image->HasFileName(nullptr));
    // With no path given, the name comes from mUrl.
    ASSERT_TRUE(image->WriteFile(nullptr));
    // WriteFile takes no compression mode; for this image it results in LZW.
    EXPECT_EQ(WrittenTags(path).mCompression, COMPRESSION_LZW);

    KRudRawImage* read = KRudRawImage::Create(mManager, "read");
    ASSERT_TRUE(read->ReadFile(path.c_str()));
    // 3 * 2 RGBA pixels are 24 bytes. LZW is lossless and both sides are RGBA, so the bytes must
    // be equal.
    EXPECT_EQ(Bytes(read->GetPixels(), 24), Bytes(image->GetPixels(), 24));

    // A base image has nowhere to put the pixels.
    KRudImage* base = static_cast<KRudImage*>(
        KRudObjectRegistrar::CreateClass(mManager, KRudImage::ClassId, "base"));
    // The raw image above has just read the same file, so the failure is due to the class and not
    // to the file.
    EXPECT_FALSE(base->ReadFile(path.c_str()));
}

}  // namespace
