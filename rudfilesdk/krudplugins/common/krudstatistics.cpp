/*
 * Copies and frees the paired lists of names and counts, keeping both the same length.
 */
#include "rudfilesdk/krudplugins/common/krudstatistics.h"

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

KRudStatistics& KRudStatistics::operator=(const KRudStatistics& from)
{
    // Without this test, Reset would empty the very lists about to be copied.
    if (this == &from)
        return *this;
    Reset();
    // The shorter list sets the end: 3 names with 2 counts give 2 items.
    for (int i = 0; i < from.mItemName.GetCount() && i < from.mItemCount.GetCount(); ++i) {
        KString* name = new KString(*from.mItemName[i]);
        if (mItemName.Add(name) < 0) {
            delete name;
            break;
        }
        if (mItemCount.Add(from.mItemCount[i]) < 0) {
            // The name just added comes out again, so that entry i still means one item in both
            // lists.
            delete mItemName.RemoveLast();
            break;
        }
    }
    return *this;
}

KRudStatistics::~KRudStatistics()
{
    Reset();
}

bool KRudStatistics::AddItem(const KString&, int)
{
    return false;
}

void KRudStatistics::Reset()
{
    mItemName.DeleteAndClearStrings();
    mItemCount.Clear();
}

}  // namespace rudsdk_20102
