#include "rudfilesdk/objectmodel/krudpropertypage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

// A class root page with two object pages instantiating it, and a few data
// types; everything is freed before the string pool goes.
class PropertyPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        KStringPool::Create();
        mNumber = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
        mVector = KRudDataType::KRudDataTypeFromName("Vector", eRUD_VECTOR);
        mEnum = KRudDataType::KRudDataTypeFromName("Enum", eRUD_ENUM);
        mClassRoot = KRudPropertyHandle::CreatePage("Class", eRUD_UNDEFINED);
    }
    void TearDown() override {
        for (KRudPropertyHandle* page : {&mObjectB, &mObjectA, &mClassRoot}) page->Destroy();
        for (KRudDataType* type : {&mNumber, &mVector, &mEnum}) type->Destroy();
        KStringPool::Destroy();
    }
    void MakeObjects() {
        mObjectA = KRudPropertyHandle::CreatePage(mClassRoot);
        mObjectB = KRudPropertyHandle::CreatePage(mClassRoot);
    }
    static double& NumberOf(const KRudPropertyHandle& property) {
        return *static_cast<double*>(
            property.GetPage()->FindValue(property.GetId())->GetStorage());
    }

    KRudDataType mNumber, mVector, mEnum;
    KRudPropertyHandle mClassRoot, mObjectA, mObjectB;
};

std::vector<std::string> ChildNames(const KRudPropertyHandle& parent) {
    std::vector<std::string> names;
    for (KRudPropertyHandle child = parent.GetChild(); child.IsValid(); child = child.GetSibling()) {
        names.push_back(child.GetName());
    }
    return names;
}

}  // namespace

TEST_F(PropertyPageTest, RootPageStartsWithTheRootEntryOnly) {
    KRudPropertyHandle root = KRudPropertyHandle::CreatePage("Speed", eRUD_NUMBER);
    EXPECT_EQ(root.GetId(), 0);
    EXPECT_STREQ(root.GetName(), "Speed");
    EXPECT_EQ(root.GetType(), eRUD_NUMBER);
    EXPECT_FALSE(root.GetParent().IsValid());
    EXPECT_FALSE(root.GetChild().IsValid());
    EXPECT_EQ(root.GetPage()->GetIdEnd(), 1);
    EXPECT_EQ(root.Add("First", mNumber).GetId(), 1);

    // A not-found handle keeps its page but is as neutral as no page.
    KRudPropertyHandle missing = root.Find("Missing", true);
    EXPECT_EQ(missing.GetPage(), root.GetPage());
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.GetChild().IsValid());
    EXPECT_FALSE(missing.Add("Orphan", mNumber).IsValid());
    EXPECT_EQ(root.GetPage()->GetIdEnd(), 2);
    root.Destroy();
    EXPECT_FALSE(root.IsValid());

    // Without a page every operation is neutral.
    KRudPropertyHandle none;
    EXPECT_STREQ(none.GetName(), "");
    EXPECT_EQ(none.GetType(), 0);
    EXPECT_FALSE(none.Find("x", true).IsValid());
    EXPECT_FALSE(none.Add("x", mNumber).IsValid());
    EXPECT_FALSE(none.SetLabel("x"));
    EXPECT_EQ(none.AddEnumValue("x"), -1);
}

TEST_F(PropertyPageTest, InstancePagesShareOneIdCounter) {
    mClassRoot.Add("Shared", mNumber);
    MakeObjects();
    const int a1 = mObjectA.Add("OnA", mNumber).GetId();
    const int b1 = mObjectB.Add("OnB", mNumber).GetId();
    const int a2 = mObjectA.Add("OnA2", mNumber).GetId();
    const int root = mClassRoot.Add("Late", mNumber).GetId();
    EXPECT_EQ((std::vector<int>{a1, b1, a2, root}), (std::vector<int>{2, 3, 4, 5}));

    // Each object sees the class properties and only its own additions.
    EXPECT_EQ(ChildNames(mObjectA), (std::vector<std::string>{"Shared", "OnA", "OnA2", "Late"}));
    EXPECT_EQ(ChildNames(mObjectB), (std::vector<std::string>{"Shared", "OnB", "Late"}));
    EXPECT_EQ(mObjectB.GetPage()->GetLocalEntry(1), nullptr);  // inherited, not copied

    // The class page lists its instances in creation order.
    KRudPropertyHandle third = KRudPropertyHandle::CreatePage(mClassRoot);
    KRudPropertyPage* classPage = mClassRoot.GetPage();
    EXPECT_EQ(classPage->GetFirstInstance(), mObjectA.GetPage());
    EXPECT_EQ(mObjectA.GetPage()->GetNextInstance(), mObjectB.GetPage());
    EXPECT_EQ(mObjectB.GetPage()->GetNextInstance(), third.GetPage());
    mObjectB.Destroy();
    EXPECT_EQ(mObjectA.GetPage()->GetNextInstance(), third.GetPage());
    third.Destroy();
    mObjectA.Destroy();
    EXPECT_EQ(classPage->GetFirstInstance(), nullptr);
}

