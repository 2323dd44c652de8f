/*
 * Checks a texture's defaults, setters, equality, copies and filing with the manager. A texture
 * keeps part of its state in properties and part in plain members, and some setters write both or
 * convert between two numberings. The tests therefore set a value through one route and read it
 * through the other, using Triple and Integer for the properties. The difference shows again in
 * cloning, where an instance shares the properties but not the members. TextureEqualityTest adds a
 * pair of equal textures, which its tests then change one value at a time.
 */
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using TextureTest = SceneManagerTest;

rudDouble3 Triple(const KRudObject* object, const char* name)
{
    return KRudGet<rudDouble3>(object->FindProperty(name));
}

// Also reads enum properties, giving the stored index, which is not always the number that the
// matching getter returns.
int Integer(const KRudObject* object, const char* name)
{
    return KRudGet<rudInteger1>(object->FindProperty(name));
}

TEST_F(TextureTest, NewTexture)
{
    // Twice: the first texture builds the class defaults, the second
    // inherits them.
    for (int round = 0; round < 2; ++round) {
        KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
        ASSERT_NE(texture, nullptr);
        // Read through the getter and then as the stored number, to fix both the default and its
        // encoding.
        EXPECT_EQ(texture->GetBlendMode(), KRudTexture::eADDITIVE);
        EXPECT_EQ(Integer(texture, "CurrentTextureBlendMode"), 1);
        EXPECT_EQ(Triple(texture, "Scaling"), (rudDouble3{{1.0, 1.0, 1.0}}));
        EXPECT_EQ(Triple(texture, "Translation"), rudDouble3{});
        EXPECT_STREQ(KRudGet<KString>(texture->FindProperty("UVSet")).Buffer(), "default");
        EXPECT_EQ(KRudGet<rudDouble1>(texture->FindProperty("Texture alpha")), 1.0);
        // The mapping type lives in a member and again in the property read below. Here both stand
        // for UV, though the member's number for it is 6 and the property's is 0.
        EXPECT_EQ(texture->GetMappingType(), KRudTexture::eUV);
        EXPECT_EQ(Integer(texture, "CurrentMappingType"), 0);
        EXPECT_EQ(texture->GetUVScaling()[0], 1.0);
        EXPECT_EQ(texture->GetUVScaling()[1], 1.0);
        EXPECT_EQ(texture->GetUVTranslation()[0], 0.0);
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(texture->GetCropping(index), 0);
        EXPECT_EQ(texture->GetAlphaSource(), KRudTexture::eALPHA_NONE);
        EXPECT_EQ(texture->GetPlanarMappingNormal(), KRudTexture::ePLANAR_NORMAL_X);
        EXPECT_EQ(texture->GetTextureUse(), KRudTexture::eSTANDARD);
        // The material mode is 1 while "UseMaterial" is false; the two run opposite ways.
        EXPECT_EQ(texture->GetMaterialMode(), 1);
        EXPECT_STREQ(texture->GetFileName(), "");
        EXPECT_STREQ(texture->GetTextureType(), "TextureVideoClip");
        EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudVideo>(texture), 0);

        // Kinds, words and flags of the properties.
        const KRudProperty use = texture->FindProperty("TextureTypeUse");
        EXPECT_EQ(use.GetPropertyDataType(), KRudGetDataType(eDT_ENUM));
        // Six words give the indices 0 to 5, so the one read next is the last.
        ASSERT_EQ(use.GetEnumCount(), 6);
        EXPECT_STREQ(use.GetEnumValue(5), "Bump Map (NormalMap)");
        EXPECT_EQ(texture->FindProperty("CurrentMappingType").GetEnumCount(), 11);
        EXPECT_STREQ(texture->FindProperty("CurrentTextureBlendMode").GetEnumValue(3), "Modulate2");
        EXPECT_STREQ(texture->FindProperty("WrapModeV").GetEnumValue(1), "Clamp");
        for (const char* animated : {"Texture alpha", "Translation", "Rotation", "Scaling"}) {
            EXPECT_TRUE(texture->FindProperty(animated).GetFlag(1)) << animated;
            EXPECT_TRUE(texture->FindProperty(animated).GetFlag(8)) << animated;
        }
        // The counterexample to the loop above: the rotation pivot lacks flag 1, so the flag is
        // not simply set on all the transform properties.
        EXPECT_FALSE(texture->FindProperty("TextureRotationPivot").GetFlag(1));
        EXPECT_EQ(texture->FindProperty("Scaling").GetPropertyDataType(), KRudGetDataType(eDT_VECTOR));
        EXPECT_EQ(texture->FindProperty("UVSwap").GetPropertyDataType(), KRudGetDataType(eDT_BOOL));
    }
}

