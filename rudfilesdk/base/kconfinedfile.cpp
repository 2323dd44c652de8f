/*
 * Opens, creates, compares and copies files, and makes folders, with checks on what really stands
 * at a name. Where a file is opened, its type, owner or identity is read from the descriptor, so
 * the answer concerns the opened file even if the name changes meanwhile. KFileOpenRegular serves
 * the two functions that read by path, and KDirectoryEnsureOwn relies on KDirectoryIsOwn when the
 * folder already exists. Many failures are told through errno, so some steps restore it after
 * cleaning up.
 */
#include "rudfilesdk/base/kconfinedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kpath.h"

namespace rudsdk_20102 {

namespace {

// The path without trailing '/': "dir/" would make lstat follow a link at
// "dir".
KString WithoutTrailingSeparators(const char* path) {
    // Stops at one character so that "/" stays the root: "dir//" becomes "dir", but "//" becomes
    // "/".
    size_t length = strlen(path);
    while (length > 1 && path[length - 1] == '/') --length;
    return KString(path, length);
}

// realpath's result, freed when it goes.
class KRealPath {
public:
    // realpath allocates the result, which is null when the path cannot be resolved; free accepts
    // that null.
    explicit KRealPath(const char* path) : mPath(realpath(path, nullptr)) {}
    ~KRealPath() { free(mPath); }
    KRealPath(const KRealPath&) = delete;
    KRealPath& operator=(const KRealPath&) = delete;

    const char* Get() const { return mPath; }

private:
    char* mPath;
};

}  // namespace

int KFileCreateNew(const char* path) {
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    // O_CREAT with O_EXCL makes the test for an existing name and the creation one step, so no
    // other process can slip in between.
    return open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int KFileOpenRegular(const char* path, bool followLink) {
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK lets the open of a pipe without a writer return at once, so that fstat can then
    // refuse it.
    const int descriptor =
        open(path, O_RDONLY | (followLink ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

bool KFileOpenRegularForReading(KFile& file, const char* path) {
    const int descriptor = KFileOpenRegular(path, true);
    return descriptor >= 0 && file.AdoptDescriptor(descriptor, path, "rb");
}

bool KFileHoldsExactly(const char* path, const void* data, size_t count) {
    const int descriptor = KFileOpenRegular(path);
    if (descriptor < 0) return false;
    struct stat status;
    // Comparing sizes first rejects most differing files unread, and a count of 0 matches an empty
    // file without touching data.
    bool same = fstat(descriptor, &status) == 0 && status.st_uid == geteuid() &&
                static_cast<uint64_t>(status.st_size) == count;
    const auto* expected = static_cast<const unsigned char*>(data);
    unsigned char chunk[65536];
    for (size_t done = 0; same && done < count;) {
        const size_t wanted = count - done < sizeof chunk ? count - done : sizeof chunk;
        const ssize_t got = read(descriptor, chunk, wanted);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 bytes means the file shrank after fstat, and counts as a mismatch. Short
        // reads are fine, as done advances by what arrived.
        same = got > 0 && std::memcmp(chunk, expected + done, static_cast<size_t>(got)) == 0;
        if (same) done += static_cast<size_t>(got);
    }
    close(descriptor);
    return same;
}

bool KFileIsInsideFolder(int descriptor, const char* path, const char* folder) {
    struct stat opened;
    struct stat named;
    if (!path || fstat(descriptor, &opened) != 0) return false;
    const KRealPath real(path);
    const KRealPath realFolder(folder && *folder ? folder : ".");
    // Device and inode together identify a file, so this fails if path now leads to another file
    // than the open one.
    if (!real.Get() || !realFolder.Get() || stat(real.Get(), &named) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
        return false;
    }
    const size_t length = strlen(realFolder.Get());
    // The character after the prefix must be '/', or "/a/bc" would pass as inside "/a/b". The
    // second test covers the root folder, whose own path already ends in '/'.
    return strncmp(real.Get(), realFolder.Get(), length) == 0 &&
           (real.Get()[length] == '/' || realFolder.Get()[length - 1] == '/');
}

bool KFileWriteAll(int descriptor, const void* data, size_t count) {
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t written = write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. After
        // a failure, the earlier bytes remain written.
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool KFileCopyContent(int destination, int source) {
    constexpr size_t kChunk = 0x100000;
    void* buffer = KMalloc(kChunk);
    if (!buffer) {
        errno = ENOMEM;
        return false;
    }
    bool copied = true;
    for (off_t offset = 0;;) {
        // pread takes its own offset and so leaves the source's position alone, while the
        // destination is written from its current position.
        const ssize_t count = pread(source, buffer, kChunk, offset);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            copied = count == 0;
            break;
        }
        if (!KFileWriteAll(destination, buffer, size_t(count))) {
            copied = false;
            break;
        }
        offset += count;
    }
    // Keeps the reason of a failed read or write from being overwritten while the buffer is freed.
    const int reason = errno;
    KFree(buffer);
    errno = reason;
    return copied;
}

bool KDirectoryIsOwn(const char* path) {
    struct stat status;
    return path && *path &&
           lstat(WithoutTrailingSeparators(path).Buffer(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == geteuid();
}

bool KDirectoryEnsureOwn(const char* path) {
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    const KString folder = WithoutTrailingSeparators(path);
    // Creating first and checking only on EEXIST leaves no gap between a test and the creation.
    if (mkdir(folder.Buffer(), 0777) == 0) return true;
    if (errno != EEXIST) return false;
    if (KDirectoryIsOwn(folder.Buffer())) return true;
    // The lstat inside KDirectoryIsOwn may have changed errno.
    errno = EEXIST;
    return false;
}

KString KDirectoryCreatePrivate(const char* folder, const char* prefix) {
    KString pattern = KPathJoin(folder, prefix ? prefix : "");
    pattern += "XXXXXX";
    // mkdtemp replaces the six X in place, so it needs a writable copy; the + 1 brings the
    // terminating NUL along.
    std::vector<char> name(pattern.Buffer(), pattern.Buffer() + pattern.GetLen() + 1);
    if (!mkdtemp(name.data())) return KString();
    KString result(name.data());
    result += "/";
    return result;
}

}  // namespace rudsdk_20102
