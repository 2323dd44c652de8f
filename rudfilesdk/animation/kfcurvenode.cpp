/*
 * Keeps animation curves in a tree of named nodes, where a node may hold a curve, children, a time
 * warp and a next layer. Child nodes and curves belong to their node unless it is in reference
 * mode, where children are merely listed; infos, layers and time warps carry reference counts.
 * Layers form a chain through mNextLayer that insertion and synchronisation expect in ascending id
 * order, with a layer having its own copy of the children. Edits to a child list advance the
 * layout stamp. Key queries and copies recurse through the children and, where asked, along the
 * chain.
 */
#include "rudfilesdk/animation/kfcurvenode.h"

#include <cmath>
#include <cstring>

#include "rudfilesdk/animation/keulerunroll.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/kdatatype.h"

namespace rudsdk_20102 {

// A node read from a file fills two cache lines (see the members).
static_assert(sizeof(KFCurveNode) == 128, "a curve node takes two cache lines");

namespace {

// Whether name and text are equal but for the case of ASCII letters.
bool NameIs(const KFCurveNodeName& name, const char* text)
{
    // A null text matches no name, so a lookup by null finds nothing.
    return text && KCompareNoCase(name.Buffer(), text) == 0;
}

// "T", "R" and "S" stand for the channels of the three transform types:
// the type a name stands for, or null.
const char* TransformTypeOfShortName(const char* name)
{
    // The short names are compared with their case, so "t" stands for no transform type, though it
    // can still match a node named "T".
    static const struct {
        const char* mShortName;
        const char* mTypeName;
    } sTransforms[] = {
        {"T", "Lcl Translation"}, {"R", "Lcl Rotation"}, {"S", "Lcl Scaling"}};
    if (!name)
        return nullptr;
    for (const auto& transform : sTransforms) {
        if (std::strcmp(name, transform.mShortName) == 0)
            return transform.mTypeName;
    }
    return nullptr;
}

// The first node below node, depth first, named name or of the transform
// type it stands for (null when it stands for none).
KFCurveNode* FindBelow(const KFCurveNode& node, const char* name, const char* transformType)
{
    for (int i = 0; i < node.GetCount(); ++i) {
        KFCurveNode* child = node.Get(i);
        if (NameIs(child->GetInfo()->mName, name) ||
            (transformType && child->GetDataType() &&
             std::strcmp(child->GetDataType()->GetName(), transformType) == 0))
            return child;
        if (KFCurveNode* found = FindBelow(*child, name, transformType))
            return found;
    }
    return nullptr;
}

// The value a layer adds nothing to: 1 for scaling, the unit quaternion's
// (0, 0, 0, 1) for quaternion layers, else 0.
float LayerIdentity(int layerType, int channel)
{
    if (layerType == KFCurveNode::eLAYER_SCALING)
        return 1.0f;
    if (layerType == KFCurveNode::eLAYER_QUATERNION)
        return channel == 3 ? 1.0f : 0.0f;
    return 0.0f;
}

// The channel is the index of a node within its parent, and the layer type is that of the top node
// throughout. In a quaternion layer the curves of children 0 to 2 thus get 0 and that of child 3
// gets 1.
void SetCurveDefaults(KFCurveNode& node, int layerType, int channel)
{
    if (KFCurve* curve = node.GetCurve())
        curve->SetValue(LayerIdentity(layerType, channel));
    for (int i = 0; i < node.GetCount(); ++i)
        SetCurveDefaults(*node.Get(i), layerType, i);
}

// Nodes are paired by position, and children beyond the shorter list are left alone.
void CopyCurveColours(KFCurveNode& layer, const KFCurveNode& base)
{
    if (layer.GetCurve() && base.GetCurve())
        layer.GetCurve()->SetColor(base.GetCurve()->GetColor());
    for (int i = 0; i < layer.GetCount() && i < base.GetCount(); ++i)
        CopyCurveColours(*layer.Get(i), *base.Get(i));
}

}  // namespace

// ---------------------------------------------------------------- names

KFCurveNodeName& KFCurveNodeName::operator=(const char* text)
{
    // A short name sits in the buffer itself, a long one as a pointer to a copy with kLongMark in
    // the last byte. A short name is at least one byte shorter than the buffer, so its last byte
    // is zero and the two forms cannot be confused. Should the copy fail, the name becomes empty.
    const size_t length = text ? std::strlen(text) : 0;
    char bytes[sizeof mBytes] = {};
    if (length < sizeof mBytes) {
        std::memcpy(bytes, text ? text : "", length);
    } else if (char* copy = KStrDup(text)) {
        // Copied before the old name goes: text may be this name's own.
        std::memcpy(bytes, &copy, sizeof copy);
        bytes[sizeof bytes - 1] = kLongMark;
    }
    ReleaseLong();
    std::memcpy(mBytes, bytes, sizeof mBytes);
    return *this;
}

const char* KFCurveNodeName::LongText() const
{
    // Meaningful just while the name is long; otherwise these bytes are the text itself.
    const char* text;
    std::memcpy(&text, mBytes, sizeof text);
    return text;
}

void KFCurveNodeName::ReleaseLong()
{
    if (IsLong())
        KFree(const_cast<char*>(LongText()));
    // Dropping the mark keeps a freed pointer from being taken for a long name and freed again.
    mBytes[sizeof mBytes - 1] = '\0';
}

// ---------------------------------------------------------------- life

KFCurveNode::KFCurveNode(const char* name, const char* userName, const KDataType* dataType,
                         int layerType, int layerId)
    : mInfo(new KFCurveNodeInfo), mLayerBase(this)
{
    // Null names are stored as empty ones.
    mInfo->mName = name ? name : "";
    mInfo->mUserName = userName ? userName : "";
    mInfo->mDataType = dataType;
    mInfo->mReferenceCount = 1;
    // The node has no children yet, so setting the type here adds or deletes none.
    SetLayerType(layerType);
    mLayerId = layerId;
}

KFCurveNode::KFCurveNode(const KFCurveNode& source)
    : mInfo(source.mInfo),
      mLayerBase(this),
      mRotationOrder(source.mRotationOrder),
      mQuaternionInterpolation(source.mQuaternionInterpolation)
{
    // The copy shares the info and counts as one more holder. Curve, children, layer id and layer
    // chain are not taken over, and the copy is its own layer base.
    if (mInfo)
        ++mInfo->mReferenceCount;
    SetLayerType(source.mLayerType);
    TakeCandidates(source);
}

KFCurveNode* KFCurveNode::Create(const char* name, const KDataType* dataType, int layerType,
                                 int layerId)
{
    // A time warp node gets its name but an empty user name.
    const bool isTimeWarp = dataType && std::strcmp(dataType->GetName(), "TimeWarp") == 0;
    return new KFCurveNode(name, isTimeWarp ? "" : name, dataType, layerType, layerId);
}

KFCurveNode::~KFCurveNode()
{
    // A scene's release reaches the curve nodes, their infos and curves
    // nearly in the order they were made, their order in their slabs: those
    // an animated object's worth of channels further on are asked for now,
    // so that their misses overlap this release rather than follow it.
    constexpr int kReleaseAhead = 16;
    KRudCreationOrderSlabs::Prefetch(this, sizeof(KFCurveNode), kReleaseAhead, sizeof(KFCurveNode));
    if (mInfo)
        KRudCreationOrderSlabs::Prefetch(mInfo, sizeof(KFCurveNodeInfo), kReleaseAhead, sizeof(KFCurveNodeInfo));
    if (mCurve)
        KRudCreationOrderSlabs::Prefetch(mCurve, sizeof(KFCurve), kReleaseAhead, sizeof(KFCurve));
    // Runs while the node is still intact, and takes the children, curve, next layer and time warp
    // with it.
    Clear();
    // A node deleted directly must leave its parent's list, or the parent would keep a dangling
    // pointer. When Delete is the caller the link is already cut and this is skipped.
    if (mParent) {
        const int index = mParent->FindIndex(this);
        if (index >= 0) {
            mParent->mChildren.RemoveAt(index);
            KRudLayoutStamp::Advance();
        }
    }
    ReleaseInfo();
    delete mCandidates;
}

void KFCurveNode::ReleaseInfo()
{
    if (mInfo && --mInfo->mReferenceCount <= 0)
        delete mInfo;
    mInfo = nullptr;
}

void KFCurveNode::SetInfo(KFCurveNodeInfo* info)
{
    // The new info is counted before the old one is released, so setting the info already held
    // cannot delete it.
    if (info)
        ++info->mReferenceCount;
    ReleaseInfo();
    mInfo = info;
}

// Layers and time warps are shared by count; the last holder deletes.
void KFCurveNode::Release(KFCurveNode* node)
{
    if (node && --node->mReferenceCount <= 0)
        delete node;
}

// ---------------------------------------------------------------- tree

void KFCurveNode::Clear()
{
    // Going from the end keeps the lower indices valid as entries are taken out. In reference mode
    // the children are taken off the list without being deleted.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (IsReferenceMode())
            Remove(i);
        else
            Delete(i);
    }
    mChildren.Clear();
    KRudLayoutStamp::Advance();
    delete mCurve;
    mCurve = nullptr;
    // Both links are cut before the releases, so nothing that runs during a deletion can reach
    // them through this node. Deleting a layer clears it in turn, which releases the one after it,
    // and so on down the chain.
    KFCurveNode* layer = mNextLayer;
    KFCurveNode* timeWarp = mTimeWarp;
    mNextLayer = nullptr;
    mTimeWarp = nullptr;
    Release(layer);
    Release(timeWarp);
    mLayerBase = this;
}