TEST_F(PropertyPageTest, NameIndexIsExactAndIgnoresTheTypeFilter) {
    const KRudPropertyHandle vector = mClassRoot.Add("Lcl Translation", mVector);
    mClassRoot.Add("Intensity", mNumber);

    struct Case {
        const char* name;
        bool caseSensitive;
        bool typed;  // filter by the Number data type
        int withoutIndex;
        int withIndex;
    };
    const Case cases[] = {
        {"Lcl Translation", true, false, 1, 1},
        {"lcl translation", false, false, 1, -1},  // the index never folds case
        {"lcl translation", true, false, -1, -1},
        {"Lcl Translation", true, true, -1, 1},    // the index has no type filter
        {"Intensity", true, true, 2, 2},
        {"Missing", false, false, -1, -1},
    };
    for (int indexed = 0; indexed < 2; ++indexed) {
        if (indexed) mClassRoot.BeginCreateOrFindProperty();
        for (const Case& c : cases) {
            const KRudPropertyHandle found =
                c.typed ? mClassRoot.FindTyped(c.name, mNumber, c.caseSensitive)
                        : mClassRoot.Find(c.name, c.caseSensitive);
            EXPECT_EQ(found.GetId(), indexed ? c.withIndex : c.withoutIndex)
                << c.name << " indexed=" << indexed;
        }
    }
    // Properties added while the index exists are found through it; a
    // duplicate name keeps the first id.
    const int added = mClassRoot.Add("Added", mNumber).GetId();
    mClassRoot.Add("Added", mNumber);
    EXPECT_EQ(mClassRoot.Find("Added", true).GetId(), added);
    EXPECT_EQ(vector.Find("Lcl Translation", true).GetId(), -1);  // keyed by parent
    mClassRoot.EndCreateOrFindProperty();
    EXPECT_EQ(mClassRoot.Find("lcl translation", false).GetId(), 1);
}

TEST_F(PropertyPageTest, HierarchyWalksInCreationOrder) {
    const KRudPropertyHandle a = mClassRoot.Add("A", mNumber);
    const KRudPropertyHandle b = mClassRoot.Add("B", mNumber);
    const KRudPropertyHandle b1 = KRudPropertyHandle(b).Add("B1", mNumber);
    const KRudPropertyHandle a1 = KRudPropertyHandle(a).Add("A1", mNumber);  // added later
    const KRudPropertyHandle a1x = KRudPropertyHandle(a1).Add("X", mNumber);

    std::vector<std::string> all;
    for (KRudPropertyHandle d = mClassRoot.GetFirstDescendent(); d.IsValid();
         d = mClassRoot.GetNextDescendent(d)) {
        all.push_back(d.GetName());
    }
    EXPECT_EQ(all, (std::vector<std::string>{"A", "B", "B1", "A1", "X"}));
    EXPECT_EQ(a.GetFirstDescendent(), a1);
    EXPECT_EQ(a.GetNextDescendent(a1), a1x);
    EXPECT_FALSE(a.GetNextDescendent(a1x).IsValid());
    EXPECT_EQ(a1x.GetParent(), a1);
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"A1"}));

    EXPECT_EQ(mClassRoot.FindHierarchical("A|A1|X", "|", true), a1x);
    EXPECT_EQ(mClassRoot.FindHierarchical("B|B1", "|", true), b1);
    EXPECT_EQ(mClassRoot.FindHierarchical("Z|A1", "|", true).GetId(), -1);
    EXPECT_EQ(mClassRoot.FindHierarchical("A|A1", nullptr, true).GetId(), -1);  // one name
    EXPECT_EQ(mClassRoot.FindHierarchical("A|A", "|", false).GetId(), -1);  // no prefix match
    EXPECT_EQ(mClassRoot.FindHierarchical("a|a1", "|", false), a1);
    mClassRoot.BeginCreateOrFindProperty();
    EXPECT_EQ(mClassRoot.FindHierarchical("A|A1|X", "|", true), a1x);
    EXPECT_EQ(mClassRoot.FindHierarchical("A|A", "|", true).GetId(), -1);
    mClassRoot.EndCreateOrFindProperty();
}

TEST_F(PropertyPageTest, CompoundDataTypeChildrenAreCopiedWithoutLabels) {
    KRudDataType compound = KRudDataType::KRudDataTypeFromName("Pair", eRUD_UNDEFINED);
    KRudPropertyHandle second = compound.Add("Second", mNumber);
    KRudPropertyHandle first = compound.Add("First", mVector);
    KRudPropertyHandle(first).Add("Inner", mNumber);  // not copied: only the data type's children
    KRudDataType inner = KRudDataType::KRudDataTypeFromName("Inner", eRUD_UNDEFINED);
    inner.Add("Deep", mNumber);
    compound.Add("Nested", inner);  // copied with the children of its own data type
    NumberOf(second) = 2.5;
    second.SetLabel("Label");
    second.SetUserTag(9);

    KRudPropertyHandle property = mClassRoot.Add("P", compound);
    EXPECT_EQ(property.GetDataType(), compound);
    EXPECT_EQ(ChildNames(property), (std::vector<std::string>{"Second", "First", "Nested"}));
    EXPECT_EQ(ChildNames(property.Find("Nested", true)), (std::vector<std::string>{"Deep"}));
    const KRudPropertyHandle copied = property.Find("Second", true);
    EXPECT_EQ(NumberOf(copied), 2.5);
    EXPECT_EQ(copied.GetDataType(), mNumber);
    EXPECT_STREQ(copied.GetLabel(), "");
    EXPECT_EQ(copied.GetUserTag(), 0);
    EXPECT_FALSE(property.Find("First", true).GetChild().IsValid());
    NumberOf(copied) = 7.0;
    EXPECT_EQ(NumberOf(second), 2.5);  // a copy, not a share
    compound.Destroy();
    inner.Destroy();
}

TEST_F(PropertyPageTest, DefinitionsAreSharedAlongTheChain) {
    KRudPropertyHandle speed = mClassRoot.Add("Speed", mNumber);
    MakeObjects();
    KRudPropertyHandle onA(mObjectA.GetPage(), speed.GetId());
    KRudPropertyHandle onB(mObjectB.GetPage(), speed.GetId());
    EXPECT_TRUE(onA.SetLabel("Velocity"));
    EXPECT_STREQ(onB.GetLabel(), "Velocity");
    EXPECT_STREQ(speed.GetLabel(), "Velocity");
    int marker = 0;
    EXPECT_TRUE(onB.SetUserDataPtr(&marker));
    EXPECT_EQ(onA.GetUserDataPtr(), &marker);
    EXPECT_FALSE(KRudPropertyHandle(mObjectA.GetPage(), 99).SetLabel("none"));
    EXPECT_FALSE(mObjectA.IsInstanceOfObjectPage());
}

TEST_F(PropertyPageTest, EnumerationTexts) {
    KRudPropertyHandle mode = mClassRoot.Add("Mode", mEnum);
    KRudPropertyHandle number = mClassRoot.Add("Number", mNumber);
    EXPECT_EQ(number.AddEnumValue("x"), -1);
    EXPECT_EQ(mode.AddEnumValue("Off"), 0);
    EXPECT_EQ(mode.AddEnumValue("On"), 1);
    EXPECT_EQ(mode.AddEnumValue("On"), -1);
    EXPECT_EQ(mode.GetEnumCount(), 2);
    EXPECT_STREQ(mode.GetEnumValue(1), "On");
    EXPECT_EQ(mode.GetEnumValue(-1), nullptr);
    EXPECT_EQ(mode.GetEnumValue(2), nullptr);
    EXPECT_EQ(number.GetEnumValue(0), nullptr);
    EXPECT_STREQ(KRudPropertyHandle(mClassRoot.GetPage(), 77).GetEnumValue(0), "");
}

TEST_F(PropertyPageTest, LimitsAreStoredInThePropertysType) {
    KRudPropertyHandle number = mClassRoot.Add("Number", mNumber);
    const int seven = 7;
    EXPECT_FALSE(number.HasLimit(0));
    ASSERT_TRUE(number.SetLimit(2, &seven, eRUD_INTEGER));
    EXPECT_TRUE(number.HasLimit(2));
    double max = 0.0;
    ASSERT_TRUE(number.GetLimit(2, &max, eRUD_NUMBER));
    EXPECT_EQ(max, 7.0);
    EXPECT_FALSE(number.GetLimit(0, &max, eRUD_NUMBER));
    EXPECT_FALSE(number.SetLimit(4, &seven, eRUD_INTEGER));
    EXPECT_FALSE(number.HasLimit(-1));
    // A type without storage holds no limits.
    EXPECT_FALSE(mClassRoot.SetLimit(0, &seven, eRUD_INTEGER));

    // A refused conversion creates no slot and keeps a slot's earlier value.
    void* blob = KRudTypeAllocate(eRUD_BLOB);
    EXPECT_FALSE(number.SetLimit(0, blob, eRUD_BLOB));
    EXPECT_FALSE(number.HasLimit(0));
    EXPECT_FALSE(number.SetLimit(2, blob, eRUD_BLOB));
    ASSERT_TRUE(number.GetLimit(2, &max, eRUD_NUMBER));
    EXPECT_EQ(max, 7.0);
    KRudTypeDeallocate(eRUD_BLOB, blob);
}

