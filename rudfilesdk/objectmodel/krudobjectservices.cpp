// KRudObject services: document and scene membership, connection and
// property notifications, evaluation from animation, property copy,
// content loading, URL, localisation and messages.

#include <cstring>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudcontenthandler.h"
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

// Documents and scenes are found by their registered class names, so that
// membership works with whichever classes are registered under them.
KRudClassId DocumentClass()
{
    return KRudClassRegistry::FindClass("KRudDocument");
}

KRudClassId SceneClass()
{
    return KRudClassRegistry::FindClass("KRudScene");
}

KRudObject* FirstDstObjectOfClass(const KRudPropertyHandle& root, const KRudClassId& classId)
{
    return classId.IsValid() ? KRudProperty(root).GetDstObjectOfClass(classId, 0) : nullptr;
}

// Copies the children of source below destination, skipping references.
void CopyChildren(const KRudProperty& destination, const KRudProperty& source)
{
    if (!source.IsValid())
        return;
    for (KRudProperty child = source.GetChild(); child.IsValid(); child = child.GetSibling()) {
        if (child.GetHandle().GetType() == eRUD_REFERENCE)
            continue;
        KRudProperty copy = KRudProperty::CreateFrom(destination, child, true);
        copy.CopyValue(child);
        if (child.GetChild().IsValid())
            CopyChildren(copy, child);
    }
}

}  // namespace

// ---------------------------------------------------------------- documents

KRudObject* KRudObject::GetDocument() const
{
    return FirstDstObjectOfClass(mRootProperty, DocumentClass());
}

KRudObject* KRudObject::GetRootDocument() const
{
    KRudObject* document = GetDocument();
    if (!document)
        return Is(DocumentClass()) ? const_cast<KRudObject*>(this) : nullptr;
    // Documents can be made members of each other in a ring; the walk then
    // ends at the last document before one would come round again.
    KArrayTemplate<const KRudObject*> seen;
    seen.Add(this);
    seen.Add(document);
    for (KRudObject* above = document->GetDocument(); above && seen.Find(above) < 0;
         above = above->GetDocument()) {
        seen.Add(above);
        document = above;
    }
    return document;
}

KRudObject* KRudObject::GetScene() const
{
    return FirstDstObjectOfClass(mRootProperty, SceneClass());
}

void KRudObject::SetDocument(KRudObject* document)
{
    KRudProperty root(mRootProperty);
    KRudObject* current = GetDocument();
    if (!document) {
        if (current)
            root.DisconnectDstObject(current);
        return;
    }
    // An object leaves its document only by being given none.
    if (current && current != document)
        return;
    if (!root.IsConnectedDstObject(document))
        root.ConnectDstObject(document);

    // Members bring their sources along, up to objects already in a document.
    for (int index = 0; index < root.GetSrcObjectCount(); ++index) {
        KRudObject* source = root.GetSrcObject(index);
        if (source && !source->GetDocument())
            source->SetDocument(document);
    }
    for (KRudProperty property = GetFirstProperty(); property.IsValid();
         property = GetNextProperty(property)) {
        for (int index = 0; index < property.GetSrcObjectCount(); ++index) {
            KRudObject* source = property.GetSrcObject(index);
            if (source && !source->GetDocument())
                source->SetDocument(document);
        }
    }
}

// ---------------------------------------------------------------- notifications

bool KRudObject::ConnectNotify(const KRudConnectEvent& event)
{
    if (event.mDirection == KRudConnectEvent::eASKED_OF_DESTINATION &&
        event.mType == KRudConnectEvent::eCONNECTED &&
        event.mSrc.GetHandle() == mRootProperty) {
        if (KRudObject* document = event.GetDstObjectOfClass(DocumentClass())) {
            SetDocument(document);
        } else if (KRudObject* destination = event.GetDstObjectOfClass(KRudObject::ClassId)) {
            if (KRudObject* document = destination->GetDocument())
                SetDocument(document);
        }
    }
    if (event.mType == KRudConnectEvent::eCONNECTING ||
        event.mType == KRudConnectEvent::eDISCONNECTING)
        IncrementUpdateId(0);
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
    CopyChildren(KRudProperty(mRootProperty), KRudProperty(other.mRootProperty));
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
    KRudObject* document = GetDocument();
    return document ? document->GetContentHandler() : nullptr;
}

int KRudObject::ContentUnload()
{
    KRudContentHandler* handler = GetContentHandler();
    if (!handler)
        return eCONTENT_FAILED;
    if (!(mImpl->mFlags & eCONTENT_LOADED))
        return eCONTENT_ALREADY;
    if (mImpl->mContentLoadCount > 0 && --mImpl->mContentLoadCount > 0)
        return eCONTENT_FAILED;  // still in use
    if (!handler->ContentUnload(this))
        return eCONTENT_FAILED;
    ContentClear();
    mImpl->mFlags &= ~uint32_t(eCONTENT_LOADED);
    return eCONTENT_DONE;
}

int KRudObject::ContentLoad()
{
    KRudContentHandler* handler = GetContentHandler();
    if (!handler)
        return eCONTENT_FAILED;
    int result = eCONTENT_ALREADY;
    if (!(mImpl->mFlags & eCONTENT_LOADED)) {
        if (!handler->ContentLoad(this))
            return eCONTENT_FAILED;
        result = eCONTENT_DONE;
    }
    mImpl->mFlags |= eCONTENT_LOADED;
    ++mImpl->mContentLoadCount;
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
