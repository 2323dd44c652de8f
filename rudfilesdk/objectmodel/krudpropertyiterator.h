#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYITERATOR_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYITERATOR_H

// Iterators over an object's properties and over its source objects.
//
// Properties come in increasing id order, which is creation order: a
// compound property comes before its children, and children added later to
// an earlier property come after every property created before them.

#include "rudfilesdk/objectmodel/krudclassid.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudObject;

class KRudPropertyIterator {
public:
    explicit KRudPropertyIterator(const KRudObject* owner) : mOwner(owner) {}

    // The owner's first property (invalid when it has none).
    void First();
    // The property after the current one; invalid after the last, and
    // stays invalid.
    void Next();
    const KRudProperty& GetProperty() const { return mProperty; }

private:
    KRudProperty mProperty;
    const KRudObject* mOwner;
};

// The source objects of one class connected to an object's root property:
//   for (KRudObject* s = it.First(); s; s = it.Next()) ...
class KRudSrcObjectIterator {
public:
    KRudSrcObjectIterator(const KRudObject* object, const KRudClassId& classId);

    // Recounts the sources and returns the first one, or null.
    KRudObject* First();
    // The next source, or null once the index leaves 0..count - 1.
    KRudObject* Next();
    int GetCount() const { return mCount; }

private:
    KRudObject* Current() const;

    KRudProperty mProperty;
    KRudClassId mClassId;
    int mCount;
    int mIndex = -1;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYITERATOR_H
