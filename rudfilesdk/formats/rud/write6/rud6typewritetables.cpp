/*
 * Holds the tables a write fills as it goes: object counts by type name, the names given to
 * referenced objects, and the records of members moved between documents. Records are appended,
 * and their order matters: the writer undoes the moves from the last record to the first. Only the
 * type entries can be reordered, by MoveTo.
 */
#include "rudfilesdk/formats/rud/write6/internal/rud6typewritetables.h"

#include <algorithm>

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

// The class and runtime flag stay those of the first object added under a name; later ones only
// raise the count. A null or empty name changes neither the entries nor the total.
bool Rud6TypeDefinition::Add(const char* typeName, const KRudClassId& classId, bool runtime)
{
    if (!typeName || !*typeName)
        return false;
    if (Entry* entry = Find(typeName)) {
        ++entry->mCount;
    } else {
        Entry added;
        added.mTypeName = typeName;
        added.mCount = 1;
        added.mClass = classId;
        added.mRuntime = runtime;
        mEntries.push_back(added);
    }
    ++mTotal;
    return true;
}

bool Rud6TypeDefinition::AddObject(const KRudObject& object)
{
    const KRudClassId classId = object.GetRuntimeClassId();
    return Add(classId.GetRudFileTypeName(true), classId, object.IsRuntimePlug());
}

// The pointer leads into mEntries, so adding or erasing an entry can invalidate it.
Rud6TypeDefinition::Entry* Rud6TypeDefinition::Find(const char* typeName)
{
    // Scanned from the last entry added: objects of a type mostly come
    // together.
    for (auto entry = mEntries.rbegin(); entry != mEntries.rend(); ++entry) {
        if (entry->mTypeName == typeName)
            return &*entry;
    }
    return nullptr;
}

void Rud6TypeDefinition::MoveTo(const char* typeName, int index)
{
    Entry* entry = Find(typeName);
    if (!entry)
        return;
    // Copied first, since erasing shifts the entries that the pointer leads into.
    const Entry moved = *entry;
    mEntries.erase(mEntries.begin() + (entry - mEntries.data()));
    const int count = static_cast<int>(mEntries.size());
    // Negative indexes count from the end: with 4 entries left, -1 becomes 4 and appends. The
    // clamp then turns 9 into 4 and anything still below 0 into 0.
    if (index < 0)
        index = count + 1 + index;
    index = std::max(0, std::min(index, count));
    mEntries.insert(mEntries.begin() + index, moved);
}

void Rud6TypeWriteReferences::Add(KRudObject* object, const char* name)
{
    mRecords.push_back({object, KString(name)});
}

// The earliest record of an object wins; name is untouched when there is none.
bool Rud6TypeWriteReferences::GetReferenceName(const KRudObject* object, KString& name) const
{
    for (const Record& record : mRecords) {
        if (record.mObject == object) {
            name = record.mName;
            return true;
        }
    }
    return false;
}

void Rud6TypeObjectHierarchy::Add(const Record& record) { mRecords.push_back(record); }

}  // namespace rudsdk_20102
