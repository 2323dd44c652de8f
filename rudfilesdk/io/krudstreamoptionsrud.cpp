/*
 * Manages the take infos and document information that RUD options own beside their properties.
 * Both are released on reset and on destruction, and cloning gives the new object its own copies.
 * Reset turns switches on rather than off, and writer options go through it however they are
 * constructed.
 */
#include "rudfilesdk/io/krudstreamoptionsrud.h"

#include <new>

#include "rudfilesdk/io/internal/krudiofileinfo.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

void KRudStreamOptionsRud::Destruct(bool recursive, bool dependents)
{
    SetDocumentInfo(nullptr);
    KRudDeleteTakeInfos(mTakeInfos);
    KRudStreamOptions::Destruct(recursive, dependents);
}

void KRudStreamOptionsRud::Reset()
{
    KRudDeleteTakeInfos(mTakeInfos);
    SetDocumentInfo(nullptr);
    KRudStreamOptions::Reset();
    // Has to run after the base Reset, which sets the same switches to false. Bool options added
    // at run time are turned on as well.
    const bool on = true;
    for (KRudProperty property = GetFirstProperty(); property.IsValid();
         property = GetNextProperty(property)) {
        if (property.GetPropertyDataType() == KRudGetDataType(eDT_BOOL))
            property.Set(&on, eRUD_BOOL);
    }
}

KRudTakeInfo* KRudStreamOptionsRud::GetTakeInfo(int index) const
{
    return index >= 0 && index < mTakeInfos.GetCount() ? mTakeInfos[index] : nullptr;
}

bool KRudStreamOptionsRud::AddTakeInfo(const KRudTakeInfo& info)
{
    KRudTakeInfo* copy = new (std::nothrow) KRudTakeInfo(info);
    // A negative index from Add means the list did not take the copy, so it is still ours to
    // delete; deleting null is harmless.
    if (copy && mTakeInfos.Add(copy) >= 0)
        return true;
    delete copy;
    return false;
}

bool KRudStreamOptionsRud::SetTakeInfos(const KArrayTemplate<KRudTakeInfo*>& infos)
{
    return KRudCopyTakeInfos(infos, mTakeInfos);
}

void KRudStreamOptionsRud::SetDocumentInfo(KRudDocumentInfo* info)
{
    // Passing the object already held must not destroy it, since it stays in use.
    if (mDocumentInfo && mDocumentInfo != info)
        mDocumentInfo->Destroy();
    mDocumentInfo = info;
}

KRudObject* KRudStreamOptionsRud::Clone(KRudObject* container, int cloneType) const
{
    auto* clone = static_cast<KRudStreamOptionsRud*>(KRudFormatStreamOptions::Clone(container, cloneType));
    if (!clone)
        return nullptr;
    clone->SetTakeInfos(mTakeInfos);
    // The copy is made with the clone's registrar, and the clone takes ownership of it.
    if (mDocumentInfo)
        clone->SetDocumentInfo(KRudCopyDocumentInfo(*mDocumentInfo, clone->GetObjectRegistrar()));
    return clone;
}

bool KRudStreamOptionsRudWriter::ConstructOptions(KRudObject* source)
{
    const bool constructed = KRudStreamOptionsRud::ConstructOptions(source);
    // The base resets only when there is no source, so each construction resets exactly once.
    if (source)
        Reset();
    return constructed;
}

}  // namespace rudsdk_20102