int KFCurveNode::Add(KFCurveNode* node)
{
    if (!node)
        return -1;
    // In reference mode the child keeps the parent it has, since this list does not own it.
    if (!IsReferenceMode())
        node->mParent = this;
    KRudLayoutStamp::Advance();
    const int index = GetCount();
    return mChildren.Add(node) ? index : -1;
}

int KFCurveNode::AddSorted(KFCurveNode* node)
{
    if (!node)
        return -1;
    KRudLayoutStamp::Advance();
    // Inserts before the first child whose name is not smaller, ignoring case, and relies on the
    // list being sorted already. With children A and C, B gets index 1, and a second A goes in at
    // 0, ahead of the first.
    for (int i = 0; i < GetCount(); ++i) {
        if (KString(Get(i)->GetName()).CompareNoCase(node->GetName()) >= 0)
            return mChildren.InsertAt(i, node) ? i : -1;
    }
    const int index = GetCount();
    return mChildren.Add(node) ? index : -1;
}

// Takes the child off the list without deleting it; outside reference mode the caller becomes its
// owner.
KFCurveNode* KFCurveNode::Remove(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    KFCurveNode* child = mChildren[index];
    mChildren.RemoveAt(index);
    KRudLayoutStamp::Advance();
    if (!IsReferenceMode())
        child->mParent = nullptr;
    return child;
}

