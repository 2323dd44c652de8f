/*
 * Walks an XML tree depth first by recursion, handing each node and the caller's userData to a
 * callback before the node's children.
 */
#include "rudfilesdk/objectmodel/kxmlwalktree.h"

#include <libxml/tree.h>

namespace rudsdk_20102 {

bool KXmlWalkTree(xmlNode* node, KXmlWalkCallback callback, void* userData)
{
    if (!node || !callback)
        return false;
    bool result = callback(node, userData);
    if (!result)
        return false;
    // The next sibling is read after the child's walk, so the callback must not free the node it
    // is given.
    for (xmlNode* child = node->children; child; child = child->next)
        result = KXmlWalkTree(child, callback, userData);
    return result;
}

}  // namespace rudsdk_20102
