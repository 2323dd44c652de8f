/*
 * Gives up an instance page's own records for an id where the page above can supply them: one
 * function finds the entry and the page above, the other tests and releases element by element,
 * and its result decides whether the entry goes.
 */
#include "rudfilesdk/objectmodel/krudpropertyinheritance.h"

#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"

namespace rudsdk_20102 {

bool KRudDropInheritedElements(const KRudPropertyPage& above, int id,
                               KRudPropertyPageEntry& entry, unsigned elements) {
    if ((elements & eLOCAL_INFO) && entry.mInfo && above.FindInfo(id)) {
        entry.mInfo->Release();
        entry.mInfo = nullptr;
    }
    if ((elements & eLOCAL_VALUE) && entry.mValue && above.FindValue(id)) {
        entry.mValue->Release();
        entry.mValue = nullptr;
        KRudLayoutStamp::Advance();
    }
    // Any entry above will do, since flags need no record; a zero word sets no bit here, so
    // GetFlags shows the bits from above.
    if ((elements & eLOCAL_FLAGS) && above.FindEntry(id)) {
        entry.mFlags = 0;
    }
    return !entry.mInfo && !entry.mValue && !entry.mConnect && KRudFlagsSetHere(entry.mFlags) == 0;
}

void KRudDropLocalElements(KRudPropertyPage& page, int id, unsigned elements) {
    KRudPropertyPageEntry* entry = page.GetLocalEntry(id);
    const KRudPropertyPage* above = page.GetInstanceOf();
    if (entry && above && KRudDropInheritedElements(*above, id, *entry, elements)) {
        // Passing true removes the entry, so the pointer dangles afterwards.
        page.GetOrCreateLocalEntry(id, true);
    }
}

}  // namespace rudsdk_20102