void KFCurveNode::Delete(int index)
{
    KFCurveNode* child = Get(index);
    if (!child)
        return;
    mChildren.RemoveAt(index);
    KRudLayoutStamp::Advance();
    // Cutting the link spares the child's destructor a search of this list. A child that belongs
    // to another node keeps its link, so that its destructor takes it off that node's list too.
    if (child->mParent == this)
        child->mParent = nullptr;
    delete child;
}

int KFCurveNode::GetCount() const
{
    return mChildren.GetCount();
}

KFCurveNode* KFCurveNode::Get(int index) const
{
    // An index out of range, including the -1 of a failed search, gives null, so search results
    // can be passed in unchecked.
    return index >= 0 && index < GetCount() ? mChildren[index] : nullptr;
}

bool KFCurveNode::IsChild(const KFCurveNode* node, bool recursive) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (Get(i) == node || (recursive && Get(i)->IsChild(node, true)))
            return true;
    }
    return false;
}

KFCurveNode* KFCurveNode::FindByDataType(const KDataType* dataType) const
{
    for (int i = 0; i < GetCount(); ++i) {
        // Types are compared by address, not by name, and just the direct children are looked at.
        if (Get(i)->GetDataType() == dataType)
            return Get(i);
    }
    return nullptr;
}

int KFCurveNode::FindIndex(const KFCurveNode* node) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (Get(i) == node)
            return i;
    }
    return -1;
}

int KFCurveNode::FindIndexByName(const char* name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (NameIs(Get(i)->mInfo->mName, name))
            return i;
    }
    return -1;
}

void KFCurveNode::SetParent(KFCurveNode* parent)
{
    // Sets the link upward alone; the parent's child list is not changed.
    mParent = parent;
}

KFCurveNode* KFCurveNode::GetParent() const
{
    return mParent;
}

KFCurveNode* KFCurveNode::FindRecursive(const char* name) const
{
    return FindBelow(*this, name, TransformTypeOfShortName(name));
}

