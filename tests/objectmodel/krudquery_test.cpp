#include "rudfilesdk/objectmodel/krudquery.h"

#include <gtest/gtest.h>

#include <iterator>

#include "rudfilesdk/base/kstringpool.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

using namespace rudsdk_20102;

namespace {

// A plain query that says when it is deleted.
class WatchedQuery : public KRudQuery {
public:
    explicit WatchedQuery(bool* deleted) : mDeleted(deleted) {}

private:
    ~WatchedQuery() override { *mDeleted = true; }
    bool* mDeleted;
};

KRudQuery* QueryOf(const KRudConnectionPoint* view)
{
    auto* filter = dynamic_cast<KRudQuery::KRudInternalFilter*>(view->GetFilter());
    return filter ? filter->GetQuery() : nullptr;
}

// A destination point with two sources: the root property of one page and
// a child property of another, each through a connection record.
class QueryViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KStringPool::Create();
        mNumber = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
        mPageA = KRudPropertyHandle::CreatePage("A", eRUD_UNDEFINED);
        mPageB = KRudPropertyHandle::CreatePage("B", eRUD_UNDEFINED);
        KRudPropertyHandle child = mPageB.Add("Child", mNumber);
        mDestination = new KRudPropertyConnect(mPageA.GetPage(), 0);
        mRootSource = new KRudPropertyConnect(mPageB.GetPage(), 0);
        mChildSource = new KRudPropertyConnect(mPageB.GetPage(), child.GetId());
        ASSERT_TRUE(mDestination->mPoint.ConnectSrc(&mRootSource->mPoint, 0x06));
        ASSERT_TRUE(mDestination->mPoint.ConnectSrc(&mChildSource->mPoint, 0x06));
    }
    void TearDown() override
    {
        for (KRudPropertyConnect* record : {mDestination, mRootSource, mChildSource}) {
            if (record)
                record->Release();
        }
        mPageA.Destroy();
        mPageB.Destroy();
        mNumber.Destroy();
        KStringPool::Destroy();
    }
    KRudConnectionPoint& Point() { return mDestination->mPoint; }

    KRudDataType mNumber;
    KRudPropertyHandle mPageA, mPageB;
    KRudPropertyConnect* mDestination = nullptr;
    KRudPropertyConnect* mRootSource = nullptr;
    KRudPropertyConnect* mChildSource = nullptr;
};

}  // namespace

// Two classes without a parent, destroyed after the test's queries.
class ClassQueryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        mClassA.Destroy();
        mClassB.Destroy();
    }
    KRudClassId mClassA = KRudClassId::Create("A", KRudClassId(), nullptr, nullptr, nullptr);
    KRudClassId mClassB = KRudClassId::Create("B", KRudClassId(), nullptr, nullptr, nullptr);
};

TEST_F(ClassQueryTest, SameQueryByKindAndClass)
{
    KRudQueryRef ofA = KRudQueryClassId::Make(mClassA);
    KRudQueryRef ofA2 = KRudQueryClassId::Make(mClassA);
    KRudQueryRef ofB = KRudQueryClassId::Make(mClassB);
    KRudQueryRef property = KRudQueryProperty::Make();
    KRudQueryRef property2 = KRudQueryProperty::Make();
    KRudQueryRef plain(new KRudQuery());
    KRudQueryRef plain2(new KRudQuery());
    struct Case {
        const KRudQueryRef& a;
        const KRudQueryRef& b;
        bool same;
    };
    const Case cases[] = {
        {ofA, ofA2, true},     {ofA, ofB, false},        {ofA, property, false},
        {property, ofA, false}, {property, property2, true}, {plain, plain2, true},
        {plain, property, false}, {property, plain, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->IsSameQuery(*c.b), c.same) << "row " << row;
        EXPECT_EQ(c.a->GetFilter()->IsSameFilter(c.b->GetFilter()), c.same) << "row " << row;
        ++row;
    }
}

