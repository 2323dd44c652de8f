/*
 * Checks how layer elements write their content to a memory stream and read it back. Write turns
 * an element into bytes, the tests then compare, cut or overwrite those bytes, and Read feeds them
 * to a second element through a buffer of exactly the given size. Damaged input has to make
 * ContentReadFrom return false without leaving a lock on the arrays or taking memory for items the
 * stream does not hold. The fixture keeps a manager alive during each test, and each element made
 * here is destroyed by its test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "krudlayerelementtestsupport.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"

using namespace rudsdk_20102;
using layertest::LayerElementTest;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Write(KRudLayerElement& element)
{
    KMemoryFile stream;
    // With no buffer of its own to fill, the stream starts empty and grows as the element is
    // written.
    stream.SetBuffer(nullptr, 0, true);
    EXPECT_TRUE(element.ContentWriteTo(stream));
    size_t size = 0;
    // The caller frees this block with KFree, so the bytes are copied into the vector first.
    auto* data = static_cast<unsigned char*>(stream.GetMemoryBuffer(&size));
    Bytes bytes(data, data + size);
    stream.Close();
    KFree(data);
    return bytes;
}

// Reads the element from the first size bytes only, so a caller can cut the stream short by
// passing less than bytes.size().
bool Read(KRudLayerElement& element, const Bytes& bytes, size_t size)
{
    // A copy of exactly size bytes, so that a read past them is caught.
    std::vector<unsigned char> copy(bytes.begin(), bytes.begin() + size);
    KMemoryFile stream;
    // An empty vector may have no address to give, so size 0 is passed as a null buffer, with the
    // flag set as for a new stream.
    stream.SetBuffer(size ? copy.data() : nullptr, size, size == 0);
    return element.ContentReadFrom(stream);
}

// Copies the value in the machine's own byte order; memcpy is used because the offset need not be
// aligned for an int.
void PutInt(Bytes& bytes, size_t offset, int32_t value)
{
    std::memcpy(&bytes[offset], &value, sizeof value);
}

// Makes the element whose layout the offsets below describe: two UVs, three indices and a
// four-letter name. The caller has to destroy it.
KRudLayerElementUV* MakeUV()
{
    KRudLayerElementUV* uv = KRudLayerElementUV::Create(nullptr, "map1");
    uv->GetDirectArray().Add(KRudVector2(0.0, 0.5));
    uv->GetDirectArray().Add(KRudVector2(1.0, 0.25));
    for (int index : {1, 0, 1}) uv->GetIndexArray().Add(index);
    uv->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    uv->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    return uv;
}

// Offsets in the UV stream: direct count, index count, modes, name length.
constexpr size_t kDirectCount = 0;
// The direct count takes 4 bytes and two UVs take 2 * 16, which gives 36. The index count and
// three indices add 4 + 3 * 4 = 16, which gives 52; the two modes and the name length take 4 each,
// so the name starts at 64.
constexpr size_t kIndexCount = 36;
constexpr size_t kMapping = 52;
constexpr size_t kReference = 56;
constexpr size_t kNameLength = 60;

TEST_F(LayerElementTest, UVElementStreamRoundTrips)
{
    KRudLayerElementUV* uv = MakeUV();
    const Bytes bytes = Write(*uv);
    ASSERT_EQ(bytes.size(), 68u);
    int32_t value = 0;
    std::memcpy(&value, &bytes[kIndexCount], 4);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(std::memcmp(&bytes[64], "map1", 4), 0);

    KRudLayerElementUV* copy = KRudLayerElementUV::Create(nullptr, "");
    ASSERT_TRUE(Read(*copy, bytes, bytes.size()));
    EXPECT_TRUE(copy->GetDirectArray().IsEqual(uv->GetDirectArray()));
    EXPECT_TRUE(copy->GetIndexArray().IsEqual(uv->GetIndexArray()));
    EXPECT_EQ(copy->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(copy->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_STREQ(copy->GetName().Buffer(), "map1");
    // Writing the copy again must give the same bytes, which also catches a difference that the
    // single checks above do not look at.
    EXPECT_EQ(Write(*copy), bytes);
    copy->Destroy();
    uv->Destroy();
}

TEST_F(LayerElementTest, EmptyNameInTheStreamKeepsTheElementName)
{
    KRudLayerElementSmoothing* source = KRudLayerElementSmoothing::Create(nullptr, "");
    source->GetDirectArray().Add(1);
    const Bytes bytes = Write(*source);
    // Six fields of four bytes, 24 in all; the name length is the last of them and no name bytes
    // follow.
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 4 + 4 + 4);
    KRudLayerElementSmoothing* target = KRudLayerElementSmoothing::Create(nullptr, "kept");
    // The target holds two items beforehand, to show that reading replaces the items and does not
    // append to them.
    target->GetDirectArray().Add(5);
    target->GetDirectArray().Add(6);
    ASSERT_TRUE(Read(*target, bytes, bytes.size()));
    EXPECT_STREQ(target->GetName().Buffer(), "kept");
    EXPECT_EQ(target->GetDirectArray().GetCount(), 1);
    EXPECT_EQ(target->GetDirectArray().GetAt(0), 1);
    target->Destroy();
    source->Destroy();
}

TEST_F(LayerElementTest, LongNamesRoundTripAndNamesEndAtAZero)
{
    // At 70000 characters the name is longer than a 16-bit length could express.
    const std::string longName(70000, 'n');
    KRudLayerElementCrease* source = KRudLayerElementCrease::Create(nullptr, longName.c_str());
    Bytes bytes = Write(*source);
    KRudLayerElementCrease* target = KRudLayerElementCrease::Create(nullptr, "");
    ASSERT_TRUE(Read(*target, bytes, bytes.size()));
    EXPECT_EQ(target->GetName().Buffer(), longName);

    // With both arrays empty, five four-byte fields come before the name, so the name starts at
    // offset 20 and its third byte is at 22. The length still says 70000, but the name read ends
    // after "nn".
    bytes[4 + 4 + 4 + 4 + 4 + 2] = 0;  // the third name byte
    ASSERT_TRUE(Read(*target, bytes, bytes.size()));
    EXPECT_STREQ(target->GetName().Buffer(), "nn");
    target->Destroy();
    source->Destroy();
}

TEST_F(LayerElementTest, CutStreamsFailAtEveryByte)
{
    KRudLayerElementUV* uv = MakeUV();
    const Bytes bytes = Write(*uv);
    // Runs over sizes 0 to 67, so that the cut falls inside and between all the fields; the full
    // 68 bytes are the one size that may work.
    for (size_t size = 0; size < bytes.size(); ++size) {
        KRudLayerElementUV* target = KRudLayerElementUV::Create(nullptr, "");
        EXPECT_FALSE(Read(*target, bytes, size)) << size;
        // A read that fails halfway through the items must still give back the write lock.
        EXPECT_FALSE(target->GetDirectArray().IsWriteLocked());
        target->Destroy();
    }
    uv->Destroy();
}

TEST_F(LayerElementTest, HostileCountsAndLengthsFailCleanly)
{
    KRudLayerElementUV* uv = MakeUV();
    const Bytes good = Write(*uv);
    const struct {
        size_t offset;
        int32_t value;
    } cases[] = {
        {kDirectCount, -1}, {kDirectCount, INT32_MAX}, {kDirectCount, INT32_MIN}, {kDirectCount, 3},
        {kIndexCount, -1},  {kIndexCount, INT32_MAX},  {kIndexCount, 4},          {kMapping, 6},
        {kMapping, -1},     {kReference, 3},           {kNameLength, -1},         {kNameLength, INT32_MAX},
        {kNameLength, 5},
    };
    // The smaller values are each just one too many. A direct count of 3 takes in 16 bytes that
    // belong to later fields, an index count of 4 swallows the mapping mode, and a name length of
    // 5 asks for one byte past the end.
    for (const auto& c : cases) {
        Bytes bytes = good;
        PutInt(bytes, c.offset, c.value);
        KRudLayerElementUV* target = KRudLayerElementUV::Create(nullptr, "before");
        EXPECT_FALSE(Read(*target, bytes, bytes.size())) << c.offset << " = " << c.value;
        // The name comes last in the stream, so none of these failures may get as far as replacing
        // it.
        EXPECT_STREQ(target->GetName().Buffer(), "before");
        target->Destroy();
    }
    uv->Destroy();
}

// A count the stream cannot back never allocates its full size: with a
// few bytes behind it, a count of two billion UVs fails at the short read.
TEST_F(LayerElementTest, LargeCountAllocatesOnlyWhatTheStreamHolds)
{
    // There are 5000 UVs of 16 bytes behind a count of 200000, which would need 3200000 bytes if
    // it were believed.
    Bytes bytes(4 + 5000 * 16, 0);
    PutInt(bytes, 0, 200000);
    KRudLayerElementUV* target = KRudLayerElementUV::Create(nullptr, "");
    EXPECT_FALSE(Read(*target, bytes, bytes.size()));
    // Twice the number of UVs present is allowed, which leaves room for an array that grows by
    // doubling as it reads.
    EXPECT_LE(target->GetDirectArray().GetCount(), 2 * 5000);
    target->Destroy();
}

TEST_F(LayerElementTest, StreamOfALockedArrayFails)
{
    KRudLayerElementUV* uv = MakeUV();
    // The bytes are written before the lock is taken, so the read below gets good input and can
    // only fail because of the lock.
    const Bytes bytes = Write(*uv);
    ASSERT_EQ(uv->GetIndexArray().ReadLock(), 1);
    KMemoryFile stream;
    stream.SetBuffer(nullptr, 0, true);
    EXPECT_FALSE(uv->ContentWriteTo(stream));  // the read-write borrow is refused
    size_t size = 0;
    // Even a failed write may have left a buffer in the stream, so it is freed here too.
    KFree(stream.GetMemoryBuffer(&size));
    stream.Close();
    EXPECT_FALSE(Read(*uv, bytes, bytes.size()));  // so is the resize
    uv->GetIndexArray().ReadUnlock();
    uv->Destroy();
}

// User-data items are the element's own value arrays: a stream may not put
// other addresses in their place.
TEST_F(LayerElementTest, UserDataStreamKeepsTheElementsValueArrays)
{
    KArrayTemplate<KRudDataType> types;
    types.Add(KRudGetDataType(eDT_INTEGER));
    KArrayTemplate<const char*> names;
    names.Add("count");
    KRudLayerElementUserData* source = KRudLayerElementUserData::Create(nullptr, "src", 1, types, names);
    source->GetIndexArray().Add(0);
    source->SetMappingMode(KRudLayerElement::eALL_SAME);
    const Bytes bytes = Write(*source);
    // The direct count, one pointer, the index count and one index come first; then 12 bytes for
    // the two modes and the name length, and 3 for "src".
    EXPECT_EQ(bytes.size(), 4 + sizeof(void*) + 4 + 4 + 12 + 3);

    KRudLayerElementUserData* target = KRudLayerElementUserData::Create(nullptr, "", 1, types, names);
    // The stream carries the address of the source's value array. The target's own address is kept
    // here to show that the read does not put the other one in its place, which would make two
    // elements share one array.
    void* own = target->GetDirectArray().GetAt(0);
    ASSERT_TRUE(Read(*target, bytes, bytes.size()));
    EXPECT_EQ(target->GetDirectArray().GetCount(), 1);
    EXPECT_EQ(target->GetDirectArray().GetAt(0), own);
    EXPECT_EQ(target->GetIndexArray().GetCount(), 1);
    EXPECT_EQ(target->GetMappingMode(), KRudLayerElement::eALL_SAME);
    EXPECT_STREQ(target->GetName().Buffer(), "src");
    target->Destroy();
    source->Destroy();
}

}  // namespace
