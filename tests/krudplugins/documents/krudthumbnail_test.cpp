/*
 * Checks how a thumbnail's size, format and custom dimensions decide the bytes of its image, and
 * how images are set, copied and cloned. The order of calls matters: SetSize makes the image from
 * the format and custom properties as they stand at that moment, so the tests set those first
 * unless a later change is the point. GetSizeInBytes reports the image made then, not what the
 * current properties would give. Seeded byte patterns serve as images and are compared byte for
 * byte.
 */
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

class ThumbnailTest : public SceneManagerTest {
protected:
    // Dimensions and format go in before SetSize, which reads them to make the image: format 0
    // with 10 by 20 gives 10 x 20 x 3 = 600 bytes, format 1 gives 800. Dimensions out of range
    // still return a thumbnail, but one without an image.
    KRudThumbnail* MakeCustom(const char* name, int format, int width, int height)
    {
        KRudThumbnail* thumbnail = KRudThumbnail::Create(mManager, name);
        EXPECT_NE(thumbnail, nullptr);
        SetCustomSize(thumbnail, width, height);
        thumbnail->SetDataFormat(format);
        thumbnail->SetSize(KRudThumbnail::eCUSTOM_SIZE);
        return thumbnail;
    }

    // Changes only the two properties; an image already made keeps its byte count until the next
    // SetSize. Reading the values back at once shows that they were really stored, so a later
    // failure can be put down to the size logic.
    static void SetCustomSize(KRudThumbnail* thumbnail, int width, int height)
    {
        thumbnail->FindProperty("CustomWidth").Set(&width, eRUD_INTEGER);
        thumbnail->FindProperty("CustomHeight").Set(&height, eRUD_INTEGER);
        EXPECT_EQ(KRudGet<rudInteger1>(thumbnail->FindProperty("CustomWidth")), width);
        EXPECT_EQ(KRudGet<rudInteger1>(thumbnail->FindProperty("CustomHeight")), height);
    }

    // A pattern that tells images apart.
    static std::vector<uint8_t> Pattern(int bytes, int seed)
    {
        std::vector<uint8_t> pattern(static_cast<size_t>(bytes));
        // The cast keeps the low eight bits. With seed 5 the bytes run 5, 12, 19 and so on, and
        // index 36 gives 257, stored as 1.
        for (int i = 0; i < bytes; ++i)
            pattern[size_t(i)] = uint8_t(i * 7 + seed);
        return pattern;
    }

    static bool HoldsImage(const KRudThumbnail* thumbnail, const std::vector<uint8_t>& image)
    {
        // The lengths are compared first and a null image ends the chain, so memcmp runs only over
        // two buffers of the same length.
        return thumbnail->GetSizeInBytes() == int(image.size()) && thumbnail->GetThumbnailImage() &&
               std::memcmp(thumbnail->GetThumbnailImage(), image.data(), image.size()) == 0;
    }
};

}  // namespace

TEST_F(ThumbnailTest, StartsWithoutImage)
{
    KRudThumbnail* thumbnail = KRudThumbnail::Create(mManager, "Thumbnail");
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetDataFormat(), KRudThumbnail::eRGB_24);
    EXPECT_EQ(thumbnail->GetSize(), KRudThumbnail::eNOT_SET);
    EXPECT_EQ(thumbnail->GetSizeInBytes(), 0);
    EXPECT_EQ(thumbnail->GetThumbnailImage(), nullptr);
    EXPECT_EQ(KRudGet<rudInteger1>(thumbnail->FindProperty("CustomHeight")), 100);
    EXPECT_EQ(KRudGet<rudInteger1>(thumbnail->FindProperty("CustomWidth")), 100);
    // 65536 bytes match the largest preset used here, 128 x 128 x 4. The call must fail because no
    // size was set, not because the data is too short.
    const std::vector<uint8_t> image = Pattern(65536, 1);
    EXPECT_FALSE(thumbnail->SetThumbnailImage(image.data()));
    EXPECT_EQ(thumbnail->GetThumbnailImage(), nullptr);
}

