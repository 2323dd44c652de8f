/*
 * Walks one folder with readdir and keeps the current entry's name and kind in a heap record that
 * lives as long as the iterator. Open already stands on the first entry, so a loop uses the
 * current entry before it calls Next. IsValid stays true past the last entry until Close; the end
 * shows in Next's result.
 */
#include "rudfilesdk/base/kdirectoryiterator.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/base/kpath.h"

namespace rudsdk_20102 {

struct KDirectoryIterator::Record {
    DIR* mSearch = nullptr;
    std::string mName;
    bool mIsDirectory = false;
    bool mValid = false;

    // Takes the next entry of the search; false at its end.
    bool Advance() {
        const dirent* entry = readdir(mSearch);
        if (!entry) {
            mName.clear();
            mIsDirectory = false;
            return false;
        }
        // Copied, because a later readdir or closedir may overwrite or free the entry.
        mName = entry->d_name;
        if (entry->d_type != DT_UNKNOWN) {
            mIsDirectory = entry->d_type == DT_DIR;
        } else {
            // Some file systems leave the type unknown. The lookup is relative to the open folder
            // and does not follow links; a failed one counts as no folder.
            struct stat status;
            mIsDirectory = fstatat(dirfd(mSearch), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
                           && S_ISDIR(status.st_mode);
        }
        return true;
    }
};

KDirectoryIterator::KDirectoryIterator() : mRecord(new Record) {}

KDirectoryIterator::~KDirectoryIterator() {
    Close();
    delete mRecord;
}

bool KDirectoryIterator::Open(const char* folder) {
    Close();
    if (!folder)
        return false;
    mRecord->mSearch = opendir(folder);
    if (!mRecord->mSearch)
        return false;
    mRecord->mValid = true;
    // The result is dropped: a folder without a readable entry still opens, with an empty name.
    mRecord->Advance();
    return true;
}

bool KDirectoryIterator::CreateAndOpen(const char* folder) {
    // The result is ignored because mkdir also fails for a folder that exists; Open decides.
    mkdir(KPathClean(folder).Buffer(), 0777);
    return Open(folder);
}

bool KDirectoryIterator::Next() { return mRecord->mSearch && mRecord->Advance(); }

void KDirectoryIterator::Close() {
    if (mRecord->mSearch)
        closedir(mRecord->mSearch);
    mRecord->mSearch = nullptr;
    mRecord->mName.clear();
    mRecord->mIsDirectory = false;
    mRecord->mValid = false;
}

bool KDirectoryIterator::IsValid() const { return mRecord->mValid; }

const char* KDirectoryIterator::GetEntryName() const { return mRecord->mName.c_str(); }

const char* KDirectoryIterator::GetEntryExtension() const {
    // For a.tar.gz this gives gz, and for .profile it gives profile.
    const char* dot = std::strrchr(mRecord->mName.c_str(), '.');
    return dot ? dot + 1 : "";
}

bool KDirectoryIterator::IsDirectory() const { return mRecord->mIsDirectory; }

void KDirectoryIterator::DeleteDirectory(const char* folder) { KDirectoryRemove(folder, false); }

}  // namespace rudsdk_20102
