#ifndef RUDFILESDK_BASE_KIMAGEFILETYPE_H
#define RUDFILESDK_BASE_KIMAGEFILETYPE_H

// Image files told by their content, whatever their names say.
//
// A scene names its textures, and a scene from elsewhere may name any file
// as one: a key, a password list, a device. Whatever publishes such a file
// beside or inside a written scene (a texture copy, an embedded medium)
// first asks here whether the file holds an image of a common format. A
// signature alone does not make one: the header its format defines must
// follow and describe an image of a sane size.
//
//     PNG    the signature, then an IHDR chunk of 13 bytes with its CRC: a
//            width and a height of 1 to 2^31 - 1, a known colour type and
//            bit depth, compression, filter and interlace methods 0 (or 1)
//     JPEG   the start of image, then marker segments (each with a length
//            that stays in the file) up to a start of frame before any
//            scan: a precision of 2 to 16 bits, a width, and 1 to 255
//            components with sampling factors of 1 to 4 and a table of 0
//            to 3, the segment's length matching them
//     GIF    GIF87a or GIF89a, a logical screen of a width and a height,
//            the global colour table it announces, then a block: an image,
//            an extension or the trailer
//     TIFF   either byte order, classic or BigTIFF: a first directory
//            inside the file with at least one entry, all of them inside,
//            among them a width and a height above 0
//     BMP    "BM", an info header of a known size with a width, a height,
//            one plane, a known bit depth and compression, pixel data that
//            starts after the headers and, uncompressed, fits the file
//     DDS    "DDS ", a header of 124 bytes whose pixel format record is of
//            32 bytes, a width and a height
//     TGA    (no signature) a colour-map type of 0 or 1, a known image type
//            (mapped, true colour or grey, plain or run-length) with a
//            pixel depth it takes and, mapped, a colour map of a known
//            entry size, a width and a height, no interleaving bits, and
//            the colour map and every pixel (uncompressed; one run,
//            compressed) within the file's size
//
// Text never passes: its second byte would be a TGA colour-map type, and
// no text follows a signature with the binary header of its format.

#include <cstddef>
#include <cstdint>

namespace rudsdk_20102 {

enum class KImageFileType { eNONE, ePNG, eJPEG, eTGA, eBMP, eTIFF, eGIF, eDDS };

// The type of the image file whose bytes are the count bytes at bytes;
// eNONE for anything else.
KImageFileType KImageFileGetType(const unsigned char* bytes, size_t count);
// The type of the regular file open for reading at descriptor, read where
// its header lies without moving its position; eNONE for anything else,
// including what cannot be read.
KImageFileType KImageFileGetType(int descriptor);
// Opens path for reading, a link followed, when it is a regular file whose
// content is an image: the descriptor, which the caller owns. -1 otherwise,
// with errno EINVAL when something other than an image stands there (any
// other file, a folder, a pipe, a device) and the open's errno when nothing
// can be opened. Whatever publishes a file by a name from a scene reads it
// from this descriptor, so what it publishes is what was examined.
int KImageFileOpen(const char* path);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KIMAGEFILETYPE_H