TEST_F(ThumbnailTest, SizeAndFormatGiveTheByteCount)
{
    struct Case {
        int format, size, width, height, bytes;
    };
    // The presets ignore the custom dimensions: size 64 in format 1 gives 64 x 64 x 4 = 16384
    // although 100 by 100 is set. Size -1 uses them, so 10 x 20 x 3 = 600. Sizes 32 and 0 give no
    // bytes.
    const Case cases[] = {
        {1, 64, 100, 100, 16384},  {0, 64, 100, 100, 12288},  {1, 128, 100, 100, 65536},
        {0, 128, 100, 100, 49152}, {0, -1, 10, 20, 600},      {1, -1, 10, 20, 800},
        {0, -1, 100, 100, 30000},  {0, 32, 100, 100, 0},      {0, 0, 100, 100, 0},
    };
    for (const Case& c : cases) {
        KRudThumbnail* thumbnail = KRudThumbnail::Create(mManager, "Thumbnail");
        SetCustomSize(thumbnail, c.width, c.height);
        thumbnail->SetDataFormat(c.format);
        thumbnail->SetSize(c.size);
        EXPECT_EQ(thumbnail->GetSize(), c.size);
        EXPECT_EQ(thumbnail->GetSizeInBytes(), c.bytes) << c.format << " " << c.size;
        EXPECT_EQ(thumbnail->GetThumbnailImage() != nullptr, c.bytes > 0) << c.size;
        if (c.bytes > 0) {
            const std::vector<uint8_t> image = Pattern(c.bytes, c.size);
            EXPECT_TRUE(thumbnail->SetThumbnailImage(image.data()));
            EXPECT_TRUE(HoldsImage(thumbnail, image)) << c.format << " " << c.size;
        }
    }
}

TEST_F(ThumbnailTest, OtherSizesAcceptAnImageButHoldNone)
{
    KRudThumbnail* thumbnail = KRudThumbnail::Create(mManager, "Thumbnail");
    thumbnail->SetSize(32);
    const uint8_t byte = 0;
    // True does not prove that an image is held. Size 32 makes none, yet the call succeeds, unlike
    // with an unset size or a custom size out of range; a null argument is refused even here.
    EXPECT_TRUE(thumbnail->SetThumbnailImage(&byte));
    EXPECT_EQ(thumbnail->GetThumbnailImage(), nullptr);
    EXPECT_FALSE(thumbnail->SetThumbnailImage(nullptr));
}

TEST_F(ThumbnailTest, CustomSizesOutOfRangeGiveNoImage)
{
    struct Case {
        int width, height;
    };
    // Widths and heights from a file: none positive, or a byte count past
    // the int range (30000 x 30000 x 3 and x 4, 2^31 - 1 squared).
    const Case cases[] = {{0, 20}, {10, 0}, {-10, 20}, {10, -20}, {-10, -20},
                          {30000, 30000}, {2147483647, 2147483647}, {2147483647, 1}};
    // Both formats run because the bytes per pixel decide the overflow: 30000 x 30000 is 900
    // million and fits an int, but times 3 it is 2.7 billion and does not. With 2147483647 by 1
    // the pixel count fits and only the last factor overflows. The pair -10 and -20 multiplies to
    // a plausible 200 pixels, so the sides have to be checked one by one.
    for (int format : {0, 1})
        for (const Case& c : cases) {
            KRudThumbnail* thumbnail = MakeCustom("Thumbnail", format, c.width, c.height);
            EXPECT_EQ(thumbnail->GetSizeInBytes(), 0) << c.width << " x " << c.height;
            EXPECT_EQ(thumbnail->GetThumbnailImage(), nullptr);
            const uint8_t byte = 0;
            EXPECT_FALSE(thumbnail->SetThumbnailImage(&byte)) << c.width << " x " << c.height;
        }
}

TEST_F(ThumbnailTest, AFormatChangeAfterTheSizeKeepsTheImage)
{
    // The image was made for three bytes per pixel; setting the image after
    // a change to four copies no more than the image holds.
    KRudThumbnail* thumbnail = KRudThumbnail::Create(mManager, "Thumbnail");
    // The format is still the default of three bytes per pixel, so this makes 64 x 64 x 3 = 12288
    // bytes.
    thumbnail->SetSize(KRudThumbnail::e64x64);
    thumbnail->SetDataFormat(KRudThumbnail::eRGBA_32);
    EXPECT_EQ(thumbnail->GetSizeInBytes(), 12288);
    const std::vector<uint8_t> image = Pattern(16384, 3);
    EXPECT_TRUE(thumbnail->SetThumbnailImage(image.data()));
    // Only the first 12288 of the 16384 bytes given can be compared, as the thumbnail's own image
    // ends there.
    EXPECT_EQ(std::memcmp(thumbnail->GetThumbnailImage(), image.data(), 12288), 0);
    // The next SetSize allocates for the new format.
    thumbnail->SetSize(KRudThumbnail::e64x64);
    EXPECT_EQ(thumbnail->GetSizeInBytes(), 16384);
}