TEST_F(TextureTest, MappingTypeSetsTheStoredMappingValue)
{
    // The type and the normal go in through the setters, and stored is the number expected in
    // "CurrentMappingType". The normal matters just for type 1, planar.
    struct Case {
        int type;
        int normal;
        int stored;
    };
    // The values files hold for each older mapping type; planar follows its
    // normal.
    const Case cases[] = {{6, 0, 0}, {0, 0, 10}, {9, 0, 10}, {-3, 0, 10}, {1, 0, 2}, {1, 1, 3},
                          {1, 2, 1}, {2, 0, 4},  {3, 0, 5},  {4, 0, 8},   {5, 0, 9}, {7, 0, 6}};
    // For example, planar with normal 0 stores 2, with normal 1 stores 3 and with normal 2 stores
    // 1. The types 9 and -3, which the table uses as unknown ones, store 10 just as type 0 does.
    for (const Case& c : cases) {
        KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
        // The normal is set while the new texture is still UV mapped, so it moves nothing yet.
        // SetMappingType then has to pick it up from the member.
        texture->SetPlanarMappingNormal(KRudTexture::EPlanarMappingNormal(c.normal));
        texture->SetMappingType(KRudTexture::EMappingType(c.type));
        // The member returns the type exactly as given, even for 9 and -3, although the property
        // falls back to 10.
        EXPECT_EQ(texture->GetMappingType(), c.type);
        EXPECT_EQ(Integer(texture, "CurrentMappingType"), c.stored) << c.type << " " << c.normal;
        texture->Destroy();
    }
}

TEST_F(TextureTest, PlanarNormalMovesTheMappingOnlyWhilePlanar)
{
    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    // Set before the texture is planar, so the normal takes effect only with the next call, which
    // stores 1 for Z.
    texture->SetPlanarMappingNormal(KRudTexture::ePLANAR_NORMAL_Z);
    texture->SetMappingType(KRudTexture::ePLANAR);
    EXPECT_EQ(Integer(texture, "CurrentMappingType"), 1);
    // Now that the texture is planar, changing the normal alone rewrites the property: from 1 to 2
    // for X, then to 3 for Y.
    texture->SetPlanarMappingNormal(KRudTexture::ePLANAR_NORMAL_X);
    EXPECT_EQ(Integer(texture, "CurrentMappingType"), 2);
    texture->SetPlanarMappingNormal(KRudTexture::ePLANAR_NORMAL_Y);
    EXPECT_EQ(Integer(texture, "CurrentMappingType"), 3);
    // An unknown normal is kept but moves nothing; a planar type with it
    // leaves the property too.
    texture->SetPlanarMappingNormal(KRudTexture::EPlanarMappingNormal(5));
    // The member and the property differ from here on: the member says 5, while the property still
    // holds the 3 of the Y normal.
    EXPECT_EQ(texture->GetPlanarMappingNormal(), 5);
    EXPECT_EQ(Integer(texture, "CurrentMappingType"), 3);
    texture->SetMappingType(KRudTexture::ePLANAR);
    EXPECT_EQ(Integer(texture, "CurrentMappingType"), 3);

    // Not planar: only the member changes.
    texture->SetMappingType(KRudTexture::eUV);
    // Y would store 3 if the texture were planar; the 0 expected below shows that the UV mapping
    // was left alone.
    texture->SetPlanarMappingNormal(KRudTexture::ePLANAR_NORMAL_Y);
    EXPECT_EQ(texture->GetPlanarMappingNormal(), KRudTexture::ePLANAR_NORMAL_Y);
    EXPECT_EQ(Integer(texture, "CurrentMappingType"), 0);
}

