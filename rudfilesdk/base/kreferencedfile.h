#ifndef RUDFILESDK_BASE_KREFERENCEDFILE_H
#define RUDFILESDK_BASE_KREFERENCEDFILE_H

// The file that a file read from disk points at.
//
// Scene files name other files (a texture's image, a video's clip) in up to
// two ways: the name the file had where the scene was written, mostly an
// absolute path, and the name relative to the scene file's own folder.
// The first stops working when a tree of files is copied elsewhere, the
// second when only the scene file moves, and a relative name means nothing
// to a process whose working folder is another. So a reader takes the name
// whose file is there, each read against the scene file's folder. When
// neither finds a file, the reference stays as it was written, for the
// caller to see what is missing, read against that folder when relative,
// which is all a relative name means: left bare, it would name a file in
// whatever folder the process stands in later.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

// Of fileName and relativeName, in that order, the first that is not empty
// and whose file exists (KFileExists), joined to folder when relative and
// cleaned (KPathJoinAndClean). When neither exists: an absolute fileName
// as given, a relative one joined and cleaned the same way, or, when it is
// empty, relativeName joined and cleaned; empty when both are. folder is the folder of the file that holds the names, best
// given absolute: a file found is then named by an absolute path.
KString KFileResolveReference(const char* folder, const char* fileName, const char* relativeName);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KREFERENCEDFILE_H
