// Internal to the Collada writer: element text built piece by piece.
#ifndef RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADATEXTBUFFER_H
#define RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADATEXTBUFFER_H

// The number lists of a large mesh are texts of hundreds of megabytes: each
// is built in one block that doubles as it grows, and handed to the tree in
// one copy. A growth that fails (or a text past 2 GB) marks the buffer
// failed: what follows is ignored and the text is null, so no part of a
// list is ever written. Numbers are written in the shortest text that reads
// back to the same value, whatever the process's locale.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudnumbertext.h"

namespace rudsdk_20102 {

class ColladaTextBuffer {
public:
    ColladaTextBuffer() = default;
    // Room for about size bytes before the first growth.
    explicit ColladaTextBuffer(size_t size)
    {
        if (size < size_t(INT32_MAX))
            mFailed = mText.SetCapacity(static_cast<int>(size)) < 0;
    }

    void Append(const char* text, size_t length)
    {
        if (mFailed || length == 0)
            return;
        const size_t count = size_t(mText.GetCount());
        // One byte more stays free for the terminator.
        const size_t needed = count + length + 1;
        if (needed >= size_t(INT32_MAX)) {
            mFailed = true;
            return;
        }
        if (needed > size_t(mText.GetCapacity())) {
            const size_t doubled = 2 * size_t(mText.GetCapacity());
            const size_t capacity = doubled > needed && doubled < size_t(INT32_MAX) ? doubled : needed;
            if (mText.SetCapacity(static_cast<int>(capacity)) < 0) {
                mFailed = true;
                return;
            }
        }
        const int at = mText.AddMultiple(static_cast<int>(length));
        std::memcpy(mText.GetArray() + at, text, length);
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
        Append('\0');
        if (mFailed)
            return nullptr;
        mText.Truncate(mText.GetCount() - 1);
        return mText.GetArray();
    }
    // Empties the text, keeping its room.
    void Clear() { mText.Truncate(0); }

private:
    KArrayTemplate<char> mText;
    bool mFailed = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_COLLADA_KRUDCOLLADATEXTBUFFER_H
