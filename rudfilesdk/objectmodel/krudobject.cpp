#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudobjectimpl.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudclassidinfo.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudobjectpropertychanged.h"
#include "rudfilesdk/objectmodel/krudtakenodeowner.h"

namespace rudsdk_20102 {

KRudClassId KRudObject::ClassId;

struct KRudUserDataEntry {
    uint32_t mId;
    void* mData;
};


namespace {

int sNextUniqueId = 0;

// A dependent source of its destination's own class (a child node of a
// node) may begin a chain of any length: it is marked as going and listed
// here, and destroyed once its destination is gone, by the Destroy that
// began the destruction, before it returns.
struct KGoingSource {
    KRudObject* mObject;
    bool mRecursive;
    bool mDependents;
};
thread_local std::vector<KGoingSource> tGoingSources;

const char* AfterFirstPrefix(const char* text)
{
    const char* cut = std::strstr(text, "::");
    return cut ? cut + 2 : text;
}

uint32_t UserDataCount(const KRudUserDataEntry* block)
{
    return block ? block[0].mId : 0;
}

// The object a page belongs to, or null.
KRudObject* OwnerObject(const KRudPropertyPage* page)
{
    KRudPropertyOwner* owner = page ? page->GetOwner() : nullptr;
    return owner ? owner->GetOwnerObject() : nullptr;
}

}  // namespace

KRudObject::KRudObject(KRudObjectRegistrar* manager, const char* name)
    : mImpl(manager, name)
{
    mImpl.mUniqueId = sNextUniqueId++;
    mImpl.mFlags = eCONTENT_LOADED;
    mImpl.mContentLoadCount = 1;
}

KRudObject::~KRudObject() = default;

// ----------------------------------------------------------------------------
// Class, manager, runtime class

void KRudObject::Destroy(bool recursive, bool dependents)
{
    // Objects that depend on each other (a ring of dependent sources) reach
    // back to one that is already going: it goes once.
    if (mImpl.mBeingDestroyed)
        return;
    mImpl.mBeingDestroyed = true;
    std::vector<KGoingSource>& going = tGoingSources;
    const size_t earlier = going.size();
    TearDown(recursive, dependents);
    while (going.size() > earlier) {
        const KGoingSource next = going.back();
        going.pop_back();
        next.mObject->TearDown(next.mRecursive, next.mDependents);
    }
}

void KRudObject::TearDown(bool recursive, bool dependents)
{
    // What the teardown reads beyond the object is asked for ahead, so that
    // the misses of a teardown in any order overlap rather than follow one
    // another: the page, the root property's connection record and its
    // slots in the long lists it most likely leaves (both known by the
    // record's serial), the name's block (whose release reads the heap's
    // header before it) and the object's slot in the manager's list of all
    // objects at once. The manager's lists, which need none of the rest,
    // let go of the object while those arrive; then what the page and the
    // record name, for the page's release and the disconnects, is asked for.
    const KRudPropertyPage* page = mRootProperty.GetPage();
    if (page)
        KRudCreationOrderSlabs::Prefetch(page, sizeof(KRudPropertyPage), 0, 192);
    if (page && mImpl.mRootConnectionSerial)
        KRudConnectionPoint::PrefetchLeaveAhead(mImpl.mRootConnectionSerial);
    __builtin_prefetch(reinterpret_cast<const void*>(
        reinterpret_cast<uintptr_t>(mImpl.mName.GetInitialName().Buffer()) - 16));
    KRudObjectRegistrar* manager = GetObjectRegistrar();
    if (manager) {
        manager->PrefetchForget(this);
        manager->ForgetObject(this);
    }
    if (page)
        page->PrefetchRelease();
    if (const KRudConnectionPoint* point = KRudConnectionPointOf(mRootProperty))
        point->PrefetchLeave();
    KRudPlug::Destroy(recursive, dependents);
}

KRudSdkManager* KRudObject::GetRudSdkManager() const
{
    return mImpl.mManager ? mImpl.mManager->GetRudSdkManager() : nullptr;
}

KRudObjectRegistrar* KRudObject::GetObjectRegistrar() const
{
    return mImpl.mManager;
}

bool KRudObject::SetRuntimeClassId(const KRudClassId& classId)
{
    mImpl.mRuntimeClass = classId;
    KRudLayoutStamp::Advance();  // class look-ups may now find another object
    return true;
}

KRudClassId KRudObject::GetRuntimeClassId() const
{
    return mImpl.mRuntimeClass.IsValid() ? mImpl.mRuntimeClass : GetClassId();
}

// ----------------------------------------------------------------------------
// Overridable operations

KRudObject* KRudObject::Clone(KRudObject*, int) const
{
    return nullptr;
}

int KRudObject::GetUpdateId(int) const
{
    return mImpl.mUpdateId;
}

int KRudObject::IncrementUpdateId(int flag)
{
    if (flag == 0)
        ++mImpl.mUpdateId;
    return GetUpdateId(flag);
}

void KRudObject::ContentClear()
{
}

bool KRudObject::ContentWriteTo(KFile&) const
{
    return false;
}

bool KRudObject::ContentReadFrom(KFile&)
{
    return false;
}

bool KRudObject::GetSelected() const
{
    return mImpl.mSelected;
}

void KRudObject::SetSelected(bool selected)
{
    mImpl.mSelected = selected;
}

bool KRudObject::Construct(KRudObject* source)
{
    KRudClassId classId = GetClassId();
    KRudPropertyHandle* classRoot = classId.GetClassRootProperty();
    classId.IncInstanceRef();

    bool firstInstance = false;
    bool laterInstance = false;
    if (source && classId.IsA(source->GetClassId())) {
        mRootProperty = KRudPropertyHandle::CreatePage(source->mRootProperty);
        mImpl.mFlags = source->mImpl.mFlags;
    } else if (classRoot) {
        if (!classRoot->IsValid()) {
            *classRoot = KRudPropertyHandle::CreatePage(classId.GetName(), 0);
            firstInstance = true;
        } else {
            laterInstance = true;
        }
        mRootProperty = KRudPropertyHandle::CreatePage(*classRoot);
    } else {
        // A class that was never registered has no class root page: the
        // object keeps its properties on a page of its own.
        mRootProperty = KRudPropertyHandle::CreatePage(KRudPropertyHandle());
    }
    mRootProperty.SetOwner(this);

    KRudPlug::Construct(source);
    if (!firstInstance && !laterInstance)
        return ConstructProperties(false);
    return ConstructClassRootProperties(*classRoot->GetPage(), classId.GetInfo()->mPropertyBindings,
                                        firstInstance);
}

bool KRudObject::ConstructClassRootProperties(KRudPropertyPage& classRoot,
                                              KRudPropertyBindings& bindings,
                                              bool buildsClassRoot)
{
    const KRudBindingScope scope = GetBindingScope();
    const bool boundByTable = scope.mClass.IsValid() && scope.mClass == GetClassId() &&
                              typeid(*this) == *scope.mType;
    void* start = dynamic_cast<void*>(this);
    KRudPropertyPage* page = mRootProperty.GetPage();
    if (boundByTable && !buildsClassRoot && bindings.IsCurrentFor(classRoot)) {
        bindings.Apply(start, page);
        return true;
    }
    std::optional<KRudPropertyBindings::Recording> recording;
    if (boundByTable)
        recording.emplace(this, start, scope.mSize, buildsClassRoot);
    const uint64_t classRootRevision = classRoot.GetRevision();
    const uint64_t pageRevision = page->GetRevision();
    if (!ConstructProperties(buildsClassRoot))
        return false;
    // The object that builds the class root fills its own page; any other
    // only looks names up.
    const bool unchanged = classRoot.GetRevision() == classRootRevision &&
                           (buildsClassRoot || page->GetRevision() == pageRevision);
    if (buildsClassRoot)
        mRootProperty.PushPropertiesToInstanceOf();
    if (recording)
        recording->Finish(bindings, classRoot, unchanged);
    return true;
}

bool KRudObject::ConstructProperties(bool)
{
    return false;
}

bool KRudObject::GeneratePreview(const KRudObject*, KRudObject*) const
{
    return false;
}

KRudTakeNodeOwner* KRudObject::GetTakeNodeContainer()
{
    return nullptr;
}

void KRudObject::AnnounceValueSet(KRudProperty* property)
{
    IncrementUpdateId(0);
    if (property)
        Emit(KRudObjectPropertyChanged(*property));
}

bool KRudObject::PropertyNotify(EPropertyNotifyType type, KRudProperty* property)
{
    if (type == eVALUE_SET)
        AnnounceValueSet(property);
    KRudTakeNodeOwner* takes = GetTakeNodeContainer();
    KRudObject* container = takes ? takes->GetTakeNodeObject() : nullptr;
    return !container || container == this || container->PropertyNotify(type, property);
}

KString KRudObject::GetTypeName() const
{
    return KString(GetRuntimeClassId().GetRudFileSubTypeName());
}

KStringList KRudObject::GetTypeFlags() const
{
    return KStringList();
}

// ----------------------------------------------------------------------------
// Destruction

void KRudObject::Destruct(bool recursive, bool dependents)
{
    DestroyDependentSources(recursive, dependents);
    LetGoOfConnections(mRootProperty);
    // Only properties with a connection record can have connections.
    KRudPropertyPage* page = mRootProperty.GetPage();
    for (int id = page ? page->GetNextConnected(0) : -1; id >= 0; id = page->GetNextConnected(id))
        LetGoOfConnections(KRudPropertyHandle(page, id));

    KFree(mImpl.mUserData);
    mImpl.mUserData = nullptr;

    mRootProperty.Destroy();
    mRootProperty = KRudPropertyHandle();

    KRudClassId classId = GetClassId();
    if (classId.IsValid() && classId.DecInstanceRef() == 0) {
        KRudPropertyHandle* classRoot = classId.GetClassRootProperty();
        classRoot->Destroy();
        *classRoot = KRudPropertyHandle();
        classId.GetInfo()->mPropertyBindings.Clear();
    }
}

void KRudObject::LetGoOfConnections(KRudPropertyHandle property)
{
    // The lists are read on the property's connection point, looked up
    // once and again after each disconnect, rather than through the
    // handle's calls, each of which looks it up. While the layout stamp
    // stays where it was at the look-up, no list changed and no record
    // went, so the point and the end read from its list still stand for
    // the two properties: the disconnect goes to them directly. Once
    // anything has moved (an event handler may change anything), it goes
    // through the handles, which find both records afresh.
    KRudConnectionPoint* point = KRudConnectionPointOf(property);
    uint64_t lookedUp = KRudLayoutStamp::Current();
    for (const bool sources : {true, false}) {
        for (int count = !point ? 0 : sources ? point->GetSrcCount() : point->GetDstCount();
             count > 0;) {
            KRudConnectionPoint* end = sources ? point->GetSrc(0) : point->GetDst(0);
            const KRudPropertyHandle other = PropertyOfPoint(end);
            KRudObject* peer = OwnerObject(other.GetPage());
            const bool tell = peer && peer != this && !peer->mImpl.mBeingDestroyed;
            KRudConnectEvent event{
                KRudConnectEvent::eDISCONNECTING,
                sources ? KRudConnectEvent::eASKED_OF_SOURCE : KRudConnectEvent::eASKED_OF_DESTINATION,
                KRudProperty(sources ? other : property), KRudProperty(sources ? property : other)};
            if (tell)
                peer->ConnectNotify(event);
            if (other.IsValid() && KRudLayoutStamp::Current() == lookedUp) {
                if (sources)
                    point->Disconnect(end);
                else
                    end->Disconnect(point);
            } else if (sources) {
                property.DisconnectSrc(other);
            } else {
                property.DisconnectDst(other);
            }
            if (tell) {
                event.mType = KRudConnectEvent::eDISCONNECTED;
                peer->ConnectNotify(event);
            }
            point = KRudConnectionPointOf(property);
            lookedUp = KRudLayoutStamp::Current();
            // A connection that cannot be removed ends the walk.
            const int left = !point ? 0 : sources ? point->GetSrcCount() : point->GetDstCount();
            count = left < count ? left : 0;
        }
    }
}

void KRudObject::DestroyDependentSources(bool recursive, bool dependents)
{
    KRudObjectRegistrar* manager = GetObjectRegistrar();
    if (!manager)
        return;
    // The plain source list holds the objects a class query of KRudObject
    // lists, in its order: walked, it needs neither the query nor the view
    // the query would make and keep on the root property of every object
    // with a source. It shrinks as sources are destroyed, so it is read
    // afresh at every step. Sources of this object's own class are listed
    // to go later, in source order.
    std::vector<KGoingSource>& going = tGoingSources;
    const size_t earlier = going.size();
    for (int i = 0;;) {
        const KRudConnectionPoint* point = KRudConnectionPointOf(mRootProperty);
        if (!point || i >= point->GetSrcCount())
            break;
        KRudObject* source = KRudObjectAtRoot(point->GetSrc(i));
        if (source && source->IsRuntime(KRudObject::ClassId) && !source->mImpl.mBeingDestroyed &&
            manager->ShouldDestroySource(this, source, recursive, dependents)) {
            if (source->GetClassId() == GetClassId()) {
                source->mImpl.mBeingDestroyed = true;
                going.push_back({source, recursive, dependents});
                ++i;
            } else {
                source->Destroy(recursive, dependents);
            }
        } else {
            ++i;
        }
    }
    std::reverse(going.begin() + earlier, going.end());
}

// ----------------------------------------------------------------------------
// Properties

KRudPropertyHandle KRudObject::GetClassRootProperty() const
{
    const KRudPropertyHandle* classRoot = GetClassId().GetClassRootProperty();
    return classRoot ? *classRoot : KRudPropertyHandle();
}

KRudObject* KRudObject::GetReferenceTo() const
{
    const KRudPropertyPage* page = mRootProperty.GetPage();
    return OwnerObject(page ? page->GetInstanceOf() : nullptr);
}

KRudProperty KRudObject::FindProperty(const char* name, bool caseSensitive) const
{
    return KRudProperty(mRootProperty).Find(name, caseSensitive);
}

KRudProperty KRudObject::FindPropertyTyped(const char* name, const KRudDataType& dataType,
                                           bool caseSensitive) const
{
    return KRudProperty(mRootProperty).FindTyped(name, dataType, caseSensitive);
}

// ----------------------------------------------------------------------------
// Names

const char* KRudObject::GetName() const
{
    return mImpl.mName.GetCurrentName().Buffer();
}

void KRudObject::SetName(const char* name)
{
    mImpl.mName.SetCurrentName(name);
}

void KRudObject::SetName(KString&& name)
{
    mImpl.mName.SetCurrentName(std::move(name));
}

void KRudObject::SetNameAndInitialName(const char* name)
{
    mImpl.mName.SetInitialAndCurrentName(name);
}

const char* KRudObject::GetInitialName() const
{
    return mImpl.mName.GetInitialName().Buffer();
}

void KRudObject::SetNameSpace(const KString& nameSpace)
{
    mImpl.mName.SetNameSpace(nameSpace);
}

KString KRudObject::GetNameSpaceOnly() const
{
    return mImpl.mName.GetNameSpace();
}

KString KRudObject::GetNameWithNameSpacePrefix() const
{
    return mImpl.mName.GetCurrentName();
}

KString KRudObject::GetNameOnly() const
{
    return mImpl.mName.GetNameOnly();
}

void KRudObject::PrefetchName() const
{
    // Both ends of the record: it may straddle two cache lines.
    const char* record = reinterpret_cast<const char*>(&mImpl.mName);
    __builtin_prefetch(this);
    __builtin_prefetch(record);
    __builtin_prefetch(record + sizeof(KName) - 1);
}

void KRudObject::PrefetchNameText() const
{
    __builtin_prefetch(mImpl.mName.GetCurrentName().Buffer());
}

KArrayTemplate<KString*>* KRudObject::GetNameSpaceArray(char separator) const
{
    return mImpl.mName.GetNameSpaceArray(separator);
}

KString KRudObject::GetTypePrefix() const
{
    return KString(GetRuntimeClassId().GetObjectTypePrefix());
}

KString KRudObject::GetNameWithTypePrefix() const
{
    return KStringConcat(GetTypePrefix(), mImpl.mName.GetCurrentName());
}

KString KRudObject::StripPrefix(const char* text)
{
    return KString(AfterFirstPrefix(text ? text : ""));
}

KString KRudObject::StripPrefixFromString(const KString& text)
{
    return StripPrefix(text.Buffer());
}

void KRudObject::ReplaceTypePrefix(KString& out, const char* newPrefix, const char* name)
{
    out = StripPrefix(name);
    if (!out.IsEmpty() && newPrefix && *newPrefix)
        out = KStringConcat(KString(newPrefix), out);
}

KRudObject& KRudObject::operator=(const KRudObject& other)
{
    if (this != &other)
        mImpl.mName = other.mImpl.mName;
    return *this;
}

// ----------------------------------------------------------------------------
// Flags, identity, user data

uint32_t KRudObject::GetObjectFlags() const
{
    return mImpl.mFlags;
}

void KRudObject::SetObjectFlags(uint32_t flags)
{
    mImpl.mFlags = flags;
}

bool KRudObject::ContentIsLoaded() const
{
    return (mImpl.mFlags & eCONTENT_LOADED) != 0;
}

const int& KRudObject::GetUniqueID() const
{
    return mImpl.mUniqueId;
}

bool KRudObject::SetUserDataPtr(uint32_t id, void* data)
{
    const uint32_t count = UserDataCount(mImpl.mUserData);
    for (uint32_t i = 1; i <= count; ++i) {
        if (mImpl.mUserData[i].mId == id) {
            mImpl.mUserData[i].mData = data;
            return true;
        }
    }
    const size_t size = sizeof(KRudUserDataEntry) * (static_cast<size_t>(count) + 2);
    auto* grown = static_cast<KRudUserDataEntry*>(KRealloc(mImpl.mUserData, size));
    if (!grown)
        return false;
    grown[count + 1] = KRudUserDataEntry{id, data};
    grown[0] = KRudUserDataEntry{count + 1, nullptr};
    mImpl.mUserData = grown;
    return true;
}

void* KRudObject::GetUserDataPtr(uint32_t id) const
{
    const uint32_t count = UserDataCount(mImpl.mUserData);
    for (uint32_t i = 1; i <= count; ++i) {
        if (mImpl.mUserData[i].mId == id)
            return mImpl.mUserData[i].mData;
    }
    return nullptr;
}

void KRudNoteRootConnection(const KRudPropertyPage& page, const KRudPropertyConnect& record)
{
    KRudPropertyOwner* owner = page.GetOwner();
    KRudObject* object = owner ? owner->GetOwnerObject() : nullptr;
    if (!object)
        return;
    object->mImpl.mRootConnectionSerial = record.mSerial;
}

}  // namespace rudsdk_20102
