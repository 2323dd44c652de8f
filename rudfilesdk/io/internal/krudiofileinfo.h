// Internal header of the io library: copies of the take infos and the
// document information that RUD options and the importer hold.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDIOFILEINFO_H
#define RUDFILESDK_IO_INTERNAL_KRUDIOFILEINFO_H

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KRudDocumentInfo;
class KRudObjectRegistrar;
class KRudTakeInfo;

// Deletes every take info of infos and empties it.
void KRudDeleteTakeInfos(KArrayTemplate<KRudTakeInfo*>& infos);
// Replaces to's take infos by copies of from's, in order; from may be to
// itself (nothing changes) or hold some of to's entries. False, with to
// holding the copies made so far, when memory runs out.
bool KRudCopyTakeInfos(const KArrayTemplate<KRudTakeInfo*>& from,
                       KArrayTemplate<KRudTakeInfo*>& to);
// A new document information, unnamed, made through manager and holding a
// copy of from; null when none can be made.
KRudDocumentInfo* KRudCopyDocumentInfo(const KRudDocumentInfo& from, KRudObjectRegistrar* manager);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDIOFILEINFO_H
