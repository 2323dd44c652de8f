/*
 * Keeps an object's initial name, plus a second record made only when a current name or name space
 * is first set. The mRenamed flag decides which text is current, so clearing it brings the initial
 * name back while the record, and any name space in it, stays.
 */
#include "rudfilesdk/objectmodel/kname.h"

#include <new>
#include <utility>

namespace rudsdk_20102 {

namespace {

// GetNameSpace returns a reference, so names without a record need an empty string that outlives
// the call.
const KString kNoText;

}  // namespace

KName::KName(const char* name) : mInitialName(name ? name : "") {}

KName::KName(const KName& other) : mInitialName(other.mInitialName)
{
    CopyCurrentName(other);
}

KName& KName::operator=(const KName& other)
{
    if (&other != this) {
        mInitialName = other.mInitialName;
        CopyCurrentName(other);
    }
    return *this;
}

void KName::CopyCurrentName(const KName& other)
{
    if (other.mMore && other.mMore->mRenamed) {
        More& more = MakeMore();
        more.mCurrentName = other.mMore->mCurrentName;
        more.mRenamed = true;
    } else if (mMore) {
        // The record is kept because it may hold this object's own name space.
        mMore->mCurrentName = "";
        mMore->mRenamed = false;
    }
}

KName::More& KName::MakeMore()
{
    if (!mMore)
        mMore.reset(new More);
    return *mMore;
}

void KName::SetInitialAndCurrentName(const char* name)
{
    // Copied before the current name is let go: name may be its text.
    mInitialName = name ? name : "";
    if (mMore) {
        mMore->mCurrentName = "";
        mMore->mRenamed = false;
    }
}

void KName::SetCurrentName(const char* name)
{
    // Copied before the record may be made: name may be the initial name's text.
    SetCurrentName(KString(name ? name : ""));
}

void KName::SetCurrentName(KString&& name)
{
    More& more = MakeMore();
    more.mCurrentName = std::move(name);
    more.mRenamed = true;
}

KString KName::TakeCurrentName()
{
    if (!mMore || !mMore->mRenamed)
        return mInitialName;
    // With the flag cleared, the string emptied by the move below is not read again as the current
    // name.
    mMore->mRenamed = false;
    return std::move(mMore->mCurrentName);
}

const KString& KName::GetNameSpace() const
{
    return mMore ? mMore->mNameSpace : kNoText;
}

void KName::SetNameSpace(const KString& nameSpace)
{
    // An empty name space makes no record, but must overwrite the old one where a record exists.
    if (mMore || !nameSpace.IsEmpty())
        MakeMore().mNameSpace = nameSpace;
}

KString KName::GetNameOnly() const
{
    const KString& current = GetCurrentName();
    const KString& nameSpace = GetNameSpace();
    if (nameSpace.IsEmpty())
        return current;
    const int at = current.Find(nameSpace.Buffer());
    if (at < 0)
        return current;
    // For "ns:Cube" with name space "ns", rest is ":Cube" and the result "Cube".
    KString rest = current.Left(at);
    rest += current.MidToEnd(at + nameSpace.GetLen());
    return rest.MidToEnd(1);
}

KArrayTemplate<KString*>* KName::GetNameSpaceArray(char separator) const
{
    const KString& nameSpace = GetNameSpace();
    auto* parts = new (std::nothrow) KArrayTemplate<KString*>();
    if (!parts || nameSpace.IsEmpty())
        return parts;
    int end = nameSpace.GetLen();
    // Works backwards: for "a:b:c", cut stops at 3, 1 and -1, giving "c", "b" and "a". Adjacent
    // separators give an empty part.
    for (;;) {
        int cut = end - 1;
        while (cut >= 0 && nameSpace[cut] != separator)
            --cut;
        KString* part = new (std::nothrow) KString(nameSpace.Mid(cut + 1, end - cut - 1));
        // The array does not hold this part yet, so it is deleted apart from the ones already
        // added.
        if (!part || parts->Add(part) < 0) {
            delete part;
            parts->DeleteAndClearStrings();
            delete parts;
            return nullptr;
        }
        if (cut < 0)
            return parts;
        end = cut;
    }
}

}  // namespace rudsdk_20102
