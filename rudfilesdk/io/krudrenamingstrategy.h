#ifndef RUDFILESDK_IO_KRUDRENAMINGSTRATEGY_H
#define RUDFILESDK_IO_KRUDRENAMINGSTRATEGY_H

// KRudRenamingStrategy makes object names safe for a target format and
// encodes their clashes reversibly inside the names, so that a later read
// can restore them (see krudnameclash.h for the suffixes):
// - encoding replaces the incoming name-space symbol by the outgoing one,
//   optionally replaces characters other than letters and digits by "_",
//   and appends "_ncl2_" (case-only clash) or "_ncl1_" (exact clash, and
//   optionally an empty name);
// - decoding removes the suffixes and restores letter case.
// Name-space segments that a hierarchy introduces at two unrelated places
// can be told apart with "_NSclash" + n and joined again afterwards.
//
// Only the first character of the outgoing symbol takes part in searches
// and character tests; every renaming case uses one-character symbols.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/io/krenamingstrategy.h"
#include "rudfilesdk/io/krudrenamingclashtable.h"

namespace rudsdk_20102 {

class KRudNode;

class KRudRenamingStrategy : public KRenamingStrategy {
public:
    enum EClashMode {
        eALL_CLASHES = 0,    // exact and case-only clashes are encoded
        eEXACT_CLASHES = 1,  // only exact clashes
        eCASE_CLASHES = 2    // only case-only clashes
    };

    explicit KRudRenamingStrategy(bool decode);
    KRudRenamingStrategy(const KRudRenamingStrategy&) = delete;
    KRudRenamingStrategy& operator=(const KRudRenamingStrategy&) = delete;
    ~KRudRenamingStrategy() override;

    // Does nothing: the tables live for the strategy's whole run.
    void Clear() override;
    // DecodeName or EncodeName, by the direction chosen at construction.
    bool Rename(KName& name) override;
    // This strategy is not cloned: null.
    KRenamingStrategy* Clone() override;

    // A new mode forgets every registered name, so names are compared only
    // within one run of one mode.
    void SetClashMode(int mode);

    // The name space that the last DecodeName split off.
    virtual const char* GetNameSpace() const;
    virtual void SetInNameSpaceSymbol(const KString& symbol);
    virtual void SetOutNameSpaceSymbol(const KString& symbol);
    virtual void SetSkipCaseClash(bool skip);
    virtual void SetReplaceNonAlphaNum(bool replace);
    virtual void SetPrefixLeadingDigit(bool prefix);
    // An empty name, which a format cannot hold, counts as a repeat of the
    // empty name from the first: it is numbered as the later repeats of a
    // name are ("_ncl1_1", "_ncl1_2" ...). Off by default.
    void SetNameUnnamed(bool name) { mNameUnnamed = name; }

    // Renames the second and later places where a hierarchy introduces the
    // same name-space segment (segment + "_NSclash" + n), carrying the new
    // segment into the sub-tree. Returns false.
    virtual bool ResolveNameSpaceClash(KRudNode* node, bool clearTable);
    // Removes every "_NSclash" marker with its number from the node and its
    // sub-tree. Returns false.
    virtual bool RemoveNameSpaceClash(KRudNode* node);
    // Appends to list (as new strings the caller owns) the name-space
    // segments of the node's ancestors that it does not hold yet.
    virtual void CollectParentNameSpaces(KRudNode* node, KArrayTemplate<KString*>& list);
    // Replaces the first from by to in the names of node and its sub-tree.
    // Returns false.
    virtual bool ReplaceNameSpace(KRudNode* node, const KString& from, const KString& to);
    // True when the name got a clash suffix.
    virtual bool EncodeName(KName& name);
    // True when a clash suffix was removed.
    virtual bool DecodeName(KName& name);
    // Replaces every character other than an ASCII letter, a digit or the
    // outgoing symbol by the first character of replacement. Without
    // keepSymbol, the text up to the last symbol is first split off into
    // the name space (itself cleaned with keepSymbol).
    virtual KString ReplaceNonAlphaNum(KString& name, const char* replacement, bool keepSymbol);

private:
    char OutSymbol() const { return mOutNameSpaceSymbol.CharAt(0); }
    // Whether encoding changes the name before any clash is looked at: a
    // name-space symbol to replace, a character to replace or a leading
    // digit to prefix.
    bool NeedsCleaning(const KString& name) const;
    // The name's text before its last symbol, the whole name without one.
    KString NameSpaceOfRenamedNode(const KString& name) const;
    void SetNodeName(KRudNode* node, const KString& name) const;
    // ResolveNameSpaceClash's work on the node alone.
    void ResolveOwnNameSpaceClash(KRudNode* node);
    void ClearNameSpaceClashTable();
    KRenamingNameCount* FindNameSpaceClash(const KString& segment) const;
    void AddNameSpaceClash(const KString& segment);

    bool mDecode;
    int mClashMode = eALL_CLASHES;
    KRenamingClashTable mClashTable;
    KArrayTemplate<KRenamingNameCount*> mNameSpaceClashTable;
    bool mSkipCaseClash = false;
    bool mReplaceNonAlphaNum = true;
    bool mPrefixLeadingDigit = false;
    bool mNameUnnamed = false;
    KString mNameSpace;
    KString mInNameSpaceSymbol{":"};
    KString mOutNameSpaceSymbol{":"};
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDRENAMINGSTRATEGY_H
