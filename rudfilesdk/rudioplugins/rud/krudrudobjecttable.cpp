/*
 * A hash map leads from full name to object; hash and equality read the same text, so names that
 * compare equal also hash alike.
 */
#include "rudfilesdk/rudioplugins/rud/krudrudobjecttable.h"

#include <cstring>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

size_t KRudObjectTable::NameHash::operator()(const KString& name) const
{
    return KHashText(name.Buffer());
}

bool KRudObjectTable::NameEqual::operator()(const KString& a, const KString& b) const
{
    return strcmp(a.Buffer(), b.Buffer()) == 0;
}

KRudObject* KRudObjectTable::Find(const KString& fullName) const
{
    const auto found = mObjects.find(fullName);
    return found != mObjects.end() ? found->second : nullptr;
}

void KRudObjectTable::Insert(const KString& fullName, KRudObject* object)
{
    mObjects.try_emplace(fullName, object);
}

void KRudObjectTable::Replace(const KString& fullName, KRudObject* object)
{
    mObjects[fullName] = object;
}

// There is no index by object, so the whole table is walked; one object can stand under several
// names, and erase hands back the entry to go on from.
void KRudObjectTable::Remove(const KRudObject& object)
{
    for (auto entry = mObjects.begin(); entry != mObjects.end();) {
        if (entry->second == &object)
            entry = mObjects.erase(entry);
        else
            ++entry;
    }
}

void KRudObjectTable::Clear()
{
    mObjects.clear();
}

}  // namespace rudsdk_20102
