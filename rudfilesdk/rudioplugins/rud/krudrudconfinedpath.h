#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDCONFINEDPATH_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDCONFINEDPATH_H

// Internal to the RUD readers: names of side files read from a file.
//
// A file may name other files beside it (take files, caches). Such a name
// is only used when it stays in the file's folder: a name that is absolute,
// names a drive, or climbs above the folder through ".." would let a file
// make the reader open whatever the user can read.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;

// The full path of name in rud's folder; empty when name is empty or would
// leave the folder.
KString KRudConfinedFullPath(const KRud& rud, const char* name);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDCONFINEDPATH_H
