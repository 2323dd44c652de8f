// ColladaXml: reading a document's file into its tree.

#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltree.h"

namespace rudsdk_20102 {
namespace ColladaXml {

namespace {

// The bytes of a block of nodes and short texts.
constexpr size_t kBlockBytes = 64 * 1024 - 64;
// Texts up to this length are copied into the blocks; a longer one keeps
// the buffer it was gathered in, and the next text starts a buffer of its
// own with room for one as long, up to kMostFirstRoom (KeepGathered).
constexpr size_t kShortText = 1024;
constexpr size_t kMostFirstRoom = size_t(1) << 20;
constexpr size_t kAlignment = alignof(xmlNode);

// What an attribute value decodes to: the parser hands a value that it
// copied (the copy is zero-terminated where the value ends) with each "&"
// written "&#38;", for libxml2's tree builder to expand; a value it hands
// in place holds no reference.
size_t DecodeValue(const xmlChar* value, const xmlChar* end, char* out)
{
    const size_t length = static_cast<size_t>(end - value);
    if (*end != 0) {
        std::memcpy(out, value, length);
        return length;
    }
    char* next = out;
    for (const xmlChar* in = value; in < end;) {
        if (end - in >= 5 && std::memcmp(in, "&#38;", 5) == 0) {
            *next++ = '&';
            in += 5;
        } else {
            *next++ = static_cast<char>(*in++);
        }
    }
    return static_cast<size_t>(next - out);
}

// The file's bytes for the parser: a gzip-compressed file inflated, as
// long as it stays within the limit, a plain one as it is.
class FileInput {
public:
    FileInput(const char* path, uint64_t inflatedLimit) : mFile(gzopen(path, "rb")), mLimit(inflatedLimit) {}
    ~FileInput()
    {
        if (mFile)
            gzclose(mFile);
    }
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    bool IsOpen() const { return mFile != nullptr; }
    bool InflatedPastLimit() const { return mPastLimit; }

    // The parser's read callback: the bytes read, -1 on failure.
    static int Read(void* context, char* buffer, int length)
    {
        auto& input = *static_cast<FileInput*>(context);
        const int read = gzread(input.mFile, buffer, static_cast<unsigned>(length));
        if (read <= 0 || gzdirect(input.mFile))
            return read;
        input.mInflated += static_cast<uint64_t>(read);
        if (input.mInflated > input.mLimit) {
            input.mPastLimit = true;
            return -1;
        }
        return read;
    }

private:
    gzFile mFile;
    uint64_t mLimit;
    uint64_t mInflated = 0;
    bool mPastLimit = false;
};

}  // namespace

// The parser's events made into the tree. The text of consecutive
// character events is gathered in a block of its own until an element
// starts or ends.
class TreeBuilder {
public:
    TreeBuilder(xmlParserCtxt& parser, Tree& tree, bool& declaresEntities)
        : mParser(parser), mTree(tree), mDeclaresEntities(declaresEntities)
    {
    }
    ~TreeBuilder() { xmlFree(mText); }
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    // The parser's event handlers; the parser's _private is the builder.
    static void StartElement(void* context, const xmlChar* name, const xmlChar*, const xmlChar*,
                             int, const xmlChar**, int attributeCount, int defaultedCount,
                             const xmlChar** attributes)
    {
        Of(context).Start(name, attributeCount - defaultedCount, attributes);
    }
    static void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        TreeBuilder& builder = Of(context);
        builder.FlushText();
        if (builder.mCurrent == builder.mOpenInstance)
            builder.mOpenInstance = nullptr;
        if (builder.mCurrent)
            builder.mCurrent = builder.mCurrent->parent;
    }
    static void Characters(void* context, const xmlChar* text, int length)
    {
        Of(context).Gather(text, length);
    }
    static void RefuseEntity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*,
                             xmlChar*)
    {
        Of(context).Refuse();
    }
    static void RefuseUnparsedEntity(void* context, const xmlChar*, const xmlChar*, const xmlChar*,
                                     const xmlChar*)
    {
        Of(context).Refuse();
    }

    // Whether the tree is incomplete: a block could not be had.
    bool Failed() const { return mFailed; }
    // The tree keeps the names' dictionary.
    void KeepNames(xmlDict* names)
    {
        if (xmlDictReference(names) == 0)
            mTree.mNames = names;
        else
            mFailed = true;
    }

private:
    static TreeBuilder& Of(void* context)
    {
        return *static_cast<TreeBuilder*>(static_cast<xmlParserCtxt*>(context)->_private);
    }

    void Refuse()
    {
        mDeclaresEntities = true;
        xmlStopParser(&mParser);
    }

    void Fail()
    {
        mFailed = true;
        xmlStopParser(&mParser);
    }

    // Bytes from the blocks, aligned for a node; null, failing, on
    // exhaustion.
    void* Allocate(size_t bytes)
    {
        bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
        if (bytes > mLeft) {
            const size_t size = bytes > kBlockBytes ? bytes : kBlockBytes;
            auto* block = static_cast<Tree::Block*>(
                size < SIZE_MAX - sizeof(Tree::Block) ? xmlMalloc(sizeof(Tree::Block) + size) : nullptr);
            if (!block) {
                Fail();
                return nullptr;
            }
            block->mNext = mTree.mBlocks;
            mTree.mBlocks = block;
            mFree = reinterpret_cast<char*>(block + 1);
            mLeft = size;
        }
        void* bytesTaken = mFree;
        mFree += bytes;
        mLeft -= bytes;
        return bytesTaken;
    }

    xmlNode* NewNode(xmlElementType type, const xmlChar* name)
    {
        auto* node = static_cast<xmlNode*>(Allocate(sizeof(xmlNode)));
        if (node) {
            std::memset(node, 0, sizeof(xmlNode));
            node->type = type;
            node->name = name;
        }
        return node;
    }

    // node becomes the last child of the element under way, or the root.
    void Append(xmlNode* node)
    {
        node->parent = mCurrent;
        if (!mCurrent) {
            if (!mTree.mRoot)
                mTree.mRoot = node;
            return;
        }
        if (mCurrent->last) {
            mCurrent->last->next = node;
            node->prev = mCurrent->last;
        } else {
            mCurrent->children = node;
        }
        mCurrent->last = node;
    }

    // Whether name, one of the parser's dictionary as every element name
    // is, is an instance element's listed (an <instance_node> is noted on
    // the way); the names are looked up once.
    bool IsInstanceName(const xmlChar* name)
    {
        for (size_t i = 0; i < std::size(mInstanceNames) && !mNodeInstanceName; ++i) {
            mInstanceNames[i] = xmlDictLookup(mParser.dict, BAD_CAST Tree::kInstanceNames[i], -1);
            if (!mInstanceNames[i]) {
                Fail();
                return false;
            }
        }
        if (!mNodeInstanceName && !(mNodeInstanceName = xmlDictLookup(mParser.dict, BAD_CAST "instance_node", -1))) {
            Fail();
            return false;
        }
        if (name == mNodeInstanceName)
            mTree.mHasNodeInstances = true;
        return std::find(std::begin(mInstanceNames), std::end(mInstanceNames), name) != std::end(mInstanceNames);
    }

    // element, just appended, is listed if it is an instance in no other;
    // its top is noted when it is an instance of any kind.
    void ListInstance(xmlNode* element)
    {
        if (element->parent == mTree.mRoot)
            mTop = element;
        const char* name = reinterpret_cast<const char*>(element->name);
        if (name[0] == 'i' && std::strncmp(name, "instance", 8) == 0 &&
            (mTree.mInstancingTops.empty() || mTree.mInstancingTops.back() != mTop)) {
            try {
                mTree.mInstancingTops.push_back(mTop);
            } catch (const std::bad_alloc&) {
                Fail();
                return;
            }
        }
        if (!IsInstanceName(element->name) || mOpenInstance)
            return;
        try {
            mTree.mInstances.push_back({element, mTop});
        } catch (const std::bad_alloc&) {
            Fail();
            return;
        }
        mOpenInstance = element;
    }

