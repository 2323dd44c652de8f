#ifndef RUDFILESDK_BASE_KRUDFIELDBLOCK_H
#define RUDFILESDK_BASE_KRUDFIELDBLOCK_H

// The parsed form of one block of a field file: its fields by name, their
// instances in file order and each instance's values. Internal to the field
// file; KRud walks these structures.
//
// A binary block reads its records from the stream and keeps their value
// lists in one buffer sized to the block's extent (children opened from it
// borrow the unused rest of that buffer). An ASCII block gathers the text of
// its own lines, skipping nested blocks, and cuts it into tokens. Nested
// blocks are parsed only when entered.
//
// A section root whose section closes while one of its children is entered
// keeps that child parsed until it is entered again, so that a reader that
// counts a top-level block's records in one opening of the section and reads
// them in the next parses the block once. Any block likewise keeps one large
// child past its closing (one of many records, or one that keeps a child in
// turn), so that a block read for its header fields first and for its
// content later (a take) parses once. The children entered meanwhile take
// the buffer after the kept child's values.

#include <cstdint>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudbuffer.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KChainedFile;

// One occurrence of a field name with its values.
struct KRudFieldInstance {
    KRudFieldInstance() = default;
    ~KRudFieldInstance();
    KRudFieldInstance(const KRudFieldInstance&) = delete;
    KRudFieldInstance& operator=(const KRudFieldInstance&) = delete;

    int GetValueCount() const { return mStride ? mUniformCount : mPositions.GetCount(); }
    // Where value pIndex (below the count) starts: see mPositions.
    uint32_t GetPosition(int pIndex) const {
        return mStride ? 1 + static_cast<uint32_t>(pIndex) * mStride : mPositions[pIndex];
    }

    // Index of the next value to read.
    int mCursor = 0;
    // Binary: the value list (each value a type code and its payload) and
    // its size; a position is the offset of a payload (the byte after the
    // code). ASCII: a position is a value's offset in the block's value
    // texts.
    const unsigned char* mBytes = nullptr;
    uint32_t mByteCount = 0;
    // The allocation behind mBytes when the list has a buffer of its own.
    void* mOwnedBytes = nullptr;
    // The positions, value by value; empty for a binary list whose values
    // all have one fixed-size code (the bulk of geometry), whose positions
    // follow from mStride, the size of each value with its code.
    KArrayTemplate<uint32_t> mPositions;
    uint32_t mStride = 0;
    int mUniformCount = 0;
    // File offset of the nested block, 0 when there is none. Binary blocks
    // also keep the end of the record, which the nested block must not pass.
    uint32_t mNestedOffset = 0;
    uint32_t mNestedLimit = 0;
    // Decoded strings, raw bytes and arrays; replaced by the next decode.
    KRudByteBuffer mScratch;
};

// All instances of one name in one block.
struct KRudField {
    KRudField() = default;
    ~KRudField() { mInstances.DeleteAllAndClear(); }
    KRudField(const KRudField&) = delete;
    KRudField& operator=(const KRudField&) = delete;

    // The new instance, or null when the allocator refuses.
    KRudFieldInstance* AddInstance();

    KString mName;
    KArrayTemplate<KRudFieldInstance*> mInstances;
    // The instance that value reads use.
    int mReadIndex = 0;
};

class KRudFieldBlock {
public:
    // Largest block that gets one buffer for all its value lists; larger
    // blocks give each record a buffer of its own.
    static constexpr uint64_t kMaxSharedBufferSize = 262144000;
    // Fewest records of a child kept past its closing.
    static constexpr int kKeptRecordCount = 256;

    // pStart: file offset of the block's first record or line. pLimit
    // (binary): the block, its null record included, lies before it.
    KRudFieldBlock(KChainedFile* pStream, uint32_t pStart, uint64_t pLimit, bool pBinary,
                   bool pSwap, KRudFieldBlock* pParent);
    ~KRudFieldBlock();
    KRudFieldBlock(const KRudFieldBlock&) = delete;
    KRudFieldBlock& operator=(const KRudFieldBlock&) = delete;

    // Reads and indexes the block, once; false when it is damaged. A closed
    // stream gives an empty block.
    bool Parse();
    // After a failed parse: whether the file ends before the block does (an
    // ASCII block left open, a binary section root whose records run past
    // the end of the file), as in a file cut short.
    bool IsCutShort() const { return mCutShort; }

    // Header-extension lookup: when the block's first field is pName (letter
    // case counts) and has a nested block, the block is moved onto that
    // nested block and the result is true. Binary files set pPosition to the
    // end of that record, or past the null record that follows it.
    bool SeekField(const char* pName, int64_t& pPosition);

    // Case-insensitive look-up: the field's index, -1 when absent.
    int FindFieldIndex(const char* pName) const;
    // The same giving the field; null when absent.
    KRudField* FindField(const char* pName) const {
        const int index = FindFieldIndex(pName);
        return index >= 0 ? mFields.GetAt(index) : nullptr;
    }
    // The field selected last, or null.
    KRudField* GetCurrentField() const {
        const bool selected = mCurrentField >= 0 && mCurrentField < mFields.GetCount();
        return selected ? mFields.GetAt(mCurrentField) : nullptr;
    }
    // pIndex: a field's index from FindFieldIndex.
    void SelectField(int pIndex) { mCurrentField = pIndex; }
    // Selects the first field and sets every field back to its first
    // instance.
    void Rewind();
    // Rewinds at the section's close, keeping the entered child (see above)
    // in place of any kept one, unless it failed to parse or has a buffer of
    // its own, which spans its nested blocks too.
    void CloseSection();

    // Child blocks: at most one open at a time, owned by this block. The
    // child opened for the instance a kept child came from is that child,
    // already parsed and set back to its state after the parse. A closed
    // child is kept (see above) when no other is.
    KRudFieldBlock* OpenChild(const KRudFieldInstance& pInstance);
    void CloseChild();
    KRudFieldBlock* GetParent() const { return mParent; }

    // Binary: the offset right after the block's null record, once parsed.
    uint64_t GetEnd() const { return mEnd; }
    bool IsBinary() const { return mBinary; }
    bool IsSwapped() const { return mSwap; }
    int GetFieldCount() const { return mFields.GetCount(); }
    KRudField* GetField(int pIndex) const { return mFields.GetAt(pIndex); }
    // ASCII: the zero-terminated value text at pPosition.
    const char* GetValueText(uint32_t pPosition) const {
        return reinterpret_cast<const char*>(mValueTexts.Data()) + pPosition;
    }
    // ASCII: the end of the block's text; every value text lies before it.
    const char* GetValueTextsEnd() const {
        return reinterpret_cast<const char*>(mValueTexts.Data()) + mValueTexts.Size();
    }

private:
    // The field a record of that name is filed under, added when new; the
    // parses call it once per record, which it counts.
    KRudField* FindOrAddField(const char* pName, size_t pLength);
    // Selects no field and sets every field back to its first instance;
    // closes the open child.
    void Restart();
    // Makes the open child the kept one, set back to its state after the
    // parse, when it parsed and borrows its parent's buffer.
    bool KeepChild();
    // Whether the block, being closed, is worth keeping (see above).
    bool IsLarge() const;
    // Where a new child's values may start in this block's buffer: past
    // the kept child's values, and what it keeps in turn, when they lie in
    // it.
    uint64_t FreeBufferStart() const;

    // krudbinaryparse.cpp
    bool ParseBinary();
    bool FindBinaryExtent(uint64_t& pNullRecord);
    bool ReadBinaryValues(KRudFieldInstance& pInstance, uint32_t pValueCount,
                          uint32_t pValueBytes);
    bool IndexBinaryValues(KRudFieldInstance& pInstance, uint32_t pValueCount);
    bool SeekBinaryField(const char* pName, int64_t& pPosition);

    // krudasciiparse.cpp
    bool ParseAscii();
    // Gathers the text of the block's own lines into pText; with
    // pStopAtFirstBlock, stops after the first nested block's opening.
    bool GatherAsciiText(KRudByteBuffer& pText, bool pStopAtFirstBlock);
    // Cuts the text into names, values and nested-block offsets; values
    // stay in the text, each ended by a NUL written over its separator. The
    // first field named in the text is reported in pFirstField.
    bool TokenizeAscii(KRudByteBuffer& pText, KRudField** pFirstField);
    bool SeekAsciiField(const char* pName);

    KChainedFile* mStream;
    uint32_t mStart;
    uint64_t mLimit;
    bool mBinary;
    bool mSwap;
    uint64_t mEnd = 0;
    // A field's nested block, which its closing brace or its record's end
    // ends, rather than a section's root, which the end of the file ends.
    bool mNested;
    bool mCutShort = false;

    // Sorted by name without regard to letter case.
    KArrayTemplate<KRudField*> mFields;
    // A bit for the first byte of each name (letter case folded, modulo
    // 64): a name whose bit is clear is absent without a search.
    uint64_t mFirstByteMask = 0;
    // The field that the parse filed its last record under.
    KRudField* mLastFiled = nullptr;
    int mCurrentField = -1;
    // The records the parse filed.
    int mRecordCount = 0;

    bool mParsed = false;

    KRudFieldBlock* mParent;
    KRudFieldBlock* mChild = nullptr;
    // The child kept past its closing or the section's close.
    KRudFieldBlock* mKeptChild = nullptr;

    // Binary: the value lists of the block's records.
    unsigned char* mBuffer = nullptr;
    uint64_t mCapacity = 0;
    uint64_t mUsed = 0;
    bool mOwnsBuffer = false;

    // ASCII: the block's gathered text, in which every value is a
    // zero-terminated run.
    KRudByteBuffer mValueTexts;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDFIELDBLOCK_H
