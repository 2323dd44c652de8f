/*
 * Reads binary data stored as a byte count followed by chunks, and hands the bytes to a target.
 * KRudReadBinaryData gives the count to Init before the first Append, so the target can turn it
 * down early; KRudBinaryBlobTarget gathers the chunks in a buffer of its own, from which Take
 * fills a blob afterwards. The result tells a target's refusal from a chunk that does not decode.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudbinarydata.h"

#include <cstring>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/objectmodel/rudblob.h"

namespace rudsdk_20102 {

namespace {

const char kChunkError[] = "Error decoding binary data chunk.";

}  // namespace

KRudBinaryBlobTarget::~KRudBinaryBlobTarget()
{
    KFree(mBytes);
}

bool KRudBinaryBlobTarget::Init(int count)
{
    if (count < 0)
        return false;
    mCount = count;
    mSize = 0;
    return true;
}

bool KRudBinaryBlobTarget::Append(const void* data, int length)
{
    // Comparing with the room left avoids the sum mSize + length, which could overflow an int
    // before the check.
    if (length < 0 || length > mCount - mSize)
        return false;
    if (mSize + length > mCapacity) {
        int grown = mCapacity > 0 ? mCapacity : 256;
        // Doubling stops at mCount, so grown cannot overflow: for a count of 1000 it goes 256,
        // 512, then 1000, as 512 is above half.
        while (grown < mSize + length)
            grown = grown > mCount / 2 ? mCount : grown * 2;
        void* larger = KRealloc(mBytes, static_cast<size_t>(grown));
        if (!larger)
            return false;
        mBytes = static_cast<unsigned char*>(larger);
        mCapacity = grown;
    }
    memcpy(mBytes + mSize, data, static_cast<size_t>(length));
    mSize += length;
    return true;
}

void KRudBinaryBlobTarget::Take(rudBlob& blob) const
{
    blob.Assign(mBytes, mSize);
}

KRudBinaryDataResult KRudReadBinaryData(KRud& rud, KRudBinaryTarget& target)
{
    int remaining = rud.FieldReadInt();
    if (!target.Init(remaining)) {
        rud.GetError().SetLastError(KRud::eNO_SPACE_LEFT, kChunkError);
        return KRudBinaryDataResult::eREFUSED;
    }
    if (!rud.FieldReadBlockBegin())
        return KRudBinaryDataResult::eREAD;
    KRudBinaryDataResult result = KRudBinaryDataResult::eREAD;
    for (int i = 0; result == KRudBinaryDataResult::eREAD && remaining > 0 &&
                    rud.FieldReadBeginInstance("BinaryData", i);
         ++i) {
        while (remaining > 0 && rud.FieldReadGetRemain() > 0) {
            int length = 0;
            const void* chunk = rud.FieldReadRaw(length);
            if (!chunk) {
                rud.GetError().SetLastError(KRud::eFILE_CORRUPTED, kChunkError);
                result = KRudBinaryDataResult::eUNDECODABLE;
                break;
            }
            // Bytes beyond the stated count are dropped: with 10 remaining, a chunk of 16 gives
            // its first 10.
            length = length < remaining ? length : remaining;
            if (!target.Append(chunk, length)) {
                rud.GetError().SetLastError(KRud::eNO_SPACE_LEFT, kChunkError);
                result = KRudBinaryDataResult::eREFUSED;
                break;
            }
            remaining -= length;
        }
    }
    rud.FieldReadBlockEnd();
    return result;
}

}  // namespace rudsdk_20102