TEST_F(TextureTest, CroppingIsStoredCrosswiseAndReadSafely)
{
    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    // The two middle values change places: the second argument is read at index 2 and the third at
    // index 1. Code that reads the four back in order gets 1, 3, 2, 4.
    texture->SetCropping(1, 2, 3, 4);
    EXPECT_EQ(texture->GetCropping(0), 1);
    EXPECT_EQ(texture->GetCropping(1), 3);
    EXPECT_EQ(texture->GetCropping(2), 2);
    EXPECT_EQ(texture->GetCropping(3), 4);
    // Outside the four values: 0, never a read past them.
    for (int index : {-1, 4, 1000, -2147483647 - 1})
        EXPECT_EQ(texture->GetCropping(index), 0) << index;
}

TEST_F(TextureTest, TextureUseConvertsToAndFromTheStoredWord)
{
    // The number given to the setter, the one expected in "TextureTypeUse" and the one the getter
    // returns.
    struct Case {
        int use;
        int stored;
        int readBack;
    };
    const Case cases[] = {{0, 0, 0}, {1, 3, 1}, {2, 4, 2}, {3, 1, 3},
                          {4, 2, 4}, {5, 5, 5}, {9, 0, 0}, {-1, 0, 0}};
    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    // The setter's numbers and the stored ones are ordered differently: use 1 is stored as 3 and
    // use 3 as 1, and each reads back as it was given. The unknown uses 9 and -1 are stored as 0
    // and read back as 0. One texture serves all the cases, so each set also has to replace the
    // value before it.
    for (const Case& c : cases) {
        texture->SetTextureUse(KRudTexture::ETextureUse(c.use));
        EXPECT_EQ(Integer(texture, "TextureTypeUse"), c.stored) << c.use;
        EXPECT_EQ(texture->GetTextureUse(), c.readBack) << c.use;
    }
    // A value read from a file outside the words reads as standard.
    const int unknown = 12;
    // Writes the property directly, because SetTextureUse would turn an unknown use into 0 before
    // it was stored.
    texture->FindProperty("TextureTypeUse").Set(&unknown, eRUD_INTEGER);
    EXPECT_EQ(texture->GetTextureUse(), KRudTexture::eSTANDARD);
}

TEST_F(TextureTest, MaterialModeIsUseMaterial)
{
    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    // The sense is reversed: mode 0 makes "UseMaterial" true. Any other mode, such as the 7 below,
    // makes it false and reads back as 1, so the exact number is lost.
    texture->SetMaterialMode(0);
    EXPECT_TRUE(KRudGet<rudBool1>(texture->FindProperty("UseMaterial")));
    EXPECT_EQ(texture->GetMaterialMode(), 0);
    texture->SetMaterialMode(7);
    EXPECT_FALSE(KRudGet<rudBool1>(texture->FindProperty("UseMaterial")));
    EXPECT_EQ(texture->GetMaterialMode(), 1);
}

