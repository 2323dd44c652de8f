#include "rudfilesdk/io/krenamingstrategy.h"

#include <new>

#include "rudfilesdk/objectmodel/kname.h"

namespace rudsdk_20102 {

KNumberRenamingStrategy::~KNumberRenamingStrategy() = default;

void KNumberRenamingStrategy::Clear() { mNameCounts.Clear(); }

bool KNumberRenamingStrategy::Rename(KName& name)
{
    if (int* count = mNameCounts.Find(name.GetCurrentName().Buffer())) {
        KString numbered = name.GetCurrentName();
        numbered.AppendInt(++*count);
        name.SetCurrentName(numbered.Buffer());
        return true;
    }
    mNameCounts.Insert(name.GetCurrentName().Buffer(), 0);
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
        text = text.LeftOnCharacter(limit);
        // Leave room for a clash number when the cut name is taken.
        if (mLimitedNameCounts.Find(text.Buffer()))
            text = text.LeftOnCharacter(limit - 3);
    }
    bool renamed = false;
    if (int* count = mLimitedNameCounts.Find(text.Buffer())) {
        text.AppendInt(++*count);
        renamed = true;
    }
    mLimitedNameCounts.Insert(text.Buffer(), 0);
    return renamed;
}

}  // namespace rudsdk_20102
