#include "rudfilesdk/objectmodel/krudconnectionpoint.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudsparselist.h"

namespace rudsdk_20102 {

bool KRudConnectionPointFilter::AcceptsPoint(const KRudConnectionPoint*) const { return false; }

bool KRudConnectionPointFilter::AcceptsConnection(const KRudConnectionPoint* point, uint8_t) const {
    return AcceptsPoint(point);
}

bool KRudConnectionPointFilter::IsSameFilter(const KRudConnectionPointFilter*) const { return false; }

bool KRudConnectionPointFilter::AcceptsKey(const void*, uint8_t) const { return false; }

namespace {

// A point turns long when it grows past kLongLength entries and short
// again below kShortLength, so that a point near one length does not move
// its entries over and over.
constexpr int kLongLength = 64;
constexpr int kShortLength = 16;

// Records take their slots one after another from the slab being filled,
// and their serials count up with them: along a stretch of slots filled
// in a row, a record lies where its serial says. Where one in every 4,096
// records lies, and where each stretch starts, is kept, so that a
// teardown can ask for a record it knows by its serial alone.
// Threads making records at once may break a stretch, and a slot may have
// been filled again since: a place found is a hint, only ever fetched.
struct RecordMark {
    std::atomic<uint32_t> mSerial{0};
    std::atomic<uintptr_t> mAt{0};
};
constexpr uintptr_t kRecordBytes = KRudCreationOrderSlabs::SlotBytes(sizeof(KRudPropertyConnect));
constexpr int kMarkShift = 12;
constexpr uint32_t kMarkCount = 1024;
RecordMark sRecordMarks[kMarkCount];
std::atomic<uintptr_t> sLastRecord{0};

void NoteRecordMade(const KRudPropertyConnect& record) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(&record);
    const uint32_t serial = record.mSerial;
    if (at != sLastRecord.load(std::memory_order_relaxed) + kRecordBytes ||
        (serial & ((1u << kMarkShift) - 1)) == 0) {
        RecordMark& mark = sRecordMarks[(serial >> kMarkShift) % kMarkCount];
        mark.mSerial.store(serial, std::memory_order_relaxed);
        mark.mAt.store(at, std::memory_order_relaxed);
    }
    sLastRecord.store(at, std::memory_order_relaxed);
}

// Where the record of serial was made, as far as the marks tell; 0 when
// they do not.
uintptr_t GuessRecordPlace(uint32_t serial) {
    const RecordMark& mark = sRecordMarks[(serial >> kMarkShift) % kMarkCount];
    const uint32_t marked = mark.mSerial.load(std::memory_order_relaxed);
    const uintptr_t at = mark.mAt.load(std::memory_order_relaxed);
    if (!at || serial < marked || (serial >> kMarkShift) != (marked >> kMarkShift)) return 0;
    return at + (serial - marked) * kRecordBytes;
}

// A view touched by one connect or disconnect, with its index there.
struct ViewStep {
    KRudConnectionPoint* mView;
    int mIndex;
};

// Advances on every change of a point's list of views and of a view's
// filter: answers a point keeps for its views are good while it stays.
using KRudViewsStamp = KRudStamp<struct KRudViewsStampTag>;

// A point has a few views at most: lists of them are kept without an
// allocation while they fit.
constexpr int kFewViews = 16;

// Items of a few views at most (the views one connect adds an entry to or
// one call makes, the views one disconnect touches), without an allocation
// while they fit.
template <typename Item>
class FewViews {
public:
    FewViews() = default;
    FewViews(const FewViews&) = delete;
    FewViews& operator=(const FewViews&) = delete;

    void push_back(const Item& item) {
        if (mCount == kFewViews && mMore.empty()) {
            mMore.assign(mInline, mInline + mCount);
            mItems = mMore.data();
        }
        if (!mMore.empty()) {
            mMore.push_back(item);
            mItems = mMore.data();
        } else {
            mInline[mCount] = item;
        }
        ++mCount;
    }
    const Item* begin() const { return mItems; }
    const Item* end() const { return mItems + mCount; }

private:
    Item mInline[kFewViews];
    Item* mItems = mInline;  // mInline, or mMore's items past kFewViews
    int mCount = 0;
    std::vector<Item> mMore;
};

using ViewList = FewViews<KRudConnectionPoint*>;

// The views one call makes, deleted unless the call gets to fill them: a
// view that misses entries of its parent would hand out wrong counts. Each
// leaves its parent's views as it goes.
class UnfilledViews {
public:
    UnfilledViews() = default;
    UnfilledViews(const UnfilledViews&) = delete;
    UnfilledViews& operator=(const UnfilledViews&) = delete;
    ~UnfilledViews() {
        if (!mKept)
            for (KRudConnectionPoint* view : mMade) delete view;
    }

    // Takes view, which has joined its parent.
    void Add(std::unique_ptr<KRudConnectionPoint> view) {
        mMade.push_back(view.get());
        view.release();
    }
    const ViewList& Made() const { return mMade; }
    // The views are filled: they stay.
    void Keep() { mKept = true; }

private:
    ViewList mMade;
    bool mKept = false;
};

}  // namespace

// What the keyed filters of a long point's first kAnsweredViews views
// answered for one key and type. A keyed filter answers for the key, so the
// answers hold while no view or filter of the point changes and no class
// goes (a key is mostly a class, which may be made anew at the same
// address).
struct KRudConnectionPoint::KeyAnswers {
    static constexpr int kAnsweredViews = 64;

