#include "rudfilesdk/formats/3ds/ftk/3dshier.h"

#include <cstring>

#include "rudfilesdk/formats/3ds/ftk/internal/3dshash.h"
#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

bool IsHierarchyTag(uint16_t tag)
{
    return IsNodeTag3ds(tag) && tag != AMBIENT_NODE_TAG;
}

// One node while a fix-up runs.
struct HierarchyRecord {
    Chunk3ds* mNode;
    Chunk3ds* mHeader;        // NODE_HDR, or null
    const char* mName;        // the NODE_HDR's; null without one, and no name matches it
    char* mInstance;          // owned; an object node's INSTANCE_NAME, or null
    int16_t mNumber;
    int16_t mParent;          // parent number read from the file; -1 for none
};

// The records of the hierarchy nodes among KFDATA's children, in order,
// with their names and parent numbers. Each NODE_HDR's record stays with
// its chunk, which keeps the name, so that the node list and the motion
// reads that follow a load find it there instead of reading it again.
class HierarchyList {
public:
    explicit HierarchyList(Chunk3ds* keyframer)
    {
        uint32_t count = 0;
        for (Chunk3ds* node = keyframer->mChildren; node; node = node->mNext)
            count += IsHierarchyTag(node->mTag) ? 1 : 0;
        mRecords = static_cast<HierarchyRecord*>(AllocZeroed3ds(count, sizeof(HierarchyRecord)));
        if (count && !mRecords) {
            PushError3ds(ERR_NO_MEM);
            return;
        }
        for (Chunk3ds* node = keyframer->mChildren; node && !HasErrors3ds(); node = node->mNext) {
            if (!IsHierarchyTag(node->mTag))
                continue;
            HierarchyRecord& record = mRecords[mCount++];
            record.mNode = node;
            record.mNumber = -1;
            record.mParent = -1;
            record.mHeader = FindTag3ds(node, NODE_HDR);
            ReadHeader(record);
        }
    }
    ~HierarchyList()
    {
        for (uint32_t i = 0; i < mCount; ++i)
            FreeMemory3ds(mRecords[i].mInstance);
        FreeMemory3ds(mRecords);
    }
    HierarchyList(const HierarchyList&) = delete;
    HierarchyList& operator=(const HierarchyList&) = delete;

    uint32_t Count() const { return mCount; }
    HierarchyRecord& operator[](uint32_t i) const { return mRecords[i]; }

    // Each node's number (NODE_ID) and an object node's instance name.
    void ReadNumbersAndInstances()
    {
        for (uint32_t i = 0; i < mCount && !HasErrors3ds(); ++i) {
            HierarchyRecord& record = mRecords[i];
            {
                const ChunkRecord3ds<ShortValue3ds> id(FindTag3ds(record.mNode, NODE_ID));
                if (id)
                    record.mNumber = id->mValue;
            }
            ReadInstance(record);
        }
    }

    // An object node's instance name.
    static void ReadInstance(HierarchyRecord& record)
    {
        if (record.mNode->mTag != OBJECT_NODE_TAG)
            return;
        Chunk3ds* instance = FindTag3ds(record.mNode, INSTANCE_NAME);
        const ChunkRecord3ds<Text3ds> text(instance);
        if (!instance || HasErrors3ds())
            return;
        record.mInstance = DuplicateString3ds(text && text->mText ? text->mText : "");
        if (!record.mInstance)
            PushError3ds(ERR_NO_MEM);
    }

private:
    // The name and parent number of a node's NODE_HDR.
    static void ReadHeader(HierarchyRecord& record)
    {
        const auto* header = record.mHeader ? static_cast<NodeHdr3ds*>(ReadChunkData3ds(record.mHeader)) : nullptr;
        if (header) {
            record.mName = header->mObjectName ? header->mObjectName : "";
            record.mParent = header->mParentIndex;
        }
    }

    HierarchyRecord* mRecords = nullptr;
    uint32_t mCount = 0;
};

// The name by which a node is its children's parent: its name, or name
// and instance joined by a full stop. Null for a node without a name.
char* ParentNameOf(const HierarchyRecord& record)
{
    if (!record.mName)
        return nullptr;
    if (!record.mInstance)
        return DuplicateString3ds(record.mName);
    const size_t nameLength = std::strlen(record.mName);
    const size_t instanceLength = std::strlen(record.mInstance);
    char* joined = static_cast<char*>(AllocMemory3ds(nameLength + instanceLength + 2));
    if (joined) {
        std::memcpy(joined, record.mName, nameLength);
        joined[nameLength] = '.';
        std::memcpy(joined + nameLength + 1, record.mInstance, instanceLength + 1);
    }
    return joined;
}

// The record a parent name names: split at its first full stop, the record
// whose name is the part before and whose instance the part after; without
// a full stop, the first record of that name without an instance (or with
// an empty one). HashIndex3ds::kNone when none is.
uint32_t FindByParentName(const HierarchyList& list, const HashIndex3ds& names, const char* text)
{
    const char* stop = std::strchr(text, '.');
    const size_t nameLength = stop ? static_cast<size_t>(stop - text) : std::strlen(text);
    const char* instance = stop ? stop + 1 : "";
    return names.Find(HashTexts3ds(text, nameLength, instance), [&](uint32_t i) {
        const HierarchyRecord& record = list[i];
        if (!record.mName || std::strlen(record.mName) != nameLength ||
            std::memcmp(record.mName, text, nameLength) != 0)
            return false;
        if (stop)
            return record.mInstance && std::strcmp(record.mInstance, instance) == 0;
        return !record.mInstance || !record.mInstance[0];
    });
}

void SetNodeId(Chunk3ds* node, int16_t number)
{
    Chunk3ds* id = FindTag3ds(node, NODE_ID);
    if (ShortValue3ds* record = id ? static_cast<ShortValue3ds*>(ReadChunkData3ds(id)) : nullptr)
        record->mValue = number;
}

Chunk3ds* KeyframerOf(Database3ds* database)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    return FindTag3ds(database->mTop, KFDATA);
}

}  // namespace

void FixHierarchyAfterLoad3ds(Database3ds* database)
{
    FixHierarchyAfterLoadIn3ds(KeyframerOf(database));
}

void FixHierarchyAfterLoadIn3ds(Chunk3ds* keyframer)
{
    if (!keyframer || HasErrors3ds())
        return;
    // Nothing is named while no node gives a parent, as in most files: the
    // list of every node is made only for a node that does. The headers
    // read stay with their chunks either way.
    bool named = false;
    for (Chunk3ds* node = keyframer->mChildren; node && !named && !HasErrors3ds(); node = node->mNext) {
        Chunk3ds* header = IsHierarchyTag(node->mTag) ? FindTag3ds(node, NODE_HDR) : nullptr;
        const auto* record = header ? static_cast<NodeHdr3ds*>(ReadChunkData3ds(header)) : nullptr;
        named = record && record->mParentIndex != -1;
    }
    if (!named || HasErrors3ds())
        return;
    HierarchyList list(keyframer);
    if (HasErrors3ds())
        return;
    list.ReadNumbersAndInstances();
    if (HasErrors3ds())
        return;
    // Without a number for every node, the numbers are the positions.
    bool numbered = true;
    for (uint32_t i = 0; i < list.Count(); ++i)
        numbered = numbered && list[i].mNumber != -1;
    HashIndex3ds numbers;
    for (uint32_t i = 0; i < list.Count() && !HasErrors3ds(); ++i) {
        if (!numbered)
            list[i].mNumber = static_cast<int16_t>(static_cast<uint16_t>(i));
        numbers.Add(HashNumber3ds(static_cast<uint16_t>(list[i].mNumber)));
    }
    for (uint32_t i = 0; i < list.Count() && !HasErrors3ds(); ++i) {
        const HierarchyRecord& child = list[i];
        if (!child.mHeader || child.mParent == -1)
            continue;
        const uint32_t parent = numbers.Find(HashNumber3ds(static_cast<uint16_t>(child.mParent)),
                                             [&](uint32_t j) { return list[j].mNumber == child.mParent; });
        if (parent == HashIndex3ds::kNone || !list[parent].mName)
            continue;
        char* name = ParentNameOf(list[parent]);
        if (!name) {
            PushError3ds(ERR_NO_MEM);
            break;
        }
        if (Text3ds* text = ReplaceRecord3ds<Text3ds>(child.mHeader, PARENT_NAME))
            text->mText = name;
        else
            FreeMemory3ds(name);
    }
}

void FixHierarchyBeforeWrite3ds(Database3ds* database)
{
    Chunk3ds* keyframer = KeyframerOf(database);
    if (!keyframer || HasErrors3ds())
        return;
    const HierarchyList list(keyframer);
    // Numbers are 16 bits, and 0xFFFF names no node: past kMostNodes3ds,
    // numbers would repeat and parents be lost.
    if (list.Count() > kMostNodes3ds) {
        PushError3ds(ERR_INVALID_DATA);
        return;
    }
    HashIndex3ds names;
    uint32_t counter = 0;
    for (Chunk3ds* node = keyframer->mChildren; node && !HasErrors3ds(); node = node->mNext) {
        if (node->mTag == AMBIENT_NODE_TAG) {
            SetNodeId(node, -1);
        } else if (IsHierarchyTag(node->mTag)) {
            HierarchyRecord& record = list[counter];
            record.mNumber = static_cast<int16_t>(static_cast<uint16_t>(counter));
            SetNodeId(node, record.mNumber);
            HierarchyList::ReadInstance(record);
            names.Add(HashTexts3ds(record.mName ? record.mName : "", static_cast<size_t>(-1),
                                   record.mInstance ? record.mInstance : ""));
            ++counter;
        }
    }
    for (uint32_t i = 0; i < list.Count() && !HasErrors3ds(); ++i) {
        Chunk3ds* headerChunk = list[i].mHeader;
        if (!headerChunk)
            continue;
        int16_t parent = -1;
        {
            const ChunkRecord3ds<Text3ds> text(FindTag3ds(headerChunk, PARENT_NAME));
            if (text && text->mText && text->mText[0]) {
                const uint32_t found = FindByParentName(list, names, text->mText);
                if (found != HashIndex3ds::kNone)
                    parent = list[found].mNumber;
            }
        }
        if (NodeHdr3ds* header = static_cast<NodeHdr3ds*>(ReadChunkData3ds(headerChunk)))
            header->mParentIndex = parent;
    }
}

}  // namespace rudsdk_20102
