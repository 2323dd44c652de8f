/*
 * Holds a layer's elements in three slot arrays and creates, copies, clears and streams them by
 * element type. Plain types index mElements by type - 1, channels index mUVs and mTextures by type
 * - 13, and type 6 is routed to mUVs[0]. ReadEntry takes the slot's element, has
 * CreateLayerElementOfType make one if the slot is empty, and lets the element read its own
 * content. Writing and reading must visit the types in the same order, because each entry is
 * checked against the type expected next.
 */
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"

#include <cstdint>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"

namespace rudsdk_20102 {

namespace {

constexpr int kLastChannel = KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR;

// True for 13 to 28. KRudLayer's kFirstChannel and kChannelCount are private, so this free
// function takes its bounds from the enum; the two must agree, or type - kFirstChannel would leave
// the 16 channel slots.
bool IsChannel(int type)
{
    return type >= KRudLayerElement::eCHANNEL_DIFFUSE_COLOR && type <= kLastChannel;
}

// A new element of a plain type other than user data (11); null for others.
KRudLayerElement* NewPlainElement(int type, KRudLayerContainer* owner, const char* name)
{
    switch (type) {
    case KRudLayerElement::eNORMAL: return KRudLayerElementNormal::Create(owner, name);
    case KRudLayerElement::eBINORMAL: return KRudLayerElementBinormal::Create(owner, name);
    case KRudLayerElement::eTANGENT: return KRudLayerElementTangent::Create(owner, name);
    case KRudLayerElement::eMATERIAL: return KRudLayerElementMaterial::Create(owner, name);
    case KRudLayerElement::ePOLYGON_GROUP: return KRudLayerElementPolygonGroup::Create(owner, name);
    case KRudLayerElement::eUV: return KRudLayerElementUV::Create(owner, name);
    case KRudLayerElement::eVERTEX_COLOR: return KRudLayerElementVertexColor::Create(owner, name);
    case KRudLayerElement::eSMOOTHING: return KRudLayerElementSmoothing::Create(owner, name);
    // Both crease types share one class, so only the slot an element is stored in tells vertex
    // crease from edge crease.
    case KRudLayerElement::eVERTEX_CREASE:
    case KRudLayerElement::eEDGE_CREASE: return KRudLayerElementCrease::Create(owner, name);
    case KRudLayerElement::eVISIBILITY: return KRudLayerElementVisibility::Create(owner, name);
    default: return nullptr;
    }
}

// target = source for two elements of the same plain type (1..12 but 6
// and 11), whose item types the type fixes.
void CopyPlainElement(int type, KRudLayerElement& target, const KRudLayerElement& source)
{
    // The casts select the assignment of the template base, so one case serves several element
    // classes with the same item type. They are unchecked: both elements must really be of the
    // given type. CopyFrom passes the name when it creates the target.
    switch (type) {
    case KRudLayerElement::eNORMAL:
    case KRudLayerElement::eBINORMAL:
    case KRudLayerElement::eTANGENT:
        static_cast<KRudLayerElementTemplate<KRudVector4>&>(target) =
            static_cast<const KRudLayerElementTemplate<KRudVector4>&>(source);
        break;
    case KRudLayerElement::eMATERIAL:
        static_cast<KRudLayerElementTemplate<KRudSurfaceMaterial*>&>(target) =
            static_cast<const KRudLayerElementTemplate<KRudSurfaceMaterial*>&>(source);
        break;
    case KRudLayerElement::ePOLYGON_GROUP:
    case KRudLayerElement::eSMOOTHING:
        static_cast<KRudLayerElementTemplate<int>&>(target) = static_cast<const KRudLayerElementTemplate<int>&>(source);
        break;
    case KRudLayerElement::eVERTEX_COLOR:
        static_cast<KRudLayerElementTemplate<KRudColor>&>(target) =
            static_cast<const KRudLayerElementTemplate<KRudColor>&>(source);
        break;
    case KRudLayerElement::eVERTEX_CREASE:
    case KRudLayerElement::eEDGE_CREASE:
        static_cast<KRudLayerElementTemplate<double>&>(target) =
            static_cast<const KRudLayerElementTemplate<double>&>(source);
        break;
    case KRudLayerElement::eVISIBILITY:
        static_cast<KRudLayerElementTemplate<bool>&>(target) = static_cast<const KRudLayerElementTemplate<bool>&>(source);
        break;
    default: break;
    }
}

void ClearAndDestroy(KRudLayerElement* element)
{
    // Lets Clear pass every slot without testing it first.
    if (!element) return;
    element->Clear();
    element->Destroy();
}

// The && chain stops at the first failure, and an empty slot ends after its flag. An empty entry
// is thus 5 bytes, and a layer with no elements writes 12 + 2 * 16 = 44 entries, 220 bytes.
bool WriteEntry(KFile& stream, int type, KRudLayerElement* element)
{
    const int32_t type32 = type;
    const uint8_t filled = element ? 1 : 0;
    return stream.Write(&type32, sizeof type32) == sizeof type32 && stream.Write(&filled, 1) == 1 &&
           (!element || element->ContentWriteTo(stream));
}

// Reads a user-data entry that has no element to go into: its content is
// read into a field-less element that is then dropped.
bool SkipUserData(KFile& stream)
{
    KRudLayerElementUserData* skipped =
        KRudLayerElementUserData::Create(nullptr, "", 0, KArrayTemplate<KRudDataType>(), KArrayTemplate<const char*>());
    if (!skipped) return false;
    // The entry header carries no content length, so parsing the content is the way to bring the
    // stream to the next entry. The temporary element is destroyed whether or not the read
    // succeeds.
    const bool read = skipped->ContentReadFrom(stream);
    skipped->Destroy();
    return read;
}

}  // namespace

KRudLayer::KRudLayer(KRudLayerContainer* owner) : mOwner(owner) {}

KRudLayer::~KRudLayer()
{
    Clear();
}

// Takes a slot index (0 to 15), not a type, and does not check it. It is defined here because
// converting to the base class needs the complete KRudLayerElementUV, which the header only
// declares.
KRudLayerElement* KRudLayer::Uvs(int channel) const
{
    return mUVs[channel];
}

// clang-format off
KRudLayerElementNormal* KRudLayer::GetNormals() const { return static_cast<KRudLayerElementNormal*>(Plain(KRudLayerElement::eNORMAL)); }
// The downcasts in these getters are unchecked. They hold because each slot is filled only by a
// setter taking the matching class or by an element created for that same type.
KRudLayerElementBinormal* KRudLayer::GetBinormals() const { return static_cast<KRudLayerElementBinormal*>(Plain(KRudLayerElement::eBINORMAL)); }
KRudLayerElementTangent* KRudLayer::GetTangents() const { return static_cast<KRudLayerElementTangent*>(Plain(KRudLayerElement::eTANGENT)); }
KRudLayerElementMaterial* KRudLayer::GetMaterials() const { return static_cast<KRudLayerElementMaterial*>(Plain(KRudLayerElement::eMATERIAL)); }
KRudLayerElementPolygonGroup* KRudLayer::GetPolygonGroups() const { return static_cast<KRudLayerElementPolygonGroup*>(Plain(KRudLayerElement::ePOLYGON_GROUP)); }
KRudLayerElementVertexColor* KRudLayer::GetVertexColors() const { return static_cast<KRudLayerElementVertexColor*>(Plain(KRudLayerElement::eVERTEX_COLOR)); }
KRudLayerElementSmoothing* KRudLayer::GetSmoothing() const { return static_cast<KRudLayerElementSmoothing*>(Plain(KRudLayerElement::eSMOOTHING)); }
KRudLayerElementCrease* KRudLayer::GetVertexCrease() const { return static_cast<KRudLayerElementCrease*>(Plain(KRudLayerElement::eVERTEX_CREASE)); }
KRudLayerElementCrease* KRudLayer::GetEdgeCrease() const { return static_cast<KRudLayerElementCrease*>(Plain(KRudLayerElement::eEDGE_CREASE)); }
KRudLayerElementUserData* KRudLayer::GetUserData() const { return static_cast<KRudLayerElementUserData*>(Plain(KRudLayerElement::eUSER_DATA)); }
KRudLayerElementVisibility* KRudLayer::GetVisibility() const { return static_cast<KRudLayerElementVisibility*>(Plain(KRudLayerElement::eVISIBILITY)); }

// These setters do not destroy the element they replace; once overwritten, Clear no longer reaches
// it through this slot. Null empties the slot. An element should sit in one slot only, since Clear
// destroys the content of each slot in turn.
void KRudLayer::SetNormals(KRudLayerElementNormal* element) { mElements[KRudLayerElement::eNORMAL - 1] = element; }
void KRudLayer::SetBinormals(KRudLayerElementBinormal* element) { mElements[KRudLayerElement::eBINORMAL - 1] = element; }
void KRudLayer::SetTangents(KRudLayerElementTangent* element) { mElements[KRudLayerElement::eTANGENT - 1] = element; }
KRudLayerElementMaterial* KRudLayer::SetMaterials(KRudLayerElementMaterial* element) { mElements[KRudLayerElement::eMATERIAL - 1] = element; return element; }
KRudLayerElementPolygonGroup* KRudLayer::SetPolygonGroups(KRudLayerElementPolygonGroup* element) { mElements[KRudLayerElement::ePOLYGON_GROUP - 1] = element; return element; }
void KRudLayer::SetVertexColors(KRudLayerElementVertexColor* element) { mElements[KRudLayerElement::eVERTEX_COLOR - 1] = element; }
void KRudLayer::SetSmoothing(KRudLayerElementSmoothing* element) { mElements[KRudLayerElement::eSMOOTHING - 1] = element; }
void KRudLayer::SetVertexCrease(KRudLayerElementCrease* element) { mElements[KRudLayerElement::eVERTEX_CREASE - 1] = element; }
void KRudLayer::SetEdgeCrease(KRudLayerElementCrease* element) { mElements[KRudLayerElement::eEDGE_CREASE - 1] = element; }
void KRudLayer::SetUserData(KRudLayerElementUserData* element) { mElements[KRudLayerElement::eUSER_DATA - 1] = element; }
void KRudLayer::SetVisibility(KRudLayerElementVisibility* element) { mElements[KRudLayerElement::eVISIBILITY - 1] = element; }
// clang-format on

void KRudLayer::SetUVs(KRudLayerElementUV* element, int type)
{
    // Type 13 maps to index 0 and type 28 to index 15. Type 6 is not a channel and is ignored
    // here, so callers that mean the plain UVs must pass 13.
    if (IsChannel(type)) mUVs[type - kFirstChannel] = element;
}

void KRudLayer::SetTextures(int type, KRudLayerElementTexture* element)
{
    if (!IsChannel(type)) return;
    mTextures[type - kFirstChannel] = element;
    // The data type table is indexed like the slots, from 0 for type 13; type 15 takes entry 2.
    if (element) element->SetDataType(*KRudLayerElement::sTextureChannelDataTypes[type - kFirstChannel]);
}

KRudLayerElement* KRudLayer::GetLayerElementOfType(int type, bool uv) const
{
    // Plain types are tested first, so uv matters only for channels. Type 6 comes back from Plain
    // as channel 13's UVs, the same pointer that type 13 gives with uv set.
    if (type >= 1 && type <= kPlainTypeCount) return Plain(type);
    if (!IsChannel(type)) return nullptr;
    return uv ? Uvs(type - kFirstChannel) : mTextures[type - kFirstChannel];
}

KRudLayerElement* KRudLayer::CreateLayerElementOfType(int type, bool uv)
{
    // User data needs its field types and names at creation, which a bare type number cannot
    // supply, so the caller gets whatever the slot holds, possibly null.
    if (type == KRudLayerElement::eUSER_DATA) return Plain(type);
    // Type 6 must be caught before the plain path below: an element stored in mElements[5] would
    // never be found, as Plain reads mUVs[0] for that type.
    if (type == KRudLayerElement::eUV || (IsChannel(type) && uv)) {
        KRudLayerElementUV* element = KRudLayerElementUV::Create(mOwner, "");
        SetUVs(element, type == KRudLayerElement::eUV ? kFirstChannel : type);
        return element;
    }
    if (IsChannel(type)) {
        KRudLayerElementTexture* element = KRudLayerElementTexture::Create(mOwner, "");
        SetTextures(type, element);
        return element;
    }
    KRudLayerElement* element = NewPlainElement(type, mOwner, "");
    // The null test also guards the index: a type such as 0 or 29 yields no element, so mElements
    // is not touched out of range.
    if (element) mElements[type - 1] = element;
    return element;
}

KArrayTemplate<int> KRudLayer::GetUVSetChannels() const
{
    KArrayTemplate<int> channels;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        // Adds the channel's type, not its index: filled slots 0 and 2 give 13 and 15.
        if (mUVs[channel]) channels.Add(kFirstChannel + channel);
    }
    return channels;
}

