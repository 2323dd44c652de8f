#include "rudfilesdk/objectmodel/kname.h"

#include <new>

namespace rudsdk_20102 {

KName::KName(const char* name) : mInitialName(name ? name : ""), mCurrentName(mInitialName) {}

KName::KName(const KName& other)
    : mInitialName(other.mInitialName), mCurrentName(other.mCurrentName)
{
}

KName& KName::operator=(const KName& other)
{
    mInitialName = other.mInitialName;
    mCurrentName = other.mCurrentName;
    return *this;
}

void KName::SetInitialAndCurrentName(const char* name)
{
    mInitialName = name ? name : "";
    mCurrentName = mInitialName;
}

void KName::SetCurrentName(const char* name)
{
    mCurrentName = name ? name : "";
}

KString KName::GetNameOnly() const
{
    if (mNameSpace.IsEmpty())
        return mCurrentName;
    const int at = mCurrentName.Find(mNameSpace.Buffer());
    if (at < 0)
        return mCurrentName;
    KString rest = mCurrentName.Left(at);
    rest += mCurrentName.MidToEnd(at + mNameSpace.GetLen());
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
