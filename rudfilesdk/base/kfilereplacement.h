#ifndef RUDFILESDK_BASE_KFILEREPLACEMENT_H
#define RUDFILESDK_BASE_KFILEREPLACEMENT_H

// KFileReplacement: a file written in full before it takes the place of
// another.
//
// Whatever the SDK writes to disk (scene files, copies of referenced files)
// goes through one of these, so that a write that fails half-way, for want
// of space, by a refused close or because the program stops, never costs the
// user the file that was there before:
//
//     KFileReplacement replacement;
//     if (!replacement.Begin("scene.rud")) ...        // nothing made
//     write everything to replacement.GetPath(), close it, check the close
//     if (written) written = replacement.Commit();    // else Abandon()
//
// Begin makes a new, private file (readable and writable by its owner only)
// beside the target, in the target's own folder, so that the final rename
// never crosses file systems; its hidden name holds the target's, cut where
// the two would not fit the folder's longest name together. Commit gives it
// what a plain write of the target would have left: the old file's owner
// and group, as far as the process may give them, and the old file's
// permissions, else 0666 less the process's umask; then it renames it over
// the target in one step: the target's
// path names the old file or the complete new one, never a part, whenever
// the program stops. (Flushing the disk's caches is left to the file
// system: a program writing many files would wait on each.) Abandon, and
// the destructor of a replacement not committed, remove the private file;
// the target stays as it was, byte for byte.
//
// A target that is there and is no regular file or folder, a device such
// as "/dev/null" or a pipe, is never replaced: a program that names one
// means to write into it, and a root process that renamed a file over
// "/dev/null" would break the system. The private file then lies in the
// system's temporary folder (a device's folder is no place for it), and
// Commit opens the target as any program writing to it does (a pipe waits
// for a reader) and copies the content in. A socket, which no open writes
// to, is refused.
//
// A file the caller may not write (a read-only file, for anyone but root)
// is refused as a plain open refuses it (EACCES, EROFS).
//
// A target that is a symbolic link is replaced where the link leads, so the
// link stays a link, as it does when a file is written through it: the
// caller named that path. A link that leads to no file names the file a
// plain open would create there; a loop (ELOOP) or a link into a folder
// that is not there (ENOENT) is refused, as such an open refuses it. A name the SDK derives itself (a material library
// beside a scene file, a copy of a texture) is another matter: a link
// planted at it could send the content anywhere, so such a name is begun
// with eREPLACE_LINK and the link itself gives way to the file; a device
// or a pipe there is refused, as nothing the caller named.
//
// Every failure leaves errno saying why, for the caller's message
// (KFileCreateFailure).

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KFileReplacement {
public:
    // What becomes of a symbolic link at the target.
    enum ELinkAtTarget {
        eFOLLOW_LINK,   // the content goes where the link leads; the link stays
        eREPLACE_LINK,  // the link is replaced by the file, its target untouched
    };

    KFileReplacement() = default;
    // Abandons a replacement not committed.
    ~KFileReplacement();
    KFileReplacement(const KFileReplacement&) = delete;
    KFileReplacement& operator=(const KFileReplacement&) = delete;

    // Abandons a replacement under way, then makes the private file for
    // target. False, with nothing made and errno set, for an empty target
    // (ENOENT), a target that names a folder (through a link too, unless the
    // link is to be replaced; EISDIR), a socket (ENXIO), a device or a pipe
    // at a derived name (EEXIST), a file the caller may not write (EACCES),
    // a followed link that loops (ELOOP) or leads into no folder (ENOENT),
    // or a folder where no file can be made.
    bool Begin(const char* target, ELinkAtTarget link = eFOLLOW_LINK);
    // Between a successful Begin and the Commit or Abandon that ends it.
    bool IsActive() const { return !mPath.IsEmpty(); }
    // The private file the content goes to; empty when not active.
    const KString& GetPath() const { return mPath; }
    // The file the content is for (where a followed link leads); empty
    // when not active.
    const KString& GetTarget() const { return mTarget; }
    // The target is a device or a pipe, which Commit writes into: a stream
    // the caller named, with no folder of its own for anything else.
    bool WritesIntoTarget() const { return mWritesInto; }

    // Puts the private file in the target's place, or its content into a
    // target that is written into (see above); the content must be
    // complete and its file closed. False, with errno, when a step fails:
    // the private file is then removed and a replaced target left as it
    // was (a device or a pipe may have taken part of the content). Not
    // active afterwards either way; false when not active.
    bool Commit();
    // Removes the private file; nothing when not active.
    void Abandon();

private:
    KString mPath;
    KString mTarget;
    ELinkAtTarget mLink = eFOLLOW_LINK;
    bool mWritesInto = false;  // the target is a device or a pipe
};

// What a writer reports when no file can be made at path for the system's
// reason (an errno value): "Unable to create file <path>: <reason>".
KString KFileCreateFailure(const char* path, int reason);
// What a writer reports when the content it made cannot be put at path
// for the system's reason (a pipe whose reader left, a refused rename):
// "Unable to write file <path>: <reason>".
KString KFileWriteFailure(const char* path, int reason);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KFILEREPLACEMENT_H
