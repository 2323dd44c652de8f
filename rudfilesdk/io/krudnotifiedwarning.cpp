/*
 * Reports one text in two places: as a detail of the given entry when the manager has a user
 * notification, and as a single line added to the warnings.
 */
#include "rudfilesdk/io/internal/krudnotifiedwarning.h"

#include <string>

#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"

namespace rudsdk_20102 {

namespace {

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

}  // namespace

void KRudWarnAndNotify(KRudSdkManager& manager, int entry, const KString& text, KRudWarnings& warnings)
{
    if (KRudUserNotification* notification = manager.GetUserNotification())
        notification->AddDetail(entry, text.Buffer());

    // The warnings are read a line an occurrence.
    std::string line(text.Buffer(), size_t(text.GetLen()));
    // Breaks at the end go first, so "a\r\n" becomes "a" and not "a" with two blanks.
    while (!line.empty() && IsLineBreak(line.back()))
        line.pop_back();
    for (char& c : line) {
        if (IsLineBreak(c))
            c = ' ';
    }
    warnings += line.c_str();
    warnings += '\n';
}

}  // namespace rudsdk_20102