    KRudConnectionPointFilter::KeyOfPoint mKeyOf = nullptr;  // null: holds nothing
    const void* mKey = nullptr;
    uint64_t mViewsStamp = 0;
    uint8_t mType = 0;
    uint64_t mAsked = 0;     // bit v: the filter of view v answered
    uint64_t mAccepted = 0;  // bit v: and accepted

    bool Holds(KRudConnectionPointFilter::KeyOfPoint keyOf, const void* key, uint8_t type,
               uint64_t views) const {
        return mKey == key && mKeyOf == keyOf && mType == type && mViewsStamp == views;
    }
};

struct KRudConnectionPoint::Index : IndexHead {
    Index() = default;
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;
    ~Index() {
        if (mRecentSlot) *mRecentSlot = nullptr;
    }

    struct EntryKey {
        const void* operator()(const Entry& entry) const { return entry.mPoint; }
        static void MakeHole(Entry& entry) { entry.mPoint = nullptr; }
        // A property's point by its record's serial, so that points of
        // records made one after another are filed side by side.
        static uint32_t Hash(const void* key) {
            const auto* point = static_cast<const KRudConnectionPoint*>(key);
            const KRudPropertyConnect* record = point->GetOwner();
            return record ? record->mSerial : KRudSlotTable::HashPointer(key);
        }
    };
    // The entries of a long point; empty while it is short.
    KRudSparseList<Entry, EntryKey> mSources;
    KRudSparseList<Entry, EntryKey> mDestinations;
    // One note per one-way connection of this point as the source.
    KArrayTemplate<KRudConnectionPoint*> mOneWayDestinations;

    // The answers for the keys of the last two points asked about, the
    // newest first: a long point takes its connects from objects of a few
    // classes, mostly in turns.
    KeyAnswers mAnswers[2];
    unsigned mClassRevision = 0;  // of the class tree the answers were given for
    // The slot of a thread's RecentLists that names this side record, if
    // any.
    Index** mRecentSlot = nullptr;

    // Drops the answers once the class tree has changed.
    void CheckClassRevision() {
        const unsigned revision = KRudClassRegistry::GetTreeRevision();
        if (revision == mClassRevision) return;
        mAnswers[0] = KeyAnswers();
        mAnswers[1] = KeyAnswers();
        mClassRevision = revision;
    }
    KeyAnswers& AnswersFor(KRudConnectionPointFilter::KeyOfPoint keyOf, const void* key,
                           uint8_t type) {
        const uint64_t views = KRudViewsStamp::Current();
        if (mAnswers[0].Holds(keyOf, key, type, views)) return mAnswers[0];
        if (mAnswers[1].Holds(keyOf, key, type, views)) {
            std::swap(mAnswers[0], mAnswers[1]);
        } else {
            mAnswers[1] = mAnswers[0];
            mAnswers[0] = KeyAnswers{keyOf, key, views, type, 0, 0};
        }
        return mAnswers[0];
    }
};

// A point is part of every connection record, and a large scene holds two
// records a node: with its first two entries in place and everything few
// points have (long lists, one-way notes, views, a filter) in the side
// record, a point leaves its record within 96 bytes.
static_assert(KRudCreationOrderSlabs::SlotBytes(sizeof(KRudPropertyConnect)) <= 96,
              "a connection record stays within a cache line and a half");

// The side records of the long lists whose sources a leave read last on
// this thread, newest first: a teardown in any order mostly leaves the same
// few lists (a scene's members, a parent's children). A side record named
// here clears its slot when it goes, and the thread's end clears the
// notes of those still named.
struct KRudConnectionPoint::RecentLists {
    static constexpr int kCount = 2;
    Index* mLists[kCount] = {};

    RecentLists() = default;
    RecentLists(const RecentLists&) = delete;
    RecentLists& operator=(const RecentLists&) = delete;
    ~RecentLists() {
        for (Index* side : mLists)
            if (side) side->mRecentSlot = nullptr;
    }
    static RecentLists& OfThread() {
        thread_local RecentLists lists;
        return lists;
    }
    void Note(Index* side) {
        if (mLists[0] == side) return;
        if (mLists[1] == side) {
            std::swap(mLists[0], mLists[1]);
        } else {
            if (mLists[1]) mLists[1]->mRecentSlot = nullptr;
            mLists[1] = mLists[0];
            mLists[0] = side;
        }
        for (Index*& slot : mLists)
            if (slot) slot->mRecentSlot = &slot;
    }
};

KRudConnectionPoint::KRudConnectionPoint(KRudPropertyConnect* owner) : mOwner(owner) {
    if (owner) NoteRecordMade(*owner);
}

KRudConnectionPoint::~KRudConnectionPoint() {
    // Most points go bare, their connections already undone: nothing
    // listed, no side record, no parent.
    if (!mIndex && !mParent && mEntries.GetCount() == 0) return;
    // A view with a parent lists copies that no other point knows of; any
    // other point holds real entries, even with its view flag set.
    if (!IsViewWithParent()) LeaveAll();
    // A point deleted on its own leaves its parent's views; one that its
    // parent deletes is already out of them.
    if (mParent && !(mFlags & eBEING_DESTROYED)) {
        mParent->RemoveView(this);
        KRudViewsStamp::Advance();
    }
    DestroyViews();
    ClearEntries();
    if (KRudConnectionPointFilter* filter = GetFilter()) filter->Release();
    delete static_cast<Index*>(mIndex);
}

