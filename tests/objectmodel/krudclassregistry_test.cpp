/*
 * Checks how classes are registered, found, ordered and related, using a small tree of classes
 * that the fixture builds anew for each test. The registrar member brings in the built-in classes
 * when it is constructed, SetUp hangs the test tree under KRudObject, and the tests compare lookup
 * results with the handles SetUp stored. The tree is shared by all registries rather than owned by
 * one, so static calls and a second registry see the same classes. Later tests create objects
 * through the registrar and look at which class each object reports.
 */
#include "rudfilesdk/objectmodel/krudclassregistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "tests/objectmodel/krudtestregistrar.h"

using namespace rudsdk_20102;

namespace {

// The built-in classes and a small tree of stand-in classes
// under KRudObject:
//   Geometry ("Geometry", prefix "Geometry::") - Mesh - (no own prefix)
//   Constraint ("Constraint", prefix "Constraint::") - Aim ("Constraint"/"Aim")
//   GenericNode ("GenericNode", prefix set to "")
//   Abstract (no create function) - Widget (no create function)
class ClassRegistryTest : public ::testing::Test {
protected:
    // Parents come before their children, since each call needs the parent's finished handle.
    // TAbstract and TWidget bypass Register because that helper passes a create function, and
    // these two must have none.
    void SetUp() override {
        mGeometry = Register("TGeometry", KRudObject::ClassId, "Geometry", nullptr, "Geometry::");
        mMesh = Register("TMesh", mGeometry, nullptr, nullptr, nullptr);
        mConstraint = Register("TConstraint", KRudObject::ClassId, "Constraint", nullptr, "Constraint::");
        mAim = Register("TConstraintAim", mConstraint, "Constraint", "Aim", nullptr);
        mGenericNode = Register("TGenericNode", KRudObject::ClassId, "GenericNode", nullptr, "");
        mAbstract = mManager.mClasses.RegisterClass("TAbstract", KRudObject::ClassId, nullptr,
                                                   "TAbstract", nullptr);
        mWidget = mManager.mClasses.RegisterClass("TWidget", mAbstract, nullptr, nullptr, "TWidget");
    }
    KRudClassId Register(const char* name, const KRudClassId& parent, const char* type,
                         const char* subType, const char* prefix) {
        KRudClassId id = mManager.mClasses.RegisterClass(name, parent,
                                                         KRudAllocateObject<KRudObject>, type, subType);
        // A null prefix leaves the class without one of its own, so TMesh later reads "Geometry::"
        // from TGeometry. An empty string is still set, as for TGenericNode.
        if (prefix) id.SetObjectTypePrefix(prefix);
        return id;
    }

    // Constructed before SetUp runs, so KRudObject::ClassId is already usable there as a parent.
    KRudTestRegistrar mManager;
    KRudClassId mGeometry, mMesh, mConstraint, mAim, mGenericNode, mAbstract, mWidget;
};

std::vector<std::string> ClassNamesInWalkOrder() {
    std::vector<std::string> names;
    // A null handle asks for the first class and an invalid result ends the walk, so an empty tree
    // gives an empty list.
    for (KRudClassId id = KRudClassRegistry::GetNextClassId(KRudClassId()); id.IsValid();
         id = KRudClassRegistry::GetNextClassId(id)) {
        names.push_back(id.GetName());
    }
    return names;
}

}  // namespace

TEST_F(ClassRegistryTest, FindsClassesByNameAndByRudTypePair) {
    EXPECT_EQ(KRudClassRegistry::FindClass("TMesh"), mMesh);
    EXPECT_EQ(KRudClassRegistry::FindClass("KRudObject"), KRudObject::ClassId);
    EXPECT_FALSE(KRudClassRegistry::FindClass("TNoSuchClass").IsValid());
    EXPECT_FALSE(KRudClassRegistry::FindClass(nullptr).IsValid());

    const KRudClassRegistry& classes = mManager.mClasses;
    EXPECT_EQ(classes.FindRudFileClass("Object", ""), KRudObject::ClassId);
    EXPECT_EQ(classes.FindRudFileClass("Constraint", "Aim"), mAim);
    EXPECT_EQ(classes.FindRudFileClass("Constraint", ""), mConstraint);
    // A null subtype finds the same class as an empty one.
    EXPECT_EQ(classes.FindRudFileClass("Constraint", nullptr), mConstraint);
    // A class registered without a type name is not in the index.
    EXPECT_FALSE(classes.FindRudFileClass("", "").IsValid());
    EXPECT_FALSE(classes.FindRudFileClass("Model", "").IsValid());
    // Another registry (a second manager's) finds the same classes.
    KRudClassRegistry other;
    // This registry registered nothing itself, so the type pair must be found through shared data.
    EXPECT_EQ(other.FindRudFileClass("Constraint", "Aim"), mAim);
    EXPECT_FALSE(other.FindRudFileClass("Model", "").IsValid());
}

TEST_F(ClassRegistryTest, DuplicateRudTypePairsKeepTheFirstClass) {
    const KRudClassId pose = Register("TPose", KRudObject::ClassId, "Pose", nullptr, "Pose::");
    const KRudClassId characterPose =
        Register("TCharacterPose", KRudObject::ClassId, "Pose", nullptr, "Pose::");
    const KRudClassId collection =
        Register("TCollection", KRudObject::ClassId, "Collection", nullptr, "Collection::");
    // Here the clash is between parent and child, while the two poses above are siblings. In both
    // cases the class registered first keeps the pair.
    const KRudClassId selectionSet =
        Register("TSelectionSet", collection, "Collection", nullptr, "SelectionSet::");

    EXPECT_EQ(mManager.mClasses.FindRudFileClass("Pose", ""), pose);
    EXPECT_EQ(mManager.mClasses.FindRudFileClass("Collection", ""), collection);
    // The later classes are still registered by name, with their own prefix.
    EXPECT_EQ(KRudClassRegistry::FindClass("TCharacterPose"), characterPose);
    EXPECT_EQ(KRudClassRegistry::FindClass("TSelectionSet"), selectionSet);
    EXPECT_STREQ(selectionSet.GetObjectTypePrefix(), "SelectionSet::");
    // The class still reports its own type name, although looking up that name leads to its
    // parent.
    EXPECT_STREQ(selectionSet.GetRudFileTypeName(false), "Collection");
}

TEST_F(ClassRegistryTest, NextClassIdWalksEveryClassOnceInByteOrder) {
    for (const char* name : {"KrudConstraintCustom", "KRudBindingTable", "KRudBindingOperator",
                             "KRudFoo", "KRudZ"}) {
        Register(name, KRudObject::ClassId, nullptr, nullptr, nullptr);
    }
    const std::vector<std::string> names = ClassNamesInWalkOrder();
    // Upper case sorts before lower case in byte order, so "KRudZ" precedes
    // "KrudConstraintCustom"; ignoring case would put the latter before "KRudFoo". The list holds
    // the two built-in classes, the fixture's seven and the five added above, so a new built-in
    // class has to be added here too.
    const std::vector<std::string> expected = {
        "KRudBindingOperator", "KRudBindingTable", "KRudFoo", "KRudObject",
        "KRudObjectMetaData", "KRudZ",
        "KrudConstraintCustom", "TAbstract", "TConstraint", "TConstraintAim", "TGenericNode",
        "TGeometry", "TMesh", "TWidget"};
    EXPECT_EQ(names, expected);
}

TEST_F(ClassRegistryTest, DuplicateNameKeepsTheFirstClassAndFreesBothRecords) {
    const KRudClassId second = Register("TMesh", KRudObject::ClassId, nullptr, nullptr, nullptr);
    // Must stop here on failure: GetNextClassId takes a null handle as a request for the first
    // class, so the check on the second record below would test something else.
    ASSERT_TRUE(second.IsValid());
    EXPECT_NE(second, mMesh);
    EXPECT_EQ(KRudClassRegistry::FindClass("TMesh"), mMesh);
    // The second record is reached by no name, so the walk cannot go on from it.
    EXPECT_FALSE(KRudClassRegistry::GetNextClassId(second).IsValid());
    const std::vector<std::string> names = ClassNamesInWalkOrder();
    EXPECT_EQ(std::count(names.begin(), names.end(), "TMesh"), 1);
    // Unregistering frees the unreachable record as well (the leak checker
    // would report it otherwise).
}

TEST_F(ClassRegistryTest, UnregisterClassesEmptiesTheTree) {
    // The handles stored by SetUp belong to the tree removed here, so nothing after this call uses
    // them.
    KRudClassRegistry::UnregisterClasses();
    EXPECT_FALSE(KRudClassRegistry::FindClass("KRudObject").IsValid());
    // Asking for the first class shows that the whole tree is empty, not just that one name is
    // missing.
    EXPECT_FALSE(KRudClassRegistry::GetNextClassId(KRudClassId()).IsValid());
    // The next first manager registers afresh, with an index of its own.
    KRudClassRegistry next;
    KRudRegisterBuiltInClasses(next);
    EXPECT_EQ(KRudClassRegistry::FindClass("KRudObject"), KRudObject::ClassId);
    EXPECT_EQ(next.FindRudFileClass("Object", ""), KRudObject::ClassId);
}

TEST_F(ClassRegistryTest, IsAFollowsTheParentChain) {
    EXPECT_TRUE(mMesh.IsA(mMesh));
    EXPECT_TRUE(mMesh.IsA(mGeometry));
    EXPECT_TRUE(mMesh.IsA(KRudObject::ClassId));
    EXPECT_FALSE(mMesh.IsA(mConstraint));
    EXPECT_FALSE(mGeometry.IsA(mMesh));
    EXPECT_FALSE(KRudClassId().IsA(KRudObject::ClassId));
    EXPECT_FALSE(mMesh.IsA(KRudClassId()));
    // A null handle is not even itself, unlike a valid class.
    EXPECT_FALSE(KRudClassId().IsA(KRudClassId()));
}