// A filter of another kind that happens to carry a query's id is not the
// query's filter, whichever side asks.
TEST(KRudQuery, FilterOfAnotherKindWithTheQueryIdIsNotTheSame)
{
    class LookAlike : public KRudConnectionPointFilter {
    public:
        int GetFilterId() const override { return KRudQuery::eQUERY_ID; }
    } lookAlike;
    KRudQueryRef plain(new KRudQuery());
    EXPECT_FALSE(plain->GetFilter()->IsSameFilter(&lookAlike));
    EXPECT_FALSE(plain->GetFilter()->IsSameFilter(nullptr));
    EXPECT_FALSE(lookAlike.IsSameFilter(plain->GetFilter()));
}

TEST(KRudQuery, ReleaseOfTheLastReferenceDeletes)
{
    bool deleted = false;
    KRudQuery* query = new WatchedQuery(&deleted);
    KRudConnectionPointFilter* kept = query->GetFilter()->AddRef();
    EXPECT_EQ(query->GetRefCount(), 2);
    query->Release();
    EXPECT_FALSE(deleted);
    kept->Release();
    EXPECT_TRUE(deleted);
}

TEST_F(QueryViewTest, PropertyQueryListsTheNonRootSources)
{
    KRudConnectionPoint* view = Point().GetSubConnectionPoint(KRudQueryProperty::Make()->GetFilter());
    ASSERT_EQ(view->GetSrcCount(), 1);
    EXPECT_EQ(view->GetSrc(0), &mChildSource->mPoint);
    // The view keeps the only reference left to its query.
    EXPECT_EQ(QueryOf(view)->GetRefCount(), 1);
}

TEST_F(QueryViewTest, EqualQueriesShareOneViewAndLeaveNoQueryBehind)
{
    // A plain query was never the same as another, so every filtered call
    // with one used to add a view that kept its query for good.
    using Make = KRudQueryRef (*)(bool* deleted);
    struct Case {
        const char* name;
        Make make;
        int sources;
    };
    const Case cases[] = {
        {"plain", [](bool* deleted) { return KRudQueryRef(new WatchedQuery(deleted)); }, 2},
        {"property", [](bool* deleted) { *deleted = true; return KRudQueryProperty::Make(); }, 1},
    };
    // The views keep the first queries until the point goes, at the end of
    // the test: their flags must outlive the loop.
    bool firstDeleted[std::size(cases)] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        KRudQueryRef first = c.make(&firstDeleted[i]);
        KRudConnectionPoint* view = Point().GetSubConnectionPoint(first->GetFilter());
        const int views = Point().GetViewCount();
        bool secondDeleted = false;
        {
            KRudQueryRef second = c.make(&secondDeleted);
            EXPECT_EQ(Point().GetSubConnectionPoint(second->GetFilter()), view) << c.name;
            EXPECT_EQ(second->GetRefCount(), 1) << c.name;
        }
        EXPECT_TRUE(secondDeleted) << c.name;
        EXPECT_EQ(Point().GetViewCount(), views) << c.name;
        EXPECT_EQ(view->GetSrcCount(), c.sources) << c.name;
        EXPECT_EQ(QueryOf(view), first.Get()) << c.name;
        EXPECT_EQ(first->GetRefCount(), 2) << c.name;  // first's holder and the view
    }
    EXPECT_FALSE(firstDeleted[0]);
    mDestination->Release();
    mDestination = nullptr;
    EXPECT_TRUE(firstDeleted[0]);
}

// A class asked for again while its query is held gets that query: no new
// one, and the view made for it is found by identity. Once every holder
// let go, a new query serves the class.
TEST_F(ClassQueryTest, ClassQueryAskedAgainWhileHeldIsTheSameOne)
{
    {
        KRudQueryRef first = KRudQueryClassId::Make(mClassA);
        KRudQueryRef again = KRudQueryClassId::Make(mClassA);
        KRudQueryRef other = KRudQueryClassId::Make(mClassB);
        EXPECT_EQ(again.Get(), first.Get());
        EXPECT_EQ(first->GetRefCount(), 2);
        EXPECT_NE(other.Get(), first.Get());
        EXPECT_FALSE(other->IsSameQuery(*first));
    }
    KRudQueryRef later = KRudQueryClassId::Make(mClassA);
    EXPECT_EQ(later->GetRefCount(), 1);
    EXPECT_EQ(static_cast<KRudQueryClassId&>(*later).GetClassId(), mClassA);
}
