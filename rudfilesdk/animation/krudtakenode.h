#ifndef RUDFILESDK_ANIMATION_KRUDTAKENODE_H
#define RUDFILESDK_ANIMATION_KRUDTAKENODE_H

// KRudTakeNode: one object's animation in one take.
//
// A take is a named animation of a scene; each animatable object keeps one
// take node per take (KRudTakeNodeContainer). The take node holds the take's
// name and a tree of animation channels below a root node "Defaults": a
// node's translation lives in "Transform" / "T" / "X", "Y", "Z", a scalar
// property in a channel named after it. The leaves carry the curves.

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KDataType;
class KFCurve;
class KFCurveNode;

// Take nodes are taken from slabs in creation order, as their objects and
// channels are (krudcreationorderslabs.h).
class KRudTakeNode : public KRudCreationOrderAllocated<KRudTakeNode> {
public:
    enum EError { eCURVE_NOT_FOUND = 0 };
    // The name of a new take's root channel.
    static constexpr const char* kRootName = "Defaults";
    // The name of every container's first take, its default one.
    static constexpr const char* kDefaultName = "Default";

    // The take nodes alive in the process, made on any thread. While there
    // are none, no container has a take but its default one, not made yet.
    static int GetLiveCount();

    // A take with an empty channel tree.
    explicit KRudTakeNode(const char* name);
    // The same name and a copy of source's whole channel tree, curves and
    // keys included.
    KRudTakeNode(const KRudTakeNode& source);
    KRudTakeNode& operator=(const KRudTakeNode&) = delete;
    ~KRudTakeNode();

    const char* GetName() const { return mName.Buffer(); }
    void SetName(const char* name) { mName = name ? name : ""; }
    // The root channel "Defaults".
    KFCurveNode* GetKFCurveNode() const { return mRoot; }

    // The curve reached from the root by descending to name1, then name2,
    // then name3 (KFCurveNode::FindRecursive; a null name skips its level);
    // with three null names the root's own curve. Null, with the error
    // eCURVE_NOT_FOUND, when a level or the curve is missing.
    KFCurve* GetCurve(const char* name1, const char* name2 = nullptr,
                      const char* name3 = nullptr);
    // The same, the third level being the first node of that data type
    // below.
    KFCurve* GetCurveByDataType(const char* name1, const char* name2, const KDataType* dataType);
    // The curve exists and has a key.
    bool HasAnimation(const char* name1, const char* name2 = nullptr, const char* name3 = nullptr);
    bool HasAnimationByDataType(const char* name1, const char* name2, const KDataType* dataType);

    KError& GetError() { return mError; }

private:
    KFCurve* CurveBelow(KFCurveNode* node);

    KString mName;
    KFCurveNode* mRoot;
    KError mError;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KRUDTAKENODE_H
