#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "kallocationtracker.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

// Small classes registered under the names that the manager's kind lists
// and its rule of dependent objects look for.
enum ETestClass {
    eNODE,
    eNODE_ATTRIBUTE,
    eGEOMETRY,
    eDEFORMER,
    eCONSTRAINT,
    eDOCUMENT,
    eSCENE,
    eTEXTURE,
    eLAYERED_TEXTURE,
    eTEST_CLASS_COUNT
};

struct KTestClassRow {
    const char* mName;
    int mParent;  // -1: KRudObject
};

const KTestClassRow kTestClasses[eTEST_CLASS_COUNT] = {
    {"KRudNode", -1},         {"KRudNodeAttribute", -1}, {"KRudGeometry", eNODE_ATTRIBUTE},
    {"KRudDeformer", -1},     {"KRudConstraint", -1},    {"KRudDocument", -1},
    {"KRudScene", eDOCUMENT}, {"KRudTexture", -1},       {"KRudLayeredTexture", eTEXTURE},
};

template <int N>
class KTestObject : public KRudObject {
    KRUD_OBJECT_DECLARE(KTestObject)

public:
    inline static int sLive = 0;

protected:
    KTestObject(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) { ++sLive; }
    ~KTestObject() override { --sLive; }
};
template <int N>
KRudClassId KTestObject<N>::ClassId;

using KLiveCounter = int (*)();

template <int N>
int LiveCount() {
    return KTestObject<N>::sLive;
}

template <int N>
void RegisterTestClass(KRudSdkManager& manager, KRudClassId* ids, KLiveCounter* counters) {
    const int parent = kTestClasses[N].mParent;
    KTestObject<N>::ClassId =
        manager.RegisterClass(kTestClasses[N].mName, parent < 0 ? KRudObject::ClassId : ids[parent],
                              KRudAllocateObject<KTestObject<N>>, nullptr, nullptr);
    ids[N] = KTestObject<N>::ClassId;
    counters[N] = &LiveCount<N>;
}

template <size_t... N>
void RegisterTestClasses(KRudSdkManager& manager, KRudClassId* ids, KLiveCounter* counters,
                         std::index_sequence<N...>) {
    (RegisterTestClass<static_cast<int>(N)>(manager, ids, counters), ...);
}

struct KManagerDeleter {
    void operator()(KRudSdkManager* manager) const { manager->Destroy(); }
};
using KManagerPtr = std::unique_ptr<KRudSdkManager, KManagerDeleter>;

class KRudSdkManagerObjects : public ::testing::Test {
protected:
    void SetUp() override {
        mManager.reset(KRudSdkManager::Create());
        ASSERT_TRUE(mManager);
        RegisterTestClasses(*mManager, mClasses, mLive,
                            std::make_index_sequence<eTEST_CLASS_COUNT>());
    }

    KRudObject* Make(int testClass, const char* name = "") {
        return KRudSdkManager::CreateClass(mManager.get(), mClasses[testClass], name);
    }
    static void Connect(KRudObject* destination, KRudObject* source) {
        ASSERT_TRUE(KRudPropertyHandle(destination->GetRootProperty())
                        .ConnectSrc(source->GetRootProperty(), 0));
    }
    int Live(int testClass) const { return mLive[testClass](); }

    KManagerPtr mManager;
    KRudClassId mClasses[eTEST_CLASS_COUNT];
    KLiveCounter mLive[eTEST_CLASS_COUNT] = {};
};

TEST_F(KRudSdkManagerObjects, CreatesByClassStampsTheRuntimeClassAndDestroysWhatIsLeft) {
    KRudObject* texture = Make(eTEXTURE, "Wood");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetRuntimeClassId(), mClasses[eTEXTURE]);
    EXPECT_EQ(texture->GetRudSdkManager(), mManager.get());
    EXPECT_STREQ(texture->GetName(), "Wood");

    KRudObject* plain = KRudSdkManager::CreateClass(
        mManager.get(), KRudClassRegistry::FindClass("KRudObject"), "plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(KRudSdkManager::CreateClass(mManager.get(), KRudClassId(), "none"), nullptr);

    // Created from a source: the source's runtime class.
    KRudObject* copy = mManager->CreateClassFrom(mClasses[eLAYERED_TEXTURE], "copy", texture);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRuntimeClassId(), mClasses[eTEXTURE]);
    EXPECT_EQ(Live(eTEXTURE), 1);
    EXPECT_EQ(Live(eLAYERED_TEXTURE), 1);

    KRudObject* node = Make(eNODE);
    node->Destroy();  // leaves the lists: not destroyed again below
    EXPECT_EQ(Live(eNODE), 0);

    mManager.reset();
    EXPECT_EQ(Live(eTEXTURE), 0);
    EXPECT_EQ(Live(eLAYERED_TEXTURE), 0);
}

