#include "rudfilesdk/objectmodel/krudconnectionpoint.h"

namespace rudsdk_20102 {

bool KRudConnectionPointFilter::AcceptsPoint(const KRudConnectionPoint*) const { return false; }

bool KRudConnectionPointFilter::AcceptsConnection(const KRudConnectionPoint* point, uint8_t) const {
    return AcceptsPoint(point);
}

bool KRudConnectionPointFilter::IsSameFilter(const KRudConnectionPointFilter*) const { return false; }

namespace {

// A view touched by one connect or disconnect, with its index there.
struct ViewStep {
    KRudConnectionPoint* mView;
    int mIndex;
};

}  // namespace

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
        source->ConnectionNotify(eDESTINATION_ADDED, source, source->mDstCount - 1, destination,
                                 type, 0);
    }
    for (KRudConnectionPoint* view : sourceViews) {
        view->ConnectionNotify(eSOURCE_ADDED, view, view->mSrcCount - 1, source, type, 0);
    }
    for (KRudConnectionPoint* view : destinationViews) {
        view->ConnectionNotify(eDESTINATION_ADDED, view, view->mDstCount - 1, destination, type, 0);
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
    for (int i = mDstCount - 1; i >= 0;) {
        GetDst(i)->Disconnect(this);
        --i;
        if (i >= mDstCount) i = mDstCount - 1;
    }
}

bool KRudConnectionPoint::IsConnectedSrc(const KRudConnectionPoint* point) const {
    return point && LastSourceIndex(point) >= 0;
}

// ---------------------------------------------------------------- entries

void KRudConnectionPoint::AddSourceEntry(KRudConnectionPoint* point, uint8_t type) {
    if (mEntries.InsertAt(mSrcCount, Entry{point, type}) >= 0) ++mSrcCount;
}

void KRudConnectionPoint::AddDestinationEntry(KRudConnectionPoint* point, uint8_t type) {
    if (mEntries.Add(Entry{point, type}) >= 0) ++mDstCount;
}

int KRudConnectionPoint::LastSourceIndex(const KRudConnectionPoint* point) const {
    for (int i = mSrcCount - 1; i >= 0; --i) {
        if (mEntries[i].mPoint == point) return i;
    }
    return -1;
}

int KRudConnectionPoint::LastDestinationIndex(const KRudConnectionPoint* point) const {
    for (int i = mDstCount - 1; i >= 0; --i) {
        if (mEntries[mSrcCount + i].mPoint == point) return i;
    }
    return -1;
}

void KRudConnectionPoint::RemoveSourceAt(int index) {
    mEntries.RemoveAt(index);
    --mSrcCount;
}

void KRudConnectionPoint::RemoveDestinationAt(int index) {
    mEntries.RemoveAt(mSrcCount + index);
    --mDstCount;
}

void KRudConnectionPoint::ClearEntries() {
    mEntries.Clear();
    mSrcCount = 0;
    mDstCount = 0;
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
            const Entry& entry = parent.mEntries[i];
            if (!mFilter || mFilter->AcceptsConnection(entry.mPoint, entry.mType)) {
                AddSourceEntry(entry.mPoint, entry.mType);
            }
        }
    }
    if (mFlags & eACCEPT_DESTINATIONS) {
        for (int i = 0; i < parent.mDstCount; ++i) {
            const Entry& entry = parent.mEntries[parent.mSrcCount + i];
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
