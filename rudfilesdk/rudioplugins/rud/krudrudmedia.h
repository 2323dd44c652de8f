#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMEDIA_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMEDIA_H

// Internal to the RUD readers: the embedded content of a video.
//
// The field file extracts a video's content into a new file of the media
// folder (KRud::FieldReadEmbeddedFile). Unless the video keeps its original
// format, that content is TIFF data, which is stored again under a ".tif"
// name: by the first of the SDK manager's image converters that takes it,
// else as an uncompressed TIFF file made new beside the extracted one,
// which then goes. Only a file this import extracted is converted and
// removed: a name the file merely points at stays the scene's name, and
// its file is left as it is. An image larger than the import option
// allows stays in its extracted form, with a warning.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;
class KRudSdkManager;
class KRudVideo;

// The import option that bounds a converted image, in millions of pixels,
// and its default.
extern const char* const kRudImportMaxImageMegapixels;
constexpr int kRudDefaultMaxImageMegapixels = 256;

// Reads the content of rud's current field for video. fileName and
// relativeName come in as the video's names and leave as those of the file
// that holds its content. Appends a line to warnings for an image kept
// unconverted for its size. True when the content was extracted.
bool KRudReadVideoContent(KRud& rud, KRudSdkManager* manager, const KRudVideo& video,
                          KString& fileName, KString& relativeName, KString& warnings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDMEDIA_H
