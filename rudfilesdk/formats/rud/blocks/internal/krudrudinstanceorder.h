// Internal header of the RUD writers: objects written after the objects
// they instantiate.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDINSTANCEORDER_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDINSTANCEORDER_H

#include <algorithm>
#include <utility>
#include <vector>

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

// The length of the chain of objects that object instantiates: 0 for an
// object that instantiates none.
int KRudInstanceDepth(const KRudObject& object);

// The document's objects of class T by instance depth, smallest first, so
// that each comes after the object it instantiates.
template <class T>
std::vector<T*> KRudInInstanceOrder(const KRudObject& document)
{
    std::vector<std::pair<int, T*>> ordered;
    const int count = KRudObject::GetSrcObjectCount<T>(&document);
    for (int i = 0; i < count; ++i) {
        T* object = KRudObject::GetSrcObject<T>(&document, i);
        ordered.emplace_back(KRudInstanceDepth(*object), object);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T*> objects;
    objects.reserve(ordered.size());
    for (const auto& entry : ordered)
        objects.push_back(entry.second);
    return objects;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDINSTANCEORDER_H
