/*
 * Exercises image objects made inside an SDK manager: registration, defaults, pixel blocks,
 * locking, cloning and conversion. Init sets format and size, and GetPixels then gives the block
 * that fits them, or null where no block is possible, so the tests ask for the pointer again after
 * a new layout. Formats are written as a pair of codes, first the component encoding and then the
 * channel order. The later tests fill a block with known bytes and follow them through clones and
 * copies.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "rudfilesdk/krudplugins/images/krudrawimage.h"
#include "rudfilesdk/krudplugins/images/krudtiledimage.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "tests/krudplugins/images/krudimagetestsupport.h"

using namespace rudsdk_20102;

namespace {

// Stops at the first byte that is not zero. A size of zero or less passes without reading
// anything, so callers check the pointer and the block size themselves.
bool AllZero(const uint8_t* pixels, int size)
{
    for (int i = 0; i < size; ++i)
        if (pixels[i] != 0)
            return false;
    return true;
}

using ImageClassTest = ImageTest;

TEST_F(ImageClassTest, ClassesAreRegisteredUnderTheirFileNames)
{
    struct Case {
        const char* mRudType;
        const char* mClass;
    };
    // The name looked up need not equal the class name: KRudRaweImage, with its extra e, must
    // still find KRudRawImage, so tidying that spelling would break the lookup.
    const Case cases[] = {{"KRudImage", "KRudImage"},
                          {"KRudRaweImage", "KRudRawImage"},
                          {"KRudTiledImage", "KRudTiledImage"},
                          {"KRudImageProcess", "KRudImageProcess"},
                          {"KRudPreviewGenerator", "KRudPreviewGenerator"}};
    for (const Case& c : cases)
        EXPECT_STREQ(mManager->FindRudFileClass(c.mRudType, "").GetName(), c.mClass);
    EXPECT_EQ(KRudRawImage::ClassId.GetParent(), KRudImage::ClassId);
    EXPECT_EQ(KRudTiledImage::ClassId.GetParent(), KRudImage::ClassId);
    EXPECT_TRUE(KRudClassRegistry::FindClass("KRudImageConverter").IsValid());

    // Objects of the process class are plain objects of their runtime class.
    KRudObject* process = KRudObjectRegistrar::CreateClass(
        mManager, KRudClassRegistry::FindClass("KRudImageProcess"), "p");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(KRudCast<KRudImage>(process), nullptr);
}

TEST_F(ImageClassTest, ANewImageIsAnEmptyEightBitRgbaPicture)
{
    KRudImage* image = static_cast<KRudImage*>(
        KRudObjectRegistrar::CreateClass(mManager, KRudImage::ClassId, "image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth.Get(), 0);
    EXPECT_EQ(image->mHeight.Get(), 0);
    EXPECT_EQ(image->mComponentEncoding.Get(), 0);
    EXPECT_STREQ(image->mComponentEncoding.GetEnumValue(0), "8bit");
    EXPECT_STREQ(image->mComponentEncoding.GetEnumValue(2), "32bitfloat");
    EXPECT_EQ(image->mPixelEncoding.Get(), 1);
    EXPECT_STREQ(image->mPixelEncoding.GetEnumValue(1), "RGBA");
    EXPECT_STREQ(image->mPixelEncoding.GetEnumValue(3), "BGRA");
    EXPECT_TRUE(image->mUrl.Get().IsEmpty());
    EXPECT_FALSE(image->HasFileName(nullptr));
    EXPECT_TRUE(image->HasFileName("x.tif"));
    EXPECT_FALSE(image->ReadFile(nullptr));
    EXPECT_FALSE(image->WriteFile(nullptr));
    // A base image has no pixels to write, even with a name.
    image->Init(KRudImageFormat(), 4, 4);
    EXPECT_FALSE(image->WriteFile(Path("base.tif").c_str()));
}

TEST_F(ImageClassTest, EveryImageStartsWithSizeZero)
{
    KRudRawImage* first = KRudRawImage::Create(mManager, "first");
    // Sized before the second image exists, so that a size shared between instances would show up
    // there as 5 x 6.
    first->Init(KRudImageFormat(), 5, 6);
    KRudRawImage* second = KRudRawImage::Create(mManager, "second");
    EXPECT_EQ(second->mWidth.Get(), 0);
    EXPECT_EQ(second->mHeight.Get(), 0);
    EXPECT_EQ(first->mWidth.Get(), 5);
}

TEST_F(ImageClassTest, RawBlocksFollowTheLayoutLazily)
{
    KRudRawImage* image = KRudRawImage::Create(mManager, "raw");
    // Format (0, 1) is 8 bit RGBA, 4 bytes a pixel, so 100 x 100 pixels need 40000 bytes.
    ASSERT_TRUE(image->Init(KRudImageFormat(0, 1), 100, 100));
    uint8_t* pixels = image->GetPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(image->GetPixelBlockSize(), 40000);
    EXPECT_TRUE(AllZero(pixels, 40000));
    // Marks the last byte, which tells a kept block from one that was zeroed again.
    pixels[39999] = 7;

    // Same size in bytes: the block and its content stay.
    image->Init(KRudImageFormat(0, 1), 200, 50);
    // Both layouts hold 10000 pixels of 4 bytes. The byte count decides whether the block is
    // reused, not the width and height.
    EXPECT_EQ(image->GetPixels(), pixels);
    EXPECT_EQ(image->GetPixels()[39999], 7);

    // RGB: a new, zeroed block of 30000 bytes.
    image->Init(KRudImageFormat(0, 0), 200, 50);
    ASSERT_NE(image->GetPixels(), nullptr);
    EXPECT_EQ(image->GetPixelBlockSize(), 30000);
    EXPECT_TRUE(AllZero(image->GetPixels(), 30000));
}

TEST_F(ImageClassTest, UnsoundSizesGiveNoBlock)
{
    struct Case {
        int mWidth, mHeight;
    };
    // Empty, negative, and sizes whose byte count an int cannot hold.
    const Case cases[] = {{0, 10},      {-5, 10},           {10, -5},
                          {1 << 30, 1}, {INT_MAX, INT_MAX}, {65536, 65536}};
    KRudTiledImage* image = KRudTiledImage::Create(mManager, "tiled");
    for (const Case& c : cases) {
        // Every round begins with a working 4 x 4 block, so the null pointer below shows that a
        // bad layout drops a block that existed.
        image->Init(KRudImageFormat(2, 3), 4, 4);
        ASSERT_NE(image->GetPixels(), nullptr);
        // Format (2, 3) has four float channels, 16 bytes a pixel. So 2^30 x 1 fits an int as a
        // pixel count but needs 2^34 bytes, while 65536 x 65536 would already wrap to 0 in 32
        // bits.
        image->Init(KRudImageFormat(2, 3), c.mWidth, c.mHeight);
        EXPECT_EQ(image->GetPixels(), nullptr) << c.mWidth << " x " << c.mHeight;
        EXPECT_EQ(image->GetPixelBlockSize(), 0);
        EXPECT_FALSE(image->WriteFile(Path("none.tif").c_str()));
    }
}

TEST_F(ImageClassTest, LockDescribesTheBlockAtTheCurrentLayout)
{
    KRudRawImage* image = KRudRawImage::Create(mManager, "raw");
    image->Init(KRudImageFormat(1, 3), 7, 3);
    KRudImageRegion* region = image->Lock();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->mWidth, 7);
    EXPECT_EQ(region->mHeight, 3);
    EXPECT_EQ(region->mFormat, KRudImageFormat(1, 3));
    EXPECT_EQ(region->mPixels, image->GetPixels());
    image->Unlock();
    image->Init(KRudImageFormat(1, 3), 3, 7);
    // 7 x 3 and 3 x 7 take the same 168 bytes, so the region has to be filled in anew even where
    // the block could stay.
    EXPECT_EQ(image->Lock()->mWidth, 3);
    image->Unlock();
}

TEST_F(ImageClassTest, ClonesAndCopiesHaveTheSamePicture)
{
    KRudRawImage* image = KRudRawImage::Create(mManager, "raw");
    image->Init(KRudImageFormat(1, 0), 3, 2);
    uint8_t* pixels = image->GetPixels();
    // Six pixels of three 16 bit channels make 36 bytes. The largest value is 35 * 7 = 245, so no
    // byte wraps and all differ.
    for (int i = 0; i < 3 * 2 * 6; ++i)
        pixels[i] = uint8_t(i * 7);
    KRudObject* container = KRudObject::Create(mManager, "container");

    for (int type : {1, 2}) {
        auto* clone = KRudCast<KRudRawImage>(image->Clone(container, type));
        ASSERT_NE(clone, nullptr) << type;
        EXPECT_STREQ(clone->GetName(), "raw");
        EXPECT_EQ(clone->GetFormat(), KRudImageFormat(1, 0));
        EXPECT_EQ(clone->mWidth.Get(), 3);
        EXPECT_EQ(clone->mHeight.Get(), 2);
        ASSERT_NE(clone->GetPixels(), nullptr);
        EXPECT_EQ(std::memcmp(clone->GetPixels(), pixels, 36), 0);
        EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));
    }
    // Without a container there is nothing to connect a clone to, and the result is null.
    EXPECT_EQ(image->Clone(nullptr, 0), nullptr);

    // A tiled copy of the raw image, and the copy converted into BGRA.
    KRudTiledImage* tiled = KRudTiledImage::Create(mManager, "tiled");
    ASSERT_TRUE(tiled->CopyFrom(*image));
    EXPECT_EQ(std::memcmp(tiled->GetPixels(), pixels, 36), 0);
    KRudRawImage* bgra = KRudRawImage::Create(mManager, "bgra");
    bgra->Init(KRudImageFormat(0, 3), 3, 2);
    ASSERT_TRUE(KRudImage::CopyImageToImage(*bgra, 0, 0, *tiled, 0, 0, 3, 2));
    uint16_t blue;
    // Blue is the third 16 bit channel, at bytes 4 and 5, and comes first in BGRA. The bytes are
    // 28 and 35, on a little-endian machine 8988, and 8988 / 257 truncates to 34.
    std::memcpy(&blue, pixels + 4, sizeof blue);
    EXPECT_EQ(bgra->GetPixels()[0], blue / 257);
}

}  // namespace
