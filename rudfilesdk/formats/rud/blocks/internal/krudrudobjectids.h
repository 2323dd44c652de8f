#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOBJECTIDS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOBJECTIDS_H

// Internal to the RUD readers: the objects of one read by the 64-bit ids
// their headers give them. The first object entered under an id keeps it;
// an object may stand under several ids.

#include <cstdint>
#include <unordered_map>

namespace rudsdk_20102 {

class KRudObject;

class KRudObjectIdTable {
public:
    // Enters the object unless the id has one already.
    void Register(int64_t id, KRudObject* object);
    // The object entered under the id, or null.
    KRudObject* Find(int64_t id) const;
    bool Contains(int64_t id) const { return mObjects.count(id) != 0; }
    // Every id of the object goes. Objects leave a read seldom, so this
    // walks the table rather than the table keeping ids per object.
    void Remove(const KRudObject& object);
    void Clear();

private:
    std::unordered_map<int64_t, KRudObject*> mObjects;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDOBJECTIDS_H
