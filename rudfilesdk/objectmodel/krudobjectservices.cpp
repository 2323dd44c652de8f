// KRudObject services: document and scene membership, connection and
// property notifications, evaluation from animation, property copy,
// content loading, URL, localisation and messages.

#include <algorithm>
#include <cstring>
#include <vector>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudcontenthandler.h"
#include "rudfilesdk/objectmodel/kruddocumentlink.h"
#include "rudfilesdk/objectmodel/krudmessage.h"
#include "rudfilesdk/objectmodel/krudmessageemitter.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudobjectimpl.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudtakenodeowner.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Constant-initialised, so set safely by the link's constructor whenever it
// runs.
const KRudDocumentClasses* sDocumentClasses = nullptr;

// The link's conversions; used only on objects that the link's classes
// were found on.
KRudDocument* AsDocument(KRudObject* object)
{
    return object ? sDocumentClasses->mDocumentOf(object) : nullptr;
}

KRudObject* AsObject(KRudDocument* document)
{
    return document ? sDocumentClasses->mObjectOf(document) : nullptr;
}

// Objects mostly have a destination or two: a look at each is cheaper than
// the view a class query makes, and keeps, on every object asked about. A
// long list is read through its view, which finds the first at once.
constexpr int kLookedAtDestinations = 16;

KRudObject* FirstDstObjectOfClass(const KRudPropertyHandle& root, const KRudClassId* classId)
{
    if (!classId || !classId->IsValid())
        return nullptr;
    const KRudConnectionPoint* point = KRudConnectionPointOf(root);
    if (!point || point->GetDstCount() <= kLookedAtDestinations)
        return KRudFirstDstObjectOfClass(point, *classId);
    return KRudProperty(root).GetDstObjectOfClass(*classId, 0);
}

// The object last asked for its document, and the answer, found at the
// layout stamp kept: the answer holds while the stamp stays the same, for
// the look-up reads only connection lists, page entries and runtime
// classes. A join asks each source it reaches for its document, then the
// source asks again as it joins (a geometry and a layer container once
// more each before that): only the first of those walks the destinations.
struct LastDocumentAnswer {
    const KRudObject* mObject;
    uint64_t mStamp;  // 0, which the stamp never is, until the first answer
    KRudObject* mDocument;
};
thread_local LastDocumentAnswer tLastDocumentAnswer{nullptr, 0, nullptr};

// The sources that objects joining a document bring along, waiting their
// turn on a list rather than on the call stack, so that a chain of any
// length joins without recursion. The SetDocument that lists an object's
// sources takes them in, source by source and each one's own before the
// next, unless the walk of an earlier SetDocument called it (mCalled):
// that walk takes them in.
struct BroughtAlong {
    std::vector<KRudObject*> mWaiting;
    const KRudObject* mCalled = nullptr;
};
thread_local BroughtAlong tBroughtAlong;

// A member joins its destination's document: the destination itself when
// it is a document, else the document the destination belongs to. The
// destination is the owner of the event's destination root property, found
// once for both classes.
void JoinDocumentOf(KRudObject& member, KRudObject* destination)
{
    if (!destination)
        return;
    if (sDocumentClasses && destination->Is(*sDocumentClasses->mDocument)) {
        member.SetDocument(AsDocument(destination));
    } else if (destination->Is(KRudObject::ClassId)) {
        if (KRudDocument* document = destination->GetDocument())
            member.SetDocument(document);
    }
}

// Copies property, with its value, below destination: the copy; references
// are not copied (an invalid property).
KRudProperty CopyProperty(const KRudProperty& destination, const KRudProperty& property)
{
    if (property.GetHandle().GetType() == eRUD_REFERENCE)
        return KRudProperty();
    KRudProperty copy = KRudProperty::CreateFrom(destination, property, true);
    // A property the destination had already keeps its own flags unless
    // they are copied too: a copy of an animated material is animated.
    copy.CopyFlags(property);
    copy.CopyValue(property);
    return copy;
}

// Copies the children of source below destination, each with its own
// below its copy, skipping references; parents lists, sorted, the ids of
// the properties below the root of source's tree that have children. The
// properties under way are kept on a list of their own: they nest as deep
// as a file has them.
void CopyChildren(const KRudProperty& destination, const KRudProperty& source,
                  const std::vector<int>& parents)
{
    struct Open {
        KRudProperty mDestination;
        KRudProperty mNext;
    };
    std::vector<Open> open{{destination, source.GetChild()}};
    while (!open.empty()) {
        Open& last = open.back();
        if (!last.mNext.IsValid()) {
            open.pop_back();
            continue;
        }
        const KRudProperty child = last.mNext;
        last.mNext = child.GetSibling();
        const KRudProperty copy = CopyProperty(last.mDestination, child);
        if (copy.IsValid() && std::binary_search(parents.begin(), parents.end(), child.GetHandle().GetId()))
            open.push_back({copy, child.GetChild()});
    }
}

}  // namespace

