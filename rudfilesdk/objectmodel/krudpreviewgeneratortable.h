#ifndef RUDFILESDK_OBJECTMODEL_KRUDPREVIEWGENERATORTABLE_H
#define RUDFILESDK_OBJECTMODEL_KRUDPREVIEWGENERATORTABLE_H

// KRudPreviewGeneratorTable: which objects make previews of which classes,
// one table per SDK manager.
//
// A preview generator is an object whose preview test
// (KRudObject::GeneratePreview) says whether it can picture a given
// object; the generator classes themselves live above the object model.
// The table files generators under the class of objects they picture and
// answers with the first one that accepts an object, trying the object's
// own class first and then its ancestors. Generators are not owned: a
// generator leaves the table when it is destroyed.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/objectmodel/krudclassid.h"

namespace rudsdk_20102 {

class KRudObject;

class KRudPreviewGeneratorTable {
public:
    KRudPreviewGeneratorTable() = default;
    KRudPreviewGeneratorTable(const KRudPreviewGeneratorTable&) = delete;
    KRudPreviewGeneratorTable& operator=(const KRudPreviewGeneratorTable&) = delete;

    // Files generator for objects of objectClass and the classes deriving
    // from it, after the generators already filed for that class. False for
    // a null generator or class, a pair already filed, or when memory runs
    // out.
    bool Add(const KRudClassId& objectClass, KRudObject* generator);
    // Drops every entry of generator.
    void Remove(const KRudObject* generator);
    // The first generator filed for the object's runtime class, then for
    // each of its ancestors in turn, whose preview test accepts object with
    // options; null when none does or object is null.
    KRudObject* Find(const KRudObject* object, KRudObject* options) const;
    int GetCount() const { return mEntries.GetCount(); }

private:
    struct Entry {
        KRudClassId mObjectClass;
        KRudObject* mGenerator;
    };
    KArrayTemplate<Entry> mEntries;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPREVIEWGENERATORTABLE_H
