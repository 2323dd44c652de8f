// Internal header of rudio: the check a writer makes of the path it is
// asked to create a file at, before anything touches the disk.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDWRITEPATH_H
#define RUDFILESDK_IO_INTERNAL_KRUDWRITEPATH_H

// A path is checked as the system will open it, never as a cleaned text
// would read: "newdir/.." cleans to "", and "old.rud/." to "old.rud", yet
// the system opens neither as a file. Programs build such paths by joining
// folders and names, and a writer that cleaned them first would write
// somewhere the caller never named, or over a file.
//
// A path names no file to write when it is empty, ends in a separator, its
// last part is "." or "..", it names a folder, or one of its folders is
// something else (a file) or cannot be reached. A folder that is not there
// is a refusal too, unless the writer makes the folders its path needs;
// then none of the parts after the first missing one may be "." or ".."
// (the system would find no folder to resolve them in), and the folders
// are made only once the whole path is known good. What stands at the
// path itself, if anything, is the writer's to replace or write into
// (KFileReplacement).

namespace rudsdk_20102 {

class KError;

// What a path's folders that are not there mean to the check.
enum EMissingFolders {
    eMISSING_FOLDERS_REFUSED,  // the writer makes none: no file can be made
    eMISSING_FOLDERS_ALLOWED,  // checked as makeable, nothing made (before a writer is chosen)
    eMISSING_FOLDERS_MADE,     // made, once the whole path is known good
};

// True when a file can be created at path (which may still fail to be
// made), its missing folders made when asked. Otherwise false, with
// nothing made, code in error and a text that names the path and the
// system's reason (KFileCreateFailure), or "No file name given".
bool KRudCheckPathToWrite(const char* path, EMissingFolders folders, KError& error, int code);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDWRITEPATH_H
