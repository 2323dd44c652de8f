#include "rudfilesdk/base/kfilesystem.h"

#include <cerrno>
#include <cstdio>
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
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kpath.h"

namespace rudsdk_20102 {
namespace {

constexpr size_t kCopyChunk = 0x100000;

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

bool CopyContent(FILE* destination, FILE* source) {
    void* buffer = KMalloc(kCopyChunk);
    if (!buffer)
        return false;
    bool copied = true;
    size_t count;
    while ((count = fread(buffer, 1, kCopyChunk, source)) > 0) {
        if (fwrite(buffer, 1, count, destination) != count) {
            copied = false;
            break;
        }
    }
    KFree(buffer);
    return copied && !ferror(source);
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

// True when nothing stands at path, or a regular file (links followed).
bool IsAbsentOrRegular(const char* path) {
    struct stat status;
    return stat(path, &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
}

// Opens a file to copy or compare: a regular file, or a link to one. A pipe
// would make the copy wait for a writer, a device run on without end.
FILE* OpenRegularFile(const char* path) {
    const int descriptor = KFileOpenRegular(path, true);
    if (descriptor < 0)
        return nullptr;
    FILE* file = fdopen(descriptor, "rb");
    if (!file)
        close(descriptor);
    return file;
}

// Opens the private file of a replacement for writing. It never follows a
// link: the name is the replacement's own, made new.
FILE* OpenPrivateFile(const KString& path) {
    const int descriptor = open(path.Buffer(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    FILE* file = fdopen(descriptor, "wb");
    if (!file)
        close(descriptor);
    return file;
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

bool KFileCopy(const char* destination, const char* source) {
    if (!destination || !source || KFileIsSameFile(destination, source) ||
        !IsAbsentOrRegular(destination))
        return false;
    FILE* input = OpenRegularFile(source);
    if (!input)
        return false;
    KFileReplacement replacement;
    FILE* output = replacement.Begin(destination) ? OpenPrivateFile(replacement.GetPath()) : nullptr;
    bool copied = output && CopyContent(output, input);
    // Buffered bytes reach the disk only here, so the close can fail too.
    if (output)
        copied = (fclose(output) == 0) && copied;
    fclose(input);
    return copied && replacement.Commit();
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

// Both files hold the same bytes.
bool HaveSameContent(const char* path, const char* other) {
    if (KFileIsSameFile(path, other))
        return true;
    FILE* first = OpenRegularFile(path);
    FILE* second = first ? OpenRegularFile(other) : nullptr;
    bool same = second != nullptr;
    std::vector<char> a(kCopyChunk / 16), b(kCopyChunk / 16);
    while (same) {
        const size_t count = fread(a.data(), 1, a.size(), first);
        same = fread(b.data(), 1, b.size(), second) == count && memcmp(a.data(), b.data(), count) == 0 &&
               !ferror(first) && !ferror(second);
        if (count < a.size())
            break;
    }
    if (first)
        fclose(first);
    if (second)
        fclose(second);
    return same;
}

}  // namespace

bool KFileCopyToFolder(const char* folder, const char* source, KFileNamingRule rule, KString& name) {
    name = "";
    if (!folder || !source || !rule || !KFileExists(source))
        return false;
    const KString fileName = KPathGetFileName(source, true);
    for (int attempt = 0;; ++attempt) {
        const KString candidate = rule(fileName.Buffer(), attempt);
        if (candidate.IsEmpty())
            return false;
        const KString path = KPathJoinAndClean(folder, candidate.Buffer());
        struct stat status;
        const bool taken = lstat(path.Buffer(), &status) == 0;
        if (taken ? HaveSameContent(path.Buffer(), source) : KFileCopy(path.Buffer(), source)) {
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