// Only a short point can outgrow its form on an add.
inline bool KRudConnectionPoint::HasOutgrownShortForm() const {
    return !IsLong() && mEntries.GetCount() > kLongLength;
}

// Asked several times a connect, and the room is mostly there: the growth
// stays out of line.
inline bool KRudConnectionPoint::ReserveEntry(bool source, const KRudConnectionPoint* point) {
    if (IsLong()) {
        Index* index = static_cast<Index*>(mIndex);
        return (source ? index->mSources : index->mDestinations).Reserve(point);
    }
    return mEntries.Reserve(mEntries.GetCount() + 1);
}

// ---------------------------------------------------------------- hooks

bool KRudConnectionPoint::QueryAfterDisconnect(KRudConnectionPoint* destination,
                                               KRudConnectionPoint* source) {
    return mParent ? mParent->QueryAfterDisconnect(destination, source) : false;
}

bool KRudConnectionPoint::ParentHook(int code, KRudConnectionPoint* point, int a, int b, int c) {
    if (!mParent || (mFlags & eOWNED_VIEW)) return true;
    return mParent->ParentHook(code, point, a, b, c);
}

bool KRudConnectionPoint::StateNotify(int code, KRudConnectionPoint* point, int a, int b, int c) {
    if (!mParent || (mFlags & eOWNED_VIEW)) return true;
    return mParent->StateNotify(code, point, a, b, c);
}

bool KRudConnectionPoint::ConnectionNotify(int code, KRudConnectionPoint* point, int index,
                                           KRudConnectionPoint* other, uint8_t type, int extra) {
    if (!mParent || (mFlags & eOWNED_VIEW)) return true;
    return mParent->ConnectionNotify(code, point, index, other, type, extra);
}

void KRudConnectionPoint::AfterDisconnect(KRudConnectionPoint* point) {
    if (mParent) mParent->AfterDisconnect(point);
}

void KRudConnectionPoint::NotifyCode16() { ConnectionNotify(eNOTIFY_16, this, -1, nullptr, 0, 0); }

void KRudConnectionPoint::NotifyCode17() { ConnectionNotify(eNOTIFY_17, this, -1, nullptr, 0, 0); }

// ---------------------------------------------------------------- acceptance

inline const void* KRudConnectionPoint::Connecting::KeyFor(
    KRudConnectionPointFilter::KeyOfPoint keyOf) {
    const uint64_t stamp = KRudLayoutStamp::Current();
    if (keyOf != mKeyOf || stamp != mStamp) {
        mKeyOf = keyOf;
        mKey = keyOf(mPoint);
        mStamp = stamp;
    }
    return mKey;
}

inline bool KRudConnectionPoint::FilterAccepts(Connecting& point, uint8_t type, Index* side,
                                               KeyAnswers*& answers, int position) const {
    KRudConnectionPointFilter* const filter = GetFilter();
    if (!filter) return true;
    const KRudConnectionPointFilter::KeyOfPoint keyOf = filter->mKeyOfPoint;
    if (!keyOf) return filter->AcceptsConnection(point.mPoint, type);
    const void* key = point.KeyFor(keyOf);
    if (!side || position >= KeyAnswers::kAnsweredViews) return filter->AcceptsKey(key, type);
    if (!answers || answers->mKey != key || answers->mKeyOf != keyOf) {
        answers = &side->AnswersFor(keyOf, key, type);
    }
    const uint64_t bit = uint64_t{1} << position;
    if (!(answers->mAsked & bit)) {
        answers->mAsked |= bit;
        if (filter->AcceptsKey(key, type)) answers->mAccepted |= bit;
    }
    return (answers->mAccepted & bit) != 0;
}

inline bool KRudConnectionPoint::FilterAccepts(Connecting& point, uint8_t type) const {
    KeyAnswers* none = nullptr;
    return FilterAccepts(point, type, nullptr, none, 0);
}

inline bool KRudConnectionPoint::AcceptsSource(Connecting& source, uint8_t type) {
    return (mFlags & eACCEPT_SOURCES) && FilterAccepts(source, type) &&
           ConnectionNotify(eACCEPT_AS_SOURCE, this, -1, source.mPoint, type, 0);
}

inline bool KRudConnectionPoint::AcceptsDestination(Connecting& destination, uint8_t type) {
    return (mFlags & eACCEPT_DESTINATIONS) && FilterAccepts(destination, type) &&
           ConnectionNotify(eACCEPT_AS_DESTINATION, this, -1, destination.mPoint, type, 0);
}

// As AcceptsSource or AcceptsDestination for each view. The kept answers
// are looked up once per key, and the views whose filter refused the key
// are passed over together. A view's hook may change anything (the point's
// form, its views, the connecting object's class, the kept answers): after
// one the answers are used on only if nothing they depend on has moved.
template <class ViewList>
void KRudConnectionPoint::CollectViews(Connecting& point, uint8_t type, bool asSource,
                                       ViewList& accepting) {
    if (GetViewCount() == 0) return;
    const uint8_t flag = asSource ? eACCEPT_SOURCES : eACCEPT_DESTINATIONS;
    const int code = asSource ? eACCEPT_AS_SOURCE : eACCEPT_AS_DESTINATION;
    // The views are in the side record, which only a hook can change. Only
    // a long point keeps answers: for a few connections asking the filters
    // costs less than finding the kept answers.
    Index* index = static_cast<Index*>(mIndex);
    Index* side = index->mLong ? index : nullptr;
    if (side) side->CheckClassRevision();
    KeyAnswers* answers = nullptr;
    for (int position = 0; position < index->mViews.GetCount(); ++position) {
        if (answers && position < KeyAnswers::kAnsweredViews) {
            const uint64_t refused = answers->mAsked & ~answers->mAccepted;
            const uint64_t open = ~refused & (~uint64_t{0} << position);
            if (!open) {
                position = KeyAnswers::kAnsweredViews - 1;
                continue;
            }
            position = __builtin_ctzll(open);
            if (position >= index->mViews.GetCount()) break;
        }
        KRudConnectionPoint* view = index->mViews[position];
        if (!(view->mFlags & flag) || !view->FilterAccepts(point, type, side, answers, position)) {
            continue;
        }
        const bool accepted = view->ConnectionNotify(code, view, -1, point.mPoint, type, 0);
        if (accepted) accepting.push_back(view);
        // Without a side record the point has no views left.
        index = static_cast<Index*>(mIndex);
        if (!index) break;
        Index* const now = index->mLong ? index : nullptr;
        if (now) now->CheckClassRevision();
        if (answers && (now != side || point.mStamp != KRudLayoutStamp::Current() ||
                        !answers->Holds(point.mKeyOf, point.mKey, type, KRudViewsStamp::Current()))) {
            answers = nullptr;
        }
        side = now;
    }
}

bool KRudConnectionPoint::PlainlyAccepts(const KRudConnectionPoint* point, uint8_t flag) const {
    const KRudConnectionPointFilter* filter = GetFilter();
    return (mFlags & flag) && (!filter || filter->AcceptsPoint(point));
}

// ---------------------------------------------------------------- connect

bool KRudConnectionPoint::ConnectSrc(KRudConnectionPoint* source, uint8_t type) {
    KRudConnectionPoint* destination = this;
    for (;;) {
        if (!source || source == destination) return false;
        if (destination->mFlags & eONE_WAY_DESTINATION) type |= eONE_WAY_TYPE;
        Connecting asSource(source);
        if (!destination->AcceptsSource(asSource, type)) return false;
        Connecting asDestination(destination);
        if (!(type & eONE_WAY_TYPE) && !source->AcceptsDestination(asDestination, type)) {
            return false;
        }
        const bool sourceIsView = source->IsViewWithParent();
        const bool destinationIsView = destination->IsViewWithParent();
        if (!sourceIsView && !destinationIsView) break;
        if (sourceIsView) source = source->mParent;
        if (destinationIsView) destination = destination->mParent;
    }
    return Insert(source, destination, type);
}

bool KRudConnectionPoint::Insert(KRudConnectionPoint* source, KRudConnectionPoint* destination,
                                 uint8_t type) {
    const bool twoWay = !(type & eONE_WAY_TYPE);
    // Every list that takes an entry gets its room before the first entry
    // goes in, so that a connect lands on both sides and in every view or
    // nowhere. The two points are settled before they are told anything.
    if (!destination->ReserveEntry(true, source)) return false;
    if (twoWay ? !source->ReserveEntry(false, destination)
               : !source->AddOneWayDestination(destination)) {
        return false;
    }
    const uint64_t settled = KRudLayoutStamp::Current();
    destination->ConnectionNotify(eSOURCE_ADDING, destination, -1, source, type, 0);
    if (twoWay) source->ConnectionNotify(eDESTINATION_ADDING, source, -1, destination, type, 0);

    ViewList sourceViews;       // views of destination
    ViewList destinationViews;  // views of source
    Connecting connectingSource(source);
    destination->CollectViews(connectingSource, type, true, sourceViews);
    if (twoWay) {
        Connecting connectingDestination(destination);
        source->CollectViews(connectingDestination, type, false, destinationViews);
    }
    // The two points again, in case a hook used their room: one that did
    // changed a list, which moves the layout stamp.
    bool room = KRudLayoutStamp::Current() == settled ||
                (destination->ReserveEntry(true, source) &&
                 (!twoWay || source->ReserveEntry(false, destination)));
    for (KRudConnectionPoint* view : sourceViews) room = room && view->ReserveEntry(true, source);
    for (KRudConnectionPoint* view : destinationViews) {
        room = room && view->ReserveEntry(false, destination);
    }
    if (!room) {
        if (!twoWay) source->RemoveOneWayDestination(destination);
        return false;
    }
    for (KRudConnectionPoint* view : sourceViews) {
        view->ConnectionNotify(eSOURCE_ADDING, view, -1, source, type, 0);
    }
    for (KRudConnectionPoint* view : destinationViews) {
        view->ConnectionNotify(eDESTINATION_ADDING, view, -1, destination, type, 0);
    }

    destination->AddSourceEntry(source, type);
    if (twoWay) source->AddDestinationEntry(destination, type);
    for (KRudConnectionPoint* view : sourceViews) view->AddSourceEntry(source, type);
    for (KRudConnectionPoint* view : destinationViews) view->AddDestinationEntry(destination, type);
    KRudLayoutStamp::Advance();

    destination->ConnectionNotify(eSOURCE_ADDED, destination, destination->mSrcCount - 1, source,
                                  type, 0);
    if (twoWay) {
        source->ConnectionNotify(eDESTINATION_ADDED, source, source->GetDstCount() - 1, destination,
                                 type, 0);
    }
    for (KRudConnectionPoint* view : sourceViews) {
        view->ConnectionNotify(eSOURCE_ADDED, view, view->mSrcCount - 1, source, type, 0);
    }
    for (KRudConnectionPoint* view : destinationViews) {
        view->ConnectionNotify(eDESTINATION_ADDED, view, view->GetDstCount() - 1, destination,
                               type, 0);
    }
    return true;
}

