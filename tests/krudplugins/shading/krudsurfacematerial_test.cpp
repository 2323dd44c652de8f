/*
 * Checks the three material classes, from the plain surface material through Lambert to Phong:
 * their default values, their place in the class tree and in the manager's material list, and
 * their equality, copying and cloning. Values are mostly read by property name, so the same
 * helpers serve every class and a test can also show that a class lacks a property. Writes go
 * through the typed accessors, and the reads by name then confirm that both reach the same
 * property.
 */
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using MaterialTest = SceneManagerTest;

// The string is copied out before the temporary KString is destroyed at the end of the return
// statement; returning the bare buffer would leave a dangling pointer.
std::string ShadingModel(const KRudObject* material)
{
    return KRudGet<KString>(material->FindProperty("ShadingModel")).Buffer();
}

double Number(const KRudObject* material, const char* name)
{
    return KRudGet<rudDouble1>(material->FindProperty(name));
}

rudDouble3 Triple(const KRudObject* material, const char* name)
{
    return KRudGet<rudDouble3>(material->FindProperty(name));
}

// Builds the expected value for colours whose three components are equal, so that 0.8 stands for
// 0.8, 0.8, 0.8.
rudDouble3 Grey(double value)
{
    return rudDouble3{{value, value, value}};
}

TEST_F(MaterialTest, Defaults)
{
    // Each twice: the first object builds the class defaults, the second
    // inherits them.
    for (int round = 0; round < 2; ++round) {
        KRudSurfaceMaterial* material = KRudSurfaceMaterial::Create(mManager, "Material");
        KRudSurfaceLambert* lambert = KRudSurfaceLambert::Create(mManager, "Lambert");
        KRudSurfacePhong* phong = KRudSurfacePhong::Create(mManager, "Phong");
        ASSERT_TRUE(material && lambert && phong);
        EXPECT_EQ(ShadingModel(material), "Unknown");
        EXPECT_FALSE(KRudGet<rudBool1>(material->FindProperty("MultiLayer")));
        // The plain material has no colour properties; these begin with Lambert, as shininess
        // begins with Phong further down.
        EXPECT_FALSE(material->FindProperty("DiffuseColor").IsValid());

        EXPECT_EQ(ShadingModel(lambert), "Lambert");
        EXPECT_EQ(Triple(lambert, "DiffuseColor"), Grey(0.8));
        EXPECT_EQ(Triple(lambert, "AmbientColor"), Grey(0.2));
        EXPECT_EQ(Triple(lambert, "EmissiveColor"), Grey(0.0));
        EXPECT_EQ(Number(lambert, "TransparencyFactor"), 0.0);
        for (const char* factor : {"EmissiveFactor", "AmbientFactor", "DiffuseFactor", "BumpFactor",
                                   "DisplacementFactor"})
            EXPECT_EQ(Number(lambert, factor), 1.0) << factor;
        // DiffuseColor and Bump both hold three numbers, but their data types differ, and code
        // that selects properties by type depends on that.
        EXPECT_EQ(lambert->FindProperty("DiffuseColor").GetPropertyDataType(), KRudGetDataType(eDT_COLOR));
        EXPECT_EQ(lambert->FindProperty("Bump").GetPropertyDataType(), KRudGetDataType(eDT_VECTOR));
        EXPECT_FALSE(lambert->FindProperty("ShininessExponent").IsValid());

        EXPECT_EQ(ShadingModel(phong), "Phong");
        EXPECT_EQ(Number(phong, "ShininessExponent"), 20.0);
        EXPECT_EQ(Triple(phong, "SpecularColor"), Grey(0.2));
        EXPECT_EQ(Number(phong, "ReflectionFactor"), 1.0);
        // Phong derives from Lambert and keeps its defaults, beside the properties it adds.
        EXPECT_EQ(Triple(phong, "DiffuseColor"), Grey(0.8));
        EXPECT_EQ(phong->GetShininessExponent().Get(), 20.0);
    }
}

