#ifndef RUDFILESDK_IO_KRUDFILEOUTPUT_H
#define RUDFILESDK_IO_KRUDFILEOUTPUT_H

// KRudFileOutput: one text or binary file a writer makes, written in full
// before it takes the place of the file of its name.
//
// The bytes go to a private file (KFileReplacement) through a buffer of
// the output's own, so that a writer putting out
// millions of short numbers pays one memcpy for each and one system call
// per buffer. Every failure is remembered rather than returned from each
// Put: a writer puts everything, then asks Finish whether all of it
// reached the disk. Only then may Commit rename the file over the target
// (or write it into a device or a pipe there); whatever ends otherwise
// (Abandon, destruction) leaves the target as it was and no private file
// behind:
//
//     KRudFileOutput output;
//     if (!output.Begin("scene.obj")) ...   // nothing made
//     output.Put("v "); output.PutNumber(x); ...
//     bool written = output.Finish();       // flushed and closed
//     if (written) written = output.Commit();
//
// Numbers take the SDK's locale-independent shortest text that reads back
// to the same value (base/krudnumbertext.h).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "rudfilesdk/base/kfilereplacement.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudFileOutput {
public:
    KRudFileOutput();
    // Abandons an output not committed.
    ~KRudFileOutput();
    KRudFileOutput(const KRudFileOutput&) = delete;
    KRudFileOutput& operator=(const KRudFileOutput&) = delete;

    // Abandons an output under way, then makes the private file for target
    // and opens it; false, with nothing made and errno saying why, when
    // either fails. A link at target is followed, or replaced for a name the
    // writer derived (KFileReplacement).
    bool Begin(const char* target,
               KFileReplacement::ELinkAtTarget link = KFileReplacement::eFOLLOW_LINK);
    // Between a successful Begin and the Commit or Abandon that ends it.
    bool IsActive() const { return mReplacement.IsActive(); }
    // Active and not finished: what is put still goes to the file.
    bool IsOpen() const { return mDescriptor >= 0; }
    // The file the content is for, and the private file it goes to (for a
    // library that writes the content itself: Finish first, then let it
    // write the path); empty when not active.
    const KString& GetTarget() const { return mReplacement.GetTarget(); }
    const KString& GetPrivatePath() const { return mReplacement.GetPath(); }
    // The target is a device or a pipe, written into at Commit.
    bool WritesIntoTarget() const { return mReplacement.WritesIntoTarget(); }

    // Appends bytes; nothing once a write failed or after Finish.
    void Put(const char* text, size_t length);
    void Put(const char* text);
    void Put(char character);
    void PutNumber(double value);
    void PutNumber(int64_t value);
    void PutNumber(int value) { PutNumber(static_cast<int64_t>(value)); }

    // A write or the close failed.
    bool HasFailed() const { return mFailed; }
    // Writes what the buffer holds and closes the private file: whether
    // every byte put reached it and the close succeeded. The output stays
    // active for Commit or Abandon.
    bool Finish();
    // Finishes when not finished yet, then puts the private file in the
    // target's place; false (the target kept, the private file gone) when
    // any step failed or the output is not active.
    bool Commit();
    // Removes the private file; nothing when not active.
    void Abandon();

private:
    void Flush();
    void WriteAll(const char* data, size_t length);

    KFileReplacement mReplacement;
    int mDescriptor = -1;
    std::unique_ptr<char[]> mBuffer;
    size_t mUsed = 0;
    bool mFailed = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDFILEOUTPUT_H
