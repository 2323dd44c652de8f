#include "rudfilesdk/objectmodel/krudconnectionpoint.h"

#include <unordered_map>

#include "rudfilesdk/objectmodel/krudlisthead.h"

namespace rudsdk_20102 {

bool KRudConnectionPointFilter::AcceptsPoint(const KRudConnectionPoint*) const { return false; }

bool KRudConnectionPointFilter::AcceptsConnection(const KRudConnectionPoint* point, uint8_t) const {
    return AcceptsPoint(point);
}

bool KRudConnectionPointFilter::IsSameFilter(const KRudConnectionPointFilter*) const { return false; }

namespace {

// A list gets its index when it grows past kIndexLength entries and loses
// it when it shrinks below kDropLength, so that a list near one length does
// not build and drop it over and over.
constexpr int kIndexLength = 64;
constexpr int kDropLength = 16;

// A view touched by one connect or disconnect, with its index there.
struct ViewStep {
    KRudConnectionPoint* mView;
    int mIndex;
};

}  // namespace

struct KRudConnectionPoint::Index : IndexHead {
    struct Listed {
        int mSources = 0;
        int mDestinations = 0;
    };
    std::unordered_map<const KRudConnectionPoint*, Listed> mListed;
};

// A point is part of every connectable property; an index must not make
// the many short-listed points any larger.
static_assert(sizeof(KRudConnectionPoint) <= 8 * sizeof(void*),
              "a connection point stays eight words");

KRudConnectionPoint::KRudConnectionPoint(KRudPropertyConnect* owner) : mOwner(owner) {}

KRudConnectionPoint::~KRudConnectionPoint() {
    if (!(mFlags & eVIEW)) {
        DisconnectAllSrc();
        DisconnectAllDst();
    }
    // A point deleted on its own leaves its parent's views; one that its
    // parent deletes is already out of them.
    if (mParent && !(mFlags & eBEING_DESTROYED)) {
        mParent->mViews.Remove(this);
    }
    DestroyViews();
    DropIndex();
    if (mFilter) {
        mFilter->Release();
    }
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

bool KRudConnectionPoint::AcceptsSource(KRudConnectionPoint* source, uint8_t type) {
    return (mFlags & eACCEPT_SOURCES) && (!mFilter || mFilter->AcceptsConnection(source, type)) &&
           ConnectionNotify(eACCEPT_AS_SOURCE, this, -1, source, type, 0);
}

bool KRudConnectionPoint::AcceptsDestination(KRudConnectionPoint* destination, uint8_t type) {
    return (mFlags & eACCEPT_DESTINATIONS) &&
           (!mFilter || mFilter->AcceptsConnection(destination, type)) &&
           ConnectionNotify(eACCEPT_AS_DESTINATION, this, -1, destination, type, 0);
}

bool KRudConnectionPoint::PlainlyAccepts(const KRudConnectionPoint* point, uint8_t flag) const {
    return (mFlags & flag) && (!mFilter || mFilter->AcceptsPoint(point));
}

// ---------------------------------------------------------------- connect

bool KRudConnectionPoint::ConnectSrc(KRudConnectionPoint* source, uint8_t type) {
    KRudConnectionPoint* destination = this;
    for (;;) {
        if (!source || source == destination) return false;
        if (destination->mFlags & eONE_WAY_DESTINATION) type |= eONE_WAY_TYPE;
        if (!destination->AcceptsSource(source, type)) return false;
        if (!(type & eONE_WAY_TYPE) && !source->AcceptsDestination(destination, type)) return false;
        const bool sourceIsView = source->IsViewWithParent();
        const bool destinationIsView = destination->IsViewWithParent();
        if (!sourceIsView && !destinationIsView) break;
        if (sourceIsView) source = source->mParent;
        if (destinationIsView) destination = destination->mParent;
    }
    Insert(source, destination, type);
    return true;
}

void KRudConnectionPoint::Insert(KRudConnectionPoint* source, KRudConnectionPoint* destination,
                                 uint8_t type) {
    const bool twoWay = !(type & eONE_WAY_TYPE);
    destination->ConnectionNotify(eSOURCE_ADDING, destination, -1, source, type, 0);
    if (twoWay) source->ConnectionNotify(eDESTINATION_ADDING, source, -1, destination, type, 0);

    KArrayTemplate<KRudConnectionPoint*> sourceViews;       // views of destination
    KArrayTemplate<KRudConnectionPoint*> destinationViews;  // views of source
    for (KRudConnectionPoint* view : destination->mViews) {
        if (view->AcceptsSource(source, type)) sourceViews.Add(view);
    }
    if (twoWay) {
        for (KRudConnectionPoint* view : source->mViews) {
            if (view->AcceptsDestination(destination, type)) destinationViews.Add(view);
        }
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
    const int sourceIndex = destination->LastSourceIndex(source);
    const int destinationIndex = source->LastDestinationIndex(destination);
    if (sourceIndex < 0 && destinationIndex < 0) return false;

    // Every view that lists the entry loses it, whatever its filter says
    // now, so that no view keeps a point that may be deleted.
    KArrayTemplate<ViewStep> sourceViews;
    KArrayTemplate<ViewStep> destinationViews;
    if (sourceIndex >= 0) {
        for (KRudConnectionPoint* view : destination->mViews) {
            const int index = view->LastSourceIndex(source);
            if (index >= 0) sourceViews.Add(ViewStep{view, index});
        }
    }
    if (destinationIndex >= 0) {
        for (KRudConnectionPoint* view : source->mViews) {
            const int index = view->LastDestinationIndex(destination);
            if (index >= 0) destinationViews.Add(ViewStep{view, index});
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
    for (const ViewStep& step : sourceViews) step.mView->RemoveSourceAt(step.mIndex);
    for (const ViewStep& step : destinationViews) step.mView->RemoveDestinationAt(step.mIndex);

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

bool KRudConnectionPoint::IsConnectedSrc(const KRudConnectionPoint* point) const {
    return point && LastSourceIndex(point) >= 0;
}

// ---------------------------------------------------------------- entries

void KRudConnectionPoint::AddSourceEntry(KRudConnectionPoint* point, uint8_t type) {
    if (mEntries.InsertAt(Head() + mSrcCount, Entry{point, type}) < 0) return;
    ++mSrcCount;
    CountEntry(point, true, 1);
}

void KRudConnectionPoint::AddDestinationEntry(KRudConnectionPoint* point, uint8_t type) {
    if (mEntries.Add(Entry{point, type}) < 0) return;
    CountEntry(point, false, 1);
}

int KRudConnectionPoint::LastSourceIndex(const KRudConnectionPoint* point) const {
    return LastPositionIn(point, 0, mSrcCount, ListedCount(point, true));
}

int KRudConnectionPoint::LastDestinationIndex(const KRudConnectionPoint* point) const {
    const int position = LastPositionIn(point, mSrcCount, GetDstCount(), ListedCount(point, false));
    return position < 0 ? -1 : position - mSrcCount;
}

int KRudConnectionPoint::ListedCount(const KRudConnectionPoint* point, bool source) const {
    if (!mIndex) return -1;
    const auto& listed = static_cast<const Index*>(mIndex)->mListed;
    const auto found = listed.find(point);
    if (found == listed.end()) return 0;
    return source ? found->second.mSources : found->second.mDestinations;
}

// The last position of point among count entries from first; listed is how
// often the index lists it there, -1 without an index.
int KRudConnectionPoint::LastPositionIn(const KRudConnectionPoint* point, int first, int count,
                                        int listed) const {
    if (listed == 0) return -1;
    if (listed == 1) {
        // The only match is also the last.
        return KRudFindOnlyMatch(first, count,
                                 [&](int position) { return EntryAt(position).mPoint == point; });
    }
    for (int position = first + count - 1; position >= first; --position) {
        if (EntryAt(position).mPoint == point) return position;
    }
    return -1;
}

void KRudConnectionPoint::RemoveSourceAt(int index) {
    const KRudConnectionPoint* point = EntryAt(index).mPoint;
    RemoveEntryAt(index);
    --mSrcCount;
    CountEntry(point, true, -1);
}

void KRudConnectionPoint::RemoveDestinationAt(int index) {
    const KRudConnectionPoint* point = EntryAt(mSrcCount + index).mPoint;
    RemoveEntryAt(mSrcCount + index);
    CountEntry(point, false, -1);
}

void KRudConnectionPoint::RemoveEntryAt(int position) {
    if (mIndex) {
        KRudRemoveFromShorterSide(mEntries, mIndex->mHead, position);
    } else {
        mEntries.RemoveAt(position);
    }
}

// Keeps the index's count of point in step with the entries (step +1 for
// an entry added, -1 for one removed), then builds or drops the index when
// the length calls for it.
void KRudConnectionPoint::CountEntry(const KRudConnectionPoint* point, bool source, int step) {
    if (mIndex) {
        auto& listed = static_cast<Index*>(mIndex)->mListed;
        auto found = listed.emplace(point, Index::Listed()).first;
        (source ? found->second.mSources : found->second.mDestinations) += step;
        if (found->second.mSources == 0 && found->second.mDestinations == 0) listed.erase(found);
    }
    UpdateIndex();
}

void KRudConnectionPoint::UpdateIndex() {
    const int count = mEntries.GetCount() - Head();
    if (!mIndex) {
        if (count <= kIndexLength) return;
        Index* index = new Index();
        for (int position = 0; position < count; ++position) {
            Index::Listed& listed = index->mListed[EntryAt(position).mPoint];
            ++(position < mSrcCount ? listed.mSources : listed.mDestinations);
        }
        mIndex = index;
    } else if (count < kDropLength) {
        DropIndex();
    } else if (mIndex->mHead > count) {
        KRudDropListHead(mEntries, mIndex->mHead);
    }
}

void KRudConnectionPoint::DropIndex() {
    if (!mIndex) return;
    KRudDropListHead(mEntries, mIndex->mHead);
    delete static_cast<Index*>(mIndex);
    mIndex = nullptr;
}

void KRudConnectionPoint::ClearEntries() {
    DropIndex();
    mEntries.Clear();
    mSrcCount = 0;
}

// ---------------------------------------------------------------- views

void KRudConnectionPoint::SetFlag(uint8_t flag, bool value) {
    mFlags = value ? static_cast<uint8_t>(mFlags | flag) : static_cast<uint8_t>(mFlags & ~flag);
}

KRudConnectionPoint* KRudConnectionPoint::GetSubConnectionPoint(KRudConnectionPointFilter* filter) {
    if (!filter) return this;
    for (int i = mViews.GetCount() - 1; i >= 0; --i) {
        KRudConnectionPoint* view = mViews[i];
        if (view->mFilter && view->mFilter->IsSameFilter(filter)) return view;
    }
    KRudConnectionPoint* view = new KRudConnectionPoint();
    view->SetParent(this);
    view->SetFilter(filter, true);
    view->SetFlag(eOWNED_VIEW, true);
    return view;
}

void KRudConnectionPoint::SetFilter(KRudConnectionPointFilter* filter, bool view) {
    KRudConnectionPointFilter* previous = mFilter;
    mFilter = filter ? filter->AddRef() : nullptr;
    if (view != ((mFlags & eVIEW) != 0)) {
        SetFlag(eVIEW, view);
        if (view && mParent) {
            mParent->mViews.Add(this);
            FillFromParent();
        }
    }
    if (previous) previous->Release();
}

bool KRudConnectionPoint::SetParent(KRudConnectionPoint* parent) {
    if (parent == mParent) return false;
    if (parent) {
        SetParent(nullptr);
        mParent = parent;
        if (mFlags & eVIEW) {
            parent->mViews.Add(this);
            FillFromParent();
        }
    } else {
        // A view's entries mirror its parent's; they leave with it.
        mParent->mViews.Remove(this);
        ClearEntries();
        mParent = nullptr;
    }
    return true;
}

void KRudConnectionPoint::FillFromParent() {
    const KRudConnectionPoint& parent = *mParent;
    if (mFlags & eACCEPT_SOURCES) {
        for (int i = 0; i < parent.mSrcCount; ++i) {
            const Entry& entry = parent.EntryAt(i);
            if (!mFilter || mFilter->AcceptsConnection(entry.mPoint, entry.mType)) {
                AddSourceEntry(entry.mPoint, entry.mType);
            }
        }
    }
    if (mFlags & eACCEPT_DESTINATIONS) {
        for (int i = 0; i < parent.GetDstCount(); ++i) {
            const Entry& entry = parent.EntryAt(parent.mSrcCount + i);
            if (!mFilter || mFilter->AcceptsConnection(entry.mPoint, entry.mType)) {
                AddDestinationEntry(entry.mPoint, entry.mType);
            }
        }
    }
}

void KRudConnectionPoint::DestroyViews() {
    while (mViews.GetCount() > 0) {
        KRudConnectionPoint* view = mViews.RemoveLast();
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
    mViews.Clear();
}

}  // namespace rudsdk_20102
