#ifndef TESTS_FORMATS_SUPPORT_KHOSTILEOPTIONVALUES_H
#define TESTS_FORMATS_SUPPORT_KHOSTILEOPTIONVALUES_H

// What no numeric import or export option should hold, and a caller may
// set all the same: each table of a format's numeric options runs its
// reader or writer with every one of them.

#include <limits>

namespace rudsdk_20102 {

struct KHostileOptionValue {
    const char* mName;
    double mValue;
};

inline constexpr KHostileOptionValue kHostileOptionValues[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"-inf", -std::numeric_limits<double>::infinity()},
    {"+inf", std::numeric_limits<double>::infinity()},
    {"1e30", 1e30},
    {"-1e30", -1e30},
    {"-1", -1.0},
};

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KHOSTILEOPTIONVALUES_H
