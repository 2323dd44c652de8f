// Objects of a class made from its class root bind their property members
// from rows recorded on an earlier object when the class allows it (the
// first one, as it builds the class root, or the first to find the rows out
// of date): every built-in node, node-attribute and surface material class
// is checked here against objects built the long way (ConstructProperties
// run), before and after the class root changes, for copies and after the
// class root goes and comes back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudproceduralgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/krudplugins/nodes/krudlodgroup.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudclassidinfo.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

struct ClassRow {
    const char* mName;
    const KRudClassId* mClassId;
    size_t mSize;
    bool mBoundByTable;  // the class declares KRUD_PROPERTIES_BOUND_BY_TABLE
};

template <class T>
ClassRow Row(const char* name, bool boundByTable)
{
    return ClassRow{name, &T::ClassId, sizeof(T), boundByTable};
}

const std::vector<ClassRow>& Classes()
{
    static const std::vector<ClassRow> rows = {
        Row<KRudNode>("KRudNode", true),
        Row<KRudNull>("KRudNull", true),
        Row<KRudMarker>("KRudMarker", true),
        Row<KRudSkeleton>("KRudSkeleton", true),
        Row<KRudLight>("KRudLight", true),
        Row<KRudCamera>("KRudCamera", true),
        Row<KRudCameraStereo>("KRudCameraStereo", false),
        Row<KRudCameraSwitcher>("KRudCameraSwitcher", true),
        Row<KRudLodGroup>("KRudLodGroup", false),
        Row<KRudOpticalReference>("KRudOpticalReference", false),
        Row<KRudMesh>("KRudMesh", false),
        Row<KRudNurb>("KRudNurb", false),
        Row<KRudNurbsCurve>("KRudNurbsCurve", false),
        Row<KRudNurbsSurface>("KRudNurbsSurface", false),
        Row<KRudPatch>("KRudPatch", false),
        Row<KRudSubdiv>("KRudSubdiv", false),
        Row<KRudTrimNurbsSurface>("KRudTrimNurbsSurface", false),
        Row<KRudBoundary>("KRudBoundary", false),
        Row<KRudProceduralGeometry>("KRudProceduralGeometry", false),
        Row<KRudSurfaceMaterial>("KRudSurfaceMaterial", true),
        Row<KRudSurfaceLambert>("KRudSurfaceLambert", true),
        Row<KRudSurfacePhong>("KRudSurfacePhong", true),
    };
    return rows;
}

// The id of a property the class root defines; "own" for one defined by an
// object's page (the object's or its source's), whose id is that object's
// alone.
std::string Id(const KRudPropertyHandle& handle)
{
    for (const KRudPropertyPage* page = handle.GetPage(); page->GetInstanceOf();
         page = page->GetInstanceOf()) {
        const KRudPropertyPageEntry* entry = page->GetLocalEntry(handle.GetId());
        if (entry && entry->mInfo)
            return "own";
    }
    return std::to_string(handle.GetId());
}

// The handles found in the object's bytes that point into its own page:
// "offset:id" for each, in offset order. Every property member bound to the
// object shows here, whatever its name.
std::vector<std::string> BoundMembers(const KRudObject* object, size_t size)
{
    const char* start = static_cast<const char*>(dynamic_cast<const void*>(object));
    const KRudPropertyPage* page = object->GetRootProperty().GetPage();
    std::vector<std::string> members;
    for (size_t offset = 0; offset + sizeof(KRudPropertyHandle) <= size;
         offset += alignof(KRudPropertyHandle)) {
        KRudPropertyHandle handle;
        std::memcpy(static_cast<void*>(&handle), start + offset, sizeof(handle));
        if (handle.GetPage() == page)
            members.push_back(std::to_string(offset) + ":" + Id(handle));
    }
    return members;
}

