#include "rudfilesdk/objectmodel/krudpropertypage.h"

#include <strings.h>

#include <cstring>

#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"

namespace rudsdk_20102 {

namespace {

// The position of the first pair whose id is at least id.
int LowerBound(const KSortedPairArray<int>& entries, int id) {
    bool found = false;
    return entries.Search([id](int key) { return id < key ? -1 : (id > key ? 1 : 0); }, found);
}

KRudPropertyPageEntry* EntryAt(const KSortedPairArray<int>& entries, int index) {
    return static_cast<KRudPropertyPageEntry*>(entries[index].mValue);
}

}  // namespace

bool KRudPropertyPage::NameKeyLess::operator()(const NameKey& a, const NameKey& b) const {
    if (a.mParentId != b.mParentId) return a.mParentId < b.mParentId;
    return std::strcmp(a.mName, b.mName) < 0;  // strcmp orders as unsigned bytes
}

// ---------------------------------------------------------------- life

KRudPropertyPage::KRudPropertyPage(const char* name, int type)
    : mIdCounter(new IdCounter{1, 0}) {
    KRudPropertyInfo* info = KRudPropertyInfo::Create(name, nullptr, type);
    KRudPropertyValue* value = KRudPropertyValue::Create(type);
    AddProperty(-1, info, value, nullptr, true);
    info->Release();
    value->Release();
}

KRudPropertyPage::KRudPropertyPage(KRudPropertyPage* instanceOf)
    : mInstanceOf(instanceOf), mIdCounter(instanceOf->mIdCounter) {
    ++mIdCounter->mRefCount;
    instanceOf->mInstances.Add(this);
}

KRudPropertyPage::~KRudPropertyPage() {
    for (KRudPropertyPage* instance : mInstances) {
        DetachInstance(*instance);
    }
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        ReleaseEntry(EntryAt(mEntries, i));
    }
    if (mInstanceOf) {
        mInstanceOf->mInstances.Remove(this);
    }
    if (--mIdCounter->mRefCount == 0) {
        delete mIdCounter;
    }
}

void KRudPropertyPage::DetachInstance(KRudPropertyPage& instance) {
    const int idEnd = GetIdEnd();
    for (int id = instance.NextId(-1, nullptr); id >= 0 && id < idEnd;
         id = instance.NextId(id, nullptr)) {
        const uint32_t shownFlags = instance.GetFlags(id);
        KRudPropertyInfo* info = instance.FindInfo(id);
        KRudPropertyValue* value = instance.FindValue(id);
        KRudPropertyPageEntry* entry = instance.GetOrCreateLocalEntry(id, false);
        if (!entry->mInfo && info) entry->mInfo = KRudPropertyInfo::CreateBare(*info);
        if (!entry->mValue && value) entry->mValue = KRudPropertyValue::CreateCopy(*value);
        entry->mFlags = eALL_SET_HERE | shownFlags;
    }
    instance.mInstanceOf = nullptr;
}

void KRudPropertyPage::ReleaseEntry(KRudPropertyPageEntry* entry) {
    if (entry->mInfo) entry->mInfo->Release();
    if (entry->mValue) entry->mValue->Release();
    if (entry->mConnect) entry->mConnect->Release();
    delete entry;
}

// ---------------------------------------------------------------- entries

int KRudPropertyPage::AddProperty(int parentId, KRudPropertyInfo* info, KRudPropertyValue* value,
                                  KRudPropertyConnect* connect, bool copyDataTypeChildren) {
    const int id = mIdCounter->mNextId++;
    KRudPropertyPageEntry* entry = new KRudPropertyPageEntry();
    entry->mInfo = info;
    entry->mValue = value;
    entry->mConnect = connect;
    entry->mParentId = parentId;
    entry->mFlags = eALL_SET_HERE;
    if (info) info->AddRef();
    if (value) value->AddRef();
    if (connect) connect->AddRef();
    // Ids only grow, so the new entry is normally the last one.
    mEntries.InsertAt(LowerBound(mEntries, id), id, entry);

    if (mNameIndexState && info) IndexName(parentId, info->GetName(), id);
    if (copyDataTypeChildren && info && info->GetDataTypePage()) {
        CopyDataTypeChildren(id, *info->GetDataTypePage());
    }
    return id;
}