// ---------------------------------------------------------------- disconnect

bool KRudConnectionPoint::Disconnect(KRudConnectionPoint* source) {
    KRudConnectionPoint* destination = this;
    while (source && source->IsViewWithParent()) source = source->mParent;
    while (destination->IsViewWithParent()) destination = destination->mParent;
    if (!source) return false;
    if (!destination->PlainlyAccepts(source, eACCEPT_SOURCES) ||
        !source->PlainlyAccepts(destination, eACCEPT_DESTINATIONS)) {
        return false;
    }
    return Unlink(source, destination);
}

bool KRudConnectionPoint::Unlink(KRudConnectionPoint* source, KRudConnectionPoint* destination) {
    const int sourceIndex = destination->LastSourceIndex(source);
    // A one-way entry has no partner in the source's destinations; the
    // source only keeps a note to leave it.
    const bool oneWay =
        sourceIndex >= 0 && (destination->GetSrcType(sourceIndex) & eONE_WAY_TYPE) != 0;
    const int destinationIndex = oneWay ? -1 : source->LastDestinationIndex(destination);
    if (sourceIndex < 0 && destinationIndex < 0) return false;

    // Every view that lists the entry loses it, whatever its filter says
    // now, so that no view keeps a point that may be deleted.
    FewViews<ViewStep> sourceViews;
    FewViews<ViewStep> destinationViews;
    if (sourceIndex >= 0 && destination->GetViewCount() > 0) {
        for (KRudConnectionPoint* view : destination->Views()) {
            const int index = view->LastSourceIndex(source);
            if (index >= 0) sourceViews.push_back(ViewStep{view, index});
        }
    }
    if (destinationIndex >= 0 && source->GetViewCount() > 0) {
        for (KRudConnectionPoint* view : source->Views()) {
            const int index = view->LastDestinationIndex(destination);
            if (index >= 0) destinationViews.push_back(ViewStep{view, index});
        }
    }

    if (sourceIndex >= 0) {
        destination->ConnectionNotify(eSOURCE_REMOVING, destination, sourceIndex, source,
                                      destination->GetSrcType(sourceIndex), 0);
    }
    if (destinationIndex >= 0) {
        source->ConnectionNotify(eDESTINATION_REMOVING, source, destinationIndex, destination,
                                 source->GetDstType(destinationIndex), 0);
    }
    for (const ViewStep& step : sourceViews) {
        step.mView->ConnectionNotify(eSOURCE_REMOVING, step.mView, -1, source,
                                     step.mView->GetSrcType(step.mIndex), 0);
    }
    for (const ViewStep& step : destinationViews) {
        step.mView->ConnectionNotify(eDESTINATION_REMOVING, step.mView, -1, destination,
                                     step.mView->GetDstType(step.mIndex), 0);
    }

    if (sourceIndex >= 0) destination->RemoveSourceAt(sourceIndex);
    if (destinationIndex >= 0) source->RemoveDestinationAt(destinationIndex);
    if (oneWay) source->RemoveOneWayDestination(destination);
    for (const ViewStep& step : sourceViews) step.mView->RemoveSourceAt(step.mIndex);
    for (const ViewStep& step : destinationViews) step.mView->RemoveDestinationAt(step.mIndex);
    KRudLayoutStamp::Advance();

    if (sourceIndex >= 0) {
        destination->ConnectionNotify(eSOURCE_REMOVED, destination, sourceIndex, source, 0, 0);
    }
    if (destinationIndex >= 0) {
        source->ConnectionNotify(eDESTINATION_REMOVED, source, destinationIndex, destination, 0, 0);
    }
    for (const ViewStep& step : sourceViews) {
        step.mView->ConnectionNotify(eSOURCE_REMOVED, step.mView, step.mIndex, source, 0, 0);
    }
    for (const ViewStep& step : destinationViews) {
        step.mView->ConnectionNotify(eDESTINATION_REMOVED, step.mView, step.mIndex, destination, 0,
                                     0);
    }

    if (!source->QueryAfterDisconnect(destination, source)) {
        destination->AfterDisconnect(destination);
        source->AfterDisconnect(source);
    }
    return true;
}

void KRudConnectionPoint::DisconnectAllSrc() {
    for (int i = mSrcCount - 1; i >= 0;) {
        Disconnect(GetSrc(i));
        --i;
        if (i >= mSrcCount) i = mSrcCount - 1;
    }
}

void KRudConnectionPoint::DisconnectAllDst() {
    for (int i = GetDstCount() - 1; i >= 0;) {
        GetDst(i)->Disconnect(this);
        --i;
        if (i >= GetDstCount()) i = GetDstCount() - 1;
    }
}

// Removes every entry naming this point, last first, whatever flags and
// filters say: a refusal may stop a disconnect, not a point that goes.
void KRudConnectionPoint::LeaveAll() {
    while (mSrcCount > 0) Unlink(GetSrc(mSrcCount - 1), this);
    while (GetDstCount() > 0) Unlink(this, GetDst(GetDstCount() - 1));
    LeaveOneWayDestinations();
}

bool KRudConnectionPoint::IsConnectedSrc(const KRudConnectionPoint* point) const {
    if (!point) return false;
    // A two-way entry is listed by both points and a one-way one noted by
    // its source, so a long source list is spared its search when the
    // source's own lists are short. Views list copies: they are searched.
    if (IsLong() && !point->IsLong() && !IsViewWithParent() && !point->IsViewWithParent()) {
        return point->LastDestinationIndex(this) >= 0 || point->NotesOneWayDestination(this);
    }
    return LastSourceIndex(point) >= 0;
}

// ---------------------------------------------------------------- entries

bool KRudConnectionPoint::AddSourceEntry(KRudConnectionPoint* point, uint8_t type) {
    if (IsLong()) {
        if (!static_cast<Index*>(mIndex)->mSources.Append(Entry{point, type})) return false;
    } else if (!mEntries.InsertAt(mSrcCount, Entry{point, type})) {
        return false;
    }
    ++mSrcCount;
    if (HasOutgrownShortForm()) UpdateLength();
    return true;
}

bool KRudConnectionPoint::AddDestinationEntry(KRudConnectionPoint* point, uint8_t type) {
    if (IsLong()) {
        if (!static_cast<Index*>(mIndex)->mDestinations.Append(Entry{point, type})) return false;
    } else if (!mEntries.Add(Entry{point, type})) {
        return false;
    }
    if (HasOutgrownShortForm()) UpdateLength();
    return true;
}

const KRudConnectionPoint::Entry& KRudConnectionPoint::LongEntry(bool source, int index) const {
    const Index* side = static_cast<const Index*>(mIndex);
    return (source ? side->mSources : side->mDestinations).At(index);
}

int KRudConnectionPoint::LongDstCount() const {
    return static_cast<const Index*>(mIndex)->mDestinations.GetCount();
}

KRudConnectionPoint::Index* KRudConnectionPoint::SideRecord() {
    if (!mIndex) mIndex = new Index();
    return static_cast<Index*>(mIndex);
}

const KArrayTemplate<KRudConnectionPoint*>& KRudConnectionPoint::Views() const {
    static const KArrayTemplate<KRudConnectionPoint*> none;
    return mIndex ? mIndex->mViews : none;
}

void KRudConnectionPoint::RemoveView(KRudConnectionPoint* view) {
    if (!mIndex) return;
    mIndex->mViews.Remove(view);
    ReleaseIdleSideRecord();
}

void KRudConnectionPoint::ReleaseIdleSideRecord() {
    Index* side = static_cast<Index*>(mIndex);
    if (!side || side->mLong || side->mOneWayDestinations.GetCount() > 0 ||
        side->mViews.GetCount() > 0 || side->mFilter) {
        return;
    }
    delete side;
    mIndex = nullptr;
}

bool KRudConnectionPoint::AddOneWayDestination(KRudConnectionPoint* destination) {
    if (SideRecord()->mOneWayDestinations.Add(destination) >= 0) return true;
    ReleaseIdleSideRecord();
    return false;
}

void KRudConnectionPoint::RemoveOneWayDestination(KRudConnectionPoint* destination) {
    Index* side = static_cast<Index*>(mIndex);
    if (!side) return;
    // The newest note first: it is the one a disconnect removes.
    KArrayTemplate<KRudConnectionPoint*>& notes = side->mOneWayDestinations;
    for (int i = notes.GetCount() - 1; i >= 0; --i) {
        if (notes[i] == destination) {
            notes.RemoveAt(i);
            break;
        }
    }
    ReleaseIdleSideRecord();
}

bool KRudConnectionPoint::NotesOneWayDestination(const KRudConnectionPoint* destination) const {
    const Index* side = static_cast<const Index*>(mIndex);
    const int count = side ? side->mOneWayDestinations.GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (side->mOneWayDestinations[i] == destination) return true;
    }
    return false;
}

// Each destination that lists this point one-way drops it, with the same
// notifications as any disconnect.
void KRudConnectionPoint::LeaveOneWayDestinations() {
    while (mIndex) {
        const KArrayTemplate<KRudConnectionPoint*>& notes =
            static_cast<Index*>(mIndex)->mOneWayDestinations;
        if (notes.GetCount() == 0) return;
        KRudConnectionPoint* destination = notes[notes.GetCount() - 1];
        if (!Unlink(this, destination)) RemoveOneWayDestination(destination);
    }
}

void KRudConnectionPoint::PrefetchSourceObjectsAfter(int index) const {
    // The chain of a source: its point (in its record), the record's page
    // number, the page's owner pointer, the owner. Each link is asked for a
    // stride of sources after the one before it, reading only links asked
    // for already. Written out rather than through a helper: the compiler
    // may take a function that only prefetches for one without effect and
    // drop its calls.
    constexpr int kStride = 4;
    if (const KRudConnectionPoint* point = GetSrc(index + 4 * kStride))
        __builtin_prefetch(point);
    const KRudConnectionPoint* point = GetSrc(index + 3 * kStride);
    if (const KRudPropertyConnect* record = point ? point->GetOwner() : nullptr)
        __builtin_prefetch(&record->mPageNumber);
    point = GetSrc(index + 2 * kStride);
    const KRudPropertyConnect* record = point ? point->GetOwner() : nullptr;
    if (const KRudPropertyPage* page = record && record->mId == 0 ? record->GetPage() : nullptr)
        page->PrefetchOwner();
    point = GetSrc(index + kStride);
    record = point ? point->GetOwner() : nullptr;
    const KRudPropertyPage* page = record && record->mId == 0 ? record->GetPage() : nullptr;
    if (const KRudPropertyOwner* owner = page ? page->GetOwner() : nullptr)
        __builtin_prefetch(owner);
}

