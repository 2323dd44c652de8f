#ifndef TESTS_BASE_KFILE_TEST_DIRECTORY_H
#define TESTS_BASE_KFILE_TEST_DIRECTORY_H

// A fresh directory under the system's temporary folder for the stream
// tests, removed with its content when the object goes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace rudsdk_20102 {

class KTestDirectory {
public:
    KTestDirectory() {
        std::string lTemplate = (std::filesystem::temp_directory_path() / "rudfileXXXXXX").string();
        const char* lMade = mkdtemp(lTemplate.data());
        mPath = lMade ? lMade : std::filesystem::temp_directory_path();
    }
    ~KTestDirectory() {
        std::error_code lIgnored;
        if (mPath != std::filesystem::temp_directory_path()) {
            std::filesystem::remove_all(mPath, lIgnored);
        }
    }
    KTestDirectory(const KTestDirectory&) = delete;
    KTestDirectory& operator=(const KTestDirectory&) = delete;

    std::string Path(const std::string& pName) const { return (mPath / pName).string(); }

    // The whole content of a file, or "" when it cannot be read.
    static std::string Content(const std::string& pPath) {
        std::ifstream lIn(pPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
    }
    static void SetContent(const std::string& pPath, const std::string& pContent) {
        std::ofstream(pPath, std::ios::binary) << pContent;
    }

private:
    std::filesystem::path mPath;
};

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KFILE_TEST_DIRECTORY_H
