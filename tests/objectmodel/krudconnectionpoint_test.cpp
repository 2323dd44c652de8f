#include "rudfilesdk/objectmodel/krudconnectionpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "kallocationtracker.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"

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

// A connect reaches every view that takes it, however many views both
// points have, and only those.
TEST(KRudConnectionPoint, ConnectReachesEveryAcceptingViewOfManyOnBothSides) {
    // Filters outlive the points whose views hold them.
    std::vector<std::unique_ptr<SetFilter>> filters;
    Point source, other, destination;
    std::vector<Point*> destinationViews, sourceViews;
    constexpr int kViews = 40;  // 20 of them take the connection on each side
    for (int id = 1; id <= 2 * kViews; ++id) {
        // Odd filters take the connection; even ones take nothing.
        std::set<const Point*> accepted;
        if (id % 2) accepted = {&source, &destination};
        filters.push_back(std::make_unique<SetFilter>(id, accepted));
        const bool onDestination = id <= kViews;
        Point& parent = onDestination ? destination : source;
        (onDestination ? destinationViews : sourceViews)
            .push_back(parent.GetSubConnectionPoint(filters.back().get()));
    }
    ASSERT_TRUE(destination.ConnectSrc(&other, 6));
    ASSERT_TRUE(destination.ConnectSrc(&source, 6));
    for (size_t v = 0; v < kViews; ++v) {
        const bool takes = v % 2 == 0;  // odd filter ids
        EXPECT_EQ(Sources(*destinationViews[v]),
                  takes ? std::vector<const Point*>{&source} : std::vector<const Point*>{})
            << v;
        EXPECT_EQ(Destinations(*sourceViews[v]),
                  takes ? std::vector<const Point*>{&destination} : std::vector<const Point*>{})
            << v;
    }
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

namespace {

// Connects and disconnects peers (300 of them) at random to and from one
// hub, past the long-list length and back, and checks every list and view
// against a model after each step.
void CheckLongListsAgainstAModel(const std::vector<Point*>& peers) {
    using Entries = std::vector<std::pair<const Point*, int>>;
    SetFilter even(3, {});
    for (size_t i = 0; i < peers.size(); i += 2) even.mAccepted.insert(peers[i]);
    RecordingPoint hub;
    Point* view = hub.GetSubConnectionPoint(&even);
    Entries sources, destinations;  // the hub's, as they should be

    auto listed = [](const Point& point, bool source) {
        Entries out;
        const int count = source ? point.GetSrcCount() : point.GetDstCount();
        for (int i = 0; i < count; ++i) {
            out.emplace_back(source ? point.GetSrc(i) : point.GetDst(i),
                             source ? point.GetSrcType(i) : point.GetDstType(i));
        }
        return out;
    };
    auto check = [&] {
        ASSERT_EQ(listed(hub, true), sources);
        ASSERT_EQ(listed(hub, false), destinations);
        Entries filtered;
        for (const auto& entry : sources) {
            if (even.mAccepted.count(entry.first)) filtered.push_back(entry);
        }
        ASSERT_EQ(listed(*view, true), filtered);
        // Asked of the long hub, each short peer answers from its own side.
        std::set<const Point*> connected, viewed;
        for (const auto& entry : sources) connected.insert(entry.first);
        for (const auto& entry : filtered) viewed.insert(entry.first);
        for (const Point* peer : peers) {
            ASSERT_EQ(hub.IsConnectedSrc(peer), connected.count(peer) != 0);
            ASSERT_EQ(view->IsConnectedSrc(peer), viewed.count(peer) != 0);
        }
    };
    // Removes the last entry of peer from model; its index, or -1.
    auto removeLast = [](Entries& model, const Point* peer) {
        for (int i = static_cast<int>(model.size()) - 1; i >= 0; --i) {
            if (model[i].first == peer) {
                model.erase(model.begin() + i);
                return i;
            }
        }
        return -1;
    };
    auto removedIndex = [&hub](int code) {
        for (auto call = hub.mCalls.rbegin(); call != hub.mCalls.rend(); ++call) {
            if (call->first == code) return call->second;
        }
        return -1;
    };
    // Disconnects peer from the hub on the side given; false when the
    // model says there was nothing to remove.
    auto disconnect = [&](Point* peer, bool asSource) {
        hub.mCalls.clear();
        Entries& model = asSource ? sources : destinations;
        const int expected = removeLast(model, peer);
        const bool removed = asSource ? hub.Disconnect(peer) : peer->Disconnect(&hub);
        // The peers take no one-way entries, so the peer's side holds the
        // hub exactly when the hub's side holds the peer.
        EXPECT_EQ(removed, expected >= 0);
        const int code = asSource ? Point::eSOURCE_REMOVED : Point::eDESTINATION_REMOVED;
        EXPECT_EQ(removedIndex(code), expected);
    };

    std::minstd_rand random(7);
    auto connectRandom = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Point* peer = peers[random() % peers.size()];
            const int type = 1 + static_cast<int>(random() % 4);
            if (random() % 3 != 0) {
                const int stored = random() % 5 == 0 ? type | Point::eONE_WAY_TYPE : type;
                ASSERT_TRUE(hub.ConnectSrc(peer, static_cast<uint8_t>(stored)));
                sources.emplace_back(peer, stored);
            } else {
                ASSERT_TRUE(peer->ConnectSrc(&hub, static_cast<uint8_t>(type)));
                destinations.emplace_back(peer, type);
            }
        }
    };

    connectRandom(600);
    ASSERT_NO_FATAL_FAILURE(check());
    for (int step = 0; step < 400; ++step) {
        disconnect(peers[random() % peers.size()], random() % 3 != 0);
        ASSERT_NO_FATAL_FAILURE(check());
    }
    // Grows again after shrinking, then drains from the front, the back
    // and the middle in turn, down past the index's length and to nothing.
    connectRandom(300);
    for (int step = 0; !sources.empty() || !destinations.empty(); ++step) {
        const bool asSource = destinations.empty() || (!sources.empty() && step % 2 == 0);
        const Entries& model = asSource ? sources : destinations;
        const size_t at = step % 3 == 0 ? 0 : step % 3 == 1 ? model.size() - 1 : model.size() / 2;
        disconnect(const_cast<Point*>(model[at].first), asSource);
        ASSERT_NO_FATAL_FAILURE(check());
    }
    for (const Point* peer : peers) EXPECT_EQ(peer->GetDstCount() + peer->GetSrcCount(), 0);
}

}  // namespace

