// Internal header of the OBJ plug-in: the statements of OBJ files and
// material libraries, and the word and number reads over their arguments.
#ifndef RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJSTATEMENTS_H
#define RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJSTATEMENTS_H

#include <cstdint>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/io/krudtextlinereader.h"

namespace rudsdk_20102 {

class KFile;

// One statement: its keyword and the rest, both NUL-terminated; the
// argument starts at a word (or is empty) and ends without blanks.
struct KRudObjStatement {
    const char* mKeyword;
    char* mArgument;
    const char* mEnd;  // the argument's NUL
    int64_t mLine;     // where the statement starts
};

// Blanks separate words: space, tab, vertical tab, form feed.
inline bool KRudObjIsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline const char* KRudObjSkipBlanks(const char* text)
{
    while (KRudObjIsBlank(*text))
        ++text;
    return text;
}

inline const char* KRudObjSkipWord(const char* text)
{
    while (*text && !KRudObjIsBlank(*text))
        ++text;
    return text;
}

// A 1-based index into a list of count items, or one counted back from
// its end when negative; -1 when it names none.
inline int KRudObjResolveIndex(int64_t index, int count)
{
    if (index >= 1 && index <= count)
        return int(index - 1);
    if (index < 0 && index >= -int64_t(count))
        return int(count + index);
    return -1;
}

// Cuts text, which ends at end, at its first word that starts with "#",
// and the blanks before it; the new end.
char* KRudObjCutComment(char* text, char* end);

// Reads up to count numbers, each after blanks, stopping at the first word
// that is not one; the numbers read.
int KRudObjReadNumbers(const char* text, const char* end, double* values, int count);

// The integer at the start of text, saturated to the range of int64_t;
// next is text when there is none.
int64_t KRudObjReadInteger(const char* text, const char* end, const char*& next);

class KRudObjStatementReader {
public:
    // An OBJ file's statements join continuation lines (a trailing
    // backslash) and lose their comments (from a word starting with "#");
    // a library's lines are taken as they stand.
    enum EKind { eOBJ, eLIBRARY };

    // Reads from the file's current position.
    KRudObjStatementReader(KFile& file, EKind kind);

    // The next statement; false at the end of the file, and when
    // GetFailure tells of a fault.
    bool Next(KRudObjStatement& statement);

    enum EFailure { eNONE, eBINARY_DATA, eOUT_OF_MEMORY };
    EFailure GetFailure() const { return mFailure; }
    int64_t GetLineNumber() const { return mLines.GetLineNumber(); }
    // Whether the file ended inside a line (KRudTextLineReader).
    bool EndsInsideLine() const { return mLines.EndsInsideLine(); }

private:
    // Appends the next lines while the text ends with a backslash; false
    // when memory runs out.
    bool JoinContinuations(char*& text, size_t& length);

    KRudTextLineReader mLines;
    EKind mKind;
    EFailure mFailure = eNONE;
    KArrayTemplate<char> mJoined;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_OBJ_INTERNAL_KRUDOBJSTATEMENTS_H
