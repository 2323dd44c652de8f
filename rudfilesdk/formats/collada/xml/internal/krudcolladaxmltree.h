// Internal to the Collada reader: the tree of a document file.
#ifndef RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADAXMLTREE_H
#define RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADAXMLTREE_H

// libxml2's own tree builder makes an allocation for every element,
// attribute and text, and frees them one by one: a scene of ten thousand
// nodes holds about a million, and once they are freed the C runtime's
// merging of its free lists costs more than the parse. The reader builds
// the tree from the parser's events instead, out of the same libxml2 node
// structures that every ColladaXml operation reads, laid out in document
// order in large blocks that all go together with the tree.
//
// The tree holds what the reader reads of libxml2's: elements in document
// order with their parent, their own attributes in order (a document
// type's defaults are not taken), each with its value as one text child,
// and the text of the content as text nodes. Comments and processing
// instructions are left out; text that they, CDATA sections or references
// would split is one text node, which ColladaText reads as it gathered
// the parts.
//
// The tree also lists the instance elements (kInstanceNames) that lie in
// no other, which the reader counts before it
// reads what they instance, and the children of the root that hold an
// instance of any kind: found as the tree is built, they spare the reader
// a walk over every element of the document.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _xmlDict;
struct _xmlNode;

namespace rudsdk_20102 {
namespace ColladaXml {

class TreeBuilder;

class Tree {
public:
    // An empty tree.
    Tree() = default;
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // The document's element; null when the tree is empty.
    _xmlNode* GetRoot() const { return mRoot; }

    // The names of the instance elements the tree lists.
    static constexpr const char* kInstanceNames[3] = {"instance_geometry", "instance_controller", "instance"};
    // An instance element, and the child of the root that it is or lies
    // in (null for the root).
    struct Instance {
        _xmlNode* mElement;
        _xmlNode* mTop;
    };
    // The instance elements that lie in no other, in document order.
    const std::vector<Instance>& GetInstances() const { return mInstances; }
    // Whether the document has an <instance_node>, which instances nodes
    // (and what they instance) again.
    bool HasNodeInstances() const { return mHasNodeInstances; }
    // Whether top, a child of the root, is or holds an element whose name
    // begins with "instance".
    bool HoldsInstances(const _xmlNode* top) const;

private:
    friend class TreeBuilder;
    // A block of nodes and short texts, or a long text on its own; the
    // block's bytes follow its header.
    struct Block {
        Block* mNext;
    };

    _xmlNode* mRoot = nullptr;
    // The parser's dictionary, which holds the element and attribute names.
    _xmlDict* mNames = nullptr;
    Block* mBlocks = nullptr;
    std::vector<Instance> mInstances;
    bool mHasNodeInstances = false;
    // The children of the root that hold instances, each once.
    std::vector<const _xmlNode*> mInstancingTops;
};

// Why ReadFile refused a file that it could read.
struct ReadRefusal {
    // The document declares an entity.
    bool mDeclaresEntities = false;
    // The file is gzip-compressed and inflates past the limit given.
    bool mInflatedPastLimit = false;
    // What the parser found not well-formed, and on which line; empty for
    // a well-formed document.
    std::string mSyntaxError;
};

// The tree of the file at path, its elements nested as deep as the file
// makes them; null when the file cannot be read or is not well-formed, for
// a document that declares an entity, and for a gzip-compressed file that
// inflates to more than inflatedLimit bytes (refusal then tells which).
// Texts of any length are taken, as a number array of a large mesh is one
// text of hundreds of megabytes; what keeps the tree within the file's
// size, or within the limit of a compressed file, is that nothing is
// substituted: no entity is ever expanded, and parsing stops at the first
// entity declared, before any reference to it. No document type is loaded
// and the network is never reached. The blocks come from libxml2's
// allocation functions; when memory for the tree runs out, ReadFile throws
// std::bad_alloc.
std::unique_ptr<Tree> ReadFile(const char* path, uint64_t inflatedLimit, ReadRefusal& refusal);

}  // namespace ColladaXml
}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_COLLADA_XML_INTERNAL_KRUDCOLLADAXMLTREE_H