TEST_F(TextureTest, PropertyAccessors)
{
    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    // Translation and scale take two values here, yet their properties hold three. The third reads
    // 0 for translation and 1 for scaling, which changes nothing in either.
    texture->SetTranslation(0.25, 0.5);
    texture->SetRotation(10.0, 20.0, 30.0);
    texture->SetScale(2.0, 3.0);
    EXPECT_EQ(Triple(texture, "Translation"), (rudDouble3{{0.25, 0.5, 0.0}}));
    EXPECT_EQ(Triple(texture, "Scaling"), (rudDouble3{{2.0, 3.0, 1.0}}));
    EXPECT_EQ(texture->GetTranslationU(), 0.25);
    EXPECT_EQ(texture->GetTranslationV(), 0.5);
    EXPECT_EQ(texture->GetRotationW(), 30.0);
    EXPECT_EQ(texture->GetScaleU(), 2.0);
    EXPECT_EQ(texture->GetScaleV(), 3.0);
    // The property holds three numbers, and the getter fills the fourth component of the vector
    // with 1.
    const KRudVector4 rotation = texture->GetRotationVector();
    EXPECT_EQ(rotation[0], 10.0);
    EXPECT_EQ(rotation[3], 1.0);

    // The fourth component, 0 here, is not stored: the vector read back has 1 in its place.
    texture->SetScalingVector(KRudVector4(4.0, 5.0, 6.0, 0.0));
    texture->SetRotationVector(KRudVector4(1.0, 2.0, 3.0, 0.0));
    EXPECT_EQ(Triple(texture, "Scaling"), (rudDouble3{{4.0, 5.0, 6.0}}));
    // This is the 1 that the getter supplies, not the 0 passed in above.
    EXPECT_EQ(texture->GetScalingVector()[3], 1.0);
    EXPECT_EQ(texture->GetTranslationVector()[1], 0.5);
    EXPECT_EQ(Triple(texture, "Rotation"), (rudDouble3{{1.0, 2.0, 3.0}}));

    texture->SetWrapMode(KRudTexture::eCLAMP, KRudTexture::eREPEAT);
    EXPECT_EQ(texture->GetWrapModeU(), KRudTexture::eCLAMP);
    EXPECT_EQ(texture->GetWrapModeV(), KRudTexture::eREPEAT);
    texture->SetSwapUV(true);
    EXPECT_TRUE(texture->GetSwapUV());
    texture->SetBlendMode(KRudTexture::eMODULATE2);
    EXPECT_EQ(Integer(texture, "CurrentTextureBlendMode"), 3);
    texture->SetTextureAlpha(1.5);  // not clamped
    EXPECT_EQ(texture->GetTextureAlpha(), 1.5);
}

TEST_F(TextureTest, FileNamesRefuseEmptyNames)
{
    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    // Valid names come first, so that the checks at the end can tell a refused call from one that
    // clears the name.
    ASSERT_TRUE(texture->SetFileName("/maps/wood.png"));
    ASSERT_TRUE(texture->SetRelativeFileName("maps/wood.png"));
    EXPECT_FALSE(texture->SetFileName(""));
    EXPECT_FALSE(texture->SetFileName(nullptr));
    EXPECT_FALSE(texture->SetRelativeFileName(""));
    EXPECT_FALSE(texture->SetRelativeFileName(nullptr));
    EXPECT_STREQ(texture->GetFileName(), "/maps/wood.png");
    EXPECT_STREQ(texture->GetRelativeFileName(), "maps/wood.png");
}

// Two textures that IsEqual calls the same.
class TextureEqualityTest : public TextureTest {
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // The names differ only in their trailing digits and blanks. Both "wood 12" and "wood3"
        // trim to "wood", which is what IsEqual compares.
        mFirst = Make("wood 12");
        mSecond = Make("wood3");
    }

    // Gives equal textures for names that trim alike. Several values differ from the defaults, so
    // that a test can also set a default, such as the standard texture use, and have it count as a
    // difference.
    KRudTexture* Make(const char* name)
    {
        KRudTexture* texture = KRudTexture::Create(mManager, name);
        texture->SetFileName("/maps/wood.png");
        texture->SetMediaName("Video::wood");
        texture->SetTranslation(0.5, 0.25);
        texture->SetRotation(0.0, 0.0, 45.0);
        texture->SetCropping(1, 2, 3, 4);
        texture->SetTextureUse(KRudTexture::eLIGHT_MAP);
        return texture;
    }

    KRudTexture* mFirst = nullptr;
    KRudTexture* mSecond = nullptr;
};