// One property as a line of text: name, id, data type, label, flags, whether
// the flags and value are the object's own, enumeration words, limits.
std::string Describe(const KRudProperty& property)
{
    std::string text = property.GetHierarchicalName().Buffer();
    text += " #" + Id(property.GetHandle());
    text += " type " + std::string(property.GetPropertyDataType().GetName());
    text += " label '" + std::string(property.GetLabel().Buffer()) + "'";
    text += " flags " + std::to_string(property.GetHandle().GetFlags());
    text += property.IsFlagOverridden(0xFFFF) ? " own-flags" : "";
    text += property.IsValueInherited() ? " inherited" : " own-value";
    text += property.IsValueModified() ? " modified" : "";
    for (int i = 0; i < property.GetEnumCount(); ++i)
        text += std::string(" |") + property.GetEnumValue(i);
    if (property.HasMinLimit())
        text += " min " + std::to_string(property.GetMinLimit());
    if (property.HasMaxLimit())
        text += " max " + std::to_string(property.GetMaxLimit());
    return text;
}

// An object's properties in id order, those its class root defines first,
// then those its own page defines (made per object, with ids of their own).
std::vector<KRudProperty> Properties(const KRudObject* object)
{
    std::vector<KRudProperty> classDefined, ownDefined;
    for (KRudProperty p = object->GetFirstProperty(); p.IsValid(); p = object->GetNextProperty(p))
        (Id(p.GetHandle()) == "own" ? ownDefined : classDefined).push_back(p);
    classDefined.insert(classDefined.end(), ownDefined.begin(), ownDefined.end());
    return classDefined;
}

// Compares everything an object shows of its properties with another
// object of the same class made the same way: the same properties in the
// same order, equal values, the same members bound, the same update id.
void ExpectSameProperties(const KRudObject* expected, const KRudObject* actual, size_t size)
{
    const std::vector<KRudProperty> a = Properties(expected);
    const std::vector<KRudProperty> b = Properties(actual);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(Describe(a[i]), Describe(b[i]));
        // References hold no value: they compare unequal even to themselves.
        EXPECT_EQ(a[i].CompareValue(b[i]), a[i].CompareValue(a[i])) << Describe(a[i]);
    }
    EXPECT_EQ(BoundMembers(expected, size), BoundMembers(actual, size));
    EXPECT_EQ(expected->GetUpdateId(0), actual->GetUpdateId(0));
}

class PropertyBindingsTest : public SceneManagerTest {
protected:
    KRudObject* Make(const ClassRow& row, const char* name, KRudObject* source = nullptr)
    {
        KRudObject* object = row.mClassId->CreateObject(mManager, name, source);
        if (object)
            object->SetRuntimeClassId(*row.mClassId);
        return object;
    }

    // The class's rows are current for its class root page.
    static bool Bound(const ClassRow& row)
    {
        const KRudPropertyHandle* root = row.mClassId->GetClassRootProperty();
        return root->IsValid() &&
               row.mClassId->GetInfo()->mPropertyBindings.IsCurrentFor(*root->GetPage());
    }
};