void KRudLayer::Clear()
{
    for (int type = 1; type <= kPlainTypeCount; ++type) {
        if (type == KRudLayerElement::eUV) continue;  // channel 13's UVs, cleared below
        ClearAndDestroy(mElements[type - 1]);
        // Emptying the slots lets Clear run again, as the destructor does after an explicit call,
        // without destroying an element twice.
        mElements[type - 1] = nullptr;
    }
    for (int channel = 0; channel < kChannelCount; ++channel) {
        ClearAndDestroy(mUVs[channel]);
        ClearAndDestroy(mTextures[channel]);
        mUVs[channel] = nullptr;
        mTextures[channel] = nullptr;
    }
}

int KRudLayer::GetMemorySize()
{
    int size = static_cast<int>(sizeof(KRudLayer));
    for (int type = 1; type <= kPlainTypeCount; ++type) {
        // For type 6 Plain returns mUVs[0], which the channel loop below adds again.
        if (KRudLayerElement* element = Plain(type)) size += element->GetMemorySize();
    }
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (mUVs[channel]) size += mUVs[channel]->GetMemorySize();
        if (mTextures[channel]) size += mTextures[channel]->GetMemorySize();
    }
    return size;
}

void KRudLayer::CopyFrom(const KRudLayer& other, KRudSdkManager*)
{
    // Without this test, copying a layer onto itself would destroy the source elements in Clear
    // before they could be read.
    if (&other == this) return;
    Clear();
    for (int type = 1; type <= kPlainTypeCount; ++type) {
        const KRudLayerElement* source = other.Plain(type);
        if (!source || type == KRudLayerElement::eUV) continue;
        KRudLayerElement* copy = nullptr;
        if (type == KRudLayerElement::eUSER_DATA) {
            // This form of Create takes the fields from the source element but no name, so the
            // name is set afterwards.
            copy = KRudLayerElementUserData::Create(mOwner, *static_cast<const KRudLayerElementUserData*>(source));
            if (copy) copy->SetName(source->GetName().Buffer());
        } else {
            // A failed creation leaves the slot null and the copy goes on with the next type;
            // nothing is reported to the caller.
            copy = NewPlainElement(type, mOwner, source->GetName().Buffer());
            if (copy) CopyPlainElement(type, *copy, *source);
        }
        mElements[type - 1] = copy;
    }
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (const KRudLayerElementTexture* source = other.mTextures[channel]) {
            KRudLayerElementTexture* copy = KRudLayerElementTexture::Create(mOwner, source->GetName().Buffer());
            if (copy) {
                static_cast<KRudLayerElementTemplate<KRudTexture*>&>(*copy) = *source;
                // The assignment above runs on the template base only, so blend mode and alpha are
                // carried over one by one.
                copy->SetBlendMode(source->GetBlendMode());
                copy->SetAlpha(source->GetAlpha());
            }
            // Going through SetTextures also gives the copy the channel's data type; a null copy
            // just leaves the slot empty.
            SetTextures(kFirstChannel + channel, copy);
        }
        if (const KRudLayerElementUV* source = other.mUVs[channel]) {
            KRudLayerElementUV* copy = KRudLayerElementUV::Create(mOwner, source->GetName().Buffer());
            if (copy) static_cast<KRudLayerElementTemplate<KRudVector2>&>(*copy) = *source;
            // Filling index 0 here also provides the copy's plain UVs, which is why the loop over
            // plain types skips type 6.
            mUVs[channel] = copy;
        }
    }
}