TEST_F(KRudSdkManagerObjects, KindListsFollowTheClasses) {
    KRudObject* scene = Make(eSCENE);
    KRudObject* document = Make(eDOCUMENT);
    KRudObject* node = Make(eNODE);
    Make(eTEXTURE);
    mManager->RegisterObject(nullptr);  // ignored

    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager.get()), 1);
    EXPECT_EQ(KRudSdkManager::GetScene(mManager.get(), 0), scene);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager.get()), 1);
    EXPECT_EQ(KRudSdkManager::GetNode(mManager.get(), 0), node);
    ASSERT_EQ(KRudSdkManager::GetDocumentCount(mManager.get()), 2);  // a scene is a document
    EXPECT_EQ(KRudSdkManager::GetDocument(mManager.get(), 0), scene);
    EXPECT_EQ(KRudSdkManager::GetDocument(mManager.get(), 1), document);
    EXPECT_EQ(KRudSdkManager::GetDocument(mManager.get(), 2), nullptr);
    EXPECT_EQ(KRudSdkManager::GetNode(mManager.get(), -1), nullptr);
    EXPECT_EQ(KRudSdkManager::GetSceneCount(nullptr), 0);
    EXPECT_EQ(KRudSdkManager::GetScene(nullptr, 0), nullptr);

    scene->Destroy();
    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager.get()), 0);
    EXPECT_EQ(KRudSdkManager::GetDocumentCount(mManager.get()), 1);
    mManager->UnregisterObject(node);
    mManager->UnregisterObject(node);  // no longer filed: nothing
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager.get()), 0);
    node->Destroy();

    // A kind's class registered after objects were filed is filed too.
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager.get()), 0);
    using KCluster = KTestObject<eTEST_CLASS_COUNT>;
    KCluster::ClassId = mManager->RegisterClass("KRudCluster", KRudObject::ClassId,
                                                KRudAllocateObject<KCluster>, nullptr, nullptr);
    KRudObject* filed = KRudSdkManager::CreateClass(mManager.get(), KCluster::ClassId, "cluster");
    ASSERT_EQ(KRudSdkManager::GetClusterCount(mManager.get()), 1);
    EXPECT_EQ(KRudSdkManager::GetCluster(mManager.get(), 0), filed);
    filed->Destroy();
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager.get()), 0);
}

// Plugs that are not objects are never filed, whatever their class, and
// taking them out changes nothing.
TEST_F(KRudSdkManagerObjects, PlugsThatAreNotObjectsAreNotFiled) {
    class KBarePlug : public KRudPlug {
    public:
        explicit KBarePlug(KRudClassId classId) : mClassId(classId) {}
        ~KBarePlug() override = default;
        KRudClassId GetClassId() const override { return mClassId; }

    private:
        KRudClassId mClassId;
    };
    KRudObject* node = Make(eNODE);
    const KRudClassId rootClass =
        mManager->RegisterClass("KTestPlugRoot", KRudClassId(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(rootClass.IsValid());
    // Left filed, a plug would be destroyed with the manager: a plug on
    // the stack would then be freed.
    KBarePlug plugs[] = {KBarePlug(KRudClassId()), KBarePlug(rootClass)};
    for (KBarePlug& plug : plugs) {
        for (int round = 0; round < 2; ++round) {  // the second finds the class worked out
            EXPECT_TRUE(mManager->RegisterObject(&plug));
            if (round == 0) mManager->UnregisterObject(&plug);
            EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager.get()), 1);
            EXPECT_EQ(KRudSdkManager::GetNode(mManager.get(), 0), node);
        }
    }
    // An object of a class already worked out is filed and unfiled as ever.
    KRudObject* second = Make(eNODE);
    ASSERT_EQ(KRudSdkManager::GetNodeCount(mManager.get()), 2);
    EXPECT_EQ(KRudSdkManager::GetNode(mManager.get(), 1), second);
    mManager->UnregisterObject(node);
    ASSERT_EQ(KRudSdkManager::GetNodeCount(mManager.get()), 1);
    EXPECT_EQ(KRudSdkManager::GetNode(mManager.get(), 0), second);
    node->Destroy();
    mManager.reset();
}

TEST_F(KRudSdkManagerObjects, KeepListMatchesTheExactRuntimeClass) {
    Make(eTEXTURE);
    Make(eTEXTURE);
    Make(eLAYERED_TEXTURE);
    Make(eNODE);
    Make(eSCENE);

    KArrayTemplate<KRudClassId> keep;
    keep.Add(mClasses[eTEXTURE]);
    keep.Add(mClasses[eTEXTURE]);  // named twice: still kept once
    mManager->DestroyAllObjects(&keep, false);
    EXPECT_EQ(Live(eTEXTURE), 2);
    EXPECT_EQ(Live(eLAYERED_TEXTURE), 0);  // derived from a kept class: not kept
    EXPECT_EQ(Live(eNODE), 0);
    EXPECT_EQ(Live(eSCENE), 0);

    // The kept objects are filed again: the next pass destroys them once.
    mManager->DestroyAllObjects(nullptr, false);
    EXPECT_EQ(Live(eTEXTURE), 0);
    Make(eTEXTURE);
    mManager.reset();
    EXPECT_EQ(Live(eTEXTURE), 0);
}

TEST_F(KRudSdkManagerObjects, ObjectOfAnotherManagerFiledHereIsDestroyedOnce) {
    KManagerPtr other(KRudSdkManager::Create());
    KRudObject* stranger = KRudSdkManager::CreateClass(other.get(), mClasses[eNODE], "stranger");
    ASSERT_NE(stranger, nullptr);
    mManager->RegisterObject(stranger);
    mManager->DestroyAllObjects(nullptr, false);
    EXPECT_EQ(Live(eNODE), 0);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager.get()), 0);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(other.get()), 0);
}

TEST_F(KRudSdkManagerObjects, SharedNodeAttributeSurvivesOneOfItsNodes) {
    KRudObject* first = Make(eNODE, "first");
    KRudObject* second = Make(eNODE, "second");
    KRudObject* attribute = Make(eGEOMETRY, "mesh");
    KRudObject* deformer = Make(eDEFORMER, "deformer");
    Connect(first, attribute);
    Connect(second, attribute);
    Connect(attribute, deformer);

    first->Destroy(true, false);
    EXPECT_EQ(Live(eNODE), 1);
    EXPECT_EQ(Live(eGEOMETRY), 1);
    second->Destroy(true, false);
    EXPECT_EQ(Live(eGEOMETRY), 0);  // its last node took it
    EXPECT_EQ(Live(eDEFORMER), 0);  // and the geometry took its deformer
}

TEST_F(KRudSdkManagerObjects, NodeTakesChildNodesOnlyWhenRecursive) {
    for (const bool recursive : {false, true}) {
        SCOPED_TRACE(recursive);
        KRudObject* parent = Make(eNODE);
        KRudObject* child = Make(eNODE);
        KRudObject* constraint = Make(eCONSTRAINT);
        KRudObject* texture = Make(eTEXTURE);
        Connect(parent, child);
        Connect(parent, constraint);
        Connect(parent, texture);
        parent->Destroy(recursive, false);
        EXPECT_EQ(Live(eNODE), recursive ? 0 : 1);
        EXPECT_EQ(Live(eCONSTRAINT), 0);
        EXPECT_EQ(Live(eTEXTURE), 1);  // not a node's dependent
        if (!recursive) child->Destroy();
        texture->Destroy();
    }
}

// The skin and geometry cases of the rule are tested on the real classes
// with the scene classes.
TEST_F(KRudSdkManagerObjects, SceneTakesEverySource) {
    KRudObject* scene = Make(eSCENE);
    KRudObject* node = Make(eNODE);
    Connect(scene, node);
    Connect(scene, Make(eDEFORMER));
    Connect(scene, Make(eTEXTURE));
    KRudObject* outsider = Make(eTEXTURE);
    scene->Destroy();
    EXPECT_EQ(Live(eSCENE), 0);
    EXPECT_EQ(Live(eNODE), 0);
    EXPECT_EQ(Live(eDEFORMER), 0);
    EXPECT_EQ(Live(eTEXTURE), 1);
    outsider->Destroy();
}

