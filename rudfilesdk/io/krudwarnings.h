#ifndef RUDFILESDK_IO_KRUDWARNINGS_H
#define RUDFILESDK_IO_KRUDWARNINGS_H

// KRudWarnings: the warning text a reader or writer gathers as it goes.
//
// Warnings are appended one after another, each ending in its own newline,
// to a buffer that grows geometrically: a reader that warns once per record
// builds its text in time linear in the text's length.
//
// A kind of problem that can come once per record of a file (names longer
// than their field, damaged meshes ...) is worded a bounded number of
// times. The site asks Names(kind) before it words an occurrence; past the
// first kNamedPerKind the occurrence is only counted, and the text ends
// with a line per such kind: "... and 3,996 more names longer than their
// field".

#include <cstdint>
#include <string>
#include <vector>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudWarnings {
public:
    // How many occurrences of one kind are worded.
    static constexpr int kNamedPerKind = 4;

    KRudWarnings& operator+=(const char* text);
    KRudWarnings& operator+=(const KString& text);
    KRudWarnings& operator+=(char c);
    KRudWarnings& AppendInt(int value);

    // True for the first kNamedPerKind occurrences of kind, which the
    // caller then words; false after them: the occurrence is counted. kind
    // is a plural phrase for the problem, which both tells kinds apart and
    // ends their count line; it must outlive the warnings (a literal).
    bool Names(const char* kind);

    // The warnings, then the count line of each kind that had more
    // occurrences than were worded.
    KString GetText() const;
    void Clear();

private:
    struct Kind {
        const char* mPhrase;
        int64_t mCount;
    };

    std::string mText;
    std::vector<Kind> mKinds;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDWARNINGS_H
