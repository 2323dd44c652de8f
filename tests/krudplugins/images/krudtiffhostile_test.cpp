// Files that are damaged or built to mislead the TIFF readers: the buffer
// reader refuses each with a reason, and neither reader reads or writes
// outside its blocks (AddressSanitizer watches).

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudrawimage.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "tests/krudplugins/images/krudimagetestsupport.h"
#include "tests/krudplugins/images/tifffixture.h"

using namespace rudsdk_20102;

namespace {

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + 1);
    return bytes;
}

struct Hostile {
    const char* mName;
    TiffFixture mFixture;
    const char* mReason;  // part of the buffer reader's message
    bool mOversized = false;  // refused for the size it declares
};

std::vector<Hostile> HostileFiles()
{
    const std::string rgb = Pattern(4 * 4 * 3);
    std::vector<Hostile> files;
    files.push_back(
        {"16-bit samples",
         TiffFixture::Strip(4, 4, 3, PHOTOMETRIC_RGB, Pattern(4 * 4 * 6)).Short(258, {16, 16, 16}),
         "bits per sample"});
    files.push_back({"separate planes",
                     TiffFixture::Strip(4, 4, 3, PHOTOMETRIC_RGB, "")
                         .Short(284, {2})
                         .Blocks({Pattern(16), Pattern(16), Pattern(16)}),
                     "separate planes"});
    // One sample per pixel: a row of (Y, Cb, Cr) pixels would be three
    // times what the file holds (libtiff refuses this one itself).
    files.push_back({"one-sample YCbCr",
                     TiffFixture::Strip(4, 4, 1, PHOTOMETRIC_YCBCR, Pattern(16)).Short(530, {1, 1}),
                     ""});
    files.push_back({"tiled",
                     TiffFixture::Strip(16, 16, 3, PHOTOMETRIC_RGB, "")
                         .Remove(278)
                         .Long(322, {16})
                         .Long(323, {16})
                         .Blocks({Pattern(16 * 16 * 3)}, true),
                     "tiled"});
    // The file ends inside the strip.
    files.push_back({"truncated strip",
                     TiffFixture::Strip(4, 4, 3, PHOTOMETRIC_RGB, rgb).CutTail(20), "fewer than"});
    // The strip is complete as counted, but holds fewer rows than it should.
    files.push_back({"short strip", TiffFixture::Strip(4, 4, 3, PHOTOMETRIC_RGB, rgb.substr(0, 30)),
                     "fewer than"});
    files.push_back({"width 2^30", TiffFixture::Strip(1u << 30, 1, 3, PHOTOMETRIC_RGB, Pattern(64)),
                     "larger than allowed", true});
    files.push_back({"strips sharing their bytes", TiffFixture::SharedStrips(512),
                     "claim more than the file", true});
    files.push_back({"uncompressed strips short of their rows",
                     TiffFixture::Strip(512, 512, 3, PHOTOMETRIC_RGB, "")
                         .Long(278, {256})
                         .Blocks({Pattern(100), Pattern(100)}),
                     "hold fewer than", true});
    files.push_back({"RGB with 2 samples",
                     TiffFixture::Strip(4, 4, 2, PHOTOMETRIC_RGB, Pattern(32)),
                     "samples per pixel"});
    files.push_back({"zero rows per strip",
                     TiffFixture::Strip(4, 4, 3, PHOTOMETRIC_RGB, rgb).Long(278, {0}), ""});
    files.push_back({"no photometric interpretation",
                     TiffFixture::Strip(4, 4, 3, PHOTOMETRIC_RGB, rgb).Remove(262), "photometric"});
    return files;
}

using TiffHostileTest = ImageTest;

