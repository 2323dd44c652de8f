// Property values through the page chain: reads, copy-on-write writes and
// the return to inheriting when a written value equals the inherited one.

#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudpropertyinheritance.h"
#include "rudfilesdk/objectmodel/krudpropertyvalueref.h"
#include "rudfilesdk/objectmodel/krudscratchvalue.h"
#include "rudfilesdk/objectmodel/krudtypecompare.h"
#include "rudfilesdk/objectmodel/krudtypecopy.h"

namespace rudsdk_20102 {

namespace {

// ShowsValue for a value of another type: compared as its copy in type.
[[gnu::noinline]] bool ShowsConvertedValue(const KRudPropertyValue& stored, const void* value,
                                           int type) {
    const KRudScratchValue scratch(type);
    return scratch.Get() && stored.GetStorage() &&
           KRudTypeCopy(scratch.Get(), type, stored.GetStorage(), stored.GetType()) &&
           KRudTypeCompare(scratch.Get(), value, type);
}

// True when stored, seen in type, equals value (given in type). A value of
// the type itself is compared as it is: its copy would be equal to it.
// Writes mostly give the property's own type, so that case stays short.
inline bool ShowsValue(const KRudPropertyValue& stored, const void* value, int type) {
    return stored.GetType() == type ? KRudTypeCompare(stored.GetStorage(), value, type)
                                    : ShowsConvertedValue(stored, value, type);
}

}  // namespace

bool KRudPropertyHandle::Get(void* value, int type) const {
    KRudPropertyValueRef stored;
    stored.Find(*this);
    return stored.Get(value, type);
}

bool KRudPropertyHandle::Set(const void* value, int type, bool checkInherited) {
    KRudPropertyPage* page = GetPage();
    if (!page || !value) {
        return false;
    }
    const KRudPropertyPage* holder = nullptr;
    KRudPropertyPage::WriteSite site;
    KRudPropertyValue* current = page->FindValueToWrite(mId, &holder, site);
    if (!current) {
        return false;
    }
    if (checkInherited) {
        if (holder != page) {
            if (ShowsValue(*current, value, type)) {
                return false;  // still inheriting an equal value: nothing to do
            }
        } else if (const KRudPropertyPage* above = page->GetInstanceOf()) {
            const KRudPropertyValue* inherited = above->FindValue(mId);
            if (inherited && ShowsValue(*inherited, value, type)) {
                KRudValueStamp::Advance();
                KRudDropLocalElements(*page, mId, eLOCAL_VALUE);
                return true;
            }
        }
    }
    // From here the value or the record showing it changes (a write that
    // changes nothing leaves kept records and what they read valid).
    KRudValueStamp::Advance();
    const bool copied = holder != page;
    if (copied) {
        // Nothing changed the page since the site was found.
        KRudPropertyPageEntry* entry = page->CreateLocalEntry(mId, site);
        if (!entry) {
            return false;
        }
        // The written value replaces a copy of its own type whole.
        entry->mValue = current->GetType() == type ? KRudPropertyValue::Create(type)
                                                   : KRudPropertyValue::CreateCopy(*current);
        current = entry->mValue;
    }
    if (current->GetStorage() && KRudTypeCopy(current->GetStorage(), current->GetType(), value, type)) {
        return true;
    }
    // A write that stored nothing leaves the property inheriting as before.
    if (copied) {
        KRudDropLocalElements(*page, mId, eLOCAL_VALUE);
    }
    return false;
}

bool KRudPropertyHandle::IsValueInherited(bool deep) const {
    const KRudPropertyPage* page = GetPage();
    if (!page) {
        return false;
    }
    const KRudPropertyPage* holder = nullptr;
    if (!page->FindValue(mId, &holder) || holder == page) {
        return false;
    }
    if (!deep) {
        return true;
    }
    const KRudPropertyPage* above = holder->GetInstanceOf();
    return !above || !above->FindValue(mId);
}

}  // namespace rudsdk_20102
