#include "rudfilesdk/krudplugins/documents/kruddocument.h"

#include <vector>

#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

namespace {

const char* const kErrorTexts[KRudDocument::eERROR_COUNT] = {
    "Take error.",
    "KRud object is null.",
    "KRud object is already owned by the Document.",
    "KRud object does not belong to the Document.",
    "There is no Off-load peripheral associated to the Document.",
    "Failed to off-load one or more objects.",
};

// Hands visit the name of every take of every member that keeps takes,
// until it returns true; whether it did. The plain member list gives the
// containers a class query gives, in the same order, without the view of
// every member that the query makes: a check that the first members settle
// stays cheap in a large scene.
template <typename Visit>
bool AnyMemberTakeName(const KRudPropertyHandle& members, Visit visit)
{
    const KRudConnectionPoint* point = KRudConnectionPointOf(members);
    const int count = point ? point->GetSrcCount() : 0;
    for (int index = 0; index < count; ++index) {
        KRudObject* member = KRudObjectAtRoot(point->GetSrc(index));
        auto* container = member && member->IsRuntime(KRudTakeNodeContainer::ClassId)
                              ? KRudCast<KRudTakeNodeContainer>(member)
                              : nullptr;
        for (int take = 0; container && take < container->GetTakeNodeCount(); ++take) {
            if (visit(container->GetTakeNodeName(take)))
                return true;
        }
    }
    return false;
}

void AddOnce(KArrayTemplate<KRudObject*>& objects, KRudObject* object)
{
    if (object && objects.Find(object) < 0)
        objects.Add(object);
}

// Visits every member of document and, depth first, of its member
// documents, then document itself. Documents can be members of each other
// in a ring, so each document is walked once. The documents under way are
// kept on a list of their own: they nest as deep as a file has them.
template <class Visit>
void WalkMembers(const KRudDocument& document, KArrayTemplate<const KRudObject*>& met, Visit& visit)
{
    struct Open {
        const KRudDocument* mDocument;
        int mNextMember;
    };
    met.Add(&document);
    std::vector<Open> open{{&document, 0}};
    while (!open.empty()) {
        Open& last = open.back();
        const KRudProperty members(last.mDocument->GetRootProperty());
        if (last.mNextMember >= members.GetSrcObjectCount()) {
            visit(const_cast<KRudDocument*>(last.mDocument));
            open.pop_back();
            continue;
        }
        KRudObject* member = members.GetSrcObject(last.mNextMember++);
        visit(member);
        const KRudDocument* inner = KRudCast<KRudDocument>(member);
        if (inner && met.Find(inner) < 0) {
            met.Add(inner);
            open.push_back({inner, 0});
        }
    }
}

}  // namespace

KRudClassId KRudDocument::ClassId;

KRudDocument::KRudDocument(KRudObjectRegistrar* manager, const char* name)
    : KRudCollection(manager, name), mError(kErrorTexts, eERROR_COUNT)
{
}

bool KRudDocument::Construct(KRudObject* source)
{
    const bool pushed = KRudCollection::Construct(source);
    mDocumentInfo = KRudDocumentInfo::Create(GetObjectRegistrar(), "");
    const KRudDocument* from = KRudCast<KRudDocument>(source);
    if (from && from->mDocumentInfo && mDocumentInfo)
        mDocumentInfo->Copy(*from->mDocumentInfo);
    return pushed;
}

bool KRudDocument::ConstructProperties(bool forceSet)
{
    KRudCollection::ConstructProperties(forceSet);
    mSourceObject = KRudProperty::CreateOnObject(this, "SourceObject", KRudGetDataType(eDT_OBJECT));
    return true;
}

void KRudDocument::Destruct(bool recursive, bool dependents)
{
    DeleteTakeInfos();
    SetDocumentInfo(nullptr);
    KRudCollection::Destruct(recursive, dependents);
}

void KRudDocument::DeleteTakeInfos()
{
    for (KRudTakeInfo* info : mTakeInfos)
        delete info;
    mTakeInfos.Clear();
}

bool KRudDocument::IsRootMember(KRudObject* object) const
{
    return mSourceObject.IsConnectedSrcObject(object);
}

void KRudDocument::Clear()
{
    SetDocumentInfo(nullptr);
}

void KRudDocument::SetDocumentInfo(KRudDocumentInfo* info)
{
    if (mDocumentInfo && mDocumentInfo != info)
        mDocumentInfo->Destroy(false, false);
    mDocumentInfo = info;
}

// ---------------------------------------------------------------- takes

bool KRudDocument::SetCurrentTakeName(const char* name)
{
    // name may be the document's own current name, whose buffer the
    // assignment frees: the members are asked with a copy.
    const KString wanted(name ? name : "");
    mCurrentTakeName = wanted;
    // The plain member list gives the containers a class query gives, in
    // the same order, without a query for each of them. A member without
    // the take plays its default one: the take is set when any member has
    // it, or when no member keeps takes at all.
    bool anyContainer = false;
    bool anyHolds = false;
    KRudForEachSourceObject(GetRootProperty(), [&](KRudObject* member) {
        auto* container = member->IsRuntime(KRudTakeNodeContainer::ClassId)
                              ? KRudCast<KRudTakeNodeContainer>(member)
                              : nullptr;
        if (!container)
            return;
        anyContainer = true;
        anyHolds = container->SetCurrentTakeNodeByName(wanted.Buffer()) || anyHolds;
    });
    if (anyContainer && !anyHolds) {
        KString message("No member has a take node called \"");
        message += wanted;
        message += "\": every member plays its default take";
        mError.SetLastError(eTAKE_ERROR, message.Buffer());
        return false;
    }
    // The error tells of the last take asked for only.
    mError.ClearLastError();
    return true;
}

