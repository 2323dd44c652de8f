/*
 * Stores weighted links between two sets of elements as per-element lists on both sides, and keeps
 * the two copies of each link in step. Reset sizes the sides, AddWeight then appends one link to a
 * list on each side, and Normalize rescales one side while writing the results through to the
 * other. Matching the copies depends on the order in which links were added, so code that reorders
 * or removes links on one side must do the same on the other.
 */
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"

#include <cmath>
#include <new>

namespace rudsdk_20102 {

KRudWeightedMapping::KRudWeightedMapping(int sourceCount, int destinationCount)
{
    Reset(sourceCount, destinationCount);
}

KRudWeightedMapping::KRudWeightedMapping(const KRudWeightedMapping& other)
{
    *this = other;
}

KRudWeightedMapping& KRudWeightedMapping::operator=(const KRudWeightedMapping& other)
{
    // CopySide frees its target before reading the source, so copying a mapping onto itself would
    // delete the lists to be copied.
    if (this != &other) {
        for (int side = 0; side < 2; ++side) CopySide(mSides[side], other.mSides[side]);
    }
    return *this;
}

KRudWeightedMapping::~KRudWeightedMapping()
{
    FreeSide(mSides[eSOURCE]);
    FreeSide(mSides[eDESTINATION]);
}

void KRudWeightedMapping::FreeSide(KSide& side)
{
    // The side holds plain pointers, so each list has to be deleted here; Clear alone would drop
    // the pointers and leak the lists.
    for (int i = side.GetCount() - 1; i >= 0; --i) delete side.RemoveAt(i);
    side.Clear();
}

void KRudWeightedMapping::FillSide(KSide& side, int count)
{
    // A zero or negative count makes no elements and leaves the side empty.
    if (count > 0) side.SetCapacity(count);
    for (int i = 0; i < count; ++i) {
        KLinkList* list = new (std::nothrow) KLinkList();
        if (!list) return;
        // The side owns the list only once Add accepts it, so a refused list is deleted here.
        if (side.Add(list) < 0) {
            delete list;
            return;
        }
    }
}

void KRudWeightedMapping::CopySide(KSide& side, const KSide& from)
{
    FreeSide(side);
    if (from.GetCount() > 0) side.SetCapacity(from.GetCount());
    for (const KLinkList* list : from) {
        KLinkList* copy = new (std::nothrow) KLinkList();
        // A copy that lost links to a lack of memory would break the
        // two-sided links; stop at the last whole element instead.
        if (!copy || (list->GetCount() > 0 && !copy->CopyFrom(*list)) || side.Add(copy) < 0) {
            delete copy;
            return;
        }
    }
}

void KRudWeightedMapping::Reset(int sourceCount, int destinationCount)
{
    FreeSide(mSides[eSOURCE]);
    FreeSide(mSides[eDESTINATION]);
    FillSide(mSides[eSOURCE], sourceCount);
    FillSide(mSides[eDESTINATION], destinationCount);
}

const KRudWeightedMapping::KLinkList* KRudWeightedMapping::FindList(int side, int element) const
{
    // AddWeight, GetLinkCount and GetWeightSum depend on these checks for out-of-range numbers;
    // GetLink indexes directly without them.
    if (side != eSOURCE && side != eDESTINATION) return nullptr;
    if (element < 0 || element >= mSides[side].GetCount()) return nullptr;
    return mSides[side][element];
}

KRudWeightedMapping::KLinkList* KRudWeightedMapping::FindList(int side, int element)
{
    return const_cast<KLinkList*>(static_cast<const KRudWeightedMapping*>(this)->FindList(side, element));
}

int KRudWeightedMapping::AddWeight(int sourceIndex, int destinationIndex, double weight)
{
    KLinkList* source = FindList(eSOURCE, sourceIndex);
    KLinkList* destination = FindList(eDESTINATION, destinationIndex);
    if (!source || !destination) return -1;
    // AddWeight(2, 0, 0.5) puts {0, 0.5} in the list of source 2 and {2, 0.5} in the list of
    // destination 0. Repeated pairs are not merged: each call appends to both lists, which is the
    // order FindCounterpart counts on.
    if (source->Add(KRudWeightedLink{destinationIndex, weight}) < 0) return -1;
    const int position = destination->Add(KRudWeightedLink{sourceIndex, weight});
    // A link on one side only would break the mapping.
    if (position < 0) source->RemoveLast();
    return position;
}

int KRudWeightedMapping::GetItemCount(int side) const
{
    return side == eSOURCE || side == eDESTINATION ? mSides[side].GetCount() : 0;
}

int KRudWeightedMapping::GetLinkCount(int side, int element) const
{
    const KLinkList* list = FindList(side, element);
    return list ? list->GetCount() : 0;
}

KRudWeightedLink& KRudWeightedMapping::GetLink(int side, int element, int n)
{
    // Writing through this reference changes one copy of the link; its counterpart on the other
    // side keeps the old value.
    return mSides[side][element]->GetAt(n);
}

const KRudWeightedLink& KRudWeightedMapping::GetLink(int side, int element, int n) const
{
    return mSides[side][element]->GetAt(n);
}

double KRudWeightedMapping::GetWeightSum(int side, int element, bool absolute) const
{
    double sum = 0.0;
    if (const KLinkList* list = FindList(side, element)) {
        for (const KRudWeightedLink& link : *list) sum += absolute ? std::fabs(link.mWeight) : link.mWeight;
    }
    return sum;
}

KRudWeightedLink* KRudWeightedMapping::FindCounterpart(int side, int element, int n)
{
    const KLinkList& list = *mSides[side][element];
    const int other = list[n].mIndex;
    // An element may be linked to the same element more than once; the
    // m-th such link on this side was added together with the m-th on the
    // other side.
    int occurrence = 0;
    // If source 0 is linked twice to destination 3, its second such link gets occurrence 1. The
    // search below then passes over the first link to 0 in destination 3's list and returns the
    // second.
    for (int i = 0; i < n; ++i) {
        if (list[i].mIndex == other) ++occurrence;
    }
    KLinkList* counterparts = FindList(1 - side, other);
    // A copy cut short by lack of memory can hold links to elements its other side does not have;
    // Normalize then updates this side's link alone.
    if (!counterparts) return nullptr;
    for (KRudWeightedLink& link : *counterparts) {
        if (link.mIndex == element && occurrence-- == 0) return &link;
    }
    return nullptr;
}

void KRudWeightedMapping::Normalize(int side, bool absolute)
{
    for (int element = 0; element < GetItemCount(side); ++element) {
        // The sum is taken before any weight is rewritten, since the loop below changes the values
        // it is made of.
        const double sum = GetWeightSum(side, element, absolute);
        KLinkList& list = *mSides[side][element];
        for (int n = 0; n < list.GetCount(); ++n) {
            // Weights 1 and -3 sum to -2 and become -0.5 and 1.5; with absolute the sum is 4 and
            // they become 0.25 and 0.75. Weights 1 and -1 without absolute sum to 0, and both
            // become 0 instead of being divided by zero.
            double weight = sum == 0.0 ? 0.0 : list[n].mWeight / sum;
            if (absolute) weight = std::fabs(weight);
            list[n].mWeight = weight;
            // The other side's sums change with this and need not be 1 afterwards, so normalizing
            // one side can undo an earlier normalizing of the other.
            if (KRudWeightedLink* counterpart = FindCounterpart(side, element, n)) counterpart->mWeight = weight;
        }
    }
}

}  // namespace rudsdk_20102
