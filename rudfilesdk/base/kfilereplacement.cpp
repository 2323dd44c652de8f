#include "rudfilesdk/base/kfilereplacement.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rudfilesdk/base/kconfinedfile.h"
#include "rudfilesdk/base/kpath.h"

namespace rudsdk_20102 {

namespace {

// The folder of path as a path of its own ("." for a bare name).
KString FolderOf(const KString& path)
{
    const char* slash = strrchr(path.Buffer(), '/');
    if (!slash)
        return KString(".");
    if (slash == path.Buffer())
        return KString("/");
    return KString(path.Buffer(), static_cast<size_t>(slash - path.Buffer()));
}

// The path the symbolic link at path leads to, relative to the link's own
// folder as the system takes it; false, with errno, when it cannot be read.
bool ReadLink(const KString& path, KString& leadsTo)
{
    char text[PATH_MAX];
    const ssize_t read = readlink(path.Buffer(), text, sizeof text);
    if (read < 0)
        return false;
    if (static_cast<size_t>(read) == sizeof text) {
        errno = ENAMETOOLONG;
        return false;
    }
    const KString link(text, static_cast<size_t>(read));
    if (text[0] == '/' || !strchr(path.Buffer(), '/')) {
        leadsTo = link;
        return true;
    }
    leadsTo = FolderOf(path);
    leadsTo += "/";
    leadsTo += link;
    return true;
}

// As many links as the system follows in one open before it gives up.
constexpr int kMostLinksFollowed = 40;

// Where target's content goes as a plain open for writing takes it: target
// itself, or where the symbolic links at it lead. A link that leads to no
// file names the file the open would create, in a folder that is there.
// False, with errno, when the open would fail: a loop or too many links
// (ELOOP), a link into a folder that is not there (ENOENT), or one that
// ends in a separator (EISDIR).
bool ResolveTarget(const char* target, KString& resolved)
{
    KString path(target);
    for (int hop = 0; hop <= kMostLinksFollowed; ++hop) {
        struct stat status;
        if (lstat(path.Buffer(), &status) == 0 && S_ISLNK(status.st_mode)) {
            KString next;
            if (!ReadLink(path, next))
                return false;
            path = next;
            continue;
        }
        if (hop == 0) {
            resolved = path;
            return true;
        }
        if (char* real = realpath(path.Buffer(), nullptr)) {
            resolved = KString(real);
            free(real);
            return true;
        }
        if (errno != ENOENT)
            return false;
        // The last link leads to a file not there yet: the open creates it
        // when its folder is there.
        const char* name = strrchr(path.Buffer(), '/');
        name = name ? name + 1 : path.Buffer();
        if (!*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
            errno = EISDIR;
            return false;
        }
        char* folder = realpath(FolderOf(path).Buffer(), nullptr);
        if (!folder)
            return false;
        resolved = KString(folder);
        free(folder);
        if (!resolved.IsEmpty() && resolved.Buffer()[resolved.GetLen() - 1] != '/')
            resolved += "/";
        resolved += name;
        return true;
    }
    errno = ELOOP;
    return false;
}

// The regular file at path that a commit puts the content in place of, if
// there is one; a link that is to be replaced is none.
bool FindReplacedFile(const char* path, KFileReplacement::ELinkAtTarget link, struct stat& status)
{
    const int found = link == KFileReplacement::eFOLLOW_LINK ? stat(path, &status) : lstat(path, &status);
    return found == 0 && S_ISREG(status.st_mode);
}

// Gives the private file at path what a plain write of target leaves it
// with: the replaced file's owner and group, as far as the process may give
// them (root writing another user's file leaves it theirs), and its
// permissions; a new file gets 0666 less the process's umask. False, with
// errno, when the permissions cannot be set.
bool TakeOverAttributes(const char* path, const char* target, KFileReplacement::ELinkAtTarget link)
{
    struct stat status;
    if (FindReplacedFile(target, link, status)) {
        // The owner first: a change of owner clears the set-id bits, which
        // the permissions then give back.
        if (chown(path, status.st_uid, status.st_gid) != 0 && chown(path, static_cast<uid_t>(-1), status.st_gid) != 0) {
            // The process may give neither: the file stays its own.
        }
        return chmod(path, status.st_mode & 07777) == 0;
    }
    // The umask can only be read by setting it; the SDK runs on one thread.
    const mode_t mask = umask(0);
    umask(mask);
    return chmod(path, 0666 & ~mask) == 0;
}

// The hidden name the private file for the target named name begins with,
// which tells whose content it holds: "." + name + ".", cut where need be
// so that with the six characters a unique name adds it still fits the
// folder (a target name of the longest legal length would not otherwise).
KString PrivatePrefix(const KString& folder, const char* name)
{
    const long longest = pathconf(folder.Buffer(), _PC_NAME_MAX);
    const size_t room = static_cast<size_t>(longest > 8 ? longest : NAME_MAX) - 8;
    size_t kept = strlen(name);
    if (kept > room) {
        kept = room;
        // Never half a character of a UTF-8 name.
        while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
            --kept;
    }
    KString prefix(".");
    prefix += KString(name, kept);
    prefix += ".";
    return prefix;
}

// Why a target that is there cannot be begun, 0 when it can: only a
// device or a pipe is written into, and only at a name the caller gave.
int RefusalOf(const struct stat& status, KFileReplacement::ELinkAtTarget link)
{
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
        return 0;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (S_ISSOCK(status.st_mode))
        return ENXIO;
    return link == KFileReplacement::eREPLACE_LINK ? EEXIST : 0;
}

// A pipe whose reader is gone raises SIGPIPE at a write, which would end
// the program; held back while content is written into a target, it
// leaves the write its failure (EPIPE) alone.
class KPipeSignalHeld {
public:
    KPipeSignalHeld()
    {
        sigemptyset(&mPipe);
        sigaddset(&mPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &mPipe, &mPrevious);
        sigset_t pending;
        mWasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~KPipeSignalHeld()
    {
        const int reason = errno;
        sigset_t pending;
        if (!mWasPending && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&mPipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
        errno = reason;
    }
    KPipeSignalHeld(const KPipeSignalHeld&) = delete;
    KPipeSignalHeld& operator=(const KPipeSignalHeld&) = delete;

private:
    sigset_t mPipe;
    sigset_t mPrevious;
    bool mWasPending = false;
};

// Writes the whole content of the file at content into target, opened as
// any program writing to it opens it. False, with errno, when a step fails.
bool WriteInto(const char* target, const char* content)
{
    const int source = open(content, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return false;
    const KPipeSignalHeld held;
    int output;
    do
        output = open(target, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (output < 0 && errno == EINTR);
    bool written = output >= 0 && KFileCopyContent(output, source);
    int reason = errno;
    if (output >= 0 && close(output) != 0 && written) {
        written = false;
        reason = errno;
    }
    close(source);
    errno = reason;
    return written;
}

// "<what><path>: <the reason's text>".
KString FailureText(const char* what, const char* path, int reason)
{
    KString text(what);
    text += path ? path : "";
    text += ": ";
    text += strerror(reason);
    return text;
}

}  // namespace

KString KFileCreateFailure(const char* path, int reason) { return FailureText("Unable to create file ", path, reason); }

KString KFileWriteFailure(const char* path, int reason) { return FailureText("Unable to write file ", path, reason); }

KFileReplacement::~KFileReplacement() { Abandon(); }

bool KFileReplacement::Begin(const char* target, ELinkAtTarget link)
{
    Abandon();
    if (!target || !*target) {
        errno = ENOENT;
        return false;
    }
    KString resolved(target);
    if (link == eFOLLOW_LINK && !ResolveTarget(target, resolved))
        return false;
    struct stat status;
    const int found = link == eFOLLOW_LINK ? stat(resolved.Buffer(), &status) : lstat(resolved.Buffer(), &status);
    const bool exists = found == 0;
    if (exists) {
        if (const int refusal = RefusalOf(status, link)) {
            errno = refusal;
            return false;
        }
        // A file the caller may not write is refused as a plain open
        // refuses it; root, which such an open lets write anything, is let.
        if (S_ISREG(status.st_mode) && faccessat(AT_FDCWD, resolved.Buffer(), W_OK, AT_EACCESS) != 0)
            return false;
    }
    const bool writesInto = exists && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode);
    const KString folder = writesInto ? KPathGetTempDirectory() : FolderOf(resolved);
    const KString prefix = PrivatePrefix(folder, KPathGetFileName(resolved.Buffer(), true).Buffer());
    const KString path = KPathGetTempFileName(folder.Buffer(), prefix.Buffer());
    if (!path.IsValid() || path.IsEmpty())
        return false;
    mPath = path;
    mTarget = resolved;
    mLink = link;
    mWritesInto = writesInto;
    return true;
}

bool KFileReplacement::Commit()
{
    if (!IsActive())
        return false;
    const bool committed = mWritesInto ? WriteInto(mTarget.Buffer(), mPath.Buffer())
                                       : TakeOverAttributes(mPath.Buffer(), mTarget.Buffer(), mLink) &&
                                             rename(mPath.Buffer(), mTarget.Buffer()) == 0;
    if (!committed || mWritesInto) {
        const int reason = errno;
        Abandon();
        errno = reason;
        return committed;
    }
    mPath = KString();
    mTarget = KString();
    return true;
}

void KFileReplacement::Abandon()
{
    if (!IsActive())
        return;
    unlink(mPath.Buffer());
    mPath = KString();
    mTarget = KString();
    mWritesInto = false;
}

}  // namespace rudsdk_20102