KRudTakeInfo* KRudDocument::GetTakeInfo(const KString& name) const
{
    for (KRudTakeInfo* info : mTakeInfos) {
        if (info->mName == name)
            return info;
    }
    return nullptr;
}

bool KRudDocument::SetTakeInfo(const KRudTakeInfo& info)
{
    if (!IsValidTakeName(info.mName))
        return false;
    if (KRudTakeInfo* held = GetTakeInfo(info.mName)) {
        *held = info;
        return true;
    }
    mTakeInfos.Add(new KRudTakeInfo(info));
    return true;
}

void KRudDocument::FillTakeNameArray(KArrayTemplate<KString*>& names) const
{
    names.DeleteAllAndClear();
    AnyMemberTakeName(GetRootProperty(), [&names](const char* name) {
        bool held = false;
        for (const KString* known : names)
            held = held || known->Compare(name) == 0;
        if (!held)
            names.Add(new KString(name));
        return false;
    });
}

bool KRudDocument::IsValidTakeName(const KString& name) const
{
    // While no take node lives, a member has at most its default take, not
    // made yet: no other name is taken, and the members need no walk.
    if (name != KRudTakeNode::kDefaultName && KRudTakeNode::GetLiveCount() == 0)
        return false;
    // The first member with a take of that name settles it: no list of
    // every name is made.
    return AnyMemberTakeName(GetRootProperty(),
                             [&name](const char* taken) { return name == taken; });
}

// ---------------------------------------------------------------- document chain

KString KRudDocument::GetPathToRootDocument(KString& path) const
{
    path = GetNameOnly();
    // A ring of documents ends the walk at the first document met again.
    KArrayTemplate<const KRudObject*> met;
    met.Add(this);
    for (KRudDocument* above = GetDocument(); above && met.Find(above) < 0;
         above = above->GetDocument()) {
        met.Add(above);
        KString prefix = above->GetNameOnly();
        prefix += "::";
        prefix += path;
        path = prefix;
    }
    return path;
}

int KRudDocument::GetReferencedDocuments(KArrayTemplate<KRudObject*>& documents) const
{
    documents.Clear();
    KArrayTemplate<const KRudObject*> met;
    auto collect = [&documents](KRudObject* object) {
        KRudObject* referenced = object ? object->GetReferenceTo() : nullptr;
        if (referenced)
            AddOnce(documents, referenced->GetDocument());
    };
    WalkMembers(*this, met, collect);
    return documents.GetCount();
}

int KRudDocument::GetReferencedObjects(const KRudDocument* fromDocument,
                                       KArrayTemplate<KRudObject*>& objects) const
{
    objects.Clear();
    if (!fromDocument)
        return 0;
    KArrayTemplate<const KRudObject*> met;
    auto collect = [&objects, fromDocument](KRudObject* object) {
        KRudObject* referenced = object ? object->GetReferenceTo() : nullptr;
        if (referenced && referenced->GetDocument() == fromDocument)
            AddOnce(objects, referenced);
    };
    WalkMembers(*this, met, collect);
    return objects.GetCount();
}

void KRudDocument::GetDocumentChain(KRudObject* object, KArrayTemplate<KRudObject*>& chain,
                                    bool clearFirst)
{
    if (clearFirst)
        chain.Clear();
    if (!object)
        return;
    chain.InsertAt(0, object);
    KArrayTemplate<const KRudObject*> met;
    met.Add(object);
    for (KRudDocument* document = object->GetDocument(); document && met.Find(document) < 0;
         document = document->GetDocument()) {
        met.Add(document);
        chain.InsertAt(0, document);
    }
}

// ---------------------------------------------------------------- copies

void KRudDocument::CopyDocumentMembers(const KRudDocument& from)
{
    mPeripheral = from.mPeripheral;
    mCurrentTakeName = from.mCurrentTakeName;
    DeleteTakeInfos();
    for (const KRudTakeInfo* info : from.mTakeInfos)
        mTakeInfos.Add(new KRudTakeInfo(*info));
}

KRudObject* KRudDocument::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, KRudDocument::ClassId, container, cloneType);
    if (KRudDocument* document = KRudCast<KRudDocument>(clone)) {
        if (cloneType == 1)
            document->mPeripheral = mPeripheral;
        else
            document->CopyDocumentMembers(*this);
    }
    return clone;
}

KRudDocument* KRudDocument::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

// ---------------------------------------------------------------- membership

void KRudDocument::SetDocument(KRudDocument* parent)
{
    KRudDocument* current = GetDocument();
    if (current == parent)
        return;
    KRudProperty root(GetRootProperty());
    if (current)
        root.DisconnectDstObject(current);
    if (parent)
        root.ConnectDstObject(parent);
}

bool KRudDocument::ConnectNotify(const KRudConnectEvent& event)
{
    if (event.mType == KRudConnectEvent::eCONNECT_REQUEST &&
        event.mDirection == KRudConnectEvent::eASKED_OF_DESTINATION &&
        event.mDst.GetHandle() == GetRootProperty() && event.mSrc.IsConnectedDstObject(this))
        return false;
    return KRudCollection::ConnectNotify(event);
}

}  // namespace rudsdk_20102