// A page that cannot grow adds nothing and keeps no entry it could not file
// (the sanitizer build reports any entry or reference left behind).
TEST_F(PropertyPageTest, FailedGrowthAddsNoEntry) {
    const KRudPropertyHandle speed = mClassRoot.Add("Speed", mNumber);
    const char* const fillers[] = {"F1", "F2", "F3"};
    for (const char* filler : fillers) mClassRoot.Add(filler, mNumber);
    MakeObjects();
    // The page's first entries live in the page itself: once these fill
    // them, its next insert grows.
    KRudPropertyPage* page = mObjectA.GetPage();
    for (const char* filler : fillers) {
        ASSERT_NE(page->GetOrCreateLocalEntry(mClassRoot.Find(filler, true).GetId(), false), nullptr);
    }
    KRudPropertyInfo* info = KRudPropertyInfo::Create("Own", mNumber.GetPage(), 0);
    KRudPropertyValue* value = KRudPropertyValue::Create(info->GetType());
    const int idEnd = page->GetIdEnd();

    KMemoryHooks failing = {};
    failing.mRealloc = [](void*, size_t) -> void* { return nullptr; };
    const KMemoryHooks previous = KSetMemoryHooks(failing);
    const int added = page->AddProperty(0, info, value, nullptr, true);
    KRudPropertyPageEntry* local = page->GetOrCreateLocalEntry(speed.GetId(), false);
    KSetMemoryHooks(previous);

    EXPECT_EQ(added, -1);
    EXPECT_EQ(local, nullptr);
    EXPECT_EQ(page->GetLocalEntry(speed.GetId()), nullptr);
    EXPECT_EQ(page->Find(0, "Own", nullptr, true), -1);
    EXPECT_EQ(page->GetIdEnd(), idEnd);
    info->Release();
    value->Release();
    EXPECT_NE(page->GetOrCreateLocalEntry(speed.GetId(), false), nullptr);
}

TEST_F(PropertyPageTest, DestroyingAnInstantiatedPageLeavesInstancesWhole) {
    KRudPropertyHandle speed = mClassRoot.Add("Speed", mNumber);
    NumberOf(speed) = 3.0;
    speed.SetLabel("Velocity");
    speed.GetPage()->GetLocalEntry(speed.GetId())->mFlags |= 0x0021;
    MakeObjects();
    KRudPropertyHandle onA(mObjectA.GetPage(), speed.GetId());
    mObjectA.Add("Own", mNumber);

    mClassRoot.Destroy();
    EXPECT_EQ(mObjectA.GetPage()->GetInstanceOf(), nullptr);
    EXPECT_STREQ(onA.GetName(), "Speed");
    EXPECT_EQ(onA.GetDataType(), mNumber);
    EXPECT_EQ(NumberOf(onA), 3.0);
    EXPECT_EQ(mObjectA.GetPage()->GetFlags(onA.GetId()), 0x0021u);
    EXPECT_STREQ(onA.GetLabel(), "");
    EXPECT_EQ(ChildNames(mObjectA), (std::vector<std::string>{"Speed", "Own"}));
    // The detached pages keep drawing from the shared counter.
    EXPECT_EQ(mObjectB.Add("Next", mNumber).GetId(), 3);
}

TEST_F(PropertyPageTest, DestroyingAnEntryRemovesOnlyThePagesOwn) {
    KRudPropertyHandle speed = mClassRoot.Add("Speed", mNumber);
    MakeObjects();
    KRudPropertyHandle inherited(mObjectA.GetPage(), speed.GetId());
    EXPECT_FALSE(inherited.Destroy());
    EXPECT_TRUE(inherited.IsValid());  // nothing of its own to remove
    EXPECT_STREQ(KRudPropertyHandle(mObjectB.GetPage(), speed.GetId()).GetName(), "Speed");

    KRudPropertyHandle own = mObjectA.Add("Own", mNumber);
    const int id = own.GetId();
    EXPECT_FALSE(own.Destroy());
    EXPECT_FALSE(own.IsValid());
    EXPECT_EQ(mObjectA.GetPage()->GetLocalEntry(id), nullptr);
    EXPECT_EQ(ChildNames(mObjectA), (std::vector<std::string>{"Speed"}));
}