// Long lists are indexed and give up slots at the front; every step of a
// long random history is checked against a plain model of the lists:
// order, types, which duplicate a disconnect removes, the index it reports,
// and the view's filtered copy. One-way entries make the two sides differ.
// Plain points are filed in the lists' tables by their address, the points
// of connection records by the records' serial numbers, which count up as
// records are made: each kind alone and the two mixed.
TEST(KRudConnectionPoint, LongListsKeepOrderAndRemoveTheLastMatch) {
    constexpr int kPeers = 300;
    std::vector<Point> plain(kPeers);
    std::vector<std::unique_ptr<KRudPropertyConnect>> records;
    std::vector<Point*> plainPeers, recordPeers, mixedPeers;
    for (int i = 0; i < kPeers; ++i) {
        records.push_back(std::make_unique<KRudPropertyConnect>(nullptr, i));
        plainPeers.push_back(&plain[i]);
        recordPeers.push_back(&records.back()->mPoint);
        mixedPeers.push_back(i % 2 ? plainPeers.back() : recordPeers.back());
    }
    for (const auto& [name, peers] : {std::make_pair("plain", &plainPeers),
                                      std::make_pair("records", &recordPeers),
                                      std::make_pair("mixed", &mixedPeers)}) {
        SCOPED_TRACE(name);
        CheckLongListsAgainstAModel(*peers);
    }
}

