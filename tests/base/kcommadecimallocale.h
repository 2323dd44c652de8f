#ifndef TESTS_BASE_KCOMMADECIMALLOCALE_H
#define TESTS_BASE_KCOMMADECIMALLOCALE_H

// Sets, for the whole process, a locale whose decimal mark is a comma (the
// de_DE locale scripts/setup.sh generates, else another that has one), and
// puts the previous locale back at the end. Texts written under one locale
// and read back under the other show what depends on it: WriteThenRead runs
// a write and a read of its result both ways, and UseC and UseComma switch
// between "C" and the comma locale while the object lives.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace rudsdk_20102 {

class KCommaDecimalLocale {
public:
    KCommaDecimalLocale() {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        mPrevious = previous ? previous : "C";
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                mComma = name;
                return;
            }
        }
        std::setlocale(LC_ALL, mPrevious.c_str());
    }
    ~KCommaDecimalLocale() { std::setlocale(LC_ALL, mPrevious.c_str()); }
    KCommaDecimalLocale(const KCommaDecimalLocale&) = delete;
    KCommaDecimalLocale& operator=(const KCommaDecimalLocale&) = delete;

    // False when this machine has no locale with a decimal comma: the
    // process keeps its locale, and the test should be skipped.
    bool IsSet() const { return !mComma.empty(); }

    void UseC() const { std::setlocale(LC_ALL, "C"); }
    void UseComma() const {
        if (IsSet()) std::setlocale(LC_ALL, mComma.c_str());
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
