#ifndef RUDFILESDK_BASE_KFILESYSTEM_H
#define RUDFILESDK_BASE_KFILESYSTEM_H

// Files and folders on disk: existence, copying, sizes and times, creating
// and removing folders. Names are UTF-8; failure is reported by the result
// alone (false or 0). Removals never follow symbolic links: a link is
// removed, its target stays.

#include <cstdint>

#include "rudfilesdk/base/kfilereplacement.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

// True when path names a regular file that opens for reading.
bool KFileExists(const char* path);
// True when both paths name one existing file (the same device and inode):
// through a symbolic link, a linked folder or a hard link as much as by the
// same name.
bool KFileIsSameFile(const char* path, const char* other);
// Copies the source file to the destination path, through KFileReplacement:
// the destination takes the complete copy or, when any step fails (a full
// disk, a refused close), stays as it was, and no temporary file is left.
// A destination where a link leads is replaced there, or, for a name the
// caller derived itself (eREPLACE_LINK), the link gives way to the copy.
// Refused (false, nothing written): a source that is no regular file (a
// pipe, a device, a folder), a destination that is the source itself
// (KFileIsSameFile) and one that is something else than a regular file (a
// folder, a device). An empty source gives an empty destination and true.
bool KFileCopy(const char* destination, const char* source,
               KFileReplacement::ELinkAtTarget link = KFileReplacement::eFOLLOW_LINK);
// The name a copy of a file takes in a folder: attempt 0 gives the
// preferred name for the source's file name (extension included), each
// further attempt another one; an empty name ends the search.
using KFileNamingRule = KString (*)(const char* fileName, int attempt);
// The file name kept, then "name_1.ext", "name_2.ext" ... (up to 999).
KString KFileNameKept(const char* fileName, int attempt);
// Copies the regular file open for reading at source (from its start; the
// descriptor stays the caller's, its position unmoved), whose file name is
// fileName, into folder under the first name the rule gives whose file is
// absent, or already holds the source's very bytes, which are then left as
// they are (so a copy of a file onto itself changes nothing). The names are
// the rule's: a link planted at one is replaced, never written through.
// Reading the source from an open descriptor lets the caller examine the
// very file that is copied. The file name used, in name; false, with name
// empty, when no copy can be made.
bool KFileCopyToFolder(const char* folder, int source, const char* fileName, KFileNamingRule rule,
                       KString& name);
// The file's size in bytes; 0 when it cannot be read.
int64_t KFileGetSize(const char* path);
// The modification time in seconds since 1970 (low 32 bits); 0 on failure.
uint32_t KFileGetModifiedTime(const char* path);
// Sets the access and modification times; true on success.
bool KFileSetTime(const char* path, uint32_t time);

// True for an empty path, else when path names a folder.
bool KDirectoryExists(const char* path);
// Creates every missing folder of the path's folder part: all of
// "a/b/" but only "a" of "a/b" (a path without a final separator ends with
// a file name). True when that folder exists at the end; anything but a
// folder in the way (a plain file of that name) gives false, with errno
// ENOTDIR. Drive paths ("c:/...") cannot be created on this system and give
// false; for a network path the server and share are taken as given.
bool KDirectoryCreate(const char* path);
// Removes the folder's files (and symbolic links), its sub-folders too when
// recursive, then the folder itself; the result is whether the folder is
// gone. A path that is a symbolic link is left alone (false).
bool KDirectoryRemove(const char* path, bool recursive);

// The folder of the running program, ending with "/"; "" when unknown.
KString KRudGetModuleDirectory();

inline bool KRudFileExists(const char* path) { return KFileExists(path); }
inline bool KRudDirectoryCreate(const char* path) { return KDirectoryCreate(path); }

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KFILESYSTEM_H
