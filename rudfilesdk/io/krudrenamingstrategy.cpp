/*
 * Encodes names so that they are acceptable and free of clashes, decodes them again, and
 * separately resolves clashes between name spaces in a node hierarchy. Rename takes the direction
 * fixed at construction. Encoding cleans the characters first and looks for clashes afterwards, so
 * clashes are judged on the cleaned text, and the outcome depends on the names registered before.
 * The name-space functions keep a table of their own with the segments met so far, and change a
 * node's name and its stored name space together.
 */
#include "rudfilesdk/io/krudrenamingstrategy.h"

#include <new>

#include "rudfilesdk/io/internal/krudnameclash.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/kname.h"

namespace rudsdk_20102 {

namespace {

// ResolveOwnNameSpaceClash appends this with a number and RemoveNameSpaceClash searches for it, so
// changing the text leaves names already marked with the old one unrestored.
const char* const kNameSpaceClashMarker = "_NSclash";

// Whether replacing the characters that are not letters or digits keeps c:
// an ASCII letter, a digit or the name-space symbol.
bool KeepsCharacter(char c, char symbol)
{
    // Plain ranges keep the answer independent of the locale. Each byte of a multi-byte character
    // fails the test, so a two-byte UTF-8 letter is replaced by two characters.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == symbol;
}

// Every occurrence of from replaced by to, scanning on after each
// replacement so that a to holding from cannot loop.
KString ReplaceAll(const KString& text, const KString& from, const KString& to)
{
    // An empty from could be met again at the same place for ever, since start moves on by its
    // length.
    if (from.IsEmpty())
        return text;
    KString result;
    int start = 0;
    // With ":" replaced by "::", "a:b:c" is built up as "a", "::", "b", "::", and the tail "c" is
    // added after the loop.
    for (int at = text.Find(from.Buffer()); at >= 0; at = text.Find(from.Buffer(), start)) {
        result += text.Mid(start, at - start);
        result += to;
        start = at + from.GetLen();
    }
    result += text.MidToEnd(start);
    return result;
}

// Replaces the first occurrence of from in text by to; false without one.
bool ReplaceFirst(KString& text, const KString& from, const KString& to)
{
    const int at = from.IsEmpty() ? -1 : text.Find(from.Buffer());
    if (at < 0)
        return false;
    text = text.Left(at) + to + text.MidToEnd(at + from.GetLen());
    return true;
}

}  // namespace

KRudRenamingStrategy::KRudRenamingStrategy(bool decode) : mDecode(decode) {}

KRudRenamingStrategy::~KRudRenamingStrategy()
{
    ClearNameSpaceClashTable();
}

void KRudRenamingStrategy::Clear() {}

bool KRudRenamingStrategy::Rename(KName& name) { return mDecode ? DecodeName(name) : EncodeName(name); }

KRenamingStrategy* KRudRenamingStrategy::Clone() { return nullptr; }

void KRudRenamingStrategy::SetClashMode(int mode)
{
    // Names registered under one mode do not count as clashes under another. Setting the same mode
    // again keeps them.
    if (mode != mClashMode)
        mClashTable.Clear();
    mClashMode = mode;
}

const char* KRudRenamingStrategy::GetNameSpace() const { return mNameSpace.Buffer(); }
void KRudRenamingStrategy::SetInNameSpaceSymbol(const KString& symbol) { mInNameSpaceSymbol = symbol; }
void KRudRenamingStrategy::SetOutNameSpaceSymbol(const KString& symbol) { mOutNameSpaceSymbol = symbol; }
void KRudRenamingStrategy::SetSkipCaseClash(bool skip) { mSkipCaseClash = skip; }
void KRudRenamingStrategy::SetReplaceNonAlphaNum(bool replace) { mReplaceNonAlphaNum = replace; }
void KRudRenamingStrategy::SetPrefixLeadingDigit(bool prefix) { mPrefixLeadingDigit = prefix; }

bool KRudRenamingStrategy::EncodeName(KName& name)
{
    // Most names are kept as they are: only one that changes is copied.
    if (NeedsCleaning(name.GetCurrentName())) {
        KString text = name.GetCurrentName();
        // The swap has to come before the replacement below, which spares only the character
        // OutSymbol gives. With ':' in and '|' out, "ns:a b" becomes "ns|a b" and then "ns|a_b";
        // the other way round the ':' would be lost to '_'.
        if (mInNameSpaceSymbol != mOutNameSpaceSymbol)
            text = ReplaceAll(text, mInNameSpaceSymbol, mOutNameSpaceSymbol);
        if (mReplaceNonAlphaNum)
            ReplaceNonAlphaNum(text, "_", true);
        if (mPrefixLeadingDigit && !text.IsEmpty() && text[0] >= '0' && text[0] <= '9')
            text = KString("_") + text;
        name.SetCurrentName(text.Buffer());
    }
    // Read again because the cleaning may have changed the name.
    const KString& text = name.GetCurrentName();

    bool renamed = false;
    // Only exact clashes number the name after the record they meet; a
    // case-only pass just needs to know of one.
    KRenamingClash* exact = mClashMode != eCASE_CLASHES ? mClashTable.FindExact(text) : nullptr;
    // An empty name met for the first time is registered and found again at once, so even the
    // first unnamed object reaches FinishEncodedName with a record it clashes with.
    if (mNameUnnamed && text.IsEmpty() && mClashMode != eCASE_CLASHES && !exact) {
        mClashTable.Register(text);
        exact = mClashTable.FindExact(text);
    }
    // In eCASE_CLASHES exact stays null by design, so the table is asked separately.
    const bool exactClash = exact || (mClashMode == eCASE_CLASHES && mClashTable.HasExact(text));
    // Exact repeats are kept out because the case-blind search would find the very same name:
    // after "Box", "box" is a case clash but a second "Box" is not.
    if (!mSkipCaseClash && mClashMode != eEXACT_CLASHES && !exactClash) {
        if (const char* earlier = mClashTable.FindIgnoringCase(text)) {
            name.SetCurrentName(MakeCaseClashName(KString(earlier), text).Buffer());
            renamed = true;
        }
    }
    // Called on a line of its own so that it runs even when renamed is already true. A change made
    // by the cleaning alone does not set renamed.
    const bool numbered = FinishEncodedName(mClashTable, name, exact, OutSymbol());
    return numbered || renamed;
}

// Has to test for every change the cleaning block of EncodeName can make. A step added there
// without a test here would be skipped for names that need nothing else.
bool KRudRenamingStrategy::NeedsCleaning(const KString& name) const
{
    if (mInNameSpaceSymbol != mOutNameSpaceSymbol && !mInNameSpaceSymbol.IsEmpty() &&
        name.Find(mInNameSpaceSymbol.Buffer()) >= 0)
        return true;
    if (mPrefixLeadingDigit && !name.IsEmpty() && name[0] >= '0' && name[0] <= '9')
        return true;
    if (!mReplaceNonAlphaNum)
        return false;
    const char symbol = OutSymbol();
    const char* text = name.Buffer();
    for (int i = 0; i < name.GetLen(); ++i) {
        if (!KeepsCharacter(text[i], symbol))
            return true;
    }
    return false;
}

bool KRudRenamingStrategy::DecodeName(KName& name)
{
    KString text = name.GetCurrentName();
    if (mInNameSpaceSymbol != mOutNameSpaceSymbol)
        text = ReplaceAll(text, mInNameSpaceSymbol, mOutNameSpaceSymbol);

    bool decoded = false;
    int cut = text.Find(kNumberClashMarker);
    // Writing M for the marker, "boxM" and whatever follows M is cut to "box", "boxM(12)" becomes
    // "boxM", and "boxM(a)" stays whole because of the letter.
    if (cut >= 0) {
        // A "(digits)" after the marker is cut instead (the marker stays).
        const int open = text.ReverseFindChar('(');
        if (open >= 0)
            cut = open;
        const int close = text.ReverseFindChar(')');
        bool digitsOnly = true;
        if (close >= 0 && cut < close) {
            for (int i = cut + 1; i < close; ++i)
                digitsOnly = digitsOnly && text[i] >= '0' && text[i] <= '9';
        }
        // A cut at position 0 is refused, as it would leave an empty name.
        if (digitsOnly && cut > 0) {
            text = text.Left(cut);
            decoded = true;
        }
    }
    // Undone in reverse order: EncodeName marks a case clash first and numbers the name last.
    if (RestoreCaseClash(text))
        decoded = true;
    // Passing false also moves the name space out of text into mNameSpace, which is put back in
    // front below.
    if (mReplaceNonAlphaNum)
        ReplaceNonAlphaNum(text, "_", false);
    if (!mNameSpace.IsEmpty()) {
        name.SetCurrentName((mNameSpace + mOutNameSpaceSymbol + text).Buffer());
        name.SetNameSpace(mNameSpace);
    } else {
        name.SetCurrentName(text.Buffer());
    }
    return decoded;
}

KString KRudRenamingStrategy::ReplaceNonAlphaNum(KString& name, const char* replacement,
                                                  bool keepSymbol)
{
    const char symbol = OutSymbol();
    // Splits at the last symbol: with ':', "a b:c:d e" leaves "d_e" in name and "a_b:c" in
    // mNameSpace. The inner call passes true, so it neither splits again nor touches mNameSpace,
    // and the symbols inside the name space survive.
    if (!keepSymbol) {
        const int at = symbol ? name.ReverseFindChar(symbol) : -1;
        if (at >= 0) {
            KString nameSpace = name.Left(at);
            name = name.MidToEnd(at + 1);
            mNameSpace = ReplaceNonAlphaNum(nameSpace, replacement, true);
        } else {
            mNameSpace = "";
        }
    }
    // A null or empty replacement leaves the characters alone. Otherwise only its first character
    // is used, one for one, so the length does not change.
    const char with = replacement ? replacement[0] : '\0';
    for (int i = 0; with && i < name.GetLen(); ++i) {
        if (!KeepsCharacter(name[i], symbol))
            name[i] = with;
    }
    return name;
}

KString KRudRenamingStrategy::NameSpaceOfRenamedNode(const KString& name) const
{
    // Cutting at the last symbol keeps nested name spaces together: with ':', "a:b:Box" gives
    // "a:b". A name without the symbol comes back whole.
    const int at = OutSymbol() ? name.ReverseFindChar(OutSymbol()) : -1;
    return at >= 0 ? name.Left(at) : name;
}

void KRudRenamingStrategy::SetNodeName(KRudNode* node, const KString& name) const
{
    node->SetName(name.Buffer());
    node->SetNameSpace(NameSpaceOfRenamedNode(name));
}

void KRudRenamingStrategy::ClearNameSpaceClashTable()
{
    // The table holds bare pointers and owns the records, so each is deleted as it is taken out.
    while (mNameSpaceClashTable.GetCount() > 0)
        delete mNameSpaceClashTable.RemoveLast();
    mNameSpaceClashTable.Clear();
}

KRenamingNameCount* KRudRenamingStrategy::FindNameSpaceClash(const KString& segment) const
{
    for (int i = 0; i < mNameSpaceClashTable.GetCount(); ++i) {
        if (mNameSpaceClashTable[i]->mName == segment)
            return mNameSpaceClashTable[i];
    }
    return nullptr;
}

void KRudRenamingStrategy::AddNameSpaceClash(const KString& segment)
{
    // When memory runs out or the table refuses the record, the segment simply goes unrecorded and
    // nothing leaks.
    KRenamingNameCount* record = new (std::nothrow) KRenamingNameCount{segment, 0};
    if (record && mNameSpaceClashTable.Add(record) < 0)
        delete record;
}

// Starts at the parent, so the node's own segments are not included. The list receives copies
// without duplicates, which the caller has to delete.
void KRudRenamingStrategy::CollectParentNameSpaces(KRudNode* node, KArrayTemplate<KString*>& list)
{
    for (KRudNode* parent = node ? node->GetParent() : nullptr; parent; parent = parent->GetParent()) {
        KArrayTemplate<KString*>* segments = parent->GetNameSpaceArray(OutSymbol());
        for (int i = 0; segments && i < segments->GetCount(); ++i) {
            bool held = false;
            for (int j = 0; j < list.GetCount() && !held; ++j)
                held = *list[j] == *(*segments)[i];
            KString* copy = held ? nullptr : new (std::nothrow) KString(*(*segments)[i]);
            if (copy && list.Add(copy) < 0)
                delete copy;
        }
        if (segments)
            segments->DeleteAndClearStrings();
        delete segments;
    }
}

bool KRudRenamingStrategy::ResolveNameSpaceClash(KRudNode* node, bool clearTable)
{
    if (!node)
        return false;
    // Passing false keeps the segments of earlier calls, so that clashes between several
    // hierarchies are found. Passing true starts from nothing and frees the records afterwards.
    if (clearTable)
        ClearNameSpaceClashTable();
    KRudVisitNodes(*node, [this](KRudNode& visited) { ResolveOwnNameSpaceClash(&visited); });
    if (clearTable)
        ClearNameSpaceClashTable();
    return false;
}

void KRudRenamingStrategy::ResolveOwnNameSpaceClash(KRudNode* node)
{
    // The ancestors' segments only matter to a node with segments of its
    // own, which few have: gathering them for every node would walk up the
    // whole chain at each, time of the square of a hierarchy's depth.
    KArrayTemplate<KString*>* ownSegments = node->GetNameSpaceArray(OutSymbol());
    KArrayTemplate<KString*> parentSegments;
    if (ownSegments && ownSegments->GetCount() > 0)
        CollectParentNameSpaces(node, parentSegments);
    for (int i = 0; ownSegments && i < ownSegments->GetCount(); ++i) {
        const KString& segment = *(*ownSegments)[i];
        bool inherited = false;
        for (int j = 0; j < parentSegments.GetCount() && !inherited; ++j)
            inherited = *parentSegments[j] == segment;
        // A segment shared with an ancestor is the same name space continued, not a clash.
        if (inherited)
            continue;
        KRenamingNameCount* earlier = FindNameSpaceClash(segment);
        if (!earlier) {
            AddNameSpaceClash(segment);
            continue;
        }
        // Take three nodes that use "ns" with no ancestor using it: the first records "ns" with
        // count 0, the second turns into "ns_NSclash1" and the third into "ns_NSclash2".
        ++earlier->mCount;
        KString renamed = segment + kNameSpaceClashMarker;
        renamed.AppendInt(earlier->mCount);
        // The new segment is recorded too, so a node met later that already bears it counts as a
        // clash.
        AddNameSpaceClash(renamed);
        // Read anew for each segment, since an earlier round may have renamed the node.
        KString name = node->GetName();
        ReplaceFirst(name, segment, renamed);
        SetNodeName(node, name);
        // The nodes below take the new segment as well, so that they go on sharing it with this
        // node and are seen as inheriting it.
        for (int c = 0; c < node->GetChildCount(); ++c)
            ReplaceNameSpace(node->GetChild(c), segment, renamed);
    }
    if (ownSegments)
        ownSegments->DeleteAndClearStrings();
    delete ownSegments;
    // These are the copies CollectParentNameSpaces made, and nothing else frees them.
    parentSegments.DeleteAndClearStrings();
}

bool KRudRenamingStrategy::ReplaceNameSpace(KRudNode* node, const KString& from, const KString& to)
{
    if (!node)
        return false;
    KRudVisitNodes(*node, [&](KRudNode& visited) {
        KString name = visited.GetName();
        ReplaceFirst(name, from, to);
        SetNodeName(&visited, name);
    });
    return false;
}

bool KRudRenamingStrategy::RemoveNameSpaceClash(KRudNode* node)
{
    if (!node)
        return false;
    KRudVisitNodes(*node, [this](KRudNode& visited) {
        KString name = visited.GetName();
        bool changed = false;
        // Searches from the start each time because the name has shrunk: "a_NSclash1:b_NSclash2:c"
        // takes two rounds and ends as "a:b:c". Each round removes at least the marker, so the
        // loop ends.
        for (int at = name.Find(kNameSpaceClashMarker); at >= 0; at = name.Find(kNameSpaceClashMarker)) {
            // The marker and its number run up to the next symbol; without
            // one, to the end of the name.
            const int end = OutSymbol() ? name.FindChar(OutSymbol(), at) : -1;
            name = name.Left(at) + (end >= 0 ? name.MidToEnd(end) : KString());
            changed = true;
        }
        // Nodes without a marker keep their name and stored name space untouched.
        if (changed)
            SetNodeName(&visited, name);
    });
    return false;
}

}  // namespace rudsdk_20102
