/*
 * Gives layer elements their tie to an owning container and the binary form of their content.
 * Changing owner or being destroyed goes through the shared hooks, so the container's list follows
 * the element without this code knowing the container class. Content is the direct array, the
 * index array, the mapping mode, the reference mode, the name length and the name bytes, and
 * WriteContent and ReadContent must keep that same order. Reading grows its buffers in rounds and
 * checks each value from the stream before using it.
 */
#include "rudfilesdk/krudplugins/geometry/krudlayerelement.h"

#include <cstdint>
#include <vector>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/krudplugins/geometry/krudlayercontainerhooks.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarray.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

// The property names of the surface material's sixteen texturable channels.
const char* const KRudLayerElement::sTextureChannelNames[kTextureChannelCount] = {
    "DiffuseColor",      "DiffuseFactor",   "EmissiveColor",    "EmissiveFactor",
    "AmbientColor",      "AmbientFactor",   "SpecularColor",    "SpecularFactor",
    "ShininessExponent", "NormalMap",       "Bump",             "TransparentColor",
    "TransparencyFactor", "ReflectionColor", "ReflectionFactor", "DisplacementColor"};

// The handles live in the global set for the whole process; they become
// valid once the first SDK manager has registered the set.
const KRudDataType* const KRudLayerElement::sTextureChannelDataTypes[kTextureChannelCount] = {
    &KRudGetDataType(eDT_DIFFUSE),     &KRudGetDataType(eDT_DIFFUSEFACTOR),
    &KRudGetDataType(eDT_EMISSIVE),    &KRudGetDataType(eDT_EMISSIVEFACTOR),
    &KRudGetDataType(eDT_AMBIENT),     &KRudGetDataType(eDT_AMBIENTFACTOR),
    &KRudGetDataType(eDT_SPECULAR),    &KRudGetDataType(eDT_SPECULARFACTOR),
    &KRudGetDataType(eDT_SHININESS),   &KRudGetDataType(eDT_NORMALMAP),
    &KRudGetDataType(eDT_BUMP),        &KRudGetDataType(eDT_TRANSPARENT),
    &KRudGetDataType(eDT_TRANSPARENCYFACTOR), &KRudGetDataType(eDT_REFLECTION),
    &KRudGetDataType(eDT_REFLECTIONFACTOR),   &KRudGetDataType(eDT_DISPLACEMENT)};

KRudLayerElement::~KRudLayerElement() = default;

// The base holds no content, so there is nothing to clear and the call succeeds.
bool KRudLayerElement::Clear()
{
    return true;
}

void KRudLayerElement::SetOwner(KRudLayerContainer* owner)
{
    const KRudLayerContainerHooks& hooks = KRudGetLayerContainerHooks();
    // The old container is told while mOwner still points at it, and the new one only after the
    // change. Passing null just detaches the element.
    if (mOwner && hooks.mRemoveElement) hooks.mRemoveElement(mOwner, this);
    mOwner = owner;
    if (mOwner && hooks.mAddElement) hooks.mAddElement(mOwner, this);
}

int KRudLayerElement::GetMemorySize()
{
    return 0;
}

// The base has no arrays to store and so reports failure; WriteContent takes the arrays from its
// caller.
bool KRudLayerElement::ContentWriteTo(KFile&)
{
    return false;
}

bool KRudLayerElement::ContentReadFrom(KFile&)
{
    return false;
}

void KRudLayerElement::Destroy()
{
    const KRudLayerContainerHooks& hooks = KRudGetLayerContainerHooks();
    // The element leaves its owner's list before it is deleted, so the list keeps no dead pointer.
    // It must live on the heap, and nothing may use it after this call.
    if (mOwner && hooks.mRemoveElement) hooks.mRemoveElement(mOwner, this);
    delete this;
}

const KRudDataType& KRudLayerElement::GetDataType() const
{
    return mDataType ? *mDataType : KRudGetDataType(eDT_UNDEFINED_SLOT);
}

namespace {

// Items and name bytes are read in rounds that at most double what the
// stream has already supplied, so a count or length the stream cannot back
// never allocates more than twice the bytes actually present.
constexpr int kFirstReadItems = 4096;
constexpr size_t kNameReadBytes = 256;

// The value goes out in memory byte order, with no conversion, and ReadInt32 takes it back the
// same way.
bool WriteInt32(KFile& stream, int32_t value)
{
    return stream.Write(&value, sizeof value) == sizeof value;
}

bool ReadInt32(KFile& stream, int32_t& value)
{
    return stream.Read(&value, sizeof value) == sizeof value;
}

bool WriteArray(KFile& stream, KRudLayerElementArray& array)
{
    const int count = array.GetCount();
    if (count < 0 || !WriteInt32(stream, count)) return false;
    void* block = array.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE, array.GetDataType());
    // An array without items may have no block to lock; the count of 0 already written is then its
    // whole record.
    if (!block) return count == 0;
    const size_t bytes = static_cast<size_t>(count) * KRudLayerElementItemSize(array.GetDataType());
    const bool written = stream.Write(block, bytes) == bytes;
    // The lock is given back before the result is returned, so a failed write does not leave the
    // array locked.
    array.Release(&block, array.GetDataType());
    return written;
}