// A property destroyed while the name index is active leaves the index: its
// name finds nothing (rather than the freed entry), a property made again
// under that name is found, and a duplicate made earlier takes the name over.
TEST_F(PropertyPageTest, NameIndexForgetsDestroyedProperties) {
    mClassRoot.BeginCreateOrFindProperty();
    KRudPropertyHandle first = mClassRoot.Add("A", mNumber);
    first.Destroy();
    EXPECT_EQ(mClassRoot.Find("A", true).GetId(), -1);

    KRudPropertyHandle again = mClassRoot.Add("A", mNumber);
    const int againId = again.GetId();
    const int duplicate = mClassRoot.Add("A", mNumber).GetId();
    EXPECT_EQ(mClassRoot.Find("A", true).GetId(), againId);
    again.Destroy();
    EXPECT_EQ(mClassRoot.Find("A", true).GetId(), duplicate);
    mClassRoot.EndCreateOrFindProperty();
    EXPECT_EQ(mClassRoot.Find("A", true).GetId(), duplicate);
}

// When the index cannot take a name it is dropped: look-ups walk the
// children and still find every property.
TEST_F(PropertyPageTest, NameIndexThatCannotGrowGivesWayToTheWalk) {
    const int kept = mClassRoot.Add("Kept", mNumber).GetId();
    // Past the entries that live in the page itself, its entries take a
    // heap block with room for many.
    for (const char* filler : {"F1", "F2", "F3"}) mClassRoot.Add(filler, mNumber);
    mClassRoot.BeginCreateOrFindProperty();
    // No array can grow: the page's entries have room for a few more, the
    // index (sized to the names it holds) soon has none.
    const char* const names[] = {"U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8"};
    int added[8];
    KMemoryHooks failing = {};
    failing.mMalloc = [](size_t) -> void* { return nullptr; };
    failing.mRealloc = [](void*, size_t) -> void* { return nullptr; };
    for (int i = 0; i < 8; ++i) {
        KRudPropertyInfo* info = KRudPropertyInfo::Create(names[i], mNumber.GetPage(), 0);
        const KMemoryHooks previous = KSetMemoryHooks(failing);
        added[i] = mClassRoot.GetPage()->AddProperty(0, info, nullptr, nullptr, false);
        KSetMemoryHooks(previous);
        info->Release();
        ASSERT_GE(added[i], 0) << names[i];
    }
    EXPECT_FALSE(mClassRoot.GetPage()->HasNameIndex());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mClassRoot.Find(names[i], true).GetId(), added[i]) << names[i];
    EXPECT_EQ(mClassRoot.Find("kept", false).GetId(), kept);
    mClassRoot.EndCreateOrFindProperty();
}

// Object pages take their name index from the class root while they name
// nothing themselves; every look-up answers as the walk would, also after
// the class root gains or loses a property between objects and for an
// object with a definition of its own.
TEST_F(PropertyPageTest, ObjectNameIndexFollowsTheClassRoot) {
    KRudPropertyHandle a = mClassRoot.Add("A", mNumber);
    KRudPropertyHandle(a).Add("X", mNumber);
    mClassRoot.Add("A", mNumber);  // a duplicate: the first id keeps the name
    KRudPropertyHandle b = mClassRoot.Add("B", mVector);
    MakeObjects();
    const double value = 2.0;
    KRudPropertyHandle(mObjectA.GetPage(), a.GetId()).Set(&value, eRUD_NUMBER, false);

    const char* const names[] = {"A", "B", "C", "Own", "X"};
    auto expectIndexMatchesWalk = [&](KRudPropertyHandle object, const char* step) {
        const KRudPropertyHandle parents[] = {object, KRudPropertyHandle(object.GetPage(), a.GetId())};
        std::vector<int> walked;
        for (const KRudPropertyHandle& parent : parents)
            for (const char* name : names) walked.push_back(parent.Find(name, true).GetId());
        object.BeginCreateOrFindProperty();
        size_t i = 0;
        for (const KRudPropertyHandle& parent : parents)
            for (const char* name : names)
                EXPECT_EQ(parent.Find(name, true).GetId(), walked[i++]) << step << " " << name;
        object.EndCreateOrFindProperty();
    };
    expectIndexMatchesWalk(mObjectA, "first object");
    mClassRoot.Add("C", mNumber);
    expectIndexMatchesWalk(mObjectB, "class gained C");
    EXPECT_GE(mObjectB.Find("C", true).GetId(), 0);
    b.Destroy();
    expectIndexMatchesWalk(mObjectA, "class lost B");
    EXPECT_EQ(mObjectA.Find("B", true).GetId(), -1);
    const int own = mObjectB.Add("Own", mNumber).GetId();
    expectIndexMatchesWalk(mObjectB, "object named Own");
    EXPECT_EQ(mObjectB.Find("Own", true).GetId(), own);
    EXPECT_EQ(mObjectA.Find("Own", true).GetId(), -1);
}

