// KRudTakeNodeContainer: the list of takes and the current take.

#include "rudfilesdk/animation/krudtakenodecontainer.h"

#include <cstring>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"

namespace rudsdk_20102 {

KRudClassId KRudTakeNodeContainer::ClassId;

namespace {

// Names the default take both while it is unmade and once MakeDeferredTakeNode builds it, so
// look-ups by name give the same answer before and after.
const char* const kDefaultTakeName = KRudTakeNode::kDefaultName;

}  // namespace

KRudTakeNodeContainer::KRudTakeNodeContainer(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name)
{
}

void KRudTakeNodeContainer::ReportError(const char* message)
{
    if (KError* errors = TakeErrors())
        errors->SetLastError(0, message);
}

// The default take is set up even when the base construction fails; the result is the base's
// alone.
bool KRudTakeNodeContainer::Construct(KRudObject* source)
{
    const bool constructed = KRudObject::Construct(source);
    CreateDefaultTakeNode();
    return constructed;
}

// With an empty list nothing is allocated: the flag alone makes GetTakeNodeCount answer 1. With
// takes present, the name goes through CreateTakeNode, which reports an error and adds nothing if
// "Default" is already there. Index 0 becomes current either way.
void KRudTakeNodeContainer::CreateDefaultTakeNode()
{
    if (GetTakeNodeCount() == 0) {
        mDefaultTakeDeferred = true;
        KRudLayoutStamp::Advance();
    } else {
        CreateTakeNode(kDefaultTakeName);
    }
    mCurrentTakeNode = 0;
}

// Fills the slot in one of two states: an empty list gets its first entry, while a list that
// already holds later takes has a null at index 0 that is replaced, so their indices don't shift.
// Does nothing once the take is made.
void KRudTakeNodeContainer::MakeDeferredTakeNode()
{
    if (!mDefaultTakeDeferred)
        return;
    KRudTakeNode* made = new KRudTakeNode(kDefaultTakeName);
    if (mTakeNodes.GetCount() == 0)
        mTakeNodes.Add(made);
    else
        mTakeNodes[0] = made;
    mDefaultTakeDeferred = false;
}

// Works from a const container and never makes the take: null can only stand for the unmade
// default, so its fixed name is the answer.
const char* KRudTakeNodeContainer::TakeNodeNameAt(int index) const
{
    const KRudTakeNode* takeNode = MadeTakeNode(index);
    return takeNode ? takeNode->GetName() : kDefaultTakeName;
}

void KRudTakeNodeContainer::DestroyTakeNodes()
{
    while (mTakeNodes.GetCount() > 0)
        delete mTakeNodes.RemoveLast();
    mTakeNodes.Clear();
    // Clearing the flag brings the count to 0, which lets CreateDefaultTakeNode defer again in
    // ResetTakeNodes. The current index is left as it was, so callers set it themselves.
    mDefaultTakeDeferred = false;
    KRudLayoutStamp::Advance();
}

void KRudTakeNodeContainer::ResetTakeNodes()
{
    DestroyTakeNodes();
    CreateDefaultTakeNode();
}

void KRudTakeNodeContainer::Destruct(bool recursive, bool dependents)
{
    // Links hold unowned pointers to curves of the default take, so they go before the takes that
    // own those curves.
    RemoveAllCurveLinks();
    DestroyTakeNodes();
    mCurrentTakeNode = -1;
    KRudObject::Destruct(recursive, dependents);
}

// ---------------------------------------------------------------- access

KRudTakeNode* KRudTakeNodeContainer::GetTakeNode(int index)
{
    if (index < 0 || index >= GetTakeNodeCount()) {
        ReportError("Take node does not exist");
        return nullptr;
    }
    // Only slot 0 can be null, so after this step the entry returned below is a made take.
    if (index == 0)
        MakeDeferredTakeNode();
    return mTakeNodes[index];
}

const char* KRudTakeNodeContainer::GetTakeNodeName(int index)
{
    // A default take not made yet is named without being made.
    if (mDefaultTakeDeferred && index == 0)
        return kDefaultTakeName;
    KRudTakeNode* takeNode = GetTakeNode(index);
    return takeNode ? takeNode->GetName() : nullptr;
}

KRudTakeNode* KRudTakeNodeContainer::GetCurrentTakeNode()
{
    return GetTakeNode(mCurrentTakeNode);
}

const char* KRudTakeNodeContainer::GetCurrentTakeNodeName()
{
    return GetTakeNodeName(mCurrentTakeNode);
}

KRudTakeNode* KRudTakeNodeContainer::GetDefaultTakeNode()
{
    return GetTakeNode(0);
}

// A failed call still changes the state: the current take falls back to index 0.
bool KRudTakeNodeContainer::SetCurrentTakeNodeByIndex(int index)
{
    KRudLayoutStamp::Advance();
    if (index >= 0 && index < GetTakeNodeCount()) {
        mCurrentTakeNode = index;
        return true;
    }
    ReportError("Index out of range");
    mCurrentTakeNode = 0;
    return false;
}

bool KRudTakeNodeContainer::SetCurrentTakeNodeByName(const char* name)
{
    KRudLayoutStamp::Advance();
    // Choosing a default take not made yet by name needs only its name, so
    // it stays unmade.
    for (int i = 0; name && i < GetTakeNodeCount(); ++i) {
        if (std::strcmp(TakeNodeNameAt(i), name) == 0) {
            mCurrentTakeNode = i;
            return true;
        }
    }
    ReportError("Unknown take node name");
    mCurrentTakeNode = 0;
    return false;
}

// ---------------------------------------------------------------- creation and removal

KRudTakeNode* KRudTakeNodeContainer::CreateTakeNode(const char* name)
{
    for (int i = 0; i < GetTakeNodeCount(); ++i) {
        if (std::strcmp(TakeNodeNameAt(i), name ? name : "") == 0) {
            ReportError("Take node already exists");
            return nullptr;
        }
    }
    // The first take is the default one; later ones start as its copy,
    // which for a default take not made yet (its root alone) is a new take:
    // it stays unmade, null in its place.
    KRudTakeNode* takeNode;
    if (KRudTakeNode* defaultTake = MadeTakeNode(0)) {
        takeNode = new KRudTakeNode(*defaultTake);
        takeNode->SetName(name);
    } else {
        takeNode = new KRudTakeNode(name);
        // Keeps index 0 for the default take; without the placeholder the new take would land
        // there and be treated as the default.
        if (mDefaultTakeDeferred && mTakeNodes.GetCount() == 0)
            mTakeNodes.Add(nullptr);
    }
    mTakeNodes.Add(takeNode);
    KRudLayoutStamp::Advance();
    return takeNode;
}

bool KRudTakeNodeContainer::RemoveTakeNode(int index)
{
    if (index == 0) {
        ReportError("Cannot remove default take node");
        return false;
    }
    if (index < 1 || index >= GetTakeNodeCount()) {
        ReportError("Index out of range");
        return false;
    }
    // The current take keeps its place in the list: at the index it moves to
    // the take before, above it it moves down with the list.
    if (mCurrentTakeNode >= index)
        --mCurrentTakeNode;
    delete mTakeNodes.RemoveAt(index);
    KRudLayoutStamp::Advance();
    return true;
}

KRudTakeNodeContainer& KRudTakeNodeContainer::Copy(const KRudTakeNodeContainer& source)
{
    // Copying onto itself would destroy the takes before they could be read.
    if (&source == this)
        return *this;
    KRudObject::operator=(source);
    DestroyTakeNodes();
    for (int i = 0; i < source.mTakeNodes.GetCount(); ++i) {
        const KRudTakeNode* takeNode = source.mTakeNodes[i];
        // A null slot is copied as null, so the list and the deferred flag agree in the copy as
        // they do in the source.
        mTakeNodes.Add(takeNode ? new KRudTakeNode(*takeNode) : nullptr);
    }
    // Set after DestroyTakeNodes, which clears it. For a source with an empty list, this flag is
    // all that carries its default take over.
    mDefaultTakeDeferred = source.mDefaultTakeDeferred;
    mCurrentTakeNode = source.mCurrentTakeNode;
    KRudLayoutStamp::Advance();
    return *this;
}

// ---------------------------------------------------------------- animation

bool KRudTakeNodeContainer::GetAnimationInterval(KTime& start, KTime& stop)
{
    // A default take not made yet has no keys.
    if (mCurrentTakeNode == 0 && mDefaultTakeDeferred)
        return false;
    KRudTakeNode* current = GetCurrentTakeNode();
    return current && current->GetKFCurveNode()->GetAnimationInterval(start, stop);
}

bool KRudTakeNodeContainer::IsAnimated(const char* name1, const char* name2, const char* name3)
{
    // Starts at 1 because the default take doesn't count as animation, and because its slot may be
    // null while later slots hold made takes. With an unmade default alone the count is 1 and the
    // loop doesn't run.
    for (int i = 1; i < GetTakeNodeCount(); ++i) {
        if (mTakeNodes[i]->HasAnimation(name1, name2, name3))
            return true;
    }
    return false;
}

bool KRudTakeNodeContainer::IsAnimatedByDataType(const char* name1, const char* name2,
                                                 const KDataType* dataType)
{
    for (int i = 1; i < GetTakeNodeCount(); ++i) {
        if (mTakeNodes[i]->HasAnimationByDataType(name1, name2, dataType))
            return true;
    }
    return false;
}

}  // namespace rudsdk_20102
