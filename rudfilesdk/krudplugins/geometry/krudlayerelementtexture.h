#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTTEXTURE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTTEXTURE_H

// KRudLayerElementTexture: the textures of one texture channel of a layer,
// with how the channel's texture blends over what lies below it.
//
// The direct array holds texture pointers; a new element refers to them
// through indices (IndexToDirect). Its data type is "Texture" until a layer
// stores it in a channel, which gives it the channel's texture data type.

#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtemplate.h"

namespace rudsdk_20102 {

// Elements are taken from slabs in creation order, as a reader makes one
// per mesh (krudcreationorderslabs.h).
class KRudLayerElementTexture : public KRudLayerElementTemplate<KRudTexture*>,
                                public KRudCreationOrderAllocated<KRudLayerElementTexture> {
public:
    // Blend modes, written in files as "BlendMode" with the words
    // "Translucent", "Add", "Modulate", "Modulate2", "Over", "MaxBlend".
    enum EBlendMode { eTRANSLUCENT = 0, eADD = 1, eMODULATE = 2, eMODULATE2 = 3, eOVER = 4, eMAXBLEND = 5 };

    // Reference IndexToDirect, blend mode Translucent, alpha 1.
    static KRudLayerElementTexture* Create(KRudLayerContainer* owner, const char* name);

    EBlendMode GetBlendMode() const { return mBlendMode; }
    void SetBlendMode(EBlendMode mode) { mBlendMode = mode; }
    // The "TextureAlpha" of the channel.
    double GetAlpha() const { return mAlpha; }
    void SetAlpha(double alpha) { mAlpha = alpha; }

    // The arrays' size plus 12 for the blend mode and alpha.
    int GetMemorySize() override;

protected:
    KRudLayerElementTexture() { mReferenceMode = eINDEX_TO_DIRECT; }

private:
    EBlendMode mBlendMode = eTRANSLUCENT;
    double mAlpha = 1.0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTTEXTURE_H