// A hub grown entry by entry to thousands of sources passes every growth
// step of its lists (the short list, the long list's slots and its table
// of keys, each doubling) and of its views' lists. At each step and one
// past it the lists hold every entry in order, with its type, and each
// entry is found by its point; then the hub is emptied from the middle
// outwards and every disconnect reports the index the model gives.
TEST(KRudConnectionPoint, ListsGrownThroughEveryGrowthStepKeepTheirEntries) {
    constexpr int kPeers = 5000;
    std::vector<std::unique_ptr<KRudPropertyConnect>> records;
    SetFilter third(4, {});
    for (int i = 0; i < kPeers; ++i) {
        records.push_back(std::make_unique<KRudPropertyConnect>(nullptr, i));
        if (i % 3 == 0) third.mAccepted.insert(&records.back()->mPoint);
    }
    // Each peer's type follows from its record's id.
    auto TypeOf = [](const Point* peer) { return 1 + peer->GetOwner()->mId % 5; };
    RecordingPoint hub;
    Point* view = hub.GetSubConnectionPoint(&third);
    std::vector<const Point*> sources, viewed;
    auto check = [&] {
        ASSERT_EQ(Sources(hub), sources);
        ASSERT_EQ(Sources(*view), viewed);
        for (int i = 0; i < hub.GetSrcCount(); ++i) {
            ASSERT_EQ(hub.GetSrcType(i), TypeOf(sources[i])) << i;
        }
        const std::set<const Point*> connected(sources.begin(), sources.end());
        for (const auto& record : records) {
            ASSERT_EQ(hub.IsConnectedSrc(&record->mPoint), connected.count(&record->mPoint) != 0);
        }
    };
    for (int i = 0; i < kPeers; ++i) {
        Point* peer = &records[i]->mPoint;
        ASSERT_TRUE(hub.ConnectSrc(peer, static_cast<uint8_t>(TypeOf(peer))));
        sources.push_back(peer);
        if (i % 3 == 0) viewed.push_back(peer);
        const int count = i + 1;
        if ((count & (count - 1)) == 0 || ((count - 1) & (count - 2)) == 0) {
            SCOPED_TRACE(count);
            ASSERT_NO_FATAL_FAILURE(check());
        }
    }
    ASSERT_NO_FATAL_FAILURE(check());
    for (int left = kPeers; left > 0; --left) {
        const int at = left / 2;
        const Point* peer = sources[at];
        hub.mCalls.clear();
        ASSERT_TRUE(hub.Disconnect(const_cast<Point*>(peer)));
        ASSERT_EQ(hub.mCalls.back(), std::make_pair(int(Point::eSOURCE_REMOVED), at));
        sources.erase(sources.begin() + at);
        viewed.erase(std::remove(viewed.begin(), viewed.end(), peer), viewed.end());
        if (left % 997 == 0) {
            ASSERT_NO_FATAL_FAILURE(check());
        }
    }
    ASSERT_NO_FATAL_FAILURE(check());
}

// Destroying either end of a one-way connection removes the entry from the
// other; the destination is told as for any disconnect. Duplicates and long
// lists (with their index) included.
TEST(KRudConnectionPoint, OneWayConnectionsEndWithEitherPoint) {
    for (int count : {1, 2, 100}) {
        RecordingPoint keptDestination;
        keptDestination.SetFlag(Point::eONE_WAY_DESTINATION, true);
        Point keptSource;
        {
            Point doomedSource;
            auto doomedDestination = std::make_unique<Point>();
            doomedDestination->SetFlag(Point::eONE_WAY_DESTINATION, true);
            for (int i = 0; i < count; ++i) {
                ASSERT_TRUE(keptDestination.ConnectSrc(&doomedSource, 6));
                ASSERT_TRUE(doomedDestination->ConnectSrc(&keptSource, 6));
            }
            doomedDestination.reset();
            EXPECT_EQ(keptSource.GetDstCount(), 0);
            keptDestination.mCalls.clear();
        }
        EXPECT_EQ(keptDestination.GetSrcCount(), 0) << count;
        EXPECT_EQ(std::count_if(keptDestination.mCalls.begin(), keptDestination.mCalls.end(),
                                [](const std::pair<int, int>& call) {
                                    return call.first == Point::eSOURCE_REMOVED;
                                }),
                  count);
        // The source keeps no note of a destination it left: connecting
        // again and tearing down once more stays clean.
        ASSERT_TRUE(keptDestination.ConnectSrc(&keptSource, 6));
        EXPECT_TRUE(keptDestination.Disconnect(&keptSource));
    }
}