TEST_F(KRudSdkManagerObjects, DependentRuleTable) {
    KRudObject* node = Make(eNODE);
    KRudObject* geometry = Make(eGEOMETRY);
    KRudObject* attribute = Make(eNODE_ATTRIBUTE);
    KRudObject* deformer = Make(eDEFORMER);
    KRudObject* texture = Make(eTEXTURE);
    KRudObject* scene = Make(eSCENE);
    KRudObject* document = Make(eDOCUMENT);
    struct {
        KRudObject* mDestination;
        KRudObject* mSource;
        bool mRecursive;
        bool mDestroys;
    } const cases[] = {
        {node, node, false, false},         {node, node, true, true},
        {node, geometry, false, true},      {node, deformer, false, true},
        {node, texture, false, false},      {geometry, deformer, false, true},
        {attribute, deformer, false, false}, {geometry, texture, false, false},
        {deformer, texture, false, false},
        {scene, texture, false, true},      {document, texture, false, false},
        {texture, node, true, false},       {nullptr, node, true, false},
        {scene, nullptr, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mManager->ShouldDestroySource(c.mDestination, c.mSource, c.mRecursive, true),
                  c.mDestroys)
            << (c.mDestination ? c.mDestination->GetRuntimeClassId().GetName() : "null") << " <- "
            << (c.mSource ? c.mSource->GetRuntimeClassId().GetName() : "null");
    }
}

// Objects that are each other's dependent source (scenes take every source)
// go once each, whichever of them is destroyed and when the manager's
// teardown reaches them.
TEST_F(KRudSdkManagerObjects, DependentRingsAreDestroyedOnce) {
    for (int size : {2, 3}) {
        for (bool byTeardown : {false, true}) {
            std::vector<KRudObject*> ring;
            for (int i = 0; i < size; ++i) ring.push_back(Make(eSCENE));
            for (int i = 0; i < size; ++i) {
                ASSERT_TRUE(KRudProperty(ring[i]->GetRootProperty())
                                .ConnectSrcObject(ring[(i + 1) % size]));
            }
            KRudObject* outsider = Make(eTEXTURE);
            if (byTeardown) {
                mManager->DestroyAllObjects(nullptr, false);
                EXPECT_EQ(Live(eTEXTURE), 0);
            } else {
                ring[size - 1]->Destroy();
                EXPECT_EQ(Live(eTEXTURE), 1);
                outsider->Destroy();
            }
            EXPECT_EQ(Live(eSCENE), 0) << size << " " << byTeardown;
            EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager.get()), 0);
        }
    }
    // The manager's destructor meets a ring too.
    KRudObject* a = Make(eSCENE);
    KRudObject* b = Make(eSCENE);
    ASSERT_TRUE(KRudProperty(a->GetRootProperty()).ConnectSrcObject(b));
    ASSERT_TRUE(KRudProperty(b->GetRootProperty()).ConnectSrcObject(a));
    mManager.reset();
    EXPECT_EQ(Live(eSCENE), 0);
}

// A scene is filed in three lists; when one of them cannot grow the object
// is filed in none and destroyed again, and CreateClass gives null.
TEST_F(KRudSdkManagerObjects, ObjectThatCannotBeFiledIsNotCreated) {
    // Fill the lists up to a growth point first.
    for (int i = 0; i < 4; ++i) Make(eSCENE);
    for (long failAt = 1;; ++failAt) {
        const int before = KRudSdkManager::GetSceneCount(mManager.get());
        KRudObject* scene;
        {
            KAllocationTracker failing(failAt);
            scene = Make(eSCENE);
            if (!KAllocationTracker::Failed()) {
                ASSERT_NE(scene, nullptr);
                break;
            }
        }
        const int expected = before + (scene ? 1 : 0);
        EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager.get()), expected) << failAt;
        EXPECT_EQ(KRudSdkManager::GetDocumentCount(mManager.get()), expected) << failAt;
        EXPECT_EQ(Live(eSCENE), expected) << failAt;
    }
    mManager.reset();
    EXPECT_EQ(Live(eSCENE), 0);
}

