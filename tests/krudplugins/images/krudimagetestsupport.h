#ifndef TESTS_KRUDPLUGINS_IMAGES_KRUDIMAGETESTSUPPORT_H
#define TESTS_KRUDPLUGINS_IMAGES_KRUDIMAGETESTSUPPORT_H

// Shared pieces of the image tests: a fixture with an SDK manager and a
// fresh temporary folder, and a capture of libtiff's error messages.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/base/kfile_test_directory.h"

namespace rudsdk_20102 {

// Collects libtiff's errors while it lives, and keeps its warnings quiet.
class KTiffMessages {
public:
    KTiffMessages()
    {
        sCurrent = this;
        mOldError = TIFFSetErrorHandler(&KTiffMessages::OnError);
        mOldWarning = TIFFSetWarningHandler(nullptr);
    }
    ~KTiffMessages()
    {
        TIFFSetErrorHandler(mOldError);
        TIFFSetWarningHandler(mOldWarning);
        sCurrent = nullptr;
    }
    KTiffMessages(const KTiffMessages&) = delete;
    KTiffMessages& operator=(const KTiffMessages&) = delete;

    const std::string& All() const { return mText; }
    void Clear() { mText.clear(); }

private:
    static void OnError(const char* module, const char* format, va_list arguments)
    {
        char line[512];
        vsnprintf(line, sizeof line, format, arguments);
        if (sCurrent)
            sCurrent->mText += std::string(module ? module : "") + ": " + line + "\n";
    }

    static inline KTiffMessages* sCurrent = nullptr;
    TIFFErrorHandler mOldError;
    TIFFErrorHandler mOldWarning;
    std::string mText;
};

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { mManager = KRudSdkManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    std::string Path(const std::string& name) const { return mFolder.Path(name); }

    KRudSdkManager* mManager = nullptr;
    KTestDirectory mFolder;
    KTiffMessages mTiffMessages;
};

}  // namespace rudsdk_20102

#endif  // TESTS_KRUDPLUGINS_IMAGES_KRUDIMAGETESTSUPPORT_H
