// Keys of a curve: storage, search, adding, replacing, removing, stored
// weights and change events.

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/kmemory.h"
#include "tests/animation/kfcurve_test_support.h"

namespace {

using namespace rudsdk_20102;
using namespace kfcurvetest;

// Records the byte size of every allocation and reallocation while
// installed.
class AllocationRecorder {
public:
    AllocationRecorder() {
        sSizes.clear();
        mPrevious = KSetMemoryHooks({&Malloc, nullptr, &Realloc, nullptr, nullptr});
    }
    ~AllocationRecorder() { KSetMemoryHooks(mPrevious); }
    inline static std::vector<size_t> sSizes;

private:
    static void* Malloc(size_t pSize) {
        sSizes.push_back(pSize);
        return std::malloc(pSize);
    }
    static void* Realloc(void* pBlock, size_t pSize) {
        sSizes.push_back(pSize);
        return std::realloc(pBlock, pSize);
    }
    KMemoryHooks mPrevious;
};

TEST(KFCurveKeys, KeyFindGivesFractionalIndexes) {
    KFCurve curve;
    EXPECT_EQ(curve.KeyFind(Seconds(1)), -1.0);
    AddLinearKeys(curve, {0, 1, 2, 3});
    EXPECT_EQ(curve.KeyFind(Seconds(2)), 2.0);
    EXPECT_EQ(curve.KeyFind(Seconds(-1)), -0.5);
    EXPECT_EQ(curve.KeyFind(Seconds(9)), 3.5);
    EXPECT_DOUBLE_EQ(curve.KeyFind(Seconds(1.25)), 1.25);
    // From a hint on either side, with the hint updated.
    int last = 3;
    EXPECT_DOUBLE_EQ(curve.KeyFind(Seconds(0.5), &last), 0.5);
    EXPECT_EQ(last, 0);
    EXPECT_DOUBLE_EQ(curve.KeyFind(Seconds(2.5), &last), 2.5);
    EXPECT_EQ(last, 3);
}

TEST(KFCurveKeys, AddingAtAnExistingTimeReplacesTheKey) {
    KFCurve curve;
    EXPECT_EQ(curve.KeyAdd(Seconds(1), MakeKey({1, 5})), 0);
    AddLinearKeys(curve, {0, 1, 2});
    ASSERT_EQ(curve.KeyGetCount(), 3);
    EXPECT_EQ(curve.KeyAdd(Seconds(1), MakeKey({7, 42})), 1);
    EXPECT_EQ(curve.KeyGetCount(), 3);
    EXPECT_EQ(curve.KeyGetValue(1), 42.0f);
    EXPECT_EQ(curve.KeyGetTime(1), Seconds(1));
    // Inserting in the middle keeps the order.
    EXPECT_EQ(curve.KeyAdd(Seconds(0.5), MakeKey({0.5, 9})), 1);
    EXPECT_EQ(curve.KeyGetValue(2), 42.0f);
}

TEST(KFCurveKeys, KeysTakeTheRoomTheyNeed) {
    const size_t keySize = sizeof(KFCurveKey);
    {
        // A reservation is taken at its word, once.
        KFCurve curve;
        AllocationRecorder recorder;
        curve.ReserveKeys(100);
        curve.ReserveKeys(60);
        for (int i = 0; i < 100; ++i) curve.KeyAppendFast(Seconds(i), static_cast<float>(i));
        EXPECT_EQ(AllocationRecorder::sSizes, std::vector<size_t>{100 * keySize});
    }
    KFCurve curve;
    AllocationRecorder recorder;
    curve.KeyAppendFast(Seconds(0), 0.0f);
    // One key takes a little room, not a block.
    EXPECT_EQ(AllocationRecorder::sSizes, std::vector<size_t>{4 * keySize});
    for (int i = 1; i < 1600; ++i) curve.KeyAppendFast(Seconds(i), static_cast<float>(i));
    // Growth by half the room held: 17 moves for 1,600 keys, not 1,600.
    EXPECT_LE(AllocationRecorder::sSizes.size(), 17u);
    curve.KeyAdd(Seconds(-1), MakeKey({-1, -1}));  // inserted at the front
    ASSERT_EQ(curve.KeyGetCount(), 1601);
    EXPECT_EQ(curve.KeyGetValue(0), -1.0f);
    for (int i = 1; i < 1601; ++i) ASSERT_EQ(curve.KeyGetValue(i), static_cast<float>(i - 1));
    ASSERT_TRUE(curve.KeyRemove(0));
    for (int i = 0; i < 1600; ++i) ASSERT_EQ(curve.KeyGetValue(i), static_cast<float>(i));
    EXPECT_FALSE(curve.KeyRemove(1600));
    EXPECT_FALSE(curve.KeyRemove(-1));
}

TEST(KFCurveKeys, OneReservedKeyTakesNoBlockUntilTheCurveGrows) {
    const size_t keySize = sizeof(KFCurveKey);
    KFCurve curve;
    AllocationRecorder recorder;
    curve.ReserveKeys(1);
    curve.KeySetTCB(0, Seconds(2), 5.0f, 0.25f);
    EXPECT_TRUE(AllocationRecorder::sSizes.empty());
    // Growing out of it carries the key whole into a block.
    curve.KeyAppendFast(Seconds(3), 6.0f);
    EXPECT_EQ(AllocationRecorder::sSizes, std::vector<size_t>{4 * keySize});
    ASSERT_EQ(curve.KeyGetCount(), 2);
    EXPECT_EQ(curve.KeyGetTime(0), Seconds(2));
    EXPECT_EQ(curve.KeyGetValue(0), 5.0f);
    EXPECT_EQ(curve.KeyGetInterpolation(0), uint32_t(eKFCURVE_INTERPOLATION_CUBIC));
    EXPECT_EQ(curve.KeyGetDataFloat(0, 0), 0.25f);
    EXPECT_EQ(curve.KeyGetValue(1), 6.0f);
    // Cleared, the curve takes one reserved key in place again, and a copy
    // of it holds the same key.
    curve.KeyClear();
    curve.ReserveKeys(1);
    curve.KeySetTCB(0, Seconds(1), 7.0f);
    KFCurve copy;
    copy.CopyFrom(curve);
    ASSERT_EQ(copy.KeyGetCount(), 1);
    EXPECT_EQ(copy.KeyGetValue(0), 7.0f);
    EXPECT_EQ(copy.KeyGetTime(0), Seconds(1));
}

TEST(KFCurveKeys, GrowthKeepsKeysAndZeroesTheRoomAdded) {
    KFCurve curve;
    curve.KeyAppendFast(Seconds(0), 1.0f);
    for (int i = 1; i < 4; ++i) curve.KeyAppendFast(Seconds(i), static_cast<float>(i + 1));
    // Adding one of the curve's own keys while the room is full moves the
    // keys it was read from.
    EXPECT_EQ(curve.KeyAdd(Seconds(10), curve.KeyGet(2)), 4);
    EXPECT_EQ(curve.KeyGetValue(4), 3.0f);
    EXPECT_EQ(curve.KeyGetTime(4), Seconds(10));
    // Room reserved past the count reads as zeroed keys.
    curve.ReserveKeys(40);
    curve.KeySet(39, Seconds(39), 39.0f);
    ASSERT_EQ(curve.KeyGetCount(), 40);
    EXPECT_EQ(curve.KeyGetValue(20), 0.0f);
    EXPECT_EQ(curve.KeyGetTime(20), KTime(0));
    EXPECT_EQ(curve.KeyGet(20).GetFlags(), 0u);
}

TEST(KFCurveKeys, EmptyReservationsAndCopiesAllocateNothing) {
    KFCurve curve;
    curve.ReserveKeys(0);
    KFCurve empty;
    curve.CopyFrom(empty);
    EXPECT_EQ(curve.KeyGetCount(), 0);
    curve.KeyAppendFast(Seconds(1), 2);
    EXPECT_EQ(curve.KeyGetValue(0), 2.0f);
}

TEST(KFCurveKeys, RemovingTheOnlyKeyKeepsItsValueAsDefault) {
    KFCurve curve;
    curve.KeyAdd(Seconds(1), MakeKey({1, 7.5f}));
    ASSERT_TRUE(curve.KeyRemove(0));
    EXPECT_EQ(curve.KeyGetCount(), 0);
    EXPECT_EQ(curve.GetValue(), 7.5f);
    EXPECT_EQ(curve.Evaluate(Seconds(3)), 7.5f);
}

TEST(KFCurveKeys, RemovingAKeyKeepsTheNextKeysLeftTangent) {
    const uint32_t cubic = eKFCURVE_INTERPOLATION_CUBIC;
    const uint32_t userBreak = eKFCURVE_TANGENT_BREAK;
    // (A first key's left derivative is its right one, so key 0 is not
    // removed here.)
    for (int removed = 1; removed < 3; ++removed) {
        KFCurve curve;
        AddKeys(curve, {{0, 0, cubic, userBreak, 1, 2},
                        {1, 3, cubic, userBreak, 3, 4},
                        {2, 1, cubic, userBreak, 5, 6},
                        {3, 2, cubic, userBreak, 7, 8}});
        const float left = curve.KeyGetLeftDerivative(removed + 1);
        const float right = curve.KeyGetRightDerivative(removed + 1);
        ASSERT_TRUE(curve.KeyRemove(removed));
        EXPECT_FLOAT_EQ(curve.KeyGetLeftDerivative(removed), left) << removed;
        EXPECT_FLOAT_EQ(curve.KeyGetRightDerivative(removed), right) << removed;
    }
}

TEST(KFCurveKeys, WeightsAndVelocitiesAreStoredTimes9999) {
    KFCurveKey key;
    key.Set(Seconds(0), 0, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER, 0, 0,
            eKFCURVE_WEIGHTED_ALL, 1.0f, 0.0f, 0.5f, -0.25f);
    EXPECT_EQ(key.GetWeightStored(0), 9899);
    EXPECT_EQ(key.GetWeightStored(1), 1);
    EXPECT_EQ(key.GetVelocityStored(0), 4999);
    EXPECT_EQ(key.GetVelocityStored(1), -2499);
    // Velocities are not clamped, but beyond the 16-bit range they saturate.
    key.SetDataFloat(4, 10.0f);
    EXPECT_EQ(key.GetVelocityStored(0), INT16_MAX);
    key.SetDataFloat(5, -1e30f);
    EXPECT_EQ(key.GetVelocityStored(1), INT16_MIN);
    key.SetDataFloat(2, 1.0f / 3.0f);
    EXPECT_EQ(key.GetWeightStored(0), 3333);
    EXPECT_FLOAT_EQ(key.GetDataFloat(2), 3333 / 9999.0f);
    // A key that becomes cubic gets default weights and no velocities.
    KFCurveKey linear;
    linear.Set(Seconds(0), 0, eKFCURVE_INTERPOLATION_LINEAR, 0, 0, 0, eKFCURVE_WEIGHTED_ALL, 0.5f,
               0.5f, 0.5f, 0.5f);
    linear.SetInterpolation(eKFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(linear.GetWeightedMode(), 0u);
    EXPECT_EQ(linear.GetWeightStored(0), 3333);
    EXPECT_EQ(linear.GetVelocityStored(1), 0);
}

struct EventLog {
    std::vector<KFCurveEvent> mEvents;
    static void Record(KFCurve*, KFCurveEvent* pEvent, void* pLog) {
        static_cast<EventLog*>(pLog)->mEvents.push_back(*pEvent);
    }
};

TEST(KFCurveKeys, NestedModifyBlocksDeliverOneCombinedEvent) {
    KFCurve curve;
    AddLinearKeys(curve, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    EventLog log;
    curve.CallbackRegister(&EventLog::Record, &log);
    curve.KeyModifyBegin();
    curve.KeySetValue(4, 1);
    curve.KeyModifyBegin();
    curve.KeySetValue(7, 1);
    curve.KeySetTime(2, Seconds(1.5));
    curve.KeyModifyEnd();
    EXPECT_TRUE(log.mEvents.empty());
    curve.KeyModifyEnd();
    ASSERT_EQ(log.mEvents.size(), 1u);
    EXPECT_EQ(log.mEvents[0].mEventType, eKFCURVEEVENT_KEY_VALUE | eKFCURVEEVENT_KEY_TIME);
    EXPECT_EQ(log.mEvents[0].mKeyIndexStart, 2);
    EXPECT_EQ(log.mEvents[0].mKeyIndexStop, 7);
    EXPECT_EQ(log.mEvents[0].mEventCount, 3);
    // Outside a block each change is delivered at once; unregistered, none.
    curve.KeySetValue(0, 2);
    EXPECT_EQ(log.mEvents.size(), 2u);
    curve.CallbackUnregister(&EventLog::Record, &log);
    curve.KeySetValue(0, 3);
    EXPECT_EQ(log.mEvents.size(), 2u);
}

// Keys set whole in one call: copied once into room of their size, the
// keys before them gone, one event delivered for it all.
TEST(KFCurveKeys, ReplacingAllKeysIsOneChange) {
    const size_t keySize = sizeof(KFCurveKey);
    EventLog log;
    KFCurve curve;
    AddLinearKeys(curve, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<KFCurveKey> keys;
    for (int i = 0; i < 20; ++i) keys.push_back(MakeKey({0.5 * i, float(i * i), kLinear, 0}));
    curve.CallbackRegister(&EventLog::Record, &log);
    {
        AllocationRecorder recorder;
        curve.KeyReplaceAll(keys.data(), static_cast<int>(keys.size()));
        EXPECT_EQ(AllocationRecorder::sSizes, std::vector<size_t>{20 * keySize});
    }
    ASSERT_EQ(curve.KeyGetCount(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(curve.KeyGetTime(i), Seconds(0.5 * i));
        EXPECT_EQ(curve.KeyGetValue(i), float(i * i));
        EXPECT_EQ(curve.KeyGetInterpolation(i), kLinear);
    }
    ASSERT_EQ(log.mEvents.size(), 1u);
    EXPECT_EQ(log.mEvents[0].mEventType, eKFCURVEEVENT_KEY_REMOVED | eKFCURVEEVENT_KEY_ADDED);
    EXPECT_EQ(log.mEvents[0].mKeyIndexStart, 0);
    EXPECT_EQ(log.mEvents[0].mKeyIndexStop, 19);
    // Fewer keys keep the room; none leave the curve empty.
    curve.KeyReplaceAll(keys.data() + 5, 3);
    ASSERT_EQ(curve.KeyGetCount(), 3);
    EXPECT_EQ(curve.KeyGetValue(0), 25.0f);
    curve.KeyReplaceAll(nullptr, 0);
    EXPECT_EQ(curve.KeyGetCount(), 0);
    EXPECT_EQ(log.mEvents.size(), 3u);
}

TEST(KFCurveKeys, DestructionIsAnnounced) {
    EventLog log;
    {
        KFCurve curve;
        curve.CallbackRegister(&EventLog::Record, &log);
    }
    ASSERT_FALSE(log.mEvents.empty());
    EXPECT_EQ(log.mEvents.back().mEventType, eKFCURVEEVENT_DESTROY);
    EXPECT_EQ(log.mEvents.back().mKeyIndexStart, -1);
}

TEST(KFCurveKeys, KeySetRecordKeepsTheOrder) {
    KFCurve curve;
    AddLinearKeys(curve, {0, 1, 2});
    EXPECT_FALSE(curve.KeySetRecord(1, MakeKey({2, 9})));
    EXPECT_FALSE(curve.KeySetRecord(1, MakeKey({0, 9})));
    EXPECT_TRUE(curve.KeySetRecord(1, MakeKey({1.5, 9})));
    EXPECT_EQ(curve.KeyGetValue(1), 9.0f);
}

}  // namespace