KFCurveNode* KFCurveNode::FindRecursiveByDataType(const KDataType* dataType) const
{
    for (int i = 0; i < GetCount(); ++i) {
        KFCurveNode* child = Get(i);
        if (child->GetDataType() == dataType)
            return child;
        if (KFCurveNode* found = child->FindRecursiveByDataType(dataType))
            return found;
    }
    return nullptr;
}

KFCurveNode* KFCurveNode::FindOrCreateChild(const char* name, bool withCurve)
{
    // An existing child is reused whatever the case of its name, and gains a curve if one is asked
    // for and it has none.
    KFCurveNode* child = Get(FindIndexByName(name));
    if (!child) {
        child = new KFCurveNode(name, name, nullptr);
        Add(child);
    }
    if (withCurve && !child->mCurve)
        child->mCurve = KFCurve::Create();
    return child;
}

// Finds the three channels below this node, then their X, Y and Z children. The arrays are filled
// along the way, so on false some entries may be set and others not. The curves stay owned by
// their nodes.
bool KFCurveNode::GetTransformCurves(KFCurve* translation[3], KFCurve* rotation[3],
                                     KFCurve* scaling[3]) const
{
    static const char* const kAxes[3] = {"X", "Y", "Z"};
    const struct {
        const char* mName;
        KFCurve** mCurves;
    } channels[] = {{"T", translation}, {"R", rotation}, {"S", scaling}};
    for (const auto& channel : channels) {
        const KFCurveNode* node = FindRecursive(channel.mName);
        if (!node)
            return false;
        for (int axis = 0; axis < 3; ++axis) {
            const KFCurveNode* child = node->Get(node->FindIndexByName(kAxes[axis]));
            if (!child || !child->mCurve)
                return false;
            channel.mCurves[axis] = child->mCurve;
        }
    }
    return true;
}

// ---------------------------------------------------------------- curves

KFCurve* KFCurveNode::FCurveSet(KFCurve* curve, bool destroyOld)
{
    // Setting the curve already held must not delete it. Null is also the answer when there was no
    // curve before or the old one was destroyed; otherwise the old curve passes to the caller.
    if (curve == mCurve)
        return nullptr;
    KFCurve* previous = mCurve;
    mCurve = curve;
    if (destroyOld) {
        delete previous;
        return nullptr;
    }
    return previous;
}

void KFCurveNode::FCurveReplace(KFCurve* curve)
{
    FCurveSet(curve, true);
}

void KFCurveNode::CreateMissingCurves()
{
    // Curves are made for the leaves; a node with children gets none of its own.
    if (GetCount() == 0 && !mCurve)
        mCurve = KFCurve::Create();
    for (int i = 0; i < GetCount(); ++i)
        Get(i)->CreateMissingCurves();
}

void KFCurveNode::RetainTimeWarp(KFCurveNode* timeWarp)
{
    // Adds a holder without attaching the time warp to this node, so the caller owes a matching
    // Release.
    if (timeWarp)
        ++timeWarp->mReferenceCount;
}

void KFCurveNode::SetTimeWarp(KFCurveNode* timeWarp)
{
    if (timeWarp == mTimeWarp)
        return;
    // Counted before the old time warp is released, since that release may delete a node that
    // holds this one.
    if (timeWarp)
        ++timeWarp->mReferenceCount;
    KFCurveNode* previous = mTimeWarp;
    mTimeWarp = timeWarp;
    Release(previous);
}

// ---------------------------------------------------------------- layers

void KFCurveNode::SetLayerType(int layerType)
{
    if (layerType == mLayerType)
        return;
    // A quaternion needs a fourth channel, so W is added behind the three present, and index 3 is
    // deleted again on the way back to Euler. The key values of the other channels are not
    // converted.
    if (layerType == eLAYER_QUATERNION && GetCount() == 3) {
        KFCurveNode* w = new KFCurveNode("W", "W", KDataTypeFindByName("Number"), eLAYER_NONE,
                                         mLayerId);
        w->mCurve = KFCurve::Create();
        Add(w);
    } else if (layerType == eLAYER_EULER_ROTATION && mLayerType == eLAYER_QUATERNION &&
               GetCount() == 4) {
        Delete(3);
    }
    mLayerType = layerType;
}

