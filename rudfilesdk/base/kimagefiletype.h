#ifndef RUDFILESDK_BASE_KIMAGEFILETYPE_H
#define RUDFILESDK_BASE_KIMAGEFILETYPE_H

// Image files told by their content, whatever their names say.
//
// A scene names its textures, and a scene from elsewhere may name any file
// as one: a key, a password list, a device. Whatever copies such a file to
// publish it beside a written scene first asks here whether the file holds
// an image of a common format:
//
//     PNG, GIF, JPEG, TIFF (and BigTIFF), DDS   by their signatures
//     BMP    "BM" and a known size of the header that follows
//     TGA    (no signature) a header that describes an image the file
//            holds: a colour-map type of 0 or 1, a known image type (mapped,
//            true colour or grey, plain or run-length) with a pixel depth
//            it takes and, mapped, a colour map of a known entry size, a
//            width and a height, no interleaving bits, and the colour map
//            and every pixel (uncompressed; one run, compressed) within the
//            file's size
//
// Text never passes: its second byte would be a TGA colour-map type.

#include <cstddef>
#include <cstdint>

namespace rudsdk_20102 {

enum class KImageFileType { eNONE, ePNG, eJPEG, eTGA, eBMP, eTIFF, eGIF, eDDS };

// The bytes at the start of a file that KImageFileGetType looks at.
constexpr size_t kImageFileHeadSize = 18;

// The type that the first count bytes of a file (head) and the file's size
// show; eNONE for anything else.
KImageFileType KImageFileGetType(const unsigned char* head, size_t count, uint64_t fileSize);
// The type of the regular file open for reading at descriptor, read from
// its start without moving its position; eNONE for anything else,
// including what cannot be read.
KImageFileType KImageFileGetType(int descriptor);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KIMAGEFILETYPE_H
