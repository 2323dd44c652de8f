/*
 * Collects output in a 64 KiB buffer and writes it to the path a file replacement provides. Begin
 * opens that file, the Put functions fill the buffer, and Commit finishes the file before it
 * commits the replacement. After a failed write further output is dropped silently, and Finish or
 * Commit reports the failure.
 */
#include "rudfilesdk/io/krudfileoutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"

namespace rudsdk_20102 {

namespace {

constexpr size_t kBufferSize = 1 << 16;

}  // namespace

KRudFileOutput::KRudFileOutput() : mBuffer(new char[kBufferSize]) {}

KRudFileOutput::~KRudFileOutput() { Abandon(); }

bool KRudFileOutput::Begin(const char* target, KFileReplacement::ELinkAtTarget link)
{
    Abandon();
    if (!mReplacement.Begin(target, link))
        return false;
    mDescriptor = open(mReplacement.GetPath().Buffer(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (mDescriptor < 0) {
        // Abandon may change errno, so the reason open gave is kept for the caller.
        const int reason = errno;
        mReplacement.Abandon();
        errno = reason;
        return false;
    }
    return true;
}

void KRudFileOutput::Put(const char* text, size_t length)
{
    if (mDescriptor < 0 || mFailed)
        return;
    // With 65,000 bytes held, 1,000 more would pass 65,536: the held bytes go out first, which
    // keeps the order. A text larger than the whole buffer bypasses it.
    if (mUsed + length > kBufferSize) {
        Flush();
        if (length > kBufferSize) {
            WriteAll(text, length);
            return;
        }
    }
    memcpy(mBuffer.get() + mUsed, text, length);
    mUsed += length;
}

void KRudFileOutput::Put(const char* text) { Put(text, strlen(text)); }

void KRudFileOutput::Put(char character) { Put(&character, 1); }

void KRudFileOutput::PutNumber(double value)
{
    // FormatNumber writes straight into the buffer, so room for the longest number is made
    // beforehand.
    if (mUsed + krudnumbertext::kMaxNumberText > kBufferSize)
        Flush();
    if (mDescriptor >= 0 && !mFailed)
        mUsed += krudnumbertext::FormatNumber(mBuffer.get() + mUsed, value);
}

void KRudFileOutput::PutNumber(int64_t value)
{
    if (mUsed + krudnumbertext::kMaxNumberText > kBufferSize)
        Flush();
    if (mDescriptor >= 0 && !mFailed)
        mUsed += krudnumbertext::FormatNumber(mBuffer.get() + mUsed, value);
}

void KRudFileOutput::Flush()
{
    WriteAll(mBuffer.get(), mUsed);
    mUsed = 0;
}

void KRudFileOutput::WriteAll(const char* data, size_t length)
{
    while (length > 0 && !mFailed) {
        const ssize_t written = write(mDescriptor, data, length);
        // A write may take only part of the data, so the loop goes on with the rest. An
        // interrupted call is repeated.
        if (written > 0) {
            data += written;
            length -= static_cast<size_t>(written);
        } else if (!(written < 0 && errno == EINTR)) {
            mFailed = true;
        }
    }
}

bool KRudFileOutput::Finish()
{
    if (mDescriptor >= 0) {
        Flush();
        // Closing can report a write error that came late, so its result counts too.
        if (close(mDescriptor) != 0)
            mFailed = true;
        // Lets Commit call Finish again without closing the descriptor twice.
        mDescriptor = -1;
    }
    return IsActive() && !mFailed;
}

bool KRudFileOutput::Commit()
{
    if (!Finish()) {
        Abandon();
        return false;
    }
    const bool committed = mReplacement.Commit();
    mFailed = false;
    return committed;
}

void KRudFileOutput::Abandon()
{
    if (mDescriptor >= 0)
        close(mDescriptor);
    mDescriptor = -1;
    mUsed = 0;
    mFailed = false;
    mReplacement.Abandon();
}

}  // namespace rudsdk_20102
