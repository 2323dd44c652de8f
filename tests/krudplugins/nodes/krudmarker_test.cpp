/*
 * Checks how a marker's type governs its name, its extra properties and the node that holds it.
 * SetType is the call that adds and removes the properties of a type; Reset, CopyFrom and the
 * clones carry the type number itself. Number and properties can therefore disagree, and the tests
 * fix what happens then. A node reads the type when the marker is set as its attribute, so the
 * type has to be chosen before that.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

// Reports the marker type without being a marker.
using TestMarkerLookalike = TestAttribute<KRudNodeAttribute::eMARKER>;

// Adds the lookalike class to the manager of each test. The class id is a static member, so every
// set-up overwrites the one left by the test before.
class MarkerTest : public NodeTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the registration below needs mManager.
        NodeTest::SetUp();
        TestMarkerLookalike::ClassId =
            mManager->RegisterClass("TestMarkerLookalike", KRudNodeAttribute::ClassId,
                                    KRudAllocateObject<TestMarkerLookalike>, nullptr, nullptr);
        ASSERT_TRUE(TestMarkerLookalike::ClassId.IsValid());
    }

    KRudMarker* Marker(const char* name = "marker") { return KRudMarker::Create(mManager, name); }

    static bool Has(const KRudMarker* marker, const char* name)
    {
        // FindProperty gives an invalid property for an unknown name, not an error.
        return marker->FindProperty(name).IsValid();
    }
};

TEST_F(MarkerTest, NewMarkerIsAStandardRedCube)
{
    KRudMarker* marker = Marker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetAttributeType(), KRudNodeAttribute::eMARKER);
    EXPECT_EQ(marker->GetType(), KRudMarker::eSTANDARD);
    EXPECT_EQ(marker->GetTypeName(), "Marker");
    const KStringList flags = marker->GetTypeFlags();
    ASSERT_EQ(flags.GetCount(), 1);
    EXPECT_STREQ(flags[0], "Marker");
    const rudDouble3 color = marker->Color.Get();
    EXPECT_EQ(color[0], 1.0);
    EXPECT_EQ(color[1], 0.0);
    EXPECT_EQ(color[2], 0.0);
    EXPECT_EQ(marker->mLook.Get(), KRudMarker::eCUBE);
    EXPECT_STREQ(marker->mLook.GetEnumValue(3), "Sphere");
    EXPECT_EQ(marker->mSize.Get(), 100.0);
    EXPECT_FALSE(marker->mShowLabel.Get());
    // A standard marker has none of the properties that belong to the optical or IK effector
    // types.
    EXPECT_FALSE(Has(marker, "Occlusion"));
    EXPECT_FALSE(Has(marker, "IK Reach Translation"));
}

TEST_F(MarkerTest, SetTypeSwapsTheTypeSpecificProperties)
{
    KRudMarker* marker = Marker();
    marker->SetType(KRudMarker::eIK_EFFECTOR);
    EXPECT_EQ(marker->GetTypeName(), "IKEffector");
    // Both reach properties appear with the change of type, start at 0 and can be animated.
    for (const char* name : {"IK Reach Translation", "IK Reach Rotation"}) {
        SCOPED_TRACE(name);
        const KRudProperty property = marker->FindProperty(name);
        ASSERT_TRUE(property.IsValid());
        EXPECT_EQ(KRudGet<rudDouble1>(property), 0.0);
        EXPECT_TRUE(property.GetFlag(eFLAG_ANIMATABLE));
        // Index 9 is the first letter after "IK Reach ", so 'T' picks the translation type and 'R'
        // the rotation type.
        EXPECT_TRUE(property.GetPropertyDataType() == KRudGetDataType(
                        name[9] == 'T' ? eDT_IK_REACH_TRANSLATION : eDT_IK_REACH_ROTATION));
    }
    EXPECT_FALSE(Has(marker, "Occlusion"));

    marker->SetIKReachTranslation(0.25);
    marker->SetIKReachRotation(0.75);
    EXPECT_EQ(marker->GetIKReachTranslation(), 0.25);
    EXPECT_EQ(marker->GetIKReachRotation(), 0.75);

    // A change of type first takes away what the old type had: the two reach properties go and
    // "Occlusion" comes.
    marker->SetType(KRudMarker::eOPTICAL);
    EXPECT_EQ(marker->GetTypeName(), "OpticalMarker");
    EXPECT_FALSE(Has(marker, "IK Reach Translation"));
    EXPECT_FALSE(Has(marker, "IK Reach Rotation"));
    ASSERT_TRUE(Has(marker, "Occlusion"));
    EXPECT_EQ(KRudGet<rudDouble1>(marker->FindProperty("Occlusion")), 0.0);

    marker->SetType(KRudMarker::eFK_EFFECTOR);
    EXPECT_EQ(marker->GetTypeName(), "FKEffector");
    EXPECT_FALSE(Has(marker, "Occlusion"));
}

TEST_F(MarkerTest, TheSameTypeChangesNothingAndEveryChangeKeepsTheNode)
{
    KRudNode* node = Node();
    KRudMarker* marker = Marker();
    node->SetNodeAttribute(marker);
    marker->SetType(KRudMarker::eIK_EFFECTOR);
    marker->SetIKReachRotation(0.5);

    // Setting the type it already has must not rebuild anything. If the properties were removed
    // and made again, the reach would be back at 0 and not 0.5.
    marker->SetType(KRudMarker::eIK_EFFECTOR);
    EXPECT_EQ(marker->GetNode(), node);
    EXPECT_EQ(marker->GetIKReachRotation(), 0.5);

    marker->SetType(KRudMarker::eSTANDARD);
    EXPECT_EQ(marker->GetNode(), node);
}

TEST_F(MarkerTest, ReachIsZeroAndUnsetOnAMarkerThatIsNoIKEffector)
{
    KRudMarker* marker = Marker();
    // Puts a property with the right name on a marker of the wrong type, to show that the getter
    // and setter look at the type and not just for the name.
    KRudProperty reach =
        KRudProperty::CreateOnObject(marker, "IK Reach Rotation", KRudGetDataType(eDT_NUMBER));
    const double value = 3.0;
    reach.Set(&value, eRUD_NUMBER);

    // The property holds 3, but the marker is no IK effector, so the getter gives 0 and the setter
    // below leaves the 3 alone.
    EXPECT_EQ(marker->GetIKReachRotation(), 0.0);
    marker->SetIKReachRotation(9.0);
    EXPECT_EQ(KRudGet<rudDouble1>(reach), 3.0);
    // An IK effector adopts the property it finds.
    marker->SetType(KRudMarker::eIK_EFFECTOR);
    // The value found is kept; creating the property anew would have given 0.
    EXPECT_EQ(marker->GetIKReachRotation(), 3.0);
}

TEST_F(MarkerTest, ResetAndCopiesStoreTheTypeNumberOnly)
{
    KRudMarker* source = Marker("source");
    source->SetType(KRudMarker::eOPTICAL);
    const double size = 7.0;
    source->mSize.Set(&size, eRUD_NUMBER);

    KRudMarker* copy = Marker("copy");
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->GetType(), KRudMarker::eOPTICAL);
    EXPECT_EQ(copy->mSize.Get(), 7.0);
    // The copy says it is optical but has no "Occlusion", since CopyFrom does not go through
    // SetType. Code that wants the property has to check for it.
    EXPECT_FALSE(Has(copy, "Occlusion"));

    // Sets the type back to standard and nothing else: "Occlusion" stays on the marker and the
    // size stays 7. With true, the property values return to their defaults as well.
    source->Reset(false);
    EXPECT_EQ(source->GetType(), KRudMarker::eSTANDARD);
    EXPECT_TRUE(Has(source, "Occlusion"));
    EXPECT_EQ(source->mSize.Get(), 7.0);
    source->Reset(true);
    EXPECT_EQ(source->mSize.Get(), 100.0);
}

TEST_F(MarkerTest, ClonesOfType1KeepTheNameAndOfType2HaveNone)
{
    KRudObject* container = KRudObject::Create(mManager, "container");
    KRudMarker* marker = Marker("walker");
    marker->SetType(KRudMarker::eFK_EFFECTOR);

    // The second argument selects the kind of clone. Kinds 1 and 2 both keep the marker type, but
    // only kind 1 keeps the name; kind 3 gives null.
    KRudMarker* instance = marker->TypedClone(container, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->GetName(), "walker");
    EXPECT_EQ(instance->GetType(), KRudMarker::eFK_EFFECTOR);

    KRudMarker* copy = marker->TypedClone(container, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "");
    EXPECT_EQ(copy->GetType(), KRudMarker::eFK_EFFECTOR);
    // The clone is connected to the root property of the container passed in.
    EXPECT_TRUE(Root(container).IsConnectedSrcObject(copy));
    EXPECT_EQ(marker->TypedClone(container, 3), nullptr);
}

// Effector markers make their node multi-layer; optical markers, like
// cameras and lights, give it multi-take mode 0.
TEST_F(MarkerTest, SetNodeAttributeReadsTheMarkerType)
{
    struct {
        KRudMarker::EType mType;
        bool mMultiLayer;
        int mMultiTakeMode;
    } const cases[] = {
        {KRudMarker::eSTANDARD, false, 1},
        {KRudMarker::eOPTICAL, false, 0},
        {KRudMarker::eFK_EFFECTOR, true, 1},
        {KRudMarker::eIK_EFFECTOR, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mType);
        KRudNode* node = Node();
        KRudMarker* marker = Marker();
        marker->SetType(c.mType);
        // Both settings start at values the case does not expect, the opposite flag and mode 7, so
        // a pass proves that SetNodeAttribute wrote them.
        node->SetMultiLayer(!c.mMultiLayer);
        node->SetMultiTakeMode(7);
        node->SetNodeAttribute(marker);
        EXPECT_EQ(node->GetMarker(), marker);
        EXPECT_EQ(node->GetMultiLayer(), c.mMultiLayer);
        EXPECT_EQ(node->GetMultiTakeMode(), c.mMultiTakeMode);
    }
}

TEST_F(MarkerTest, AnAttributeThatOnlyReportsTheMarkerTypeIsNoMarker)
{
    KRudNode* node = Node();
    // Starts at true, so the false below must come from setting the attribute.
    node->SetMultiLayer(true);
    node->SetNodeAttribute(Attribute<TestMarkerLookalike>());
    // GetMarker goes by the class and not by the reported type, so the lookalike gives null. The
    // node then gets the same settings as with a standard marker: no multi-layer and take mode 1.
    EXPECT_EQ(node->GetMarker(), nullptr);
    EXPECT_FALSE(node->GetMultiLayer());
    EXPECT_EQ(node->GetMultiTakeMode(), 1);
}

}  // namespace
