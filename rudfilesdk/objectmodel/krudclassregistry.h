#ifndef RUDFILESDK_OBJECTMODEL_KRUDCLASSREGISTRY_H
#define RUDFILESDK_OBJECTMODEL_KRUDCLASSREGISTRY_H

// The class registry.
//
// Class records live in one process-wide tree ordered by class name (byte
// order); a name is held once. The classes that files name are indexed
// process-wide too, ordered by RUD file type name and then sub-type name
// (the class's own, not inherited); a pair is held once, by the class
// registered first. Each SDK manager holds a KRudClassRegistry through
// which it registers and finds classes: every manager finds every class,
// whichever manager registered it and whichever managers live, so a file
// reads into the same objects through any of them.
//
// Records belong to the process-wide set and live until UnregisterClasses,
// which the last manager runs; the index only points at them and empties
// with the tree.

#include "rudfilesdk/objectmodel/krudclassid.h"

namespace rudsdk_20102 {

class KRudClassRegistry {
public:
    KRudClassRegistry() = default;
    KRudClassRegistry(const KRudClassRegistry&) = delete;
    KRudClassRegistry& operator=(const KRudClassRegistry&) = delete;

    // A new class record, entered into the class tree (a name already there
    // keeps its class; the new record is then found by no name) and, when
    // rudType is not null, into the index (a pair already there keeps its
    // class). Null rudType or rudSubType stand for "". Null only when
    // memory runs out.
    KRudClassId RegisterClass(const char* name, const KRudClassId& parent,
                              KRudCreateFunction create, const char* rudType,
                              const char* rudSubType);
    // The class the index holds for the pair (null texts stand for "").
    KRudClassId FindRudFileClass(const char* rudType, const char* rudSubType) const;

    // The class registered under name, null when none.
    static KRudClassId FindClass(const char* name);
    // Changes with every change of the class tree: a class found by name is
    // the one FindClass gives while the revision stays the same.
    static unsigned GetTreeRevision();
    // The class after classId in name order; with a null classId the first
    // one. Null after the last and for a class that no name reaches.
    static KRudClassId GetNextClassId(const KRudClassId& classId);
    // Destroys every class record; the class tree and the index are empty
    // afterwards.
    static void UnregisterClasses();
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDCLASSREGISTRY_H
