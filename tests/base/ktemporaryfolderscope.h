#ifndef TESTS_BASE_KTEMPORARYFOLDERSCOPE_H
#define TESTS_BASE_KTEMPORARYFOLDERSCOPE_H

// The system's temporary folder (TMPDIR), moved to a folder of the test's
// for the scope's life, so that a test sees the private files the SDK
// makes there and that none is left behind.

#include <cstdlib>
#include <string>

namespace rudsdk_20102 {

class KTemporaryFolderScope {
public:
    explicit KTemporaryFolderScope(const std::string& folder)
    {
        const char* previous = std::getenv("TMPDIR");
        mHadPrevious = previous != nullptr;
        mPrevious = previous ? previous : "";
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~KTemporaryFolderScope()
    {
        if (mHadPrevious)
            setenv("TMPDIR", mPrevious.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    KTemporaryFolderScope(const KTemporaryFolderScope&) = delete;
    KTemporaryFolderScope& operator=(const KTemporaryFolderScope&) = delete;

private:
    std::string mPrevious;
    bool mHadPrevious = false;
};

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KTEMPORARYFOLDERSCOPE_H
