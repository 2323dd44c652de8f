#include "rudfilesdk/formats/dxf/internal/kruddxfpairs.h"

#include <climits>

#include "rudfilesdk/base/internal/krudnumbertext.h"

namespace rudsdk_20102 {

namespace {

// Text format lines are short; a longer one means the file is something
// else, and is refused before it is held.
constexpr size_t kMaxLineLength = 64 * 1024;

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The code of one or two digits alone on its line, the common form: the
// value line's start, with code set; null for any other.
char* ReadShortCode(char* text, char* end, unsigned& code)
{
    if (end - text < 3)
        return nullptr;
    const unsigned first = unsigned(static_cast<unsigned char>(text[0])) - '0';
    const unsigned second = unsigned(static_cast<unsigned char>(text[1])) - '0';
    if (first >= 10)
        return nullptr;
    if (text[1] == '\n') {
        code = first;
        return text + 2;
    }
    if (second >= 10 || text[2] != '\n')
        return nullptr;
    code = first * 10 + second;
    return text + 3;
}

const char* SkipBlanks(const char* text)
{
    while (IsBlank(*text))
        ++text;
    return text;
}

}  // namespace

KRudDxfPairReader::KRudDxfPairReader(KFile& file) : mLines(file, kMaxLineLength) {}

bool KRudDxfPairReader::ReadLine(char*& text, size_t& length)
{
    if (!mLines.ReadLine(text, length)) {
        if (mLines.IsLineTooLong())
            mFailure = eLINE_TOO_LONG;
        else if (mLines.IsOutOfMemory())
            mFailure = eOUT_OF_MEMORY;
        return false;
    }
    if (mLines.LineHoldsNul()) {
        mFailure = eBINARY_DATA;
        return false;
    }
    return true;
}

bool KRudDxfPairReader::Next()
{
    if (mPushedBack) {
        mPushedBack = false;
        return true;
    }
    if (mFailure != eNONE)
        return false;
    mCurrent.mOffset = mLines.Tell();
    mCurrent.mLine = mLines.GetLineNumber();
    if (!ReadPairInPlace() && !ReadPairByLines())
        return false;
    ++mPairCount;
    return true;
}

bool KRudDxfPairReader::ReadPairInPlace()
{
    // The code: spaces (as writers align codes), up to 9 digits and the
    // line end; the value: no control byte, taken without the spaces
    // before it, and no blank after it (which would need a copy). Anything
    // else, a line end not yet held included, is left to the reading line
    // by line.
    char* p = nullptr;
    char* end = nullptr;
    mLines.GetHeldBytes(p, end);
    unsigned code = 0;
    char* value = ReadShortCode(p, end, code);
    if (!value) {
        char* const codeLine = p;
        while (p < end && *p == ' ')
            ++p;
        const char* const digits = p;
        while (p < end && static_cast<unsigned char>(*p - '0') < 10)
            code = code * 10 + unsigned(*p++ - '0');  // wraps past 9 digits, which are refused
        if (p == digits || p - digits > 9 || size_t(p - codeLine) > kMaxLineLength)
            return false;
        if (p < end && *p == '\n')
            value = p + 1;
        else if (end - p >= 2 && p[0] == '\r' && p[1] == '\n')
            value = p + 2;
        else
            return false;
    }
    char* const valueEnd = KRudTextLineReader::FindControlByte(value, end);
    size_t endLength = 1;
    if (valueEnd == end || size_t(valueEnd - value) > kMaxLineLength)
        return false;
    if (*valueEnd == '\r' && end - valueEnd >= 2 && valueEnd[1] == '\n')
        endLength = 2;
    else if (*valueEnd != '\n')
        return false;
    while (value < valueEnd && *value == ' ')
        ++value;
    if (value < valueEnd && valueEnd[-1] == ' ')
        return false;
    mLines.TakeLines(valueEnd, endLength, 2);
    mCode = int(code);
    mValue = value;
    mValueEnd = valueEnd;
    mReadableEnd = end;
    return true;
}

bool KRudDxfPairReader::ReadPairByLines()
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadLine(text, length))
        return false;
    const char* start = SkipBlanks(text);
    const char* next = start;
    // Codes are small decimal numbers; anything else takes the full read.
    int64_t code = 0;
    while (*next >= '0' && *next <= '9' && next - start < 9)
        code = code * 10 + (*next++ - '0');
    if (next == start || (*next && !IsBlank(*next)))
        code = krudnumbertext::ReadInt64(start, text + length, next);
    if (next == start || *SkipBlanks(next)) {
        mFailure = eNO_GROUP_CODE;
        return false;
    }
    mCode = code < INT_MIN ? INT_MIN : code > INT_MAX ? INT_MAX : int(code);
    if (!ReadLine(text, length))
        return false;
    // The line stays as read, since a seek may read it again; a value
    // with blanks after it is copied without them.
    const char* value = SkipBlanks(text);
    const char* end = text + length;
    while (end > value && IsBlank(end[-1]))
        --end;
    if (*end) {
        if (!mTrimmed.AssignCopy(size_t(end - value), value)) {
            mFailure = eOUT_OF_MEMORY;
            return false;
        }
        value = mTrimmed.Buffer();
        end = value + mTrimmed.GetLen();
    }
    mValue = value;
    mValueEnd = end;
    mReadableEnd = end;
    return true;
}

double KRudDxfPairReader::GetDouble() const
{
    return krudnumbertext::ReadDouble(mValue, mReadableEnd);
}

int KRudDxfPairReader::GetInt() const
{
    const int64_t value = krudnumbertext::ReadInt64(mValue, mValueEnd);
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value);
}

KRudDxfPairReader::Position KRudDxfPairReader::Tell() const
{
    if (mPushedBack)
        return mCurrent;
    Position position;
    position.mOffset = mLines.Tell();
    position.mLine = mLines.GetLineNumber();
    return position;
}

void KRudDxfPairReader::Seek(const Position& position)
{
    mPushedBack = false;
    mLines.Seek(position.mOffset, position.mLine);
}

}  // namespace rudsdk_20102
