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
