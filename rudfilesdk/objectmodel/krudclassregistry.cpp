#include "rudfilesdk/objectmodel/krudclassregistry.h"

#include <cstring>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/objectmodel/krudclassidinfo.h"

namespace rudsdk_20102 {

namespace {

// Every record made by a registration, including one whose name was taken,
// so that UnregisterClasses frees them all.
KArrayTemplate<KRudClassIdInfo*>& Records()
{
    static KArrayTemplate<KRudClassIdInfo*> records;
    return records;
}

// Class name -> record; keys point into the records' names.
using ClassTree = KRedBlackTree<const char*, KRudClassIdInfo*, KCStringLess>;

ClassTree& Tree()
{
    static ClassTree tree;
    return tree;
}

struct RudTypeKey {
    const char* mType;
    const char* mSubType;
};

struct RudTypeKeyLess {
    bool operator()(const RudTypeKey& a, const RudTypeKey& b) const
    {
        const int order = std::strcmp(a.mType, b.mType);
        return order != 0 ? order < 0 : std::strcmp(a.mSubType, b.mSubType) < 0;
    }
};

// (RUD type, sub-type) -> record; keys point into the records' names. One
// for the process, as the tree: a manager made while another lives
// registers no classes, yet reads files that name them.
using RudTypeIndex = KRedBlackTree<RudTypeKey, KRudClassIdInfo*, RudTypeKeyLess>;

RudTypeIndex& Index()
{
    static RudTypeIndex index;
    return index;
}

unsigned& TreeRevision()
{
    static unsigned revision = 0;
    return revision;
}

const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

}  // namespace

KRudClassId KRudClassRegistry::RegisterClass(const char* name, const KRudClassId& parent,
                                             KRudCreateFunction create, const char* rudType,
                                             const char* rudSubType)
{
    KRudClassId id = KRudClassId::Create(name, parent, create, rudType, rudSubType);
    KRudClassIdInfo* info = id.GetInfo();
    if (!info)
        return id;
    if (Records().Add(info) < 0) {
        id.Destroy();
        return id;
    }
    // A record that could not be filed would be a class no name reaches:
    // the registration fails whole.
    const auto named = Tree().Insert(info->mName.Buffer(), info);
    ++TreeRevision();
    bool filed = named.first != nullptr;
    if (filed && rudType) {
        const RudTypeKey key{info->mRudFileTypeName.Buffer(), info->mRudFileSubTypeName.Buffer()};
        if (!Index().Insert(key, info).first) {
            if (named.second)
                Tree().Erase(info->mName.Buffer());
            filed = false;
        }
    }
    if (!filed) {
        Records().RemoveLast();
        id.Destroy();
        return KRudClassId();
    }
    return id;
}

KRudClassId KRudClassRegistry::FindRudFileClass(const char* rudType, const char* rudSubType) const
{
    const auto* node = Index().Find(RudTypeKey{TextOrEmpty(rudType), TextOrEmpty(rudSubType)});
    return KRudClassId(node ? node->mValue : nullptr);
}

KRudClassId KRudClassRegistry::FindClass(const char* name)
{
    const auto* node = Tree().Find(TextOrEmpty(name));
    return KRudClassId(node ? node->mValue : nullptr);
}

unsigned KRudClassRegistry::GetTreeRevision()
{
    return TreeRevision();
}

KRudClassId KRudClassRegistry::GetNextClassId(const KRudClassId& classId)
{
    const ClassTree& tree = Tree();
    if (!classId.IsValid()) {
        const auto* first = tree.First();
        return KRudClassId(first ? first->mValue : nullptr);
    }
    const auto* node = tree.Find(classId.GetName());
    if (!node || node->mValue != classId.GetInfo())
        return KRudClassId();
    const auto* next = ClassTree::Next(node);
    return KRudClassId(next ? next->mValue : nullptr);
}

void KRudClassRegistry::UnregisterClasses()
{
    Index().Clear();
    Tree().Clear();
    ++TreeRevision();
    KArrayTemplate<KRudClassIdInfo*>& records = Records();
    for (KRudClassIdInfo* info : records)
        KRudClassId(info).Destroy();
    records.Clear();
}

}  // namespace rudsdk_20102
