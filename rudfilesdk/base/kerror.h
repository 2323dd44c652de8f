#ifndef RUDFILESDK_BASE_KERROR_H
#define RUDFILESDK_BASE_KERROR_H

// KError: the error holder an SDK object embeds to say why an operation
// failed.
//
// An operation returns a success flag, a count or an empty handle; the caller
// then reads the holder's last error code (-1 for none) and its text. The
// owner passes its own table of messages, indexed by error code; the table is
// static data of the owner and is only referred to: a code's text is read
// from it in place, so setting a code copies nothing.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KError {
public:
    // texts: the owner's messages, indexed by code; textCount: their number.
    KError(const char* const* texts, int textCount);
    KError(const KError&) = delete;
    KError& operator=(const KError&) = delete;

    // Stores the code; the text is the table's message for it. A code outside
    // the table (or a null table entry) gives an empty text.
    void SetLastErrorID(int code);
    // Stores the code and the caller's complete message; the table is not
    // consulted. A null text reads as empty.
    void SetLastError(int code, const char* text);
    // Back to "no error": code -1, text "".
    void ClearLastError();

    int GetLastErrorID() const { return mLastErrorID; }
    const char* GetLastErrorString() const { return mLastErrorText; }

private:
    int mLastErrorID = -1;
    int mTextCount;
    // The current text: a table entry, "" or mCallerText's.
    const char* mLastErrorText = "";
    KString mCallerText;
    const char* const* mTexts;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KERROR_H
