#include "rudfilesdk/io/internal/krudnameclash.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "rudfilesdk/io/internal/krudscenemembers.h"
#include "rudfilesdk/io/krenamingstrategy.h"
#include "rudfilesdk/io/krudrenamingclashtable.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

const char* const kNumberClashMarker = "_ncl1_";
const char* const kCaseClashMarker = "_ncl2_";

namespace {

bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
char ToAsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char ToAsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Masks cover 32 positions: later positions fold onto the low bits, and the
// sum is taken modulo 2^32 (unsigned, so bit 31 cannot overflow).
uint32_t PositionBit(int position) { return uint32_t{1} << (position % 32); }

// The mask written after the first occurrence of letters in text, 0 when
// absent. Written as a signed 32-bit value, read back as its bits.
uint32_t ReadMask(const KString& text, const char* letters)
{
    const int at = text.Find(letters);
    if (at < 0)
        return 0;
    return static_cast<uint32_t>(std::strtoll(text.Buffer() + at + 2, nullptr, 10));
}

// Writes "_ncl1_" + count (count as "%d" writes it) into suffix, without a
// terminator; its length.
size_t NumberClashSuffix(char (&suffix)[32], int count)
{
    const size_t marker = std::strlen(kNumberClashMarker);
    std::memcpy(suffix, kNumberClashMarker, marker);
    return static_cast<size_t>(std::to_chars(suffix + marker, std::end(suffix), count).ptr - suffix);
}

// The ten classes of renamed objects, in renaming order. Found by name so
// that classes of higher libraries take part as soon as they are registered.
const char* const kRenamedClassNames[kRenamedClassCount] = {
    "KRudNode",    "KRudNodeAttribute", "KRudPose",     "KRudGlobalSettings", "KRudSurfaceMaterial",
    "KRudTexture", "KRudVideo",         "KRudDeformer", "KRudSubDeformer",    "KRudConstraint"};

KRudClassId RenamedClass(int classIndex)
{
    if (classIndex < 0 || classIndex >= kRenamedClassCount)
        return KRudClassId();
    return KRudClassRegistry::FindClass(kRenamedClassNames[classIndex]);
}

}  // namespace

void AppendNumberClashSuffix(KString& name, int count)
{
    // An invalid name stays invalid, as appending to it would leave it.
    // Written in one copy: strings hold exact-fit buffers, so each append
    // would copy the whole name.
    char suffix[32];
    if (name.IsValid()) {
        const size_t suffixLength = NumberClashSuffix(suffix, count);
        name.ConcatCopy(static_cast<size_t>(name.GetLen()), name.Buffer(), suffixLength, suffix);
    }
}

KString MakeCaseClashName(const KString& earlier, const KString& name)
{
    uint32_t upperToLower = 0;
    uint32_t lowerToUpper = 0;
    for (int k = 0; k < name.GetLen(); ++k) {
        if (earlier[k] == name[k])
            continue;
        if (IsAsciiUpper(earlier[k]))
            upperToLower += PositionBit(k);
        else
            lowerToUpper += PositionBit(k);
    }
    KString result = earlier;
    result += kCaseClashMarker;
    if (upperToLower != 0) {
        result += "ul";
        result.AppendInt(static_cast<int32_t>(upperToLower));
    }
    if (lowerToUpper != 0) {
        result += "lu";
        result.AppendInt(static_cast<int32_t>(lowerToUpper));
    }
    return result;
}

bool RestoreCaseClash(KString& text)
{
    const int marker = text.Find(kCaseClashMarker);
    if (marker < 0)
        return false;
    const KString suffix = text.MidToEnd(marker);
    const uint32_t upperToLower = ReadMask(suffix, "ul");
    const uint32_t lowerToUpper = ReadMask(suffix, "lu");
    // Only the kept name changes: a mask from a file may mark any position.
    const int changeable = marker < 32 ? marker : 32;
    for (int k = 0; k < changeable; ++k) {
        if (upperToLower & PositionBit(k))
            text[k] = ToAsciiLower(text[k]);
    }
    for (int k = 0; k < changeable; ++k) {
        if (lowerToUpper & PositionBit(k))
            text[k] = ToAsciiUpper(text[k]);
    }
    text = text.Left(marker);
    return true;
}

