// Image files told by their content: the check that stands between a name a
// scene gives as a texture and a copy published beside a written file.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "rudfilesdk/base/kimagefiletype.h"
#include "tests/base/kfile_test_directory.h"

using namespace rudsdk_20102;

namespace {

// An 18-byte TGA header: id length, colour-map type, image type, colour-map
// length and entry bits, width, height, pixel bits, descriptor.
std::string Tga(int idLength, int mapType, int imageType, int mapLength, int mapBits, int width, int height,
                int pixelBits, int descriptor)
{
    std::string header(18, '\0');
    header[0] = char(idLength);
    header[1] = char(mapType);
    header[2] = char(imageType);
    header[5] = char(mapLength & 0xFF);
    header[6] = char(mapLength >> 8);
    header[7] = char(mapBits);
    header[12] = char(width & 0xFF);
    header[13] = char(width >> 8);
    header[14] = char(height & 0xFF);
    header[15] = char(height >> 8);
    header[16] = char(pixelBits);
    header[17] = char(descriptor);
    return header;
}

std::string Bytes(const char* text, size_t count) { return std::string(text, count); }

KImageFileType TypeOf(const std::string& head, uint64_t fileSize)
{
    return KImageFileGetType(reinterpret_cast<const unsigned char*>(head.data()), head.size(), fileSize);
}

TEST(KImageFileType, SignaturesAndTgaHeadersTellImagesFromEverythingElse)
{
    using T = KImageFileType;
    const std::string bmpHeader = Bytes("BM\x36\x00\x00\x00\0\0\0\0\x36\0\0\0\x28\0\0\0", 18);
    const struct {
        const char* mName;
        std::string mHead;
        uint64_t mFileSize;
        KImageFileType mType;
    } cases[] = {
        {"PNG", Bytes("\x89PNG\r\n\x1a\n....", 12), 100, T::ePNG},
        {"JPEG", Bytes("\xff\xd8\xff\xe0", 4), 100, T::eJPEG},
        {"GIF 87", "GIF87a..", 100, T::eGIF},
        {"GIF 89", "GIF89a..", 100, T::eGIF},
        {"TIFF, little-endian", Bytes("II*\0", 4), 100, T::eTIFF},
        {"TIFF, big-endian", Bytes("MM\0*", 4), 100, T::eTIFF},
        {"BigTIFF", Bytes("II+\0", 4), 100, T::eTIFF},
        {"DDS", Bytes("DDS \x7c\0\0\0", 8), 200, T::eDDS},
        {"DDS of another header size", Bytes("DDS \x7d\0\0\0", 8), 200, T::eNONE},
        {"BMP", bmpHeader, 54, T::eBMP},
        {"text that starts with BM", "BMW drivers' handbook", 100, T::eNONE},
        // 2 x 2 true colour of 24 bits: 18 + 12 bytes.
        {"TGA, true colour", Tga(0, 0, 2, 0, 0, 2, 2, 24, 0), 30, T::eTGA},
        {"TGA, true colour cut short", Tga(0, 0, 2, 0, 0, 2, 2, 24, 0), 29, T::eNONE},
        {"TGA, run-length grey from the top", Tga(3, 0, 11, 0, 0, 640, 480, 8, 0x20), 30, T::eTGA},
        {"TGA, colour-mapped", Tga(0, 1, 1, 256, 24, 4, 4, 8, 0), 18 + 768 + 16, T::eTGA},
        {"TGA, colour-mapped without a map", Tga(0, 0, 1, 0, 0, 4, 4, 8, 0), 1000, T::eNONE},
        {"TGA, true colour with an unused map", Tga(0, 1, 2, 256, 24, 4, 4, 24, 0), 18 + 768 + 48, T::eTGA},
        {"TGA, a map of unknown entries", Tga(0, 1, 2, 256, 12, 4, 4, 24, 0), 10000, T::eNONE},
        {"TGA, no width", Tga(0, 0, 2, 0, 0, 0, 2, 24, 0), 1000, T::eNONE},
        {"TGA, unknown pixel depth", Tga(0, 0, 2, 0, 0, 2, 2, 12, 0), 1000, T::eNONE},
        {"TGA, interleaved", Tga(0, 0, 2, 0, 0, 2, 2, 24, 0x40), 1000, T::eNONE},
        {"TGA, unknown image type", Tga(0, 0, 4, 0, 0, 2, 2, 24, 0), 1000, T::eNONE},
        {"text", "root:x:0:0:root:/root:/bin/bash\n", 1000, T::eNONE},
        {"a private key", "-----BEGIN OPENSSH PRIVATE KEY-----\n", 1000, T::eNONE},
        {"a program", Bytes("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0", 18), 1000, T::eNONE},
        {"zeros", std::string(18, '\0'), 1000, T::eNONE},
        {"nothing", "", 0, T::eNONE},
        {"a signature cut short", Bytes("\x89PNG", 4), 4, T::eNONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeOf(c.mHead, c.mFileSize), c.mType) << c.mName;
}

TEST(KImageFileType, AnOpenFileIsReadAtItsStartWithoutMovingIt)
{
    KTestDirectory folder;
    const std::string image = folder.Path("image.tga");
    KTestDirectory::SetContent(image, Tga(0, 0, 2, 0, 0, 1, 1, 32, 8) + "pixl");
    const std::string text = folder.Path("notes.tga");
    KTestDirectory::SetContent(text, "just some notes about a texture");

    const int descriptor = open(image.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(lseek(descriptor, 5, SEEK_SET), 5);
    EXPECT_EQ(KImageFileGetType(descriptor), KImageFileType::eTGA);
    EXPECT_EQ(lseek(descriptor, 0, SEEK_CUR), 5);
    close(descriptor);

    const int notes = open(text.c_str(), O_RDONLY);
    ASSERT_GE(notes, 0);
    EXPECT_EQ(KImageFileGetType(notes), KImageFileType::eNONE);
    close(notes);

    // A folder open for reading is no image, nor is a closed descriptor.
    const int directory = open(folder.Path("").c_str(), O_RDONLY);
    ASSERT_GE(directory, 0);
    EXPECT_EQ(KImageFileGetType(directory), KImageFileType::eNONE);
    close(directory);
    EXPECT_EQ(KImageFileGetType(directory), KImageFileType::eNONE);
}

}  // namespace
