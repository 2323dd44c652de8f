#include "rudfilesdk/base/kfilesystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include "rudfilesdk/base/kconfinedfile.h"
#include "rudfilesdk/base/kdirectoryiterator.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kfilereplacement.h"
#include "rudfilesdk/base/kpath.h"

namespace rudsdk_20102 {
namespace {

constexpr size_t kCompareChunk = 0x10000;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// folder/name for a name read from the file system. Unlike KPathJoin this
// never takes the name for an absolute path: "a:b" is a legal file name.
KString EntryPath(const char* folder, const char* name) {
    KString path(folder);
    if (path.IsEmpty() || !IsSeparator(path[path.GetLen() - 1]))
        path += '/';
    path += name;
    return path;
}

// True when level is a folder at the end: it was one, or it is made now.
// Anything else of that name stays, and gives false with errno ENOTDIR.
bool MakeFolderLevel(const char* level) {
    struct stat status;
    if (stat(level, &status) != 0)
        return mkdir(level, 0777) == 0;
    if (S_ISDIR(status.st_mode))
        return true;
    errno = ENOTDIR;
    return false;
}

// True when nothing stands at path, or a regular file: where a link leads,
// or, when the link is to be replaced, the link itself.
bool IsAbsentOrRegular(const char* path, KFileReplacement::ELinkAtTarget link) {
    struct stat status;
    const int found = link == KFileReplacement::eFOLLOW_LINK ? stat(path, &status) : lstat(path, &status);
    if (found != 0)
        return errno == ENOENT;
    return S_ISREG(status.st_mode) || (link == KFileReplacement::eREPLACE_LINK && S_ISLNK(status.st_mode));
}

// True when path names the file open at descriptor.
bool IsOpenFile(const char* path, int descriptor) {
    struct stat named;
    struct stat opened;
    return stat(path, &named) == 0 && fstat(descriptor, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// Copies the file open at source into destination through a replacement.
// A pipe would make the copy wait for a writer, a device run on without
// end: the caller opened a regular file.
bool CopyOpenFile(const char* destination, int source, KFileReplacement::ELinkAtTarget link) {
    if (IsOpenFile(destination, source) || !IsAbsentOrRegular(destination, link))
        return false;
    KFileReplacement replacement;
    if (!replacement.Begin(destination, link))
        return false;
    // The private file is the replacement's own, made new: never a link.
    const int output = open(replacement.GetPath().Buffer(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (output < 0)
        return false;
    bool copied = KFileCopyContent(output, source);
    copied = (close(output) == 0) && copied;
    return copied && replacement.Commit();
}

}  // namespace

bool KFileExists(const char* path) {
    if (!path || !*path)
        return false;
    // Only regular files: folders open for reading here too, and opening a
    // pipe would wait for a writer.
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    KFile file;
    if (!file.Open(path, KFile::eREAD, false))
        return false;
    file.Close();
    return true;
}

bool KFileIsSameFile(const char* path, const char* other) {
    struct stat first;
    struct stat second;
    return path && other && stat(path, &first) == 0 && stat(other, &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool KFileCopy(const char* destination, const char* source, KFileReplacement::ELinkAtTarget link) {
    if (!destination || !source)
        return false;
    const int input = KFileOpenRegular(source, true);
    if (input < 0)
        return false;
    const bool copied = CopyOpenFile(destination, input, link);
    close(input);
    return copied;
}

KString KFileNameKept(const char* fileName, int attempt) {
    if (attempt == 0)
        return KString(fileName);
    if (attempt > 999)
        return KString();
    KString name = KPathGetFileName(fileName, false);
    const KString extension = KPathGetExtension(fileName);
    name += '_';
    name.AppendInt(attempt);
    if (!extension.IsEmpty()) {
        name += '.';
        name += extension;
    }
    return name;
}

namespace {

// The file at path holds the bytes of the file open at source.
bool HoldsSameContent(const char* path, int source) {
    if (IsOpenFile(path, source))
        return true;
    const int other = KFileOpenRegular(path, true);
    if (other < 0)
        return false;
    std::vector<char> a(kCompareChunk), b(kCompareChunk);
    bool same = true;
    for (off_t offset = 0; same;) {
        const ssize_t count = pread(source, a.data(), a.size(), offset);
        same = count >= 0 && pread(other, b.data(), b.size(), offset) == count &&
               memcmp(a.data(), b.data(), size_t(count)) == 0;
        if (count <= 0)
            break;
        offset += count;
    }
    close(other);
    return same;
}

}  // namespace

bool KFileCopyToFolder(const char* folder, int source, const char* fileName, KFileNamingRule rule,
                       KString& name) {
    name = "";
    if (!folder || source < 0 || !fileName || !rule)
        return false;
    for (int attempt = 0;; ++attempt) {
        const KString candidate = rule(fileName, attempt);
        if (candidate.IsEmpty())
            return false;
        const KString path = KPathJoinAndClean(folder, candidate.Buffer());
        struct stat status;
        const bool taken = lstat(path.Buffer(), &status) == 0;
        if (taken ? HoldsSameContent(path.Buffer(), source)
                  : CopyOpenFile(path.Buffer(), source, KFileReplacement::eREPLACE_LINK)) {
            name = candidate;
            return true;
        }
        if (!taken)
            return false;
    }
}

int64_t KFileGetSize(const char* path) {
    struct stat status;
    return path && stat(path, &status) == 0 ? static_cast<int64_t>(status.st_size) : 0;
}

uint32_t KFileGetModifiedTime(const char* path) {
    struct stat status;
    return path && stat(path, &status) == 0 ? static_cast<uint32_t>(status.st_mtime) : 0;
}

bool KFileSetTime(const char* path, uint32_t time) {
    if (!path)
        return false;
    utimbuf times;
    times.actime = static_cast<time_t>(time);
    times.modtime = static_cast<time_t>(time);
    return utime(path, &times) == 0;
}

bool KDirectoryExists(const char* path) {
    if (!path || !*path)
        return true;
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool KDirectoryCreate(const char* path) {
    if (!path)
        return false;
    // The folder part: everything before the last separator.
    const char* last = nullptr;
    for (const char* c = path; *c; ++c) {
        if (IsSeparator(*c))
            last = c;
    }
    const KString folder =
        last ? KPathGetFullPath(KString(path, last == path ? 1 : size_t(last - path)).Buffer())
             : KPathGetCurrentDirectory();
    if (folder.IsEmpty())
        return false;
    const KString drive = KPathGetDrive(folder.Buffer());
    if (drive.FindChar(':') >= 0)
        return false;
    if (KDirectoryExists(folder.Buffer()))
        return true;

    // Create each missing level below the root (or the network share).
    const int length = folder.GetLen();
    for (int end = drive.IsEmpty() ? 1 : drive.GetLen() + 1; end <= length; ++end) {
        if (end < length && folder[end] != '/')
            continue;
        if (!MakeFolderLevel(folder.Left(end).Buffer()))
            return false;
    }
    return true;
}

bool KDirectoryRemove(const char* path, bool recursive) {
    struct stat status;
    if (!path || lstat(path, &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    KDirectoryIterator entries;
    for (bool more = entries.Open(path); more; more = entries.Next()) {
        const char* name = entries.GetEntryName();
        if (!*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const KString entryPath = EntryPath(path, name);
        if (!entries.IsDirectory())
            unlink(entryPath.Buffer());
        else if (recursive)
            KDirectoryRemove(entryPath.Buffer(), true);
    }
    entries.Close();
    return rmdir(path) == 0;
}

KString KRudGetModuleDirectory() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return KString();
        if (static_cast<size_t>(length) < buffer.size()) {
            KString folder = KPathRemoveLastComponent(KString(buffer.data(), size_t(length)).Buffer());
            if (folder.IsEmpty() || folder[folder.GetLen() - 1] != '/')
                folder += '/';
            return folder;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace rudsdk_20102
