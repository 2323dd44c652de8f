/*
 * Tests how preview generators are matched to objects, make thumbnails, are cloned and are picked
 * from the manager's table. Two kinds of matching are involved: the base class compares the
 * generator's properties with those of the object, while the thumbnail generator goes by class.
 * The table relies on the second together with the class a generator is filed under. A preview can
 * be made only after a source object has been set.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/images/krudobjectthumbnailgenerator.h"
#include "rudfilesdk/krudplugins/images/krudrawimage.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/images/krudimagetestsupport.h"

using namespace rudsdk_20102;

namespace {

class PreviewTest : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        mGenerator = KRudObjectThumbnailGenerator::Create(mManager, "thumbnails");
        ASSERT_NE(mGenerator, nullptr);
    }

    static KRudProperty AddNumber(const KRudProperty& parent, const char* name, double value)
    {
        KRudProperty property = KRudProperty::Create(parent, name, KRudGetDataType(eDT_NUMBER));
        // Set takes an address and a type tag that have to agree: a double goes with eRUD_NUMBER,
        // as an int goes with eRUD_INTEGER.
        property.Set(&value, eRUD_NUMBER);
        return property;
    }
    static KRudProperty AddNumber(KRudObject* object, const char* name, double value)
    {
        return AddNumber(KRudProperty(object->GetRootProperty()), name, value);
    }

    KRudObjectThumbnailGenerator* mGenerator = nullptr;
};

// The property test of KRudPreviewGenerator, which the object thumbnail
// generator replaces by its own.
bool BaseMatch(const KRudPreviewGenerator* generator, const KRudObject* object)
{
    // The qualified name switches virtual dispatch off. A plain call would run the thumbnail
    // generator's own test and answer by class.
    return generator->KRudPreviewGenerator::MatchesObject(object, nullptr);
}

TEST_F(PreviewTest, AGeneratorWithoutPropertiesMatchesEveryObject)
{
    KRudObject* object = KRudObject::Create(mManager, "object");
    AddNumber(object, "Size", 3.0);
    EXPECT_TRUE(BaseMatch(mGenerator, object));
    EXPECT_TRUE(BaseMatch(mGenerator, mGenerator));
    // Null is refused even though the generator has no property that could disagree.
    EXPECT_FALSE(BaseMatch(mGenerator, nullptr));
}

TEST_F(PreviewTest, SharedPropertiesMustAgreeInNameTypeAndValue)
{
    AddNumber(mGenerator, "Size", 3.0);
    AddNumber(mGenerator, "Depth", 1.0);

    KRudObject* fewer = KRudObject::Create(mManager, "fewer");
    AddNumber(fewer, "Size", 3.0);
    // Depth is missing from the object and does not count against it, since Size agrees.
    EXPECT_TRUE(BaseMatch(mGenerator, fewer));

    KRudObject* otherValue = KRudObject::Create(mManager, "value");
    AddNumber(otherValue, "Size", 4.0);
    EXPECT_FALSE(BaseMatch(mGenerator, otherValue));

    KRudObject* otherName = KRudObject::Create(mManager, "name");
    AddNumber(otherName, "Width", 3.0);
    // Width is neither Size nor Depth, so nothing is shared and the object is refused although the
    // value 3 is the same.
    EXPECT_FALSE(BaseMatch(mGenerator, otherName));

    KRudObject* otherType = KRudObject::Create(mManager, "type");
    const int size = 3;
    KRudProperty::CreateOnObject(otherType, "Size", KRudGetDataType(eDT_INTEGER))
        .Set(&size, eRUD_INTEGER);
    // Both sides hold 3, but as an integer here and as a number in the generator, so equal values
    // are not enough.
    EXPECT_FALSE(BaseMatch(mGenerator, otherType));
}

TEST_F(PreviewTest, ObjectThumbnailGeneratorsMatchTheirOwnClassOnly)
{
    KRudObject* object = KRudObject::Create(mManager, "object");
    // The base test would accept this object, as the generator has no properties.
    EXPECT_FALSE(mGenerator->MatchesObject(object, nullptr));
    EXPECT_TRUE(mGenerator->MatchesObject(mGenerator, nullptr));
    EXPECT_FALSE(mGenerator->MatchesObject(nullptr, nullptr));
    EXPECT_TRUE(mGenerator->CheckOptions(nullptr));
}

TEST_F(PreviewTest, TheThumbnailIsAnEmptyHundredPixelSquare)
{
    EXPECT_EQ(mGenerator->GetSourceObject(), nullptr);
    // No source object is set yet, so there is nothing to preview.
    EXPECT_EQ(mGenerator->GeneratePreview(nullptr), nullptr);

    KRudObject* source = KRudObject::Create(mManager, "source");
    mGenerator->SetSourceObject(source);
    EXPECT_EQ(mGenerator->GetSourceObject(), source);
    auto* preview = KRudCast<KRudRawImage>(mGenerator->GeneratePreview(nullptr));
    ASSERT_NE(preview, nullptr);
    EXPECT_STREQ(preview->GetName(), "ThumbnailPreview");
    EXPECT_EQ(preview->mWidth.Get(), 100);
    EXPECT_EQ(preview->mHeight.Get(), 100);
    EXPECT_STREQ(preview->mComponentEncoding.GetEnumValue(preview->mComponentEncoding.Get()),
                 "8bit");
    EXPECT_STREQ(preview->mPixelEncoding.GetEnumValue(preview->mPixelEncoding.Get()), "RGBA");
    ASSERT_NE(preview->GetPixels(), nullptr);
    EXPECT_EQ(preview->GetPixelBlockSize(), 40000);

    // Comes after the last use of the preview, which is given up here.
    EXPECT_TRUE(mGenerator->ReleasePreview(preview));
    EXPECT_FALSE(mGenerator->ReleasePreview(nullptr));
}

TEST_F(PreviewTest, CloneTypeTwoCopiesNestedProperties)
{
    KRudProperty outer = AddNumber(mGenerator, "Outer", 1.5);
    AddNumber(outer, "Inner", 2.5);
    KRudObject* container = KRudObject::Create(mManager, "container");

    // Type 1 yields nothing for a generator, unlike for raw images and converters.
    EXPECT_EQ(mGenerator->Clone(container, 1), nullptr);
    auto* clone = KRudCast<KRudObjectThumbnailGenerator>(mGenerator->Clone(container, 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "thumbnails");
    EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));
    // The bar separates the levels of the path. A copy of the top level alone would lose Inner and
    // fail here.
    KRudProperty inner = clone->FindPropertyHierarchical("Outer|Inner");
    ASSERT_TRUE(inner.IsValid());
    EXPECT_EQ(KRudGet<double>(inner), 2.5);
    EXPECT_EQ(KRudGet<double>(clone->FindProperty("Outer")), 1.5);
    EXPECT_TRUE(BaseMatch(mGenerator, clone));
}

TEST_F(PreviewTest, TheManagerTablePicksAGeneratorByClassAndTest)
{
    KRudPreviewGeneratorTable& table = mManager->GetPreviewGeneratorTable();
    KRudObjectThumbnailGenerator* other = KRudObjectThumbnailGenerator::Create(mManager, "other");
    KRudObject* object = KRudObject::Create(mManager, "object");

    // Filed under the object class, the generators test every object; an
    // object thumbnail generator accepts only its own kind.
    ASSERT_TRUE(table.Add(KRudObject::ClassId, mGenerator));
    // Filing the same generator twice under one class is refused, so it takes up a single entry.
    EXPECT_FALSE(table.Add(KRudObject::ClassId, mGenerator));
    // The class fits, but the generator's own test turns the object down.
    EXPECT_EQ(table.Find(object, nullptr), nullptr);
    // No entry exists yet for the thumbnail generator class itself, so the search goes on to the
    // one filed under KRudObject.
    EXPECT_EQ(table.Find(other, nullptr), mGenerator);

    // The nearest class goes first.
    ASSERT_TRUE(table.Add(KRudObjectThumbnailGenerator::ClassId, other));
    EXPECT_EQ(table.Find(mGenerator, nullptr), other);

    // A destroyed generator leaves the table.
    other->Destroy();
    EXPECT_EQ(table.GetCount(), 1);
    // With the nearer entry gone, the search falls back to the KRudObject entry. A stale one would
    // have returned a destroyed object.
    EXPECT_EQ(table.Find(mGenerator, nullptr), mGenerator);
}

}  // namespace