// ---------------------------------------------------------------- documents

KRudDocumentLink::KRudDocumentLink(const KRudDocumentClasses& classes)
{
    sDocumentClasses = &classes;
}

KRudObject* KRudDocumentLink::DocumentObjectOf(const KRudObject& object)
{
    if (!sDocumentClasses)
        return nullptr;
    // The stamp is read before the look-up: a look-up that changes the
    // layout (a view made on a long list) leaves an answer asked again.
    const uint64_t now = KRudLayoutStamp::Current();
    LastDocumentAnswer& last = tLastDocumentAnswer;
    if (last.mObject != &object || last.mStamp != now)
        last = {&object, now, FirstDstObjectOfClass(object.GetRootProperty(), sDocumentClasses->mDocument)};
    return last.mDocument;
}

KRudObject* KRudDocumentLink::SceneObjectOf(const KRudObject& object)
{
    return sDocumentClasses ? FirstDstObjectOfClass(object.GetRootProperty(), sDocumentClasses->mScene)
                            : nullptr;
}

void KRudDocumentLink::GetXRefFolders(KRudDocument* document, KString* folders)
{
    if (sDocumentClasses && document)
        sDocumentClasses->mXRefFoldersOf(document, folders);
}

KRudDocument* KRudObject::GetDocument() const
{
    return AsDocument(KRudDocumentLink::DocumentObjectOf(*this));
}

KRudDocument* KRudObject::GetRootDocument() const
{
    KRudObject* document = KRudDocumentLink::DocumentObjectOf(*this);
    if (!document) {
        const bool isDocument = sDocumentClasses && Is(*sDocumentClasses->mDocument);
        return isDocument ? AsDocument(const_cast<KRudObject*>(this)) : nullptr;
    }
    // Documents can be made members of each other in a ring; the walk then
    // ends at the last document before one would come round again.
    KArrayTemplate<const KRudObject*> seen;
    seen.Add(this);
    seen.Add(document);
    for (KRudObject* above = KRudDocumentLink::DocumentObjectOf(*document);
         above && seen.Find(above) < 0; above = KRudDocumentLink::DocumentObjectOf(*above)) {
        seen.Add(above);
        document = above;
    }
    return AsDocument(document);
}

KRudScene* KRudObject::GetScene() const
{
    KRudObject* scene = KRudDocumentLink::SceneObjectOf(*this);
    return scene ? sDocumentClasses->mSceneOf(scene) : nullptr;
}

void KRudObject::SetDocument(KRudDocument* document)
{
    KRudProperty root(mRootProperty);
    KRudObject* current = KRudDocumentLink::DocumentObjectOf(*this);
    KRudObject* joined = AsObject(document);
    if (!joined) {
        if (current)
            root.DisconnectDstObject(current);
        return;
    }
    // An object leaves its document only by being given none.
    if (current && current != joined)
        return;
    // No document among the destinations: joined is not among them either,
    // unless its class was changed from a document's. That is looked up
    // among the destinations, sparing the document's long source list.
    if (!current && (joined->IsRuntime(*sDocumentClasses->mDocument) ||
                     !root.IsConnectedDstObject(joined)))
        root.ConnectDstObject(joined);

    // Members bring their sources along, up to objects already in a document.
    BroughtAlong& along = tBroughtAlong;
    const size_t earlier = along.mWaiting.size();
    auto bringAlong = [&along](KRudObject* source) {
        if (source)
            along.mWaiting.push_back(source);
    };
    KRudForEachSourceObject(mRootProperty, bringAlong);
    // Only properties with a connection record can have sources.
    KRudPropertyPage* page = mRootProperty.GetPage();
    for (int id = page ? page->GetNextConnected(0) : -1; id >= 0; id = page->GetNextConnected(id))
        KRudForEachSourceObject(KRudPropertyHandle(page, id), bringAlong);
    std::reverse(along.mWaiting.begin() + earlier, along.mWaiting.end());
    if (along.mCalled == this) {
        along.mCalled = nullptr;
        return;
    }
    while (along.mWaiting.size() > earlier) {
        KRudObject* source = along.mWaiting.back();
        along.mWaiting.pop_back();
        if (KRudDocumentLink::DocumentObjectOf(*source))
            continue;
        const KRudObject* caller = along.mCalled;
        along.mCalled = source;
        source->SetDocument(document);
        along.mCalled = caller;
    }
}

// ---------------------------------------------------------------- notifications

bool KRudObject::ConnectNotify(const KRudConnectEvent& event)
{
    switch (event.mType) {
    case KRudConnectEvent::eCONNECTING:
    case KRudConnectEvent::eDISCONNECTING:
        IncrementUpdateId(0);
        break;
    case KRudConnectEvent::eCONNECTED:
        if (event.mDirection == KRudConnectEvent::eASKED_OF_DESTINATION &&
            event.mSrc.GetHandle() == mRootProperty)
            JoinDocumentOf(*this, KRudObjectAtRoot(event.mDst.GetHandle()));
        break;
    default:
        break;
    }
    return true;
}