bool KRudLayer::ContentWriteTo(KFile& stream) const
{
    // Channel 13's UVs are written twice, once as type 6 and once as the second entry of type 13.
    for (int type = 1; type <= kLastChannel; ++type) {
        if (!IsChannel(type)) {
            if (!WriteEntry(stream, type, Plain(type))) return false;
            continue;
        }
        if (!WriteEntry(stream, type, GetTextures(type)) || !WriteEntry(stream, type, GetUVs(type))) return false;
    }
    return true;
}

bool KRudLayer::ReadEntry(KFile& stream, int type, bool uv)
{
    int32_t type32 = 0;
    uint8_t filled = 0;
    if (stream.Read(&type32, sizeof type32) != sizeof type32 || stream.Read(&filled, 1) != 1) return false;
    // A type other than the expected one, or a flag above 1, means the stream is not at an entry
    // of this slot, so reading stops before any element is changed by it.
    if (type32 != type || filled > 1) return false;
    // An empty entry leaves the slot as it is, so an element already there survives. Call Clear
    // first if the layer must end up matching the stream exactly.
    if (!filled) return true;
    KRudLayerElement* element = GetLayerElementOfType(type, uv);
    if (!element) element = CreateLayerElementOfType(type, uv);
    // Only user data may lack an element here, and its content is read past. For any other type a
    // null means creation failed, and the whole read fails with it.
    if (!element) return type == KRudLayerElement::eUSER_DATA && SkipUserData(stream);
    return element->ContentReadFrom(stream);
}

bool KRudLayer::ContentReadFrom(KFile& stream)
{
    // On failure the elements read so far stay in their slots. On an empty layer, the type 6 entry
    // creates the element in mUVs[0], and the later UV entry of type 13 finds it and reads into
    // the same element.
    for (int type = 1; type <= kLastChannel; ++type) {
        if (!IsChannel(type)) {
            if (!ReadEntry(stream, type, false)) return false;
            continue;
        }
        // Textures come before UVs, as in ContentWriteTo. Both entries carry the same type number,
        // so the check in ReadEntry would not notice a swapped order.
        if (!ReadEntry(stream, type, false) || !ReadEntry(stream, type, true)) return false;
    }
    return true;
}

}  // namespace rudsdk_20102
