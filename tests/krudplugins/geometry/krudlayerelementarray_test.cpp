/*
 * Drives the lockable, typed item array that layer elements keep their values in, mostly through
 * its typed template and, where raw blocks or other item types matter, through the base class
 * calls. Each test builds its own arrays, makes a few calls and reads GetStatus right after the
 * one it asks about, since a later call may replace the status. Read locks, the write lock and a
 * borrowed block shut each other out, so most tests follow the same path: take a lock or block,
 * see what is refused, give it back, then check the items. One test also swaps the process-wide
 * memory hooks and has to put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarrayimp.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarraytemplate.h"

using namespace rudsdk_20102;

namespace {

using Array = KRudLayerElementArray;

// An int array that shows its storage's capacity.
class IntArray : public KRudLayerElementArrayTemplate<int> {
public:
    // Reads the capacity through Storage(), so that a test can tell a change of the count from a
    // change of the allocated room.
    int Capacity() const { return Storage().GetCapacity(); }
};

// Appends the values in order, so in an empty array value i lands at index i. It returns void
// because a gtest ASSERT does a plain return: a failed Add ends Fill, not the test that called it.
void Fill(KRudLayerElementArrayTemplate<int>& array, std::initializer_list<int> values)
{
    for (int value : values) ASSERT_GE(array.Add(value), 0);
}

TEST(KRudLayerElementArray, ItemSizesFollowTheValueTypes)
{
    // Vector sizes are counted in doubles: 2 * 8 = 16, 3 * 8 = 24, 4 * 8 = 32, and 16 * 8 = 128
    // for the matrix. The codes -1 and 24 must give 0, just as eRUD_UNDEFINED does.
    const struct {
        int type;
        int size;
    } cases[] = {{eRUD_UNDEFINED, 0}, {eRUD_BYTE, 1},    {eRUD_SHORT, 2},     {eRUD_HALFFLOAT, 2},
                 {eRUD_BOOL, 1},      {eRUD_INTEGER, 4}, {eRUD_FLOAT, 4},     {eRUD_NUMBER, 8},
                 {eRUD_VECTOR2, 16},  {eRUD_VECTOR, 24}, {eRUD_VECTOR4, 32},  {eRUD_MATRIX, 128},
                 {eRUD_KSTRING, 12},  {eRUD_TIME, 8},    {eRUD_REFERENCE, 8}, {eRUD_DATETIME, 10},
                 {-1, 0},             {24, 0}};
    for (const auto& c : cases) EXPECT_EQ(KRudLayerElementItemSize(c.type), c.size) << c.type;

    // The array takes its item type from the template argument, and the stride is that type's size
    // from the table above.
    KRudLayerElementArrayTemplate<KRudVector4> vectors;
    EXPECT_EQ(vectors.GetDataType(), eRUD_VECTOR4);
    EXPECT_EQ(vectors.GetStride(), 32);
    KRudLayerElementArrayTemplate<bool> flags;
    EXPECT_EQ(flags.GetStride(), 1);
}

TEST(KRudLayerElementArray, GetAtOutOfRangeZeroFillsAndFails)
{
    KRudLayerElementArrayTemplate<KRudVector4> array;
    array.Add(KRudVector4(1, 2, 3, 4));
    array.Add(KRudVector4(5, 6, 7, 8));
    // With two items the valid indices are 0 and 1, so -1 and 2 are the nearest ones outside on
    // either side.
    for (int index : {-1, 2}) {
        // Starting from nines shows that the refused read really writes zeros to all four doubles
        // and does not just leave the buffer alone.
        KRudVector4 buffer(9, 9, 9, 9);
        // The typed GetAt(int) hides the base overload of the same name, so the untyped one has to
        // be called by its qualified name.
        EXPECT_FALSE(array.KRudLayerElementArray::GetAt(index, &buffer, eRUD_VECTOR4)) << index;
        EXPECT_EQ(array.GetStatus(), Array::eSTATUS_NO_STORAGE);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[i], 0.0);

        const KRudVector4 typed = array.GetAt(index);
        EXPECT_EQ(array.GetStatus(), Array::eSTATUS_NO_STORAGE);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(typed[i], 0.0);
    }
    // A read that works sets the status back to OK, so an earlier failure does not stick.
    EXPECT_EQ(array.GetAt(1)[2], 7.0);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_OK);
    EXPECT_FALSE(array.KRudLayerElementArray::GetAt(0, nullptr, eRUD_VECTOR4));
}

TEST(KRudLayerElementArray, ReadsAreRefusedWhileWriteLocked)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {4, 5, 6});
    ASSERT_TRUE(array.WriteLock());
    // A refused count is -1 and not 0, so a caller can tell a locked array from an empty one; a
    // loop up to the count simply does nothing.
    EXPECT_EQ(array.GetCount(), -1);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_WRITE_LOCKED);
    // ReadLock returns the number of read locks now held, so 0 means that none was granted.
    EXPECT_EQ(array.ReadLock(), 0);
    EXPECT_EQ(array.GetAt(0), 0);  // refused: a value-initialised item
    EXPECT_EQ(array.Find(5), -1);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_WRITE_LOCKED);
    // A refused borrow reports a lock conflict, while refused reads report the write lock itself;
    // callers that look at the status must expect both.
    EXPECT_EQ(array.GetLocked(Array::eLOCK_READ), nullptr);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_LOCK_CONFLICT);
    EXPECT_EQ(array.GetReadLockCount(), 0);
    array.WriteUnlock();
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_OK);
}

TEST(KRudLayerElementArray, FindSearchesAfterAnIndex)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {7, 8, 7, 9});
    EXPECT_EQ(array.Find(7), 0);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_OK);
    int seven = 7;
    // The search starts one past the given index: after 0 it skips the 7 there and finds the one
    // at 2, and after 2 only the 9 is left, which gives -1.
    EXPECT_EQ(array.FindAfter(0, &seven, eRUD_INTEGER), 2);
    EXPECT_EQ(array.FindAfter(2, &seven, eRUD_INTEGER), -1);
    EXPECT_EQ(array.Find(42), -1);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_WRITE_LOCKED);  // a miss leaves the read status
    // An index of -1 would start the search at the first item, but the type is checked and a
    // search converts nothing, so an int array refuses a double key.
    EXPECT_EQ(array.FindAfter(-1, &seven, eRUD_NUMBER), -1);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_TYPE_MISMATCH);
}

TEST(KRudLayerElementArray, ReadLocksNestAndExcludeWriting)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2});
    EXPECT_EQ(array.ReadLock(), 1);
    EXPECT_EQ(array.ReadLock(), 2);
    EXPECT_FALSE(array.WriteLock());
    // SetAt and Resize return nothing, so the status is the only sign that a read lock stopped
    // them.
    array.SetAt(0, 10);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_READ_LOCKED);
    EXPECT_EQ(array.Add(3), -1);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_READ_LOCKED);
    array.Resize(0);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_READ_LOCKED);
    EXPECT_EQ(array.GetAt(0), 1);  // reading goes on
    EXPECT_EQ(array.ReadUnlock(), 1);
    EXPECT_EQ(array.ReadUnlock(), 0);
    // One unlock too many returns -1 and does not push the lock count below zero: the write that
    // follows is accepted.
    EXPECT_EQ(array.ReadUnlock(), -1);
    array.SetAt(0, 10);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_OK);
    EXPECT_EQ(array.GetAt(0), 10);
}

TEST(KRudLayerElementArray, ItemOperationsCheckIndexTypeAndItem)
{
    KRudLayerElementArrayTemplate<int> array;
    int value = 5;
    // An insert may go at 0 up to and including the count. This array is empty, so 1 is already
    // out of range while 0 is accepted below.
    EXPECT_EQ(array.InsertAt(1, &value, eRUD_INTEGER), -1);  // past the count
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_NO_STORAGE);
    EXPECT_EQ(array.InsertAt(0, nullptr, eRUD_INTEGER), -1);
    EXPECT_EQ(array.InsertAt(0, &value, eRUD_NUMBER), -1);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_TYPE_MISMATCH);
    EXPECT_EQ(array.InsertAt(0, &value, eRUD_UNDEFINED), 0);  // 0 stands for the item type
    value = 3;
    // Inserting at 0 moves the 5 up to index 1, and the Add after it returns the index of the new
    // last item, 2.
    EXPECT_EQ(array.InsertAt(0, &value, eRUD_INTEGER), 0);
    EXPECT_EQ(array.Add(9), 2);
    EXPECT_EQ(array.GetAt(0), 3);
    EXPECT_EQ(array.GetAt(1), 5);

    // SetAt only replaces items that exist. With three items index 3 is refused here, although
    // InsertAt would take it as the place to append.
    array.SetAt(3, 1);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_NO_STORAGE);
    array.SetAt(-1, 1);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_NO_STORAGE);
    value = 4;
    // SetLast overwrites the item at count - 1, so the 9 at index 2 becomes 4 and nothing is
    // appended.
    array.SetLast(&value, eRUD_INTEGER);
    int last = 0;
    EXPECT_TRUE(array.GetLast(&last, eRUD_INTEGER));
    EXPECT_EQ(last, 4);
}

TEST(KRudLayerElementArray, WriteBorrowHandsOutZeroedItemsAndKeepsWhatIsWritten)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2, 3});
    // A pure write borrow clears the items first: 1, 2 and 3 are gone once it is granted. Whoever
    // borrows this way must write every item or leave zeros behind; eLOCK_READ_WRITE is the mode
    // that keeps them.
    int* block = array.GetLocked(Array::eLOCK_WRITE);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_OK);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 0);
    block[0] = 10;
    block[1] = 20;
    block[2] = 30;

    // The block is out for writing: reading and reading borrows are refused.
    EXPECT_EQ(array.GetLocked(Array::eLOCK_READ), nullptr);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_LOCK_CONFLICT);
    EXPECT_EQ(array.GetCount(), -1);

    // Release takes the pointer's address so that it can null it, and it also drops the write lock
    // that GetLocked took. No WriteUnlock is needed afterwards.
    array.Release(&block);
    EXPECT_EQ(block, nullptr);
    EXPECT_FALSE(array.IsWriteLocked());
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.GetAt(0), 10);
    EXPECT_EQ(array.GetAt(2), 30);
}

TEST(KRudLayerElementArray, ReadBorrowsNestAndBlockWriting)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2});
    const int* first = array.GetLocked(Array::eLOCK_READ);
    // A borrow in the array's own type hands out the storage itself, so both borrowers see the
    // same address, and each borrow counts as one read lock.
    int* second = array.GetLocked(Array::eLOCK_READ);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(array.GetReadLockCount(), 2);
    EXPECT_EQ(array.GetLocked(Array::eLOCK_WRITE), nullptr);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_LOCK_CONFLICT);
    EXPECT_EQ(array.GetLocked(Array::eLOCK_READ_WRITE), nullptr);
    // Each Release gives back one read lock, so writing stays shut until the second borrower is
    // done too.
    array.Release(&second);
    EXPECT_EQ(array.GetReadLockCount(), 1);
    EXPECT_FALSE(array.WriteLock());
    // Release wants an int**, so the const is cast away on a copy. The pointer first is not nulled
    // by this and must not be used after the release.
    int* again = const_cast<int*>(first);
    array.Release(&again);
    EXPECT_EQ(array.GetReadLockCount(), 0);
    EXPECT_TRUE(array.WriteLock());
    array.WriteUnlock();
}

TEST(KRudLayerElementArray, ReleaseOfAForeignBlockReleasesTheLocks)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2});
    int foreign[2] = {0, 0};
    // The borrow in each round can only succeed if the round before left no lock behind, so the
    // loop itself checks the release as well.
    for (int mode : {Array::eLOCK_READ, Array::eLOCK_WRITE, Array::eLOCK_READ_WRITE}) {
        ASSERT_NE(array.GetLocked(mode), nullptr) << mode;
        int* pointer = foreign;
        // The pointer is not the lent block, yet the borrow ends: the locks go and only the status
        // tells of the mix-up. Keeping the locks would leave the array shut for good.
        array.Release(&pointer);
        EXPECT_EQ(array.GetStatus(), Array::eSTATUS_UNKNOWN_POINTER) << mode;
        EXPECT_EQ(pointer, foreign);  // the caller keeps its pointer
        EXPECT_EQ(array.GetReadLockCount(), 0);
        EXPECT_FALSE(array.IsWriteLocked());
    }
}

TEST(KRudLayerElementArray, ReadWriteBorrowKeepsTheItems)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2});
    int* block = array.GetLocked(Array::eLOCK_READ_WRITE);
    ASSERT_NE(block, nullptr);
    // The old value is still there, unlike after a borrow for writing only.
    EXPECT_EQ(block[1], 2);
    block[1] = 7;
    array.Release(&block);
    EXPECT_EQ(array.GetAt(1), 7);
}

TEST(KRudLayerElementArray, EmptyArrayLendsNoBlockAndUndoesTheLock)
{
    KRudLayerElementArrayTemplate<int> array;
    // There is no block to lend without items. GetLocked must then give back the lock it took, or
    // the caller, holding only a null pointer, would have nothing to release it with.
    EXPECT_EQ(array.GetLocked(Array::eLOCK_READ), nullptr);
    EXPECT_EQ(array.GetReadLockCount(), 0);
    EXPECT_EQ(array.GetLocked(Array::eLOCK_WRITE), nullptr);
    EXPECT_FALSE(array.IsWriteLocked());
    EXPECT_EQ(array.GetLocked(5), nullptr);
}

TEST(KRudLayerElementArray, ConvertedBorrowIsWrittenBackInTheItemType)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1, -2, 3});
    // Borrowing in another type lends a converted copy, here three doubles made from the ints.
    void* block = array.KRudLayerElementArray::GetLocked(Array::eLOCK_READ_WRITE, eRUD_NUMBER);
    ASSERT_NE(block, nullptr);
    // While the copy is out, GetStride gives the step of the lent type, 8 bytes, so that a walk
    // over the block by stride works. It returns to 4 after Release.
    EXPECT_EQ(array.GetStride(), 8);
    double* values = static_cast<double*>(block);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], -2.0);
    EXPECT_EQ(values[2], 3.0);
    values[0] = 41.0;
    values[2] = -7.0;
    // Release converts the whole copy back into ints, the untouched middle item included: -2 goes
    // out as -2.0 and comes back as -2.
    array.KRudLayerElementArray::Release(&block, eRUD_NUMBER);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(array.GetStride(), 4);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_OK);
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.GetAt(0), 41);
    EXPECT_EQ(array.GetAt(1), -2);
    EXPECT_EQ(array.GetAt(2), -7);
}

TEST(KRudLayerElementArray, ConvertedReadBorrowLeavesTheItems)
{
    // The value 2.5 is exact in a float as well as in a double, so the comparisons need no
    // tolerance.
    KRudLayerElementArrayTemplate<double> array;
    array.Add(2.5);
    void* block = array.KRudLayerElementArray::GetLocked(Array::eLOCK_READ, eRUD_FLOAT);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(array.GetStride(), 4);
    EXPECT_EQ(*static_cast<float*>(block), 2.5f);
    *static_cast<float*>(block) = 9.0f;
    // The 9.0f was written to the copy of a read borrow. Release drops that copy instead of
    // converting it back, so the array still holds 2.5.
    array.KRudLayerElementArray::Release(&block, eRUD_FLOAT);
    EXPECT_EQ(array.GetAt(0), 2.5);
}

// The block is converted back from the type it was lent in, whatever type
// Release is told: a wider type would read past the copy.
TEST(KRudLayerElementArray, ConvertedBlockComesBackFromItsOwnType)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2});
    void* block = array.KRudLayerElementArray::GetLocked(Array::eLOCK_READ_WRITE, eRUD_SHORT);
    ASSERT_NE(block, nullptr);
    // The lent copy is two shorts, 4 bytes in all. Two items of eRUD_VECTOR4 would take 64 bytes,
    // so the type passed to Release must not decide how much is read.
    static_cast<int16_t*>(block)[1] = 12;
    array.KRudLayerElementArray::Release(&block, eRUD_VECTOR4);
    EXPECT_EQ(array.GetAt(0), 1);
    EXPECT_EQ(array.GetAt(1), 12);
}

TEST(KRudLayerElementArray, ConversionsWithoutPlainValuesAreRefused)
{
    KRudLayerElementArrayTemplate<int> ints;
    Fill(ints, {1});
    // A refused conversion has to undo everything: with a leftover read lock or a changed stride
    // the array would be unusable for the next round.
    for (ERudType type : {eRUD_KSTRING, eRUD_BLOB, eRUD_REFERENCE}) {
        EXPECT_EQ(ints.KRudLayerElementArray::GetLocked(Array::eLOCK_READ, type), nullptr) << type;
        EXPECT_EQ(ints.GetReadLockCount(), 0);
        EXPECT_EQ(ints.GetStride(), 4);
    }
    // Pointers convert to nothing.
    KRudLayerElementArrayTemplate<void*> pointers;
    pointers.Add(&ints);
    EXPECT_EQ(pointers.KRudLayerElementArray::GetLocked(Array::eLOCK_READ, eRUD_INTEGER), nullptr);
    // eRUD_UNDEFINED asks for the array's own item type, so nothing is converted and even an array
    // of pointers can lend its block.
    void* block = pointers.KRudLayerElementArray::GetLocked(Array::eLOCK_READ, eRUD_UNDEFINED);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(*static_cast<void**>(block), &ints);
    pointers.KRudLayerElementArray::Release(&block, eRUD_UNDEFINED);
    EXPECT_EQ(pointers.GetReadLockCount(), 0);
}

// Ints convert to two-double vectors but not back.
TEST(KRudLayerElementArray, WriteBackThatCannotConvertReportsIt)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2, 3});
    void* block = array.KRudLayerElementArray::GetLocked(Array::eLOCK_READ_WRITE, eRUD_VECTOR2);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(array.GetStride(), 16);
    // The failed write-back still ends the borrow and frees the lock. Only the status reports the
    // loss, so a caller that ignores it would miss it.
    array.KRudLayerElementArray::Release(&block, eRUD_VECTOR2);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_CONVERSION_FAILED);
    EXPECT_FALSE(array.IsWriteLocked());
    EXPECT_EQ(array.GetCount(), 3);
}

TEST(KRudLayerElementArray, SetCountShrinksTheCountOnlyAndZeroesGrowth)
{
    IntArray array;
    Fill(array, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const int capacity = array.Capacity();
    // Shrinking this way leaves the storage at its size; only Resize and Clear give room back.
    array.SetCount(2);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_OK);
    EXPECT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array.Capacity(), capacity);
    array.SetCount(9);
    EXPECT_EQ(array.Capacity(), capacity);
    EXPECT_EQ(array.GetAt(1), 2);
    // The slots from 2 on still lay within the capacity and had held 3 to 9, so growing the count
    // again has to zero them or old values would reappear.
    for (int i = 2; i < 9; ++i) EXPECT_EQ(array.GetAt(i), 0) << i;
    // A negative count is refused and the count of 9 stays.
    array.SetCount(-1);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_NO_STORAGE);
    EXPECT_EQ(array.GetCount(), 9);
}

TEST(KRudLayerElementArray, ResizeFitsTheCapacityExactly)
{
    IntArray array;
    Fill(array, {1, 2, 3, 4, 5, 6, 7, 8, 9});  // grown by doubling to 16
    EXPECT_EQ(array.Capacity(), 16);
    // From 16 the capacity drops to 8 and not to 5, so the room left can be larger than the size
    // asked for.
    array.Resize(5);
    EXPECT_EQ(array.Capacity(), 8);
    EXPECT_EQ(array.GetCount(), 5);
    // Growing from 5 to 7 keeps the fifth item and zeroes the two new ones, which held 6 and 7
    // before the cut.
    array.Resize(7);
    EXPECT_EQ(array.GetAt(4), 5);
    EXPECT_EQ(array.GetAt(5), 0);
    EXPECT_EQ(array.GetAt(6), 0);
    // Resize(0) empties the array but keeps room for 4 items; only Clear brings the capacity down
    // to 0.
    array.Resize(0);
    EXPECT_EQ(array.Capacity(), 4);
    array.Clear();
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.GetCount(), 0);
}

// Items set at once into an array that cannot grow to hold them are
// refused, and the array keeps what it had.
TEST(KRudLayerElementArray, ItemsThatCannotBeHeldAreRefused)
{
    // The limit is 1048576 bytes. The kLimit ints set below need four times that, 4194304 bytes,
    // so their allocation fails while small ones still pass.
    constexpr size_t kLimit = 1 << 20;
    const KMemoryHooks previous = KSetMemoryHooks(
        {[](size_t size) { return size > kLimit ? nullptr : std::malloc(size); },
         [](size_t count, size_t size) { return count * size > kLimit ? nullptr : std::calloc(count, size); },
         [](void* block, size_t size) { return size > kLimit ? nullptr : std::realloc(block, size); }, nullptr,
         nullptr});
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2, 3});
    const std::vector<int> many(kLimit, 7);
    const bool set = KRudSetLayerElementItems(array, many.data(), static_cast<int>(many.size()));
    // The hooks apply to the whole process, so they are put back before the first check: a failing
    // ASSERT returns from the test and would leave the limit on for the tests that follow.
    KSetMemoryHooks(previous);
    EXPECT_FALSE(set);
    ASSERT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.GetAt(2), 3);
}

// Anything that could move or free the items waits until a borrowed block
// is back: the borrower's pointer would otherwise dangle.
TEST(KRudLayerElementArray, ReshapingIsRefusedWhileABlockIsOut)
{
    for (int mode : {Array::eLOCK_READ, Array::eLOCK_WRITE, Array::eLOCK_READ_WRITE}) {
        // A fresh array in each round, because a write borrow clears the items.
        KRudLayerElementArrayTemplate<int> array;
        Fill(array, {1, 2, 3});
        int* block = array.GetLocked(mode);
        ASSERT_NE(block, nullptr);
        if (mode != Array::eLOCK_READ) {  // read locks refuse these already
            array.Resize(100);
            EXPECT_EQ(array.GetStatus(), Array::eSTATUS_DATA_OUT) << mode;
            array.SetCount(100);
            EXPECT_EQ(array.GetStatus(), Array::eSTATUS_DATA_OUT) << mode;
            array.Clear();
            EXPECT_EQ(array.GetStatus(), Array::eSTATUS_DATA_OUT) << mode;
            EXPECT_EQ(array.Add(4), -1);
            EXPECT_EQ(array.GetStatus(), Array::eSTATUS_DATA_OUT) << mode;
        }
        // This write goes through the pointer taken before the refused calls. That 30 arrives in
        // the array shows that none of them moved the storage.
        if (mode != Array::eLOCK_READ) block[2] = 30;  // still the array's items
        array.Release(&block);
        EXPECT_EQ(array.GetStatus(), Array::eSTATUS_OK);
        EXPECT_EQ(array.GetCount(), 3);
        EXPECT_EQ(array.GetAt(2), mode == Array::eLOCK_READ ? 3 : 30);
    }
}

TEST(KRudLayerElementArray, WriteUnlockWaitsForTheBorrowedBlock)
{
    KRudLayerElementArrayTemplate<int> array;
    Fill(array, {1});
    int* block = array.GetLocked(Array::eLOCK_WRITE);
    // Unlocking by hand while the block is out would open the array to readers with a writer still
    // at work, so the call is refused and the lock stays until Release.
    array.WriteUnlock();
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_DATA_OUT);
    EXPECT_TRUE(array.IsWriteLocked());
    array.Release(&block);
    EXPECT_FALSE(array.IsWriteLocked());
}

TEST(KRudLayerElementArray, IsEqualComparesItemsOfFilledArrays)
{
    KRudLayerElementArrayTemplate<int> a;
    KRudLayerElementArrayTemplate<int> b;
    EXPECT_FALSE(a.IsEqual(b));  // neither ever held items
    Fill(a, {1, 2});
    Fill(b, {1, 2});
    EXPECT_TRUE(a.IsEqual(b));
    b.SetAt(1, 3);
    EXPECT_FALSE(a.IsEqual(b));
    // Now b is {1} and a is {1, 2}: the items they share are equal, so it is the count that tells
    // them apart.
    b.SetCount(1);
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(KRudLayerElementArray, ItemPointers)
{
    KRudLayerElementArrayTemplate<int> array;
    EXPECT_EQ(array.GetItemPointer(0, eRUD_INTEGER), nullptr);  // no items
    Fill(array, {1, 2});
    // This hands out the address of the item itself and leaves no lock behind, so nothing keeps
    // the array from moving the item later.
    int* second = static_cast<int*>(array.GetItemPointer(1, eRUD_INTEGER));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, 2);
    EXPECT_FALSE(array.IsWriteLocked());
    EXPECT_EQ(array.GetItemPointer(2, eRUD_INTEGER), nullptr);
    EXPECT_EQ(array.GetItemPointer(-1, eRUD_INTEGER), nullptr);
    EXPECT_EQ(array.GetItemPointer(0, eRUD_NUMBER), nullptr);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_TYPE_MISMATCH);

    // The pointer starts out non-null, so that finding null afterwards proves the refused call
    // wrote to it.
    void* locked = &array;
    // The caller must hold the write lock before this call. Without it the status is
    // eSTATUS_READ_LOCKED, even though no read lock is held.
    array.GetLockedItemPointer(0, &locked, eRUD_INTEGER);
    EXPECT_EQ(locked, nullptr);
    EXPECT_EQ(array.GetStatus(), Array::eSTATUS_READ_LOCKED);
    ASSERT_TRUE(array.WriteLock());
    array.GetLockedItemPointer(1, &locked, eRUD_INTEGER);
    EXPECT_EQ(locked, second);
    array.GetLockedItemPointer(2, &locked, eRUD_INTEGER);
    EXPECT_EQ(locked, nullptr);
    array.WriteUnlock();
}

TEST(KRudLayerElementArray, AssignmentCopiesTheItems)
{
    KRudLayerElementArrayTemplate<KRudVector2> source;
    source.Add(KRudVector2(1, 2));
    source.Add(KRudVector2(3, 4));
    KRudLayerElementArrayTemplate<KRudVector2> copy;
    // The target starts longer than the source, five items against two, so the assignment has to
    // cut it as well as copy.
    for (int i = 0; i < 5; ++i) copy.Add(KRudVector2(9, 9));
    copy = source;
    EXPECT_EQ(copy.GetStatus(), Array::eSTATUS_OK);
    EXPECT_TRUE(copy.IsEqual(source));
    EXPECT_FALSE(copy.IsWriteLocked());

    // A read-locked target refuses and keeps its items.
    KRudLayerElementArrayTemplate<KRudVector2> locked;
    locked.Add(KRudVector2(5, 6));
    locked.ReadLock();
    // An assignment has no return value to show the refusal, so the test looks at the old item and
    // the old count.
    locked = source;
    EXPECT_EQ(locked.GetAt(0)[0], 5.0);
    EXPECT_EQ(locked.GetCount(), 1);
}

}  // namespace