    void Start(const xmlChar* name, int attributeCount, const xmlChar** attributes)
    {
        FlushText();
        xmlNode* element = NewNode(XML_ELEMENT_NODE, name);
        if (!element)
            return;
        // As libxml2 keeps lines: past 65534 in the unused schema field.
        const int line = xmlSAX2GetLineNumber(&mParser);
        element->line = static_cast<unsigned short>(line < 65535 ? line : 65535);
        if (line >= 65535)
            element->psvi = reinterpret_cast<void*>(static_cast<intptr_t>(line));
        Append(element);
        ListInstance(element);
        // A builder that failed has stopped the parser, which has let go
        // of the text the attributes point into.
        if (mFailed)
            return;
        xmlAttr* last = nullptr;
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar* const* fields = attributes + 5 * i;
            auto* attribute = static_cast<xmlAttr*>(Allocate(sizeof(xmlAttr)));
            xmlNode* value = NewNode(XML_TEXT_NODE, xmlStringText);
            const size_t length = static_cast<size_t>(fields[4] - fields[3]);
            auto* text = static_cast<char*>(length < SIZE_MAX ? Allocate(length + 1) : nullptr);
            if (!attribute || !value || !text)
                return;
            text[DecodeValue(fields[3], fields[4], text)] = '\0';
            value->content = reinterpret_cast<xmlChar*>(text);
            std::memset(attribute, 0, sizeof(xmlAttr));
            attribute->type = XML_ATTRIBUTE_NODE;
            attribute->name = fields[0];
            attribute->parent = element;
            attribute->children = attribute->last = value;
            value->parent = reinterpret_cast<xmlNode*>(attribute);
            if (last) {
                last->next = attribute;
                attribute->prev = last;
            } else {
                element->properties = attribute;
            }
            last = attribute;
        }
        mCurrent = element;
    }

    void Gather(const xmlChar* text, int length)
    {
        if (length <= 0 || mFailed)
            return;
        const size_t added = static_cast<size_t>(length);
        if (mTextLength + added > mTextCapacity) {
            // Half as much again: a large text grows where it stands.
            size_t capacity =
                mTextCapacity > 0 ? mTextCapacity : std::clamp<size_t>(mLastKeptLength, 256, kMostFirstRoom);
            while (capacity < mTextLength + added && capacity <= SIZE_MAX / 4)
                capacity += capacity / 2;
            if (capacity < mTextLength + added) {
                Fail();
                return;
            }
            void* grown = xmlRealloc(mText, sizeof(Tree::Block) + capacity + 1);
            if (!grown) {
                Fail();
                return;
            }
            mText = static_cast<Tree::Block*>(grown);
            mTextCapacity = capacity;
        }
        std::memcpy(reinterpret_cast<char*>(mText + 1) + mTextLength, text, added);
        mTextLength += added;
    }

    // The text gathered becomes a text node of the element under way.
    void FlushText()
    {
        if (mTextLength == 0)
            return;
        const size_t length = mTextLength;
        mTextLength = 0;
        xmlNode* node = mCurrent ? NewNode(XML_TEXT_NODE, xmlStringText) : nullptr;
        if (!node)
            return;
        reinterpret_cast<char*>(mText + 1)[length] = '\0';
        char* content = nullptr;
        if (length <= kShortText) {
            content = static_cast<char*>(Allocate(length + 1));
            if (!content)
                return;
            std::memcpy(content, mText + 1, length + 1);
        } else {
            content = KeepGathered(length);
        }
        node->content = reinterpret_cast<xmlChar*>(content);
        Append(node);
    }

    // The buffer of the text gathered, length long, becomes a block of the
    // tree, cut to the text: the growth left up to half as much again
    // unused. Texts of an element kind mostly come one after another of
    // about the same length (the arrays of a mesh, the keys of each
    // animation), so the next buffer starts with room for this one.
    char* KeepGathered(size_t length)
    {
        if (void* cut = xmlRealloc(mText, sizeof(Tree::Block) + length + 1))
            mText = static_cast<Tree::Block*>(cut);
        char* content = reinterpret_cast<char*>(mText + 1);
        mText->mNext = mTree.mBlocks;
        mTree.mBlocks = mText;
        mText = nullptr;
        mTextCapacity = 0;
        mLastKeptLength = length;
        return content;
    }

    xmlParserCtxt& mParser;
    Tree& mTree;
    bool& mDeclaresEntities;
    xmlNode* mCurrent = nullptr;
    // The child of the root under way, and the instance element listed
    // last while it is open.
    xmlNode* mTop = nullptr;
    xmlNode* mOpenInstance = nullptr;
    // Tree::kInstanceNames in the parser's dictionary.
    const xmlChar* mInstanceNames[std::size(Tree::kInstanceNames)] = {};
    const xmlChar* mNodeInstanceName = nullptr;
    // The unused bytes of the last block.
    char* mFree = nullptr;
    size_t mLeft = 0;
    // The text gathered, after its block's header.
    Tree::Block* mText = nullptr;
    size_t mTextLength = 0;
    size_t mTextCapacity = 0;
    // The length of the last text that kept its buffer.
    size_t mLastKeptLength = 0;
    bool mFailed = false;
};

