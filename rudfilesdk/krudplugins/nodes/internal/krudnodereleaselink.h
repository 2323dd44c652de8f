// Internal header of the node and character classes: how a destroyed node
// reaches what refers to it from above.
#ifndef RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODERELEASELINK_H
#define RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODERELEASELINK_H

// Some classes keep pointers to nodes outside the connections: the slots of
// a character and of its control set (each registered with its node through
// KRudNode::AddCharacterLink) and the entries of a pose. A node's
// destruction empties them before its connections go (KRudNode::Destruct).
// Those classes are built in the character library, above the node
// library, which knows them by declaration only. So the character library
// hands in how they let go of a node, once, through a KRudNodeReleaseLink
// at namespace scope. Until it has, a destroyed node has no one to tell.

namespace rudsdk_20102 {

class KRudNode;
class KRudObject;

struct KRudNodeReleasers {
    // Empties the slot that a registration {object, kind, index, sub-index}
    // names; the slot's other fields stay.
    void (*mForgetSlot)(KRudObject* object, int kind, int index, int subIndex);
    // Removes node's entries from every pose of every scene that node's
    // manager holds.
    void (*mLeavePoses)(KRudNode* node);
};

class KRudNodeReleaseLink {
public:
    // releasers must outlive the process's managers.
    explicit KRudNodeReleaseLink(const KRudNodeReleasers& releasers);

    // What was handed in; null until then.
    static const KRudNodeReleasers* GetReleasers();
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODERELEASELINK_H