TEST_F(PropertyBindingsTest, TableBoundObjectsMatchTheLongWay)
{
    for (const ClassRow& row : Classes()) {
        SCOPED_TRACE(row.mName);
        ASSERT_TRUE(row.mClassId->IsValid());
        // The first object records the rows as it builds the class root.
        KRudObject* first = Make(row, "first");
        ASSERT_TRUE(first);
        EXPECT_EQ(Bound(row), row.mBoundByTable);
        KRudObject* boundByFirst = Make(row, "bound by the first's rows");
        // Without rows the next object takes the long way and records them.
        row.mClassId->GetInfo()->mPropertyBindings.Clear();
        KRudObject* longWay = Make(row, "long way");
        ASSERT_TRUE(boundByFirst && longWay);
        EXPECT_EQ(Bound(row), row.mBoundByTable);
        ExpectSameProperties(longWay, boundByFirst, row.mSize);
        // A user property of one object stays that object's.
        KRudObject* withUserProperty = Make(row, "with a user property");
        ASSERT_TRUE(withUserProperty);
        ASSERT_TRUE(KRudProperty::CreateOnObject(withUserProperty, "UserProperty",
                                                 KRudGetDataType(eDT_NUMBER))
                        .IsValid());
        EXPECT_EQ(Bound(row), row.mBoundByTable);
        KRudObject* bound = Make(row, "bound");
        ASSERT_TRUE(bound);
        EXPECT_FALSE(bound->FindProperty("UserProperty").IsValid());
        ExpectSameProperties(longWay, bound, row.mSize);
        // The first object wrote the defaults: only its members compare.
        EXPECT_EQ(BoundMembers(first, row.mSize), BoundMembers(bound, row.mSize));
        EXPECT_FALSE(BoundMembers(bound, row.mSize).empty());

        // A property added to the class root shows on every object; the
        // rows no longer hold until the next object has taken the long way.
        KRudProperty extra = KRudProperty::Create(KRudProperty(bound->GetClassRootProperty()),
                                                  "AddedToClassRoot",
                                                  KRudGetDataType(eDT_NUMBER));
        ASSERT_TRUE(extra.IsValid());
        EXPECT_FALSE(Bound(row));
        KRudObject* longWayAfter = Make(row, "long way after");
        EXPECT_EQ(Bound(row), row.mBoundByTable);
        KRudObject* boundAfter = Make(row, "bound after");
        ASSERT_TRUE(longWayAfter && boundAfter);
        ExpectSameProperties(longWayAfter, boundAfter, row.mSize);
        ExpectSameProperties(longWay, boundAfter, row.mSize);
        EXPECT_TRUE(boundAfter->FindProperty("AddedToClassRoot").IsValid());

        // Copies instantiate their source's page, bound or not.
        KRudObject* copyOfBound = Make(row, "copy of bound", bound);
        KRudObject* copyOfLongWay = Make(row, "copy of long way", longWay);
        ASSERT_TRUE(copyOfBound && copyOfLongWay);
        ExpectSameProperties(copyOfLongWay, copyOfBound, row.mSize);

        for (KRudObject* object : {first, boundByFirst, longWay, withUserProperty, bound,
                                   longWayAfter, boundAfter, copyOfBound, copyOfLongWay})
            object->Destroy();
        EXPECT_FALSE(row.mClassId->GetClassRootProperty()->IsValid());

        // A class root made afresh: recorded afresh by its first object.
        KRudObject* again[3] = {Make(row, "a"), Make(row, "b"), Make(row, "c")};
        ASSERT_TRUE(again[0] && again[1] && again[2]);
        EXPECT_EQ(Bound(row), row.mBoundByTable);
        EXPECT_FALSE(again[2]->FindProperty("AddedToClassRoot").IsValid());
        ExpectSameProperties(again[1], again[2], row.mSize);
        EXPECT_EQ(BoundMembers(again[0], row.mSize), BoundMembers(again[1], row.mSize));
        row.mClassId->GetInfo()->mPropertyBindings.Clear();
        KRudObject* longWayAgain = Make(row, "long way again");
        ASSERT_TRUE(longWayAgain);
        ExpectSameProperties(longWayAgain, again[1], row.mSize);
        for (KRudObject* object : again)
            object->Destroy();
        longWayAgain->Destroy();
    }
}

// A property removed from the class root is made again on each later
// object, with its default, as the long way makes it: no row stands for it.
TEST_F(PropertyBindingsTest, APropertyRemovedFromTheClassRootIsMadeAgain)
{
    KRudNull* nulls[3] = {KRudNull::Create(mManager, "a"), KRudNull::Create(mManager, "b"),
                          KRudNull::Create(mManager, "c")};
    KRudProperty(nulls[2]->GetClassRootProperty()).Find("Size").Destroy();
    EXPECT_FALSE(nulls[2]->FindProperty("Size").IsValid());
    KRudNull* later[2] = {KRudNull::Create(mManager, "d"), KRudNull::Create(mManager, "e")};
    for (KRudNull* object : later) {
        ASSERT_TRUE(object->mSize.IsValid());
        EXPECT_EQ(object->mSize.GetHandle().GetPage(), object->GetRootProperty().GetPage());
        EXPECT_EQ(object->mSize.Get(), 100.0);
        EXPECT_EQ(object->FindProperty("Size"), object->mSize);
    }
    ExpectSameProperties(later[0], later[1], sizeof(KRudNull));
    for (KRudNull* object : nulls)
        object->Destroy();
    for (KRudNull* object : later)
        object->Destroy();
}

