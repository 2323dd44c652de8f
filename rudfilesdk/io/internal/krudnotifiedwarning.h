// Internal header of rudio: a problem a reader or writer tells both the
// caller's user notification and its own warnings.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDNOTIFIEDWARNING_H
#define RUDFILESDK_IO_INTERNAL_KRUDNOTIFIEDWARNING_H

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudSdkManager;
class KRudWarnings;

// A program that set no user notification on the manager, or knows
// nothing of its entries, still reads every problem from GetWarnings.
//
// text becomes a detail of the notification entry with id entry, when the
// manager has a notification that holds that entry, and in any case one
// line of warnings: the same words, its line breaks turned into blanks
// and the trailing ones dropped.
void KRudWarnAndNotify(KRudSdkManager& manager, int entry, const KString& text, KRudWarnings& warnings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDNOTIFIEDWARNING_H
