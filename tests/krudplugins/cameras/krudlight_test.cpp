/*
 * Checks lights as node attributes: their defaults, reset, cloning and how a node finds its light.
 * ExpectDefaults lists the default of each property, and ChangeEverything moves the same
 * properties away from those defaults, so a reset or a clone that missed a changed property can be
 * noticed. Values go in through Set with a pointer and a type tag and come back through Get. The
 * objects are created in the manager that the shared fixture provides.
 */
#include "rudfilesdk/krudplugins/cameras/krudlight.h"

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using LightTest = SceneManagerTest;

const rudDouble3 kWhite{{1.0, 1.0, 1.0}};
// Empty braces set all three components to zero.
const rudDouble3 kBlack{};

void ExpectDefaults(KRudLight* light)
{
    EXPECT_EQ(light->LightType.Get(), KRudLight::ePOINT);
    EXPECT_TRUE(light->CastLightOnObject.Get());
    EXPECT_TRUE(light->DrawVolumetricLight.Get());
    EXPECT_TRUE(light->DrawGroundProjection.Get());
    EXPECT_FALSE(light->DrawFrontFacingVolumetricLight.Get());
    EXPECT_EQ(light->Color.Get(), kWhite);
    EXPECT_EQ(light->Intensity.Get(), 100.0);
    EXPECT_EQ(light->HotSpot.Get(), 0.0);
    EXPECT_EQ(light->ConeAngle.Get(), 45.0);
    EXPECT_EQ(light->Fog.Get(), 50.0);
    EXPECT_EQ(light->DecayType.Get(), KRudLight::eNONE);
    EXPECT_EQ(light->DecayStart.Get(), 0.0);
    EXPECT_TRUE(light->FileName.Get().IsEmpty());
    EXPECT_FALSE(light->EnableNearAttenuation.Get());
    EXPECT_EQ(light->NearAttenuationStart.Get(), 0.0);
    EXPECT_EQ(light->NearAttenuationEnd.Get(), 0.0);
    EXPECT_FALSE(light->EnableFarAttenuation.Get());
    EXPECT_EQ(light->FarAttenuationStart.Get(), 0.0);
    EXPECT_EQ(light->FarAttenuationEnd.Get(), 0.0);
    EXPECT_FALSE(light->CastShadows.Get());
    EXPECT_EQ(light->ShadowColor.Get(), kBlack);
}

// Changes every property of the light away from its default.
void ChangeEverything(KRudLight* light)
{
    const int spot = KRudLight::eSPOT;
    const int cubic = KRudLight::eCUBIC;
    const bool yes = true;
    const bool no = false;
    const double number = 7.5;
    // Differs from both defaults it replaces, the white of Color and the black of ShadowColor.
    const rudDouble3 grey{{0.5, 0.5, 0.5}};
    const KString file("/gobos/window.png");
    light->LightType.Set(&spot, eRUD_INTEGER);
    light->DecayType.Set(&cubic, eRUD_INTEGER);
    // These three flags are on by default and are switched off. The group after them is off by
    // default and is switched on, so a flag moved to the wrong group would stay unchanged.
    for (KRudTypedProperty<rudBool1>* flag :
         {&light->CastLightOnObject, &light->DrawVolumetricLight, &light->DrawGroundProjection})
        flag->Set(&no, eRUD_BOOL);
    for (KRudTypedProperty<rudBool1>* flag :
         {&light->DrawFrontFacingVolumetricLight, &light->EnableNearAttenuation,
          &light->EnableFarAttenuation, &light->CastShadows})
        flag->Set(&yes, eRUD_BOOL);
    // 7.5 is none of the numeric defaults, which are 0, 45, 50 and 100, so each of these
    // properties really changes.
    for (KRudTypedProperty<rudDouble1>* value :
         {&light->Intensity, &light->HotSpot, &light->ConeAngle, &light->Fog, &light->DecayStart,
          &light->NearAttenuationStart, &light->NearAttenuationEnd, &light->FarAttenuationStart,
          &light->FarAttenuationEnd})
        value->Set(&number, eRUD_NUMBER);
    light->Color.Set(&grey, eRUD_VECTOR);
    light->ShadowColor.Set(&grey, eRUD_VECTOR);
    light->FileName.Set(&file, eRUD_KSTRING);
}

