#include "rudfilesdk/base/kfilereplacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace

KFileReplacement::~KFileReplacement() { Abandon(); }

bool KFileReplacement::Begin(const char* target, ELinkAtTarget link)
{
    Abandon();
    if (!target || !*target)
        return false;
    const KString resolved = link == eFOLLOW_LINK ? ResolvedTarget(target) : KString(target);
    struct stat status;
    const int found = link == eFOLLOW_LINK ? stat(resolved.Buffer(), &status) : lstat(resolved.Buffer(), &status);
    if (found == 0 && S_ISDIR(status.st_mode))
        return false;
    // A hidden name that tells whose content it holds.
    KString prefix(".");
    prefix += KPathGetFileName(resolved.Buffer(), true);
    prefix += ".";
    const KString path = KPathGetTempFileName(FolderOf(resolved).Buffer(), prefix.Buffer());
    if (!path.IsValid() || path.IsEmpty())
        return false;
    mPath = path;
    mTarget = resolved;
    mLink = link;
    return true;
}

bool KFileReplacement::Commit()
{
    if (!IsActive())
        return false;
    const bool committed = chmod(mPath.Buffer(), CreateMode(mTarget.Buffer(), mLink)) == 0 &&
                           rename(mPath.Buffer(), mTarget.Buffer()) == 0;
    if (!committed) {
        Abandon();
        return false;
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
}

}  // namespace rudsdk_20102