TEST_F(TextureEqualityTest, TrailingNumbersAndUncomparedStateDoNotCount)
{
    EXPECT_TRUE(mFirst->IsEqual(*mSecond));
    mFirst->SetRelativeFileName("maps/wood.png");
    // Wrap mode, blend mode and the relative file name are not part of the comparison, so equal
    // textures may still look different when rendered.
    mSecond->SetWrapMode(KRudTexture::eCLAMP, KRudTexture::eCLAMP);
    mSecond->SetBlendMode(KRudTexture::eMODULATE);
    const int mapping = 5;
    // Writes the property and not the member. SetMappingType would change the member too, and that
    // one is compared.
    mSecond->FindProperty("CurrentMappingType").Set(&mapping, eRUD_INTEGER);
    const bool mipMap = true;
    mSecond->FindProperty("UseMipMap").Set(&mipMap, eRUD_BOOL);
    const KString uvSet("second");
    mSecond->FindProperty("UVSet").Set(&uvSet, eRUD_KSTRING);
    const rudDouble3 pivot{{1.0, 1.0, 1.0}};
    mSecond->FindProperty("TextureRotationPivot").Set(&pivot, eRUD_VECTOR);
    // The third components of translation and scaling are not compared.
    const rudDouble3 translation{{0.5, 0.25, 9.0}};
    // The first two components repeat what Make set, so only the third, 9 in place of 0, differs.
    mSecond->FindProperty("Translation").Set(&translation, eRUD_VECTOR);
    EXPECT_TRUE(mFirst->IsEqual(*mSecond));
    EXPECT_TRUE(mSecond->IsEqual(*mFirst));
}

TEST_F(TextureEqualityTest, EachComparedValueCounts)
{
    // One named change to a texture. The lambdas in the table capture nothing, so they convert to
    // the plain function pointer held here.
    struct Change {
        const char* what;
        void (*apply)(KRudTexture&);
    };
    const Change changes[] = {
        {"name", [](KRudTexture& t) { t.SetName("oak"); }},
        {"case of the name", [](KRudTexture& t) { t.SetName("Wood"); }},
        {"translation v", [](KRudTexture& t) { t.SetTranslation(0.5, 0.3); }},
        {"rotation u", [](KRudTexture& t) { t.SetRotation(1.0, 0.0, 45.0); }},
        {"scaling v", [](KRudTexture& t) { t.SetScale(1.0, 2.0); }},
        {"alpha", [](KRudTexture& t) { t.SetTextureAlpha(0.5); }},
        {"cropping", [](KRudTexture& t) { t.SetCropping(1, 2, 3, 5); }},
        {"alpha source", [](KRudTexture& t) { t.SetAlphaSource(KRudTexture::eBLACK); }},
        {"mapping type", [](KRudTexture& t) { t.SetMappingType(KRudTexture::eBOX); }},
        {"planar normal", [](KRudTexture& t) { t.SetPlanarMappingNormal(KRudTexture::ePLANAR_NORMAL_Z); }},
        {"use material", [](KRudTexture& t) { t.SetMaterialMode(0); }},
        {"texture use", [](KRudTexture& t) { t.SetTextureUse(KRudTexture::eSTANDARD); }},
        {"swap", [](KRudTexture& t) { t.SetSwapUV(true); }},
        {"file name", [](KRudTexture& t) { t.SetFileName("/maps/oak.png"); }},
        {"media name", [](KRudTexture& t) { t.SetMediaName("Video::oak"); }},
        {"uv scaling", [](KRudTexture& t) { t.SetUVScaling(KRudVector2(1.0, 2.0)); }},
        {"uv translation", [](KRudTexture& t) { t.SetUVTranslation(KRudVector2(0.0, 0.5)); }},
    };
    for (const Change& change : changes) {
        // A new texture for each change, so that the changes do not add up. Its name trims to the
        // same "wood" as mFirst's, which leaves the applied change as the one difference.
        KRudTexture* changed = Make("wood");
        change.apply(*changed);
        // Asked both ways, because a comparison could miss a difference from one side. The planar
        // normal counts even though these textures are UV mapped, so the member itself is compared
        // and not just its effect on the mapping.
        EXPECT_FALSE(mFirst->IsEqual(*changed)) << change.what;
        EXPECT_FALSE(changed->IsEqual(*mFirst)) << change.what;
        changed->Destroy();
    }
}

