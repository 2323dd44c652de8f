#ifndef TESTS_BASE_KIMAGESAMPLES_H
#define TESTS_BASE_KIMAGESAMPLES_H

// Small whole images of every kind the image check knows, put together by
// code as each format defines them: what texture copies and embedding must
// take, where a signature followed by anything else must not pass.

#include <zlib.h>

#include <cstdint>
#include <string>

#include "tests/krudplugins/images/tifffixture.h"

namespace rudsdk_20102 {
namespace imagesample {

inline std::string Little(uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

inline std::string Big(uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

// A PNG chunk: length, type, data, and the CRC of type and data.
inline std::string PngChunk(const char* type, const std::string& data)
{
    std::string chunk = Big(uint32_t(data.size()), 4) + type + data;
    const auto* bytes = reinterpret_cast<const Bytef*>(chunk.data());
    return chunk + Big(uint32_t(crc32(0, bytes + 4, uInt(chunk.size() - 4))), 4);
}

// The signature and the IHDR chunk of an 8-bit RGB image.
inline std::string PngHeader(uint32_t width, uint32_t height)
{
    const std::string header = Big(width, 4) + Big(height, 4) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header);
}

// 2 x 2 RGB: each row a filter byte (none) and its pixels, deflated.
inline std::string Png()
{
    const std::string rows("\0\xff\0\0\0\xff\0"
                           "\0\0\0\xff\xff\xff\xff",
                           14);
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             uLong(rows.size()));
    packed.resize(packedSize);
    return PngHeader(2, 2) + PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

// 8 x 8 grey, baseline: one quantisation table of ones, one-code Huffman
// tables (a DC difference of 0, end of block) and a scan of those two codes.
inline std::string Jpeg()
{
    std::string file("\xff\xd8", 2);
    file += std::string("\xff\xdb\x00\x43\x00", 5) + std::string(64, '\x01');
    file += std::string("\xff\xc0\x00\x0b\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13);
    for (const char tableClass : {'\x00', '\x10'})
        file += std::string("\xff\xc4\x00\x14", 4) + tableClass + '\x01' + std::string(15, '\0') + '\0';
    file += std::string("\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00", 10);
    file += "\x3f";  // the codes 0 and 0, padded with ones
    return file + "\xff\xd9";
}

// 1 x 1 from a two-colour global table: one image of one LZW code.
inline std::string Gif()
{
    std::string file = "GIF89a" + Little(1, 2) + Little(1, 2) + std::string("\x80\0\0", 3);
    file += std::string("\0\0\0\xff\xff\xff", 6);
    file += std::string(",\0\0\0\0", 5) + Little(1, 2) + Little(1, 2) + std::string(1, '\0');
    return file + std::string("\x02\x02\x44\x01\0;", 6);
}

// 2 x 2 RGB, one strip.
inline std::string Tiff() { return TiffFixture::Strip(2, 2, 3, 2, std::string(12, '\x40')).Build(); }

// 2 x 2 of 24 bits, rows padded to 8 bytes.
inline std::string Bmp()
{
    std::string info = Little(40, 4) + Little(2, 4) + Little(2, 4) + Little(1, 2) + Little(24, 2);
    info += Little(0, 4) + Little(16, 4) + Little(2835, 4) + Little(2835, 4) + Little(0, 8);
    return "BM" + Little(14 + 40 + 16, 4) + Little(0, 4) + Little(54, 4) + info + std::string(16, '\x7f');
}

// 4 x 4 of uncompressed 32-bit RGBA.
inline std::string Dds()
{
    std::string header = Little(124, 4) + Little(0x100F, 4) + Little(4, 4) + Little(4, 4) + Little(16, 4);
    header += std::string(4 + 4 + 44, '\0');
    header += Little(32, 4) + Little(0x41, 4) + Little(0, 4) + Little(32, 4);
    header += Little(0x00FF0000, 4) + Little(0x0000FF00, 4) + Little(0x000000FF, 4) + Little(0xFF000000, 4);
    header += Little(0x1000, 4) + std::string(16, '\0');
    return "DDS " + header + std::string(64, '\x20');
}

// 2 x 2 true colour of 24 bits, bottom-up.
inline std::string Tga()
{
    std::string header(18, '\0');
    header[2] = 2;
    header[12] = header[14] = 2;
    header[16] = 24;
    return header + std::string(12, '\x30');
}

}  // namespace imagesample
}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KIMAGESAMPLES_H