// A connect whose lists cannot grow fails whole: neither side and no view
// lists the other, so destroying either later reads nothing freed. Every
// allocation of the connect is failed in turn, for a short destination and
// for a long one. A short list keeps its first two entries in place: the
// connect of two fresh points needs no block at all.
TEST(KRudConnectionPoint, ConnectThatCannotGrowLeavesNoSideConnected) {
    // 2: the entries kept in place are taken; 128: every array of the long
    // list is full.
    for (int earlier : {0, 2, 128}) {
        SetFilter all(1, {});
        std::vector<Point> peers(static_cast<size_t>(earlier));
        long failAt = 1;
        for (;; ++failAt) {
            auto source = std::make_unique<Point>();
            auto destination = std::make_unique<Point>();
            for (Point& peer : peers) ASSERT_TRUE(destination->ConnectSrc(&peer, 6));
            all.mAccepted = {source.get(), destination.get()};
            Point* sourceView = source->GetSubConnectionPoint(&all);
            Point* destinationView = destination->GetSubConnectionPoint(&all);
            ASSERT_NE(sourceView, nullptr);
            bool connected;
            {
                KAllocationTracker failing(failAt);
                connected = destination->ConnectSrc(source.get(), 6);
                if (!KAllocationTracker::Failed()) {
                    ASSERT_TRUE(connected);
                }
            }
            const int expected = connected ? 1 : 0;
            EXPECT_EQ(destination->GetSrcCount(), earlier + expected) << failAt;
            EXPECT_EQ(destination->IsConnectedSrc(source.get()), connected) << failAt;
            EXPECT_EQ(source->GetDstCount(), expected) << failAt;
            EXPECT_EQ(destinationView->GetSrcCount(), expected) << failAt;
            EXPECT_EQ(sourceView->GetDstCount(), expected) << failAt;
            source.reset();
            EXPECT_EQ(destination->GetSrcCount(), earlier);
            EXPECT_EQ(destinationView->GetSrcCount(), 0);
            if (connected) break;
        }
        EXPECT_EQ(failAt > 1, earlier > 0) << earlier;  // whether the connect allocated
    }
}

// A hook that connects while a connect is under way takes the room the
// connect had made in the same list; the connect then makes room again,
// and still lands on both sides or on neither when that fails.
TEST(KRudConnectionPoint, HookTakingTheReservedRoomLeavesTheConnectWholeOrUndone) {
    // Connects mExtra to the point the first time the point hears code mCode:
    // a new source of a destination, a new destination of a source.
    class ConnectingPoint : public Point {
    public:
        bool ConnectionNotify(int code, Point* point, int index, Point* other, uint8_t type,
                              int extra) override {
            if (code == mCode && mExtra) {
                Point* peer = mExtra;
                mExtra = nullptr;
                mExtraConnected = code == eSOURCE_ADDING ? ConnectSrc(peer, 6) : peer->ConnectSrc(this, 6);
            }
            return Point::ConnectionNotify(code, point, index, other, type, extra);
        }
        int mCode = -1;
        Point* mExtra = nullptr;
        bool mExtraConnected = false;
    };
    // The hook's entry fills the list to the room it had: in place (1),
    // on the heap (3, 7), in the long form (127).
    for (int code : {Point::eSOURCE_ADDING, Point::eDESTINATION_ADDING}) {
        for (int earlier : {1, 3, 7, 127}) {
            for (long failAt = 1;; ++failAt) {
                std::vector<Point> peers(static_cast<size_t>(earlier));
                Point extra;
                ConnectingPoint source, destination;
                ConnectingPoint& hooked = code == Point::eSOURCE_ADDING ? destination : source;
                for (Point& peer : peers) {
                    ASSERT_TRUE(code == Point::eSOURCE_ADDING ? destination.ConnectSrc(&peer, 6)
                                                              : peer.ConnectSrc(&source, 6));
                }
                hooked.mCode = code;
                hooked.mExtra = &extra;
                bool connected;
                {
                    KAllocationTracker failing(failAt);
                    connected = destination.ConnectSrc(&source, 6);
                    if (!KAllocationTracker::Failed()) {
                        ASSERT_TRUE(connected);
                    }
                }
                const int extraEntry = hooked.mExtraConnected ? 1 : 0;
                const int entry = connected ? 1 : 0;
                EXPECT_EQ(destination.IsConnectedSrc(&source), connected) << failAt;
                if (code == Point::eSOURCE_ADDING) {
                    EXPECT_EQ(destination.GetSrcCount(), earlier + extraEntry + entry) << failAt;
                    EXPECT_EQ(source.GetDstCount(), entry) << failAt;
                    if (connected) {
                        EXPECT_EQ(destination.GetSrc(earlier + extraEntry), &source);
                    }
                } else {
                    EXPECT_EQ(source.GetDstCount(), earlier + extraEntry + entry) << failAt;
                    EXPECT_EQ(destination.GetSrcCount(), entry) << failAt;
                    if (connected) {
                        EXPECT_EQ(source.GetDst(earlier + extraEntry), &destination);
                    }
                }
                if (connected) break;
            }
        }
    }
}

