// Internal header of the DXF plug-in: the group-code pairs of a text DXF
// file.
#ifndef RUDFILESDK_FORMATS_DXF_INTERNAL_KRUDDXFPAIRS_H
#define RUDFILESDK_FORMATS_DXF_INTERNAL_KRUDDXFPAIRS_H

#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krudtextlinereader.h"

namespace rudsdk_20102 {

class KFile;

// A pair is two lines: the group code, an integer, and the value, taken
// without the blanks around it. The value lives until the next pair is
// read; callers that keep it copy it.
class KRudDxfPairReader {
public:
    // Where a pair starts, to come back to it.
    struct Position {
        int64_t mOffset = -1;
        int64_t mLine = 0;
        bool IsSet() const { return mOffset >= 0; }
    };

    enum EFailure { eNONE, eNO_GROUP_CODE, eBINARY_DATA, eLINE_TOO_LONG, eOUT_OF_MEMORY };

    // Reads from the file's current position.
    explicit KRudDxfPairReader(KFile& file);

    // The next pair; false at the end of the file (also inside a pair) and
    // when GetFailure tells of a fault.
    bool Next();
    // The next call to Next gives the current pair again.
    void PushBack() { mPushedBack = true; }
    // The next pair of the entity under way: false, with the pair pushed
    // back, at its code 0, and at the end of the file.
    bool NextInEntity()
    {
        if (!Next())
            return false;
        if (mCode != 0)
            return true;
        PushBack();
        return false;
    }

    int GetCode() const { return mCode; }
    const char* GetValue() const { return mValue; }
    size_t GetValueLength() const { return size_t(mValueEnd - mValue); }
    // A value holds no NUL (such a line is refused): its length tells most
    // values apart before a byte is compared.
    bool ValueIs(const char* text) const
    {
        const size_t length = std::strlen(text);
        return GetValueLength() == length && std::memcmp(mValue, text, length) == 0;
    }
    bool Is(int code, const char* text) const { return mCode == code && ValueIs(text); }
    // The value's number, as the C library reads one at its start; 0 when
    // it holds none.
    double GetDouble() const;
    // The same as an integer, saturated to int.
    int GetInt() const;

    // The place of the next pair, a pushed back one included.
    Position Tell() const;
    void Seek(const Position& position);

    EFailure GetFailure() const { return mFailure; }
    int64_t GetLineNumber() const { return mLines.GetLineNumber(); }
    // Pairs read so far, pushed back ones counted once.
    int64_t GetPairCount() const { return mPairCount; }

private:
    // The common pair straight from the bytes held; false, with nothing
    // read, for any other, which ReadPairByLines then reads.
    bool ReadPairInPlace();
    bool ReadPairByLines();
    bool ReadLine(char*& text, size_t& length);

    KRudTextLineReader mLines;
    int mCode = 0;
    const char* mValue = "";
    KString mTrimmed;
    const char* mValueEnd = mValue;
    // Up to where the bytes from the value on may be read, its NUL and
    // beyond: number reads take several bytes at a time.
    const char* mReadableEnd = nullptr;
    Position mCurrent;  // where the current pair started
    bool mPushedBack = false;
    EFailure mFailure = eNONE;
    int64_t mPairCount = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_DXF_INTERNAL_KRUDDXFPAIRS_H
