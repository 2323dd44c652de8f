#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIA_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIA_H

// Internal to the RUD readers: the embedded content of a video, of a
// legacy media clip and of a stereo camera.
//
// The field file extracts the content into a new file of the media folder
// (KRud::FieldReadEmbeddedFile). Unless the media keeps its original
// format, that content is TIFF data, which is stored again under a ".tif"
// name: by the first of the SDK manager's image converters that takes it,
// else as an uncompressed TIFF file made new beside the extracted one,
// which then goes. Only a file this import extracted is converted and
// removed: a name the file merely points at stays the scene's name, and
// its file is left as it is. An image larger than the import option
// allows stays in its extracted form, with a warning, and so does one
// whose converted pixels would pass the import's media limit.

#include <cstdint>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"

namespace rudsdk_20102 {

class KRud;
class KRudCameraStereo;
class KRudSdkManager;
class KRudVideo;

// The default of the import option that bounds a converted image, in
// millions of pixels (kRudImportMaxImageMegapixels).
constexpr int kRudDefaultMaxImageMegapixels = 256;

// The import option kRudImportMaxMediaMegabytes bounds the bytes all media
// of one import take on disk, extracted and converted, in millions of
// bytes. 0, its default, stands for the smaller of 4 GiB and 1,000 times
// the size of the file read: a small file cannot fill a disk with media.
// Past the limit nothing more is extracted or converted; what was written
// stays, and the read warns.
//
// The media limit of an import of a file of fileSize bytes (KRud::
// SetMediaByteLimit), by that option.
int64_t KRudImportMediaByteLimit(int64_t fileSize);

// path's extension becomes ".tif" unless it is "tif" or "tiff" (any case);
// a name without a point stays as it is.
void KRudForceTiffExtension(KString& path);

// Reads the content of rud's current field for a media that keeps its
// originalFormat or not, whose original file name goes with its image.
// fileName and relativeName come in as the media's names and leave as those
// of the file that holds its content. Appends a line to warnings for an
// image kept unconverted for its size. True when the content was extracted.
bool KRudReadMediaContent(KRud& rud, KRudSdkManager* manager, bool originalFormat,
                          const KString& originalFileName, KString& fileName,
                          KString& relativeName, KRudWarnings& warnings);

// The fields of a video block that follow its properties: "UseMipMap",
// from "Version" 101 on "OriginalFormat" and "OriginalFilename", the
// file's relative name and its embedded "Content"; the video takes the
// names of the file that holds its content: the one extracted, else the
// one its names find (KRud::ResolveReferencedFile). False when it has no
// file name.
bool KRudReadVideoFields(KRud& rud, KRudSdkManager* manager, KRudVideo& video,
                         KRudWarnings& warnings);

// A stereo camera's "PrecompFileContent", when its "PrecompFileName" and
// "RelativePrecompFileName" both name its file, extracted into the media
// folder (KRud::FieldReadEmbeddedFile).
void KRudReadCameraStereoPrecompFile(KRud& rud, KRudCameraStereo& camera);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDMEDIA_H
