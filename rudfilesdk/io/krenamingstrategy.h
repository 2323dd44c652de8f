#ifndef RUDFILESDK_IO_KRENAMINGSTRATEGY_H
#define RUDFILESDK_IO_KRENAMINGSTRATEGY_H

// A renaming strategy is shown the names of a series of objects one after
// another and changes those that clash with a name shown before. The plain
// strategies here make a repeated name unique by appending a number; the
// 3D Studio variant does so inside that format's ten-character limit.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktexthashtable.h"

namespace rudsdk_20102 {

class KName;

// A registered name and how many later names clashed with it exactly.
struct KRenamingNameCount {
    KString mName;
    int mCount = 0;
};

class KRenamingStrategy {
public:
    virtual ~KRenamingStrategy() = default;
    // Forgets every name shown so far.
    virtual void Clear() = 0;
    // Looks at the record's current name, changes it when it clashes and
    // remembers it; true when the name was changed.
    virtual bool Rename(KName& name) = 0;
    // A new strategy of the same kind that remembers nothing; the caller
    // owns it.
    virtual KRenamingStrategy* Clone() = 0;
};

// Box, Box, Box become Box, Box1, Box2. Numbered names are not remembered,
// so a later object already named Box1 is not seen as a clash.
class KNumberRenamingStrategy : public KRenamingStrategy {
public:
    KNumberRenamingStrategy() = default;
    KNumberRenamingStrategy(const KNumberRenamingStrategy&) = delete;
    KNumberRenamingStrategy& operator=(const KNumberRenamingStrategy&) = delete;
    ~KNumberRenamingStrategy() override;

    void Clear() override;
    bool Rename(KName& name) override;
    KRenamingStrategy* Clone() override;

private:
    // Each name seen, with how many later names clashed with it exactly.
    KTextHashTable<int> mNameCounts;
};

// Names limited to ten characters: "Model::" style prefixes go, long names
// are cut, and every result, numbered ones included, is remembered. A
// clash number stays within the limit (the name is cut before it) and
// skips the names already taken, so that no two results are the same.
class KRenamingStrategy3DS : public KNumberRenamingStrategy {
public:
    KRenamingStrategy3DS() = default;
    ~KRenamingStrategy3DS() override;

    void Clear() override;
    bool Rename(KName& name) override;
    KRenamingStrategy* Clone() override;

    // Works on text in place; true when a clash number was appended.
    // No two results are the same, and each fits the limit (in bytes, a
    // cut ending on a whole UTF-8 character) when the limit has room for a
    // number of ten digits.
    bool RenameWithLimit(KString& text, int limit);

private:
    KTextHashTable<int> mLimitedNameCounts;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRENAMINGSTRATEGY_H
