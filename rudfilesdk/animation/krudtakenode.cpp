/*
 * Keeps one take's name, channel tree and error object, and finds curves by walking down the tree.
 * Both curve getters descend from the root and end in CurveBelow, which records the error on a
 * miss. The HasAnimation pair goes through them, so a mere query can set that error too.
 * Constructors and destructor keep a process-wide count of live takes.
 */
#include "rudfilesdk/animation/krudtakenode.h"

#include <atomic>
#include <initializer_list>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"

namespace rudsdk_20102 {

namespace {

// Indexed by EError. A further error needs its text here and a larger count in both constructors.
const char* const kTakeNodeErrors[] = {"Curve not found"};

// Relaxed order is enough, as the count publishes no other data between threads.
std::atomic<int> sLiveCount{0};

KFCurveNode* NewRoot()
{
    return new KFCurveNode(KRudTakeNode::kRootName, KRudTakeNode::kRootName, nullptr);
}

// Children held by reference are destroyed bottom up, each node's children
// from the last to the first.
void DestroyReferencedChildren(KFCurveNode& node)
{
    // Counting down keeps the indexes still to be visited valid while Remove takes entries out.
    for (int i = node.GetCount() - 1; i >= 0; --i) {
        KFCurveNode* child = node.Get(i);
        if (child->IsReferenceMode()) {
            DestroyReferencedChildren(*child);
            node.Remove(i);
            delete child;
        }
    }
}

}  // namespace

KRudTakeNode::KRudTakeNode(const char* name)
    : mName(name ? name : ""), mRoot(NewRoot()), mError(kTakeNodeErrors, 1)
{
    sLiveCount.fetch_add(1, std::memory_order_relaxed);
}

KRudTakeNode::KRudTakeNode(const KRudTakeNode& source)
    : mName(source.mName), mRoot(source.mRoot->Clone(false)), mError(kTakeNodeErrors, 1)
{
    sLiveCount.fetch_add(1, std::memory_order_relaxed);
}

KRudTakeNode::~KRudTakeNode()
{
    sLiveCount.fetch_sub(1, std::memory_order_relaxed);
    if (mRoot->IsReferenceMode())
        DestroyReferencedChildren(*mRoot);
    delete mRoot;
}

int KRudTakeNode::GetLiveCount() { return sLiveCount.load(std::memory_order_relaxed); }

KFCurve* KRudTakeNode::CurveBelow(KFCurveNode* node)
{
    KFCurve* curve = node ? node->GetCurve() : nullptr;
    if (!curve)
        mError.SetLastErrorID(eCURVE_NOT_FOUND);
    return curve;
}

KFCurve* KRudTakeNode::GetCurve(const char* name1, const char* name2, const char* name3)
{
    KFCurveNode* node = mRoot;
    // A miss makes node null, which skips the remaining levels and reaches CurveBelow as null.
    // With ("Transform", null, "X") the search for X starts at Transform.
    for (const char* name : {name1, name2, name3}) {
        if (node && name)
            node = node->FindRecursive(name);
    }
    return CurveBelow(node);
}

KFCurve* KRudTakeNode::GetCurveByDataType(const char* name1, const char* name2,
                                          const KDataType* dataType)
{
    KFCurveNode* node = mRoot;
    for (const char* name : {name1, name2}) {
        if (node && name)
            node = node->FindRecursive(name);
    }
    return CurveBelow(node ? node->FindRecursiveByDataType(dataType) : nullptr);
}

bool KRudTakeNode::HasAnimation(const char* name1, const char* name2, const char* name3)
{
    const KFCurve* curve = GetCurve(name1, name2, name3);
    return curve && curve->KeyGetCount() > 0;
}

bool KRudTakeNode::HasAnimationByDataType(const char* name1, const char* name2,
                                          const KDataType* dataType)
{
    const KFCurve* curve = GetCurveByDataType(name1, name2, dataType);
    return curve && curve->KeyGetCount() > 0;
}

}  // namespace rudsdk_20102
