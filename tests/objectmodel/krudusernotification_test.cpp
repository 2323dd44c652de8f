/*
 * Checks a store of user notifications: entries looked up by id, each with its own detail texts,
 * and one running list of references to which every accepted AddDetail call appends. An entry has
 * to be added before it can take details, and taking them ends its pending state. Shutdown
 * flushes, closes and empties both lists, but only while the object is marked as initialised.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/objectmodel/krudusernotification.h"

using namespace rudsdk_20102;

namespace {

// An output side that only records that it was driven.
class KRecordingNotification : public KRudUserNotification {
public:
    // Shutdown does nothing until this mark is set, so the test needs a way to set it.
    void Open() { SetInitialized(true); }
    int mFlushes = 0;
    int mCloses = 0;

protected:
    void Flush() override { ++mFlushes; }
    void Close() override { ++mCloses; }
};

const char* const kName = "Missing Plug-in";
const char* const kDescription =
    "A plug-in is missing while reading the file, unexpected results might occur.";

TEST(KRudUserNotification, FirstEntryOfAnIdStays) {
    KRudUserNotification notification;
    EXPECT_EQ(notification.AddEntry(6, kName, kDescription, 2), 6);
    // A repeated id still returns 6, so the result does not tell a caller that its name,
    // description and class were dropped.
    EXPECT_EQ(notification.AddEntry(6, "Other", "Other text", 3), 6);
    EXPECT_EQ(notification.AddEntry(1, "One", "First", 0), 1);

    ASSERT_EQ(notification.GetEntryCount(), 2);
    const KRudUserNotificationEntry& entry = notification.GetEntry(0);
    // Compares addresses: lookup by index and by id must reach the same stored entry, not equal
    // copies.
    EXPECT_EQ(&entry, notification.FindEntry(6));
    EXPECT_STREQ(entry.GetName().Buffer(), kName);
    EXPECT_STREQ(entry.GetDescription().Buffer(), kDescription);
    EXPECT_EQ(entry.GetClass(), 2);
    EXPECT_TRUE(entry.IsPending());
    EXPECT_EQ(entry.GetDetailCount(), 0);
    // Indexes follow the order of adding, not the ids: id 1 came second and sits at index 1.
    EXPECT_STREQ(notification.GetEntry(1).GetName().Buffer(), "One");
}

TEST(KRudUserNotification, DetailsAreStoredOnceAndEveryCallIsReferenced) {
    KRudUserNotification notification;
    notification.AddEntry(6, kName, kDescription, 2);
    notification.AddEntry(7, "Second", "", 1);

    // References are numbered across all entries, detail indexes within one entry. The third call
    // repeats text A under id 6, so it gets reference 2 but stores nothing, hence -1. The last
    // call brings the same text to id 7, where it is new, so it gets reference 5 and index 0.
    // Empty and null details are referenced too, without a stored text.
    struct {
        int mId;
        const char* mDetail;
        int mReference;    // the result
        int mDetailIndex;  // recorded in the reference
    } const calls[] = {
        {6, "Plug-in A version 1 is missing, unexpected results might occur.", 0, 0},
        {6, "Plug-in B version 2 is missing, unexpected results might occur.", 1, 1},
        {6, "Plug-in A version 1 is missing, unexpected results might occur.", 2, -1},
        {7, "", 3, -1},
        {7, nullptr, 4, -1},
        {7, "Plug-in A version 1 is missing, unexpected results might occur.", 5, 0},
    };
    // The order of the calls matters, as each expected reference equals the number of calls made
    // before it.
    for (const auto& call : calls) {
        SCOPED_TRACE(call.mReference);
        EXPECT_EQ(notification.AddDetail(call.mId, call.mDetail), call.mReference);
        const auto& reference = notification.GetDetailReference(call.mReference);
        EXPECT_EQ(reference.mEntry, notification.FindEntry(call.mId));
        EXPECT_EQ(reference.mDetailIndex, call.mDetailIndex);
    }

    const KRudUserNotificationEntry& six = *notification.FindEntry(6);
    EXPECT_FALSE(six.IsPending());
    ASSERT_EQ(six.GetDetailCount(), 2);
    EXPECT_STREQ(six.GetDetail(0).Buffer(), calls[0].mDetail);
    EXPECT_STREQ(six.GetDetail(1).Buffer(), calls[1].mDetail);
    EXPECT_FALSE(notification.FindEntry(7)->IsPending());
    EXPECT_EQ(notification.FindEntry(7)->GetDetailCount(), 1);
}

TEST(KRudUserNotification, DetailOfAnUnknownOrNegativeIdRecordsNothing) {
    KRudUserNotification notification;
    // This entry exists and can be found, so the -1 below comes from the negative id itself and
    // not from a failed lookup.
    notification.AddEntry(-2, "Negative", "", 0);
    EXPECT_EQ(notification.AddDetail(6, "text"), -1);
    EXPECT_EQ(notification.AddDetail(-2, "text"), -1);
    EXPECT_EQ(notification.GetDetailReferenceCount(), 0);
    EXPECT_TRUE(notification.FindEntry(-2)->IsPending());
}

TEST(KRudUserNotification, ShutdownClearsOnlyAnInitialisedNotification) {
    KRecordingNotification notification;
    notification.AddEntry(6, kName, kDescription, 2);
    notification.AddDetail(6, "detail");

    notification.Shutdown();  // not in use: nothing happens
    EXPECT_EQ(notification.GetEntryCount(), 1);
    EXPECT_EQ(notification.mFlushes, 0);

    notification.Open();
    notification.Shutdown();
    EXPECT_EQ(notification.mFlushes, 1);
    EXPECT_EQ(notification.mCloses, 1);
    EXPECT_FALSE(notification.IsInitialized());
    EXPECT_EQ(notification.GetEntryCount(), 0);
    EXPECT_EQ(notification.GetDetailReferenceCount(), 0);
    EXPECT_EQ(notification.FindEntry(6), nullptr);
    // The cleared id now behaves like one that was never added.
    EXPECT_EQ(notification.AddDetail(6, "detail"), -1);
}

}  // namespace
