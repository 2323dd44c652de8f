// KRudNode: construction, hierarchy, attributes, targets, display and the
// object operations.

#include "rudfilesdk/krudplugins/nodes/krudnode.h"

#include <cstring>

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"

namespace rudsdk_20102 {

KRudClassId KRudNode::ClassId;

namespace {

// The position of a text is its error id: the Rare constructor hands the array over with
// eERROR_COUNT as its length. A new text has to go in at the place of its enumerator.
const char* const kNodeErrors[KRudNode::eERROR_COUNT] = {
    "Take node error",
    "Node name clash",
    "Material name clash",
    "Texture name clash",
    "Video name clash",
    "Target node is not a child of this object",
    "Operation with a target of the entity would generate a cyclic graph",
    "Index out of range",
    "Attribute not connected",
    "Take not converted",
};

// The shading mode of a constructed node ("Y" in files).
constexpr int kConstructedShadingMode = 3;

KRudProperty RootOf(const KRudObject* object)
{
    return KRudProperty(object->GetRootProperty());
}

// Replaces the sources of property by node (none for null).
bool SetSourceNode(KRudProperty& property, KRudNode* node)
{
    if (!property.IsValid())
        return false;
    // The old sources go first, so that the property ends up with one node at most, the one
    // SourceNode reads at index 0. For a null node the result is that of the disconnection alone.
    const bool disconnected = property.DisconnectAllSrcObject();
    if (!node)
        return disconnected;
    return property.IsConnectedSrcObject(node) || property.ConnectSrcObject(node);
}

KRudNode* SourceNode(const KRudProperty& property)
{
    return KRudCast<KRudNode>(property.GetSrcObjectOfClass(KRudNode::ClassId, 0));
}

// Whether a target rotation needs the transform data: one that differs, to
// the bit, from the zero vector a node without data shows.
bool IsStored(const KRudVector4& rotation)
{
    // The bytes are compared, not the values: -0.0 equals 0.0 as a number but differs in its sign
    // bit. A rotation holding -0.0 therefore counts as stored and is given back exactly.
    static const KRudVector4 kNone;
    return std::memcmp(rotation.Data(), kNone.Data(), sizeof(double) * 4) != 0;
}

}  // namespace

KRudNode::Rare::Rare() : mError(kNodeErrors, eERROR_COUNT) {}

KRudNode::KRudNode(KRudObjectRegistrar* manager, const char* name) : KRudTakeNodeContainer(manager, name)
{
}

KRudNode::~KRudNode() = default;

// Creates the record on first use, even from const methods, so that GetNodeAttributeIndex can note
// an error. Pure readers such as GetLastErrorID and GetChildNameCount test mRare themselves, so
// that asking does not allocate.
KRudNode::Rare& KRudNode::Rarely() const
{
    if (!mRare)
        mRare.reset(new Rare);
    return *mRare;
}

KError& KRudNode::GetError()
{
    return Rarely().mError;
}

int KRudNode::GetLastErrorID() const
{
    return mRare ? mRare->mError.GetLastErrorID() : -1;
}

KRudNodeTransformData& KRudNode::MakeTransformData()
{
    // ShownDefinition is evaluated while mTransformData still has its former value. On a node
    // without data it gives the shared default the node has shown so far, and the new data starts
    // from that.
    mTransformData.reset(new KRudNodeTransformData(this, ShownDefinition()));
    // A plain pointer into the data just made, which owns the record. It has to be set anew
    // whenever the data is replaced, or the take setters would clear the cache of a dead record.
    mEvaluationRecord = mTransformData->mRecord.get();
    return *mTransformData;
}

const KRudPivotSet& KRudNode::ShownPivotSet(EPivotSet set) const
{
    return mTransformData ? mTransformData->GetPivotSet(set) : KRudPivotSet::Default();
}

const KRudTransformDefinition& KRudNode::ShownDefinition() const
{
    // Without data of its own a node shows one of the shared default definitions.
    // mSharedDefinition is the key to it: two flag bits, and the inherit type in the bits from
    // kSharedInheritShift up.
    return mTransformData ? mTransformData->mDefinition
                          : KRudNodeTransformData::DefaultDefinition((mSharedDefinition & kSharedLimitsRead) != 0,
                                                                     (mSharedDefinition & kSharedRotationActive) != 0,
                                                                     mSharedDefinition >> kSharedInheritShift);
}

void KRudNode::ShowSharedDefinition(uint8_t key)
{
    // Only a changed key alters what ShownDefinition gives, so the value stamp stays still for an
    // equal one.
    if (key == mSharedDefinition)
        return;
    mSharedDefinition = key;
    KRudValueStamp::Advance();
}

KRudNode* KRudNode::CreateInScene(KRudObject* scene, const char* name)
{
    // The scene supplies the registrar as well as the connection, so without one no node can be
    // made. The node becomes a source of the scene's root property, the same kind of link AddChild
    // makes between nodes.
    if (!scene)
        return nullptr;
    KRudNode* node = Create(scene->GetObjectRegistrar(), name);
    if (node)
        RootOf(scene).ConnectSrcObject(node);
    return node;
}

bool KRudNode::Construct(KRudObject* source)
{
    const bool constructed = KRudTakeNodeContainer::Construct(source);
    // Without transform data the pivot sets read as the defaults and both
    // pivot states are reference already.
    if (!source)
        SetVisibility(true);
    // Set with or without a source, unlike the visibility, which a node made from a source keeps
    // as it got it.
    mShadingMode = kConstructedShadingMode;
    return constructed;
}

// ---------------------------------------------------------------- hierarchy

bool KRudNode::IsSelfOrAncestor(const KRudNode* node) const
{
    // A node without children is no one's ancestor but its own: the walk
    // up, a look at every ancestor's destinations, is spared. Its few
    // sources are looked at instead.
    if (node != this && node && !KRudHasSourceObject<KRudNode>(node->GetRootProperty()))
        return false;
    // The walk starts at this node, so a node counts as its own ancestor. With A above B above C,
    // asking C about A visits C, B and A and gives true. A null node matches nothing and gives
    // false.
    for (const KRudNode* ancestor = this; ancestor; ancestor = ancestor->GetParent()) {
        if (ancestor == node)
            return true;
    }
    return false;
}

bool KRudNode::AddChild(KRudNode* node)
{
    if (!node)
        return false;
    // A node below itself would make every walk of the tree endless.
    if (IsSelfOrAncestor(node)) {
        Rarely().mError.SetLastErrorID(eCYCLIC_GRAPH);
        return false;
    }
    // The old parent is let go of first, since GetParent reads just the first node among the
    // destinations. The refusals stand before this step, so a refused child keeps its parent.
    if (KRudNode* parent = node->GetParent())
        RootOf(parent).DisconnectSrcObject(node);
    return RootOf(this).ConnectSrcObject(node);
}

int KRudNode::GetChildCount(bool recursive) const
{
    const int count = RootOf(this).GetSrcObjectCountOfClass(ClassId);
    if (!recursive)
        return count;
    // The walk changes nothing.
    int total = 0;
    // Each visited node adds its direct children, so a descendant is counted once, by its parent.
    // A node with two children, one of which has three of its own, gives 2 + 3 = 5, the leaves
    // adding 0.
    KRudVisitNodes(const_cast<KRudNode&>(*this), [&total](KRudNode& node) { total += node.GetChildCount(); });
    return total;
}

KRudNode* KRudNode::GetChild(int index) const
{
    return KRudCast<KRudNode>(RootOf(this).GetSrcObjectOfClass(ClassId, index));
}

KRudNode* KRudNode::GetParent() const
{
    // The plain destination list: a class query would build, and keep, a
    // filtered view of it on every node asked, and transform evaluation
    // asks for every node's parent.
    return KRudCast<KRudNode>(
        KRudFirstDstObjectOfClass(KRudConnectionPointOf(GetRootProperty()), ClassId));
}

KRudNode* KRudNode::FindChild(const char* name, bool recursive, bool useInitialName) const
{
    const KString wanted(name);
    // Shared by both searches. The recursive one also leaves out this node, so that a node bearing
    // the wanted name does not find itself.
    const auto named = [&](const KRudNode& node) {
        return wanted.IsEqualCString(useInitialName ? node.GetInitialName() : node.GetName());
    };
    // The walk changes nothing.
    if (recursive)
        return KRudFindNode(const_cast<KRudNode&>(*this),
                            [&](KRudNode& node) { return &node != this && named(node); });
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        KRudNode* child = GetChild(i);
        if (child && named(*child))
            return child;
    }
    return nullptr;
}

