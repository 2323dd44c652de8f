#include "rudfilesdk/io/internal/krudwritepath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kfilereplacement.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// "." and "..": parts the system resolves in a folder that must be there.
bool IsDotPart(const char* part, size_t length)
{
    return (length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.');
}

// Why no file can be created at path's last part: 0 when one can. The SDK's
// own path functions split at '\' too, so a last part after one counts.
int LastPartRefusal(const char* path, size_t length)
{
    if (IsSeparator(path[length - 1]))
        return EISDIR;
    size_t start = length;
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    return IsDotPart(path + start, length - start) ? EISDIR : 0;
}

// The end of path's next folder after the one that ends at from (0 at
// first), as the system walks them: the position of the '/' that closes
// it; length when no more follows.
size_t NextFolderEnd(const char* path, size_t length, size_t from)
{
    for (size_t at = from + 1; at < length; ++at) {
        if (path[at] == '/' && path[at - 1] != '/')
            return at;
    }
    return length;
}

// The end of the folder before the one that ends at end; there is one.
size_t PreviousFolderEnd(const char* path, size_t end)
{
    size_t at = end - 1;
    while (path[at] != '/' || path[at - 1] == '/')
        --at;
    return at;
}

// Why no file can be created at path for its folders: 0 when one can.
// missing is the end of the first folder that is not there, or length
// when all are.
int FoldersRefusal(const char* path, size_t length, EMissingFolders folders, size_t& missing)
{
    missing = length;
    for (size_t start = 0, end = NextFolderEnd(path, length, 0); end < length;
         start = end + 1, end = NextFolderEnd(path, length, end)) {
        while (path[start] == '/')
            ++start;
        const bool dotPart = IsDotPart(path + start, end - start);
        if (missing < length) {
            if (dotPart)
                return ENOENT;
            continue;
        }
        const KString folder(path, end);
        struct stat status;
        if (stat(folder.Buffer(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return ENOTDIR;
            continue;
        }
        if (errno != ENOENT)
            return errno;
        // A link that leads nowhere stands where the folder would be made.
        if (folders == eMISSING_FOLDERS_REFUSED || dotPart || lstat(folder.Buffer(), &status) == 0)
            return ENOENT;
        missing = end;
    }
    return 0;
}

// Makes the folders of path from the one that ends at first on; 0, or the
// reason of the first that could not be made, those made before it
// removed again.
int MakeFolders(const char* path, size_t length, size_t first)
{
    for (size_t end = first; end < length; end = NextFolderEnd(path, length, end)) {
        if (mkdir(KString(path, end).Buffer(), 0777) == 0)
            continue;
        const int reason = errno;
        while (end > first) {
            end = PreviousFolderEnd(path, end);
            rmdir(KString(path, end).Buffer());
        }
        return reason;
    }
    return 0;
}

// Why no file can be created at path: 0 when one can, its missing folders
// made when asked.
int Refusal(const char* path, EMissingFolders folders)
{
    const size_t length = std::strlen(path);
    if (const int refusal = LastPartRefusal(path, length))
        return refusal;
    size_t missing = length;
    if (const int refusal = FoldersRefusal(path, length, folders, missing))
        return refusal;
    struct stat status;
    if (missing == length && stat(path, &status) == 0 && S_ISDIR(status.st_mode))
        return EISDIR;
    return folders == eMISSING_FOLDERS_MADE ? MakeFolders(path, length, missing) : 0;
}

}  // namespace

bool KRudCheckPathToWrite(const char* path, EMissingFolders folders, KError& error, int code)
{
    if (!path || !*path) {
        error.SetLastError(code, "No file name given");
        return false;
    }
    const int refusal = Refusal(path, folders);
    if (refusal == 0)
        return true;
    error.SetLastError(code, KFileCreateFailure(path, refusal).Buffer());
    return false;
}

}  // namespace rudsdk_20102