TEST_F(LightTest, NewLight)
{
    // The second light inherits what the first built; a plain attribute
    // keeps its own grey.
    for (int round = 0; round < 2; ++round) {
        KRudLight* light = KRudLight::Create(mManager, "Light");
        ASSERT_NE(light, nullptr);
        ExpectDefaults(light);
        EXPECT_EQ(light->GetAttributeType(), KRudNodeAttribute::eLIGHT);
        EXPECT_STREQ(light->GetTypeName().Buffer(), "Light");
        const KStringList flags = light->GetTypeFlags();
        ASSERT_EQ(flags.GetCount(), 1);
        EXPECT_STREQ(flags[0], "Light");
        EXPECT_TRUE(light->Color.GetFlag(1));
        EXPECT_TRUE(light->Color.GetFlag(8));
        EXPECT_TRUE(light->Intensity.GetFlag(1));
        EXPECT_FALSE(light->CastShadows.GetFlag(1));
        // The property is registered as "Cone angle", with a space and a small letter, so a lookup
        // by the member's spelling is a different name.
        EXPECT_EQ(light->FindProperty("Cone angle"), light->ConeAngle);
        EXPECT_EQ(light->LightType.GetEnumCount(), 3);
        EXPECT_STREQ(light->LightType.GetEnumValue(1), "Infinite Light");
        EXPECT_STREQ(light->DecayType.GetEnumValue(3), "Cubic");

        KRudNodeAttribute* attribute = KRudNodeAttribute::Create(mManager, "Attribute");
        // The light gives the inherited Color a white default for its own class. Were that written
        // to the parent class, the attribute would show 1.0 here in place of 0.8.
        EXPECT_EQ(attribute->Color.Get(), (rudDouble3{{0.8, 0.8, 0.8}}));
    }
    EXPECT_EQ(KRudLight::ClassId.GetParent(), KRudNodeAttribute::ClassId);
    // The prefix is the one for node attributes; lights have none of their own.
    EXPECT_STREQ(KRudLight::ClassId.GetObjectTypePrefix(), "NodeAttribute::");
}

TEST_F(LightTest, ResetRestoresEveryDefault)
{
    KRudLight* light = KRudLight::Create(mManager, "Light");
    ChangeEverything(light);
    // Makes sure the changes took hold. Without this the test would also pass if Set did nothing,
    // as the light would still be at its defaults.
    EXPECT_EQ(light->ConeAngle.Get(), 7.5);
    EXPECT_EQ(light->LightType.Get(), KRudLight::eSPOT);
    light->ResetProperties();
    ExpectDefaults(light);
}

TEST_F(LightTest, Clones)
{
    KRudLight* source = KRudLight::Create(mManager, "Light");
    ChangeEverything(source);
    source->CreateTakeNode("Take 001");

    KRudObject* container = KRudObject::Create(mManager, "Container");
    // Type 2 gives an independent copy: it refers to nothing and holds the changed values itself.
    KRudLight* copy = source->TypedClone(container, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsAReferenceTo());
    EXPECT_STREQ(copy->GetName(), "Light");
    // CreateTakeNode was called once, and the count is 2, so one take node is there besides "Take
    // 001".
    EXPECT_EQ(copy->GetTakeNodeCount(), 2);
    EXPECT_EQ(copy->ConeAngle.Get(), 7.5);
    EXPECT_EQ(copy->LightType.Get(), KRudLight::eSPOT);
    EXPECT_STREQ(copy->FileName.Get().Buffer(), "/gobos/window.png");
    EXPECT_EQ(copy->Color.Get(), (rudDouble3{{0.5, 0.5, 0.5}}));
    EXPECT_EQ(KRudObject::GetSrcObject<KRudLight>(container, 0), copy);

    // Type 1 gives an instance, which refers to its source. Its fog reads as the source's 7.5 and
    // not as the default 50.
    KRudLight* instance = source->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->IsAReferenceTo());
    EXPECT_EQ(instance->Fog.Get(), 7.5);

    // 3 is no valid clone type, and the result is null.
    EXPECT_EQ(source->Clone(nullptr, 3), nullptr);
}

TEST_F(LightTest, NodeGetLight)
{
    KRudNode* node = KRudNode::Create(mManager, "Node");
    EXPECT_EQ(node->GetLight(), nullptr);
    KRudNodeAttribute* attribute = KRudNodeAttribute::Create(mManager, "Attribute");
    KRudLight* light = KRudLight::Create(mManager, "Light");
    // Added first, so the plain attribute has index 0 and the light index 1. Index 0 is the
    // default until it is changed below.
    ASSERT_TRUE(node->AddNodeAttribute(attribute));
    ASSERT_TRUE(node->AddNodeAttribute(light));
    // Only the default attribute counts.
    EXPECT_EQ(node->GetLight(), nullptr);
    // Changing the index is enough: the same two attributes stay on the node, and GetLight now
    // finds the light.
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(1));
    EXPECT_EQ(node->GetLight(), light);
}

}  // namespace
