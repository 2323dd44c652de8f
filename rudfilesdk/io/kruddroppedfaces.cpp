/*
 * Turns counts of dropped faces, one per reason, into a single line of warning text. A first pass
 * adds up the counts and notes how many reasons apply, which decides the wording. The result is
 * empty when the total is 0.
 */
#include "rudfilesdk/io/internal/kruddroppedfaces.h"

#include <cinttypes>
#include <cstdio>

namespace rudsdk_20102 {

namespace {

KString Count(int64_t count)
{
    char number[32];
    std::snprintf(number, sizeof number, "%" PRId64, count);
    return KString(number);
}

}  // namespace

KString KRudDroppedFacesWarning(const int64_t* counts, const char* const* why, int reasonCount)
{
    int64_t total = 0;
    int reasons = 0;
    int lastReason = 0;
    for (int reason = 0; reason < reasonCount; ++reason) {
        if (counts[reason] > 0) {
            total += counts[reason];
            ++reasons;
            lastReason = reason;
        }
    }
    if (total == 0)
        return KString();
    KString text = KString("Not imported: ") + Count(total) + (total == 1 ? " face " : " faces ");
    if (reasons == 1)
        return text + why[lastReason] + "\n";
    // Counts of 2, 0 and 3 give "Not imported: 5 faces (2 ..., 3 ...)": the separator opens the
    // bracket once, then becomes a comma.
    const char* separator = "(";
    for (int reason = 0; reason < reasonCount; ++reason) {
        if (counts[reason] == 0)
            continue;
        text += separator;
        text += Count(counts[reason]);
        text += " ";
        text += why[reason];
        separator = ", ";
    }
    text += ")\n";
    return text;
}

}  // namespace rudsdk_20102