// ---------------------------------------------------------------- animation

bool KRudObject::EvaluateProperty(const KRudProperty& property, const KTime& time)
{
    KRudProperty target(property);
    KFCurveNode* node = target.GetKFCurveNode(false, nullptr);
    KRudTakeNodeOwner* takes = node ? target.GetRudObject()->GetTakeNodeContainer() : nullptr;
    if (!takes)
        return false;
    rudDouble44 values{};
    const int count = takes->EvaluateCurveNode(*node, time, values.Data(), 16);
    // Stores what the property's type can take from curve channels; false
    // where nothing was stored.
    return target.SetEvaluatedValue(values.Data(), count);
}

bool KRudObject::SetTakeNodeDefaultsFromProperties(KRudTakeNode* takeNode)
{
    KRudTakeNodeOwner* takes = GetTakeNodeContainer();
    if (!takes)
        return false;
    for (KRudProperty property = GetFirstProperty(); property.IsValid();
         property = GetNextProperty(property))
        takes->SetTakeNodeDefaultsFromProperty(property, takeNode);
    return true;
}

// ---------------------------------------------------------------- properties

void KRudObject::CopyPropertiesFrom(const KRudObject& other)
{
    const KRudProperty source(other.mRootProperty);
    if (!source.IsValid())
        return;
    // One walk over the source's descendants, in id order, lists them and
    // the ids of those below the root that have children. Asking a
    // property for its first child or its next sibling walks the rest of
    // its page instead. The root's children come in the same order as its
    // descendants: without grandchildren, the list is the copy's order.
    // Room for a material's properties at once: the readers copy materials most.
    std::vector<KRudProperty> descendents;
    descendents.reserve(32);
    std::vector<int> parents;
    const int rootId = source.GetHandle().GetId();
    for (KRudProperty descendent = source.GetFirstDescendent(); descendent.IsValid();
         descendent = source.GetNextDescendent(descendent)) {
        descendents.push_back(descendent);
        const int parent = descendent.GetHandle().GetParent().GetId();
        if (parent != rootId)
            parents.push_back(parent);
    }
    const KRudProperty destination(mRootProperty);
    if (parents.empty()) {
        for (const KRudProperty& child : descendents)
            CopyProperty(destination, child);
        return;
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    CopyChildren(destination, source, parents);
}

bool KRudObject::IsAReferenceTo() const
{
    return mRootProperty.IsInstanceOfObjectPage();
}

KString KRudObject::GetUrl() const
{
    KRudProperty url(FindProperty("Url", true));
    return url.IsValid() ? KRudGet<KString>(url) : KString();
}

bool KRudObject::SetUrl(const char* url)
{
    KRudProperty property(FindProperty("Url", true));
    if (!property.IsValid())
        return false;
    const KString value(url);
    property.Set(&value, eRUD_KSTRING);
    return true;
}

// ---------------------------------------------------------------- content

KRudContentHandler* KRudObject::GetContentHandler()
{
    KRudObject* document = KRudDocumentLink::DocumentObjectOf(*this);
    return document ? document->GetContentHandler() : nullptr;
}

int KRudObject::ContentUnload()
{
    KRudContentHandler* handler = GetContentHandler();
    if (!handler)
        return eCONTENT_FAILED;
    if (!(mImpl.mFlags & eCONTENT_LOADED))
        return eCONTENT_ALREADY;
    if (mImpl.mContentLoadCount > 0 && --mImpl.mContentLoadCount > 0)
        return eCONTENT_FAILED;  // still in use
    if (!handler->ContentUnload(this))
        return eCONTENT_FAILED;
    ContentClear();
    mImpl.mFlags &= ~uint32_t(eCONTENT_LOADED);
    return eCONTENT_DONE;
}

int KRudObject::ContentLoad()
{
    KRudContentHandler* handler = GetContentHandler();
    if (!handler)
        return eCONTENT_FAILED;
    int result = eCONTENT_ALREADY;
    if (!(mImpl.mFlags & eCONTENT_LOADED)) {
        if (!handler->ContentLoad(this))
            return eCONTENT_FAILED;
        result = eCONTENT_DONE;
    }
    mImpl.mFlags |= eCONTENT_LOADED;
    ++mImpl.mContentLoadCount;
    return result;
}

// ---------------------------------------------------------------- manager

const char* KRudObject::Localize(const char* id, const char* defaultText) const
{
    if (KRudSdkManager* manager = GetRudSdkManager())
        return manager->Localize(id, defaultText);
    return defaultText ? defaultText : id;
}

void KRudObject::EmitMessage(KRudMessage* message)
{
    KRudSdkManager* manager = GetRudSdkManager();
    KRudMessageEmitter* emitter = manager ? manager->GetMessageEmitter() : nullptr;
    if (emitter)
        emitter->Emit(message);
    else if (message)
        message->Destroy();
}

}  // namespace rudsdk_20102
