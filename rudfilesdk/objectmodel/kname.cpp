#include "rudfilesdk/objectmodel/kname.h"

#include <new>

namespace rudsdk_20102 {

KName::KName(const char* name) : mInitialName(name ? name : "") {}

KName::KName(const KName& other)
    : mInitialName(other.mInitialName), mCurrentName(other.mCurrentName), mRenamed(other.mRenamed)
{
}

KName& KName::operator=(const KName& other)
{
    mInitialName = other.mInitialName;
    mCurrentName = other.mCurrentName;
    mRenamed = other.mRenamed;
    return *this;
}

void KName::SetInitialAndCurrentName(const char* name)
{
    // Copied before the current name is let go: name may be its text.
    mInitialName = name ? name : "";
    mCurrentName = "";
    mRenamed = false;
}

void KName::SetCurrentName(const char* name)
{
    mCurrentName = name ? name : "";
    mRenamed = true;
}

KString KName::GetNameOnly() const
{
    const KString& current = GetCurrentName();
    if (mNameSpace.IsEmpty())
        return current;
    const int at = current.Find(mNameSpace.Buffer());
    if (at < 0)
        return current;
    KString rest = current.Left(at);
    rest += current.MidToEnd(at + mNameSpace.GetLen());
    return rest.MidToEnd(1);
}

KArrayTemplate<KString*>* KName::GetNameSpaceArray(char separator) const
{
    auto* parts = new (std::nothrow) KArrayTemplate<KString*>();
    if (!parts || mNameSpace.IsEmpty())
        return parts;
    int end = mNameSpace.GetLen();
    for (;;) {
        int cut = end - 1;
        while (cut >= 0 && mNameSpace[cut] != separator)
            --cut;
        KString* part = new (std::nothrow) KString(mNameSpace.Mid(cut + 1, end - cut - 1));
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
