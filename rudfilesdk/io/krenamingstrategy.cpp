#include "rudfilesdk/io/krenamingstrategy.h"

#include <new>

#include "rudfilesdk/base/ktexthash.h"
#include "rudfilesdk/objectmodel/kname.h"

namespace rudsdk_20102 {

KRenamingNameCount* KRenamingNameTable::Find(const KString& name) const
{
    if (mSlots.IsEmpty())
        return nullptr;
    size_t slot = 0;
    const int record = mSlots.Look(KHashText(name.Buffer()), [&](int entry) {
        return mRecords[entry]->mName == name;
    }, slot);
    return record >= 0 ? mRecords[record] : nullptr;
}

void KRenamingNameTable::Add(const KString& name)
{
    KRenamingNameCount* record = new (std::nothrow) KRenamingNameCount{name, 0};
    if (!record)
        return;
    try {
        mHashes.push_back(KHashText(name.Buffer()));
        mSlots.Reserve(16);
    } catch (const std::bad_alloc&) {
        delete record;
        return;
    }
    if (mRecords.Add(record) < 0) {
        mHashes.pop_back();
        delete record;
        return;
    }
    // Past the records of the same name, so that the first stays found.
    size_t slot = 0;
    mSlots.Look(mHashes.back(), [](int) { return false; }, slot);
    mSlots.Fill(slot, mRecords.GetCount() - 1, mRecords.GetCount(),
                [this](size_t entry) { return mHashes[entry]; });
}

void KRenamingNameTable::Clear()
{
    while (mRecords.GetCount() > 0)
        delete mRecords.RemoveLast();
    mRecords.Clear();
    mHashes.clear();
    mSlots.Clear();
}

KNumberRenamingStrategy::~KNumberRenamingStrategy() = default;

void KNumberRenamingStrategy::Clear() { mNameCounts.Clear(); }

bool KNumberRenamingStrategy::Rename(KName& name)
{
    if (KRenamingNameCount* record = mNameCounts.Find(name.GetCurrentName())) {
        ++record->mCount;
        KString numbered = record->mName;
        numbered.AppendInt(record->mCount);
        name.SetCurrentName(numbered.Buffer());
        return true;
    }
    mNameCounts.Add(name.GetCurrentName());
    return false;
}

KRenamingStrategy* KNumberRenamingStrategy::Clone()
{
    return new (std::nothrow) KNumberRenamingStrategy;
}

KRenamingStrategy3DS::~KRenamingStrategy3DS() = default;

void KRenamingStrategy3DS::Clear() { mLimitedNameCounts.Clear(); }

bool KRenamingStrategy3DS::Rename(KName& name)
{
    KString text = name.GetCurrentName();
    const bool renamed = RenameWithLimit(text, 10);
    name.SetCurrentName(text.Buffer());
    return renamed;
}

KRenamingStrategy* KRenamingStrategy3DS::Clone() { return new (std::nothrow) KRenamingStrategy3DS; }

bool KRenamingStrategy3DS::RenameWithLimit(KString& text, int limit)
{
    const int prefixEnd = text.Find("::");
    if (prefixEnd >= 0)
        text = text.MidToEnd(prefixEnd + 2);
    if (text.GetLen() > limit) {
        text = text.Left(limit);
        // Leave room for a clash number when the cut name is taken.
        if (mLimitedNameCounts.Find(text))
            text = text.Left(limit - 3);
    }
    bool renamed = false;
    if (KRenamingNameCount* record = mLimitedNameCounts.Find(text)) {
        ++record->mCount;
        text = record->mName;
        text.AppendInt(record->mCount);
        renamed = true;
    }
    mLimitedNameCounts.Add(text);
    return renamed;
}

}  // namespace rudsdk_20102
