// Internal header of rudio: the check a writer makes of the path it is
// asked to create a file at, before anything touches the disk.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDWRITEPATH_H
#define RUDFILESDK_IO_INTERNAL_KRUDWRITEPATH_H

// A path names no file to write when it is empty, ends in a separator, or
// names a folder that is there ("." and ".." among them). A writer that
// went on would write the file somewhere else: the RUD writers complete a
// name without extension, and the folder's name becomes the file's.

namespace rudsdk_20102 {

class KError;

// True when path can name a file to write (which may still fail to be
// made). Otherwise false, with code in error and a text that says why.
bool KRudCheckPathToWrite(const char* path, KError& error, int code);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDWRITEPATH_H
