// Reads arbitrary bytes as a TIFF file through both readers: into an image
// buffer (the embedded-media path) and into a raw image (KRudImage::ReadFile).
// The readers take file names, so every input is written to one file of
// this process first.

#include <tiffio.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudrawimage.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace {

// Pictures up to this many pixels are read. Larger ones are sound inputs
// too, but their pixel blocks outgrow the fuzzer's memory limit.
constexpr uint64_t kMaxPixels = uint64_t(1) << 22;

rudsdk_20102::KRudSdkManager* sManager = nullptr;
std::string sPath;

bool SmallEnough(const char* path)
{
    TIFF* tiff = TIFFOpen(path, "r");
    if (!tiff)
        return false;
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFClose(tiff);
    return uint64_t(width) * height <= kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    sManager = rudsdk_20102::KRudSdkManager::Create();
    sPath = "/tmp/tiff_read_fuzz." + std::to_string(getpid()) + ".tif";
    // The manager goes before the leak check at exit: the class records it
    // registered are reachable only while it lives.
    std::atexit([] {
        sManager->Destroy();
        std::remove(sPath.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(sPath.c_str(), "wb");
    if (!file)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written || !SmallEnough(sPath.c_str()))
        return 0;

    const rudsdk_20102::KString path(sPath.c_str());
    rudsdk_20102::KRudImageBuffer buffer;
    rudsdk_20102::ReadTiffIntoImageBuffer(path, &buffer, false);
    rudsdk_20102::KRudRawImage* image = rudsdk_20102::KRudRawImage::Create(sManager, "fuzz");
    if (image) {
        rudsdk_20102::ReadTiffIntoImage(image, path);
        image->GetPixels();
        image->Destroy();
    }
    return 0;
}
