/*
 * Answers path look-ups from a sorted map of path to property id, so a repeated path costs one map
 * search instead of a walk down the tree.
 */
#include "rudfilesdk/io/krudiosettingspathindex.h"

#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"

namespace rudsdk_20102 {

void KRudIOSettingsPathIndex::Validate(const KRudProperty& root)
{
    KRudPropertyPage* page = root.GetHandle().GetPage();
    const KRudPropertyPage* instanceOf = page ? page->GetInstanceOf() : nullptr;
    // Paths are relative to root, so the root's id is part of the test: the same path below
    // another root can name another option.
    if (page == mPage && instanceOf == mInstanceOf && root.GetHandle().GetId() == mRootId &&
        (!page || page->GetRevision() == mRevision) &&
        (!instanceOf || instanceOf->GetRevision() == mInstanceOfRevision))
        return;
    mIds.Clear();
    mPage = page;
    mInstanceOf = instanceOf;
    mRevision = page ? page->GetRevision() : 0;
    mInstanceOfRevision = instanceOf ? instanceOf->GetRevision() : 0;
    mRootId = root.GetHandle().GetId();
}

KRudProperty KRudIOSettingsPathIndex::Find(const KRudProperty& root, const char* path)
{
    const KCriticalSectionLock lock(mLock);
    // This comes before the search, under the same lock: the stored ids mean something only
    // together with mPage, which it may replace.
    Validate(root);
    int index = -1;
    mIds.Find(path, &index);
    if (index >= 0) {
        const auto id = reinterpret_cast<intptr_t>(mIds.GetFromIndex(index));
        return KRudProperty(KRudPropertyHandle(mPage, static_cast<int>(id)));
    }
    const KRudProperty found = root.FindHierarchical(path, true);
    // Without room to remember it the path is only looked up again.
    if (found.IsValid())
        mIds.Add(path, reinterpret_cast<void*>(static_cast<intptr_t>(found.GetHandle().GetId())));
    return found;
}

}  // namespace rudsdk_20102
