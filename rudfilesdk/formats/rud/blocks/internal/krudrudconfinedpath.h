#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONFINEDPATH_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONFINEDPATH_H

// Internal to the RUD readers: names of side files read from a file.
//
// A file may name other files beside it (take files, caches). Such a name
// is only used when it stays in the file's folder: a name that is absolute,
// names a drive, or climbs above the folder through ".." would let a file
// make the reader open whatever the user can read. A name that passes may
// still meet a link or a pipe planted beside the file, so a side file is
// read only when it is a regular file whose real place is in the folder.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KFile;
class KRud;

// The full path of name in rud's folder; empty when name is empty or would
// leave the folder.
KString KRudConfinedFullPath(const KRud& rud, const char* name);

// Opens the take file name, beside rud's file, as takeFile reading from
// stream, which stays open until the caller has closed takeFile. The file
// is opened without following a link at its name and without waiting on a
// pipe, and read only when it is a regular file inside rud's folder once
// every link is resolved. False otherwise, with takeFile's error set: code
// 3 for a file that cannot be opened or is refused, code 0 for one without
// a header.
bool KRudOpenTakeFile(const KRud& rud, const char* name, KFile& stream, KRud& takeFile);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDCONFINEDPATH_H
