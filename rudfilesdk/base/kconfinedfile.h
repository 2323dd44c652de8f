#ifndef RUDFILESDK_BASE_KCONFINEDFILE_H
#define RUDFILESDK_BASE_KCONFINEDFILE_H

// Files at names that outside input chose.
//
// A file being imported names other files (media it carries, take files
// beside it), and it may arrive from an archive together with symbolic
// links, pipes or folders planted at those names. The functions here never
// follow a link at the last component of a name, never replace or truncate
// what already stands at a name they create, and never wait on a pipe: a
// name that holds something other than what is asked for is refused, and
// the caller picks another name or another way.
//
// The file functions return an open descriptor that the caller owns and
// closes, or hands on (KFile::AdoptDescriptor, libtiff's TIFFFdOpen); -1,
// with errno set, on failure.

#include <cstddef>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KFile;

// Creates path as a new, empty file open for reading and writing. Fails
// with EEXIST when anything stands at the name already, a link (even a
// dangling one) included.
int KFileCreateNew(const char* path);
// Opens path for reading when it is a regular file that is not a link.
// Fails with ELOOP at a link, and with EINVAL at anything but a regular
// file, a pipe or device included, without waiting for a writer. With
// followLink, a link is followed and the file it leads to must be regular
// (for names a user may point at shared files, such as a texture to embed).
int KFileOpenRegular(const char* path, bool followLink = false);
// Opens file on path for reading ("rb") when path is a regular file or a
// link to one; a file read whole, such as a material library a scene file
// names or a texture to embed, then cannot stall on a pipe or run on
// without end from a device.
bool KFileOpenRegularForReading(KFile& file, const char* path);
// True when path is a regular file of this process's user, not a link,
// whose content is the count bytes at data, neither more nor fewer: a file
// an earlier import made from the same content, which may stand for it.
bool KFileHoldsExactly(const char* path, const void* data, size_t count);
// True when the file open at descriptor is the file at path and lies inside
// folder once every link of both is resolved (an empty folder stands for
// the current one).
bool KFileIsInsideFolder(int descriptor, const char* path, const char* folder);
// Writes the count bytes whole; false on the first failing write.
bool KFileWriteAll(int descriptor, const void* data, size_t count);
// Writes the whole of the regular file open at source, from its start, to
// destination; the source's position stays. False, with errno, on the
// first read or write that fails.
bool KFileCopyContent(int destination, int source);

// True when path (trailing separators aside) is a folder itself, not a link
// to one, that belongs to this process's user. Another user could read,
// replace or remove what is written in a folder of theirs.
bool KDirectoryIsOwn(const char* path);
// Makes the one folder path (its parent must exist) unless it exists. True
// when a folder of this user stands at path afterwards (KDirectoryIsOwn);
// false with EEXIST when something else does, another user's folder
// included.
bool KDirectoryEnsureOwn(const char* path);
// Makes a new folder that only this user may enter, named prefix and six
// random characters, in folder. Its path ending with "/"; empty on failure.
KString KDirectoryCreatePrivate(const char* folder, const char* prefix);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KCONFINEDFILE_H
