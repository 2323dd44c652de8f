/*
 * Apply passes the root to the virtual FindRecursive, whose walk tests each visited node with
 * IsMatch and adds the matches to the list Apply returns.
 */
#include "rudfilesdk/krudplugins/nodes/krudnodefinder.h"

#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

namespace rudsdk_20102 {

KArrayTemplate<KRudNode*>& KRudNodeFinder::Apply(KRudNode* root)
{
    mRootNode = root;
    FindRecursive(root);
    return mResults;
}

void KRudNodeFinder::FindRecursive(KRudNode* node)
{
    if (!node)
        return;
    KRudVisitNodes(*node, [this](KRudNode& visited) {
        if (IsMatch(&visited))
            mResults.Add(&visited);
    });
}

}  // namespace rudsdk_20102