void KRudPropertyPage::CopyDataTypeChildren(int id, const KRudPropertyPage& dataTypePage) {
    for (int child = dataTypePage.GetChild(0); child >= 0; child = dataTypePage.GetSibling(child)) {
        const KRudPropertyInfo* childInfo = dataTypePage.FindInfo(child);
        const KRudPropertyValue* childValue = dataTypePage.FindValue(child);
        KRudPropertyInfo* info = childInfo ? KRudPropertyInfo::CreateBare(*childInfo) : nullptr;
        KRudPropertyValue* value = childValue ? KRudPropertyValue::CreateCopy(*childValue) : nullptr;
        AddProperty(id, info, value, nullptr, true);
        if (info) info->Release();
        if (value) value->Release();
    }
}

KRudPropertyPageEntry* KRudPropertyPage::GetLocalEntry(int id) const {
    const int index = LowerBound(mEntries, id);
    if (index < mEntries.GetCount() && mEntries[index].mKey == id) return EntryAt(mEntries, index);
    return nullptr;
}

KRudPropertyPageEntry* KRudPropertyPage::GetOrCreateLocalEntry(int id, bool remove) {
    const int index = LowerBound(mEntries, id);
    const bool held = index < mEntries.GetCount() && mEntries[index].mKey == id;
    if (remove) {
        if (held) {
            ReleaseEntry(EntryAt(mEntries, index));
            mEntries.RemoveAt(index);
        }
        return nullptr;
    }
    if (held) return EntryAt(mEntries, index);
    const KRudPropertyPageEntry* inherited = mInstanceOf ? mInstanceOf->FindEntry(id) : nullptr;
    if (!inherited) return nullptr;
    KRudPropertyPageEntry* entry = new KRudPropertyPageEntry();
    entry->mParentId = inherited->mParentId;
    mEntries.InsertAt(index, id, entry);
    return entry;
}

const KRudPropertyPageEntry* KRudPropertyPage::FindEntry(int id) const {
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        if (const KRudPropertyPageEntry* entry = page->GetLocalEntry(id)) return entry;
    }
    return nullptr;
}

KRudPropertyInfo* KRudPropertyPage::FindInfo(int id) const {
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        const KRudPropertyPageEntry* entry = page->GetLocalEntry(id);
        if (entry && entry->mInfo) return entry->mInfo;
    }
    return nullptr;
}

KRudPropertyValue* KRudPropertyPage::FindValue(int id, const KRudPropertyPage** holder) const {
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        const KRudPropertyPageEntry* entry = page->GetLocalEntry(id);
        if (entry && entry->mValue) {
            if (holder) *holder = page;
            return entry->mValue;
        }
    }
    if (holder) *holder = nullptr;
    return nullptr;
}

uint32_t KRudPropertyPage::GetFlags(int id) const {
    const KRudPropertyPageEntry* entry = FindEntry(id);
    const uint32_t word = entry ? entry->mFlags : 0;
    if (!mInstanceOf) return word & 0xFFFFu;
    const uint32_t setHere = word >> 16;
    return (mInstanceOf->GetFlags(id) & ~setHere) | (word & 0xFFFFu);
}

int KRudPropertyPage::GetRootType() const {
    const KRudPropertyInfo* info = FindInfo(0);
    return info ? info->GetType() : 0;
}

// ---------------------------------------------------------------- hierarchy

int KRudPropertyPage::GetIdEnd() const {
    int end = 0;
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        const int count = page->mEntries.GetCount();
        if (count > 0 && page->mEntries[count - 1].mKey >= end) end = page->mEntries[count - 1].mKey + 1;
    }
    return end;
}

