#include "rudfilesdk/rudioplugins/rud/krudrudobjecttable.h"

#include <cstdint>
#include <cstring>

namespace rudsdk_20102 {

size_t KRudObjectTable::NameHash::operator()(const KString& name) const
{
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name.Buffer()); *c; ++c)
        hash = (hash ^ *c) * 1099511628211ull;
    return static_cast<size_t>(hash);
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
