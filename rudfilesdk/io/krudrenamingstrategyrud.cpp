#include "rudfilesdk/io/krudrenamingstrategyrud.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "rudfilesdk/io/internal/krudnameclash.h"
#include "rudfilesdk/io/internal/krudscenemembers.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"

namespace rudsdk_20102 {

namespace {

// True when name may end in a clash suffix: it holds "_ncl1_" or "_ncl2_",
// or a ")" past its first two characters. Most names hold none of these and
// are left as they are without a copy.
bool MayHoldClashSuffix(const char* name)
{
    for (const char* c = name; *c; ++c) {
        if (*c == ')' && c - name > 1)
            return true;
        if (*c == '_' && c[1] == 'n' && c[2] == 'c' && c[3] == 'l' && (c[4] == '1' || c[4] == '2') &&
            c[5] == '_')
            return true;
    }
    return false;
}

// name without its clash suffixes into decoded; false, leaving decoded
// alone, when it has none.
bool DecodeClashSuffixes(const char* name, KString& decoded)
{
    if (!MayHoldClashSuffix(name))
        return false;
    KString text(name);
    const bool numbered = KRudRenamingStrategyBase::RemoveNumberClashSuffix(text);
    const bool cased = KRudRenamingStrategyBase::RestoreCaseClash(text);
    if (numbered || cased)
        decoded = text;
    return numbered || cased;
}

// A case-clash mask marks the first 32 characters of a name.
constexpr int kMaskedCharacters = 32;

// Whether text holds a clash marker at position.
bool HoldsMarkerAt(const KString& text, int position)
{
    const char* at = text.Buffer() + position;
    return std::strncmp(at, kNumberClashMarker, std::strlen(kNumberClashMarker)) == 0 ||
           std::strncmp(at, kCaseClashMarker, std::strlen(kCaseClashMarker)) == 0;
}

// name with the first letter of every marker that meets it in name +
// "_ncl1_" raised to upper case, as far as a mask reaches ("_Ncl1_" is no
// marker); the positions raised in raised. Decoding then finds the first
// marker after the name.
KString RaiseMarkerLetters(const KString& name, uint32_t& raised)
{
    KString text = name;
    text += kNumberClashMarker;
    raised = 0;
    for (int at = 0; at < name.GetLen(); ++at) {
        const int letter = at + 1;
        if (letter < kMaskedCharacters && HoldsMarkerAt(text, at)) {
            text[letter] = static_cast<char>(text[letter] - 'a' + 'A');
            raised |= uint32_t{1} << letter;
        }
    }
    return text.Left(name.GetLen());
}

}  // namespace

// The abstract operations have one behaviour, shared by both strategies.
bool KRudRenamingStrategyBase::DecodeScene(KRudScene* scene)
{
    if (!scene)
        return false;
    // Decoding a name neither reads nor changes anything the other names
    // depend on: every member is decoded in one walk, once per renamed
    // class it falls into, as the walk class by class would.
    bool renamed = false;
    KRenamedClassMask classes;
    KString decoded;
    KRudForEachSceneMember(*scene, [&](KRudObject& object) {
        for (unsigned mask = classes.Of(object); mask != 0; mask &= mask - 1) {
            if (DecodeClashSuffixes(object.GetName(), decoded)) {
                object.SetName(decoded.Buffer());
                renamed = true;
            }
            // A decoded name is given without a name space.
            if (!object.GetNameSpaceOnly().IsEmpty())
                object.SetNameSpace(KString());
        }
        // A texture that plays a video took the video's name, as the file
        // gives it, for its media name: it follows the video's decoding,
        // or the next write would name the media by the encoded name.
        KRudTexture* texture = KRudCast<KRudTexture>(&object);
        if (texture && KRudObject::GetSrcObjectCount<KRudVideo>(texture) > 0 &&
            DecodeClashSuffixes(texture->GetMediaName().Buffer(), decoded))
            texture->SetMediaName(decoded.Buffer());
    });
    return renamed;
}

bool KRudRenamingStrategyBase::EncodeScene(KRudScene* scene)
{
    bool renamed = false;
    const KRenamedObjects objects(scene);
    for (int classIndex = 0; classIndex < kRenamedClassCount; ++classIndex) {
        renamed = RenameObjectsOfClass(objects, classIndex,
                                       [this](const KRudObject& object, KName& name) {
                                           if (!HoldsReservedName(object))
                                               return EncodeName(name);
                                           SetNameSpaceFromName(name, mNameSpaceSymbol);
                                           return false;
                                       }) ||
                  renamed;
    }
    return renamed;
}

bool KRudRenamingStrategyBase::DecodeName(KName& name)
{
    KString decoded;
    if (!DecodeClashSuffixes(name.GetCurrentName().Buffer(), decoded))
        return false;
    name.SetCurrentName(decoded.Buffer());
    return true;
}

bool KRudRenamingStrategyBase::EncodeName(KName& name)
{
    const KString given = name.GetCurrentName();
    KRenamingClash* earlier = mClashTable.FindExact(given);
    KString decoded;
    if (!earlier && !DecodeClashSuffixes(given.Buffer(), decoded))
        return FinishEncodedName(mClashTable, name, nullptr, mNameSpaceSymbol);
    if (!earlier) {
        // Numbered as the first of its name: a later equal name follows.
        mClashTable.Register(given);
        earlier = mClashTable.FindExact(given);
    }
    uint32_t raised = 0;
    const KString kept = RaiseMarkerLetters(given, raised);
    KString caseSuffix;
    if (raised != 0) {
        caseSuffix = kCaseClashMarker;
        caseSuffix += "ul";
        caseSuffix.AppendInt(static_cast<int32_t>(raised));
    }
    // A number an earlier name already took is passed over.
    KString encoded;
    do {
        encoded = kept;
        AppendNumberClashSuffix(encoded, ++earlier->mCount);
        encoded += caseSuffix;
    } while (mClashTable.HasExact(encoded));
    if (!DecodeClashSuffixes(encoded.Buffer(), decoded) || decoded != given)
        mUncarried.push_back({given, decoded});
    name.SetCurrentName(std::move(encoded));
    FinishEncodedName(mClashTable, name, nullptr, mNameSpaceSymbol);
    return true;
}

KRudRenamingStrategyBase::~KRudRenamingStrategyBase() { KRudRenamingStrategyBase::Clear(); }

void KRudRenamingStrategyBase::Clear()
{
    mClashTable.Clear();
    mHolders.clear();
    mUncarried.clear();
}

void KRudRenamingStrategyBase::ReserveName(const char* name, const KRudObject* holder)
{
    const KString reserved(name ? name : "");
    if (!mClashTable.HasExact(reserved))
        mClashTable.Register(reserved);
    if (holder)
        mHolders.push_back(holder);
}

bool KRudRenamingStrategyBase::HoldsReservedName(const KRudObject& object) const
{
    return std::find(mHolders.begin(), mHolders.end(), &object) != mHolders.end();
}

bool KRudRenamingStrategyBase::RemoveNumberClashSuffix(KString& text)
{
    int cut = text.Find(kNumberClashMarker);
    const int caseMarker = text.Find(kCaseClashMarker);
    if (cut < 0) {
        const int close = text.ReverseFindChar(')');
        if (close <= 1)
            return false;
        cut = text.ReverseFindChar('(');
        if (cut < 0)
            return false;
        for (int i = cut + 1; i < close; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
        }
    }
    text = caseMarker > cut ? text.Left(cut) + text.MidToEnd(caseMarker) : text.Left(cut);
    return true;
}

bool KRudRenamingStrategyBase::RestoreCaseClash(KString& text)
{
    return ::rudsdk_20102::RestoreCaseClash(text);
}

bool KRudRenamingStrategyBase::AddNumberClashSuffix(KString& text, int n)
{
    AppendNumberClashSuffix(text, n);
    return true;
}

bool KRudRenamingStrategyRud5::DecodeScene(KRudScene* scene) { return KRudRenamingStrategyBase::DecodeScene(scene); }
bool KRudRenamingStrategyRud5::EncodeScene(KRudScene* scene) { return KRudRenamingStrategyBase::EncodeScene(scene); }
bool KRudRenamingStrategyRud5::DecodeName(KName& name) { return KRudRenamingStrategyBase::DecodeName(name); }
bool KRudRenamingStrategyRud5::EncodeName(KName& name) { return KRudRenamingStrategyBase::EncodeName(name); }

bool KRudRenamingStrategyRud6::DecodeScene(KRudScene* scene) { return KRudRenamingStrategyBase::DecodeScene(scene); }
bool KRudRenamingStrategyRud6::EncodeScene(KRudScene* scene) { return KRudRenamingStrategyBase::EncodeScene(scene); }
bool KRudRenamingStrategyRud6::DecodeName(KName& name) { return KRudRenamingStrategyBase::DecodeName(name); }
bool KRudRenamingStrategyRud6::EncodeName(KName& name) { return KRudRenamingStrategyBase::EncodeName(name); }

}  // namespace rudsdk_20102
