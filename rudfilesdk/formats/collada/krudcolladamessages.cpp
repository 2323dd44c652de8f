/*
 * Builds one prefixed string for each report and leaves its delivery to both channels to a shared
 * helper.
 */
#include "rudfilesdk/formats/collada/internal/krudcolladamessages.h"

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/internal/krudnotifiedwarning.h"

namespace rudsdk_20102 {

// Only reports: it returns nothing, so the caller must end the step itself.
void KRudColladaMessages::Error(const KString& text) const
{
    KRudWarnAndNotify(mManager, kColladaNotificationEntry, KString("ERROR: ") + text, mWarnings);
}

void KRudColladaMessages::Warning(const KString& text) const
{
    KRudWarnAndNotify(mManager, kColladaNotificationEntry, KString("Warning: ") + text, mWarnings);
}

}  // namespace rudsdk_20102
