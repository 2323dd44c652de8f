// Image files told by their content: the check that stands between a name a
// scene gives as a texture and a copy published beside or inside a written
// file. A signature is not enough; the header of its format must follow.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "rudfilesdk/base/kimagefiletype.h"
#include "tests/base/kfile_test_directory.h"
#include "tests/base/kimagesamples.h"

using namespace rudsdk_20102;
using namespace rudsdk_20102::imagesample;

namespace {

// An 18-byte TGA header: id length, colour-map type, image type, colour-map
// length and entry bits, width, height, pixel bits, descriptor.
std::string TgaHeader(int idLength, int mapType, int imageType, int mapLength, int mapBits, int width,
                      int height, int pixelBits, int descriptor)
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

// head followed by zeros up to fileSize bytes.
std::string Padded(const std::string& head, size_t fileSize)
{
    return head.size() < fileSize ? head + std::string(fileSize - head.size(), '\0') : head;
}

// file with count bytes at offset replaced by bytes.
std::string Patched(std::string file, size_t offset, const std::string& bytes)
{
    return file.replace(offset, bytes.size(), bytes);
}

// The signature and an IHDR chunk of the given 13 bytes, its CRC right.
std::string PngOfHeader(const std::string& header)
{
    return Bytes("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header);
}

KImageFileType TypeOf(const std::string& file)
{
    return KImageFileGetType(reinterpret_cast<const unsigned char*>(file.data()), file.size());
}

struct KImageCase {
    const char* mName;
    std::string mFile;
    KImageFileType mType;
};

void ExpectTypes(std::initializer_list<KImageCase> cases)
{
    for (const KImageCase& c : cases)
        EXPECT_EQ(TypeOf(c.mFile), c.mType) << c.mName;
}

const std::string kText = "these are my notes, not a picture at all\n";

TEST(KImageFileType, WholeImagesOfEveryKindAreTold)
{
    using T = KImageFileType;
    ExpectTypes({
        {"PNG", Png(), T::ePNG},
        {"JPEG", Jpeg(), T::eJPEG},
        {"GIF", Gif(), T::eGIF},
        {"TIFF", Tiff(), T::eTIFF},
        {"BMP", Bmp(), T::eBMP},
        {"DDS", Dds(), T::eDDS},
        {"TGA", Tga(), T::eTGA},
        // Big-endian TIFF: the same directory in the other byte order.
        {"TIFF, big-endian", Bytes("MM\0*\0\0\0\x08\0\x02\x01\0\0\x03\0\0\0\x01\0\x05\0\0\x01\x01\0\x04\0\0\0\x01\0\0\0\x07\0\0\0\0", 38), T::eTIFF},
        // BigTIFF: 8-byte offsets, 20-byte entries, LONG8 sizes.
        {"BigTIFF", Bytes("II+\0\x08\0\0\0\x10\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0"
                          "\0\x01\x10\0\x01\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0"
                          "\x01\x01\x03\0\x01\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0", 64), T::eTIFF},
        // A PNG that only starts: the header is what is read.
        {"PNG header alone", PngHeader(640, 480), T::ePNG},
        // Segments before the frame, a fill byte, and a frame whose height a
        // later marker gives.
        {"JPEG with application data and fill", Bytes("\xff\xd8\xff\xe0\0\x06JFIF\xff\xff\xc2\0\x0b\x08\0\0\0\x10\x01\x01\x22\x01", 24), T::eJPEG},
        {"BMP of the oldest header", Bytes("BM\0\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\x01\0\x01\0\x01\0\x18\0\0\0\0\0", 30), T::eBMP},
    });
}

TEST(KImageFileType, ASignatureWithoutItsHeaderIsNoImage)
{
    using T = KImageFileType;
    const std::string png = Png();
    const std::string jpeg = Jpeg();
    ExpectTypes({
        {"PNG signature and text", "\x89PNG\r\n\x1a\n" + kText, T::eNONE},
        {"JPEG start and text", "\xff\xd8" + kText, T::eNONE},
        {"JPEG start, a marker and text", "\xff\xd8\xff\xe0" + kText, T::eNONE},
        {"GIF signature and text", "GIF89a" + kText, T::eNONE},
        {"TIFF signature and text", Bytes("II*\0", 4) + kText, T::eNONE},
        {"BigTIFF signature and text", Bytes("MM\0+", 4) + kText, T::eNONE},
        {"DDS signature and text", "DDS " + kText, T::eNONE},
        {"text that starts with BM", "BMW drivers' handbook" + kText, T::eNONE},
        {"PNG of a wrong CRC", Patched(png, 29, std::string(1, char(png[29] ^ 0x55))), T::eNONE},
        {"PNG of no width", PngOfHeader(Big(0, 4) + Big(4, 4) + Bytes("\x08\x02\0\0\0", 5)), T::eNONE},
        {"PNG of a palette in 16 bits", PngOfHeader(Big(4, 4) + Big(4, 4) + Bytes("\x10\x03\0\0\0", 5)), T::eNONE},
        {"PNG of an unknown filter", PngOfHeader(Big(4, 4) + Big(4, 4) + Bytes("\x08\x02\0\x01\0", 5)), T::eNONE},
        {"JPEG scan before its frame", Bytes("\xff\xd8\xff\xda\0\x08\x01\x01\0\0\x3f\0", 12), T::eNONE},
        {"JPEG segment past the file", Bytes("\xff\xd8\xff\xe1\xff\xf0" "Exif", 10), T::eNONE},
        {"JPEG frame of no components", Patched(jpeg, 80, Bytes("\0", 1)), T::eNONE},
        {"JPEG frame of sampling 0", Patched(jpeg, 82, Bytes("\0", 1)), T::eNONE},
        {"GIF whose colour table is cut", Gif().substr(0, 16), T::eNONE},
        {"GIF of no width", Patched(Gif(), 6, Bytes("\0\0", 2)), T::eNONE},
        {"TIFF directory past the file", Patched(Tiff(), 4, "\xff\xff"), T::eNONE},
        {"TIFF without a height", Patched(Tiff(), 10 + 12, Bytes("\x02\x02", 2)), T::eNONE},
        {"BMP whose pixels are cut", Bmp().substr(0, 60), T::eNONE},
        {"BMP of an unknown header", Patched(Bmp(), 14, "\x29"), T::eNONE},
        {"BMP of two planes", Patched(Bmp(), 26, "\x02"), T::eNONE},
        {"DDS of another header size", Patched(Dds(), 4, "\x7d"), T::eNONE},
        {"DDS of another pixel format size", Patched(Dds(), 76, "\x30"), T::eNONE},
        {"DDS of no height", Patched(Dds(), 12, std::string(4, '\0')), T::eNONE},
    });
}

TEST(KImageFileType, TgaHeadersMustDescribeAnImageTheFileHolds)
{
    using T = KImageFileType;
    ExpectTypes({
        // 2 x 2 true colour of 24 bits: 18 + 12 bytes.
        {"true colour", Padded(TgaHeader(0, 0, 2, 0, 0, 2, 2, 24, 0), 30), T::eTGA},
        {"true colour cut short", Padded(TgaHeader(0, 0, 2, 0, 0, 2, 2, 24, 0), 29), T::eNONE},
        {"run-length grey from the top", Padded(TgaHeader(3, 0, 11, 0, 0, 640, 480, 8, 0x20), 30), T::eTGA},
        {"colour-mapped", Padded(TgaHeader(0, 1, 1, 256, 24, 4, 4, 8, 0), 18 + 768 + 16), T::eTGA},
        {"colour-mapped without a map", Padded(TgaHeader(0, 0, 1, 0, 0, 4, 4, 8, 0), 1000), T::eNONE},
        {"true colour with an unused map", Padded(TgaHeader(0, 1, 2, 256, 24, 4, 4, 24, 0), 18 + 768 + 48), T::eTGA},
        {"a map of unknown entries", Padded(TgaHeader(0, 1, 2, 256, 12, 4, 4, 24, 0), 10000), T::eNONE},
        {"no width", Padded(TgaHeader(0, 0, 2, 0, 0, 0, 2, 24, 0), 1000), T::eNONE},
        {"unknown pixel depth", Padded(TgaHeader(0, 0, 2, 0, 0, 2, 2, 12, 0), 1000), T::eNONE},
        {"interleaved", Padded(TgaHeader(0, 0, 2, 0, 0, 2, 2, 24, 0x40), 1000), T::eNONE},
        {"unknown image type", Padded(TgaHeader(0, 0, 4, 0, 0, 2, 2, 24, 0), 1000), T::eNONE},
        {"text", Padded("root:x:0:0:root:/root:/bin/bash\n", 1000), T::eNONE},
        {"a private key", Padded("-----BEGIN OPENSSH PRIVATE KEY-----\n", 1000), T::eNONE},
        {"a program", Padded(Bytes("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0", 18), 1000), T::eNONE},
        {"zeros", std::string(1000, '\0'), T::eNONE},
        {"nothing", "", T::eNONE},
        {"a signature cut short", Bytes("\x89PNG", 4), T::eNONE},
    });
}

// Every image cut anywhere in its header reads as no image, without reading
// past what it holds (the sanitizers watch).
TEST(KImageFileType, HeadersCutShortAreNoImages)
{
    const struct {
        const char* mName;
        std::string mFile;
        size_t mHeaderSize;
    } images[] = {
        {"PNG", Png(), 33}, {"JPEG", Jpeg(), 84}, {"GIF", Gif(), 20}, {"TIFF", Tiff(), 8 + 2 + 2 * 12},
        {"BMP", Bmp(), 70}, {"DDS", Dds(), 128}, {"TGA", Tga(), 30},
    };
    for (const auto& image : images) {
        for (size_t length = 0; length < image.mHeaderSize; ++length)
            EXPECT_EQ(TypeOf(image.mFile.substr(0, length)), KImageFileType::eNONE) << image.mName << " cut to " << length;
    }
}

TEST(KImageFileType, AnOpenFileIsReadWhereItsHeaderLiesWithoutMovingIt)
{
    KTestDirectory folder;
    const std::string image = folder.Path("image.tga");
    KTestDirectory::SetContent(image, Tga());
    const std::string text = folder.Path("notes.png");
    KTestDirectory::SetContent(text, "\x89PNG\r\n\x1a\n" + kText);
    // A JPEG whose frame follows 60 KB of application data: the header is
    // read where it lies, pages past the start.
    const std::string photo = folder.Path("photo.jpg");
    const std::string exif = "\xff\xe1" + Big(60000, 2) + std::string(60000 - 2, 'x');
    KTestDirectory::SetContent(photo, Jpeg().insert(2, exif));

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

    const int jpeg = open(photo.c_str(), O_RDONLY);
    ASSERT_GE(jpeg, 0);
    EXPECT_EQ(KImageFileGetType(jpeg), KImageFileType::eJPEG);
    close(jpeg);

    // A folder open for reading is no image, nor is a closed descriptor.
    const int directory = open(folder.Path("").c_str(), O_RDONLY);
    ASSERT_GE(directory, 0);
    EXPECT_EQ(KImageFileGetType(directory), KImageFileType::eNONE);
    close(directory);
    EXPECT_EQ(KImageFileGetType(directory), KImageFileType::eNONE);
}

}  // namespace
