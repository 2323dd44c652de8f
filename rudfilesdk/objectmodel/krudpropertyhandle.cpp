/*
 * Carries out a handle's operations by resolving its page number to a page and passing the id on.
 * Hierarchy and name look-ups get ids back from the page and wrap them in handles on the same
 * page. Names, labels, types, enumeration texts and limits go through FindInfo to a definition
 * that may belong to a page further up the chain. Handles count no references, so dropping one
 * frees nothing; a page goes when Destroy is called on its root handle.
 */
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"

#include <cstring>

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"

namespace rudsdk_20102 {

KRudPropertyHandle KRudPropertyHandle::CreatePage(const KRudPropertyHandle& instanceOf) {
    KRudPropertyPage* above = instanceOf.GetPage();
    KRudPropertyPage* page = above ? new KRudPropertyPage(above) : new KRudPropertyPage("", 0);
    return KRudPropertyHandle(page, 0);
}

KRudPropertyHandle KRudPropertyHandle::CreatePage(const char* name, int type) {
    return KRudPropertyHandle(new KRudPropertyPage(name, type), 0);
}

// Tests the page alone and passes the id on as it is; callers treat null as the one sign that
// there is no definition. Setters write straight into the result, with no local copy made first.
KRudPropertyInfo* KRudPropertyHandle::FindInfo() const {
    const KRudPropertyPage* page = GetPage();
    return page ? page->FindInfo(mId) : nullptr;
}

// ---------------------------------------------------------------- hierarchy

KRudPropertyHandle KRudPropertyHandle::GetParent() const {
    if (!IsValid()) return KRudPropertyHandle();
    const KRudPropertyPageEntry* entry = GetPage()->FindEntry(mId);
    // An id of -1 still keeps the page number, so such a result is not equal to a default handle.
    // Test it with IsValid, not by comparison.
    return WithId(entry ? entry->mParentId : -1);
}

KRudPropertyHandle KRudPropertyHandle::GetChild() const {
    return IsValid() ? WithId(GetPage()->GetChild(mId)) : KRudPropertyHandle();
}

KRudPropertyHandle KRudPropertyHandle::GetSibling() const {
    return IsValid() ? WithId(GetPage()->GetSibling(mId)) : KRudPropertyHandle();
}

KRudPropertyHandle KRudPropertyHandle::GetFirstDescendent() const {
    // Passing the property itself as the position to continue from starts the walk at its first
    // descendant.
    return IsValid() ? WithId(GetPage()->GetNextDescendent(mId, mId))
                 : KRudPropertyHandle();
}

// Only the id of after is used, so it must come from the same page; this handle stays the root of
// the walk while after advances.
KRudPropertyHandle KRudPropertyHandle::GetNextDescendent(const KRudPropertyHandle& after) const {
    return IsValid() ? WithId(GetPage()->GetNextDescendent(mId, after.mId))
                 : KRudPropertyHandle();
}

// ---------------------------------------------------------------- names

KRudPropertyHandle KRudPropertyHandle::Find(const char* name, bool caseSensitive) const {
    if (!IsValid()) return KRudPropertyHandle();
    return WithId(GetPage()->Find(mId, name, nullptr, caseSensitive));
}

KRudPropertyHandle KRudPropertyHandle::FindTyped(const char* name, const KRudDataType& dataType,
                                                 bool caseSensitive) const {
    if (!IsValid()) return KRudPropertyHandle();
    // An invalid dataType has no page, which makes this the same look-up as Find.
    return WithId(GetPage()->Find(mId, name, dataType.GetPage(), caseSensitive));
}

KRudPropertyHandle KRudPropertyHandle::FindHierarchical(const char* path, const char* separators,
                                                        bool caseSensitive) const {
    if (!IsValid() || !path) return KRudPropertyHandle();
    int id = mId;
    if (separators && *separators) {
        // Each separator character ends one part. With "A|B|C" and "|", split is 1 twice, finding
        // A and then B below it, and "C" is left for the look-up after the loop. Two separators in
        // a row make an empty part, which is looked up as an empty name.
        for (size_t split = std::strcspn(path, separators); path[split];
             split = std::strcspn(path, separators)) {
            id = GetPage()->Find(id, path, split, nullptr, caseSensitive);
            if (id < 0) return WithId(-1);
            path += split + 1;
        }
    }
    // The last part has no separator after it; without separators this is the whole path, taken as
    // a single name.
    return WithId(GetPage()->Find(id, path, nullptr, caseSensitive));
}

KRudPropertyHandle KRudPropertyHandle::Add(const char* name, const KRudDataType& dataType) {
    if (!IsValid()) return KRudPropertyHandle();
    KRudPropertyPage* dataTypePage = dataType.GetPage();
    KRudPropertyInfo* info = KRudPropertyInfo::Create(name, dataTypePage, 0);
    KRudPropertyValue* value = KRudPropertyValue::Create(info->GetType());
    const int id = GetPage()->AddProperty(mId, info, value, nullptr, true);
    // Gives up the references obtained from Create, so both releases have to follow AddProperty.
    info->Release();
    value->Release();
    return WithId(id);
}

// The index belongs to the page, not to this property: look-ups through other handles on the page
// use it too, until EndCreateOrFindProperty.
void KRudPropertyHandle::BeginCreateOrFindProperty() {
    if (KRudPropertyPage* page = GetPage()) page->BeginNameIndex();
}

void KRudPropertyHandle::EndCreateOrFindProperty() {
    if (KRudPropertyPage* page = GetPage()) page->EndNameIndex();
}

// ---------------------------------------------------------------- definition

const char* KRudPropertyHandle::GetName() const {
    const KRudPropertyInfo* info = FindInfo();
    return info ? info->GetName() : "";
}

const char* KRudPropertyHandle::GetLabel() const {
    const KRudPropertyInfo* info = FindInfo();
    const char* label = info ? info->GetLabel() : nullptr;
    // A definition may have no label; callers get an empty text instead of null.
    return label ? label : "";
}

bool KRudPropertyHandle::SetLabel(const char* label) {
    KRudPropertyInfo* info = FindInfo();
    if (!info) return false;
    info->SetLabel(label);
    return true;
}

int KRudPropertyHandle::GetType() const {
    const KRudPropertyInfo* info = FindInfo();
    return info ? info->GetType() : 0;
}

KRudPropertyHandle KRudPropertyHandle::GetDataType() const {
    const KRudPropertyInfo* info = FindInfo();
    if (!info || !info->GetDataTypePage()) return KRudPropertyHandle();
    // The handle refers to the data type's own page, not a copy, so it can be compared with a
    // KRudDataType by page.
    return KRudPropertyHandle(info->GetDataTypePage(), 0);
}

int KRudPropertyHandle::GetUserTag() const {
    const KRudPropertyInfo* info = FindInfo();
    return info ? info->mUserTag : 0;
}

bool KRudPropertyHandle::SetUserTag(int tag) {
    KRudPropertyInfo* info = FindInfo();
    if (!info) return false;
    info->mUserTag = tag;
    return true;
}

void* KRudPropertyHandle::GetUserDataPtr() const {
    const KRudPropertyInfo* info = FindInfo();
    return info ? info->mUserData : nullptr;
}

bool KRudPropertyHandle::SetUserDataPtr(void* data) {
    KRudPropertyInfo* info = FindInfo();
    if (!info) return false;
    // Only the pointer is stored; the previous one is overwritten without being freed.
    info->mUserData = data;
    return true;
}

int KRudPropertyHandle::AddEnumValue(const char* text) {
    KRudPropertyInfo* info = FindInfo();
    return info ? info->AddEnumValue(text) : -1;
}

int KRudPropertyHandle::GetEnumCount() const {
    const KRudPropertyInfo* info = FindInfo();
    return info ? info->GetEnumCount() : 0;
}

const char* KRudPropertyHandle::GetEnumValue(int index) const {
    const KRudPropertyInfo* info = FindInfo();
    // Without a definition the result is "", while a definition can answer null for a bad index,
    // so callers must expect both.
    return info ? info->GetEnumValue(index) : "";
}

bool KRudPropertyHandle::HasLimit(int slot) const {
    const KRudPropertyInfo* info = FindInfo();
    return info && info->HasLimit(slot);
}

bool KRudPropertyHandle::GetLimit(int slot, void* value, int type) const {
    const KRudPropertyInfo* info = FindInfo();
    // With no definition, value is left untouched.
    return info && info->GetLimit(slot, value, type);
}

bool KRudPropertyHandle::SetLimit(int slot, const void* value, int type) {
    KRudPropertyInfo* info = FindInfo();
    return info && info->SetLimit(slot, value, type);
}

// ---------------------------------------------------------------- page

KRudPropertyOwner* KRudPropertyHandle::GetOwner() const {
    const KRudPropertyPage* page = GetPage();
    return page ? page->GetOwner() : nullptr;
}

void KRudPropertyHandle::SetOwner(KRudPropertyOwner* owner) {
    // Sets the owner for the whole page, whichever property the handle names.
    if (KRudPropertyPage* page = GetPage()) page->SetOwner(owner);
}

bool KRudPropertyHandle::IsInstanceOfObjectPage() const {
    const KRudPropertyPage* page = GetPage();
    // Looks one step up only: an owner found further up the chain does not count.
    return page && page->GetInstanceOf() && page->GetInstanceOf()->GetOwner();
}

bool KRudPropertyHandle::Destroy() {
    KRudPropertyPage* page = GetPage();
    if (!page) return false;
    if (mId == 0) {
        // Only this handle is reset afterwards; other handles on the page keep its number.
        delete page;
        *this = KRudPropertyHandle();
    } else if (page->GetLocalEntry(mId)) {
        // Reached only when the page has its own entry; for an inherited property nothing happens
        // and the handle stays valid.
        page->GetOrCreateLocalEntry(mId, true);
        *this = KRudPropertyHandle();
    }
    // Returned on success too, so for a handle that was valid, IsValid afterwards tells whether
    // something was removed.
    return false;
}

}  // namespace rudsdk_20102