// Objects of a class read one index while they name nothing themselves, and
// look their names up in any order: whatever order an earlier object used,
// each look-up answers as the walk does. A property an object names during
// its look-ups is found by that object only, not by another object reading
// the same index at the same time, nor by the class.
TEST_F(PropertyPageTest, ObjectsLookUpInAnyOrderAndNameTheirOwnAlone) {
    KRudPropertyHandle a = mClassRoot.Add("A", mNumber);
    KRudPropertyHandle(a).Add("X", mNumber);
    mClassRoot.Add("B", mVector);
    MakeObjects();
    KRudPropertyHandle third = KRudPropertyHandle::CreatePage(mClassRoot);

    struct LookUp {
        bool underA;
        const char* name;
    };
    const std::vector<std::vector<LookUp>> orders = {
        {{false, "A"}, {false, "B"}, {true, "X"}, {false, "Missing"}},
        {{true, "X"}, {false, "Missing"}, {false, "B"}, {false, "A"}},
        {{false, "B"}, {false, "B"}, {true, "A"}, {false, "X"}, {false, "A"}},
        {{false, "A"}},
        // Where earlier bursts missed a name: a present name, the same name
        // under a parent that has it, and absent names either side of a key.
        {{false, "Missing"}, {false, "0"}, {false, "Zz"}, {true, "X"}},
        {{false, "C"}, {false, "A"}, {false, "Ab"}, {false, "B"}},
    };
    for (size_t o = 0; o < orders.size(); ++o) {
        for (KRudPropertyHandle object : {mObjectA, mObjectB, third}) {
            std::vector<int> walked;
            for (const LookUp& l : orders[o]) {
                const KRudPropertyHandle parent(object.GetPage(), l.underA ? a.GetId() : 0);
                walked.push_back(parent.Find(l.name, true).GetId());
            }
            object.BeginCreateOrFindProperty();
            for (size_t i = 0; i < orders[o].size(); ++i) {
                const LookUp& l = orders[o][i];
                const KRudPropertyHandle parent(object.GetPage(), l.underA ? a.GetId() : 0);
                EXPECT_EQ(parent.Find(l.name, true).GetId(), walked[i])
                    << "order " << o << ", look-up " << i << " (" << l.name << ")";
            }
            object.EndCreateOrFindProperty();
        }
    }

    mObjectA.BeginCreateOrFindProperty();
    mObjectB.BeginCreateOrFindProperty();
    const int own = mObjectA.Add("Own", mNumber).GetId();
    EXPECT_EQ(mObjectA.Find("Own", true).GetId(), own);
    EXPECT_EQ(mObjectA.Find("A", true).GetId(), a.GetId());
    EXPECT_EQ(mObjectB.Find("Own", true).GetId(), -1);
    EXPECT_EQ(mObjectB.Find("A", true).GetId(), a.GetId());
    mObjectB.EndCreateOrFindProperty();
    mObjectA.EndCreateOrFindProperty();
    for (KRudPropertyHandle other : {mObjectB, third, mClassRoot}) {
        EXPECT_EQ(other.Find("Own", true).GetId(), -1);
        other.BeginCreateOrFindProperty();
        EXPECT_EQ(other.Find("Own", true).GetId(), -1);
        other.EndCreateOrFindProperty();
    }
    EXPECT_EQ(mObjectA.Find("Own", true).GetId(), own);
    third.Destroy();
}