// Puts layer directly after this node and gives it the same base. The old next layer is dropped
// from the chain, so without deleteOld the caller must keep hold of it, as InsertLayer does by
// linking it behind the new layer first. Deleting it also releases the layers that follow it.
void KFCurveNode::SetLayer(KFCurveNode* layer, bool deleteOld)
{
    KFCurveNode* previous = mNextLayer;
    mNextLayer = layer;
    if (layer)
        layer->mLayerBase = mLayerBase;
    if (deleteOld && previous != layer)
        delete previous;
}

KFCurveNode* KFCurveNode::GetLayerNode(int layerId)
{
    // The search starts at this node and runs forward, so layers earlier in the chain are not
    // found.
    for (KFCurveNode* node = this; node; node = node->mNextLayer) {
        if (node->mLayerId == layerId)
            return node;
    }
    return nullptr;
}

KFCurveNode* KFCurveNode::NewLayer(int layerId) const
{
    // The clone has the same children and fresh curves without keys. It is not linked into the
    // chain; that is left to the caller.
    KFCurveNode* layer = CloneRecursive(false, false, true, layerId);
    // The fresh curves get the neutral value of the layer type, for example 1 for scaling, so that
    // an empty layer changes nothing.
    SetCurveDefaults(*layer, mLayerType, 0);
    CopyCurveColours(*layer, *this);
    return layer;
}

KFCurveNode* KFCurveNode::CreateLayer(int layerId, bool deleteOld)
{
    if (!(mFlags & eLAYERS))
        return nullptr;
    KFCurveNode* layer = NewLayer(layerId);
    SetLayer(layer, deleteOld);
    return layer;
}

KFCurveNode* KFCurveNode::InsertLayer(int layerId)
{
    if (!(mFlags & eLAYERS))
        return nullptr;
    KFCurveNode* previous = this;
    // Finds the last layer with a smaller id. In a chain 0, 2, 5 the id 3 stops at 5 and goes in
    // after 2, while the id 2 returns the layer already there.
    for (KFCurveNode* node = this; node && node->mLayerId <= layerId; node = node->mNextLayer) {
        if (node->mLayerId == layerId)
            return node;
        previous = node;
    }
    KFCurveNode* following = previous->mNextLayer;
    KFCurveNode* layer = NewLayer(layerId);
    // Linked before SetLayer overwrites the pointer from previous, or the rest of the chain would
    // be lost.
    layer->mNextLayer = following;
    previous->SetLayer(layer, false);
    return layer;
}

void KFCurveNode::SetRotationOrder(int order)
{
    // Reaches this node and the layers after it; earlier layers and the children keep their order.
    for (KFCurveNode* node = this; node; node = node->mNextLayer)
        node->mRotationOrder = order;
}

void KFCurveNode::SetQuaternionInterpolation(bool useQuaternion)
{
    for (KFCurveNode* node = this; node; node = node->mNextLayer) {
        node->mQuaternionInterpolation = useQuaternion;
        node->ClearOwnCandidates();
    }
}

// ---------------------------------------------------------------- copies

KFCurveNode* KFCurveNode::CloneNode(bool shareInfo, int layerId) const
{
    // The sharing copy goes through the copy constructor, and layerId has no effect on it.
    if (shareInfo)
        return new KFCurveNode(*this);
    // An id of -1 means to keep this node's own.
    const int id = layerId == -1 ? mLayerId : layerId;
    KFCurveNode* clone = new KFCurveNode(GetName(), GetUserName(), GetDataType(), mLayerType, id);
    clone->SetQuaternionInterpolation(mQuaternionInterpolation);
    clone->SetRotationOrder(mRotationOrder);
    clone->mFlags = (clone->mFlags & ~eCLONED_FLAG) | (mFlags & eCLONED_FLAG);
    // A clone with a layer id other than 0 belongs to the same base as this node; one with id 0
    // stays its own base.
    if (id != 0)
        clone->mLayerBase = mLayerBase;
    return clone;
}

KFCurveNode* KFCurveNode::CloneRecursive(bool shareInfo, bool copyKeys, bool newCurves,
                                         int layerId) const
{
    KFCurveNode* clone = CloneNode(shareInfo, layerId);
    // Copying keys takes precedence over making empty curves. With neither asked for, the clone
    // has no curves, and a node without a curve gives a clone without one in any case.
    if (mCurve && copyKeys) {
        clone->mCurve = KFCurve::Create();
        clone->mCurve->CopyFrom(*mCurve, true);
    } else if (mCurve && newCurves) {
        clone->mCurve = KFCurve::Create();
    }
    // The children take the same layer id. Next layers and time warps are not followed.
    for (int i = 0; i < GetCount(); ++i)
        clone->Add(Get(i)->CloneRecursive(shareInfo, copyKeys, newCurves, layerId));
    return clone;
}

