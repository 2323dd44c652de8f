#include "rudfilesdk/objectmodel/krudconnectionpoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace rudsdk_20102;

namespace {

using Point = KRudConnectionPoint;

// Accepts a fixed set of points; filters with the same id are the same.
class SetFilter : public KRudConnectionPointFilter {
public:
    SetFilter(int id, std::set<const Point*> accepted) : mAccepted(std::move(accepted)), mId(id) {}
    KRudConnectionPointFilter* AddRef() override {
        ++mRefs;
        return this;
    }
    void Release() override { --mRefs; }
    int GetFilterId() const override { return mId; }
    bool AcceptsPoint(const Point* point) const override { return mAccepted.count(point) != 0; }
    bool IsSameFilter(const KRudConnectionPointFilter* other) const override {
        return other->GetFilterId() == mId;
    }
    int mRefs = 0;
    std::set<const Point*> mAccepted;

private:
    int mId;
};

std::vector<const Point*> Sources(const Point& point) {
    std::vector<const Point*> out;
    for (int i = 0; i < point.GetSrcCount(); ++i) out.push_back(point.GetSrc(i));
    return out;
}

std::vector<const Point*> Destinations(const Point& point) {
    std::vector<const Point*> out;
    for (int i = 0; i < point.GetDstCount(); ++i) out.push_back(point.GetDst(i));
    return out;
}

// Records every ConnectionNotify as (code, index) and may refuse one code.
class RecordingPoint : public Point {
public:
    bool ConnectionNotify(int code, Point* point, int index, Point* other, uint8_t type,
                          int extra) override {
        mCalls.push_back({code, index});
        if (code == mRefuse) return false;
        return Point::ConnectionNotify(code, point, index, other, type, extra);
    }
    std::vector<std::pair<int, int>> mCalls;
    int mRefuse = -1;
};

}  // namespace

TEST(KRudConnectionPoint, RefusesSelfAndNull) {
    Point point;
    EXPECT_FALSE(point.ConnectSrc(&point, 6));
    EXPECT_FALSE(point.ConnectSrc(nullptr, 6));
    EXPECT_FALSE(point.Disconnect(nullptr));
    EXPECT_EQ(point.GetSrcCount() + point.GetDstCount(), 0);
    EXPECT_EQ(point.GetSrc(0), nullptr);
    EXPECT_EQ(point.GetDst(-1), nullptr);
}

TEST(KRudConnectionPoint, ConnectingTwiceGivesTwoEntriesAndDisconnectRemovesTheLast) {
    Point source, destination, other;
    ASSERT_TRUE(destination.ConnectSrc(&source, 1));
    ASSERT_TRUE(destination.ConnectSrc(&other, 3));
    ASSERT_TRUE(destination.ConnectSrc(&source, 2));
    EXPECT_EQ(Sources(destination), (std::vector<const Point*>{&source, &other, &source}));
    EXPECT_EQ(Destinations(source), (std::vector<const Point*>{&destination, &destination}));
    EXPECT_TRUE(destination.IsConnectedSrc(&source));

    ASSERT_TRUE(destination.Disconnect(&source));
    EXPECT_EQ(Sources(destination), (std::vector<const Point*>{&source, &other}));
    EXPECT_EQ(destination.GetSrcType(0), 1);  // the later connection went
    EXPECT_EQ(source.GetDstCount(), 1);

    ASSERT_TRUE(destination.Disconnect(&source));
    EXPECT_FALSE(destination.Disconnect(&source));
    EXPECT_FALSE(destination.IsConnectedSrc(&source));
    EXPECT_EQ(Sources(destination), (std::vector<const Point*>{&other}));
}

