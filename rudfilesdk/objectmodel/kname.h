#ifndef RUDFILESDK_OBJECTMODEL_KNAME_H
#define RUDFILESDK_OBJECTMODEL_KNAME_H

// KName: an object's name record. The current name is the full name,
// including any name-space text ("ns:Cube"); the name space is kept apart
// ("ns") so that the bare name can be cut out of the current one.
//
// Most objects keep the name they were made with and no name space: until
// a current name of its own or a name space is set, the record holds the
// initial name alone, so that every object of a large scene spends 24 bytes
// on its name rather than 56.

#include <memory>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KName {
public:
    // Initial and current name = name (null reads as ""); no name space.
    explicit KName(const char* name = nullptr);
    // Copies the names, not the name space.
    KName(const KName& other);
    KName& operator=(const KName& other);

    void SetInitialAndCurrentName(const char* name);
    const KString& GetInitialName() const { return mInitialName; }
    const KString& GetCurrentName() const
    {
        return mMore && mMore->mRenamed ? mMore->mCurrentName : mInitialName;
    }
    void SetCurrentName(const char* name);
    // Takes the text over.
    void SetCurrentName(KString&& name);
    // Moves a current name of its own out, the initial name becoming the
    // current one again; without one, a copy of the initial name.
    KString TakeCurrentName();
    const KString& GetNameSpace() const;
    void SetNameSpace(const KString& nameSpace);

    // The current name without its name space: the first occurrence of the
    // name-space text is cut out, then the first character of the rest (the
    // separator after a leading name space). Without a name space, or when
    // the current name does not hold it, the current name.
    KString GetNameOnly() const;
    // The name space cut at each separator, last part first ("a:b:c" gives
    // c, b, a); empty for an empty name space. The caller owns the array
    // and the strings (KArrayTemplate::DeleteAndClearStrings frees both).
    KArrayTemplate<KString*>* GetNameSpaceArray(char separator) const;

private:
    // What few names have besides the initial name.
    struct More {
        KString mCurrentName;  // read only while mRenamed
        KString mNameSpace;
        bool mRenamed = false;
    };
    More& MakeMore();
    // The current name of other, or none of its own; the name space stays.
    void CopyCurrentName(const KName& other);

    KString mInitialName;
    std::unique_ptr<More> mMore;  // null while there is no more
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KNAME_H
