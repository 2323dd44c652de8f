#ifndef RUDFILESDK_BASE_AWUTIL_H
#define RUDFILESDK_BASE_AWUTIL_H

// System error texts, the SDK's exception type and a mutex holder.

#include <memory>

#include "rudfilesdk/base/awstring.h"

namespace rudsdk_20102 {
namespace awUtil {

// The system's text for an error number (errno values on this platform), or
// "An unknown WIN32 error occurred: <code>" when the system has none.
awString::IString Win32ErrorText(int code);
// Win32ErrorText of the calling thread's last error (errno).
awString::IString LastWin32ErrorText();

// The one exception the SDK throws of its own: a code and an optional message.
class Error {
public:
    Error(int code, const awString::IString* message);
    Error(const Error& other);
    Error& operator=(const Error& other);
    virtual ~Error();

    // An error whose message is `format` formatted with the arguments; an
    // empty or null format gives no message.
    static Error ErrorFromMessage(int code, const wchar_t* format, ...);

    int GetCode() const { return mCode; }
    // The message, or null when there is none.
    const awString::IString* GetMessage() const { return mMessage.get(); }

private:
    int mCode;
    std::unique_ptr<awString::IString> mMessage;
};

// Owns one system mutex for its whole life. Construction throws Error
// (code 1, the system's text) when the mutex cannot be made.
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

private:
    struct Holder;
    std::unique_ptr<Holder> mHolder;
};

}  // namespace awUtil
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_AWUTIL_H
