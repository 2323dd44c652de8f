/*
 * Maps 64-bit ids to objects. Null objects are not registered, so a null from Find means an
 * unknown id. Remove walks the whole table, because it is keyed by id and not by object.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjectids.h"

#include <iterator>

namespace rudsdk_20102 {

void KRudObjectIdTable::Register(int64_t id, KRudObject* object)
{
    if (object)
        mObjects.emplace(id, object);
}

KRudObject* KRudObjectIdTable::Find(int64_t id) const
{
    const auto entry = mObjects.find(id);
    return entry != mObjects.end() ? entry->second : nullptr;
}

void KRudObjectIdTable::Remove(const KRudObject& object)
{
    for (auto entry = mObjects.begin(); entry != mObjects.end();)
        entry = entry->second == &object ? mObjects.erase(entry) : std::next(entry);
}

void KRudObjectIdTable::Clear()
{
    mObjects.clear();
}

}  // namespace rudsdk_20102
