/*
 * Turns system error numbers into wide texts, carries them in exceptions, and makes mutexes that
 * throw such an exception when their allocation fails. Text lookup asks the system first, then
 * falls back to a fixed sentence with the number. An Error owns its own copy of the message, so
 * the caller's string may go away.
 */
#include "rudfilesdk/base/awutil.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>

namespace rudsdk_20102 {
namespace awUtil {

awString::IString Win32ErrorText(int code) {
    awString::IString text;
    // strerror_r answers every number ("Unknown error 12345"); only numbers
    // with a symbolic name are ones the system knows.
    if (strerrorname_np(code)) {
        char buffer[256];
        const char* message = strerror_r(code, buffer, sizeof buffer);
        // A failed or empty conversion returns -1 and drops to the fallback.
        if (text.Format(L"%s", message) > 0)
            return text;
    }
    // The sentence takes 33 characters and an int at most 11 (-2147483648), so 44 and the
    // terminator fit.
    wchar_t fallback[63];
    awString::WideFormat(fallback, 63, L"An unknown WIN32 error occurred: %d", code);
    return awString::IString(fallback);
}

awString::IString LastWin32ErrorText() { return Win32ErrorText(errno); }

Error::Error(int code, const awString::IString* message)
    : mCode(code), mMessage(message ? new awString::IString(*message) : nullptr) {}

Error::Error(const Error& other) : Error(other.mCode, other.mMessage.get()) {}

Error& Error::operator=(const Error& other) {
    if (this != &other) {
        mCode = other.mCode;
        mMessage.reset(other.mMessage ? new awString::IString(*other.mMessage) : nullptr);
    }
    return *this;
}

Error::~Error() = default;

Error Error::ErrorFromMessage(int code, const wchar_t* format, ...) {
    Error error(code, nullptr);
    if (format && *format) {
        // Made before formatting, so when FormatVa returns -1 the message is an empty string, not
        // null.
        error.mMessage.reset(new awString::IString);
        va_list arguments;
        va_start(arguments, format);
        error.mMessage->FormatVa(format, arguments);
        va_end(arguments);
    }
    return error;
}

struct Mutex::Holder {
    std::mutex mMutex;
};

// With nothrow, a failed allocation shows as null and becomes an Error instead of std::bad_alloc.
Mutex::Mutex() : mHolder(new (std::nothrow) Holder) {
    if (!mHolder) {
        const awString::IString text = Win32ErrorText(ENOMEM);
        throw Error(1, &text);
    }
}

Mutex::~Mutex() = default;

namespace {
// The process-wide system mutex, made before the program's entry function.
const Mutex gSystemMutex;
}  // namespace

}  // namespace awUtil
}  // namespace rudsdk_20102