// ---------------------------------------------------------------- attributes

// A node has few sources, its attributes and a child or two: they are
// walked on the plain list, as GetParent walks the destinations, and the
// walk for an index ends there, so that a node's first attribute is found
// without visiting its materials and children.
int KRudNode::GetNodeAttributeCount() const
{
    return KRudSrcObjectCountOfClass(GetRootProperty(), KRudNodeAttribute::ClassId);
}

KRudNodeAttribute* KRudNode::GetNodeAttributeByIndex(int index) const
{
    return KRudCast<KRudNodeAttribute>(
        KRudSrcObjectOfClass(GetRootProperty(), KRudNodeAttribute::ClassId, index));
}

KRudNodeAttribute* KRudNode::GetNodeAttribute() const
{
    // An index that matches no attribute, such as the -1 stored when none is left, has to give
    // null here: AddNodeAttribute relies on it to notice a missing default.
    return GetNodeAttributeByIndex(mDefaultAttributeIndex.Get());
}

KRudNodeAttribute* KRudNode::GetNodeAttributeOfType(int type) const
{
    // Only the default attribute is looked at. A marker connected at another index is not found by
    // GetMarker, and likewise for the other typed getters.
    KRudNodeAttribute* attribute = GetNodeAttribute();
    return attribute && attribute->GetAttributeType() == type ? attribute : nullptr;
}

