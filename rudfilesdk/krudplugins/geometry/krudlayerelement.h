#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENT_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENT_H

// KRudLayerElement: one data channel of a geometry layer.
//
// An element holds values (normals, UVs, colours, material or texture
// pointers ...) in a direct array and integers into them in an index
// array (KRudLayerElementTemplate). Two modes say how they attach to the
// geometry:
//
//   mapping    0 none, 1 one value per control point, 2 per polygon vertex
//              (in polygon order), 3 per polygon, 4 per edge, 5 one for all;
//   reference  0 Direct: the n-th mapped place uses direct item n;
//              1 Index: the index array alone (for materials and textures
//              the indices refer to the node's connected objects);
//              2 IndexToDirect: the n-th mapped place uses direct item
//              index[n].
//
// A layer keeps one element per element type (ELayerElementType): types 1
// to 12 are the plain channels, 13 to 28 the sixteen texture channels, each
// named after the material property it feeds. Elements are not objects of
// the object model: the layer container that owns them keeps them in its
// element list (see krudlayercontainerhooks.h) and deletes what is left of
// them when it ends.
//
// Content stream (little-endian int32 values): direct count c, c raw items;
// index count k, k ints; mapping mode; reference mode; name length n and n
// name bytes without terminator. Items are written as they lie in memory;
// pointer items (materials, textures, user-data arrays) are written as their
// values, of the platform's pointer size, so such a stream is only
// meaningful in the run that wrote it.

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KFile;
class KRudDataType;
class KRudLayerContainer;
class KRudLayerElementArray;

class KRudLayerElement {
public:
    enum EMappingMode {
        eNONE = 0,
        eBY_CONTROL_POINT = 1,
        eBY_POLYGON_VERTEX = 2,
        eBY_POLYGON = 3,
        eBY_EDGE = 4,
        eALL_SAME = 5
    };
    enum EReferenceMode { eDIRECT = 0, eINDEX = 1, eINDEX_TO_DIRECT = 2 };

    enum ELayerElementType {
        eNORMAL = 1,
        eBINORMAL = 2,
        eTANGENT = 3,
        eMATERIAL = 4,
        ePOLYGON_GROUP = 5,
        eUV = 6,
        eVERTEX_COLOR = 7,
        eSMOOTHING = 8,
        eVERTEX_CREASE = 9,
        eEDGE_CREASE = 10,
        eUSER_DATA = 11,
        eVISIBILITY = 12,
        // Texture channels; channel 13 is also the layer's main UV channel.
        eCHANNEL_DIFFUSE_COLOR = 13,
        eCHANNEL_DIFFUSE_FACTOR = 14,
        eCHANNEL_EMISSIVE_COLOR = 15,
        eCHANNEL_EMISSIVE_FACTOR = 16,
        eCHANNEL_AMBIENT_COLOR = 17,
        eCHANNEL_AMBIENT_FACTOR = 18,
        eCHANNEL_SPECULAR_COLOR = 19,
        eCHANNEL_SPECULAR_FACTOR = 20,
        eCHANNEL_SHININESS_EXPONENT = 21,
        eCHANNEL_NORMAL_MAP = 22,
        eCHANNEL_BUMP = 23,
        eCHANNEL_TRANSPARENT_COLOR = 24,
        eCHANNEL_TRANSPARENCY_FACTOR = 25,
        eCHANNEL_REFLECTION_COLOR = 26,
        eCHANNEL_REFLECTION_FACTOR = 27,
        eCHANNEL_DISPLACEMENT_COLOR = 28
    };

    // Channel i is element type eCHANNEL_DIFFUSE_COLOR + i.
    static constexpr int kTextureChannelCount = 16;
    // The material property each channel feeds ("DiffuseColor" ...).
    static const char* const sTextureChannelNames[kTextureChannelCount];
    // The data type a texture element of each channel takes in a layer
    // ("Diffuse", "DiffuseFactor" ...): handles of the global data type set.
    static const KRudDataType* const sTextureChannelDataTypes[kTextureChannelCount];

    // Empties the element's data; true when done.
    virtual bool Clear();
    virtual ~KRudLayerElement();
    // Leaves the old owner's element list and joins the new one's; null
    // leaves the element without an owner.
    virtual void SetOwner(KRudLayerContainer* owner);
    // Bytes of the element's data.
    virtual int GetMemorySize();
    // The content stream (above); false on the first short write or read, or
    // on a value the stream cannot hold (negative or oversized counts and
    // lengths, unknown modes), leaving what was read before in place.
    virtual bool ContentWriteTo(KFile& stream);
    virtual bool ContentReadFrom(KFile& stream);

    // Takes the element off its owner's list and deletes it.
    void Destroy();

    EMappingMode GetMappingMode() const { return mMappingMode; }
    void SetMappingMode(EMappingMode mode) { mMappingMode = mode; }
    EReferenceMode GetReferenceMode() const { return mReferenceMode; }
    void SetReferenceMode(EReferenceMode mode) { mReferenceMode = mode; }
    const KString& GetName() const { return mName; }
    void SetName(const char* name) { mName = name ? name : ""; }
    // The undefined data type while none is set.
    const KRudDataType& GetDataType() const;
    // A handle of the global data type set (not owned).
    void SetDataType(const KRudDataType& type) { mDataType = &type; }
    KRudLayerContainer* GetOwner() const { return mOwner; }

    KRudLayerElement(const KRudLayerElement&) = delete;
    KRudLayerElement& operator=(const KRudLayerElement&) = delete;

protected:
    KRudLayerElement() = default;

    // The content stream over the element's two arrays.
    bool WriteContent(KFile& stream, KRudLayerElementArray& direct, KRudLayerElementArray& index);
    bool ReadContent(KFile& stream, KRudLayerElementArray& direct, KRudLayerElementArray& index);

    EMappingMode mMappingMode = eNONE;
    EReferenceMode mReferenceMode = eDIRECT;

private:
    KString mName;
    const KRudDataType* mDataType = nullptr;
    KRudLayerContainer* mOwner = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENT_H