void KFCurveNode::CopyFrom(KFCurveNode& source, bool moveCurves)
{
    TakeCandidates(source);
    if (source.mCurve) {
        if (moveCurves) {
            FCurveReplace(source.mCurve);
            // The curve now belongs to this node, so the source must let go of it or it would be
            // deleted twice. A source without a curve leaves the present one in place.
            source.mCurve = nullptr;
        } else if (mCurve) {
            mCurve->CopyFrom(*source.mCurve, true);
        } else {
            mCurve = source.mCurve->Copy();
        }
    }
    // Set before the children are paired by index, since a change of type can add or remove the W
    // child.
    SetLayerType(source.mLayerType);
    for (int i = 0; i < GetCount() && i < source.GetCount(); ++i)
        Get(i)->CopyFromWithLayers(*source.Get(i), moveCurves);
}

void KFCurveNode::CopyFromWithLayers(KFCurveNode& source, bool moveCurves)
{
    // CopyFrom covers the node and its children, but not the node's own layers, which SyncLayers
    // then brings into line.
    CopyFrom(source, moveCurves);
    SyncLayers(source, moveCurves);
}

// Makes the chain after this node match source's chain id by id.
void KFCurveNode::SyncLayers(KFCurveNode& source, bool moveCurves)
{
    // Walks both chains once, relying on ascending ids. With 1, 3, 4 here and 1, 2, 4 in the
    // source, 1 is kept, 2 is inserted before 3, then 3 is dropped on the way to 4, which is kept.
    KFCurveNode* previous = this;
    for (KFCurveNode* wanted = source.mNextLayer; wanted; wanted = wanted->mNextLayer) {
        // Layers the source lacks go.
        while (previous->mNextLayer && previous->mNextLayer->mLayerId < wanted->mLayerId) {
            KFCurveNode* dropped = previous->mNextLayer;
            previous->mNextLayer = dropped->mNextLayer;
            // Unlinked first, because the destructor releases the next layer and would take the
            // rest of the chain along.
            dropped->mNextLayer = nullptr;
            delete dropped;
        }
        KFCurveNode* layer = previous->mNextLayer;
        if (!layer || layer->mLayerId != wanted->mLayerId) {
            layer = NewLayer(wanted->mLayerId);
            layer->mNextLayer = previous->mNextLayer;
            previous->SetLayer(layer, false);
        }
        layer->CopyFrom(*wanted, moveCurves);
        previous = layer;
    }
    // What follows the last matched layer has no counterpart in the source; deleting its head
    // releases the others in turn.
    KFCurveNode* rest = previous->mNextLayer;
    previous->mNextLayer = nullptr;
    delete rest;
}

// ---------------------------------------------------------------- animation queries

int KFCurveNode::KeyGetCount(bool withLayers) const
{
    int count = mCurve ? mCurve->KeyGetCount() : 0;
    // The layers of the children are left out of the count; with layers, just this node's own
    // chain is followed.
    for (int i = 0; i < GetCount(); ++i)
        count += Get(i)->KeyGetCount(false);
    if (withLayers && mNextLayer)
        count += mNextLayer->KeyGetCount(true);
    return count;
}

bool KFCurveNode::GetAnimationInterval(KTime& start, KTime& stop) const
{
    // Widens the interval passed in, so the caller must give both ends a value. With 10 to 20
    // passed in and keys at 5 and 15, the result is 5 to 20. Without keys both ends stay as they
    // were and the result is false.
    KTime first(KTime::kInfinite);
    KTime lastTime(KTime::kMinusInfinite);
    bool found = false;
    if (mCurve && mCurve->KeyGetCount() > 0) {
        first = mCurve->KeyGetTime(0);
        lastTime = mCurve->KeyGetTime(mCurve->KeyGetCount() - 1);
        found = true;
    }
    // The running limits are passed down, so each call widens what the earlier ones found.
    for (int i = 0; i < GetCount(); ++i)
        found |= Get(i)->GetAnimationInterval(first, lastTime);
    if (mNextLayer)
        found |= mNextLayer->GetAnimationInterval(first, lastTime);
    if (!found)
        return false;
    if (first < start)
        start = first;
    if (lastTime > stop)
        stop = lastTime;
    return true;
}