// Without a look-up burst an object that names nothing itself finds exact
// names through its class's index; every answer is the walk's: the first
// child of that name and, with a type filter, the first of that type.
TEST_F(PropertyPageTest, ObjectFindsWithoutIndexAnswerAsTheWalk) {
    const int number = mClassRoot.Add("Twice", mNumber).GetId();
    const int vector = mClassRoot.Add("Twice", mVector).GetId();
    const int upper = mClassRoot.Add("Case", mNumber).GetId();
    MakeObjects();
    const double value = 3.0;
    KRudPropertyHandle(mObjectA.GetPage(), number).Set(&value, eRUD_NUMBER, false);

    struct Case {
        const char* name;
        bool caseSensitive;
        const KRudDataType* type;
        int expected;
    };
    const Case cases[] = {
        {"Twice", true, nullptr, number},
        {"Twice", true, &mNumber, number},
        {"Twice", true, &mVector, vector},  // a later child of the same name
        {"Twice", true, &mEnum, -1},
        {"case", false, nullptr, upper},
        {"case", true, nullptr, -1},
        {"Missing", true, nullptr, -1},
    };
    auto expectCases = [&](const KRudPropertyHandle& object, const char* step) {
        for (const Case& c : cases) {
            const KRudPropertyHandle found = c.type ? object.FindTyped(c.name, *c.type, c.caseSensitive)
                                                    : object.Find(c.name, c.caseSensitive);
            EXPECT_EQ(found.GetId(), c.expected) << step << ": " << c.name;
        }
    };
    expectCases(mObjectA, "object with a value");
    expectCases(mObjectB, "untouched object");

    const int late = mClassRoot.Add("Late", mNumber).GetId();
    EXPECT_EQ(mObjectB.Find("Late", true).GetId(), late);
    const int own = mObjectA.Add("Own", mNumber).GetId();
    expectCases(mObjectA, "object naming its own");
    EXPECT_EQ(mObjectA.Find("Own", true).GetId(), own);
    EXPECT_EQ(mObjectB.Find("Own", true).GetId(), -1);
    EXPECT_EQ(mClassRoot.Find("Own", true).GetId(), -1);
}

// Finding the values of a range of ids in one pass answers as a search per
// id: local values before inherited ones, ids without a value or unknown to
// the chain give null, whatever the range covers and whether a page holds
// it in one unbroken run or with gaps. A range ending before it starts
// writes nothing.
TEST_F(PropertyPageTest, FindValuesAnswersAsFindValuePerId) {
    std::vector<int> ids;
    for (const char* name : {"A", "B", "C", "D", "E"}) ids.push_back(mClassRoot.Add(name, mNumber).GetId());
    MakeObjects();
    const double value = 2.0;
    KRudPropertyHandle(mObjectA.GetPage(), ids[1]).Set(&value, eRUD_NUMBER, false);
    KRudPropertyHandle(mObjectA.GetPage(), ids[4]).Set(&value, eRUD_NUMBER, false);
    const int own = mObjectA.Add("Own", mNumber).GetId();
    const int unknown = own + 10;
    const std::vector<std::pair<int, int>> ranges = {
        {ids[0], own}, {ids[1], ids[4]}, {0, unknown}, {unknown, unknown},
        {ids[4], unknown}, {ids[0], ids[2]}, {ids[3], ids[3]}, {ids[2], ids[1]},
    };
    const auto expectAsFindValue = [&](const char* step) {
        for (const KRudPropertyHandle* page : {&mObjectA, &mObjectB, &mClassRoot}) {
            for (const auto& [first, last] : ranges) {
                const size_t count = last >= first ? size_t(last - first + 1) : 0;
                // One spare slot past the range, which must keep an address
                // no value has.
                KRudPropertyValue* const untouched = reinterpret_cast<KRudPropertyValue*>(&ids);
                std::vector<KRudPropertyValue*> found(count + 1, untouched);
                page->GetPage()->FindValues(first, last, found.data());
                for (size_t i = 0; i < count; ++i)
                    EXPECT_EQ(found[i], page->GetPage()->FindValue(first + int(i)))
                        << step << ", id " << first + int(i);
                EXPECT_EQ(found[count], untouched) << step << ", range " << first << " to " << last;
            }
        }
    };
    expectAsFindValue("class run");
    for (int id : ids) KRudPropertyHandle(mObjectB.GetPage(), id).Set(&value, eRUD_NUMBER, false);
    expectAsFindValue("object run");
    KRudPropertyHandle(mClassRoot.GetPage(), ids[2]).Destroy();
    ASSERT_EQ(mClassRoot.GetPage()->FindValue(ids[2]), nullptr);
    expectAsFindValue("class run with a gap");
    EXPECT_NE(mObjectA.GetPage()->FindValue(ids[1]), mClassRoot.GetPage()->FindValue(ids[1]));
}

