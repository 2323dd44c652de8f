// Test helper: a process-wide locale whose decimal mark is a comma, for the
// tests that check that numbers in files and texts do not follow the locale.
#ifndef TESTS_BASE_KCOMMADECIMALLOCALE_H
#define TESTS_BASE_KCOMMADECIMALLOCALE_H

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace rudsdk_20102 {

// Sets, for the whole process, a locale whose decimal mark is a comma, and
// puts the previous one back at the end. The set-up script generates
// de_DE.UTF-8; IsSet tells whether any such locale could be set. Texts
// written under one locale and read back under the other show what depends
// on it: WriteThenRead runs a write and a read of its result both ways, and
// UseC and UseComma switch between "C" and the comma locale while the
// object lives.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        const char* previous = setlocale(LC_ALL, nullptr);
        mPrevious = previous ? previous : "C";
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (setlocale(LC_ALL, name) && localeconv()->decimal_point[0] == ',') {
                mComma = name;
                return;
            }
        }
        setlocale(LC_ALL, mPrevious.c_str());
    }
    ~CommaDecimalLocale() { setlocale(LC_ALL, mPrevious.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool IsSet() const { return !mComma.empty(); }

    void UseC() const { setlocale(LC_ALL, "C"); }
    void UseComma() const {
        if (IsSet()) setlocale(LC_ALL, mComma.c_str());
    }

    // read(write()), with write under the comma locale and read under "C",
    // then the other way round.
    template <class Write, class Read>
    void WriteThenRead(Write write, Read read) const {
        for (const bool commaFirst : {true, false}) {
            SCOPED_TRACE(commaFirst ? "written under the comma locale, read under \"C\""
                                    : "written under \"C\", read under the comma locale");
            commaFirst ? UseComma() : UseC();
            const auto written = write();
            commaFirst ? UseC() : UseComma();
            read(written);
        }
    }

private:
    std::string mPrevious;
    std::string mComma;
};

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KCOMMADECIMALLOCALE_H
