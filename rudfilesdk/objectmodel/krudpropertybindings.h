#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYBINDINGS_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYBINDINGS_H

// Internal: where the property members of a class's objects bind, recorded
// once so that later objects of the class skip ConstructProperties.
//
// An object made from its class root (no source object) finds every
// property its class creates already defined there: ConstructProperties
// then only looks each name up and binds a member to {object page, id}.
// For a class that declares it does nothing else there (see
// KRudObject::GetBindingScope), the second object of the class runs
// ConstructProperties while the typed properties' StaticInit report each
// binding; the rows (member offset in the object, id) then bind every later
// object of the class with one store each.
//
// The rows hold while the class root page is the one they were recorded on
// and has not changed since (its revision): a property added to or removed
// from the class root sends the next object the long way again, which
// records afresh. A recording that creates a property, binds a member
// outside the object or on another object, or changes either page is
// dropped.

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KRudObject;
class KRudProperty;
class KRudPropertyPage;

// One member: its offset from the start of the object and its id.
struct KRudPropertyBindingRow {
    ptrdiff_t mOffset;
    int mId;
};

class KRudPropertyBindings {
public:
    // The rows were recorded on classRoot as it is now.
    bool IsCurrentFor(const KRudPropertyPage& classRoot) const;
    // Binds the members of object, whose most derived part starts at
    // objectStart, to page.
    void Apply(void* objectStart, KRudPropertyPage* page) const;
    // Forgets the rows (the class root page goes).
    void Clear();

    // Records the bindings of one ConstructProperties run on object, whose
    // most derived part starts at objectStart and is objectSize bytes long.
    // Recordings nest (a recording made inside another's run reports to
    // its own object only).
    class Recording {
    public:
        Recording(const KRudObject* object, const void* objectStart, size_t objectSize);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

        // Moves the rows into bindings, keyed to classRoot at its
        // revision, when every binding was found and nothing changed:
        // classRootRevision and pageRevision are the revisions of the
        // class root page and of the object's page before the run.
        void Finish(KRudPropertyBindings& bindings, const KRudPropertyPage& classRoot,
                    uint32_t classRootRevision, const KRudPropertyPage& page,
                    uint32_t pageRevision);

    private:
        friend class KRudPropertyBindings;
        const KRudObject* mObject;
        const char* mStart;
        size_t mSize;
        bool mSound = true;
        KArrayTemplate<KRudPropertyBindingRow> mRows;
        Recording* mOuter;
    };

    // Told by StaticInit: member of owner was bound, found defined or
    // created (found false).
    static void NoteBinding(const KRudObject* owner, const KRudProperty& member, bool found);

private:
    const KRudPropertyPage* mClassRoot = nullptr;
    uint32_t mRevision = 0;
    KArrayTemplate<KRudPropertyBindingRow> mRows;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYBINDINGS_H
