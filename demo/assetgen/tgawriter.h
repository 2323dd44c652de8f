#pragma once
// Writes true-colour TGA files: uncompressed (image type 2) or run-length
// encoded (image type 10), 24 or 32 bits per pixel, bottom-up rows.

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Image;

enum class TgaEncoding { eUNCOMPRESSED, eRUN_LENGTH };

// The complete file contents. Run-length packets never cross a row.
std::vector<uint8_t> encodeTga(const Image& image, TgaEncoding encoding);

// Writes encodeTga() to `path`; false (with errno set) when the file cannot
// be written.
bool writeTga(const std::string& path, const Image& image, TgaEncoding encoding);

} // namespace assetgen
