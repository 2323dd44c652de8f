#ifndef RUDFILESDK_IO_KRUDGUARDEDCALL_H
#define RUDFILESDK_IO_KRUDGUARDEDCALL_H

// KRudGuardedCall: the last guard of a public operation against an
// exception.
//
// The SDK reports failures by results and error objects, never by
// exceptions; yet what an operation does may throw: std::bad_alloc from a
// container that cannot grow, the standard library's length and range
// errors. An operation that must not let one reach its caller runs its work
// through KRudGuardedCall, which turns an exception into a false result and
// an error that says why, and lets the operation undo what the work left
// half done:
//
//     return KRudGuardedCall(mError, {eOUT_OF_MEMORY, eUNIDENTIFIED_ERROR},
//                            [&] { return WriteEverything(); },
//                            [&] { DiscardWhatWasWritten(); });

#include <utility>

#include "rudfilesdk/base/kerror.h"

namespace rudsdk_20102 {

// The codes of an owner's error table that an exception becomes.
struct KRudExceptionCodes {
    // For std::bad_alloc: the table's text, as setting a code copies no
    // text, which there may be no memory for.
    int mOutOfMemory;
    // For any other exception, with its own text when it has one.
    int mOther;
};

// Sets error for the exception being handled: call it in a catch block only.
void KRudSetExceptionError(KError& error, const KRudExceptionCodes& codes) noexcept;

// An abandon step for work that leaves nothing half done.
struct KRudNothingToAbandon {
    void operator()() const noexcept {}
};

// work()'s result, or false when an exception leaves it: error then says
// why, and abandon() has run. An exception that leaves abandon too is let
// go: what it could not undo stays as it is, and the error is already set.
template <class Work, class Abandon = KRudNothingToAbandon>
bool KRudGuardedCall(KError& error, const KRudExceptionCodes& codes, Work&& work,
                     Abandon&& abandon = {}) noexcept
{
    try {
        return std::forward<Work>(work)();
    } catch (...) {
        KRudSetExceptionError(error, codes);
    }
    try {
        std::forward<Abandon>(abandon)();
    } catch (...) {
    }
    return false;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDGUARDEDCALL_H
