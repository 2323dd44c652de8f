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

// Where target's content really goes: where a symbolic link leads, else
// target itself.
KString ResolvedTarget(const char* target)
{
    struct stat status;
    if (lstat(target, &status) == 0 && S_ISLNK(status.st_mode)) {
        if (char* resolved = realpath(target, nullptr)) {
            KString path(resolved);
            free(resolved);
            return path;
        }
    }
    return KString(target);
}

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

// The permissions a plain create of path gives: an existing file's own,
// else 0666 less the umask. A link that is to be replaced lends none of
// its target's.
mode_t CreateMode(const char* path, KFileReplacement::ELinkAtTarget link)
{
    struct stat status;
    const int found = link == KFileReplacement::eFOLLOW_LINK ? stat(path, &status) : lstat(path, &status);
    if (found == 0 && S_ISREG(status.st_mode))
        return status.st_mode & 07777;
    // The umask can only be read by setting it; the SDK runs on one thread.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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
    const KString resolved = link == eFOLLOW_LINK ? ResolvedTarget(target) : KString(target);
    struct stat status;
    const int found = link == eFOLLOW_LINK ? stat(resolved.Buffer(), &status) : lstat(resolved.Buffer(), &status);
    const bool exists = found == 0;
    if (exists) {
        if (const int refusal = RefusalOf(status, link)) {
            errno = refusal;
            return false;
        }
    }
    const bool writesInto = exists && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode);
    // A hidden name that tells whose content it holds.
    KString prefix(".");
    prefix += KPathGetFileName(resolved.Buffer(), true);
    prefix += ".";
    const KString folder = writesInto ? KPathGetTempDirectory() : FolderOf(resolved);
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
                                       : chmod(mPath.Buffer(), CreateMode(mTarget.Buffer(), mLink)) == 0 &&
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