// An object page keeps its first entries inside itself and further ones on
// the heap. For as many own entries as fit, one more and well beyond, half
// of them properties the object adds, half values over the class's: the
// values read the same after entries leave and come back (reusing the
// page's room), and after the page pushes everything into the class root
// (which takes the added properties over) and goes.
TEST_F(PropertyPageTest, OwnEntriesKeepTheirValuesWhereverTheyAreStored) {
    constexpr int kClassProperties = 4;
    std::vector<KRudPropertyHandle> onRoot;
    for (int i = 0; i < kClassProperties; ++i) {
        onRoot.push_back(mClassRoot.Add(("P" + std::to_string(i)).c_str(), mNumber));
    }
    for (const int ownCount : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(ownCount);
        for (const KRudPropertyHandle& property : onRoot) NumberOf(property) = -1.0;
        MakeObjects();
        std::vector<std::pair<int, double>> expected;  // id, value
        for (const KRudPropertyHandle& property : onRoot) expected.emplace_back(property.GetId(), -1.0);
        auto write = [&](int id, double value) {
            ASSERT_TRUE(KRudPropertyHandle(mObjectA.GetPage(), id).Set(&value, eRUD_NUMBER, false));
            for (auto& idValue : expected) {
                if (idValue.first == id) idValue.second = value;
            }
        };
        auto expectValues = [&](const KRudPropertyHandle& page) {
            for (const auto& idValue : expected) {
                EXPECT_EQ(NumberOf(KRudPropertyHandle(page.GetPage(), idValue.first)), idValue.second)
                    << "id " << idValue.first;
            }
        };
        for (int i = 0; i < ownCount; ++i) {
            if (i % 2 == 0) {
                const int id = mObjectA.Add(("Own" + std::to_string(i)).c_str(), mNumber).GetId();
                expected.emplace_back(id, 0.0);
                write(id, 10.0 + i);
            } else {
                write(onRoot[i / 2].GetId(), 10.0 + i);
            }
        }
        for (int i = 1; i < ownCount; i += 2) {
            EXPECT_FALSE(KRudPropertyHandle(mObjectA.GetPage(), onRoot[i / 2].GetId()).Destroy());
            write(onRoot[i / 2].GetId(), -1.0);
        }
        expectValues(mObjectA);
        for (int i = 1; i < ownCount; i += 2) write(onRoot[i / 2].GetId(), 20.0 + i);
        expectValues(mObjectA);
        const std::vector<std::string> names = ChildNames(mObjectA);

        ASSERT_TRUE(mObjectA.PushPropertiesToInstanceOf());
        mObjectA.Destroy();
        EXPECT_EQ(ChildNames(mClassRoot), names);
        expectValues(mClassRoot);
        expectValues(mObjectB);
        mObjectB.Destroy();
    }
}

// A value record lives while any reference to it does, whatever its size
// (small records share slabs, a matrix's takes a heap block): records a
// destroyed page shared keep their contents and go back from another
// thread (the sanitizer build reports a record read after its storage went
// back, or never returned).
TEST_F(PropertyPageTest, SharedValuesOutliveTheirPageAtEverySize) {
    struct Case {
        int type;
        size_t bytes;
    };
    const Case cases[] = {
        {eRUD_INTEGER, 4}, {eRUD_NUMBER, 8}, {eRUD_VECTOR, 24}, {eRUD_VECTOR4, 32}, {eRUD_MATRIX, 128},
    };
    MakeObjects();
    std::vector<KRudPropertyValue*> shared;
    for (const Case& c : cases) {
        const std::string name = "V" + std::to_string(c.type);
        KRudPropertyInfo* info = KRudPropertyInfo::Create(name.c_str(), nullptr, c.type);
        KRudPropertyValue* value = KRudPropertyValue::Create(c.type);
        ASSERT_NE(value->GetStorage(), nullptr) << c.type;
        std::memset(value->GetStorage(), c.type, c.bytes);
        ASSERT_GE(mObjectA.GetPage()->AddProperty(0, info, value, nullptr, false), 0);
        info->Release();
        shared.push_back(value);
    }
    mObjectA.Destroy();
    std::thread([&] {
        for (size_t i = 0; i < shared.size(); ++i) {
            const auto* bytes = static_cast<const unsigned char*>(shared[i]->GetStorage());
            EXPECT_EQ(std::count(bytes, bytes + cases[i].bytes, cases[i].type), long(cases[i].bytes))
                << cases[i].type;
            shared[i]->Release();
        }
    }).join();
}

// Caches keep a page's address with its revision; a page made where a
// destroyed one lived must not match what was kept of that one, even when
// both saw the same number of changes.
TEST_F(PropertyPageTest, RevisionsNeverRepeatAcrossPages) {
    std::set<uint64_t> seen;
    for (int i = 0; i < 64; ++i) {
        KRudPropertyHandle page = KRudPropertyHandle::CreatePage("Page", eRUD_UNDEFINED);
        const uint64_t made = page.GetPage()->GetRevision();
        page.Add("Value", mNumber);
        const uint64_t changed = page.GetPage()->GetRevision();
        EXPECT_NE(made, changed);
        EXPECT_TRUE(seen.insert(made).second) << "page " << i;
        EXPECT_TRUE(seen.insert(changed).second) << "page " << i;
        page.Destroy();
    }
}