// Reads items first..last-1 into the array, which already holds last items.
bool ReadItems(KFile& stream, KRudLayerElementArray& array, int first, int last)
{
    const size_t itemSize = KRudLayerElementItemSize(array.GetDataType());
    void* block = array.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE, array.GetDataType());
    if (!block) return false;
    const size_t bytes = static_cast<size_t>(last - first) * itemSize;
    // The new items go behind those already read: first = 4096, last = 8192 and 16-byte items read
    // 65536 bytes at offset 65536.
    const bool read = stream.Read(static_cast<char*>(block) + first * itemSize, bytes) == bytes;
    array.Release(&block, array.GetDataType());
    return read;
}

// A count of 10000 is read in rounds that end at 4096, 8192 and 10000 items; a stream that runs
// dry fails in its round, before the array grows further.
bool ReadArray(KFile& stream, KRudLayerElementArray& array)
{
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return false;
    int loaded = 0;
    int target = count < kFirstReadItems ? count : kFirstReadItems;
    array.Resize(target);
    // A resize that failed shows up in the array's status and ends the loop with false.
    while (array.GetStatus() == KRudLayerElementArray::eSTATUS_OK) {
        if (!ReadItems(stream, array, loaded, target)) return false;
        loaded = target;
        if (loaded == count) return true;
        // Comparing with what is left keeps the doubling from overflowing, as 2 * loaded is
        // computed only when it is at most count.
        target = loaded > count - loaded ? count : 2 * loaded;
        array.SetCount(target);
    }
    return false;
}

// Needs a length above zero, which the caller ensures. A length of 1000 is read as 256, 256 and
// 488 bytes. A short read returns before name is assigned, so the old name stays.
bool ReadName(KFile& stream, int32_t length, KString& name)
{
    std::vector<char> text;
    for (size_t left = static_cast<size_t>(length); left > 0;) {
        const size_t round = text.size() > kNameReadBytes ? text.size() : kNameReadBytes;
        const size_t bytes = left < round ? left : round;
        const size_t start = text.size();
        text.resize(start + bytes);
        if (stream.Read(text.data() + start, bytes) != bytes) return false;
        left -= bytes;
    }
    // The name ends at its first zero byte, as a C string would.
    text.push_back('\0');
    name = text.data();
    return true;
}

}  // namespace

// Stops at the first part that fails, leaving what was written before it in the stream. The name
// is stored by length, without a closing zero.
bool KRudLayerElement::WriteContent(KFile& stream, KRudLayerElementArray& direct, KRudLayerElementArray& index)
{
    return WriteArray(stream, direct) && WriteArray(stream, index) && WriteInt32(stream, mMappingMode) &&
           WriteInt32(stream, mReferenceMode) && WriteInt32(stream, mName.GetLen()) &&
           stream.Write(mName.Buffer(), mName.GetLen()) == static_cast<size_t>(mName.GetLen());
}

// A failure does not undo earlier steps: the arrays may already hold new items when a mode is
// rejected, and the modes are already set when the name cannot be read.
bool KRudLayerElement::ReadContent(KFile& stream, KRudLayerElementArray& direct, KRudLayerElementArray& index)
{
    if (!ReadArray(stream, direct) || !ReadArray(stream, index)) return false;
    int32_t mapping = 0;
    int32_t reference = 0;
    int32_t nameLength = 0;
    if (!ReadInt32(stream, mapping) || !ReadInt32(stream, reference) || !ReadInt32(stream, nameLength)) return false;
    // Both numbers are checked against their enum's limits before the casts, so the members never
    // take a value outside them.
    if (mapping < eNONE || mapping > eALL_SAME || reference < eDIRECT || reference > eINDEX_TO_DIRECT) return false;
    mMappingMode = static_cast<EMappingMode>(mapping);
    mReferenceMode = static_cast<EReferenceMode>(reference);
    // An empty name leaves the element's name as it is.
    return nameLength >= 0 && (nameLength == 0 || ReadName(stream, nameLength, mName));
}

}  // namespace rudsdk_20102