// A view that cannot be filed whole is no view: the parent does not list
// it, and a view it does list holds every accepted entry.
TEST(KRudConnectionPoint, ViewThatCannotBeFiledIsNotMade) {
    std::vector<Point> peers(10);
    SetFilter all(2, {});
    Point hub;
    for (Point& peer : peers) {
        all.mAccepted.insert(&peer);
        ASSERT_TRUE(hub.ConnectSrc(&peer, 6));
    }
    for (long failAt = 1;; ++failAt) {
        Point* view;
        {
            KAllocationTracker failing(failAt);
            view = hub.GetSubConnectionPoint(&all);
            if (!KAllocationTracker::Failed()) {
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->GetSrcCount(), 10);
                break;
            }
        }
        EXPECT_EQ(hub.GetViewCount(), view ? 1 : 0) << failAt;
        if (view) {
            EXPECT_EQ(view->GetSrcCount(), 10) << failAt;
            break;
        }
    }
    EXPECT_EQ(all.mRefs, 1);  // held by the one view made
}

// A refusal may stop an ordinary disconnect, never a point's destruction:
// whichever side refuses, through its flags, its filter or a notification
// that turns a flag off, the peer and the peer's view lose every entry of
// the destroyed point. (A peer left holding one reads freed memory when it
// next walks its lists, at the latest when it goes itself.)
TEST(KRudConnectionPoint, DestructionOverridesRefusedDisconnects) {
    // Counts the removals it is told of; turns off one of its own flags
    // when it hears code mCode.
    class FlagDroppingPoint : public Point {
    public:
        bool ConnectionNotify(int code, Point* point, int index, Point* other, uint8_t type,
                              int extra) override {
            if (code == eSOURCE_REMOVED || code == eDESTINATION_REMOVED) ++mRemovals;
            if (code == mCode) SetFlag(mFlag, false);
            return Point::ConnectionNotify(code, point, index, other, type, extra);
        }
        int mRemovals = 0;
        int mCode = -1;
        uint8_t mFlag = 0;
    };
    KRudConnectionPointFilter rejectsAll;  // the base filter accepts nothing
    struct Case {
        const char* name;
        // Connects doomed and peer, then makes the disconnect refused.
        void (*connect)(Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter& filter);
    };
    const Case cases[] = {
        {"doomed refuses its sources",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter&) {
             ASSERT_TRUE(doomed.ConnectSrc(&peer, 6));
             doomed.SetFlag(Point::eACCEPT_SOURCES, false);
         }},
        {"doomed refuses its destinations",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter&) {
             ASSERT_TRUE(peer.ConnectSrc(&doomed, 6));
             doomed.SetFlag(Point::eACCEPT_DESTINATIONS, false);
         }},
        {"peer refuses its destinations",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter&) {
             ASSERT_TRUE(doomed.ConnectSrc(&peer, 6));
             peer.SetFlag(Point::eACCEPT_DESTINATIONS, false);
         }},
        {"peer refuses its sources",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter&) {
             ASSERT_TRUE(peer.ConnectSrc(&doomed, 6));
             peer.SetFlag(Point::eACCEPT_SOURCES, false);
         }},
        {"doomed's filter rejects the peer",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter& filter) {
             ASSERT_TRUE(doomed.ConnectSrc(&peer, 6));
             ASSERT_TRUE(peer.ConnectSrc(&doomed, 6));
             doomed.SetFilter(&filter, false);
         }},
        {"peer's filter rejects doomed",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter& filter) {
             ASSERT_TRUE(doomed.ConnectSrc(&peer, 6));
             ASSERT_TRUE(peer.ConnectSrc(&doomed, 6));
             peer.SetFilter(&filter, false);
         }},
        {"the first removal turns the peer's flag off",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter&) {
             ASSERT_TRUE(doomed.ConnectSrc(&peer, 6));
             ASSERT_TRUE(doomed.ConnectSrc(&peer, 6));
             peer.mCode = Point::eDESTINATION_REMOVED;
             peer.mFlag = Point::eACCEPT_DESTINATIONS;
         }},
        {"one-way destination refuses its sources",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter&) {
             peer.SetFlag(Point::eONE_WAY_DESTINATION, true);
             ASSERT_TRUE(peer.ConnectSrc(&doomed, 6));
             peer.SetFlag(Point::eACCEPT_SOURCES, false);
         }},
        {"doomed one-way destination refuses its sources",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter&) {
             doomed.SetFlag(Point::eONE_WAY_DESTINATION, true);
             ASSERT_TRUE(doomed.ConnectSrc(&peer, 6));
             doomed.SetFlag(Point::eACCEPT_SOURCES, false);
         }},
        // A view flag without a parent: connections are made on the point
        // itself, so it holds real entries, not copies.
        {"doomed is a view without a parent",
         [](Point& doomed, FlagDroppingPoint& peer, KRudConnectionPointFilter&) {
             doomed.SetFilter(nullptr, true);
             ASSERT_TRUE(doomed.ConnectSrc(&peer, 6));
             ASSERT_TRUE(peer.ConnectSrc(&doomed, 6));
         }},
    };
    for (const Case& c : cases) {
        SetFilter all(1, {});
        FlagDroppingPoint peer;
        auto doomed = std::make_unique<Point>();
        all.mAccepted = {doomed.get()};
        Point* view = peer.GetSubConnectionPoint(&all);
        c.connect(*doomed, peer, rejectsAll);
        ASSERT_GT(doomed->GetSrcCount() + peer.GetSrcCount(), 0) << c.name;
        const int peerEntries = peer.GetSrcCount() + peer.GetDstCount();
        doomed.reset();
        EXPECT_EQ(peer.GetSrcCount() + peer.GetDstCount(), 0) << c.name;
        EXPECT_EQ(peer.mRemovals, peerEntries) << c.name;  // told as for any disconnect
        EXPECT_EQ(view->GetSrcCount() + view->GetDstCount(), 0) << c.name;
        // The peer keeps no note of the one-way connection either: it
        // connects and leaves a new point cleanly.
        Point next;
        peer.SetFlag(Point::eACCEPT_SOURCES | Point::eACCEPT_DESTINATIONS, true);
        peer.SetFilter(nullptr, false);
        ASSERT_TRUE(next.ConnectSrc(&peer, 6)) << c.name;
    }
}

