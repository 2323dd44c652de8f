// Internal header of the RUD plug-in: the tables the RUD 6 writer keeps
// while it writes a document: the object types of "Definitions", the names
// of the references it writes, and the objects it borrowed from
// sub-documents.
#ifndef RUDFILESDK_FORMATS_RUD_WRITE6_INTERNAL_RUD6TYPEWRITETABLES_H
#define RUDFILESDK_FORMATS_RUD_WRITE6_INTERNAL_RUD6TYPEWRITETABLES_H

#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudclassid.h"

namespace rudsdk_20102 {

class KRudDocument;
class KRudObject;

// The object types of a document, in the order "Definitions" lists them,
// each with the number of its objects.
class Rud6TypeDefinition {
public:
    struct Entry {
        KString mTypeName;
        int mCount = 0;
        // The class and the run-time answer of the first object added.
        KRudClassId mClass;
        bool mRuntime = false;
    };

    Rud6TypeDefinition() = default;
    Rud6TypeDefinition(const Rud6TypeDefinition&) = delete;
    Rud6TypeDefinition& operator=(const Rud6TypeDefinition&) = delete;
    virtual ~Rud6TypeDefinition() = default;

    // Counts one object under typeName: a new entry (count 1) at the end, else one more for the entry of that name. False, counting
    // nothing, for an empty name.
    bool Add(const char* typeName, const KRudClassId& classId, bool runtime);
    // Add under the RUD file type name of the object's class (the nearest
    // ancestor's that has one).
    bool AddObject(const KRudObject& object);
    // The entry of that name, or null.
    Entry* Find(const char* typeName);
    // Moves the entry of that name, when there is one, to index: a negative
    // index counts from the end (-1 the last place), one past the end
    // appends.
    void MoveTo(const char* typeName, int index);

    int GetEntryCount() const { return static_cast<int>(mEntries.size()); }
    Entry& GetEntry(int index) { return mEntries[static_cast<size_t>(index)]; }
    // The objects added, under every name.
    int GetTotal() const { return mTotal; }

private:
    std::vector<Entry> mEntries;
    int mTotal = 0;
};

// The reference names given to the objects of other documents that the
// written document's objects instantiate.
class Rud6TypeWriteReferences {
public:
    Rud6TypeWriteReferences() = default;
    Rud6TypeWriteReferences(const Rud6TypeWriteReferences&) = delete;
    Rud6TypeWriteReferences& operator=(const Rud6TypeWriteReferences&) = delete;
    virtual ~Rud6TypeWriteReferences() = default;

    void Add(KRudObject* object, const char* name);
    // The first name given to object; false when it has none.
    bool GetReferenceName(const KRudObject* object, KString& name) const;

private:
    struct Record {
        KRudObject* mObject;
        KString mName;
    };
    std::vector<Record> mRecords;
};

// The objects of sub-documents that a write moves into the written
// document under qualified names, with what puts them back.
class Rud6TypeObjectHierarchy {
public:
    struct Record {
        KRudObject* mObject;
        KRudDocument* mDocument;  // the document it came from
        // Its current and initial names there.
        KString mFormerName;
        KString mFormerInitialName;
        KString mQualifiedName;
    };

    Rud6TypeObjectHierarchy() = default;
    Rud6TypeObjectHierarchy(const Rud6TypeObjectHierarchy&) = delete;
    Rud6TypeObjectHierarchy& operator=(const Rud6TypeObjectHierarchy&) = delete;
    virtual ~Rud6TypeObjectHierarchy() = default;

    void Add(const Record& record);
    int GetCount() const { return static_cast<int>(mRecords.size()); }
    const Record& GetRecord(int index) const { return mRecords[static_cast<size_t>(index)]; }

private:
    std::vector<Record> mRecords;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_WRITE6_INTERNAL_RUD6TYPEWRITETABLES_H
