/*
 * Builds, empties, copies and tears down scenes, and walks their node hierarchies. Construct makes
 * the root node and the settings objects that the other methods use without making them again;
 * Clear resets the owned settings in place, while DeleteSettings frees them. Time-warp sets are
 * shared by counting: AddTakeTimeWarpSet starts a set at one, CopySettings raises the count and
 * ReleaseTakeTimeWarpSets lowers it. The recursive node search and the skeleton correction both
 * run on VisitSubtree. KRudObjectIsAnimated stands apart and looks only at one object's
 * properties.
 */
#include "rudfilesdk/krudplugins/documents/krudscene.h"

#include <unordered_set>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudcurrenttake.h"

namespace rudsdk_20102 {

namespace {

const char kRootNodeName[] = "RootNode";
const char kGlobalSettingsName[] = "GlobalSettings";

// Inherit types of KRudNode::SetTransformationInheritType.
const int kInheritRSrs = 1;
const int kInheritRrs = 2;

bool IsSkeleton(const KRudNode* node)
{
    const KRudNodeAttribute* attribute = node ? node->GetNodeAttribute() : nullptr;
    return attribute && attribute->GetAttributeType() == KRudNodeAttribute::eSKELETON;
}

// Calls visit on every node below top (and on top itself when asked),
// parents before their children, children in order. The walk keeps its own
// stack, so deep hierarchies read from files cannot exhaust the call stack,
// and visits a node once: connections can give a node several parents, even
// one below itself.
template <class Visit>
void VisitSubtree(KRudNode* top, bool includeTop, Visit visit)
{
    KArrayTemplate<KRudNode*> pending;
    std::unordered_set<const KRudNode*> visited;
    if (includeTop) {
        pending.Add(top);
    } else {
        // Marking top as seen keeps it out of the walk even when a connection further down leads
        // back to it.
        visited.insert(top);
        // Children are pushed last to first because RemoveLast takes from the end: A, B, C go in
        // as C, B, A, so A comes out first and its whole subtree is visited before B.
        for (int index = top->GetChildCount() - 1; index >= 0; --index)
            pending.Add(top->GetChild(index));
    }
    while (pending.GetCount() > 0) {
        KRudNode* node = pending.RemoveLast();
        // A node with two parents may be pushed twice; the second insert reports it as present and
        // the copy is dropped, which also ends loops.
        if (!node || !visited.insert(node).second)
            continue;
        // The visitor runs before the node's children are read, so one that changes the children
        // also changes the rest of the walk.
        visit(node);
        for (int index = node->GetChildCount() - 1; index >= 0; --index)
            pending.Add(node->GetChild(index));
    }
}

}  // namespace

KRudClassId KRudScene::ClassId;

KRudScene::KRudScene(KRudObjectRegistrar* manager, const char* name) : KRudDocument(manager, name) {}

bool KRudScene::Construct(KRudObject* source)
{
    const bool pushed = KRudDocument::Construct(source);
    mRootNode = KRudNode::CreateInScene(this, kRootNodeName);
    mGlobalLightSettings = new KRudGlobalLightSettings;
    mGlobalCameraSettings = new KRudGlobalCameraSettings(GetObjectRegistrar(), this);
    mGlobalTimeSettings = new KRudGlobalTimeSettings;
    KRudGlobalSettings* globalSettings = CreateGlobalSettings();
    // The source can be an object of another class or null; the settings then keep their defaults.
    // Time-warp sets are not taken over here, only in CopySettings.
    if (const KRudScene* from = KRudCast<KRudScene>(source)) {
        *mGlobalLightSettings = *from->mGlobalLightSettings;
        *mGlobalCameraSettings = *from->mGlobalCameraSettings;
        *mGlobalTimeSettings = *from->mGlobalTimeSettings;
        const KRudGlobalSettings* fromSettings = from->GetGlobalSettings();
        if (globalSettings && fromSettings)
            globalSettings->CopyFrom(*fromSettings);
    }
    return pushed;
}

KRudGlobalSettings* KRudScene::CreateGlobalSettings()
{
    return KRudGlobalSettings::CreateInScene(this, kGlobalSettingsName);
}

void KRudScene::DeleteSettings()
{
    // Each pointer is set to null once its object is gone, so a second call finds nothing left to
    // free.
    delete mGlobalLightSettings;
    mGlobalLightSettings = nullptr;
    // The producer cameras' nodes go first, here: destroying a node may
    // need memory, which the settings' destructor could not fail for.
    if (mGlobalCameraSettings)
        mGlobalCameraSettings->RemoveProducerCameras();
    delete mGlobalCameraSettings;
    mGlobalCameraSettings = nullptr;
    delete mGlobalTimeSettings;
    mGlobalTimeSettings = nullptr;
}

void KRudScene::Destruct(bool recursive, bool dependents)
{
    // The settings go before the members, so the camera settings can remove their producer cameras
    // themselves before the loop below destroys what is left.
    DeleteSettings();
    ReleaseTakeTimeWarpSets();
    DeleteTakeInfos();
    if (recursive) {
        // Asks for member 0 again each time and does not count, because destroying one member
        // shortens the list and may take others with it.
        while (KRudObject* member = GetSrcObject<KRudObject>(this, 0))
            member->Destroy(false, false);
    }
    KRudDocument::Destruct(recursive, dependents);
}

KRudGlobalSettings* KRudScene::GetGlobalSettings() const
{
    return GetSrcObject<KRudGlobalSettings>(this, 0);
}

KRudNode* KRudScene::FindNodeByName(const KString& name) const
{
    const int count = GetSrcObjectCount<KRudNode>(this);
    for (int index = 0; index < count; ++index) {
        KRudNode* node = GetSrcObject<KRudNode>(this, index);
        // Several nodes can share a name; the first in connection order wins.
        if (node && name == node->GetName())
            return node;
    }
    return nullptr;
}

void KRudScene::Clear()
{
    // The root node leaves the members first, or the loop below would destroy it with the rest; it
    // is joined again afterwards.
    RemoveMember(mRootNode);
    mGlobalCameraSettings->RenewProducerCameras();
    while (KRudObject* member = GetSrcObject<KRudObject>(this, 0))
        member->Destroy(true, true);
    if (mRootNode) {
        AddMember(mRootNode);
        // Removing from the end leaves the take node at index 0: with three, index 2 goes first,
        // then index 1.
        while (mRootNode->GetTakeNodeCount() > 1)
            mRootNode->RemoveTakeNode(mRootNode->GetTakeNodeCount() - 1);
    }
    mGlobalLightSettings->RestoreDefaultSettings();
    mGlobalTimeSettings->RestoreDefaultSettings();
    // "GlobalSettings" is a member, not an owned pointer, so the loop above destroyed it too. The
    // new one must be made after that loop to survive.
    CreateGlobalSettings();
    SetCurrentTakeName("");
    DeleteTakeInfos();
    KRudDocument::Clear();
}

// ---------------------------------------------------------------- time warps

KRudTimeWarpSet::~KRudTimeWarpSet()
{
    // Matches the RetainTimeWarp in Add. Time warps entered into mTimeWarps directly are not in
    // mHeld and so are not released here.
    for (int index = 0; index < mHeld.GetCount(); ++index)
        KFCurveNode::ReleaseTimeWarp(mHeld[index]);
}

bool KRudTimeWarpSet::Add(int id, KFCurveNode* timeWarp)
{
    // The holding array is filled first because its last entry is easy to take back if the map
    // then refuses the time warp. The retain waits until both have succeeded, so neither failure
    // path has anything to release.
    if (!timeWarp || mHeld.Add(timeWarp) < 0)
        return false;
    if (!mTimeWarps.Add(static_cast<uintptr_t>(id), timeWarp)) {
        mHeld.RemoveAt(mHeld.GetCount() - 1);
        return false;
    }
    KFCurveNode::RetainTimeWarp(timeWarp);
    return true;
}

KRudTimeWarpSet* KRudScene::AddTakeTimeWarpSet(const char* takeName)
{
    KRudTimeWarpSet* set = new KRudTimeWarpSet;
    // The set's initial count of 1 stands for this scene's entry in the map. If the map does not
    // take it, nobody holds the set and it is deleted at once.
    if (!mTakeTimeWarpSets.Add(takeName, set)) {
        delete set;
        return nullptr;
    }
    return set;
}

void KRudScene::ReleaseTakeTimeWarpSets()
{
    // A set still held by another scene leaves this scene's map as well:
    // an entry kept here would no longer be counted, and would outlive the
    // set once the other scene lets it go.
    for (int index = 0; index < mTakeTimeWarpSets.GetCount(); ++index) {
        auto* set = static_cast<KRudTimeWarpSet*>(mTakeTimeWarpSets.GetFromIndex(index));
        // A set shared by two scenes has count 2: the first scene to let go leaves 1, the second
        // reaches 0 and deletes it, which releases its time warps.
        if (--set->mReferenceCount <= 0)
            delete set;
    }
    mTakeTimeWarpSets.Clear();
}

void KRudScene::CopySettings(const KRudScene& from)
{
    // Copying a scene onto itself would release its time-warp sets below and then find none left
    // to share.
    if (&from == this)
        return;
    *mGlobalLightSettings = *from.mGlobalLightSettings;
    *mGlobalCameraSettings = *from.mGlobalCameraSettings;
    *mGlobalTimeSettings = *from.mGlobalTimeSettings;
    KRudGlobalSettings* settings = GetGlobalSettings();
    const KRudGlobalSettings* fromSettings = from.GetGlobalSettings();
    if (settings && fromSettings)
        settings->CopyFrom(*fromSettings);
    ReleaseTakeTimeWarpSets();
    for (int index = 0; index < from.mTakeTimeWarpSets.GetCount(); ++index) {
        const char* takeName = nullptr;
        auto* set = static_cast<KRudTimeWarpSet*>(from.mTakeTimeWarpSets.GetFromIndex(index, &takeName));
        // The count rises only when the map took the entry, because ReleaseTakeTimeWarpSets lowers
        // it once per entry. Counting a failed entry would keep the set from ever reaching 0.
        if (mTakeTimeWarpSets.Add(takeName, set))
            ++set->mReferenceCount;
    }
}

KRudObject* KRudScene::Clone(KRudObject* container, int cloneType) const
{
    KRudObjectRegistrar* manager = GetObjectRegistrar();
    KRudObject* clone = nullptr;
    // Type 1 is made through the manager and needs one. Type 2 goes through the static CreateClass
    // and copies only what CopySettings covers.
    if (cloneType == 1 && manager) {
        clone = manager->CreateClassFrom(KRudScene::ClassId, "", const_cast<KRudScene*>(this));
    } else if (cloneType == 2) {
        KRudScene* scene = KRudCast<KRudScene>(KRudObjectRegistrar::CreateClass(manager, KRudScene::ClassId, ""));
        if (scene)
            scene->CopySettings(*this);
        clone = scene;
    }
    if (clone && container)
        KRudProperty(container->GetRootProperty()).ConnectSrcObject(clone);
    return clone;
}

KRudScene* KRudScene::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

// ---------------------------------------------------------------- node walks

void KRudScene::FillNodeArrayByAttributeClass(KArrayTemplate<KRudNode*>& nodes,
                                              const KRudClassId& classId, bool recursive)
{
    nodes.Clear();
    if (recursive) {
        if (mRootNode)
            VisitSubtree(mRootNode, true, [&nodes, &classId](KRudNode* node) {
                // The sources of the node's root property are counted, so a node qualifies through
                // any connected object of the class, not just its main attribute. This branch
                // leaves names alone, unlike the one below.
                if (KRudProperty(node->GetRootProperty()).GetSrcObjectCountOfClass(classId) > 0)
                    nodes.Add(node);
            });
        return;
    }
    const int count = GetSrcObjectCount<KRudNode>(this);
    for (int index = 0; index < count; ++index) {
        KRudNode* node = GetSrcObject<KRudNode>(this, index);
        if (!node)
            continue;
        const KRudProperty root(node->GetRootProperty());
        const int sourceCount = root.GetSrcObjectCountOfClass(classId);
        for (int source = 0; source < sourceCount; ++source) {
            KRudObject* attribute = root.GetSrcObjectOfClass(classId, source);
            // Only an empty name is filled in, so an attribute shared by two named nodes keeps the
            // name of the first.
            if (*attribute->GetName() == '\0')
                attribute->SetName(node->GetName());
        }
        if (sourceCount > 0)
            nodes.Add(node);
    }
}

void KRudScene::CorrectSkeletonInheritType(KRudNode* node)
{
    if (!node)
        return;
    VisitSubtree(node, false, [](KRudNode* child) {
        int type = 0;
        child->GetTransformationInheritType(type);
        KRudNode* parent = child->GetParent();
        // In a chain of a plain node, a hip and a knee, with both joints marked and of type 2,
        // only the hip changes to 1: the knee's parent is a skeleton. The test reads attribute
        // types, which the pass does not alter, so earlier changes do not affect later nodes.
        if (child->mCorrectInheritType && IsSkeleton(child) && type == kInheritRrs && parent &&
            !IsSkeleton(parent))
            child->SetTransformationInheritType(kInheritRSrs);
    });
}

// ---------------------------------------------------------------- animation

bool KRudObjectIsAnimated(KRudObject* object)
{
    // The current take, found once for all the properties.
    const char* take = object ? KRudCurrentTakeNameOf(*object) : nullptr;
    // Covers a null object as well as a missing current take, so the loop below can use object
    // freely.
    if (!take)
        return false;
    for (KRudProperty property = object->GetFirstProperty(); property.IsValid();
         property = object->GetNextProperty(property)) {
        const KFCurveNode* channels = property.GetKFCurveNode(false, take);
        // A channel node without keys does not count, so the search goes on to the next property.
        if (channels && channels->KeyGetCount() > 0)
            return true;
    }
    return false;
}

}  // namespace rudsdk_20102