void KRudConnectionPoint::PrefetchLeave() const {
    // A long point's many destinations are left one by one in any case.
    if (IsLong()) return;
    for (int index = 0; index < GetDstCount(); ++index) {
        const KRudConnectionPoint* destination = DstEntry(index).mPoint;
        if (!destination->IsLong()) continue;
        Index* side = static_cast<Index*>(destination->mIndex);
        side->mSources.PrefetchSlotOf(this);
        RecentLists::OfThread().Note(side);
    }
}

void KRudConnectionPoint::PrefetchLeaveAhead(uint32_t serial) {
    if (const uintptr_t at = GuessRecordPlace(serial)) {
        KRudCreationOrderSlabs::Prefetch(reinterpret_cast<const void*>(at),
                                         sizeof(KRudPropertyConnect), 0,
                                         sizeof(KRudPropertyConnect));
    }
    for (const Index* side : RecentLists::OfThread().mLists)
        if (side) side->mSources.PrefetchSlotOfHash(serial);
}

int KRudConnectionPoint::LastSourceIndex(const KRudConnectionPoint* point) const {
    if (IsLong()) return static_cast<const Index*>(mIndex)->mSources.LastPositionOf(point);
    return LastPositionIn(point, 0, mSrcCount);
}

int KRudConnectionPoint::LastDestinationIndex(const KRudConnectionPoint* point) const {
    if (IsLong()) return static_cast<const Index*>(mIndex)->mDestinations.LastPositionOf(point);
    const int position = LastPositionIn(point, mSrcCount, mEntries.GetCount() - mSrcCount);
    return position < 0 ? -1 : position - mSrcCount;
}

// The last position of point among the count short-list entries from first.
int KRudConnectionPoint::LastPositionIn(const KRudConnectionPoint* point, int first,
                                        int count) const {
    for (int position = first + count - 1; position >= first; --position) {
        if (mEntries[position].mPoint == point) return position;
    }
    return -1;
}

void KRudConnectionPoint::RemoveSourceAt(int index) {
    if (IsLong()) {
        static_cast<Index*>(mIndex)->mSources.RemoveAt(index);
    } else {
        mEntries.RemoveAt(index);
    }
    --mSrcCount;
    UpdateLength();
}

void KRudConnectionPoint::RemoveDestinationAt(int index) {
    if (IsLong()) {
        static_cast<Index*>(mIndex)->mDestinations.RemoveAt(index);
    } else {
        mEntries.RemoveAt(mSrcCount + index);
    }
    UpdateLength();
}

// Moves the entries into the long lists when the point has grown past
// kLongLength entries, and back when it has shrunk below kShortLength. A
// move that cannot get its memory is left for a later change: either form
// holds the same entries.
void KRudConnectionPoint::UpdateLength() {
    const int count = mSrcCount + GetDstCount();
    if (!IsLong()) {
        if (count <= kLongLength) return;
        Index* side = SideRecord();
        for (int position = 0; position < count; ++position) {
            auto& list = position < mSrcCount ? side->mSources : side->mDestinations;
            if (!list.Append(mEntries[position])) {
                side->mSources.Clear();
                side->mDestinations.Clear();
                ReleaseIdleSideRecord();
                return;
            }
        }
        mEntries.Clear();
        side->mLong = true;
    } else if (count < kShortLength) {
        if (!mEntries.Reserve(count)) return;
        Index* side = static_cast<Index*>(mIndex);
        for (const Entry& entry : side->mSources) mEntries.Add(entry);
        for (const Entry& entry : side->mDestinations) mEntries.Add(entry);
        side->mSources.Clear();
        side->mDestinations.Clear();
        side->mLong = false;
        ReleaseIdleSideRecord();
    }
}

void KRudConnectionPoint::ClearEntries() {
    // Lists that hold nothing do not change.
    const bool held = IsLong() || mEntries.GetCount() > 0;
    if (IsLong()) {
        Index* side = static_cast<Index*>(mIndex);
        side->mSources.Clear();
        side->mDestinations.Clear();
        side->mLong = false;
        ReleaseIdleSideRecord();
    }
    mEntries.Clear();
    mSrcCount = 0;
    if (held) KRudLayoutStamp::Advance();
}

// ---------------------------------------------------------------- views

void KRudConnectionPoint::SetFlag(uint8_t flag, bool value) {
    mFlags = value ? static_cast<uint8_t>(mFlags | flag) : static_cast<uint8_t>(mFlags & ~flag);
}

KRudConnectionPoint* KRudConnectionPoint::GetSubConnectionPoint(KRudConnectionPointFilter* filter) {
    if (!filter) return this;
    if (KRudConnectionPoint* view = FindView(filter)) return view;
    return MakeSubConnectionPoints(&filter, 1) ? FindView(filter) : nullptr;
}

KRudConnectionPoint* KRudConnectionPoint::FindView(const KRudConnectionPointFilter* filter) const {
    for (int i = GetViewCount() - 1; i >= 0; --i) {
        KRudConnectionPoint* view = mIndex->mViews[i];
        const KRudConnectionPointFilter* viewFilter = view->GetFilter();
        // A filter always serves its own view: no need to ask it.
        if (viewFilter == filter || (viewFilter && viewFilter->IsSameFilter(filter))) {
            return view;
        }
    }
    return nullptr;
}