// A manager whose constructor makes objects of its own, as the manager does
// with its libraries: they are its start-up objects.
class KStartupManager : public KRudSdkManager {
public:
    explicit KStartupManager(const KRudClassId& startupClass) {
        mStartup = CreateClass(this, startupClass, "startup");
        FileStartupObjects();
    }
    KRudObject* mStartup;
};

// A start-up object that is destroyed, directly or as the dependent of an
// object the teardown destroys, leaves the start-up list: the teardown does
// not file it again and the manager's destructor does not destroy it twice.
TEST_F(KRudSdkManagerObjects, DestroyedStartupObjectLeavesTheStartupList) {
    for (bool direct : {true, false}) {
        KManagerPtr manager(new KStartupManager(mClasses[eTEXTURE]));
        KRudObject* startup = static_cast<KStartupManager*>(manager.get())->mStartup;
        ASSERT_NE(startup, nullptr);
        KRudObject* survivor = nullptr;
        if (direct) {
            startup->Destroy();
        } else {
            KRudObject* scene = KRudSdkManager::CreateClass(manager.get(), mClasses[eSCENE], "");
            ASSERT_TRUE(KRudProperty(scene->GetRootProperty()).ConnectSrcObject(startup));
        }
        manager->DestroyAllObjects(nullptr, false);
        EXPECT_EQ(Live(eTEXTURE), 0) << direct;
        EXPECT_EQ(Live(eSCENE), 0);
        survivor = KRudSdkManager::CreateClass(manager.get(), mClasses[eTEXTURE], "later");
        ASSERT_NE(survivor, nullptr);
        manager.reset();
        EXPECT_EQ(Live(eTEXTURE), 0);
    }
}

// 1,000 objects, connected as sources of a hub and in short chains, are
// destroyed in a random order; the manager then destroys only the hub.
TEST_F(KRudSdkManagerObjects, ObjectsDestroyedInRandomOrder) {
    KRudObject* hub = Make(eTEXTURE);
    std::vector<KRudObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        KRudObject* object = Make(eNODE);
        ASSERT_TRUE(KRudProperty(hub->GetRootProperty()).ConnectSrcObject(object));
        if (i % 4 != 0) {
            ASSERT_TRUE(KRudProperty(object->GetRootProperty()).ConnectSrcObject(objects.back()));
        }
        objects.push_back(object);
    }
    std::shuffle(objects.begin(), objects.end(), std::minstd_rand(7));
    int left = 1000;
    for (KRudObject* object : objects) {
        object->Destroy();
        ASSERT_EQ(Live(eNODE), --left);
        ASSERT_EQ(KRudProperty(hub->GetRootProperty()).GetSrcObjectCount(), left);
    }
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager.get()), 0);
    mManager.reset();
    EXPECT_EQ(Live(eTEXTURE), 0);
}

// Objects of several classes made and destroyed in a mixed order, enough
// of them for the lists to grow and pack, some classes made a power of two
// apart: each object's id is one more than the last one's, and every kind
// list keeps the order of a plain model after every step.
TEST_F(KRudSdkManagerObjects, KindListsKeepTheirOrderThroughMixedMakingAndDestroying) {
    const int kMixed[] = {eNODE, eNODE_ATTRIBUTE, eSCENE, eDOCUMENT, eTEXTURE, eLAYERED_TEXTURE};
    struct KindList {
        int mClass;
        int (*mCount)(const KRudSdkManager*);
        KRudObject* (*mItem)(const KRudSdkManager*, int);
    };
    const KindList kKinds[] = {
        {eNODE, KRudSdkManager::GetNodeCount, KRudSdkManager::GetNode},
        {eSCENE, KRudSdkManager::GetSceneCount, KRudSdkManager::GetScene},
        {eDOCUMENT, KRudSdkManager::GetDocumentCount, KRudSdkManager::GetDocument},
        {eTEXTURE, KRudSdkManager::GetTextureCount, KRudSdkManager::GetTexture},
    };
    std::vector<KRudObject*> live;  // in the order made
    auto checkKinds = [&] {
        for (const KindList& kind : kKinds) {
            std::vector<KRudObject*> model;
            for (KRudObject* object : live) {
                if (object->Is(mClasses[kind.mClass])) model.push_back(object);
            }
            std::vector<KRudObject*> listed;
            for (int i = 0; i < kind.mCount(mManager.get()); ++i)
                listed.push_back(kind.mItem(mManager.get(), i));
            ASSERT_EQ(listed, model) << kind.mClass;
        }
    };
    auto destroy = [&](size_t at) {
        KRudObject* object = live[at];
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        object->Destroy();
    };
    std::minstd_rand random(3);
    live.push_back(Make(eTEXTURE));
    int lastId = live.back()->GetUniqueID();
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 3000; ++i) {
            const int testClass = i % 64 == 0 ? eNODE : i % 8 == 0 ? eSCENE : kMixed[random() % 6];
            KRudObject* object = Make(testClass);
            ASSERT_EQ(object->GetUniqueID(), ++lastId);
            live.push_back(object);
        }
        ASSERT_NO_FATAL_FAILURE(checkKinds());
        // The oldest, the newest and any, until a third is left.
        for (int step = 0; live.size() > 1000; ++step) {
            destroy(step % 3 == 0 ? 0 : step % 3 == 1 ? live.size() - 1 : random() % live.size());
            if (step % 500 == 0) {
                ASSERT_NO_FATAL_FAILURE(checkKinds());
            }
        }
        ASSERT_NO_FATAL_FAILURE(checkKinds());
    }
    while (!live.empty()) destroy(random() % live.size());
    ASSERT_NO_FATAL_FAILURE(checkKinds());
}

