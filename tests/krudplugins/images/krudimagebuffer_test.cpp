/*
 * Checks a pixel buffer and the converter that fills such buffers by calling routines. Allocate
 * either makes a block the buffer owns or only records a layout, after which SetPixels can lend it
 * a block from outside. The converter picks a routine by the file name's extension and passes on
 * context, name and buffer; a routine answers 0 for success, which Convert reports as true. The
 * routines here leave traces in two variables of the file, which the fixture resets before each
 * converter test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "tests/krudplugins/images/krudimagetestsupport.h"

using namespace rudsdk_20102;

namespace {

TEST(KRudImageBuffer, StartsEmptyAndInvalid)
{
    KRudImageBuffer buffer;
    EXPECT_EQ(buffer.GetWidth(), 0);
    EXPECT_EQ(buffer.GetHeight(), 0);
    EXPECT_EQ(buffer.GetColorFormat(), KRudImageBuffer::eRGB);
    EXPECT_EQ(buffer.GetComponents(), 3);
    EXPECT_EQ(buffer.GetPixels(), nullptr);
    EXPECT_TRUE(buffer.GetOriginalFormat());
    EXPECT_TRUE(buffer.GetOriginalFileName().IsEmpty());
    EXPECT_FALSE(buffer.IsValid());
}

TEST(KRudImageBuffer, OwnedBlocksNeedSoundSizes)
{
    struct Case {
        int mWidth, mHeight, mFormat, mComponents;
    };
    // Empty, negative, unknown format, no components, and sizes an int
    // cannot hold (which wrapped round to small blocks before).
    const Case refused[] = {{0, 10, 0, 3},           {10, -1, 0, 3},     {10, 10, 2, 3},
                            {10, 10, 0, 0},          {1 << 30, 1, 0, 3}, {65536, 65536, 0, 1},
                            {INT_MAX, INT_MAX, 1, 3}};
    // With 3 components, 2^30 x 1 needs 3221225472 bytes, more than an int holds, and 65536 x
    // 65536 would wrap to 0 in 32 bits even with one component.
    for (const Case& c : refused) {
        KRudImageBuffer buffer;
        EXPECT_FALSE(buffer.Allocate(c.mWidth, c.mHeight, true, c.mFormat, int8_t(c.mComponents)));
        EXPECT_FALSE(buffer.IsValid()) << c.mWidth << " x " << c.mHeight;
        EXPECT_EQ(buffer.GetPixels(), nullptr);
        // Without owning, the buffer only records the values.
        EXPECT_TRUE(buffer.Allocate(c.mWidth, c.mHeight, false, c.mFormat, int8_t(c.mComponents)));
        // Validity concerns the recorded layout and not the pixels: it is true here with a null
        // pointer, so code that touches pixels has to check GetPixels as well.
        EXPECT_TRUE(buffer.IsValid());
        EXPECT_EQ(buffer.GetPixels(), nullptr);
    }
}

TEST(KRudImageBuffer, SameValuesKeepTheBlockOthersReplaceIt)
{
    KRudImageBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(4, 2, true, KRudImageBuffer::eRGB, 3));
    uint8_t* first = buffer.GetPixels();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(buffer.OwnsPixels());
    std::memset(first, 1, 4 * 2 * 3);  // the whole block is there
    EXPECT_TRUE(buffer.Allocate(4, 2, true, KRudImageBuffer::eRGB, 3));
    // An unchanged request keeps the address, so pointers taken earlier stay good. After a request
    // with other values they must be fetched again.
    EXPECT_EQ(buffer.GetPixels(), first);
    ASSERT_TRUE(buffer.Allocate(8, 8, true, KRudImageBuffer::eYCBCR, 3));
    // Writes all 192 bytes of the new layout, far beyond the 24 of the old block, so a block that
    // had not grown would be overrun.
    std::memset(buffer.GetPixels(), 2, 8 * 8 * 3);
    EXPECT_EQ(buffer.GetColorFormat(), KRudImageBuffer::eYCBCR);
}

TEST(KRudImageBuffer, ALentBlockIsNeverFreedByTheBuffer)
{
    std::vector<uint8_t> pixels(2 * 2 * 3, 5);
    {
        // The buffer is destroyed at the end of this scope while it holds the lent block. Freeing
        // it there would release memory that the vector still owns and is about to compare.
        KRudImageBuffer buffer;
        ASSERT_TRUE(buffer.Allocate(2, 2, false, KRudImageBuffer::eRGB, 3));
        // Lending comes after Allocate, because an Allocate with other values drops the pointer
        // again.
        buffer.SetPixels(pixels.data());
        EXPECT_FALSE(buffer.OwnsPixels());
        // Other values forget the lent block without freeing it.
        ASSERT_TRUE(buffer.Allocate(3, 3, true, KRudImageBuffer::eRGB, 3));
        EXPECT_NE(buffer.GetPixels(), pixels.data());
        buffer.SetPixels(pixels.data());  // frees the buffer's own block
    }
    EXPECT_EQ(pixels, std::vector<uint8_t>(2 * 2 * 3, 5));
}

TEST(KRudImageBuffer, KeepsTheOriginalFileAndFormatFlag)
{
    KRudImageBuffer buffer;
    buffer.SetOriginalFileName("media/sky.tif");
    buffer.SetOriginalFormat(false);
    EXPECT_STREQ(buffer.GetOriginalFileName().Buffer(), "media/sky.tif");
    EXPECT_FALSE(buffer.GetOriginalFormat());
}

// ------------------------------------------------------------ converters

int sCalls = 0;
// No test passes -1 as a context, so this value means that Succeeds has not run.
int sLastContext = -1;

int Succeeds(int context, KString*, KRudImageBuffer*)
{
    ++sCalls;
    sLastContext = context;
    return 0;
}

// Any call counts, but the context is not recorded, so only sCalls shows that this routine ran.
int Fails(int, KString*, KRudImageBuffer*)
{
    ++sCalls;
    return 1;
}

class ImageConverterTest : public ImageTest {
protected:
    void SetUp() override
    {
        // Runs first because it creates the manager in which the converter is made.
        ImageTest::SetUp();
        sCalls = 0;
        sLastContext = -1;
        mConverter = KRudImageConverter::Create(mManager, "converter");
        ASSERT_NE(mConverter, nullptr);
    }
    bool Convert(const char* fileName, int context = 1)
    {
        // The name lives only for this call, so a routine must not keep the pointer it is given.
        KString name(fileName);
        return mConverter->Convert(context, &name, &mBuffer);
    }

    KRudImageConverter* mConverter = nullptr;
    KRudImageBuffer mBuffer;
};

TEST_F(ImageConverterTest, TheRoutineOfTheExtensionRunsWhateverItsCase)
{
    ASSERT_TRUE(mConverter->AddRoutine("tif", Succeeds));
    ASSERT_TRUE(mConverter->AddRoutine("PNG", Fails));
    // The folder b.c contains a dot too. The extension has to come from the file name itself, TIF,
    // which then matches the routine filed as tif.
    EXPECT_TRUE(Convert("a/b.c/picture.TIF", 0));
    EXPECT_EQ(sLastContext, 0);
    EXPECT_FALSE(Convert("picture.png"));  // the routine fails
    EXPECT_FALSE(Convert("picture.jpg"));  // no routine
    EXPECT_FALSE(Convert("tif"));          // no extension
    EXPECT_FALSE(mConverter->Convert(1, nullptr, &mBuffer));
    // Only picture.TIF and picture.png reached a routine. The unknown extension, the name without
    // a dot and the null name were turned down before any call.
    EXPECT_EQ(sCalls, 2);
    // A second routine for an extension replaces the first.
    ASSERT_TRUE(mConverter->AddRoutine("Tif", Fails));
    // Were Tif filed beside tif instead of in its place, Succeeds could still answer and this
    // would be true.
    EXPECT_FALSE(Convert("picture.tif"));
}

TEST_F(ImageConverterTest, ManagerListsItsConverters)
{
    KRudImageConverter* second = KRudImageConverter::Create(mManager, "second");
    // The fixture has already made one converter, which therefore has index 0.
    ASSERT_EQ(KRudSdkManager::GetImageConverterCount(mManager), 2);
    EXPECT_EQ(KRudSdkManager::GetImageConverter(mManager, 0), mConverter);
    EXPECT_EQ(KRudSdkManager::GetImageConverter(mManager, 1), second);
    second->Destroy();
    EXPECT_EQ(KRudSdkManager::GetImageConverterCount(mManager), 1);
}

TEST_F(ImageConverterTest, ClonesAndCopiesCarryTheRoutines)
{
    ASSERT_TRUE(mConverter->AddRoutine("tif", Succeeds));
    KRudObject* container = KRudObject::Create(mManager, "container");
    for (int type : {1, 2}) {
        auto* clone = KRudCast<KRudImageConverter>(mConverter->Clone(container, type));
        ASSERT_NE(clone, nullptr) << type;
        EXPECT_STREQ(clone->GetName(), "converter");
        KString name("x.tif");
        EXPECT_TRUE(clone->Convert(1, &name, &mBuffer));
        EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));
    }
    EXPECT_EQ(mConverter->Clone(nullptr, 3), nullptr);

    KRudImageConverter* other = KRudImageConverter::Create(mManager, "other");
    ASSERT_TRUE(other->AddRoutine("png", Succeeds));
    // The copied set replaces the old one and is not merged with it: png worked before and is
    // gone, while tif has arrived.
    other->CopyRoutines(*mConverter);
    KString png("x.png");
    EXPECT_FALSE(other->Convert(1, &png, &mBuffer));
    KString tif("x.tif");
    EXPECT_TRUE(other->Convert(1, &tif, &mBuffer));
}

}  // namespace
