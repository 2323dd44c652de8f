#ifndef TESTS_IO_IO_TEST_SUPPORT_H
#define TESTS_IO_IO_TEST_SUPPORT_H

// Shared pieces of the io tests: a manager per test (so each test gets
// fresh IO settings), a scratch folder, and the materials a read left.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/base/kimagesamples.h"

namespace rudsdk_20102 {

struct KManagerDeleter {
    void operator()(KRudSdkManager* manager) const { manager->Destroy(); }
};
using KManagerPtr = std::unique_ptr<KRudSdkManager, KManagerDeleter>;

inline KManagerPtr MakeManager() { return KManagerPtr(KRudSdkManager::Create()); }

// The names of the materials the manager files that nothing is connected
// to: what a read left behind.
inline std::vector<std::string> UnusedMaterialNames(KRudSdkManager* manager)
{
    std::vector<std::string> names;
    for (int i = 0; i < KRudSdkManager::GetMaterialCount(manager); ++i) {
        const KRudObject* material = KRudSdkManager::GetMaterial(manager, i);
        if (KRudProperty(material->GetRootProperty()).GetDstObjectCountOfClass(KRudObject::ClassId) == 0)
            names.emplace_back(material->GetName());
    }
    return names;
}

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

// A whole image (a small PNG) followed by tag: texture copies publish
// images only, and tests tell them apart by their tags.
inline std::string ImageBytes(const std::string& tag) { return imagesample::Png() + tag; }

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
