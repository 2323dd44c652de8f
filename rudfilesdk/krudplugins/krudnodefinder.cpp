/*
 * Collects the nodes of a subtree that IsMatch accepts, a parent before its children. Apply does
 * not empty mResults first, so repeated calls add to it.
 */
#include "rudfilesdk/krudplugins/krudnodefinder.h"

#include "rudfilesdk/krudplugins/krudnode.h"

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
    if (IsMatch(node))
        mResults.Add(node);
    const int count = node->GetChildCount();
    for (int index = 0; index < count; ++index)
        FindRecursive(node->GetChild(index));
}

}  // namespace rudsdk_20102