TEST_F(ThumbnailTest, CopyTakesTheSourcesCustomSizeFirst)
{
    KRudThumbnail* source = MakeCustom("source", 0, 10, 20);
    const std::vector<uint8_t> image = Pattern(600, 5);
    ASSERT_TRUE(source->SetThumbnailImage(image.data()));
    // The target begins with 100 x 100 x 4 = 40000 bytes. If Copy made the new image before taking
    // over the source's 10 by 20, it would get 30000 bytes in format 0 instead of 600.
    KRudThumbnail* target = MakeCustom("target", 1, 100, 100);

    target->Copy(*source);
    EXPECT_STREQ(target->GetName(), "source");
    EXPECT_EQ(target->GetDataFormat(), 0);
    EXPECT_EQ(target->GetSize(), KRudThumbnail::eCUSTOM_SIZE);
    EXPECT_TRUE(HoldsImage(target, image));
    EXPECT_EQ(KRudGet<rudInteger1>(target->FindProperty("CustomWidth")), 10);
    EXPECT_EQ(KRudGet<rudInteger1>(target->FindProperty("CustomHeight")), 20);
    // A later SetSize on the copy gives the same size again.
    target->SetSize(KRudThumbnail::eCUSTOM_SIZE);
    EXPECT_EQ(target->GetSizeInBytes(), 600);
}

TEST_F(ThumbnailTest, CopyFollowsTheSourcesImageNotItsLaterProperties)
{
    // The source's properties grew after its image was made: the copy
    // still reads only the 600 bytes the image has.
    KRudThumbnail* source = MakeCustom("source", 0, 10, 20);
    const std::vector<uint8_t> image = Pattern(600, 9);
    ASSERT_TRUE(source->SetThumbnailImage(image.data()));
    // The properties now ask for 100 x 100 x 4 = 40000 bytes, while the image behind them still
    // has 600.
    SetCustomSize(source, 100, 100);
    source->SetDataFormat(1);
    KRudThumbnail* target = KRudThumbnail::Create(mManager, "target");
    target->Copy(*source);
    EXPECT_TRUE(HoldsImage(target, image));
    // The format is copied as a property, so the copy reports format 1 beside an image made at
    // three bytes per pixel. Format and byte count need not agree after a copy.
    EXPECT_EQ(target->GetDataFormat(), 1);
}

TEST_F(ThumbnailTest, CopyOfItselfOrOfAnEmptyThumbnail)
{
    KRudThumbnail* thumbnail = MakeCustom("thumbnail", 0, 10, 20);
    const std::vector<uint8_t> image = Pattern(600, 2);
    ASSERT_TRUE(thumbnail->SetThumbnailImage(image.data()));
    // Dropping the old image before reading the source would lose it here, as both are the same
    // object.
    thumbnail->Copy(*thumbnail);
    EXPECT_TRUE(HoldsImage(thumbnail, image));

    KRudThumbnail* empty = KRudThumbnail::Create(mManager, "empty");
    thumbnail->Copy(*empty);
    // An empty source takes the target's image away; the old 600 bytes must not stay behind.
    EXPECT_EQ(thumbnail->GetSize(), KRudThumbnail::eNOT_SET);
    EXPECT_EQ(thumbnail->GetSizeInBytes(), 0);
    EXPECT_EQ(thumbnail->GetThumbnailImage(), nullptr);
}

TEST_F(ThumbnailTest, ClonesCarryTheImage)
{
    KRudThumbnail* source = KRudThumbnail::Create(mManager, "Thumbnail");
    source->SetDataFormat(KRudThumbnail::eRGBA_32);
    source->SetSize(KRudThumbnail::e64x64);
    const std::vector<uint8_t> image = Pattern(16384, 4);
    ASSERT_TRUE(source->SetThumbnailImage(image.data()));
    KRudObject* container = KRudObject::Create(mManager, "container");

    // A type 1 clone refers to its source and a type 2 clone does not. Either way the clone has
    // the image in a buffer of its own and is connected to the container, which the end of the
    // test relies on.
    for (int cloneType : {1, 2}) {
        KRudThumbnail* clone = source->TypedClone(container, cloneType);
        ASSERT_NE(clone, nullptr) << cloneType;
        EXPECT_STREQ(clone->GetName(), "Thumbnail");
        EXPECT_EQ(clone->IsAReferenceTo(), cloneType == 1);
        EXPECT_EQ(clone->GetDataFormat(), KRudThumbnail::eRGBA_32);
        EXPECT_EQ(clone->GetSize(), KRudThumbnail::e64x64);
        EXPECT_TRUE(HoldsImage(clone, image)) << cloneType;
        EXPECT_NE(clone->GetThumbnailImage(), source->GetThumbnailImage());
        EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));
    }
    EXPECT_EQ(source->TypedClone(container, 0), nullptr);
    // Destroying the source leaves the clones' images intact.
    source->Destroy();
    // The loop kept no pointers, so a clone is fetched back through the container's connections;
    // index 1 is the second of them.
    KRudThumbnail* survivor = KRudCast<KRudThumbnail>(KRudProperty(container->GetRootProperty()).GetSrcObject(1));
    ASSERT_NE(survivor, nullptr);
    EXPECT_TRUE(HoldsImage(survivor, image));
}