KRudNull* KRudNode::GetNull() const
{
    return KRudCast<KRudNull>(GetNodeAttributeOfType(KRudNodeAttribute::eNULL));
}

KRudMarker* KRudNode::GetMarker() const
{
    return KRudCast<KRudMarker>(GetNodeAttributeOfType(KRudNodeAttribute::eMARKER));
}

KRudSkeleton* KRudNode::GetSkeleton() const
{
    return KRudCast<KRudSkeleton>(GetNodeAttributeOfType(KRudNodeAttribute::eSKELETON));
}

bool KRudNode::SetDefaultNodeAttributeIndex(int index)
{
    // With no attributes the count is 0 and even index 0 is refused, which SetNodeAttribute uses
    // to notice that none is left.
    if (index < 0 || index >= GetNodeAttributeCount()) {
        Rarely().mError.SetLastErrorID(eINDEX_OUT_OF_RANGE);
        return false;
    }
    mDefaultAttributeIndex.Set(&index, eRUD_INTEGER);
    return true;
}

int KRudNode::FindNodeAttributeIndex(const KRudNodeAttribute* attribute) const
{
    // A null attribute starts the loop at -1 and gives -1 at once. No error is noted here, because
    // for AddNodeAttribute and SetNodeAttribute "not connected" is an ordinary answer;
    // GetNodeAttributeIndex adds the error.
    for (int i = attribute ? GetNodeAttributeCount() - 1 : -1; i >= 0; --i) {
        if (GetNodeAttributeByIndex(i) == attribute)
            return i;
    }
    return -1;
}

int KRudNode::GetNodeAttributeIndex(const KRudNodeAttribute* attribute) const
{
    const int index = FindNodeAttributeIndex(attribute);
    if (index == -1)
        Rarely().mError.SetLastErrorID(eATTRIBUTE_NOT_CONNECTED);
    return index;
}

bool KRudNode::AddNodeAttribute(KRudNodeAttribute* attribute)
{
    if (!attribute || FindNodeAttributeIndex(attribute) != -1)
        return false;
    if (!RootOf(this).ConnectSrcObject(attribute))
        return false;
    // Whatever was stored, a node with attributes has a default one.
    if (!GetNodeAttribute()) {
        // A node whose index is -1 gets 0 here. One whose index already names an attribute keeps
        // it, so adding more attributes does not change the default.
        const int first = 0;
        mDefaultAttributeIndex.Set(&first, eRUD_INTEGER);
    }
    return true;
}

// Makes attribute the only and default one. The former default is disconnected and returned alive,
// so the caller has to take care of it; the other old attributes are destroyed. An attribute
// already connected merely becomes the default: the others stay, and null is returned.
KRudNodeAttribute* KRudNode::SetNodeAttribute(KRudNodeAttribute* attribute)
{
    const int connected = FindNodeAttributeIndex(attribute);
    if (connected != -1) {
        SetDefaultNodeAttributeIndex(connected);
        return nullptr;
    }

    const int count = GetNodeAttributeCount();
    const int formerIndex = count > 0 ? mDefaultAttributeIndex.Get() : -1;
    KRudNodeAttribute* former = nullptr;
    KRudProperty root = RootOf(this);
    // Runs from the last index down, so that a disconnection does not shift the indices still to
    // come and i stays comparable with formerIndex. With three attributes and default 1, those at
    // 2 and 0 are destroyed and the one at 1 is returned.
    for (int i = count - 1; i >= 0; --i) {
        KRudNodeAttribute* old = GetNodeAttributeByIndex(i);
        root.DisconnectSrcObject(old);
        if (i == formerIndex)
            former = old;
        else
            old->Destroy(false, false);
    }

    // A connected attribute is one at index 0 at least; without one the
    // index is checked as any other.
    const bool added = attribute && root.ConnectSrcObject(attribute);
    const int first = 0;
    if (added) {
        // A node of this very class answers writes of it as a take container.
        WriteOwnValue(mDefaultAttributeIndex, &first, eRUD_INTEGER, GetClassId() == ClassId);
    } else if (!SetDefaultNodeAttributeIndex(first)) {
        // No attribute left: no default either.
        const int none = -1;
        mDefaultAttributeIndex.Set(&none, eRUD_INTEGER);
    }

    // With no attribute before, the added one is the only one.
    const KRudNodeAttribute* current = added && count == 0 ? attribute : GetNodeAttribute();
    // The attribute's type decides both take settings, overwriting what SetMultiLayer and
    // SetMultiTakeMode stored before. An IK effector gives multi-layer true and mode 1, an optical
    // marker false and 0, no attribute false and 1. A marker type of -1 stands for "not a marker"
    // and matches no EType.
    const int type = current ? current->GetAttributeType() : KRudNodeAttribute::eUNIDENTIFIED;
    const KRudMarker* marker =
        type == KRudNodeAttribute::eMARKER ? KRudCast<const KRudMarker>(current) : nullptr;
    const int markerType = marker ? marker->GetType() : -1;
    mMultiLayer = markerType == KRudMarker::eFK_EFFECTOR || markerType == KRudMarker::eIK_EFFECTOR;
    mMultiTakeMode = type == KRudNodeAttribute::eCAMERA || type == KRudNodeAttribute::eLIGHT ||
                             markerType == KRudMarker::eOPTICAL
                         ? 0
                         : 1;
    return former;
}

// ---------------------------------------------------------------- targets

bool KRudNode::SetTarget(KRudNode* node)
{
    return SetSourceNode(mLookAtProperty, node);
}

KRudNode* KRudNode::GetTarget() const
{
    return SourceNode(mLookAtProperty);
}

bool KRudNode::SetTargetUp(KRudNode* node)
{
    return SetSourceNode(mUpVectorProperty, node);
}

KRudNode* KRudNode::GetTargetUp() const
{
    return SourceNode(mUpVectorProperty);
}

void KRudNode::SetPostTargetRotation(const KRudVector4& rotation)
{
    // A node without data already shows zero, so setting zero need not create the data. Once the
    // data exists, zero has to be written too, or the earlier rotation would stay.
    if (mTransformData || IsStored(rotation))
        GetTransformData().mPostTargetRotation = rotation;
}

KRudVector4 KRudNode::GetPostTargetRotation() const
{
    return mTransformData ? mTransformData->mPostTargetRotation : KRudVector4();
}

void KRudNode::SetUpTargetRotation(const KRudVector4& rotation)
{
    // The same rule as for the post-target rotation: zero is written only where data exists to
    // hold it.
    if (mTransformData || IsStored(rotation))
        GetTransformData().mUpTargetRotation = rotation;
}

KRudVector4 KRudNode::GetUpTargetRotation() const
{
    return mTransformData ? mTransformData->mUpTargetRotation : KRudVector4();
}

// ---------------------------------------------------------------- display

void KRudNode::SetVisibility(bool visible)
{
    const double value = visible ? 1.0 : 0.0;
    // A node of this very class answers writes of these as a take container.
    const bool answersAsContainer = GetClassId() == ClassId;
    WriteOwnValue(mVisibility, &value, eRUD_NUMBER, answersAsContainer);
    WriteOwnValue(mShow, &visible, eRUD_BOOL, answersAsContainer);
}

bool KRudNode::GetVisibility() const
{
    // Only the number decides, and any nonzero value counts as visible, 0.5 as well as 1.0. mShow
    // is written along with it in SetVisibility but not read here.
    return mVisibility.IsValid() && mVisibility.Get() != 0.0;
}

void KRudNode::SetShadingMode(int mode)
{
    mShadingMode = mode;
}

int KRudNode::GetShadingMode() const
{
    return mShadingMode;
}

void KRudNode::SetMultiLayer(bool multiLayer)
{
    mMultiLayer = multiLayer;
}

bool KRudNode::GetMultiLayer() const
{
    return mMultiLayer;
}

void KRudNode::SetMultiTakeMode(int mode)
{
    mMultiTakeMode = mode;
}

int KRudNode::GetMultiTakeMode() const
{
    return mMultiTakeMode;
}

KRudNodeLimits& KRudNode::GetLimits()
{
    // The limits are handed out for writing and refer to one definition, so the node needs
    // transform data of its own, even if the caller only reads.
    return GetTransformData().mLimits;
}

// ---------------------------------------------------------------- bookkeeping

void KRudNode::AddCharacterLink(KRudObject* object, int kind, int index, int subIndex)
{
    // Duplicates are not looked for. A link added twice is held twice, and RemoveCharacterLink
    // takes off one per call, the first that matches.
    GetTransformData().mCharacterLinks.Add({object, kind, index, subIndex});
}

int KRudNode::FindCharacterLink(const KRudObject* object, int kind, int index, int subIndex) const
{
    if (!mTransformData)
        return -1;
    const KArrayTemplate<KRudNodeCharacterReference>& links = mTransformData->mCharacterLinks;
    // All four values have to match. A null object ends the loop before its first round and gives
    // -1.
    for (int i = 0; object && i < links.GetCount(); ++i) {
        const KRudNodeCharacterReference& link = links[i];
        if (link.mObject == object && link.mKind == kind && link.mIndex == index &&
            link.mSubIndex == subIndex)
            return i;
    }
    return -1;
}

int KRudNode::RemoveCharacterLink(const KRudObject* object, int kind, int index, int subIndex)
{
    const int found = FindCharacterLink(object, kind, index, subIndex);
    // An index other than -1 proves that mTransformData exists, so it is used untested. The index
    // returned is the place the link had before its removal.
    if (found != -1)
        mTransformData->mCharacterLinks.RemoveAt(found);
    return found;
}

void KRudNode::AddChildName(const char* name)
{
    Rarely().mChildNames.Add(name);
}

int KRudNode::GetChildNameCount() const
{
    return mRare ? mRare->mChildNames.GetCount() : 0;
}

KString KRudNode::GetChildName(int index) const
{
    // Also guards mRare: without the record the count is 0 and every index is refused, so the line
    // below runs only when the record exists.
    if (index < 0 || index >= GetChildNameCount())
        return KString();
    return mRare->mChildNames.GetStringAt(index);
}

// ---------------------------------------------------------------- object

int KRudNode::GetUpdateId(int type) const
{
    // The loop below calls the base class version on each ancestor. The overriding one would add
    // that ancestor's own ancestors again: with A above B above C, the id of A would enter the sum
    // for C twice.
    int id = KRudTakeNodeContainer::GetUpdateId(type);
    // Type 1 adds the ancestors' ids, found up the parent links.
    for (const KRudNode* parent = type == 1 ? GetParent() : nullptr; parent; parent = parent->GetParent())
        id += parent->KRudTakeNodeContainer::GetUpdateId(1);
    return id;
}

KString KRudNode::GetTypeName() const
{
    // The default attribute names the node. "Null" also stands for a node whose stored index
    // matches none of its attributes; GetTypeFlags chooses in the same way.
    const KRudNodeAttribute* attribute = GetNodeAttribute();
    return attribute ? attribute->GetTypeName() : KString("Null");
}

KStringList KRudNode::GetTypeFlags() const
{
    if (const KRudNodeAttribute* attribute = GetNodeAttribute())
        return attribute->GetTypeFlags();
    KStringList flags;
    flags.Add("Null");
    return flags;
}

bool KRudNode::SetCurrentTakeNodeByName(const char* name)
{
    // The cache is cleared before the switch, whether or not the switch then succeeds. The record
    // is null until MakeTransformData has run. A null name gives false without asking the base
    // class.
    if (mEvaluationRecord)
        mEvaluationRecord->mTimeCache.Clear();
    return name && KRudTakeNodeContainer::SetCurrentTakeNodeByName(name);
}

bool KRudNode::SetCurrentTakeNodeByIndex(int index)
{
    if (mEvaluationRecord)
        mEvaluationRecord->mTimeCache.Clear();
    return KRudTakeNodeContainer::SetCurrentTakeNodeByIndex(index);
}

bool KRudNode::GetAnimationInterval(KTime& start, KTime& stop)
{
    // The interval starts out reversed, so that the first time found replaces either end.
    KTime first(KTime::kInfinite), last(KTime::kMinusInfinite);
    bool found = false;
    KRudVisitNodes(*this, [&](KRudNode& node) {
        // The call stands before "|| found" on purpose: the other way round, the first hit would
        // skip the remaining nodes. The base class version is named because this method would walk
        // the subtree again from each node.
        found = node.KRudTakeNodeContainer::GetAnimationInterval(first, last) || found;
        if (KRudNodeAttribute* attribute = node.GetNodeAttribute())
            found = attribute->GetAnimationInterval(first, last) || found;
    });
    if (found) {
        // The caller's interval is only widened: 10 to 20 with animation found from 5 to 15
        // becomes 5 to 20. When nothing is found, start and stop stay untouched.
        if (first < start)
            start = first;
        if (stop < last)
            stop = last;
    }
    return found;
}

}  // namespace rudsdk_20102
