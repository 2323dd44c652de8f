#ifndef TESTS_BASE_KCURRENTFOLDER_H
#define TESTS_BASE_KCURRENTFOLDER_H

// The process's current folder moved for a test's scope: paths relative to
// the current folder (a reader resolving a texture, a writer given a bare
// name) are tried from where a user would stand, and the folder comes back
// when the guard ends, whatever the test did.

#include <filesystem>
#include <string>

namespace rudsdk_20102 {

// The current folder, moved into folder for the guard's life.
class KCurrentFolder {
public:
    explicit KCurrentFolder(const std::string& folder) : mPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~KCurrentFolder() { std::filesystem::current_path(mPrevious); }
    KCurrentFolder(const KCurrentFolder&) = delete;
    KCurrentFolder& operator=(const KCurrentFolder&) = delete;

private:
    std::filesystem::path mPrevious;
};

}  // namespace rudsdk_20102

#endif
