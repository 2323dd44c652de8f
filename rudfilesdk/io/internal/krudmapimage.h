// Internal header of rudio: the image a map of a file being read names.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDMAPIMAGE_H
#define RUDFILESDK_IO_INTERNAL_KRUDMAPIMAGE_H

// A map names its image relative to the file that holds it, or by an
// absolute name. A relative name means nothing else: the folder the program
// stands in is nobody's choice the file made, and an image found there is
// another model's, or another program's, which a conversion would then copy
// beside its output as this model's.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudWarnings;

// The image the map name names, for the file read from folder (absolute,
// as readers fix their file's name): name joined to folder when relative,
// and cleaned, as KFileResolveReference gives it. An image that is not
// there keeps that path (an absolute name as the file gives it), never one
// in the working folder. For a relative name, missing is then a sentence
// for the reader's warnings that names the name as the file gives it: the
// one case where an image of that name elsewhere was once taken. Empty
// otherwise.
KString KRudMapImagePath(const char* folder, const char* name, KString& missing);
// The same, the sentence appended to warnings as a line of its own.
KString KRudMapImagePath(const char* folder, const char* name, KRudWarnings& warnings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDMAPIMAGE_H
