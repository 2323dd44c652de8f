/*
 * Formats into the object's own array first, and a second time into a heap block only when the
 * first pass reports a length that does not fit.
 */
#include "rudfilesdk/base/kformattedtext.h"

#include <cstdio>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

KFormattedText::KFormattedText(const char* pFormat, va_list pArguments)
    : mText(mInline), mLength(0), mValid(false) {
    mInline[0] = '\0';
    if (!pFormat) {
        return;
    }
    va_list lRetry;
    // The first vsnprintf uses up pArguments, so a second pass needs this copy.
    va_copy(lRetry, pArguments);
    int lLength = vsnprintf(mInline, kInlineSize, pFormat, pArguments);
    // 16383 characters still fit with their NUL; 16384 do not.
    if (lLength >= 0 && static_cast<size_t>(lLength) < kInlineSize) {
        mLength = static_cast<size_t>(lLength);
        mValid = true;
    } else if (lLength >= 0) {
        char* lBlock = static_cast<char*>(KMalloc(static_cast<size_t>(lLength) + 1));
        if (lBlock) {
            vsnprintf(lBlock, static_cast<size_t>(lLength) + 1, pFormat, lRetry);
            mText = lBlock;
            mLength = static_cast<size_t>(lLength);
            mValid = true;
        }
    }
    va_end(lRetry);
    // After a failed allocation the array still holds the cut text.
    if (!mValid) {
        mInline[0] = '\0';
    }
}

KFormattedText::~KFormattedText() {
    if (mText != mInline) {
        KFree(mText);
    }
}

}  // namespace rudsdk_20102
