#include "rudfilesdk/base/kerror.h"

namespace rudsdk_20102 {

KError::KError(const char* const* texts, int textCount)
    : mTextCount(textCount), mTexts(texts) {}

void KError::SetLastErrorID(int code) {
    mLastErrorID = code;
    // The table is the owner's static data; a code it does not cover must not
    // read past its end.
    const bool inTable = mTexts && code >= 0 && code < mTextCount;
    mLastErrorText = inTable && mTexts[code] ? mTexts[code] : "";
}

void KError::SetLastError(int code, const char* text) {
    mLastErrorID = code;
    mCallerText = text ? text : "";
    mLastErrorText = mCallerText.Buffer();
}

void KError::ClearLastError() {
    mLastErrorID = -1;
    mLastErrorText = "";
}

}  // namespace rudsdk_20102
