/*
 * Keeps the entries of a binding table in one raw memory block and adds the table class that
 * carries eight text and URL properties besides them. Slots 0 to mCount - 1 hold constructed
 * entries and the rest up to mCapacity is bare memory, so entries are built by placement new and
 * destroyed by hand. Appending and copying both enlarge the block through Reserve, which moves the
 * entries and leaves earlier pointers to them dangling. Cloning creates the object first and, for
 * type 2, then fills it through Copy.
 */
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"

#include <algorithm>
#include <new>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudclonetemplate.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudBindingTableBase::ClassId;
KRudClassId KRudBindingTable::ClassId;

const char* const KRudBindingTable::sTargetName = "TargetName";
const char* const KRudBindingTable::sTargetType = "TargetType";
const char* const KRudBindingTable::sDescRelativeURL = "DescRelativeURL";
const char* const KRudBindingTable::sDescAbsoluteURL = "DescAbsoluteURL";
const char* const KRudBindingTable::sDescTAG = "DescTAG";
const char* const KRudBindingTable::sCodeRelativeURL = "CodeRelativeURL";
const char* const KRudBindingTable::sCodeAbsoluteURL = "CodeAbsoluteURL";
const char* const KRudBindingTable::sCodeTAG = "CodeTAG";
const char* const KRudBindingTable::sDefaultTAG = "shader";

// ---------------------------------------------------------------- entries

KRudBindingTableBase::~KRudBindingTableBase()
{
    // KFree releases only the block, so the strings inside each entry have to be destroyed first.
    for (int i = 0; i < mCount; ++i)
        mEntries[i].~KRudBindingTableEntry();
    KFree(mEntries);
}

// capacity must be at least mCount, because every present entry is moved into the new block. Both
// callers keep to this by asking only for more than mCapacity.
bool KRudBindingTableBase::Reserve(int capacity)
{
    auto* entries = static_cast<KRudBindingTableEntry*>(
        KMalloc(sizeof(KRudBindingTableEntry) * static_cast<size_t>(capacity)));
    // Nothing has been changed at this point, so on failure the old block and its entries remain
    // in use.
    if (!entries)
        return false;
    for (int i = 0; i < mCount; ++i) {
        new (&entries[i]) KRudBindingTableEntry(mEntries[i]);
        mEntries[i].~KRudBindingTableEntry();
    }
    KFree(mEntries);
    mEntries = entries;
    mCapacity = capacity;
    return true;
}

// entry must not lie in this table's own block: Reserve destroys the old entries before entry is
// copied. AddNewEntry passes a temporary.
bool KRudBindingTableBase::AppendEntries(const KRudBindingTableEntry& entry, int count)
{
    const int needed = mCount + count;
    // Room grows by half, so a fifth entry at capacity 4 gives max(5, 4 + 2) = 6. At capacity 0 or
    // 1 the half rounds down to 0, and needed is then what makes the block larger.
    if (mCapacity < needed && !Reserve(std::max(needed, mCapacity + mCapacity / 2)))
        return false;
    for (int i = mCount; i < needed; ++i)
        new (&mEntries[i]) KRudBindingTableEntry(entry);
    mCount = needed;
    return true;
}

KRudBindingTableEntry* KRudBindingTableBase::AddNewEntry()
{
    return AppendEntries(KRudBindingTableEntry(), 1) ? &mEntries[mCount - 1] : nullptr;
}

KRudBindingTableEntry* KRudBindingTableBase::GetEntry(int index)
{
    return index >= 0 && index < mCount ? &mEntries[index] : nullptr;
}

const KRudBindingTableEntry* KRudBindingTableBase::GetEntry(int index) const
{
    // The cast is harmless to a const table, since the other overload only reads and the result
    // becomes const again on return.
    return const_cast<KRudBindingTableBase*>(this)->GetEntry(index);
}

KRudBindingTableEntry* KRudBindingTableBase::GetEntryForDestination(const char* name)
{
    for (int i = 0; i < mCount; ++i)
        if (mEntries[i].mDestination.IsEqualCString(name))
            return &mEntries[i];
    return nullptr;
}

