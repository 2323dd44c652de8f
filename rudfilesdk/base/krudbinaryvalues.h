#ifndef RUDFILESDK_BASE_KRUDBINARYVALUES_H
#define RUDFILESDK_BASE_KRUDBINARYVALUES_H

// A reader's direct hold on the binary values of the field instance a KRud
// is reading, for loops that take many small values in a row (curve keys:
// a time, a value and letters per key). Each KRud read looks the current
// instance up again and goes through the syntax checks; this view binds to
// the instance once and then steps through its values. It reads exactly
// what the KRud calls of the same names read, and shares their cursor:
// values taken here are gone for the KRud calls too, and the other way
// round. Valid while the KRud stays on the same instance.
//
// It binds only in binary files; unbound (in ASCII files, or with no
// current instance) every call answers as past the last value.

#include <cstdint>

namespace rudsdk_20102 {

class KRud;

class KRudBinaryValues {
public:
    explicit KRudBinaryValues(KRud& pRud);

    bool IsBound() const { return mCursor != nullptr; }

    // As KRud::FieldReadGetType: the code of the value at the cursor, 'S'
    // past the last one.
    char PeekType() const {
        if (!mCursor || *mCursor >= mCount) return 'S';
        return static_cast<char>(mBytes[Position(*mCursor) - 1]);
    }
    // As KRud::FieldReadLongLong, FieldReadDouble and FieldReadChar.
    int64_t TakeLongLong();
    double TakeDouble();
    char TakeChar();

private:
    uint32_t Position(int pIndex) const {
        return mStride ? 1 + static_cast<uint32_t>(pIndex) * mStride : mPositions[pIndex];
    }
    // Moves past the value at the cursor, giving its code, payload and
    // payload size; false past the last value.
    bool Take(char& pCode, const unsigned char*& pPayload, uint64_t& pSize);

    const unsigned char* mBytes = nullptr;
    uint32_t mByteCount = 0;
    const uint32_t* mPositions = nullptr;
    uint32_t mStride = 0;
    int mCount = 0;
    int* mCursor = nullptr;
    bool mSwap = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDBINARYVALUES_H
