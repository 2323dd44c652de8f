/*
 * Rethrows the exception being handled to sort it by type; std::bad_alloc is caught before its
 * base std::exception, which would otherwise take it.
 */
#include "rudfilesdk/io/krudguardedcall.h"

#include <exception>
#include <new>

namespace rudsdk_20102 {

void KRudSetExceptionError(KError& error, const KRudExceptionCodes& codes) noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        error.SetLastErrorID(codes.mOutOfMemory);
    } catch (const std::exception& exception) {
        error.SetLastError(codes.mOther, exception.what());
    } catch (...) {
        error.SetLastErrorID(codes.mOther);
    }
}

}  // namespace rudsdk_20102