const KRudBindingTableEntry* KRudBindingTableBase::GetEntryForDestination(const char* name) const
{
    return const_cast<KRudBindingTableBase*>(this)->GetEntryForDestination(name);
}

KRudBindingTableBase& KRudBindingTableBase::CopyEntries(const KRudBindingTableBase& other)
{
    // Room is taken by other's capacity, which is never below its count, so the loops below cannot
    // run past the block. Reserve comes before any entry is overwritten, which keeps this table
    // whole when it fails.
    if (&other == this || (mCapacity < other.mCapacity && !Reserve(other.mCapacity)))
        return *this;
    // Slots constructed on both sides are assigned. Going from 2 entries to 5 assigns 0 and 1 and
    // constructs 2 to 4; going from 5 to 2 assigns 0 and 1 and destroys 2 to 4.
    const int kept = std::min(mCount, other.mCount);
    for (int i = 0; i < kept; ++i)
        mEntries[i] = other.mEntries[i];
    // Slots past the old count hold no entry yet; entries past the new one
    // are no longer wanted.
    for (int i = kept; i < other.mCount; ++i)
        new (&mEntries[i]) KRudBindingTableEntry(other.mEntries[i]);
    for (int i = other.mCount; i < mCount; ++i)
        mEntries[i].~KRudBindingTableEntry();
    mCount = other.mCount;
    return *this;
}

KRudObject* KRudBindingTableBase::NewClone(const KRudClassId& classId, KRudObject* container,
                                           int cloneType) const
{
    if (cloneType != 2)
        return KRudNewClone(*this, classId, container, cloneType);
    // The class id comes from the calling table, so the new object is of the derived class
    // although this code sits in the base.
    return KRudAttachClone(KRudObjectRegistrar::CreateClass(GetObjectRegistrar(), classId, ""),
                           container);
}

// ---------------------------------------------------------------- binding table

bool KRudBindingTable::ConstructProperties(bool forceSet)
{
    KRudBindingTableBase::ConstructProperties(forceSet);
    const KRudDataType& text = KRudGetDataType(eDT_KSTRING);
    const KRudDataType& url = KRudGetDataType(eDT_XREFURL);
    const KString empty;
    const KString tag(sDefaultTAG);
    mTargetName.StaticInit(this, sTargetName, text, empty, forceSet);
    mTargetType.StaticInit(this, sTargetType, text, empty, forceSet);
    mCodeAbsoluteURL.StaticInit(this, sCodeAbsoluteURL, url, empty, forceSet);
    mCodeRelativeURL.StaticInit(this, sCodeRelativeURL, url, empty, forceSet);
    mCodeTAG.StaticInit(this, sCodeTAG, text, tag, forceSet);
    mDescAbsoluteURL.StaticInit(this, sDescAbsoluteURL, url, empty, forceSet);
    mDescRelativeURL.StaticInit(this, sDescRelativeURL, url, empty, forceSet);
    mDescTAG.StaticInit(this, sDescTAG, text, tag, forceSet);
    return true;
}

KRudBindingTable& KRudBindingTable::Copy(const KRudBindingTable& other)
{
    if (&other == this)
        return *this;
    // Entries are not properties and need their own copy. The values below are copied one by one,
    // so a property added to this class also needs a line here.
    CopyEntries(other);
    mTargetName.CopyValue(other.mTargetName);
    mTargetType.CopyValue(other.mTargetType);
    mDescRelativeURL.CopyValue(other.mDescRelativeURL);
    mDescAbsoluteURL.CopyValue(other.mDescAbsoluteURL);
    mDescTAG.CopyValue(other.mDescTAG);
    mCodeRelativeURL.CopyValue(other.mCodeRelativeURL);
    mCodeAbsoluteURL.CopyValue(other.mCodeAbsoluteURL);
    mCodeTAG.CopyValue(other.mCodeTAG);
    return *this;
}

KRudObject* KRudBindingTable::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = NewClone(GetClassId(), container, cloneType);
    KRudBindingTable* table = KRudCast<KRudBindingTable>(clone);
    // An instance of type 1 is returned as NewClone made it; only the new table of type 2 starts
    // without this table's entries and values.
    if (table && cloneType == 2)
        table->Copy(*this);
    return clone;
}

KRudBindingTable* KRudBindingTable::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
