// Test helper: a process-wide locale whose decimal mark is a comma, for the
// tests that check that numbers in files and texts do not follow the locale.
#ifndef TESTS_BASE_KCOMMADECIMALLOCALE_H
#define TESTS_BASE_KCOMMADECIMALLOCALE_H

#include <clocale>
#include <string>

namespace rudsdk_20102 {

// Sets, for the whole process, a locale whose decimal mark is a comma, and
// puts the previous one back at the end. The set-up script generates
// de_DE.UTF-8; IsSet tells whether any such locale could be set.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        const char* previous = setlocale(LC_ALL, nullptr);
        mPrevious = previous ? previous : "C";
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (setlocale(LC_ALL, name) && localeconv()->decimal_point[0] == ',') {
                mSet = true;
                return;
            }
        }
        setlocale(LC_ALL, mPrevious.c_str());
    }
    ~CommaDecimalLocale() { setlocale(LC_ALL, mPrevious.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool IsSet() const { return mSet; }

private:
    std::string mPrevious;
    bool mSet = false;
};

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KCOMMADECIMALLOCALE_H
