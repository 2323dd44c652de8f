#ifndef RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDBINDINGTABLEENTRY_H
#define RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDBINDINGTABLEENTRY_H

// One mapping of a binding table, and views on its sides.
//
// A KRudBindingTableEntry pairs a name on the scene side (mSource) with a
// name on the shader side (mDestination). Each side carries a type text
// that says what kind of thing its name refers to:
//   "RudUnknownEntry"    not set;
//   "KRudPropertyEntry"  a "|"-separated property path on the object being
//                        evaluated;
//   "KRudOperatorEntry"  the "TargetName" of another binding operator of the
//                        same implementation;
//   "KRudConstantEntry"  a path below the implementation's "Constants".
// Readers fill the public fields directly.
//
// A KRudEntryView addresses one side of an entry and tells whether that
// side is of the view's kind (EntryType).

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudBindingTableEntry {
public:
    // The entry type texts.
    static const char* const sUnknownEntry;
    static const char* const sPropertyEntry;
    static const char* const sOperatorEntry;
    static const char* const sConstantEntry;

    // Empty names, both types "RudUnknownEntry", user data 0.
    KRudBindingTableEntry();

    const char* GetSource() const { return mSource.Buffer(); }
    const char* GetDestination() const { return mDestination.Buffer(); }
    // The type of the source side when asSource is true, else of the
    // destination side.
    void SetEntryType(const char* type, bool asSource);
    const char* GetEntryType(bool asSource) const;

    KString mSource;
    KString mDestination;
    KString mSourceType;
    KString mDestinationType;
    int mUserData;
};

class KRudEntryView {
public:
    // With create and an entry, writes EntryType() into the entry's type of
    // that side (the text of the class being constructed).
    KRudEntryView(KRudBindingTableEntry* entry, bool asSource, bool create = false);
    virtual ~KRudEntryView() = default;

    // The entry's type of the view's side is EntryType(); false without an
    // entry.
    virtual bool IsValid() const;
    // Writes EntryType() into the entry's type of the view's side; false
    // without an entry.
    virtual bool Create();
    // "RudUnknownEntry"; views of other kinds return their own text.
    virtual const char* EntryType() const;

protected:
    bool mAsSource;
    KRudBindingTableEntry* mEntry;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_BINDINGS_KRUDBINDINGTABLEENTRY_H
