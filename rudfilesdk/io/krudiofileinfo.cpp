/*
 * Deep-copies and deletes the take and document descriptions. A take array owns its entries, so
 * they are deleted before the array is emptied or refilled.
 */
#include "rudfilesdk/io/internal/krudiofileinfo.h"

#include <new>

#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"

namespace rudsdk_20102 {

void KRudDeleteTakeInfos(KArrayTemplate<KRudTakeInfo*>& infos)
{
    for (KRudTakeInfo* info : infos)
        delete info;
    infos.Clear();
}

// Replaces the entries of to with copies. On false, to holds only the takes copied before the
// failure; its old entries are gone either way.
bool KRudCopyTakeInfos(const KArrayTemplate<KRudTakeInfo*>& from,
                       KArrayTemplate<KRudTakeInfo*>& to)
{
    if (&from == &to)
        return true;
    // from may hold some of to's own entries: they are copied before to's
    // entries go.
    KArrayTemplate<KRudTakeInfo*> copies;
    bool copied = true;
    for (const KRudTakeInfo* info : from) {
        KRudTakeInfo* copy = new (std::nothrow) KRudTakeInfo(*info);
        // A copy the array could not take has no owner yet, so it is deleted here; deleting null
        // does nothing.
        if (!copy || copies.Add(copy) < 0) {
            delete copy;
            copied = false;
            break;
        }
    }
    KRudDeleteTakeInfos(to);
    // Hands the copies over without another allocation that could fail.
    to.Swap(copies);
    return copied;
}

KRudDocumentInfo* KRudCopyDocumentInfo(const KRudDocumentInfo& from, KRudObjectRegistrar* manager)
{
    // The copy gets an empty name here, and null is returned if it cannot be created.
    KRudDocumentInfo* copy = KRudDocumentInfo::Create(manager, "");
    if (copy)
        copy->Copy(from);
    return copy;
}

}  // namespace rudsdk_20102