TEST_F(TiffHostileTest, TheBufferReaderRefusesEachWithAReason)
{
    for (const Hostile& file : HostileFiles()) {
        SCOPED_TRACE(file.mName);
        const std::string path = Path("hostile.tif");
        file.mFixture.Save(path);
        mTiffMessages.Clear();
        KRudImageBuffer buffer;
        bool oversized = !file.mOversized;
        EXPECT_FALSE(ReadTiffIntoImageBuffer(path.c_str(), &buffer, true,
                                             kRudTiffDefaultMaxPixels, &oversized));
        EXPECT_EQ(oversized, file.mOversized);
        if (file.mOversized) {
            EXPECT_EQ(buffer.GetPixels(), nullptr);
        }
        EXPECT_NE(mTiffMessages.All().find(file.mReason), std::string::npos) << mTiffMessages.All();
        EXPECT_FALSE(mTiffMessages.All().empty());
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

TEST_F(TiffHostileTest, TheBufferReaderDecodesUpToTheGivenPixelCount)
{
    const std::string path = Path("limit.tif");
    TiffFixture::Strip(4, 4, 3, PHOTOMETRIC_RGB, Pattern(4 * 4 * 3)).Save(path);
    for (const int64_t limit : {15, 16}) {
        KRudImageBuffer buffer;
        bool oversized = false;
        EXPECT_EQ(ReadTiffIntoImageBuffer(path.c_str(), &buffer, false, limit, &oversized),
                  limit == 16) << limit;
        EXPECT_EQ(oversized, limit == 15) << limit;
    }
}

TEST_F(TiffHostileTest, TheImageReaderStaysInsideItsBlocks)
{
    for (const Hostile& file : HostileFiles()) {
        SCOPED_TRACE(file.mName);
        const std::string path = Path("hostile.tif");
        file.mFixture.Save(path);
        KRudRawImage* image = KRudRawImage::Create(mManager, "image");
        mTiffMessages.Clear();
        // libtiff decodes some of these (16 bits, separate planes); the rest
        // fail with a message.
        if (!ReadTiffIntoImage(image, path.c_str())) {
            EXPECT_FALSE(mTiffMessages.All().empty());
        }

        EXPECT_TRUE(std::filesystem::exists(path));
        image->Destroy();
    }
}

TEST_F(TiffHostileTest, TheImageReaderRefusesTagsThatClaimGigabytes)
{
    // A few bytes of tags claim 400 million pixels, which the image would
    // take before any strip decodes; or 200 samples of 16 bits (197 of them
    // extra) in one Deflate strip of a few bytes, which would take 1.6 GB
    // to decode before a pixel is made.
    const uint32_t samples = 200;
    const struct {
        const char* mName;
        TiffFixture mFixture;
        const char* mReason;
    } files[] = {
        {"400 million pixels",
         TiffFixture::Strip(20000, 20000, 3, PHOTOMETRIC_RGB, Pattern(64)).Long(278, {1}),
         "larger than allowed"},
        {"200 samples a pixel",
         TiffFixture::Strip(2048, 2048, samples, PHOTOMETRIC_RGB, std::string("\x78\x9c\x03\0", 4))
             .Short(258, std::vector<uint32_t>(samples, 16))
             .Short(259, {COMPRESSION_ADOBE_DEFLATE})
             .Short(338, std::vector<uint32_t>(samples - 3, EXTRASAMPLE_UNSPECIFIED)),
         "bytes a pixel"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.mName);
        const std::string path = Path("claims.tif");
        file.mFixture.Save(path);
        mTiffMessages.Clear();
        KRudRawImage* image = KRudRawImage::Create(mManager, "image");
        EXPECT_FALSE(ReadTiffIntoImage(image, path.c_str()));
        EXPECT_EQ(image->GetPixels(), nullptr);
        EXPECT_NE(mTiffMessages.All().find(file.mReason), std::string::npos)
            << mTiffMessages.All();
        image->Destroy();
    }
}

TEST_F(TiffHostileTest, WithoutRowsPerStripTheImageIsOneStrip)
{
    const std::string rgb = Pattern(3 * 5 * 3);
    const std::string path = Path("onestrip.tif");
    TiffFixture::Strip(3, 5, 3, PHOTOMETRIC_RGB, rgb).Remove(278).Save(path);

    KRudImageBuffer buffer;
    ASSERT_TRUE(ReadTiffIntoImageBuffer(path.c_str(), &buffer, false)) << mTiffMessages.All();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetPixels()), rgb.size()), rgb);

    KRudRawImage* image = KRudRawImage::Create(mManager, "image");
    ASSERT_TRUE(ReadTiffIntoImage(image, path.c_str())) << mTiffMessages.All();
    const uint8_t* last = image->GetPixels() + (3 * 5 - 1) * 4;
    EXPECT_EQ(last[0], uint8_t(rgb[rgb.size() - 3]));
    EXPECT_EQ(last[3], 255);
}

}  // namespace
