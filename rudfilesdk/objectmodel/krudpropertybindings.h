#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYBINDINGS_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYBINDINGS_H

// KRudPropertyBindings: where the property members of a class's objects bind, recorded
// once so that later objects of the class skip ConstructProperties.
//
// An object made from its class root (no source object) finds every
// property its class creates already defined there: ConstructProperties
// then only looks each name up and binds a member to {object page, id}.
// For a class that declares it does nothing else there (see
// KRudObject::GetBindingScope), the rows (member offset in the object, id)
// bind every later object of the class with one store each. The typed
// properties' StaticInit report each binding while a ConstructProperties
// run records them.
//
// The first object of the class records as it builds the class root page:
// each property it binds it creates (or finds made earlier in the same
// run) on its own page under the name a later object looks up, and moving
// them onto the class root keeps their ids, so a later object would bind
// the same members to the same ids. When the class root page was made
// earlier, the first object that finds the rows not current records them
// the same way while it only looks names up.
//
// The rows hold while the class root page is the one they were recorded on
// and has not changed since (its revision): a property added to or removed
// from the class root sends the next object the long way again, which
// records afresh. A recording that binds a member outside the object or on
// another object, or changes the class root page during the run, is
// dropped; so is one on an object of an existing class root that creates a
// property or changes its own page.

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
    // most derived part starts at objectStart and is objectSize bytes long;
    // buildsClassRoot when the object is the one whose properties become
    // the class root's (it creates them). Recordings nest (a recording made
    // inside another's run reports to its own object only).
    class Recording {
    public:
        Recording(const KRudObject* object, const void* objectStart, size_t objectSize,
                  bool buildsClassRoot);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

        // Moves the rows into bindings, keyed to classRoot at its revision
        // now, when every binding was sound and unchanged holds (no page
        // changed that the recording forbids changing).
        void Finish(KRudPropertyBindings& bindings, const KRudPropertyPage& classRoot,
                    bool unchanged);

    private:
        friend class KRudPropertyBindings;
        const KRudObject* mObject;
        const char* mStart;
        size_t mSize;
        bool mBuildsClassRoot;
        bool mSound = true;
        KArrayTemplate<KRudPropertyBindingRow> mRows;
        Recording* mOuter;
    };

    // Told by StaticInit: member of owner was bound, found defined or
    // created (found false).
    static void NoteBinding(const KRudObject* owner, const KRudProperty& member, bool found);

private:
    const KRudPropertyPage* mClassRoot = nullptr;
    uint64_t mRevision = 0;
    KArrayTemplate<KRudPropertyBindingRow> mRows;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYBINDINGS_H