TEST_F(TextureEqualityTest, NamesWithBytesAboveAsciiAndOnlyDigits)
{
    // "bois é 2" in UTF-8 and in Latin-1: bytes above 127 are neither digits
    // nor blanks, and classifying them must stay defined.
    mFirst->SetName("bois \xC3\xA9 2");
    // The same name without its tail. Trimming "bois é 2" drops the 2 and then the blank, and has
    // to stop at the last byte of é.
    mSecond->SetName("bois \xC3\xA9");
    EXPECT_TRUE(mFirst->IsEqual(*mSecond));
    // In Latin-1 the last letter is a single byte above 127, which is negative where char is
    // signed. The character functions of the C library are not defined for such a value unless it
    // is first converted to unsigned char.
    mFirst->SetName("bois \xE9 7");
    mSecond->SetName("bois \xE9");
    EXPECT_TRUE(mFirst->IsEqual(*mSecond));
    // One different byte in the last letter must still count, so trimming has not eaten it.
    mSecond->SetName("bois \xE8");
    EXPECT_FALSE(mFirst->IsEqual(*mSecond));
    // A name of digits and blanks only trims to nothing.
    mFirst->SetName("12 3");
    // Trimming "12 3" removes the 3, the blank and then the 12, which leaves the empty string. All
    // names made only of digits and blanks therefore count as equal to each other.
    mSecond->SetName("");
    EXPECT_TRUE(mFirst->IsEqual(*mSecond));
}

TEST_F(TextureTest, ClonesAndCopies)
{
    KRudTexture* source = KRudTexture::Create(mManager, "wood");
    source->SetFileName("/maps/wood.png");
    source->SetRelativeFileName("maps/wood.png");
    source->SetMediaName("Video::wood");
    // Chosen unlike the defaults, as are the other values set here, so that a member which the
    // clone forgets shows up as a difference.
    source->SetCropping(1, 2, 3, 4);
    source->SetAlphaSource(KRudTexture::eRGB_INTENSITY);
    source->SetMappingType(KRudTexture::eSPHERICAL);
    source->SetPlanarMappingNormal(KRudTexture::ePLANAR_NORMAL_Y);
    source->SetUVScaling(KRudVector2(2.0, 3.0));
    source->SetUVTranslation(KRudVector2(0.5, 0.75));
    source->SetScale(2.0, 2.0);
    source->SetBlendMode(KRudTexture::eMODULATE);

    KRudObject* container = KRudObject::Create(mManager, "Container");
    // Type 2 makes an independent texture that takes both the properties and the members, and
    // connects it to the container.
    KRudTexture* copy = source->TypedClone(container, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_STREQ(copy->GetName(), "wood");
    EXPECT_TRUE(copy->IsEqual(*source));
    EXPECT_TRUE(source->IsEqual(*copy));
    // IsEqual does not look at the relative file name or the blend mode, so both are checked
    // separately here.
    EXPECT_STREQ(copy->GetRelativeFileName(), "maps/wood.png");
    // The third argument of SetCropping, which is read at index 1.
    EXPECT_EQ(copy->GetCropping(1), 3);
    EXPECT_EQ(copy->GetMappingType(), KRudTexture::eSPHERICAL);
    EXPECT_EQ(copy->GetUVTranslation()[1], 0.75);
    EXPECT_EQ(copy->GetBlendMode(), KRudTexture::eMODULATE);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudTexture>(container, 0), copy);

    // An instance shares the properties but starts with its own members.
    KRudTexture* instance = source->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->IsAReferenceTo());
    // The scale is a property, so the instance reads the source's 2. The file name and the mapping
    // type are members, and they are still at the values of a new texture.
    EXPECT_EQ(instance->GetScaleU(), 2.0);
    EXPECT_STREQ(instance->GetFileName(), "");
    EXPECT_EQ(instance->GetMappingType(), KRudTexture::eUV);

    // Types other than 1 and 2 are refused with null, as they are for materials.
    EXPECT_EQ(source->Clone(container, 0), nullptr);
    EXPECT_EQ(source->Clone(container, 3), nullptr);

    // Copy onto itself keeps everything.
    source->Copy(*source);
    // A copy that cleared its target before reading the source would have lost the name here.
    EXPECT_STREQ(source->GetFileName(), "/maps/wood.png");
}

