#include "rudfilesdk/io/krenamingstrategy.h"

#include <new>

#include "rudfilesdk/objectmodel/kname.h"

namespace rudsdk_20102 {

KNumberRenamingStrategy::~KNumberRenamingStrategy() { DeleteCounts(mNameCounts); }

void KNumberRenamingStrategy::DeleteCounts(KArrayTemplate<KRenamingNameCount*>& counts)
{
    while (counts.GetCount() > 0)
        delete counts.RemoveLast();
    counts.Clear();
}

KRenamingNameCount* KNumberRenamingStrategy::FindCount(
    const KArrayTemplate<KRenamingNameCount*>& counts, const KString& name)
{
    for (int i = 0; i < counts.GetCount(); ++i) {
        if (counts[i]->mName == name)
            return counts[i];
    }
    return nullptr;
}

void KNumberRenamingStrategy::Clear() { DeleteCounts(mNameCounts); }

bool KNumberRenamingStrategy::Rename(KName& name)
{
    if (KRenamingNameCount* record = FindCount(mNameCounts, name.GetCurrentName())) {
        ++record->mCount;
        KString numbered = record->mName;
        numbered.AppendInt(record->mCount);
        name.SetCurrentName(numbered.Buffer());
        return true;
    }
    KRenamingNameCount* record = new (std::nothrow) KRenamingNameCount{name.GetCurrentName(), 0};
    if (record && mNameCounts.Add(record) < 0)
        delete record;
    return false;
}

KRenamingStrategy* KNumberRenamingStrategy::Clone()
{
    return new (std::nothrow) KNumberRenamingStrategy;
}

KRenamingStrategy3DS::~KRenamingStrategy3DS() { DeleteCounts(mLimitedNameCounts); }

void KRenamingStrategy3DS::Clear() { DeleteCounts(mLimitedNameCounts); }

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
        if (FindCount(mLimitedNameCounts, text))
            text = text.Left(limit - 3);
    }
    bool renamed = false;
    if (KRenamingNameCount* record = FindCount(mLimitedNameCounts, text)) {
        ++record->mCount;
        text = record->mName;
        text.AppendInt(record->mCount);
        renamed = true;
    }
    KRenamingNameCount* record = new (std::nothrow) KRenamingNameCount{text, 0};
    if (record && mLimitedNameCounts.Add(record) < 0)
        delete record;
    return renamed;
}

}  // namespace rudsdk_20102