int KRudPropertyPage::NextId(int after, const KRudPropertyPageEntry** entry) const {
    int best = -1;
    const KRudPropertyPageEntry* bestEntry = nullptr;
    // Nearest page first, so that on equal ids its entry wins.
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        const int index = LowerBound(page->mEntries, after + 1);
        if (index < page->mEntries.GetCount()) {
            const int id = page->mEntries[index].mKey;
            if (best < 0 || id < best) {
                best = id;
                bestEntry = EntryAt(page->mEntries, index);
            }
        }
    }
    if (entry) *entry = bestEntry;
    return best;
}

int KRudPropertyPage::GetChild(int parentId) const {
    const KRudPropertyPageEntry* entry = nullptr;
    for (int id = NextId(parentId, &entry); id >= 0; id = NextId(id, &entry)) {
        if (entry->mParentId == parentId) return id;
    }
    return -1;
}

int KRudPropertyPage::GetSibling(int id) const {
    const KRudPropertyPageEntry* self = FindEntry(id);
    if (!self || self->mParentId < 0) return -1;  // the root has no siblings
    const int parentId = self->mParentId;
    const KRudPropertyPageEntry* entry = nullptr;
    for (int next = NextId(id, &entry); next >= 0; next = NextId(next, &entry)) {
        if (entry->mParentId == parentId) return next;
    }
    return -1;
}

bool KRudPropertyPage::IsDescendentOf(int id, int ancestorId) const {
    if (ancestorId <= 0) return true;
    // Parents have smaller ids, so the walk ends.
    for (const KRudPropertyPageEntry* entry = FindEntry(id); entry && entry->mParentId >= 0;
         entry = FindEntry(entry->mParentId)) {
        if (entry->mParentId == ancestorId) return true;
    }
    return false;
}

int KRudPropertyPage::GetNextDescendent(int ancestorId, int afterId) const {
    const KRudPropertyPageEntry* entry = nullptr;
    for (int id = NextId(afterId, &entry); id >= 0; id = NextId(id, &entry)) {
        if (entry->mParentId >= 0 && IsDescendentOf(id, ancestorId)) return id;
    }
    return -1;
}

// ---------------------------------------------------------------- names

int KRudPropertyPage::Find(int parentId, const char* name, const KRudPropertyPage* dataTypePage,
                           bool caseSensitive) const {
    if (!name) return -1;
    if (mNameIndexState) {
        const auto* node = mNameIndex.Find(NameKey{parentId, name});
        return node ? node->mValue : -1;
    }
    const KRudPropertyPageEntry* entry = nullptr;
    for (int id = NextId(parentId, &entry); id >= 0; id = NextId(id, &entry)) {
        if (entry->mParentId != parentId) continue;
        const KRudPropertyInfo* info = entry->mInfo ? entry->mInfo : FindInfo(id);
        if (!info) continue;
        if (dataTypePage && dataTypePage != info->GetDataTypePage()) continue;
        // Interned names are equal exactly when their bytes are.
        const bool same = caseSensitive ? std::strcmp(info->GetName(), name) == 0
                                        : strcasecmp(info->GetName(), name) == 0;
        if (same) return id;
    }
    return -1;
}

void KRudPropertyPage::IndexName(int parentId, const char* name, int id) {
    mNameIndex.Insert(NameKey{parentId, name}, id);  // an earlier id keeps the key
}

void KRudPropertyPage::BeginNameIndex() {
    if (mNameIndexState) return;
    const KRudPropertyPageEntry* entry = nullptr;
    for (int id = NextId(-1, &entry); id >= 0; id = NextId(id, &entry)) {
        if (const KRudPropertyInfo* info = entry->mInfo ? entry->mInfo : FindInfo(id)) {
            IndexName(entry->mParentId, info->GetName(), id);
        }
    }
    mNameIndexState = 1;
}

void KRudPropertyPage::EndNameIndex() {
    if (!mNameIndexState) return;
    mNameIndexState = 0;
    mNameIndex.Clear();
}

}  // namespace rudsdk_20102
