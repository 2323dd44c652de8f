#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGEBUFFER_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGEBUFFER_H

// KRudImageBuffer: the plain pixel record through which embedded media pass.
//
// A reader decodes a media file into a buffer and offers it to the
// manager's image converters; a writer offers a buffer to them before it
// stores a file. The pixels are width x components bytes per row, rows top
// to bottom, no padding; a colour format says whether a pixel holds
// (R, G, B[, A]) or (Y, Cb, Cr) bytes.
//
// The block is either the buffer's own (made by Allocate, freed by the
// buffer) or lent by the caller (SetPixels), who keeps owning it: the
// buffer never frees a block it did not make.

#include <cstdint>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudImageBuffer {
public:
    enum EColorFormat { eRGB = 0, eYCBCR = 1 };

    // 0 x 0, RGB, 3 components, no block, keeping the original format,
    // no original file name, not valid.
    KRudImageBuffer() = default;
    ~KRudImageBuffer();
    KRudImageBuffer(const KRudImageBuffer&) = delete;
    KRudImageBuffer& operator=(const KRudImageBuffer&) = delete;

    // Describes the pixels to come. A valid buffer that has a block keeps
    // it when nothing changes; otherwise the old block goes (freed when it
    // was the buffer's own). Without own the buffer is valid whatever the
    // values, and has no block until one is lent. With own it is valid when
    // width and height are positive, colorFormat is an EColorFormat,
    // components is at least 1 and the block's size fits in an int; it then
    // makes a block of width x height x components bytes (contents
    // undefined). Returns whether the buffer is valid and, with own, has
    // its block.
    bool Allocate(int width, int height, bool own, int colorFormat, int8_t components);
    // Lends the buffer a block of width x height x components bytes that
    // the caller keeps owning and keeps alive while the buffer uses it. A
    // block of the buffer's own is freed first.
    void SetPixels(uint8_t* pixels);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetColorFormat() const { return mColorFormat; }
    int GetComponents() const { return mComponents; }
    uint8_t* GetPixels() const { return mPixels; }
    // The last Allocate accepted its values.
    bool IsValid() const { return mValid; }
    // The block was made by Allocate and goes with the buffer.
    bool OwnsPixels() const { return mOwnsPixels; }

    // Readers clear the flag, writers set it.
    void SetOriginalFormat(bool keep) { mKeepOriginalFormat = keep; }
    bool GetOriginalFormat() const { return mKeepOriginalFormat; }
    // The media file the pixels came from.
    void SetOriginalFileName(const KString& name) { mOriginalFileName = name; }
    KString GetOriginalFileName() const { return mOriginalFileName; }

private:
    void ReleasePixels();

    int mWidth = 0;
    int mHeight = 0;
    int mColorFormat = eRGB;
    int mComponents = 3;
    uint8_t* mPixels = nullptr;
    bool mKeepOriginalFormat = true;
    KString mOriginalFileName;
    bool mValid = false;
    bool mOwnsPixels = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDIMAGEBUFFER_H
