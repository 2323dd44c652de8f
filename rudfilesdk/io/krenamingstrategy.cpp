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
    int* const count = mLimitedNameCounts.Find(text.Buffer());
    if (!count) {
        mLimitedNameCounts.Insert(text.Buffer(), 0);
        return false;
    }
    // The file keeps one object of a name, so the number goes within the
    // limit, the name cut before it where it must, and counts on past the
    // names already taken (a later "Box1" after "Box1", "Box", "Box").
    KString numbered;
    do {
        const KString number(++*count);
        numbered = text.LeftOnCharacter(limit - number.GetLen()) + number;
    } while (mLimitedNameCounts.Find(numbered.Buffer()));
    text = numbered;
    mLimitedNameCounts.Insert(text.Buffer(), 0);
    return true;
}

}  // namespace rudsdk_20102
