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

#include "rudfilesdk/base/krudsyntax.h"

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
    int64_t TakeLongLong() {
        char code;
        const unsigned char* payload;
        uint64_t size;
        if (!Take(code, payload, size) || size < sizeof(int64_t)) return 0;
        return krudsyntax::LoadNumber<int64_t>(payload, mSwap);
    }
    double TakeDouble() {
        char code;
        const unsigned char* payload;
        uint64_t size;
        if (!Take(code, payload, size)) return 0.0;
        if (code == 'D') return krudsyntax::LoadNumber<double>(payload, mSwap);
        if (code == 'F') return krudsyntax::LoadNumber<float>(payload, mSwap);
        return 0.0;
    }
    char TakeChar() {
        char code;
        const unsigned char* payload;
        uint64_t size;
        if (!Take(code, payload, size)) return 0;
        return code == 'C' ? static_cast<char>(payload[0]) : 0;
    }

private:
    uint32_t Position(int pIndex) const {
        return mStride ? 1 + static_cast<uint32_t>(pIndex) * mStride : mPositions[pIndex];
    }
    // Moves past the value at the cursor, giving its code, payload and
    // payload size (the bytes up to the next value); false past the last
    // value.
    bool Take(char& pCode, const unsigned char*& pPayload, uint64_t& pSize) {
        if (!mCursor || *mCursor >= mCount) return false;
        const int index = (*mCursor)++;
        const uint32_t position = Position(index);
        const uint64_t next = index + 1 < mCount ? Position(index + 1) - 1 : mByteCount;
        pCode = static_cast<char>(mBytes[position - 1]);
        pPayload = mBytes + position;
        pSize = next - position;
        return true;
    }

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