// A point that is no view may still have a parent (its hooks forward to
// it); its entries are its own connections, not copies, so leaving the
// parent must keep them, and the peer must lose them when the point goes.
TEST(KRudConnectionPoint, MainPointLeavingItsParentKeepsItsConnections) {
    Point parent, otherParent;
    for (Point* next : {static_cast<Point*>(nullptr), &otherParent}) {
        Point source;
        auto point = std::make_unique<Point>();
        ASSERT_TRUE(point->SetParent(&parent));
        ASSERT_TRUE(point->ConnectSrc(&source, 6));
        ASSERT_TRUE(point->SetParent(next));
        EXPECT_EQ(Sources(*point), (std::vector<const Point*>{&source}));
        point.reset();
        EXPECT_EQ(source.GetDstCount(), 0);
        EXPECT_EQ(parent.GetViewCount() + otherParent.GetViewCount(), 0);
    }
}

// A point that becomes a view of a parent lists copies of the parent's
// entries from then on; the connections it had of its own end there, so
// that no peer keeps it once it goes with or without its parent.
TEST(KRudConnectionPoint, PointBecomingAViewGivesUpItsOwnConnections) {
    SetFilter all(1, {});
    struct Case {
        const char* name;
        bool viewFirst;  // a view without a parent that is then given one
    };
    for (const Case& c : {Case{"main point turned view", false}, Case{"view given a parent", true}}) {
        Point parent, source, destination, parentSource;
        all.mAccepted = {&parentSource};
        ASSERT_TRUE(parent.ConnectSrc(&parentSource, 6));
        auto point = std::make_unique<Point>();
        if (c.viewFirst) {
            point->SetFilter(&all, true);
        } else {
            point->SetParent(&parent);
        }
        all.mAccepted.insert({&source, &destination});
        ASSERT_TRUE(point->ConnectSrc(&source, 6)) << c.name;
        ASSERT_TRUE(destination.ConnectSrc(point.get(), 6)) << c.name;

        if (c.viewFirst) {
            ASSERT_TRUE(point->SetParent(&parent)) << c.name;
        } else {
            ASSERT_TRUE(point->SetFilter(&all, true)) << c.name;
        }
        EXPECT_EQ(Sources(*point), (std::vector<const Point*>{&parentSource})) << c.name;
        EXPECT_EQ(point->GetDstCount(), 0) << c.name;
        EXPECT_EQ(source.GetDstCount() + destination.GetSrcCount(), 0) << c.name;
        point.reset();
        EXPECT_EQ(parent.GetViewCount(), 0) << c.name;
    }
    EXPECT_EQ(all.mRefs, 0);
}
