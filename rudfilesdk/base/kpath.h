#ifndef RUDFILESDK_BASE_KPATH_H
#define RUDFILESDK_BASE_KPATH_H

// Path texts: joining, splitting, normalising and relating paths.
//
// Paths are UTF-8 texts that may come from files written on other systems, so
// both '/' and '\' separate components when a path is read; the paths these
// functions build use '/'. A path is absolute when it holds a ':' (a drive
// such as "c:"), starts with two equal separators (a network path such as
// "\\srv\share") or starts with '/'. Every function returns a new string (or
// a flag) and leaves its arguments alone; failure is an empty result. A null
// path reads as "". There is no length limit.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

// name alone when it is absolute or the folder is empty; else folder + "/" +
// name, with no "/" added after a folder that ends with a separator.
KString KPathJoin(const char* folder, const char* name);
KString KPathJoinAndClean(const char* folder, const char* name);

// The path cut at its last '.' (when that '.' is inside the last component),
// followed by newExtension as given (it carries its own dot).
KString KPathChangeExtension(const char* path, const char* newExtension);
// The last component; without keepExtension, cut at its last '.'.
KString KPathGetFileName(const char* path, bool keepExtension);
// The text after the last '.' of the last component; "" when there is none.
KString KPathGetExtension(const char* path);
// Case-insensitive comparison of KPathGetExtension with extension.
bool KPathHasExtension(const char* path, const char* extension);

// The path cut at its last '/' (only when there is none, at its last '\');
// the path unchanged when it has no separator. A cut that would leave
// nothing of a path starting with '/' keeps the root "/".
KString KPathRemoveLastComponent(const char* path);
// The same cut, but "" for a path without a separator.
KString KPathGetFolder(const char* path);
// In upper case: the text up to the last ':' ("D:"); for a network path the
// server and share ("\\SRV\SHARE", or the whole path when it names no more
// than that); else "".
KString KPathGetDrive(const char* path);
// KPathGetFolder + "/" (the current directory when that folder is empty),
// without the drive at its front.
KString KPathGetFolderWithoutDrive(const char* path);

// True for a non-null path that is not absolute.
bool KPathIsRelative(const char* path);

// The normalised path: components split at both separators, "." and empty
// components dropped, ".." resolved against the component before it. An
// absolute path keeps its prefix ("c:/", "//" or "/") and gives "" when a
// ".." would climb above it; a relative path keeps its leading "..". So
// "a/./b/../c" gives "a/c", "../x" stays, "c:\a\..\.." gives "", and a path
// starting with a single '\' loses it.
KString KPathClean(const char* path);

// The process's current directory; "" when it cannot be read.
KString KPathGetCurrentDirectory();
// path as the system opens it now, kept from a later change of the
// current directory: a name the caller gives is meant from where the
// program stands when it gives it. A path that does not start with '/' gets
// the current directory before it, no part cleaned away (the system takes a
// ".." after a link from where the link leads, which a cleaned text would
// not); a null or empty path, one that starts with '/', and any path while
// the current directory cannot be read stay as they are.
KString KPathFixToCurrentDirectory(const char* path);
// A relative path joined to the current directory, then cleaned; an absolute
// path only cleaned.
KString KPathGetFullPath(const char* path);
// The path of toPath relative to the folder fromFolder (a folder path ends
// with a separator; otherwise its last component is taken for a file name).
// When the two are on different drives the result is toPath made absolute.
KString KPathMakeRelative(const char* fromFolder, const char* toPath);
// filePath relative to folder, cleaned.
KString KPathGetRelativeFilePath(const char* folder, const char* filePath);

// Creates a new empty file with a unique name made of prefix and six random
// characters, in folder (the temporary folder when folder is empty), and
// returns its name. An invalid string when no file could be made.
KString KPathGetTempFileName(const char* folder, const char* prefix);
// The system's temporary folder, ending with "/".
KString KPathGetTempDirectory();
// Makes a new folder in the system's temporary folder that only this user
// may enter (0700), named prefix and six random characters, so that no
// other user can foresee, claim or read it. Its path ending with "/"; ""
// when no folder could be made.
KString KPathCreateTempDirectory(const char* prefix);

// Wrappers through which the rest of the SDK reaches the functions above.
inline KString KRudPathGetFullPath(const char* path) { return KPathGetFullPath(path); }
inline KString KRudPathRemoveLastComponent(const char* path) {
    return KPathRemoveLastComponent(path);
}
inline KString KRudPathGetFileName(const char* path, bool keepExtension) {
    return KPathGetFileName(path, keepExtension);
}
inline KString KRudPathGetExtension(const char* path) { return KPathGetExtension(path); }
inline KString KRudPathClean(const char* path) { return KPathClean(path); }
inline KString KRudPathGetRelativeFilePath(const char* folder, const char* filePath) {
    return KPathGetRelativeFilePath(folder, filePath);
}
inline bool KRudPathIsRelative(const char* path) { return KPathIsRelative(path); }
inline KString KRudPathJoinAndClean(const char* folder, const char* name) {
    return KPathJoinAndClean(folder, name);
}
inline KString KRudPathGetCurrentDirectory() { return KPathGetCurrentDirectory(); }

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KPATH_H
