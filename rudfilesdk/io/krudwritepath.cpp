#include "rudfilesdk/io/internal/krudwritepath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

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

// The ends of path's folders as the system walks them: the position of
// each '/' that closes a part.
std::vector<size_t> FolderEnds(const char* path, size_t length)
{
    std::vector<size_t> ends;
    for (size_t at = 1; at < length; ++at) {
        if (path[at] == '/' && path[at - 1] != '/')
            ends.push_back(at);
    }
    return ends;
}

// Why no file can be created at path for its folders: 0 when one can.
// missing is the index in ends of the first folder that is not there, or
// ends.size() when all are.
int FoldersRefusal(const char* path, const std::vector<size_t>& ends, EMissingFolders folders, size_t& missing)
{
    missing = ends.size();
    for (size_t i = 0; i < ends.size(); ++i) {
        size_t start = i == 0 ? 0 : ends[i - 1] + 1;
        while (path[start] == '/')
            ++start;
        const bool dotPart = IsDotPart(path + start, ends[i] - start);
        if (missing < ends.size()) {
            if (dotPart)
                return ENOENT;
            continue;
        }
        const KString folder(path, ends[i]);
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
        missing = i;
    }
    return 0;
}

// Makes the folders of path from ends[first] on; 0, or the reason of the
// first that could not be made, those made before it removed again.
int MakeFolders(const char* path, const std::vector<size_t>& ends, size_t first)
{
    for (size_t i = first; i < ends.size(); ++i) {
        if (mkdir(KString(path, ends[i]).Buffer(), 0777) == 0)
            continue;
        const int reason = errno;
        while (i-- > first)
            rmdir(KString(path, ends[i]).Buffer());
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
    const std::vector<size_t> ends = FolderEnds(path, length);
    size_t missing = 0;
    if (const int refusal = FoldersRefusal(path, ends, folders, missing))
        return refusal;
    struct stat status;
    if (missing == ends.size() && stat(path, &status) == 0 && S_ISDIR(status.st_mode))
        return EISDIR;
    return folders == eMISSING_FOLDERS_MADE ? MakeFolders(path, ends, missing) : 0;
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