// A class deriving from one that binds by table, whose properties depend on
// each object, takes the long way: it does not name itself.
class PerObjectNull : public KRudNull {
    KRUD_OBJECT_DECLARE(PerObjectNull)

public:
    KRudTypedProperty<rudDouble1> mOwn;

protected:
    PerObjectNull(KRudObjectRegistrar* manager, const char* name) : KRudNull(manager, name) {}

    bool ConstructProperties(bool forceSet) override
    {
        KRudNull::ConstructProperties(forceSet);
        const std::string name = std::string("Own") + GetName();
        mOwn.StaticInit(this, name.c_str(), KRudGetDataType(eDT_NUMBER), 1.0, forceSet);
        return true;
    }
};
KRudClassId PerObjectNull::ClassId;

TEST_F(PropertyBindingsTest, ADerivedClassWithPerObjectPropertiesTakesTheLongWay)
{
    PerObjectNull::ClassId = mManager->RegisterClass("PerObjectNull", KRudNull::ClassId,
                                                     KRudAllocateObject<PerObjectNull>, nullptr,
                                                     nullptr);
    ASSERT_TRUE(PerObjectNull::ClassId.IsValid());
    std::vector<PerObjectNull*> objects;
    for (const char* name : {"a", "b", "c", "d"})
        objects.push_back(PerObjectNull::Create(mManager, name));
    for (PerObjectNull* object : objects) {
        SCOPED_TRACE(object->GetName());
        const std::string name = std::string("Own") + object->GetName();
        const KRudProperty own = object->FindProperty(name.c_str());
        ASSERT_TRUE(own.IsValid());
        EXPECT_EQ(object->mOwn, own);
        EXPECT_TRUE(object->mSize.IsValid());
        EXPECT_EQ(object->mSize, object->FindProperty("Size"));
    }
    EXPECT_FALSE(PerObjectNull::ClassId.GetInfo()->mPropertyBindings.IsCurrentFor(
        *PerObjectNull::ClassId.GetClassRootProperty()->GetPage()));
    for (PerObjectNull* object : objects)
        object->Destroy();
}

// A C++ class deriving from one that binds by table and sharing its class
// (no declaration of its own) shares its class root page and its rows too,
// yet binds a member of its own: its objects take the long way.
class NullWithExtra : public KRudNull {
public:
    NullWithExtra(KRudObjectRegistrar* manager, const char* name) : KRudNull(manager, name) {}

    KRudTypedProperty<rudDouble1> mExtra;

protected:
    bool ConstructProperties(bool forceSet) override
    {
        KRudNull::ConstructProperties(forceSet);
        mExtra.StaticInit(this, "Extra", KRudGetDataType(eDT_NUMBER), 2.0, forceSet);
        return true;
    }
};

TEST_F(PropertyBindingsTest, ADerivedTypeSharingItsBaseClassTakesTheLongWay)
{
    const KRudClassId withExtra = mManager->RegisterClass(
        "NullWithExtra", KRudNull::ClassId, KRudAllocateObject<NullWithExtra>, nullptr, nullptr);
    ASSERT_TRUE(withExtra.IsValid());
    KRudNull* nulls[3] = {KRudNull::Create(mManager, "a"), KRudNull::Create(mManager, "b"),
                          KRudNull::Create(mManager, "c")};
    auto* extra = static_cast<NullWithExtra*>(
        KRudObjectRegistrar::CreateClass(mManager, withExtra, "extra"));
    ASSERT_NE(extra, nullptr);
    ASSERT_EQ(extra->GetClassId(), KRudNull::ClassId);
    EXPECT_TRUE(extra->mExtra.IsValid());
    EXPECT_EQ(extra->mExtra, extra->FindProperty("Extra"));
    EXPECT_EQ(extra->mExtra.Get(), 2.0);
    EXPECT_EQ(extra->mSize, extra->FindProperty("Size"));
    extra->Destroy();
    for (KRudNull* object : nulls)
        object->Destroy();
}

}  // namespace
