/*
 * Tests how a geometry's shape channels pass between their own names and the legacy ones. The
 * fixture builds a geometry with named shapes and puts child curve nodes under a shape's channel
 * property in a take; the tests then call prepare, restore or convert and compare child names, key
 * values and shape names. Prepare renames and records, and restore needs those records, so the two
 * run in that order on the same geometry and take. Convert stands alone and turns a legacy child
 * back into the shape's own channel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

const char kTake[] = "Default";

class LegacyShapeChannelTest : public GeometryTest {
protected:
    // geometry, given a node unless detached, with one shape per name.
    template <class Geometry>
    Geometry* WithShapes(std::vector<const char*> names, bool withNode = true)
    {
        Geometry* geometry = Geometry::Create(mManager, "geometry");
        if (withNode) {
            // EXPECT is used in this helper because the fatal ASSERT macros of GoogleTest need a
            // function that returns void.
            EXPECT_TRUE(Node()->AddNodeAttribute(geometry));
        }
        // AddShape answers the new shape's index, so the order of the names fixes the indices:
        // {"Blink", "Smile"} puts Smile at 1.
        for (const char* name : names)
            EXPECT_GE(geometry->AddShape(KRudShape::Create(mManager, ""), name), 0);
        return geometry;
    }

    // The curve node of the channel property in the take.
    static KFCurveNode* ChannelNode(KRudGeometry* geometry, const char* property, const char* take = kTake)
    {
        // Passing true makes the curve node when the take has none, so callers can add children
        // straight away. Passing false, as one test does, just looks.
        return geometry->FindProperty(property).GetKFCurveNode(true, take);
    }

    // Adds a child named name to the channel node, with keys at frames 0,
    // 1, ... holding the given values (no curve for no values).
    static KFCurveNode* AddChannel(KFCurveNode* channel, const char* name, std::vector<float> values)
    {
        KFCurveNode* child = KFCurveNode::Create(name);
        if (!values.empty()) {
            child->FCurveReplace(KFCurve::Create());
            child->GetCurve()->ReserveKeys(static_cast<int>(values.size()));
            // Key i lies at time i * 1000, so three values land at 0, 1000 and 2000. Keys reads
            // back the values alone, in index order.
            for (size_t i = 0; i < values.size(); ++i)
                child->GetCurve()->KeySet(static_cast<int>(i), KTime(static_cast<int64_t>(i) * 1000),
                                          values[i]);
        }
        channel->Add(child);
        return child;
    }

    // The names of the channel node's children, in order.
    static std::vector<std::string> ChildNames(const KFCurveNode* channel)
    {
        std::vector<std::string> names;
        for (int i = 0; i < channel->GetCount(); ++i)
            names.push_back(channel->Get(i)->GetName());
        return names;
    }

    static std::vector<float> Keys(const KFCurveNode* channel, const char* child)
    {
        std::vector<float> values;
        const KFCurveNode* node = channel->Get(channel->FindIndexByName(child));
        const KFCurve* curve = node ? node->GetCurve() : nullptr;
        for (int i = 0; curve && i < curve->KeyGetCount(); ++i)
            values.push_back(curve->KeyGetValue(i));
        return values;
    }
};

TEST_F(LegacyShapeChannelTest, MeshChannelTakesTheSuffixAndGivesItBack)
{
    KRudMesh* mesh = WithShapes<KRudMesh>({"Smile"});
    KFCurveNode* channel = ChannelNode(mesh, "Smile");
    AddChannel(channel, "Smile", {0.0f, 0.5f, 1.0f});

    // On a mesh the shape's name stays; the child alone takes " (Shape)" after its name, and its
    // keys must move along untouched.
    mesh->PrepareLegacyShapeChannels(kTake);
    EXPECT_STREQ(mesh->GetShapeName(0), "Smile");
    EXPECT_EQ(ChildNames(channel), std::vector<std::string>{"Smile (Shape)"});
    EXPECT_EQ(Keys(channel, "Smile (Shape)"), (std::vector<float>{0.0f, 0.5f, 1.0f}));

    mesh->RestoreLegacyShapeChannels(kTake);
    EXPECT_STREQ(mesh->GetShapeName(0), "Smile");
    EXPECT_EQ(ChildNames(channel), std::vector<std::string>{"Smile"});
    EXPECT_EQ(Keys(channel, "Smile"), (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

// The channel properties keep the shapes' own names while the shapes are
// numbered, so restoring has to find them by the recorded names.
TEST_F(LegacyShapeChannelTest, NurbsShapesAreNumberedAndGetTheirNamesBack)
{
    KRudNurb* nurb = WithShapes<KRudNurb>({"Blink", "Smile"});
    KFCurveNode* blink = ChannelNode(nurb, "Blink");
    KFCurveNode* smile = ChannelNode(nurb, "Smile");
    AddChannel(blink, "Blink", {1.0f});
    AddChannel(smile, "Smile", {2.0f});

    // A shape is numbered by its index plus one in two digits, so index 0 becomes "Shape 01", and
    // its channel child takes that numbered name with the suffix.
    nurb->PrepareLegacyShapeChannels(kTake);
    EXPECT_STREQ(nurb->GetShapeName(0), "Shape 01");
    EXPECT_STREQ(nurb->GetShapeName(1), "Shape 02");
    EXPECT_EQ(ChildNames(blink), std::vector<std::string>{"Shape 01 (Shape)"});
    EXPECT_EQ(ChildNames(smile), std::vector<std::string>{"Shape 02 (Shape)"});

    nurb->RestoreLegacyShapeChannels(kTake);
    EXPECT_STREQ(nurb->GetShapeName(0), "Blink");
    EXPECT_STREQ(nurb->GetShapeName(1), "Smile");
    EXPECT_EQ(ChildNames(blink), std::vector<std::string>{"Blink"});
    EXPECT_EQ(ChildNames(smile), std::vector<std::string>{"Smile"});
    EXPECT_EQ(Keys(smile, "Smile"), std::vector<float>{2.0f});

    // Restoring twice, or after the records are cleared, changes nothing.
    nurb->RestoreLegacyShapeChannels(kTake);
    nurb->ClearLegacyShapeChannelNames();
    nurb->RestoreLegacyShapeChannels(kTake);
    EXPECT_STREQ(nurb->GetShapeName(1), "Smile");
    EXPECT_EQ(ChildNames(smile), std::vector<std::string>{"Smile"});
}

// A shape without a channel in the take is passed over; the next shape's
// record must stay at that shape's index.
TEST_F(LegacyShapeChannelTest, AShapeWithoutChannelInTheTakeLeavesTheOthersRecordsInPlace)
{
    KRudPatch* patch = WithShapes<KRudPatch>({"Blink", "Smile"});
    KFCurveNode* smile = ChannelNode(patch, "Smile", "Walk");
    AddChannel(smile, "Smile", {2.0f});
    KFCurveNode* blink = ChannelNode(patch, "Blink", "Walk");
    // ChannelNode has just made this node, so it is deleted from its parent again: the take then
    // has a channel for Smile and none for Blink.
    blink->GetParent()->Delete(blink->GetParent()->FindIndex(blink));
    ASSERT_EQ(patch->FindProperty("Blink").GetKFCurveNode(false, "Walk"), nullptr);

    // Smile is numbered by its own index 1 and becomes "Shape 02", even though Blink was passed
    // over. A record stored by a running count would land at index 0 and give Smile's name to the
    // wrong shape on restore.
    patch->PrepareLegacyShapeChannels("Walk");
    EXPECT_STREQ(patch->GetShapeName(0), "Blink");
    EXPECT_STREQ(patch->GetShapeName(1), "Shape 02");
    patch->RestoreLegacyShapeChannels("Walk");
    EXPECT_STREQ(patch->GetShapeName(0), "Blink");
    EXPECT_STREQ(patch->GetShapeName(1), "Smile");
    EXPECT_EQ(ChildNames(smile), std::vector<std::string>{"Smile"});
}

// Both legacy spellings are tried on shape 0: the numbered one and the shape's own name with the
// suffix. In either case the legacy child must go and its curve must end up in the child named
// after the shape.
TEST_F(LegacyShapeChannelTest, ConvertMovesTheLegacyChannelIntoTheShapesOwn)
{
    for (const char* legacy : {"Shape 01 (Shape)", "Blink (Shape)"}) {
        SCOPED_TRACE(legacy);
        KRudPatch* patch = WithShapes<KRudPatch>({"Blink"});
        KFCurveNode* channel = ChannelNode(patch, "Blink");
        const KFCurve* keys = AddChannel(channel, legacy, {0.25f, 0.75f})->GetCurve();
        // This child starts without a curve, so the keys found in it afterwards can come from the
        // legacy child alone.
        KFCurveNode* own = AddChannel(channel, "Blink", {});

        patch->ConvertLegacyShapeChannels(kTake);
        EXPECT_EQ(ChildNames(channel), std::vector<std::string>{"Blink"});
        EXPECT_EQ(own->GetCurve(), keys);  // taken over, not copied
        EXPECT_EQ(Keys(channel, "Blink"), (std::vector<float>{0.25f, 0.75f}));
    }
}

// Each case breaks one condition that convert needs: a geometry other than a mesh, a take name and
// a node. The setup otherwise matches the convert test, so the children would change if the
// condition were ignored.
TEST_F(LegacyShapeChannelTest, NothingChangesForAMeshAnEmptyTakeOrAGeometryWithoutNode)
{
    struct {
        const char* mWhat;
        bool mMesh;
        bool mWithNode;
        const char* mTake;
    } const cases[] = {
        {"mesh", true, true, kTake},
        {"empty take name", false, true, ""},
        {"null take name", false, true, nullptr},
        {"no node", false, false, kTake},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        KRudGeometry* geometry = nullptr;
        if (c.mMesh)
            geometry = WithShapes<KRudMesh>({"Blink"}, c.mWithNode);
        else
            geometry = WithShapes<KRudPatch>({"Blink"}, c.mWithNode);
        // Without a node the shape has no channel property: one is made so
        // that there is something to leave alone.
        if (!c.mWithNode) {
            KRudProperty channel =
                KRudProperty::CreateOnObject(geometry, "Blink", KRudGetDataType(eDT_NUMBER), "");
            channel.ModifyFlag(eFLAG_ANIMATABLE, true);
        }
        KFCurveNode* channel = ChannelNode(geometry, "Blink");
        ASSERT_NE(channel, nullptr);
        AddChannel(channel, "Shape 01 (Shape)", {0.25f});
        AddChannel(channel, "Blink", {});
        const std::vector<std::string> before = ChildNames(channel);

        geometry->ConvertLegacyShapeChannels(c.mTake);
        EXPECT_EQ(ChildNames(channel), before);
        // A mesh is left out here because prepare does rename its channel child, as the first test
        // shows.
        if (!c.mMesh) {
            geometry->PrepareLegacyShapeChannels(c.mTake);
            EXPECT_STREQ(geometry->GetShapeName(0), "Blink");
            EXPECT_EQ(ChildNames(channel), before);
        }
    }
}

}  // namespace