TEST(KRudConnectionPoint, NotifiesEachStepInOrderAndHonoursRefusals) {
    RecordingPoint source, destination;
    ASSERT_TRUE(destination.ConnectSrc(&source, 6));
    EXPECT_EQ(destination.mCalls, (std::vector<std::pair<int, int>>{{0, -1}, {2, -1}, {4, 0}}));
    EXPECT_EQ(source.mCalls, (std::vector<std::pair<int, int>>{{1, -1}, {3, -1}, {5, 0}}));

    destination.mCalls.clear();
    source.mCalls.clear();
    ASSERT_TRUE(destination.Disconnect(&source));
    EXPECT_EQ(destination.mCalls, (std::vector<std::pair<int, int>>{{6, 0}, {8, 0}}));
    EXPECT_EQ(source.mCalls, (std::vector<std::pair<int, int>>{{7, 0}, {9, 0}}));

    destination.mCalls.clear();
    EXPECT_FALSE(destination.Disconnect(&source));
    EXPECT_TRUE(destination.mCalls.empty());

    destination.mRefuse = Point::eACCEPT_AS_SOURCE;
    EXPECT_FALSE(destination.ConnectSrc(&source, 6));
    destination.mRefuse = -1;
    source.mRefuse = Point::eACCEPT_AS_DESTINATION;
    EXPECT_FALSE(destination.ConnectSrc(&source, 6));
    EXPECT_EQ(destination.GetSrcCount() + source.GetDstCount(), 0);
}

TEST(KRudConnectionPoint, OneWayDestinationLeavesTheSourceUntouched) {
    Point source, destination;
    destination.SetFlag(Point::eONE_WAY_DESTINATION, true);
    ASSERT_TRUE(destination.ConnectSrc(&source, 6));
    EXPECT_EQ(Sources(destination), (std::vector<const Point*>{&source}));
    EXPECT_EQ(destination.GetSrcType(0), 6 | Point::eONE_WAY_TYPE);
    EXPECT_EQ(source.GetDstCount(), 0);
    EXPECT_TRUE(destination.Disconnect(&source));
    EXPECT_EQ(destination.GetSrcCount(), 0);
}

TEST(KRudConnectionPoint, ViewsFollowTheirParentIncrementally) {
    // Filters outlive the points whose views hold them.
    SetFilter filter(7, {});
    SetFilter same(7, {});
    SetFilter different(8, {});
    Point a, b, c, d, e, out1, out2, hub;
    filter.mAccepted = {&a, &c, &d, &out2};
    different.mAccepted = {&b};
    ASSERT_TRUE(hub.ConnectSrc(&a, 6));
    ASSERT_TRUE(hub.ConnectSrc(&b, 6));
    ASSERT_TRUE(hub.ConnectSrc(&c, 6));
    ASSERT_TRUE(out1.ConnectSrc(&hub, 6));
    ASSERT_TRUE(out2.ConnectSrc(&hub, 6));

    Point* view = hub.GetSubConnectionPoint(&filter);
    ASSERT_NE(view, &hub);
    EXPECT_EQ(Sources(*view), (std::vector<const Point*>{&a, &c}));
    EXPECT_EQ(Destinations(*view), (std::vector<const Point*>{&out2}));
    EXPECT_EQ(view->GetParent(), &hub);
    EXPECT_EQ(hub.GetSubConnectionPoint(nullptr), &hub);

    // An equal filter finds the same view; a different one makes another.
    EXPECT_EQ(hub.GetSubConnectionPoint(&same), view);
    Point* other = hub.GetSubConnectionPoint(&different);
    EXPECT_NE(other, view);
    EXPECT_EQ(hub.GetViewCount(), 2);
    EXPECT_EQ(Sources(*other), (std::vector<const Point*>{&b}));

    ASSERT_TRUE(hub.ConnectSrc(&d, 6));
    ASSERT_TRUE(hub.ConnectSrc(&b, 6));
    EXPECT_EQ(Sources(*view), (std::vector<const Point*>{&a, &c, &d}));
    EXPECT_EQ(Sources(*other), (std::vector<const Point*>{&b, &b}));

    ASSERT_TRUE(hub.Disconnect(&c));
    ASSERT_TRUE(out2.Disconnect(&hub));
    EXPECT_EQ(Sources(*view), (std::vector<const Point*>{&a, &d}));
    EXPECT_EQ(view->GetDstCount(), 0);

    // Connections asked of a view pass its filter and are made on its parent.
    EXPECT_FALSE(view->ConnectSrc(&e, 6));
    filter.mAccepted.insert(&e);
    ASSERT_TRUE(view->ConnectSrc(&e, 6));
    EXPECT_EQ(hub.GetSrc(hub.GetSrcCount() - 1), &e);
    EXPECT_EQ(Destinations(e), (std::vector<const Point*>{&hub}));
    EXPECT_EQ(Sources(*view), (std::vector<const Point*>{&a, &d, &e}));
}

