#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDOBJECTTABLE_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDOBJECTTABLE_H

// Internal to the RUD readers: the objects of one read by the full name
// they were read under ("Model::Cube").
//
// Every object read is entered and the connections look up two names each,
// by the thousand, so names are found by hash. Names compare byte for byte,
// letter case included; the first object entered under a name keeps it.

#include <cstddef>
#include <unordered_map>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudObject;

class KRudObjectTable {
public:
    // The object entered under the name, or null.
    KRudObject* Find(const KString& fullName) const;
    // Enters the object unless the name has one already.
    void Insert(const KString& fullName, KRudObject* object);
    // Enters the object under the name, replacing the one it had.
    void Replace(const KString& fullName, KRudObject* object);
    // Every name of the object goes.
    void Remove(const KRudObject& object);
    void Clear();

private:
    struct NameHash {
        size_t operator()(const KString& name) const;
    };
    struct NameEqual {
        bool operator()(const KString& a, const KString& b) const;
    };
    std::unordered_map<KString, KRudObject*, NameHash, NameEqual> mObjects;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDOBJECTTABLE_H
