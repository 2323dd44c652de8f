#include <gtest/gtest.h>

#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

// A class root page with one property and two object pages instantiating
// it, plus an unrelated page to connect to.
class HandleConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KStringPool::Create();
        mNumber = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
        mClassRoot = KRudPropertyHandle::CreatePage("Class", eRUD_UNDEFINED);
        mSpeedId = mClassRoot.Add("Speed", mNumber).GetId();
        mObjectA = KRudPropertyHandle::CreatePage(mClassRoot);
        mObjectB = KRudPropertyHandle::CreatePage(mClassRoot);
        mOther = KRudPropertyHandle::CreatePage("Other", eRUD_UNDEFINED);
    }
    void TearDown() override
    {
        for (KRudPropertyHandle* page : {&mOther, &mObjectB, &mObjectA, &mClassRoot})
            page->Destroy();
        mNumber.Destroy();
        KStringPool::Destroy();
    }
    KRudPropertyHandle Speed(const KRudPropertyHandle& page) const
    {
        return KRudPropertyHandle(page.GetPage(), mSpeedId);
    }

    KRudDataType mNumber;
    KRudPropertyHandle mClassRoot, mObjectA, mObjectB, mOther;
    int mSpeedId = -1;
};

}  // namespace

TEST_F(HandleConnectionTest, InstancePropertyHoldsItsOwnConnection)
{
    KRudPropertyHandle speedA = Speed(mObjectA);
    ASSERT_EQ(mObjectA.GetPage()->GetLocalEntry(mSpeedId), nullptr);
    ASSERT_TRUE(speedA.ConnectSrc(mOther, 0x06));

    EXPECT_NE(mObjectA.GetPage()->GetLocalEntry(mSpeedId), nullptr);
    EXPECT_EQ(speedA.GetSrcCount(nullptr), 1);
    EXPECT_EQ(speedA.GetSrc(nullptr, 0), mOther);
    EXPECT_EQ(mOther.GetDst(nullptr, 0), speedA);
    EXPECT_TRUE(speedA.IsConnectedSrc(mOther));
    EXPECT_TRUE(mOther.IsConnectedDst(speedA));
    // Connection records are not inherited.
    EXPECT_EQ(Speed(mClassRoot).GetSrcCount(nullptr), 0);
    EXPECT_EQ(Speed(mObjectB).GetSrcCount(nullptr), 0);
    EXPECT_FALSE(Speed(mObjectB).IsConnectedSrc(mOther));
}

TEST_F(HandleConnectionTest, PairsConnectOncePerCallAndDisconnectOnePerCall)
{
    KRudPropertyHandle speed = Speed(mObjectA);
    ASSERT_TRUE(mOther.ConnectDst(speed, 0x06));
    ASSERT_TRUE(speed.ConnectSrc(mOther, 0x06));
    EXPECT_EQ(speed.GetSrcCount(nullptr), 2);
    EXPECT_TRUE(speed.DisconnectSrc(mOther));
    EXPECT_EQ(speed.GetSrcCount(nullptr), 1);
    EXPECT_TRUE(mOther.DisconnectDst(speed));
    EXPECT_EQ(mOther.GetDstCount(nullptr), 0);
    EXPECT_FALSE(speed.DisconnectSrc(mOther));
}

TEST_F(HandleConnectionTest, RefusedAndNeutralCases)
{
    KRudPropertyHandle speed = Speed(mObjectA);
    const KRudPropertyHandle missing(mObjectA.GetPage(), 999);
    EXPECT_FALSE(speed.ConnectSrc(missing, 0x06));            // names no property
    EXPECT_FALSE(speed.ConnectSrc(KRudPropertyHandle(), 0x06));
    EXPECT_FALSE(speed.ConnectSrc(speed, 0x06));              // a property to itself
    EXPECT_FALSE(KRudPropertyHandle().ConnectSrc(speed, 0x06));
    EXPECT_EQ(mObjectA.GetPage()->GetLocalEntry(999), nullptr);
    EXPECT_FALSE(speed.DisconnectSrc(mOther));                // never connected
    EXPECT_EQ(KRudPropertyHandle().GetSrcCount(nullptr), 0);
    EXPECT_FALSE(speed.GetSrc(nullptr, 0).IsValid());
    ASSERT_TRUE(speed.ConnectSrc(mOther, 0x06));
    for (int index : {-1, 1})
        EXPECT_FALSE(speed.GetSrc(nullptr, index).IsValid()) << index;
}

// Both ends are known to name a property before either gets a record, and
// an end's own entry, with or without a record, is the one the record is
// kept in, whichever page holds the other end.
TEST_F(HandleConnectionTest, RecordsAreMadeOnlyWhenBothEndsExist)
{
    const int heightId = mClassRoot.Add("Height", mNumber).GetId();
    const KRudPropertyHandle height(mObjectA.GetPage(), heightId);
    const KRudPropertyHandle missing(mObjectA.GetPage(), 999);
    KRudPropertyHandle speed = Speed(mObjectA);
    EXPECT_FALSE(speed.ConnectSrc(missing, 0x06));
    EXPECT_FALSE(KRudPropertyHandle(missing).ConnectSrc(speed, 0x06));
    EXPECT_EQ(mObjectA.GetPage()->GetLocalEntry(mSpeedId), nullptr);
    EXPECT_EQ(mObjectA.GetPage()->GetLocalEntry(999), nullptr);

    // An own entry that holds a value but no record gets the record; the
    // value stays.
    const double value = 4.5;
    ASSERT_TRUE(speed.Set(&value, eRUD_NUMBER, false));
    const KRudPropertyPageEntry* own = mObjectA.GetPage()->GetLocalEntry(mSpeedId);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->mConnect, nullptr);
    // Both ends on one page, the source without an entry of its own.
    ASSERT_TRUE(speed.ConnectSrc(height, 0x06));
    EXPECT_EQ(mObjectA.GetPage()->GetLocalEntry(mSpeedId), own);
    EXPECT_NE(own->mConnect, nullptr);
    ASSERT_NE(mObjectA.GetPage()->GetLocalEntry(heightId), nullptr);
    EXPECT_NE(mObjectA.GetPage()->GetLocalEntry(heightId)->mConnect, nullptr);
    double read = 0;
    ASSERT_TRUE(speed.Get(&read, eRUD_NUMBER));
    EXPECT_EQ(read, value);
    EXPECT_EQ(speed.GetSrc(nullptr, 0), height);
    EXPECT_EQ(height.GetDst(nullptr, 0), speed);
    EXPECT_EQ(Speed(mClassRoot).GetSrcCount(nullptr), 0);
}