TEST(KRudConnectionPoint, DestroyingAPointLeavesNoEntryInPeersOrTheirViews) {
    SetFilter any(1, {});
    SetFilter accepts(3, {});
    Point upstream, downstream;
    Point* upView = nullptr;
    Point* downView = nullptr;
    {
        Point doomed;
        accepts.mAccepted.insert(&doomed);
        upView = upstream.GetSubConnectionPoint(&accepts);
        downView = downstream.GetSubConnectionPoint(&accepts);
        ASSERT_TRUE(doomed.ConnectSrc(&upstream, 6));
        ASSERT_TRUE(doomed.ConnectSrc(&upstream, 6));
        ASSERT_TRUE(downstream.ConnectSrc(&doomed, 6));
        ASSERT_EQ(upView->GetDstCount(), 2);
        ASSERT_EQ(downView->GetSrcCount(), 1);
        doomed.GetSubConnectionPoint(&any);  // its own view goes with it
    }
    EXPECT_EQ(upstream.GetDstCount(), 0);
    EXPECT_EQ(downstream.GetSrcCount(), 0);
    EXPECT_EQ(upView->GetDstCount(), 0);
    EXPECT_EQ(downView->GetSrcCount(), 0);
}

TEST(KRudConnectionPoint, ViewsHoldTheirFilterUntilTheParentGoes) {
    SetFilter filter(5, {});
    {
        Point point;
        point.GetSubConnectionPoint(&filter);
        point.GetSubConnectionPoint(&filter);
        EXPECT_EQ(filter.mRefs, 1);
    }
    EXPECT_EQ(filter.mRefs, 0);
}

TEST(KRudConnectionPoint, ReparentedViewDropsTheOldParentsEntries) {
    SetFilter all(1, {});
    Point first, second, a, b;
    all.mAccepted = {&a, &b};
    ASSERT_TRUE(first.ConnectSrc(&a, 6));
    ASSERT_TRUE(second.ConnectSrc(&b, 6));
    auto view = std::make_unique<Point>();
    view->SetParent(&first);
    view->SetFilter(&all, true);
    EXPECT_EQ(Sources(*view), (std::vector<const Point*>{&a}));
    EXPECT_FALSE(view->SetParent(&first));
    ASSERT_TRUE(view->SetParent(&second));
    EXPECT_EQ(Sources(*view), (std::vector<const Point*>{&b}));
    EXPECT_EQ(first.GetViewCount(), 0);
    view.reset();  // a view deleted by its user leaves its parent's views
    EXPECT_EQ(second.GetViewCount(), 0);
    EXPECT_EQ(all.mRefs, 0);
}

TEST(KRudConnectionPoint, DisconnectClearsViewsWhoseFilterJudgesByType) {
    // Takes type-6 connections whatever the point, but no bare point: the
    // view lists the entry, and must still lose it on disconnect.
    struct ByType : KRudConnectionPointFilter {
        bool AcceptsConnection(const Point*, uint8_t type) const override { return type == 6; }
        bool IsSameFilter(const KRudConnectionPointFilter* other) const override {
            return other == this;
        }
    } byType;
    Point hub;
    auto source = std::make_unique<Point>();
    Point* view = hub.GetSubConnectionPoint(&byType);
    ASSERT_TRUE(hub.ConnectSrc(source.get(), 6));
    ASSERT_TRUE(hub.ConnectSrc(source.get(), 5));
    EXPECT_EQ(view->GetSrcCount(), 1);
    source.reset();
    EXPECT_EQ(hub.GetSrcCount(), 0);
    EXPECT_EQ(view->GetSrcCount(), 0);
}

TEST(KRudConnectionPoint, AViewKeptByItsUserIsCutLooseWithItsParent) {
    SetFilter all(1, {});
    Point a;
    Point view;
    {
        Point parent;
        all.mAccepted = {&a};
        ASSERT_TRUE(parent.ConnectSrc(&a, 6));
        view.SetParent(&parent);
        view.SetFilter(&all, true);
        ASSERT_EQ(view.GetSrcCount(), 1);
    }
    EXPECT_EQ(view.GetParent(), nullptr);
    EXPECT_EQ(view.GetSrcCount(), 0);
    EXPECT_EQ(a.GetDstCount(), 0);
}