bool FinishEncodedName(KRenamingClashTable& table, KName& name, KRenamingClash* exact, char symbol)
{
    if (exact) {
        // Put together in one copy, which the record takes over. A number
        // an earlier object's own name already ends in is passed over: the
        // names encoded must all differ.
        char suffix[32];
        KString numbered;
        do {
            ++exact->mCount;
            numbered.ConcatCopy(static_cast<size_t>(exact->mLength), exact->mName,
                                NumberClashSuffix(suffix, exact->mCount), suffix);
        } while (table.HasExact(numbered));
        name.SetCurrentName(std::move(numbered));
    }
    SetNameSpaceFromName(name, symbol);
    table.Register(name.GetCurrentName());
    return exact != nullptr;
}

void SetNameSpaceFromName(KName& name, char symbol)
{
    const KString& current = name.GetCurrentName();
    const int at = symbol ? current.ReverseFindChar(symbol) : -1;
    if (at >= 0)
        name.SetNameSpace(current.Left(at));
}

KRenamedClassMask::KRenamedClassMask()
{
    for (int classIndex = 0; classIndex < kRenamedClassCount; ++classIndex)
        mClasses[classIndex] = RenamedClass(classIndex);
}

unsigned KRenamedClassMask::Of(const KRudObject& object)
{
    const KRudClassId objectClass = object.GetRuntimeClassId();
    for (const KKnown& known : mKnown) {
        if (known.mRuntimeClass == objectClass)
            return known.mMask;
    }
    unsigned mask = 0;
    for (int classIndex = 0; classIndex < kRenamedClassCount; ++classIndex) {
        if (mClasses[classIndex].IsValid() && objectClass.IsA(mClasses[classIndex]))
            mask |= 1u << classIndex;
    }
    mKnown.push_back({objectClass, mask});
    return mask;
}

KRenamedObjects::KRenamedObjects(const KRudScene* scene) : mScene(scene)
{
    if (!scene)
        return;
    KRenamedClassMask classes;
    bool complete = true;
    KRudForEachSceneMember(*scene, [&](KRudObject& object) {
        const unsigned mask = classes.Of(object);
        for (int classIndex = 0; complete && classIndex < kRenamedClassCount; ++classIndex) {
            if ((mask >> classIndex & 1u) && mObjects[classIndex].Add(&object) < 0)
                complete = false;
        }
    });
    mGathered = complete;
}

int KRenamedObjects::GetCount(int classIndex) const
{
    if (classIndex < 0 || classIndex >= kRenamedClassCount)
        return 0;
    if (mGathered)
        return mObjects[classIndex].GetCount();
    const KRudClassId classId = RenamedClass(classIndex);
    return mScene && classId.IsValid()
               ? KRudProperty(mScene->GetRootProperty()).GetSrcObjectCountOfClass(classId)
               : 0;
}

KRudObject* KRenamedObjects::Get(int classIndex, int index) const
{
    if (classIndex < 0 || classIndex >= kRenamedClassCount)
        return nullptr;
    if (mGathered) {
        const KArrayTemplate<KRudObject*>& objects = mObjects[classIndex];
        return index >= 0 && index < objects.GetCount() ? objects[index] : nullptr;
    }
    const KRudClassId classId = RenamedClass(classIndex);
    return mScene && classId.IsValid()
               ? KRudProperty(mScene->GetRootProperty()).GetSrcObjectOfClass(classId, index)
               : nullptr;
}

void KRenamedObjects::PrefetchNamesAfter(int classIndex, int index) const
{
    // The text is asked for half as far ahead as the record it is read
    // from, which has had the steps between to arrive.
    constexpr int kAhead = 8;
    if (!mGathered || classIndex < 0 || classIndex >= kRenamedClassCount || index < 0)
        return;
    const KArrayTemplate<KRudObject*>& objects = mObjects[classIndex];
    if (index + kAhead < objects.GetCount())
        objects[index + kAhead]->PrefetchNameText();
    if (index + 2 * kAhead < objects.GetCount())
        objects[index + 2 * kAhead]->PrefetchName();
}

}  // namespace rudsdk_20102
