/*
 * Checks the blend modes that a layered texture keeps beside its source textures, and its
 * equality, cloning and copying. Each test starts with a new mLayered, connects objects to its
 * root property and reads the modes back as a plain list. A mode exists only for a connected
 * layer, so connecting has to come before setting. The tests then take sources away, destroy them
 * or connect them by another route, and expect each remaining mode to stay with its own texture.
 */
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"

#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

class LayeredTextureTest : public SceneManagerTest {
protected:
    // The base set-up runs first because Create needs mManager, which this class does not set
    // itself. A failed ASSERT here makes GoogleTest skip the test body, so the tests use mLayered
    // without checking it.
    void SetUp() override
    {
        SceneManagerTest::SetUp();
        mLayered = KRudLayeredTexture::Create(mManager, "Layered");
        ASSERT_NE(mLayered, nullptr);
    }

    KRudTexture* Texture(const char* name) { return KRudTexture::Create(mManager, name); }

    // Connects to the root property, from the layered texture's side. Both matter: a texture
    // connected to a child property, or from its own side, gets no mode.
    bool Connect(KRudLayeredTexture* layered, KRudObject* source)
    {
        return KRudProperty(layered->GetRootProperty()).ConnectSrcObject(source);
    }

    // Textures A, B and C connected in that order, with modes 1, 2 and 3.
    std::vector<KRudTexture*> ThreeLayers()
    {
        const std::vector<KRudTexture*> textures = {Texture("A"), Texture("B"), Texture("C")};
        for (size_t index = 0; index < textures.size(); ++index) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and so does not
            // compile in a function that returns one. The connection has to precede the mode:
            // setting a mode for an index without a layer is refused.
            EXPECT_TRUE(Connect(mLayered, textures[index]));
            mLayered->SetTextureBlendMode(int(index), int(index) + 1);
        }
        return textures;
    }

    // The modes by index until the first index without one.
    static std::vector<int> Modes(const KRudLayeredTexture* layered)
    {
        // The size of the list is the next index to ask for, so the loop ends at the first refused
        // index. With two layers it asks for 0, 1 and 2, and the refusal of 2 ends it.
        std::vector<int> modes;
        int mode = 0;
        while (layered->GetTextureBlendMode(int(modes.size()), mode))
            modes.push_back(mode);
        return modes;
    }

    KRudLayeredTexture* mLayered = nullptr;
};

TEST_F(LayeredTextureTest, OneModePerSourceTexture)
{
    // A new layered texture has no mode to get or set.
    int mode = 7;
    // The 7 put into mode beforehand shows that a refused get leaves the caller's variable
    // untouched.
    EXPECT_FALSE(mLayered->GetTextureBlendMode(0, mode));
    EXPECT_FALSE(mLayered->SetTextureBlendMode(0, 1));
    EXPECT_EQ(mode, 7);

    ASSERT_TRUE(Connect(mLayered, Texture("A")));
    ASSERT_TRUE(Connect(mLayered, Texture("B")));
    // Connecting alone gives each texture mode 0.
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{0, 0}));
    EXPECT_TRUE(mLayered->SetTextureBlendMode(1, 2));
    ASSERT_TRUE(mLayered->GetTextureBlendMode(1, mode));
    EXPECT_EQ(mode, 2);

    struct Case {
        int index;
        int mode;
    };
    // With two layers the valid indices are 0 and 1. The cases are a negative mode on a valid
    // index, an index far past the end, the first index past the end, and a negative index.
    for (const Case& c : {Case{0, -1}, Case{5, 1}, Case{2, 0}, Case{-1, 0}}) {
        EXPECT_FALSE(mLayered->SetTextureBlendMode(c.index, c.mode)) << c.index << " " << c.mode;
    }
    EXPECT_FALSE(mLayered->GetTextureBlendMode(2, mode));
    EXPECT_FALSE(mLayered->GetTextureBlendMode(-1, mode));
    // The refused calls changed nothing: the 2 set at index 1 is still there and no entry was
    // added.
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{0, 2}));
    // Any non-negative mode is kept.
    EXPECT_TRUE(mLayered->SetTextureBlendMode(0, 42));
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{42, 2}));
}

TEST_F(LayeredTextureTest, DisconnectingASourceTakesItsModeAlong)
{
    const std::vector<KRudTexture*> textures = ThreeLayers();
    KRudTexture* a = textures[0];
    KRudTexture* b = textures[1];

    // Removing the first layer moves the others down by one, so the modes 1, 2, 3 become 2, 3 and
    // B is now source 0.
    ASSERT_TRUE(KRudProperty(mLayered->GetRootProperty()).DisconnectSrcObject(a));
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{2, 3}));
    EXPECT_EQ(KRudObject::GetSrcObject<KRudTexture>(mLayered, 0), b);

    // A new source gets mode 0 at the end.
    ASSERT_TRUE(Connect(mLayered, a));
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{2, 3, 0}));
}

TEST_F(LayeredTextureTest, ADestroyedSourceTakesItsModeAlong)
{
    const std::vector<KRudTexture*> textures = ThreeLayers();
    KRudTexture* a = textures[0];
    KRudTexture* c = textures[2];

    // Destroying B, the middle layer, without disconnecting it first must have the same effect as
    // a disconnect: mode 2 goes and C moves to index 1 with its mode 3.
    textures[1]->Destroy();
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{1, 3}));
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(mLayered), 2);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudTexture>(mLayered, 1), c);

    // The layered texture going first leaves its sources whole.
    mLayered->Destroy();
    EXPECT_STREQ(a->GetName(), "A");
    // The connection has to be gone on the source's side as well, or C would still list a
    // destroyed object as its destination.
    EXPECT_EQ(KRudProperty(c->GetRootProperty()).GetDstObjectCountOfClass(KRudObject::ClassId), 0);
}