TEST(KRudSdkManagerProcess, RegistrationBelongsToTheFirstAndLastManager) {
    EXPECT_FALSE(KRudClassRegistry::FindClass("KRudObject").IsValid());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KManagerPtr first(KRudSdkManager::Create());
        const KRudClassId objectClass = KRudClassRegistry::FindClass("KRudObject");
        ASSERT_TRUE(objectClass.IsValid());
        EXPECT_EQ(first->FindRudFileClass("Object", ""), objectClass);
        EXPECT_TRUE(KRudGetDataType(eDT_BYTE).IsValid());

        // A second manager shares the classes, those files name too.
        KManagerPtr second(KRudSdkManager::Create());
        EXPECT_EQ(second->FindRudFileClass("Object", ""), objectClass);
        KRudObject* object = KRudSdkManager::CreateClass(second.get(), objectClass, "kept alive");
        ASSERT_NE(object, nullptr);

        first.reset();  // the second keeps the process state alive
        EXPECT_EQ(KRudClassRegistry::FindClass("KRudObject"), objectClass);
        EXPECT_EQ(second->FindRudFileClass("Object", ""), objectClass);
        EXPECT_TRUE(KRudGetDataType(eDT_BYTE).IsValid());
        EXPECT_NE(KRudSdkManager::CreateClass(second.get(), objectClass, "another"), nullptr);

        second.reset();
        EXPECT_FALSE(KRudClassRegistry::FindClass("KRudObject").IsValid());
        EXPECT_FALSE(KRudGetDataType(eDT_BYTE).IsValid());
    }
}

TEST(KRudSdkManagerMemory, TenThousandObjectsReturnEveryByte) {
    // Process-wide helpers made on first use (string and array allocators,
    // the time-mode table) stay for the process: make them before counting.
    KRudSdkManager::Create()->Destroy();

    KAllocationTracker tracker;
    KRudSdkManager* manager = KRudSdkManager::Create();
    ASSERT_NE(manager, nullptr);
    const KRudClassId objectClass = KRudClassRegistry::FindClass("KRudObject");
    KRudObject* previous = nullptr;
    for (int i = 0; i < 10000; ++i) {
        KRudObject* object = KRudSdkManager::CreateClass(manager, objectClass, "object");
        ASSERT_NE(object, nullptr);
        object->SetUserDataPtr(1, object);
        // Chains of connected objects, some of them cut by a destruction.
        if (previous) {
            ASSERT_TRUE(KRudPropertyHandle(previous->GetRootProperty())
                            .ConnectSrc(object->GetRootProperty(), 0));
        }
        previous = object;
        if (i % 3 == 0) {
            object->Destroy();
            previous = nullptr;
        }
    }
    manager->Destroy();
    EXPECT_GT(KAllocationTracker::Allocations(), 10000);
    EXPECT_EQ(KAllocationTracker::LiveBlocks(), 0u);
    EXPECT_EQ(KAllocationTracker::LiveBytes(), 0u);
}

}  // namespace
