/*
 * Replays the property bindings recorded from one object onto later objects of its class as plain
 * stores. While a Recording is the innermost on its thread, NoteBinding either adds a row to it or
 * marks the run unsound, and Finish moves the rows into the bindings, keyed by page address and
 * revision. Callers have to ask IsCurrentFor before Apply, which checks nothing itself. Recordings
 * are stacked through mOuter, so they must end in the reverse order of their making.
 */
#include "rudfilesdk/objectmodel/krudpropertybindings.h"

#include <utility>

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"

namespace rudsdk_20102 {

namespace {

// The innermost recording under way on this thread.
thread_local KRudPropertyBindings::Recording* sRecording = nullptr;

}  // namespace

bool KRudPropertyBindings::IsCurrentFor(const KRudPropertyPage& classRoot) const
{
    return mClassRoot == &classRoot && mRevision == classRoot.GetRevision();
}

void KRudPropertyBindings::Apply(void* objectStart, KRudPropertyPage* page) const
{
    char* start = static_cast<char*>(objectStart);
#pragma GCC unroll 4
    for (const KRudPropertyBindingRow& row : mRows)
        *reinterpret_cast<KRudProperty*>(start + row.mOffset) =
            KRudProperty(KRudPropertyHandle(page, row.mId));
}

void KRudPropertyBindings::Clear()
{
    mClassRoot = nullptr;
    mRevision = 0;
    mRows.Clear();
}

KRudPropertyBindings::Recording::Recording(const KRudObject* object, const void* objectStart,
                                           size_t objectSize, bool buildsClassRoot)
    : mObject(object), mStart(static_cast<const char*>(objectStart)), mSize(objectSize),
      mBuildsClassRoot(buildsClassRoot), mOuter(sRecording)
{
    sRecording = this;
}

KRudPropertyBindings::Recording::~Recording()
{
    sRecording = mOuter;
}

void KRudPropertyBindings::Recording::Finish(KRudPropertyBindings& bindings,
                                             const KRudPropertyPage& classRoot,
                                             bool unchanged)
{
    // Cleared first, so that a dropped recording leaves a null class root, which IsCurrentFor
    // matches to no page.
    bindings.Clear();
    if (!mSound || !unchanged)
        return;
    bindings.mRows = std::move(mRows);
    bindings.mClassRoot = &classRoot;
    bindings.mRevision = classRoot.GetRevision();
}

void KRudPropertyBindings::NoteBinding(const KRudObject* owner, const KRudProperty& member,
                                       bool found)
{
    Recording* recording = sRecording;
    if (!recording)
        return;
    // A property made (but by the object that builds the class root), or
    // one bound on another object, is more than a look-up: the run cannot
    // stand for later objects.
    if (owner != recording->mObject || (!found && !recording->mBuildsClassRoot) ||
        member.GetHandle().GetPage() != owner->GetRootProperty().GetPage()) {
        recording->mSound = false;
        return;
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(&member);
    const uintptr_t start = reinterpret_cast<uintptr_t>(recording->mStart);
    // The lower bound is tested first because the unsigned difference would wrap below start. Were
    // a property 16 bytes long in an object of 200, offset 184 would be the last one accepted. The
    // object must be at least one property long.
    if (address < start || address - start > recording->mSize - sizeof(KRudProperty)) {
        recording->mSound = false;  // not a member of the object
        return;
    }
    const KRudPropertyBindingRow row{ptrdiff_t(address - start), member.GetHandle().GetId()};
    // A lost row would leave its member unbound on every later object, so one failed add drops the
    // whole run.
    if (recording->mRows.Add(row) < 0)
        recording->mSound = false;
}

}  // namespace rudsdk_20102
