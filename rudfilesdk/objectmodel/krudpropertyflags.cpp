// Property flags through the page chain: each flag bit is inherited until a
// page sets it here, and given back when a page's setting agrees with what it
// would inherit.

#include "rudfilesdk/objectmodel/krudpropertyflags.h"

#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyinheritance.h"

namespace rudsdk_20102 {

namespace {

// The first page from page up its chain that holds an entry for id.
const KRudPropertyPage* FindEntryHolder(const KRudPropertyPage* page, int id) {
    for (; page; page = page->GetInstanceOf()) {
        if (page->GetLocalEntry(id)) {
            return page;
        }
    }
    return nullptr;
}

void SetFlagsHere(KRudPropertyPageEntry& entry, uint32_t mask, bool value) {
    const uint32_t values = value ? (KRudFlagValues(entry.mFlags) | mask)
                                  : (KRudFlagValues(entry.mFlags) & ~mask);
    entry.mFlags = KRudFlagWord(KRudFlagsSetHere(entry.mFlags) | mask, values);
}

}  // namespace

uint32_t KRudPropertyHandle::GetFlags() const {
    const KRudPropertyPage* page = GetPage();
    return page ? page->GetFlags(mId) : 0;
}

bool KRudPropertyHandle::ModifyFlag(uint32_t mask, bool value) {
    mask = KRudFlagValues(mask);
    KRudPropertyPage* page = GetPage();
    if (!page) {
        return false;
    }
    const uint32_t wanted = value ? mask : 0;
    KRudPropertyPageEntry* entry = page->GetLocalEntry(mId);
    if (!entry) {
        const KRudPropertyPage* holder = FindEntryHolder(page->GetInstanceOf(), mId);
        if (!holder) {
            return false;
        }
        // Held further up: compared with what the page shows, not with the
        // holder's raw word, whose bits may be set by a page further up. The
        // pages below the holder hold nothing for the id: the page shows
        // what the holder shows.
        if ((holder->GetFlags(mId) & mask) == wanted) {
            return true;
        }
        entry = page->GetOrCreateLocalEntry(mId, false);
        if (!entry) {
            return false;
        }
        SetFlagsHere(*entry, mask, value);
        return true;
    }
    SetFlagsHere(*entry, mask, value);
    const KRudPropertyPage* above = page->GetInstanceOf();
    if (above && above->FindEntry(mId) && (above->GetFlags(mId) & mask) == wanted) {
        // The setting agrees with what the page would inherit: give it back.
        // The value bits go too, as GetFlags shows every value bit of a word.
        entry->mFlags &= ~((mask << 16) | mask);
        if (KRudFlagsSetHere(entry->mFlags) == 0) {
            KRudDropLocalElements(*page, mId, eLOCAL_FLAGS);
        }
    }
    return true;
}

bool KRudPropertyHandle::IsFlagInherited(uint32_t mask, bool deep) const {
    const KRudPropertyPage* own = GetPage();
    if (!own) {
        return true;
    }
    mask = KRudFlagValues(mask);
    if (!deep) {
        const KRudPropertyPageEntry* entry = own->GetLocalEntry(mId);
        return !entry || (KRudFlagsSetHere(entry->mFlags) & mask) == 0;
    }
    // Overridden when this page sets a flag of mask, or when two pages of the
    // chain do (the lower one overrides the upper one); each page's own
    // entry counts once.
    bool setAbove = false;
    for (const KRudPropertyPage* page = FindEntryHolder(own, mId); page;
         page = page->GetInstanceOf()) {
        const KRudPropertyPageEntry* entry = page->GetLocalEntry(mId);
        if (!entry || (KRudFlagsSetHere(entry->mFlags) & mask) == 0) {
            continue;
        }
        if (page == own || setAbove) {
            return false;
        }
        setAbove = true;
    }
    return true;
}

}  // namespace rudsdk_20102