Tree::~Tree()
{
    while (mBlocks) {
        Block* next = mBlocks->mNext;
        xmlFree(mBlocks);
        mBlocks = next;
    }
    if (mNames)
        xmlDictFree(mNames);
}

bool Tree::HoldsInstances(const xmlNode* top) const
{
    return std::find(mInstancingTops.begin(), mInstancingTops.end(), top) != mInstancingTops.end();
}

std::unique_ptr<Tree> ReadFile(const char* path, uint64_t inflatedLimit, ReadRefusal& refusal)
{
    refusal = ReadRefusal();
    if (!path)
        return nullptr;
    FileInput input(path, inflatedLimit);
    std::unique_ptr<Tree> tree(input.IsOpen() ? new (std::nothrow) Tree : nullptr);
    xmlParserCtxt* parser = tree ? xmlNewParserCtxt() : nullptr;
    if (!parser)
        return nullptr;
    bool built = false;
    bool outOfMemory = false;
    bool& declaresEntities = refusal.mDeclaresEntities;
    {
        TreeBuilder builder(*parser, *tree, declaresEntities);
        parser->_private = &builder;
        // Only the events the tree is made of; no document, no document
        // type declarations kept.
        xmlSAXHandler& events = *parser->sax;
        events.startDocument = nullptr;
        events.endDocument = nullptr;
        events.internalSubset = nullptr;
        events.externalSubset = nullptr;
        events.elementDecl = nullptr;
        events.attributeDecl = nullptr;
        events.notationDecl = nullptr;
        events.entityDecl = TreeBuilder::RefuseEntity;
        events.unparsedEntityDecl = TreeBuilder::RefuseUnparsedEntity;
        events.startElement = nullptr;
        events.endElement = nullptr;
        events.startElementNs = TreeBuilder::StartElement;
        events.endElementNs = TreeBuilder::EndElement;
        events.characters = TreeBuilder::Characters;
        events.ignorableWhitespace = TreeBuilder::Characters;
        events.cdataBlock = TreeBuilder::Characters;
        events.reference = nullptr;
        events.comment = nullptr;
        events.processingInstruction = nullptr;
        // No document is made, but free one should the parser make it.
        xmlFreeDoc(xmlCtxtReadIO(parser, FileInput::Read, nullptr, &input, path, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                     XML_PARSE_HUGE));
        refusal.mInflatedPastLimit = input.InflatedPastLimit();
        const xmlError* error = parser->wellFormed ? nullptr : xmlCtxtGetLastError(parser);
        if (error && error->message) {
            refusal.mSyntaxError = "line " + std::to_string(error->line) + ": " + error->message;
            while (!refusal.mSyntaxError.empty() && refusal.mSyntaxError.back() == '\n')
                refusal.mSyntaxError.pop_back();
        }
        built = parser->wellFormed && !declaresEntities && !builder.Failed() && tree->GetRoot();
        if (built)
            builder.KeepNames(parser->dict);
        built = built && !builder.Failed();
        outOfMemory = builder.Failed();
    }
    xmlFreeParserCtxt(parser);
    // A tree that memory ran out for says nothing of the file: the read
    // fails for that reason.
    if (outOfMemory)
        throw std::bad_alloc();
    if (!built)
        return nullptr;
    return tree;
}

}  // namespace ColladaXml
}  // namespace rudsdk_20102
