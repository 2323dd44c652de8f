#ifndef RUDFILESDK_OBJECTMODEL_KXMLWALKTREE_H
#define RUDFILESDK_OBJECTMODEL_KXMLWALKTREE_H

// KXmlWalkTree: a pre-order walk over an XML node tree.

struct _xmlNode;

namespace rudsdk_20102 {

// Called for each node visited; false prunes the node's subtree.
typedef bool (*KXmlWalkCallback)(_xmlNode* node, void* userData);

// Calls callback on node and, when it returns true, walks every child in
// document order. A false result from one child does not stop the walk over
// its siblings. Returns the callback's result for a node without children
// or pruned, else the result of the last child's walk. A null node is not
// visited and gives false.
bool KXmlWalkTree(_xmlNode* node, KXmlWalkCallback callback, void* userData);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KXMLWALKTREE_H
