/*
 * Cuts the text of OBJ files and their material libraries into statements: a keyword, its argument
 * and the end of that argument. Next takes a line, trims it, joins it with the lines it continues
 * on and parts it in place by writing NULs, so a statement points into the line's own text or into
 * mJoined. It returns false both at the end of the file and on a failure, and mFailure tells the
 * two apart. The free functions read numbers and cut comments from such text.
 */
#include "rudfilesdk/formats/obj/internal/krudobjstatements.h"

#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"

namespace rudsdk_20102 {

namespace {

// The end of text without its trailing blanks, made its NUL.
char* TrimEnd(char* text, char* end)
{
    while (end > text && KRudObjIsBlank(end[-1]))
        --end;
    *end = '\0';
    return end;
}

}  // namespace

// A '#' starts a comment only at the start of the text or after a blank, so "wood#2 # old" becomes
// "wood#2" and a name may hold the sign.
char* KRudObjCutComment(char* text, char* end)
{
    for (char* hash = text; (hash = static_cast<char*>(std::memchr(hash, '#', size_t(end - hash))));
         ++hash) {
        if (hash == text || KRudObjIsBlank(hash[-1]))
            return TrimEnd(text, hash);
    }
    return end;
}

// Stops at the first word that is no number and leaves the rest of values untouched, so callers
// preset their defaults: "1 2 x" with count 3 returns 2 and keeps values[2].
int KRudObjReadNumbers(const char* text, const char* end, double* values, int count)
{
    int read = 0;
    while (read < count) {
        text = KRudObjSkipBlanks(text);
        const char* next = text;
        const double value = krudnumbertext::ReadDouble(text, end, next);
        if (next == text)
            break;
        values[read++] = value;
        text = next;
    }
    return read;
}

int64_t KRudObjReadInteger(const char* text, const char* end, const char*& next)
{
    return krudnumbertext::ReadInt64(text, end, next);
}

KRudObjStatementReader::KRudObjStatementReader(KFile& file, EKind kind)
    : mLines(file), mKind(kind)
{
}

bool KRudObjStatementReader::Next(KRudObjStatement& statement)
{
    for (;;) {
        char* text = nullptr;
        size_t length = 0;
        if (!mLines.ReadLine(text, length)) {
            if (mLines.IsOutOfMemory())
                mFailure = eOUT_OF_MEMORY;
            return false;
        }
        // Text never holds a NUL; a library's line simply ends at one.
        if (mKind == eOBJ && mLines.LineHoldsNul()) {
            mFailure = eBINARY_DATA;
            return false;
        }
        // Taken before any joining, so a statement over several lines carries the number of its
        // first.
        statement.mLine = mLines.GetLineNumber();
        char* end = TrimEnd(text, text + length);
        if (mKind == eOBJ && end > text && end[-1] == '\\') {
            length = size_t(end - text);
            if (!JoinContinuations(text, length))
                return false;
            end = TrimEnd(text, text + length);
        }
        char* keyword = const_cast<char*>(KRudObjSkipBlanks(text));
        if (keyword == end)
            continue;
        char* keywordEnd = const_cast<char*>(KRudObjSkipWord(keyword));
        char* argument = keywordEnd;
        if (keywordEnd < end) {
            *keywordEnd = '\0';
            argument = const_cast<char*>(KRudObjSkipBlanks(keywordEnd + 1));
        }
        if (mKind == eOBJ && keyword[0] != '#')
            end = KRudObjCutComment(argument, end);
        statement.mKeyword = keyword;
        statement.mArgument = argument;
        statement.mEnd = end;
        return true;
    }
}

// Needs text to end in its backslash, with length above 0, and hands back the joined text in
// mJoined, which the next join overwrites.
bool KRudObjStatementReader::JoinContinuations(char*& text, size_t& length)
{
    mJoined.Truncate(0);
    const auto append = [this](const char* bytes, size_t count) {
        const int64_t needed = int64_t(mJoined.GetCount()) + int64_t(count) + 1;
        if (needed > INT32_MAX - 8) {
            mFailure = eOUT_OF_MEMORY;
            return false;
        }
        if (needed > mJoined.GetCapacity()) {
            const int64_t doubled = 2 * int64_t(mJoined.GetCapacity());
            // Doubling keeps many short lines from copying the text each time: at capacity 100 a
            // need of 120 gives 200, a need of 300 gives 300.
            const int64_t capacity = doubled > needed && doubled < INT32_MAX - 8 ? doubled : needed;
            if (mJoined.SetCapacity(int(capacity)) < 0) {
                mFailure = eOUT_OF_MEMORY;
                return false;
            }
        }
        const int at = mJoined.AddMultiple(int(count));
        if (at < 0) {
            mFailure = eOUT_OF_MEMORY;
            return false;
        }
        std::memcpy(mJoined.GetArray() + at, bytes, count);
        return true;
    };
    if (!append(text, length))
        return false;
    // The backslash becomes a blank and the next line follows it; the end
    // of the file ends the joining.
    for (;;) {
        // The last byte is a backslash on every pass: the caller saw to the first, the check below
        // to the later ones.
        mJoined[mJoined.GetCount() - 1] = ' ';
        char* next = nullptr;
        size_t nextLength = 0;
        if (!mLines.ReadLine(next, nextLength)) {
            if (mLines.IsOutOfMemory()) {
                mFailure = eOUT_OF_MEMORY;
                return false;
            }
            break;
        }
        if (mLines.LineHoldsNul()) {
            mFailure = eBINARY_DATA;
            return false;
        }
        if (!append(next, nextLength))
            return false;
        int count = mJoined.GetCount();
        while (count > 0 && KRudObjIsBlank(mJoined[count - 1]))
            --count;
        mJoined.Truncate(count);
        // Nothing is left when a lone backslash is followed by a blank line; Next then passes over
        // the empty text.
        if (count == 0 || mJoined[count - 1] != '\\')
            break;
    }
    if (!append("", 1))
        return false;
    text = mJoined.GetArray();
    length = size_t(mJoined.GetCount() - 1);
    return true;
}

}  // namespace rudsdk_20102