void KFCurveNode::CollectPrevTime(KTime time, const bool* childFlags, KTime& best,
                                  bool& found) const
{
    if (mCurve && mCurve->KeyGetCount() > 0) {
        // Gives the key strictly before time, with a small tolerance for a time that lies on a
        // key. An index of 2.0 rounds up to 2 and gives key 1; 2.5 rounds up to 3 and gives key 2.
        const int previous = int(std::ceil(mCurve->KeyFind(time) - 1e-6)) - 1;
        if (previous >= 0) {
            const KTime candidate = mCurve->KeyGetTime(previous);
            if (!found || candidate > best)
                best = candidate;
            found = true;
        }
    }
    for (int i = 0; i < GetCount(); ++i) {
        // The flags select among the direct children here; below them everything is searched.
        if (!childFlags || childFlags[i])
            Get(i)->CollectPrevTime(time, nullptr, best, found);
    }
}

void KFCurveNode::CollectNextTime(KTime time, const bool* childFlags, bool withLayers,
                                  KTime& best, bool& found) const
{
    if (mCurve && mCurve->KeyGetCount() > 0) {
        // The mirror of the search backward: 2.0 and 2.5 both round down to 2 and give key 3.
        const int next = int(std::floor(mCurve->KeyFind(time) + 1e-6)) + 1;
        if (next < mCurve->KeyGetCount()) {
            const KTime candidate = mCurve->KeyGetTime(next);
            if (!found || candidate < best)
                best = candidate;
            found = true;
        }
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (!childFlags || childFlags[i])
            Get(i)->CollectNextTime(time, nullptr, withLayers, best, found);
    }
    // A layer has its own copy of the children, so the same flags are applied to it by index.
    if (withLayers && mNextLayer)
        mNextLayer->CollectNextTime(time, childFlags, true, best, found);
}

KTime KFCurveNode::KeyGetPrevTime(KTime time, const bool* childFlags) const
{
    // The time passed in comes back when there is no earlier key; next layers are not searched.
    KTime best = time;
    bool found = false;
    CollectPrevTime(time, childFlags, best, found);
    return best;
}

KTime KFCurveNode::KeyGetNextTime(KTime time, const bool* childFlags, bool withLayers) const
{
    // As in the search backward, the time comes back unchanged when no later key exists.
    KTime best = time;
    bool found = false;
    CollectNextTime(time, childFlags, withLayers, best, found);
    return best;
}

// Takes the values from a flat list, first for the node's own curve and then for its children in
// order, and returns how many were used. Each child starts where the one before it stopped, and
// the walk ends when the values run out.
int KFCurveNode::KeyAppendFast(KTime time, const double* values, int count, bool convertRotation)
{
    int used = 0;
    if (mCurve && used < count)
        mCurve->KeyAppendFast(time, float(values[used++]));
    // Declared outside the block because values points to it in the loop below.
    double unrolled[3];
    if (convertRotation && !mCurve && GetCount() == 3 && count >= 3) {
        double previous[3];
        // The new rotation is unrolled against the curves' values at the key before it. After (0,
        // 0, 170) the triple (0, 0, -175) becomes (0, 0, 185), a step of 15 degrees instead of
        // 345.
        EvaluateCurves(previous, 3, KeyGetPrevTime(time));
        EulerUnrollByOrder(unrolled, values, previous, mRotationOrder);
        values = unrolled;
        // The unrolled array holds three values, so the count must not let the loop read past
        // them.
        count = 3;
    }
    for (int i = 0; i < GetCount() && used < count; ++i)
        used += Get(i)->KeyAppendFast(time, values + used, count - used, convertRotation);
    return used;
}

void KFCurveNode::ClearCandidates(int layerId, bool withLayers)
{
    // When no layer has the id, node is null and nothing is cleared.
    KFCurveNode* node = GetLayerNode(EffectiveLayerId(layerId));
    for (; node; node = withLayers ? node->mNextLayer : nullptr)
        node->ClearOwnCandidates();
}

void KFCurveNode::ClearOwnCandidates()
{
    if (mCurve)
        mCurve->CandidateClear();
    mHasCandidates = false;
    // Covers this node and what lies below it but not the next layer, so callers that want the
    // chain walk it themselves.
    for (int i = 0; i < GetCount(); ++i)
        Get(i)->ClearOwnCandidates();
}

}  // namespace rudsdk_20102
