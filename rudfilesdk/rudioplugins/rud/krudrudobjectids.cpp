/*
 * Two maps are kept in step, id to object and object to ids, so that removing an object needs no
 * search through every id.
 */
#include "rudfilesdk/rudioplugins/rud/krudrudobjectids.h"

namespace rudsdk_20102 {

void KRudObjectIdTable::Register(int64_t id, KRudObject* object)
{
    // A null object or a taken id changes neither map.
    if (object && mObjects.emplace(id, object).second)
        mIds.emplace(object, id);
}

KRudObject* KRudObjectIdTable::Find(int64_t id) const
{
    const auto entry = mObjects.find(id);
    return entry != mObjects.end() ? entry->second : nullptr;
}

void KRudObjectIdTable::Remove(const KRudObject& object)
{
    const auto ids = mIds.equal_range(&object);
    for (auto entry = ids.first; entry != ids.second; ++entry)
        mObjects.erase(entry->second);
    mIds.erase(ids.first, ids.second);
}

void KRudObjectIdTable::Clear()
{
    mObjects.clear();
    mIds.clear();
}

}  // namespace rudsdk_20102