TEST_F(TextureTest, ClassesAndTheManagersTextureList)
{
    EXPECT_EQ(KRudTexture::ClassId.GetParent(), KRudShadingNode::ClassId);
    EXPECT_EQ(KRudLayeredTexture::ClassId.GetParent(), KRudTexture::ClassId);
    EXPECT_EQ(KRudVideo::ClassId.GetParent(), KRudTakeNodeContainer::ClassId);
    EXPECT_EQ(mManager->FindRudFileClass("Texture", ""), KRudTexture::ClassId);
    EXPECT_EQ(mManager->FindRudFileClass("LayeredTexture", ""), KRudLayeredTexture::ClassId);
    EXPECT_EQ(mManager->FindRudFileClass("Video", ""), KRudVideo::ClassId);
    EXPECT_STREQ(KRudTexture::ClassId.GetObjectTypePrefix(), "Texture::");
    EXPECT_STREQ(KRudLayeredTexture::ClassId.GetObjectTypePrefix(), "LayeredTexture::");
    EXPECT_STREQ(KRudVideo::ClassId.GetObjectTypePrefix(), "Video::");

    // The counts and indices below are relative to this one, so the test does not depend on the
    // manager starting without textures.
    const int before = KRudSdkManager::GetTextureCount(mManager);
    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    KRudLayeredTexture* layered = KRudLayeredTexture::Create(mManager, "Layered");
    KRudVideo::Create(mManager, "Video");
    // A layered texture is filed among the textures because its class derives from theirs. The
    // video adds nothing, which makes it two more and not three.
    ASSERT_EQ(KRudSdkManager::GetTextureCount(mManager), before + 2);
    EXPECT_EQ(KRudSdkManager::GetTexture(mManager, before), texture);
    EXPECT_EQ(KRudSdkManager::GetTexture(mManager, before + 1), layered);
    // The index just past the last texture gives null.
    EXPECT_EQ(KRudSdkManager::GetTexture(mManager, before + 2), nullptr);
    // Removing a texture closes the gap: the layered one moves down from before + 1 to before, so
    // an index kept across a Destroy may name another texture.
    texture->Destroy();
    ASSERT_EQ(KRudSdkManager::GetTextureCount(mManager), before + 1);
    EXPECT_EQ(KRudSdkManager::GetTexture(mManager, before), layered);
}

TEST_F(TextureTest, KeptTexturesStayFiled)
{
    // Only the pointer to the plain texture is kept, since the layered one is destroyed below and
    // a pointer to it would dangle.
    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    KRudLayeredTexture::Create(mManager, "Layered");
    KArrayTemplate<KRudClassId> keep;
    // The list holds classes, not objects, so every object whose class is exactly this one
    // survives.
    keep.Add(KRudTexture::ClassId);
    mManager->DestroyAllObjects(&keep, false);
    // The exact class only: the layered texture went.
    ASSERT_EQ(KRudSdkManager::GetTextureCount(mManager), 1);
    // The survivor must still be found through the manager's list, at index 0 and as the same
    // object, not merely remain alive.
    EXPECT_EQ(KRudSdkManager::GetTexture(mManager, 0), texture);
}

}  // namespace
