#include "rudfilesdk/io/krudiofileinfo.h"

#include <new>

#include "rudfilesdk/krudplugins/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/krudtakeinfo.h"

namespace rudsdk_20102 {

void KRudDeleteTakeInfos(KArrayTemplate<KRudTakeInfo*>& infos)
{
    for (KRudTakeInfo* info : infos)
        delete info;
    infos.Clear();
}

bool KRudCopyTakeInfos(const KArrayTemplate<KRudTakeInfo*>& from,
                       KArrayTemplate<KRudTakeInfo*>& to)
{
    if (&from == &to)
        return true;
    KRudDeleteTakeInfos(to);
    for (const KRudTakeInfo* info : from) {
        KRudTakeInfo* copy = new (std::nothrow) KRudTakeInfo(*info);
        if (!copy)
            return false;
        if (to.Add(copy) < 0) {
            delete copy;
            return false;
        }
    }
    return true;
}

KRudDocumentInfo* KRudCopyDocumentInfo(const KRudDocumentInfo& from, KRudObjectRegistrar* manager)
{
    KRudDocumentInfo* copy = KRudDocumentInfo::Create(manager, "");
    if (copy)
        copy->Copy(from);
    return copy;
}

}  // namespace rudsdk_20102
