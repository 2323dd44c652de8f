#ifndef TESTS_FORMATS_RUD_KRUDEMBEDDEDTIFF_H
#define TESTS_FORMATS_RUD_KRUDEMBEDDEDTIFF_H

// Video content stored as TIFF data under another format's name, with an
// image converter that refuses that format: the reader must write the
// image back as a ".tif" file itself.

#include <string>

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudimageconverter.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {
namespace rud6test {

inline int RefuseEverything(int, KString*, KRudImageBuffer*) { return 1; }

// A 2 x 2 TIFF image written at path (a ".png" name), and a converter of
// manager's that refuses every ".png" file.
inline void WriteTiffUnderPngName(KRudSdkManager& manager, const std::string& path)
{
    KRudImageBuffer image;
    ASSERT_TRUE(image.Allocate(2, 2, true, 0, 3));
    for (int i = 0; i < 12; ++i)
        image.GetPixels()[i] = uint8_t(i * 20);
    ASSERT_TRUE(WriteImageBufferAsTiff(KString(path.c_str()), false, &image));
    KRudImageConverter* converter = KRudImageConverter::Create(&manager, "");
    ASSERT_TRUE(converter->AddRoutine("png", RefuseEverything));
}

// The video names, without a relative name, a ".tif" file that holds the
// image of WriteTiffUnderPngName. Its file name, for the caller to remove.
inline std::string ExpectTiffVideoFile(const KRudVideo& video)
{
    const std::string fileName = video.GetFileName().Buffer();
    EXPECT_EQ(fileName.substr(fileName.size() < 9 ? 0 : fileName.size() - 9), "/clip.tif")
        << fileName;
    EXPECT_STREQ(video.GetRelativeFileName(), "");
    KRudImageBuffer back;
    EXPECT_TRUE(ReadTiffIntoImageBuffer(KString(fileName.c_str()), &back, false)) << fileName;
    EXPECT_EQ(back.GetWidth(), 2);
    return fileName;
}

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDEMBEDDEDTIFF_H
