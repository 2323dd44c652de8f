#ifndef RUDFILESDK_ANIMATION_KFCURVENODE_H
#define RUDFILESDK_ANIMATION_KFCURVENODE_H

// KFCurveNode: a tree of animation channels.
//
// A node has a name, a user name and a data type (an info record shared
// with the nodes copy-constructed from it), at most one KFCurve, and child
// nodes: a translation channel "T" has the children "X", "Y", "Z", each
// with a curve. Evaluating a node writes the value of its curve and then
// its children's values, depth first, into consecutive doubles.
//
// Layers: a node heads a chain of layer nodes (ids rising along the chain),
// each a copy of the node's subtree with curves of its own. Evaluation
// combines the chain by the layer type: translation layers add, scaling
// layers multiply, Euler-rotation layers compose rotations and quaternion
// layers (four channels, the fourth "W") multiply quaternions. The base of
// the chain owns it.
//
// A node may also have a time warp: another node, shared by reference
// count, whose value (in seconds) replaces the time the node is evaluated
// at.
//
// Candidates: a base node remembers the values of its last evaluation and
// their time, so that evaluating it again at the same time costs one
// comparison. Changing a curve does not clear them: ClearCandidates does.
// They are kept in a record of their own, made at the first evaluation:
// most nodes of a scene read from a file are never evaluated through
// their tree, and the node then fills two cache lines.
//
// Nodes and their info records are made by the dozen per animated object
// and walked together (evaluation, the animation interval, release): both
// come from slabs in creation order (krudcreationorderslabs.h).

#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudshortlist.h"

namespace rudsdk_20102 {

class KDataType;
class KFCurve;
class KRud;

// A name of a curve node, read up to its first zero byte: kept in place
// when short, as nearly every channel's is ("T", "X", "Transform", a take's
// name), else in a heap copy of its own. Nodes are made by the dozen per
// animated object: a heap block per name would double their cost, and
// every byte of a name is a byte each node's making and release touch.
class KFCurveNodeName {
public:
    KFCurveNodeName() = default;
    KFCurveNodeName(const KFCurveNodeName&) = delete;
    KFCurveNodeName& operator=(const KFCurveNodeName&) = delete;
    ~KFCurveNodeName() { ReleaseLong(); }
    // Null reads as "".
    KFCurveNodeName& operator=(const char* text);
    KFCurveNodeName& operator=(const KString& text) { return *this = text.Buffer(); }

    const char* Buffer() const { return IsLong() ? LongText() : mBytes; }

private:
    // The last byte ends a name of 15 characters, so it is zero for every
    // name kept in place; it is kLongMark when the first bytes hold the
    // pointer to the heap copy.
    static constexpr char kLongMark = 1;
    bool IsLong() const { return mBytes[sizeof mBytes - 1] == kLongMark; }
    const char* LongText() const;
    void ReleaseLong();

    char mBytes[16] = {};
};
static_assert(sizeof(KFCurveNodeName) == 16, "a name takes two words");

struct KFCurveNodeCandidates;

// Name, user name and data type, shared by a node and its copies.
struct KFCurveNodeInfo : KRudCreationOrderAllocated<KFCurveNodeInfo> {
    KFCurveNodeName mName;
    KFCurveNodeName mUserName;
    const KDataType* mDataType = nullptr;  // may be null
    int mReferenceCount = 0;
};

class KFCurveNode : public KRudCreationOrderAllocated<KFCurveNode> {
public:
    enum EFlag {
        eCLONED_FLAG = 0x02,          // carried over to clones
        eREFERENCE_CHILDREN = 0x08,   // children are neither parented nor deleted
        eDEFAULT_FLAG = 0x20,
        eLAYERS = 0x40,               // without it every layer id argument reads as 0
        eCANDIDATES_ANY_TIME = 0x80,  // the stored candidates hold at any time
    };
    enum ELayerType {
        eLAYER_NONE = 0,
        eLAYER_TRANSLATION = 1,     // additive
        eLAYER_EULER_ROTATION = 2,  // three channels composed as rotations
        eLAYER_SCALING = 3,         // multiplicative
        eLAYER_QUATERNION = 4,      // four channels "X", "Y", "Z", "W"
    };
    // Most values a node keeps as candidates: its curve's and its children's,
    // or the four channels of a quaternion.
    static constexpr int kMaxCandidates = 4;

    // A node with a new info record; the layer type is applied with
    // SetLayerType.
    KFCurveNode(const char* name, const char* userName, const KDataType* dataType,
                int layerType = eLAYER_NONE, int layerId = 0);
    // A copy that shares source's info record and takes its layer type,
    // rotation order, quaternion switch and candidates; no curve, no
    // children, layer id 0.
    KFCurveNode(const KFCurveNode& source);
    KFCurveNode& operator=(const KFCurveNode&) = delete;
    // Clears the node, leaves its parent and releases the info record.
    virtual ~KFCurveNode();

    // A node whose user name is its name, except for the "TimeWarp" type,
    // whose nodes have none.
    static KFCurveNode* Create(const char* name, const KDataType* dataType = nullptr,
                              int layerType = eLAYER_NONE, int layerId = 0);
    static KFCurveNode* CreateCopy(const KFCurveNode& source) { return new KFCurveNode(source); }

    // --- Tree ------------------------------------------------------------------
    // Removes every child (deleting it unless the children are held by
    // reference), deletes the curve, releases the next layer and the time
    // warp.
    virtual void Clear();
    // Appends node; returns its index.
    virtual int Add(KFCurveNode* node);
    // Detaches child i and returns it; null out of range.
    virtual KFCurveNode* Remove(int index);
    // Detaches and destroys child i.
    virtual void Delete(int index);
    virtual int GetCount() const;
    // Null out of range.
    virtual KFCurveNode* Get(int index) const;
    virtual bool IsChild(const KFCurveNode* node, bool recursive = false) const;
    // The first direct child of that data type, or null.
    virtual KFCurveNode* FindByDataType(const KDataType* dataType) const;
    // -1 when absent. Names compare without regard to case.
    virtual int FindIndex(const KFCurveNode* node) const;
    virtual int FindIndexByName(const char* name) const;
    virtual void SetParent(KFCurveNode* parent);
    virtual KFCurveNode* GetParent() const;
    // Inserts before the first child whose name is not smaller (case
    // ignored); the parent is not set.
    virtual int AddSorted(KFCurveNode* node);

    // Depth first over the children: a child named name (case ignored), or
    // of data type "Lcl Translation", "Lcl Rotation", "Lcl Scaling" for the
    // names "T", "R", "S". The node itself is not considered.
    KFCurveNode* FindRecursive(const char* name) const;
    KFCurveNode* FindRecursiveByDataType(const KDataType* dataType) const;
    // The child of that name, created and added when absent; withCurve
    // gives it a curve when it has none.
    KFCurveNode* FindOrCreateChild(const char* name, bool withCurve);
    // The curves of "X", "Y", "Z" below "T", "R" and "S"; false unless all
    // nine exist.
    bool GetTransformCurves(KFCurve* translation[3], KFCurve* rotation[3],
                            KFCurve* scaling[3]) const;

    // --- Identity and curves -----------------------------------------------------
    const char* GetName() const { return mInfo ? mInfo->mName.Buffer() : ""; }
    const char* GetUserName() const { return mInfo ? mInfo->mUserName.Buffer() : ""; }
    const KDataType* GetDataType() const { return mInfo ? mInfo->mDataType : nullptr; }
    KFCurveNodeInfo* GetInfo() const { return mInfo; }
    // Shares info (null only releases the current record).
    void SetInfo(KFCurveNodeInfo* info);
    int GetFlags() const { return mFlags; }
    void SetFlags(int flags) { mFlags = flags; }
    bool IsReferenceMode() const { return (mFlags & eREFERENCE_CHILDREN) != 0; }

    KFCurve* GetCurve() const { return mCurve; }
    // Installs curve and returns the previous one, or null when it was
    // destroyed (destroyOld) or unchanged.
    KFCurve* FCurveSet(KFCurve* curve, bool destroyOld = false);
    // Installs curve and destroys the previous one.
    void FCurveReplace(KFCurve* curve);
    // Every leaf without a curve gets a new one.
    void CreateMissingCurves();

    // Holds timeWarp (reference counted) and releases the previous one.
    void SetTimeWarp(KFCurveNode* timeWarp);
    // A holder of a time warp other than the nodes it warps (a take's set
    // of time warps) counts as a user too: it retains the warp and releases
    // it when done; the last release deletes the warp.
    static void RetainTimeWarp(KFCurveNode* timeWarp);
    static void ReleaseTimeWarp(KFCurveNode* timeWarp) { Release(timeWarp); }
    KFCurveNode* GetTimeWarp() const { return mTimeWarp; }

    // --- Layers ---------------------------------------------------------------------
    int GetLayerType() const { return mLayerType; }
    // A node with "X", "Y", "Z" going to type 4 gains "W"; one with four
    // children going from 4 to 2 loses it.
    void SetLayerType(int layerType);
    int GetLayerID() const { return mLayerId; }
    void SetLayerID(int layerId) { mLayerId = layerId; }
    KFCurveNode* GetLayer() const { return mNextLayer; }
    KFCurveNode* GetLayerBase() const { return mLayerBase; }
    // Replaces the next layer; the old one is deleted when asked.
    void SetLayer(KFCurveNode* layer, bool deleteOld);
    // The node with that id along the chain from this one; null when none.
    KFCurveNode* GetLayerNode(int layerId);
    // Only with eLAYERS: the next layer becomes an empty copy of this node's
    // subtree with id layerId, its curves holding the layer type's identity.
    KFCurveNode* CreateLayer(int layerId, bool deleteOld);
    // Creates layer layerId at its place in the chain unless it exists.
    KFCurveNode* InsertLayer(int layerId);
    // The Euler order (KRudRotationOrder index) and the quaternion
    // interpolation of Euler channels, set on the whole chain from here.
    int GetRotationOrder() const { return mRotationOrder; }
    void SetRotationOrder(int order);
    bool GetQuaternionInterpolation() const { return mQuaternionInterpolation; }
    void SetQuaternionInterpolation(bool useQuaternion);

    // --- Copies -------------------------------------------------------------------------
    // A copy of the subtree: sharing the info records (shareInfo) or with
    // new ones and layer id layerId (-1 keeps each node's id); curves copied
    // with their keys (copyKeys), new and empty (newCurves) or left out.
    KFCurveNode* CloneRecursive(bool shareInfo, bool copyKeys, bool newCurves, int layerId) const;
    KFCurveNode* Clone(bool shareInfo) const { return CloneRecursive(shareInfo, true, false, -1); }
    // Takes source's candidates, curve (moved or copied), layer type and
    // its children's content pairwise by index, each child's layers synced.
    void CopyFrom(KFCurveNode& source, bool moveCurves);
    // CopyFrom, then the layer chain made like source's, layer by layer.
    void CopyFromWithLayers(KFCurveNode& source, bool moveCurves);

    // --- Animation queries ------------------------------------------------------------
    int KeyGetCount(bool withLayers = false) const;
    // Widens start and stop to the first and last key times of every curve
    // of the tree and its layers; false, with both untouched, without keys.
    bool GetAnimationInterval(KTime& start, KTime& stop) const;
    // The latest key time before (earliest after) time over this node's
    // curve and the children whose flag is set (every child when flags is
    // null); time itself when there is none.
    KTime KeyGetPrevTime(KTime time, const bool* childFlags = nullptr) const;
    KTime KeyGetNextTime(KTime time, const bool* childFlags = nullptr,
                         bool withLayers = false) const;
    // Appends values[0] to this node's curve and the following values to
    // the children, in order, reading at most count values; returns how
    // many were used. With convertRotation an Euler triple is first unrolled
    // to lie nearest the node's values at its previous key.
    int KeyAppendFast(KTime time, const double* values, int count, bool convertRotation);
    // Clears the candidates of layer layerId, its curves' included, and of
    // the following layers when asked.
    void ClearCandidates(int layerId = 0, bool withLayers = false);

    // --- Evaluation (kfcurvenodeevaluate.cpp) -------------------------------------------
    // Each writes at most capacity doubles from values on and returns the
    // position after the last one written. last is the curves' search hint.
    //
    // The node with its time warp, stored candidates and layers.
    double* Evaluate(double* values, int capacity, KTime time, int* last = nullptr);
    double* EvaluateChannels(double* values, int capacity, KTime time, int* last, bool useCache);
    // The curves alone: no layers, time warps or candidates.
    double* EvaluateCurves(double* values, int capacity, KTime time, int* last = nullptr) const;
    // The node of one layer id, without combining layers.
    double* EvaluateLayer(double* values, int capacity, KTime time, int layerId,
                          int* last = nullptr);
    // Replaces the animation of [start, stop] + offset by source's, keeping
    // Euler rotations continuous and quaternions at their lengths.
    void Replace(const KFCurveNode& source, KTime start, KTime stop, bool useExactSpan,
                 bool keyOnNoKey, KTime offset);

    // --- RUD storage (kfcurvenoderud.cpp) -----------------------------------------------
    // A node is one field (named by the caller; children "Channel", the
    // next layer "LayerChannel") whose value is the node's name ("T", "R",
    // "S" for the transform data types with shortNames) and whose block
    // holds "UserName", "TimeWarpID" (through the time-warp registry), the
    // curve, the children, "LayerID", "LayerType" and the next layer (not
    // with defaultsOnly). Always true; failures stay in the field file.
    bool RudStore(KRud& rud, bool defaultsOnly, bool shortNames, bool skipUserName,
                  const char* fieldName, bool writeColour = true, bool legacyVersion = false) const;
    // Reads the block of the current node field into this node: children
    // found by name (or the transform short names) are read in place,
    // unknown ones created (create) or passed over. The layer type is then
    // fixed from the name and data type.
    void RudRetrieve(KRud& rud, bool defaultsOnly, bool create, bool readColour);
    // The node read from the next "Channel" field, found among parent's
    // children or created; null when no field is left.
    static KFCurveNode* RudRetrieveChannel(KRud& rud, KFCurveNode* parent, bool defaultsOnly,
                                           bool create, bool readColour);
    static KFCurveNode* RudRetrieveChannelNew(KRud& rud, bool defaultsOnly, bool readColour)
    {
        return RudRetrieveChannel(rud, nullptr, defaultsOnly, true, readColour);
    }
    // Reads the next "Channel" field into this node, which takes its name;
    // false when there is none.
    bool RudRetrieveNamed(KRud& rud, bool defaultsOnly, bool create, bool readColour);
    // Of the current node field's block, only the layer settings, the next
    // layer and the time warp.
    void RudRetrieveLayerFields(KRud& rud, bool defaultsOnly, bool create, bool readColour);

private:
    KFCurveNode* CloneNode(bool shareInfo, int layerId) const;
    void ClearOwnCandidates();
    KFCurveNode* NewLayer(int layerId) const;
    void SyncLayers(KFCurveNode& source, bool moveCurves);
    void ReleaseInfo();
    // kfcurvenoderud.cpp
    void RudRetrieveBlock(KRud& rud, bool defaultsOnly, bool create, bool readColour,
                          bool layerFieldsOnly, int depth);
    static KFCurveNode* RudRetrieveChannelAt(KRud& rud, KFCurveNode* parent, bool defaultsOnly,
                                             bool create, bool readColour, int depth);
    KFCurveNode* FindFileChannel(const KString& name) const;
    void FixLayerType(int sectionVersion);
    static void Release(KFCurveNode* node);
    int EffectiveLayerId(int layerId) const { return (mFlags & eLAYERS) ? layerId : 0; }
    void CollectPrevTime(KTime time, const bool* childFlags, KTime& best, bool& found) const;
    void CollectNextTime(KTime time, const bool* childFlags, bool withLayers, KTime& best,
                         bool& found) const;

    // kfcurvenodeevaluate.cpp: the writers take the end of the room given.
    double* EvaluateInto(double* out, const double* end, KTime time, int* last, bool useCache);
    double* CurvesInto(double* out, const double* end, KTime time, int* last) const;
    double* ChildrenInto(double* out, const double* end, KTime time, bool useCache);
    [[gnu::noinline]] KTime WarpedTime(KTime time, bool useCache);
    [[gnu::noinline]] double* QuaternionInto(double* out, const double* end, KTime time,
                                             bool useCache);
    // Evaluates the next layer and combines it into count values.
    [[gnu::noinline]] void AddNextLayer(double* values, int count, KTime time, bool useCache);
    bool IsQuaternionBase() const;
    // The Euler triple of the three channels at time, interpolated as a
    // rotation; false where the channels evaluate on their own.
    bool InterpolateEulerAsQuaternion(double* euler, KTime time) const;
    void CombineLayer(double* values, int count, const double* layer) const;
    // Clears the candidates when count is above kMaxCandidates or their
    // record cannot be made.
    void StoreCandidates(const double* values, int count, KTime time);
    void TakeCandidates(const KFCurveNode& source);
    // The node's candidate record, made; null when it cannot be.
    [[gnu::noinline]] KFCurveNodeCandidates* MakeCandidates();

    // Pointers first, then the small fields packed behind them: a node
    // fills two cache lines. A vector channel has three children ("X", "Y",
    // "Z"), as has "Transform" ("T", "R", "S"): kept in the node, they cost
    // no heap block of their own, made and released per node.
    KFCurveNodeInfo* mInfo = nullptr;
    KRudShortList<KFCurveNode*, 3> mChildren;
    KFCurve* mCurve = nullptr;
    KFCurveNode* mTimeWarp = nullptr;
    KFCurveNode* mNextLayer = nullptr;
    KFCurveNode* mLayerBase = nullptr;
    KFCurveNode* mParent = nullptr;
    KFCurveNodeCandidates* mCandidates = nullptr;  // made at the first store
    int mFlags = eDEFAULT_FLAG | eLAYERS;
    int mReferenceCount = 0;  // nodes using this one as their time warp
    int mLayerType = eLAYER_NONE;
    int mLayerId = 0;
    int mRotationOrder = 0;
    bool mHasCandidates = false;
    bool mQuaternionInterpolation = false;
};

// The values of a node's last evaluation and their time.
struct KFCurveNodeCandidates : KRudCreationOrderAllocated<KFCurveNodeCandidates> {
    KTime mTime{KTime::kInfinite};
    int mCount = 0;
    double mValues[KFCurveNode::kMaxCandidates] = {};
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVENODE_H
