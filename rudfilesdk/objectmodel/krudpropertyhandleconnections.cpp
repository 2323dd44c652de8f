// Connections of KRudPropertyHandle: the bare graph operations, without
// owner notifications.

#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"

namespace rudsdk_20102 {

namespace {

// The connection record the handle's page holds itself for the id; records
// are never inherited.
KRudPropertyConnect* OwnConnect(const KRudPropertyHandle& property)
{
    KRudPropertyPage* page = property.GetPage();
    const KRudPropertyPageEntry* entry = page ? page->GetLocalEntry(property.GetId()) : nullptr;
    return entry ? entry->mConnect : nullptr;
}

// The record of the property, made (with an entry of the page's own) when
// missing; null when the id names no property along the page's chain.
KRudPropertyConnect* MakeConnect(const KRudPropertyHandle& property)
{
    KRudPropertyPage* page = property.GetPage();
    KRudPropertyPageEntry* entry = page->GetOrCreateLocalEntry(property.GetId(), false);
    if (!entry)
        return nullptr;
    if (!entry->mConnect) {
        entry->mConnect = new KRudPropertyConnect(page, property.GetId());
        if (property.GetId() == 0)
            KRudNoteRootConnection(*page, *entry->mConnect);
    }
    return entry->mConnect;
}

// True when the id of property, whose own entry is local, names a property
// along its page's chain.
bool NamesProperty(const KRudPropertyHandle& property, const KRudPropertyPageEntry* local)
{
    const KRudPropertyPage* above = property.GetPage()->GetInstanceOf();
    return local || (above && above->FindEntry(property.GetId()));
}

// The point itself, or its view for filter.
KRudConnectionPoint* PointFor(const KRudPropertyHandle& property, KRudConnectionPointFilter* filter)
{
    KRudPropertyConnect* record = OwnConnect(property);
    return record ? record->mPoint.GetSubConnectionPoint(filter) : nullptr;
}

}  // namespace

bool KRudPropertyHandle::ConnectSrc(const KRudPropertyHandle& source, uint8_t type)
{
    if (!IsValid() || !source.IsValid())
        return false;
    // A property that is connected already holds its record in an entry of
    // its own page, found by one search of that page; only a property
    // without an entry of its own is looked up further along the chain.
    // Both must exist before either record is made.
    KRudPropertyPageEntry* destination = GetPage()->GetLocalEntry(mId);
    KRudPropertyPageEntry* sourceEntry = source.GetPage()->GetLocalEntry(source.mId);
    if (!NamesProperty(*this, destination) || !NamesProperty(source, sourceEntry))
        return false;
    KRudPropertyConnect* destinationRecord = destination ? destination->mConnect : nullptr;
    if (!destinationRecord)
        destinationRecord = MakeConnect(*this);
    KRudPropertyConnect* sourceRecord = sourceEntry ? sourceEntry->mConnect : nullptr;
    if (!sourceRecord)
        sourceRecord = MakeConnect(source);
    return destinationRecord && sourceRecord &&
           destinationRecord->mPoint.ConnectSrc(&sourceRecord->mPoint, type);
}

bool KRudPropertyHandle::ConnectDst(const KRudPropertyHandle& destination, uint8_t type)
{
    return KRudPropertyHandle(destination).ConnectSrc(*this, type);
}

bool KRudPropertyHandle::DisconnectSrc(const KRudPropertyHandle& source)
{
    KRudPropertyConnect* destination = OwnConnect(*this);
    KRudPropertyConnect* sourceRecord = OwnConnect(source);
    return destination && sourceRecord && destination->mPoint.Disconnect(&sourceRecord->mPoint);
}

bool KRudPropertyHandle::DisconnectDst(const KRudPropertyHandle& destination)
{
    return KRudPropertyHandle(destination).DisconnectSrc(*this);
}

bool KRudPropertyHandle::IsConnectedSrc(const KRudPropertyHandle& source) const
{
    const KRudPropertyConnect* destination = OwnConnect(*this);
    const KRudPropertyConnect* sourceRecord = OwnConnect(source);
    return destination && sourceRecord && destination->mPoint.IsConnectedSrc(&sourceRecord->mPoint);
}

bool KRudPropertyHandle::IsConnectedDst(const KRudPropertyHandle& destination) const
{
    return destination.IsConnectedSrc(*this);
}

int KRudPropertyHandle::GetSrcCount(KRudConnectionPointFilter* filter) const
{
    const KRudConnectionPoint* point = PointFor(*this, filter);
    return point ? point->GetSrcCount() : 0;
}

KRudPropertyHandle KRudPropertyHandle::GetSrc(KRudConnectionPointFilter* filter, int index) const
{
    const KRudConnectionPoint* point = PointFor(*this, filter);
    return point ? PropertyOfPoint(point->GetSrc(index)) : KRudPropertyHandle();
}

int KRudPropertyHandle::GetDstCount(KRudConnectionPointFilter* filter) const
{
    const KRudConnectionPoint* point = PointFor(*this, filter);
    return point ? point->GetDstCount() : 0;
}

KRudPropertyHandle KRudPropertyHandle::GetDst(KRudConnectionPointFilter* filter, int index) const
{
    const KRudConnectionPoint* point = PointFor(*this, filter);
    return point ? PropertyOfPoint(point->GetDst(index)) : KRudPropertyHandle();
}

bool KRudPropertyHandle::MakeViews(KRudConnectionPointFilter* const* filters, int count) const
{
    KRudPropertyConnect* record = OwnConnect(*this);
    return !record || record->mPoint.MakeSubConnectionPoints(filters, count);
}

}  // namespace rudsdk_20102