// A line of classes deeper than a class keeps of its ancestors, with a
// branch off it past that depth.
TEST_F(ClassRegistryTest, IsAHoldsAlongLinesOfAnyDepth) {
    // Entry 0 is KRudObject and entry i is "TDeep" followed by i - 1, which gives 25 entries with
    // 24 as the last index.
    std::vector<KRudClassId> line{KRudObject::ClassId};
    for (int depth = 0; depth < 24; ++depth)
        line.push_back(Register(("TDeep" + std::to_string(depth)).c_str(), line.back(), nullptr,
                                nullptr, nullptr));
    for (size_t i = 0; i < line.size(); ++i) {
        // A class is each entry at or before its own place and none after it, so every pair is
        // tried in both directions.
        for (size_t j = 0; j < line.size(); ++j)
            EXPECT_EQ(line[i].IsA(line[j]), j <= i) << i << " " << j;
    }
    // The parent is TDeep19, so the branch sits at the same depth as line[21] without being
    // related to it by descent. Comparing depths alone would confuse the two.
    const KRudClassId branch = Register("TDeepBranch", line[20], nullptr, nullptr, nullptr);
    EXPECT_TRUE(branch.IsA(line[20]));
    EXPECT_TRUE(branch.IsA(line[2]));
    EXPECT_FALSE(branch.IsA(line[21]));
    EXPECT_FALSE(line[24].IsA(branch));
    EXPECT_FALSE(branch.IsA(mGeometry));
    EXPECT_FALSE(mMesh.IsA(line[1]));
}

TEST_F(ClassRegistryTest, TypeNamesAndPrefixesInheritAsDocumented) {
    struct Case {
        KRudClassId id;
        const char* ownType;
        const char* inheritedType;
        const char* subType;
        const char* prefix;
    };
    // TWidget has no type name of its own and takes "TAbstract" from its parent, while its subtype
    // is its own. TMesh and TConstraintAim were given no prefix and report their parent's.
    const Case cases[] = {
        {mMesh, "", "Geometry", "", "Geometry::"},
        {mAim, "Constraint", "Constraint", "Aim", "Constraint::"},
        {mGenericNode, "GenericNode", "GenericNode", "", ""},
        {mWidget, "", "TAbstract", "TWidget", ""},
        {KRudObject::ClassId, "Object", "Object", "", ""},
        {KRudClassId(), "", "", "", ""},
    };
    for (const Case& c : cases) {
        // The null handle's name is empty, so a failure in the last case shows a blank trace.
        SCOPED_TRACE(c.id.GetName());
        EXPECT_STREQ(c.id.GetRudFileTypeName(false), c.ownType);
        EXPECT_STREQ(c.id.GetRudFileTypeName(true), c.inheritedType);
        EXPECT_STREQ(c.id.GetRudFileSubTypeName(), c.subType);
        EXPECT_STREQ(c.id.GetObjectTypePrefix(), c.prefix);
    }
}

TEST_F(ClassRegistryTest, NullHandleGivesNeutralResults) {
    KRudClassId none;
    EXPECT_STREQ(none.GetName(), "");
    EXPECT_FALSE(none.SetRudFileTypeName("X"));
    EXPECT_FALSE(none.SetRudFileSubTypeName("X"));
    // Returns nothing to compare; the call just has to come back without touching a record.
    none.SetObjectTypePrefix("X::");
    EXPECT_EQ(none.GetClassRootProperty(), nullptr);
    EXPECT_EQ(none.IncInstanceRef(), 0);
    EXPECT_EQ(none.DecInstanceRef(), 0);
    EXPECT_EQ(none.CreateObject(&mManager, "x", nullptr), nullptr);
    EXPECT_EQ(KRudObjectRegistrar::CreateClass(&mManager, none, "x"), nullptr);
    // Neither refused creation may leave an object listed in the manager.
    EXPECT_EQ(mManager.mObjects.GetCount(), 0);
}

TEST_F(ClassRegistryTest, ClassWithoutCreateFunctionMakesItsNearestAncestorsObjects) {
    // TWidget and TAbstract have no create function, so the search climbs to KRudObject, whose
    // function makes the object. The object then carries two classes: the one that made it and the
    // one that was asked for.
    KRudObject* object = KRudObjectRegistrar::CreateClass(&mManager, mWidget, "w");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassId(), KRudObject::ClassId);
    EXPECT_EQ(object->GetRuntimeClassId(), mWidget);
    EXPECT_TRUE(object->IsRuntimePlug());
    EXPECT_TRUE(object->IsRuntime(mAbstract));
    // Is goes by the class that made the object, IsRuntime by the requested one, so the two
    // disagree about TAbstract.
    EXPECT_FALSE(object->Is(mAbstract));
    EXPECT_STREQ(object->GetTypeName().Buffer(), "TWidget");
    EXPECT_EQ(mManager.mObjects.Find(object), 0);

    // A root class without any create function makes nothing.
    KRudClassId orphan = mManager.mClasses.RegisterClass("TOrphan", KRudClassId(), nullptr, nullptr, nullptr);
    EXPECT_EQ(KRudObjectRegistrar::CreateClass(&mManager, orphan, "o"), nullptr);
    // The count covers the first object alone, so the failed creation added nothing.
    EXPECT_EQ(mManager.mObjects.GetCount(), 1);
}
