/*
 * Records the kind of each side of a binding entry as a text, which views write or compare for the
 * one side they address.
 */
#include "rudfilesdk/krudplugins/bindings/krudbindingtableentry.h"

namespace rudsdk_20102 {

const char* const KRudBindingTableEntry::sUnknownEntry = "RudUnknownEntry";
const char* const KRudBindingTableEntry::sPropertyEntry = "KRudPropertyEntry";
const char* const KRudBindingTableEntry::sOperatorEntry = "KRudOperatorEntry";
const char* const KRudBindingTableEntry::sConstantEntry = "KRudConstantEntry";

KRudBindingTableEntry::KRudBindingTableEntry() : mUserData(0)
{
    // These views exist only for their constructors, which with create set write the unknown text
    // into both type fields.
    const KRudEntryView source(this, true, true);
    const KRudEntryView destination(this, false, true);
}

void KRudBindingTableEntry::SetEntryType(const char* type, bool asSource)
{
    (asSource ? mSourceType : mDestinationType) = type;
}

const char* KRudBindingTableEntry::GetEntryType(bool asSource) const
{
    return (asSource ? mSourceType : mDestinationType).Buffer();
}

KRudEntryView::KRudEntryView(KRudBindingTableEntry* entry, bool asSource, bool create)
    : mAsSource(asSource), mEntry(entry)
{
    // Within the constructor EntryType is this class's own.
    if (create && entry)
        entry->SetEntryType(EntryType(), asSource);
}

bool KRudEntryView::IsValid() const
{
    // The virtual EntryType lets a derived view test for its own kind without overriding this
    // method.
    return mEntry &&
           (mAsSource ? mEntry->mSourceType : mEntry->mDestinationType).IsEqualCString(EntryType());
}

bool KRudEntryView::Create()
{
    if (!mEntry)
        return false;
    // Here, unlike in the base constructor, the virtual call reaches a derived view's text, so
    // Create can set a kind that the constructor could not.
    mEntry->SetEntryType(EntryType(), mAsSource);
    return true;
}

const char* KRudEntryView::EntryType() const
{
    return KRudBindingTableEntry::sUnknownEntry;
}

}  // namespace rudsdk_20102
