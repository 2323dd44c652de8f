#include "rudfilesdk/io/krudrenamingclashtable.h"

#include <cstring>

namespace rudsdk_20102 {

namespace {

// The first record of the sorted map, in its order, whose name equals name
// byte for byte.
KRenamingNameCount* FindExactInSorted(const KSortedStringMap& table, const KString& name)
{
    int index = -1;
    if (!table.Find(name.Buffer(), &index))
        return nullptr;
    // Keys equal but for case sit side by side: look on both sides. The
    // first of them is found by halving the part before index, since a run
    // of equal names (the many unnamed objects of a scene) can be long.
    const char* key = nullptr;
    int first = 0;
    for (int last = index; first < last;) {
        const int middle = first + (last - first) / 2;
        table.GetFromIndex(middle, &key);
        if (name.CompareNoCase(key) == 0)
            last = middle;
        else
            first = middle + 1;
    }
    for (int i = first; i < table.GetCount(); ++i) {
        void* value = table.GetFromIndex(i, &key);
        if (name.CompareNoCase(key) != 0)
            break;
        if (name == key)
            return static_cast<KRenamingNameCount*>(value);
    }
    return nullptr;
}

}  // namespace

void KRenamingClashTable::Register(const KString& name)
{
    mRecords.push_back(KRenamingNameCount{name, 0});
    KRenamingNameCount* record = &mRecords.back();
    KExact& exact = mExact.FindOrInsert(name.Buffer());
    exact.mRecord = record;
    ++exact.mCount;
    KSpellings& spellings = mSpellings.FindOrInsert(Folded(name));
    if (!spellings.mFirst)
        spellings = {record, true};
    else if (std::strcmp(spellings.mFirst->mName.Buffer(), name.Buffer()) != 0)
        spellings.mOne = false;
}

KRenamingNameCount* KRenamingClashTable::FindExact(const KString& name)
{
    const KExact* exact = mExact.Find(name.Buffer());
    if (!exact)
        return nullptr;
    return exact->mCount == 1 ? exact->mRecord : FindExactInSorted(Sorted(), name);
}

bool KRenamingClashTable::HasExact(const KString& name) const
{
    return mExact.Find(name.Buffer()) != nullptr;
}

const KString* KRenamingClashTable::FindIgnoringCase(const KString& name)
{
    const KSpellings* spellings = mSpellings.Find(Folded(name));
    if (!spellings)
        return nullptr;
    if (spellings->mOne)
        return &spellings->mFirst->mName;
    return &static_cast<KRenamingNameCount*>(Sorted().Find(name.Buffer()))->mName;
}

void KRenamingClashTable::Clear()
{
    mSorted.Clear();
    mSortedCount = 0;
    mExact.Clear();
    mSpellings.Clear();
    mRecords.clear();
}

const char* KRenamingClashTable::Folded(const KString& name)
{
    mFolded.assign(name.Buffer());
    for (char& c : mFolded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return mFolded.c_str();
}

KSortedStringMap& KRenamingClashTable::Sorted()
{
    for (; mSortedCount < mRecords.size(); ++mSortedCount)
        mSorted.Add(mRecords[mSortedCount].mName.Buffer(), &mRecords[mSortedCount]);
    return mSorted;
}

}  // namespace rudsdk_20102
