#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYER_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYER_H

// KRudLayer: one numbered layer of a geometry, a fixed set of slots, one
// per layer element type (KRudLayerElement::ELayerElementType).
//
// Types 1 to 12 have a slot each; every texture channel (13 to 28) has two,
// the channel's textures and its UVs. The plain UV slot (type 6) is not a
// slot of its own: it is channel 13's UV slot, so the two always agree.
//
// Setters store the pointer as given. The layer does not count references,
// but Clear and the destructor destroy every element the slots hold. The
// elements themselves belong to the layer's container (their owner), which
// creates them for the layer.

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KFile;
class KRudLayerContainer;
class KRudLayerElement;
class KRudLayerElementBinormal;
class KRudLayerElementCrease;
class KRudLayerElementMaterial;
class KRudLayerElementNormal;
class KRudLayerElementPolygonGroup;
class KRudLayerElementSmoothing;
class KRudLayerElementTangent;
class KRudLayerElementTexture;
class KRudLayerElementUserData;
class KRudLayerElementUV;
class KRudLayerElementVertexColor;
class KRudLayerElementVisibility;
class KRudSdkManager;

class KRudLayer {
public:
    explicit KRudLayer(KRudLayerContainer* owner);
    // Clear.
    virtual ~KRudLayer();
    // The layer object plus every filled slot's element; the plain UV slot
    // and channel 13's UV count as two entries.
    virtual int GetMemorySize();

    KRudLayerContainer* GetOwner() const { return mOwner; }

    KRudLayerElementNormal* GetNormals() const;
    KRudLayerElementBinormal* GetBinormals() const;
    KRudLayerElementTangent* GetTangents() const;
    KRudLayerElementMaterial* GetMaterials() const;
    KRudLayerElementPolygonGroup* GetPolygonGroups() const;
    KRudLayerElementVertexColor* GetVertexColors() const;
    KRudLayerElementSmoothing* GetSmoothing() const;
    KRudLayerElementCrease* GetVertexCrease() const;
    KRudLayerElementCrease* GetEdgeCrease() const;
    KRudLayerElementUserData* GetUserData() const;
    KRudLayerElementVisibility* GetVisibility() const;

    void SetNormals(KRudLayerElementNormal* element);
    void SetBinormals(KRudLayerElementBinormal* element);
    void SetTangents(KRudLayerElementTangent* element);
    KRudLayerElementMaterial* SetMaterials(KRudLayerElementMaterial* element);
    KRudLayerElementPolygonGroup* SetPolygonGroups(KRudLayerElementPolygonGroup* element);
    void SetVertexColors(KRudLayerElementVertexColor* element);
    void SetSmoothing(KRudLayerElementSmoothing* element);
    void SetVertexCrease(KRudLayerElementCrease* element);
    void SetEdgeCrease(KRudLayerElementCrease* element);
    void SetUserData(KRudLayerElementUserData* element);
    void SetVisibility(KRudLayerElementVisibility* element);

    // The UV or texture slot of a texture channel (13..28); null for any
    // other type.
    KRudLayerElementUV* GetUVs(int type = 13) const
    {
        return type >= kFirstChannel && type < kFirstChannel + kChannelCount ? mUVs[type - kFirstChannel] : nullptr;
    }
    KRudLayerElementTexture* GetTextures(int type) const
    {
        return type >= kFirstChannel && type < kFirstChannel + kChannelCount ? mTextures[type - kFirstChannel]
                                                                             : nullptr;
    }
    // Store a channel's slot; other types are ignored. Channel 13's UVs are
    // also the plain UVs. A texture element stored in a channel takes the
    // channel's texture data type.
    void SetUVs(KRudLayerElementUV* element, int type = 13);
    void SetTextures(int type, KRudLayerElementTexture* element);

    // Types 1..12 the plain slot (whatever uv says); channels the UV slot
    // with uv, else the texture slot; null otherwise.
    KRudLayerElement* GetLayerElementOfType(int type, bool uv = false) const;
    // A new element of the type (channels: UVs with uv, else textures),
    // owned by the layer's container, stored in its slot in place of any
    // element there (which is not destroyed). Type 11 creates nothing and
    // returns the user-data slot; unknown types give null.
    KRudLayerElement* CreateLayerElementOfType(int type, bool uv = false);
    // The channels (13..28) whose UV slot is filled, in increasing order.
    KArrayTemplate<int> GetUVSetChannels() const;

    // Clears and destroys every element in the slots; every slot ends empty.
    void Clear();
    // Clear, then copies of other's elements owned by this layer's
    // container. The manager is not used.
    void CopyFrom(const KRudLayer& other, KRudSdkManager* manager = nullptr);

    // The layer's record in a geometry's content stream: for each type 1 to
    // 28 (channels twice, textures then UVs) an int32 type, a byte 1 or 0
    // for a filled or empty slot, and a filled slot's element content.
    // Reading fills the existing elements or creates them; a user-data
    // entry that finds no element is read past. False on a short read or
    // write, an entry of an unexpected type, or an element that fails.
    bool ContentWriteTo(KFile& stream) const;
    bool ContentReadFrom(KFile& stream);

    KRudLayer(const KRudLayer&) = delete;
    KRudLayer& operator=(const KRudLayer&) = delete;

private:
    static constexpr int kPlainTypeCount = 12;
    static constexpr int kFirstChannel = 13;
    static constexpr int kChannelCount = 16;

    // The element of a plain type (1..12).
    KRudLayerElement* Plain(int type) const { return type == 6 ? Uvs(0) : mElements[type - 1]; }
    KRudLayerElement* Uvs(int channel) const;
    // One stream entry of the type, read into the UV or texture slot of a
    // channel as uv says.
    bool ReadEntry(KFile& stream, int type, bool uv);

    KRudLayerContainer* mOwner;
    KRudLayerElement* mElements[kPlainTypeCount] = {};  // types 1..12; [5] unused (channel 13's UVs)
    KRudLayerElementUV* mUVs[kChannelCount] = {};
    KRudLayerElementTexture* mTextures[kChannelCount] = {};
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYER_H
