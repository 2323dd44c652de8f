#ifndef TESTS_IO_IO_TEST_SUPPORT_H
#define TESTS_IO_IO_TEST_SUPPORT_H

// Shared pieces of the io tests: a manager per test (so each test gets
// fresh IO settings) and a scratch folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

struct KManagerDeleter {
    void operator()(KRudSdkManager* manager) const { manager->Destroy(); }
};
using KManagerPtr = std::unique_ptr<KRudSdkManager, KManagerDeleter>;

inline KManagerPtr MakeManager() { return KManagerPtr(KRudSdkManager::Create()); }

// A live manager and the IO settings it made.
class IOSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        ASSERT_TRUE(KRudIOSettings::HasInstance());
        mSettings = KRudIOSettings::GetInstance();
    }

    KManagerPtr mManager;
    KRudIOSettings* mSettings = nullptr;
};

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes.
class KScratchFolder {
public:
    KScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rudioXXXXXX").string();
        if (mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~KScratchFolder()
    {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    KScratchFolder(const KScratchFolder&) = delete;
    KScratchFolder& operator=(const KScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return (mPath / name).string(); }

    static std::string Content(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void SetContent(const std::string& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }

private:
    std::filesystem::path mPath;
};

}  // namespace rudsdk_20102

#endif  // TESTS_IO_IO_TEST_SUPPORT_H
