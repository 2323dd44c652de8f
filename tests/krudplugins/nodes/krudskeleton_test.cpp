/*
 * Checks how a skeleton attribute's type governs its name, its type flags and its limb node
 * colour, and how its values fare through reset, copy and clone. Two things are followed side by
 * side: the values themselves and the set flags, which record that a value was given through its
 * setter. A write made straight to a property changes the value but not the flag, and several
 * tests depend on that difference. The fixture's helper calls the type setter, so a skeleton it
 * returns already has one set flag on.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

class SkeletonTest : public NodeTest {
protected:
    KRudSkeleton* Skeleton(KRudSkeleton::ESkeletonType type, const char* name = "joint")
    {
        KRudSkeleton* skeleton = KRudSkeleton::Create(mManager, name);
        skeleton->SetSkeletonType(type);
        return skeleton;
    }

    // Alpha is expected to be 1.0 whatever alpha was passed to the setter, so callers give only
    // the three other parts.
    static void ExpectColor(const KRudColor& color, double red, double green, double blue)
    {
        EXPECT_EQ(color.GetRed(), red);
        EXPECT_EQ(color.GetGreen(), green);
        EXPECT_EQ(color.GetBlue(), blue);
        EXPECT_EQ(color.GetAlpha(), 1.0);
    }

    static bool NoFlagSet(const KRudSkeleton* skeleton)
    {
        const KRudSkeleton::KSetFlags& flags = skeleton->GetSetFlags();
        return !flags.mLimbLength && !flags.mSize && !flags.mLimbNodeColor && !flags.mSkeletonType;
    }
};

TEST_F(SkeletonTest, NewSkeletonIsAGreyRootWithNoSetFlag)
{
    // Made with Create and not with the Skeleton helper, which would set the type and turn its set
    // flag on.
    KRudSkeleton* skeleton = KRudSkeleton::Create(mManager, "joint");
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetAttributeType(), KRudNodeAttribute::eSKELETON);
    EXPECT_EQ(skeleton->GetSkeletonType(), KRudSkeleton::eROOT);
    ExpectColor(skeleton->GetLimbNodeColor(), 0.8, 0.8, 0.8);
    // The colour of a root is marked as not to be saved; the next test shows this mark following
    // the type.
    EXPECT_TRUE(skeleton->Color.GetFlag(eFLAG_NOT_SAVED));
    EXPECT_EQ(skeleton->mSize.Get(), 100.0);
    EXPECT_EQ(skeleton->mLimbLength.Get(), 1.0);
    EXPECT_TRUE(skeleton->mLimbLength.GetFlag(eFLAG_UIH));
    EXPECT_TRUE(NoFlagSet(skeleton));
}

// An effector reports the name and flags of a root. The numbers 4 and -1 lie outside the
// enumeration: they are accepted as a type and turn the set flag on, but give an empty name and no
// type flags.
TEST_F(SkeletonTest, TypeNamesAndFlagsFollowTheType)
{
    struct {
        int mType;
        const char* mName;
        std::vector<const char*> mFlags;
        bool mColorSaved;
    } const cases[] = {
        {KRudSkeleton::eROOT, "Root", {"Null", "Skeleton", "Root"}, false},
        {KRudSkeleton::eLIMB, "Limb", {"Skeleton"}, true},
        {KRudSkeleton::eLIMB_NODE, "LimbNode", {"Skeleton"}, true},
        {KRudSkeleton::eEFFECTOR, "Root", {"Null", "Skeleton", "Root"}, false},
        {4, "", {}, false},
        {-1, "", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mType);
        KRudSkeleton* skeleton = Skeleton(KRudSkeleton::ESkeletonType(c.mType));
        EXPECT_TRUE(skeleton->GetSetFlags().mSkeletonType);
        EXPECT_EQ(skeleton->GetTypeName(), c.mName);
        const KStringList flags = skeleton->GetTypeFlags();
        // An assertion that ends the test, because the loop below indexes c.mFlags by the count of
        // the returned list.
        ASSERT_EQ(flags.GetCount(), int(c.mFlags.size()));
        for (int i = 0; i < flags.GetCount(); ++i)
            EXPECT_STREQ(flags[i], c.mFlags[i]);
        EXPECT_EQ(skeleton->Color.GetFlag(eFLAG_NOT_SAVED), !c.mColorSaved);
    }
}

TEST_F(SkeletonTest, OnlyLimbsAndLimbNodesTakeALimbNodeColor)
{
    // The alpha of 0.5 is deliberate input: ExpectColor below still wants 1.0, so the alpha given
    // to the setter must not show up in the colour read back.
    const KRudColor blue(0, 0, 1, 0.5);
    for (int type = KRudSkeleton::eROOT; type <= KRudSkeleton::eEFFECTOR; ++type) {
        SCOPED_TRACE(type);
        KRudSkeleton* skeleton = Skeleton(KRudSkeleton::ESkeletonType(type));
        const bool limb = type == KRudSkeleton::eLIMB || type == KRudSkeleton::eLIMB_NODE;
        // The setter's result and the set flag go together: a root or an effector returns false,
        // keeps its flag off and still reads 0.8 grey.
        EXPECT_EQ(skeleton->SetLimbNodeColor(blue), limb);
        EXPECT_EQ(skeleton->GetSetFlags().mLimbNodeColor, limb);
        if (limb)
            ExpectColor(skeleton->GetLimbNodeColor(), 0, 0, 1);
        else
            ExpectColor(skeleton->GetLimbNodeColor(), 0.8, 0.8, 0.8);
    }
    // Checked after the loop, when two skeletons have been given blue, so it also shows that a
    // colour set on one skeleton does not reach the common default.
    ExpectColor(KRudSkeleton::GetLimbNodeColorDefault(), 0.8, 0.8, 0.8);
}

TEST_F(SkeletonTest, ResetClearsTheSetFlagsAndWithDefaultsTheValues)
{
    // Has to be a limb or a limb node, since a root would refuse the colour set on the next line.
    KRudSkeleton* skeleton = Skeleton(KRudSkeleton::eLIMB);
    skeleton->SetLimbNodeColor(KRudColor(1, 0, 0, 1));
    const double size = 5.0;
    skeleton->mSize.Set(&size, eRUD_NUMBER);

    // Without defaults, the reset puts the type back to root and clears the set flags but leaves
    // the size at 5.0. Only the second call, with true, brings it back to 100.0.
    skeleton->Reset(false);
    EXPECT_EQ(skeleton->GetSkeletonType(), KRudSkeleton::eROOT);
    EXPECT_TRUE(NoFlagSet(skeleton));
    EXPECT_EQ(skeleton->mSize.Get(), 5.0);
    skeleton->Reset(true);
    EXPECT_EQ(skeleton->mSize.Get(), 100.0);
    ExpectColor(skeleton->GetLimbNodeColor(), 0.8, 0.8, 0.8);
    EXPECT_TRUE(skeleton->Color.GetFlag(eFLAG_NOT_SAVED));
}

TEST_F(SkeletonTest, CopyTakesTheLimbValuesAndTheSourcesSetFlags)
{
    KRudSkeleton* limb = Skeleton(KRudSkeleton::eLIMB, "limb");
    const double size = 3.0, length = 4.0;
    // Size and length are written through their properties, so the source's set flags for them
    // stay off. The copy therefore ends up with a size of 3.0 and an mSize flag that is false.
    limb->mSize.Set(&size, eRUD_NUMBER);
    limb->mLimbLength.Set(&length, eRUD_NUMBER);
    limb->SetLimbNodeColor(KRudColor(0, 1, 0, 1));

    // Starts with a type other than the source's, so that the limb type found afterwards can only
    // have come from the copy.
    KRudSkeleton* copy = Skeleton(KRudSkeleton::eEFFECTOR, "copy");
    copy->CopyFrom(*limb);
    EXPECT_EQ(copy->GetSkeletonType(), KRudSkeleton::eLIMB);
    EXPECT_EQ(copy->mSize.Get(), 3.0);
    EXPECT_EQ(copy->mLimbLength.Get(), 4.0);
    ExpectColor(copy->GetLimbNodeColor(), 0, 1, 0);
    EXPECT_TRUE(copy->GetSetFlags().mLimbNodeColor);
    EXPECT_FALSE(copy->GetSetFlags().mSize);  // the source's flag

    // A limb node's length is not copied.
    KRudSkeleton* node = Skeleton(KRudSkeleton::eLIMB_NODE, "limb node");
    node->mLimbLength.Set(&length, eRUD_NUMBER);
    KRudSkeleton* nodeCopy = Skeleton(KRudSkeleton::eROOT, "node copy");
    nodeCopy->CopyFrom(*node);
    // 1.0 is the length a new skeleton starts with; the source's 4.0 would be here had it been
    // copied, as it is for a limb.
    EXPECT_EQ(nodeCopy->mLimbLength.Get(), 1.0);
}

TEST_F(SkeletonTest, ClonesOfBothTypesAreUnnamedAndKeepTheType)
{
    KRudSkeleton* skeleton = Skeleton(KRudSkeleton::eLIMB_NODE, "elbow");
    for (int cloneType : {1, 2}) {
        SCOPED_TRACE(cloneType);
        KRudSkeleton* clone = skeleton->TypedClone(nullptr, cloneType);
        ASSERT_NE(clone, nullptr);
        // The source is named "elbow", so the empty name shows that it is not passed on, unlike
        // the name of a cloned null.
        EXPECT_STREQ(clone->GetName(), "");
        EXPECT_EQ(clone->GetSkeletonType(), KRudSkeleton::eLIMB_NODE);
        EXPECT_TRUE(clone->GetSetFlags().mSkeletonType);
    }
}

TEST_F(SkeletonTest, TheNodeHandsOutItsSkeleton)
{
    KRudNode* node = Node();
    KRudSkeleton* skeleton = Skeleton(KRudSkeleton::eLIMB);
    node->SetNodeAttribute(skeleton);
    EXPECT_EQ(node->GetSkeleton(), skeleton);
    EXPECT_EQ(node->GetMarker(), nullptr);
    EXPECT_EQ(node->GetNull(), nullptr);
    // The node answers with the type name of its attribute, here that of a limb.
    EXPECT_EQ(node->GetTypeName(), "Limb");
}

}  // namespace