TEST_F(LayeredTextureTest, ASourceWithoutAModeLeavesTheModesAlone)
{
    // Connected from the texture's side, a source gets no mode; letting it
    // go from the layered texture's side must not drop another's.
    KRudTexture* a = Texture("A");
    KRudTexture* b = Texture("B");
    ASSERT_TRUE(Connect(mLayered, a));
    mLayered->SetTextureBlendMode(0, 3);
    // Connects B from its own side, so there are now two sources but one mode, the 3 that belongs
    // to A.
    ASSERT_TRUE(KRudProperty(b->GetRootProperty()).ConnectDstObject(mLayered));
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{3}));
    // B is source 1 while the list of modes ends at index 0. A removal that simply took the last
    // mode would lose A's.
    ASSERT_TRUE(KRudProperty(mLayered->GetRootProperty()).DisconnectSrcObject(b));
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{3}));
}

TEST_F(LayeredTextureTest, OnlyOtherTexturesGetModes)
{
    Connect(mLayered, mLayered);  // refused or not, it is no layer
    EXPECT_TRUE(Modes(mLayered).empty());
    // Both connections succeed, yet neither object is a texture, so the list of modes stays empty.
    ASSERT_TRUE(Connect(mLayered, KRudVideo::Create(mManager, "Video")));
    ASSERT_TRUE(Connect(mLayered, KRudObject::Create(mManager, "Object")));
    EXPECT_TRUE(Modes(mLayered).empty());

    // A layered texture is a texture like any other.
    KRudLayeredTexture* inner = KRudLayeredTexture::Create(mManager, "Inner");
    ASSERT_TRUE(Connect(mLayered, inner));
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{0}));

    // A texture connected below a child property is no layer.
    KRudProperty child =
        KRudProperty::CreateOnObject(mLayered, "Child", KRudGetDataType(eDT_OBJECT));
    // A mode other than the initial 0 makes the next check show that the child's texture neither
    // adds an entry nor resets this one.
    mLayered->SetTextureBlendMode(0, 3);
    ASSERT_TRUE(child.ConnectSrcObject(Texture("Below")));
    EXPECT_EQ(Modes(mLayered), (std::vector<int>{3}));
}

TEST_F(LayeredTextureTest, EqualityIsTheSameLayers)
{
    KRudTexture* a = Texture("A");
    KRudTexture* b = Texture("B");
    KRudLayeredTexture* other = KRudLayeredTexture::Create(mManager, "Other name");
    // Both layered textures share the same two texture objects, and both end up with the modes 0
    // and 4.
    for (KRudLayeredTexture* layered : {mLayered, other}) {
        ASSERT_TRUE(Connect(layered, a));
        ASSERT_TRUE(Connect(layered, b));
        layered->SetTextureBlendMode(1, 4);
    }
    // The names differ already, and now the file names do too. Neither counts for equality here.
    mLayered->SetFileName("/maps/only/here.png");
    EXPECT_TRUE(mLayered->IsEqual(*other));
    EXPECT_TRUE(other->IsEqual(*mLayered));

    other->SetTextureBlendMode(0, 1);
    EXPECT_FALSE(mLayered->IsEqual(*other));
    other->SetTextureBlendMode(0, 0);

    // Same textures in another order.
    KRudLayeredTexture* reordered = KRudLayeredTexture::Create(mManager, "Reordered");
    ASSERT_TRUE(Connect(reordered, b));
    ASSERT_TRUE(Connect(reordered, a));
    // Gives the modes 0 and 4 by index, just as in mLayered, so that the order of the textures is
    // the one difference among the layers.
    reordered->SetTextureBlendMode(1, 4);
    EXPECT_FALSE(mLayered->IsEqual(*reordered));

    // Equal-looking but other texture objects.
    KRudLayeredTexture* lookalike = KRudLayeredTexture::Create(mManager, "Lookalike");
    ASSERT_TRUE(Connect(lookalike, Texture("A")));
    ASSERT_TRUE(Connect(lookalike, Texture("B")));
    // Again the same modes, with textures of the same names in the same order. Layers are
    // therefore compared by the identity of their texture objects, not by what these contain.
    lookalike->SetTextureBlendMode(1, 4);
    EXPECT_FALSE(mLayered->IsEqual(*lookalike));
}

TEST_F(LayeredTextureTest, ClonesOnlyAsInstancesAndCopiesNoModes)
{
    ASSERT_TRUE(Connect(mLayered, Texture("A")));
    mLayered->SetFileName("/maps/a.png");
    // Of the clone types tried here, 2 and 0 give null and only 1 gives an object.
    EXPECT_EQ(mLayered->Clone(nullptr, 2), nullptr);
    EXPECT_EQ(mLayered->Clone(nullptr, 0), nullptr);

    KRudObject* container = KRudObject::Create(mManager, "Container");
    KRudLayeredTexture* instance = mLayered->TypedClone(container, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->IsAReferenceTo());
    // The clone is connected to the container passed in, as its first source of this class.
    EXPECT_EQ(KRudObject::GetSrcObject<KRudLayeredTexture>(container, 0), instance);

    KRudLayeredTexture* copy = KRudLayeredTexture::Create(mManager, "Copy");
    // The source has one layer with a mode, so the empty list below shows that Copy takes the name
    // and the file name but leaves the modes behind.
    copy->Copy(*mLayered);
    EXPECT_STREQ(copy->GetFileName(), "/maps/a.png");
    EXPECT_STREQ(copy->GetName(), "Layered");
    EXPECT_TRUE(Modes(copy).empty());
}

}  // namespace