bool KRudConnectionPoint::MakeSubConnectionPoints(KRudConnectionPointFilter* const* filters,
                                                  int count) {
    UnfilledViews views;
    bool all = true;
    for (int f = 0; f < count; ++f) {
        KRudConnectionPointFilter* filter = filters[f];
        if (!filter || FindView(filter)) continue;
        std::unique_ptr<KRudConnectionPoint> view(new KRudConnectionPoint());
        // The side record first: the reference is given back by the view's
        // destructor, which finds it there.
        Index* side = view->SideRecord();
        side->mFilter = filter->AddRef();
        view->mFlags |= eVIEW | eOWNED_VIEW;
        if (SideRecord()->mViews.Add(view.get()) < 0) {
            view.reset();
            ReleaseIdleSideRecord();
            all = false;
            continue;
        }
        view->mParent = this;
        views.Add(std::move(view));
        KRudViewsStamp::Advance();
    }
    const ViewList& made = views.Made();
    const int madeCount = int(made.end() - made.begin());
    bool fewFailed[kFewViews] = {};
    std::unique_ptr<bool[]> manyFailed(madeCount > kFewViews ? new bool[madeCount]() : nullptr);
    bool* failed = manyFailed ? manyFailed.get() : fewFailed;
    FillViews(*this, made.begin(), failed, madeCount);
    views.Keep();
    for (int v = 0; v < madeCount; ++v) {
        // Deleted on its own, a view leaves its parent's views.
        if (failed[v]) {
            delete made.begin()[v];
            all = false;
        }
    }
    return all;
}

bool KRudConnectionPoint::SetFilter(KRudConnectionPointFilter* filter, bool view) {
    KRudConnectionPointFilter* previous = GetFilter();
    if (filter) {
        // The side record first: a reference taken before it failed would
        // never be given back.
        Index* side = SideRecord();
        side->mFilter = filter->AddRef();
    } else if (mIndex) {
        mIndex->mFilter = nullptr;
        ReleaseIdleSideRecord();
    }
    KRudViewsStamp::Advance();
    bool joined = true;
    if (view != ((mFlags & eVIEW) != 0)) {
        SetFlag(eVIEW, view);
        if (view && mParent) joined = JoinParent();
    }
    if (previous) previous->Release();
    return joined;
}

bool KRudConnectionPoint::SetParent(KRudConnectionPoint* parent) {
    if (parent == mParent) return false;
    if (parent) {
        SetParent(nullptr);
        mParent = parent;
        if (mFlags & eVIEW) return JoinParent();
    } else {
        // A view's entries mirror its parent's; they leave with it. Any
        // other point keeps its own connections.
        mParent->RemoveView(this);
        KRudViewsStamp::Advance();
        if (mFlags & eVIEW) ClearEntries();
        mParent = nullptr;
    }
    return true;
}

// A view that misses entries of its parent would hand out wrong counts and
// keep points the parent has let go, so a view that cannot be filed whole
// is no view of its parent at all. Whatever the point listed before were
// connections of its own: a view only copies, so they end here.
bool KRudConnectionPoint::JoinParent() {
    LeaveAll();
    KRudViewsStamp::Advance();
    if (mParent->SideRecord()->mViews.Add(this) >= 0 && FillFromParent()) return true;
    mParent->RemoveView(this);
    ClearEntries();
    mParent = nullptr;
    return false;
}

bool KRudConnectionPoint::FillFromParent() {
    KRudConnectionPoint* self = this;
    bool failed = false;
    FillViews(*mParent, &self, &failed, 1);
    return !failed;
}

void KRudConnectionPoint::FillViews(const KRudConnectionPoint& parent,
                                    KRudConnectionPoint* const* views, bool* failed, int count) {
    const auto fill = [&](const Entry& entry, uint8_t accept, auto add) {
        Connecting point(entry.mPoint);
        for (int v = 0; v < count; ++v) {
            KRudConnectionPoint* view = views[v];
            if (failed[v] || !(view->mFlags & accept)) continue;
            if (!view->FilterAccepts(point, entry.mType)) continue;
            if ((view->*add)(entry.mPoint, entry.mType)) {
                KRudLayoutStamp::Advance();
            } else {
                failed[v] = true;
            }
        }
    };
    for (int i = 0; i < parent.mSrcCount; ++i) {
        fill(parent.SrcEntry(i), eACCEPT_SOURCES, &KRudConnectionPoint::AddSourceEntry);
    }
    for (int i = 0; i < parent.GetDstCount(); ++i) {
        fill(parent.DstEntry(i), eACCEPT_DESTINATIONS, &KRudConnectionPoint::AddDestinationEntry);
    }
}

void KRudConnectionPoint::DestroyViews() {
    while (GetViewCount() > 0) {
        KRudConnectionPoint* view = mIndex->mViews.RemoveLast();
        KRudViewsStamp::Advance();
        if (view->mFlags & eOWNED_VIEW) {
            view->SetFlag(eBEING_DESTROYED, true);
            view->StateNotify(eVIEW_DESTROYED, view, 0, 0, 0);
            delete view;
        } else {
            // A view its owner keeps is cut loose rather than left pointing here.
            view->ClearEntries();
            view->mParent = nullptr;
        }
    }
    if (mIndex) {
        mIndex->mViews.Clear();
        ReleaseIdleSideRecord();
    }
}

}  // namespace rudsdk_20102