TEST_F(MaterialTest, ClassesAndTheManagersMaterialList)
{
    EXPECT_EQ(KRudSurfaceLambert::ClassId.GetParent(), KRudSurfaceMaterial::ClassId);
    EXPECT_EQ(KRudSurfacePhong::ClassId.GetParent(), KRudSurfaceLambert::ClassId);
    EXPECT_EQ(KRudSurfaceMaterial::ClassId.GetParent(), KRudShadingObject::ClassId);
    EXPECT_EQ(KRudShadingNode::ClassId.GetParent(), KRudShadingObject::ClassId);
    EXPECT_EQ(KRudShadingObject::ClassId.GetParent(), KRudTakeNodeContainer::ClassId);
    // The class is found by its type name with an empty second argument, which must give the plain
    // material and not one of its derived classes.
    EXPECT_EQ(mManager->FindRudFileClass("Material", ""), KRudSurfaceMaterial::ClassId);
    EXPECT_STREQ(KRudSurfacePhong::ClassId.GetObjectTypePrefix(), "Material::");

    // Held as base pointers, which is enough for comparing them with the materials the manager
    // returns.
    KRudSurfaceMaterial* lambert = KRudSurfaceLambert::Create(mManager, "Lambert");
    KRudSurfaceMaterial* phong = KRudSurfacePhong::Create(mManager, "Phong");
    // A shading node shares a base class with materials but is none, so the count below has to be
    // 2 and not 3.
    KRudShadingNode::Create(mManager, "Node");
    ASSERT_EQ(KRudSdkManager::GetMaterialCount(mManager), 2);
    EXPECT_EQ(KRudSdkManager::GetMaterial(mManager, 0), lambert);
    EXPECT_EQ(KRudSdkManager::GetMaterial(mManager, 1), phong);
    // A destroyed material leaves the manager's list by itself; no separate call removes it.
    lambert->Destroy();
    EXPECT_EQ(KRudSdkManager::GetMaterialCount(mManager), 1);
    EXPECT_STREQ(KRudSurfaceMaterial::sDiffuse, "DiffuseColor");
    EXPECT_STREQ(KRudSurfaceMaterial::sShininess, "ShininessExponent");
}

TEST_F(MaterialTest, IsEqualIsOneSided)
{
    KRudSurfaceLambert* a = KRudSurfaceLambert::Create(mManager, "A");
    KRudSurfaceLambert* b = KRudSurfaceLambert::Create(mManager, "B");
    KRudSurfacePhong* phong = KRudSurfacePhong::Create(mManager, "Phong");
    EXPECT_TRUE(a->IsEqual(*b));
    // Only A has the extra property. B finds everything it has in A and calls it equal, while A
    // misses "Extra" in B. A caller who needs full equality has to ask both ways.
    KRudProperty::CreateOnObject(a, "Extra", KRudGetDataType(eDT_NUMBER));
    EXPECT_TRUE(b->IsEqual(*a));
    EXPECT_FALSE(a->IsEqual(*b));
    EXPECT_FALSE(b->IsEqual(*phong));  // "ShadingModel" differs
    EXPECT_FALSE(phong->IsEqual(*b));

    const rudDouble3 red{{1.0, 0.0, 0.0}};
    KRudSurfaceLambert* c = KRudSurfaceLambert::Create(mManager, "C");
    // Set takes the address of the value with the type of the data stored there, so the two must
    // match: a rudDouble3 goes with eRUD_VECTOR.
    ASSERT_TRUE(c->GetDiffuseColor().Set(&red, eRUD_VECTOR));
    EXPECT_FALSE(b->IsEqual(*c));
}

TEST_F(MaterialTest, CopyAndClones)
{
    KRudSurfacePhong* source = KRudSurfacePhong::Create(mManager, "Shiny");
    const double shininess = 64.0;
    // 64 differs from the default of 20, so finding it in a clone or copy proves that the value
    // came across.
    ASSERT_TRUE(source->GetShininessExponent().Set(&shininess, eRUD_NUMBER));
    ASSERT_NE(source->CreateTakeNode("Take 001"), nullptr);
    KRudObject* container = KRudObject::Create(mManager, "Container");

    // Clone types outside 1 and 2 give null, even with a valid container.
    for (int type : {0, 3})
        EXPECT_EQ(source->Clone(container, type), nullptr) << type;
    for (int type : {1, 2}) {
        KRudSurfaceMaterial* clone = source->TypedClone(container, type);
        ASSERT_NE(clone, nullptr) << type;
        // The clone has the exact class of its source, although it is held here through a base
        // pointer.
        EXPECT_EQ(clone->GetClassId(), KRudSurfacePhong::ClassId) << type;
        EXPECT_STREQ(clone->GetName(), "Shiny");
        EXPECT_EQ(Number(clone, "ShininessExponent"), 64.0) << type;
        EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));
        EXPECT_TRUE(clone->IsEqual(*source)) << type;
    }

    KRudSurfacePhong* target = KRudSurfacePhong::Create(mManager, "Target");
    target->Copy(*source);
    // Copying onto itself must be harmless: the name, the take nodes and the shininess checked
    // below still have to be those of the first copy.
    target->Copy(*target);
    EXPECT_STREQ(target->GetName(), "Shiny");
    EXPECT_EQ(target->GetTakeNodeCount(), 2);
    EXPECT_EQ(Number(target, "ShininessExponent"), 64.0);
}

}  // namespace
