#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDWEIGHTEDMAPPING_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDWEIGHTEDMAPPING_H

// KRudWeightedMapping: a weighted many-to-many relation between the
// elements of a source set (side 0) and a destination set (side 1), such as
// the control points of a surface and the vertices of the mesh made from it.
//
// Every element owns a list of links, each the index of an element on the
// other side and a weight. Each link is kept twice, once in the list of its
// source element and once in the list of its destination element, with the
// same weight; AddWeight is the only way to add one, and Normalize changes
// both copies together.

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

struct KRudWeightedLink {
    int mIndex;      // the element on the other side
    double mWeight;
};

class KRudWeightedMapping {
public:
    enum ESide { eSOURCE = 0, eDESTINATION = 1 };

    KRudWeightedMapping(int sourceCount, int destinationCount);
    // A deep copy: the copy owns link lists of its own.
    KRudWeightedMapping(const KRudWeightedMapping& other);
    KRudWeightedMapping& operator=(const KRudWeightedMapping& other);
    ~KRudWeightedMapping();

    // Both sides sized anew, every element with an empty link list. When
    // memory runs out a side keeps the elements made so far.
    void Reset(int sourceCount, int destinationCount);
    // Links source element to destination element with weight on both
    // sides; the position of the link in the destination element's list.
    // -1, with nothing added, for an element outside its side or when
    // memory runs out.
    int AddWeight(int sourceIndex, int destinationIndex, double weight);

    // 0 for a side other than 0 and 1.
    int GetItemCount(int side) const;
    // 0 for an element outside the side.
    int GetLinkCount(int side, int element) const;
    // The n-th link of the element, writable; the caller keeps side,
    // element and n in range.
    KRudWeightedLink& GetLink(int side, int element, int n);
    const KRudWeightedLink& GetLink(int side, int element, int n) const;
    // The sum of the element's weights (of their absolute values when
    // absolute is true) in list order; 0 without links.
    double GetWeightSum(int side, int element, bool absolute) const;
    // Divides every weight of each element of the side by the element's
    // weight sum (0 when the sum is 0), taking absolute values when asked,
    // and gives each link's counterpart on the other side the same weight.
    void Normalize(int side, bool absolute);

private:
    using KLinkList = KArrayTemplate<KRudWeightedLink>;
    using KSide = KArrayTemplate<KLinkList*>;

    static void FreeSide(KSide& side);
    static void FillSide(KSide& side, int count);
    static void CopySide(KSide& side, const KSide& from);
    const KLinkList* FindList(int side, int element) const;
    KLinkList* FindList(int side, int element);
    // The counterpart of the link at position n of element's list.
    KRudWeightedLink* FindCounterpart(int side, int element, int n);

    KSide mSides[2];
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDWEIGHTEDMAPPING_H
