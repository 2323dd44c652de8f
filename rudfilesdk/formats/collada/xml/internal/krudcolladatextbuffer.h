// Internal to the Collada writer: element text built piece by piece.
#ifndef RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADATEXTBUFFER_H
#define RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADATEXTBUFFER_H

// The number lists of a large mesh are texts of hundreds of megabytes: each
// is built in one block that doubles as it grows (bytes past the text are
// never touched), from libxml2's allocator, so that the tree can take the
// block over as a text node's content instead of copying it (TakeText). A
// growth that fails (or a text past 2 GB) marks the buffer failed, and the
// build with it (ColladaXml::MarkBuildFailed): what follows is ignored and
// the text is null, so no part of a list is ever written. Numbers are written in the shortest text that reads back to the
// same value, whatever the process's locale.

#include <libxml/globals.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"

namespace rudsdk_20102 {

class ColladaTextBuffer {
public:
    ColladaTextBuffer() = default;
    // Room for about size bytes before the first growth.
    explicit ColladaTextBuffer(size_t size) { Reserve(size); }
    ~ColladaTextBuffer()
    {
        if (mText)
            xmlFree(mText);
    }
    ColladaTextBuffer(const ColladaTextBuffer&) = delete;
    ColladaTextBuffer& operator=(const ColladaTextBuffer&) = delete;

    void Append(const char* text, size_t length)
    {
        if (mFailed || length == 0)
            return;
        // One byte more stays free for the terminator.
        const size_t needed = mLength + length + 1;
        if (needed > mCapacity && !Reserve(needed > 2 * mCapacity ? needed : 2 * mCapacity))
            return;
        std::memcpy(mText + mLength, text, length);
        mLength += length;
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    void Append(char c) { Append(&c, 1); }
    void AppendNumber(double value)
    {
        char text[krudnumbertext::kMaxNumberText];
        Append(text, krudnumbertext::FormatNumber(text, value));
    }
    void AppendInt(int64_t value)
    {
        char text[krudnumbertext::kMaxNumberText];
        Append(text, krudnumbertext::FormatNumber(text, value));
    }

    bool Failed() const { return mFailed; }
    // The text so far, zero-terminated; null once failed.
    const char* Text()
    {
        if (mFailed || !Reserve(mLength + 1))
            return nullptr;
        mText[mLength] = '\0';
        return mText;
    }
    // The text so far, zero-terminated, handed over: the caller frees it
    // with xmlFree (a text node of the tree does). Null once failed. The
    // buffer is empty afterwards, without room.
    char* TakeText()
    {
        if (!Text())
            return nullptr;
        // Down to the text: the room past it was never touched, but is held.
        void* fitted = xmlRealloc(mText, mLength + 1);
        char* taken = fitted ? static_cast<char*>(fitted) : mText;
        mText = nullptr;
        mLength = mCapacity = 0;
        return taken;
    }
    // Empties the text, keeping its room.
    void Clear() { mLength = 0; }

private:
    // Room for capacity bytes; false, and failed, when it cannot be had.
    bool Reserve(size_t capacity)
    {
        if (mFailed || capacity <= mCapacity)
            return !mFailed;
        void* grown = capacity < kMostBytes ? xmlRealloc(mText, capacity) : nullptr;
        if (!grown) {
            mFailed = true;
            ColladaXml::MarkBuildFailed();
            return false;
        }
        mText = static_cast<char*>(grown);
        mCapacity = capacity;
        return true;
    }

    // libxml2 takes texts of at most 2 GB.
    static constexpr size_t kMostBytes = size_t(INT32_MAX);

    char* mText = nullptr;
    size_t mLength = 0;
    size_t mCapacity = 0;
    bool mFailed = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADATEXTBUFFER_H
