#ifndef RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDBINDINGTABLE_H
#define RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDBINDINGTABLE_H

// Binding tables: how the names of a shader map onto a scene.
//
// A material is realised by a shader through a KRudImplementation. Its
// tables map names of the shader ("destinations") to names on the scene
// side ("sources"): a KRudBindingTable does so for the target it binds and
// says where that target's description and code live; a binding operator
// (krudbindingoperator.h) computes one value from its entries. Both keep
// their entries in the array of their common base, KRudBindingTableBase,
// which stores them by value and owns them.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtableentry.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"

namespace rudsdk_20102 {

class KRudBindingTableBase : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudBindingTableBase)

public:
    // Appends a default entry (KRudBindingTableEntry()) and returns it; null
    // when memory runs out. A later append may move the entries.
    KRudBindingTableEntry* AddNewEntry();
    int GetEntryCount() const { return mCount; }
    // Entries kept room for: from empty, one append at a time gives 1, 2, 3,
    // 4, 6, 9, 13, 19 ...
    int GetEntryCapacity() const { return mCapacity; }
    // The entry at index; null outside 0..count - 1.
    KRudBindingTableEntry* GetEntry(int index);
    const KRudBindingTableEntry* GetEntry(int index) const;
    // The entry of lowest index whose destination is name, byte for byte;
    // null when none.
    KRudBindingTableEntry* GetEntryForDestination(const char* name);
    const KRudBindingTableEntry* GetEntryForDestination(const char* name) const;
    // Afterwards this table holds copies of other's entries, in their order
    // (kept room grows to other's when smaller). Returns this table; when
    // memory runs out it is left as it was.
    KRudBindingTableBase& CopyEntries(const KRudBindingTableBase& other);

protected:
    KRudBindingTableBase(KRudObjectRegistrar* manager, const char* name)
        : KRudObject(manager, name)
    {
    }
    ~KRudBindingTableBase() override;

    // For the tables' Clone: type 1 an instance of this table named like
    // it, type 2 a new table of classId with an empty name; other types
    // null. The clone joins container as a source when both are given.
    KRudObject* NewClone(const KRudClassId& classId, KRudObject* container, int cloneType) const;

private:
    // Appends count copies of entry; false, with nothing changed, when
    // memory runs out.
    bool AppendEntries(const KRudBindingTableEntry& entry, int count);
    // Moves the entries into a block for capacity entries.
    bool Reserve(int capacity);

    KRudBindingTableEntry* mEntries = nullptr;
    int mCapacity = 0;
    int mCount = 0;
};

class KRudBindingTable : public KRudBindingTableBase {
    KRUD_OBJECT_DECLARE(KRudBindingTable)

public:
    // Property names.
    static const char* const sTargetName;
    static const char* const sTargetType;
    static const char* const sDescRelativeURL;
    static const char* const sDescAbsoluteURL;
    static const char* const sDescTAG;
    static const char* const sCodeRelativeURL;
    static const char* const sCodeAbsoluteURL;
    static const char* const sCodeTAG;
    // Default of "DescTAG" and "CodeTAG".
    static const char* const sDefaultTAG;

    KRudTypedProperty<KString>& GetTargetName() { return mTargetName; }
    KRudTypedProperty<KString>& GetTargetType() { return mTargetType; }
    KRudTypedProperty<KString>& GetDescRelativeURL() { return mDescRelativeURL; }
    KRudTypedProperty<KString>& GetDescAbsoluteURL() { return mDescAbsoluteURL; }
    KRudTypedProperty<KString>& GetDescTAG() { return mDescTAG; }
    KRudTypedProperty<KString>& GetCodeRelativeURL() { return mCodeRelativeURL; }
    KRudTypedProperty<KString>& GetCodeAbsoluteURL() { return mCodeAbsoluteURL; }
    KRudTypedProperty<KString>& GetCodeTAG() { return mCodeTAG; }

    // Other's entries (CopyEntries), then the values of its eight
    // properties; the names stay. Nothing when other is this table.
    KRudBindingTable& Copy(const KRudBindingTable& other);

    // Type 1: an instance named like this table; type 2: a new table with
    // an empty name that receives Copy from this one. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudBindingTable* TypedClone(KRudObject* container, int cloneType) const;

protected:
    KRudBindingTable(KRudObjectRegistrar* manager, const char* name)
        : KRudBindingTableBase(manager, name)
    {
    }
    ~KRudBindingTable() override = default;

    // "TargetName", "TargetType" ("KString", ""), "CodeAbsoluteURL",
    // "CodeRelativeURL" ("XRefUrl", ""), "CodeTAG" ("KString", "shader"),
    // "DescAbsoluteURL", "DescRelativeURL", "DescTAG" alike; true.
    bool ConstructProperties(bool forceSet) override;

private:
    KRudTypedProperty<KString> mTargetName;
    KRudTypedProperty<KString> mTargetType;
    KRudTypedProperty<KString> mDescRelativeURL;
    KRudTypedProperty<KString> mDescAbsoluteURL;
    KRudTypedProperty<KString> mDescTAG;
    KRudTypedProperty<KString> mCodeRelativeURL;
    KRudTypedProperty<KString> mCodeAbsoluteURL;
    KRudTypedProperty<KString> mCodeTAG;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDBINDINGTABLE_H
