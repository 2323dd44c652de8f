/*
 * Checks how a metadata object registers its class and how its clone types differ: type 1 sees the
 * source's properties, type 2 starts without them, and other numbers give null. Everything runs on
 * the shared fixture, which supplies the manager, data types such as mNumber and the Add and Root
 * helpers. The manager's object count is taken before cloning and compared afterwards, which shows
 * both that a clone is registered once and that a refused one leaves nothing behind.
 */
#include "rudfilesdk/objectmodel/krudobjectmetadata.h"

#include <gtest/gtest.h>

#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/objectmodel/krudservicestestclasses.h"

using namespace rudsdk_20102;

namespace {

using MetaDataTest = ServicesTest;

}  // namespace

TEST_F(MetaDataTest, IdentityAndTypeNames)
{
    KRudObjectMetaData* data = KRudObjectMetaData::Create(&mManager, "Info");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetClassId(), KRudObjectMetaData::ClassId);
    EXPECT_STREQ(KRudObjectMetaData::ClassId.GetName(), "KRudObjectMetaData");
    EXPECT_STREQ(KRudObjectMetaData::ClassId.GetObjectTypePrefix(), "ObjectMetaData::");
    EXPECT_STREQ(data->GetTypeName().Buffer(), "ObjectMetaData");
    EXPECT_EQ(data->GetTypeFlags().GetCount(), 0);
    // The lookup goes by the file type name, without the "KRud" of the class name and without the
    // "ObjectMetaData::" prefix.
    EXPECT_EQ(mManager.mClasses.FindRudFileClass("ObjectMetaData", ""), KRudObjectMetaData::ClassId);
}

TEST_F(MetaDataTest, ClonesShareOrStartFreshAndJoinTheContainer)
{
    KRudObjectMetaData* data = KRudObjectMetaData::Create(&mManager, "Info");
    KRudProperty author = Add(data, "Author", mNumber);
    const double value = 3.0;
    ASSERT_TRUE(author.Set(&value, eRUD_NUMBER));
    KRudObject* container = KRudObject::Create(&mManager, "Container");

    struct Case {
        int cloneType;
        bool seesSourceProperties;
    };
    // Both cases use the same container, so the clones pile up in it and the count after the loop
    // is 2.
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        // Taken after the container is made, so the expected difference of 1 is the clone alone.
        const int objects = mManager.mObjects.GetCount();
        KRudObjectMetaData* clone = data->TypedClone(container, c.cloneType);
        ASSERT_NE(clone, nullptr) << c.cloneType;
        EXPECT_NE(clone, data);
        EXPECT_EQ(mManager.mObjects.GetCount(), objects + 1) << c.cloneType;
        EXPECT_STREQ(clone->GetName(), "Info") << c.cloneType;
        EXPECT_TRUE(Root(container).IsConnectedSrcObject(clone)) << c.cloneType;
        KRudProperty seen = clone->FindProperty("Author");
        EXPECT_EQ(seen.IsValid(), c.seesSourceProperties) << c.cloneType;
        if (c.seesSourceProperties) {
            EXPECT_EQ(KRudGet<rudDouble1>(seen), 3.0);
            // Before this write the clone shows 3.0 taken from the source. The 4.0 must land on
            // the clone alone; a write passed through to the source would make author read 4.0.
            const double own = 4.0;
            ASSERT_TRUE(seen.Set(&own, eRUD_NUMBER));
            EXPECT_EQ(KRudGet<rudDouble1>(author), 3.0);  // the source keeps its value
        }
    }
    EXPECT_EQ(Root(container).GetSrcObjectCount(), 2);
}

TEST_F(MetaDataTest, OtherCloneTypesMakeNothing)
{
    KRudObjectMetaData* data = KRudObjectMetaData::Create(&mManager, "Info");
    const int objects = mManager.mObjects.GetCount();
    // The numbers just outside the accepted 1 and 2, plus a negative one.
    for (int cloneType : {0, 3, -1}) {
        EXPECT_EQ(data->Clone(nullptr, cloneType), nullptr) << cloneType;
        EXPECT_EQ(data->TypedClone(nullptr, cloneType), nullptr) << cloneType;
    }
    EXPECT_EQ(mManager.mObjects.GetCount(), objects);
    KRudObjectMetaData* clone = data->TypedClone(nullptr, 2);  // without a container
    ASSERT_NE(clone, nullptr);
    // A clone made without a container is connected to nothing, so even its first destination slot
    // is invalid.
    EXPECT_EQ(Root(clone).GetDstProperty(0).IsValid(), false);
}
