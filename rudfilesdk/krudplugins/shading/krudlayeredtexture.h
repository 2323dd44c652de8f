#ifndef RUDFILESDK_KRUDPLUGINS_SHADING_KRUDLAYEREDTEXTURE_H
#define RUDFILESDK_KRUDPLUGINS_SHADING_KRUDLAYEREDTEXTURE_H

// KRudLayeredTexture: a texture made of other textures.
//
// The layers are the textures connected as sources of the layered texture,
// in connection order, each with a blend mode (the values of
// KRudLayerElementTexture::EBlendMode; any non-negative int is kept). The
// class keeps one mode per source texture by watching its connections
// made through its own Src forms: a texture connected gets mode 0 at the
// end, a texture disconnected takes its mode with it.
//
// A texture in its own right, with the texture's properties; equality and
// copies look at the layers only as said below.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

class KRudLayeredTexture : public KRudTexture {
    KRUD_OBJECT_DECLARE(KRudLayeredTexture)

public:
    // False for an index with no mode or a negative mode.
    bool SetTextureBlendMode(int index, int mode);
    // False, with mode untouched, for an index with no mode.
    bool GetTextureBlendMode(int index, int& mode) const;

    // The same source textures (the same objects) in the same order with the
    // same modes; names and the texture's own state do not count.
    bool IsEqual(const KRudLayeredTexture& other) const;

    // KRudTexture::Copy; the blend modes stay.
    KRudLayeredTexture& Copy(const KRudLayeredTexture& other);
    // Type 1 only: an instance sharing this layered texture's properties.
    // Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudLayeredTexture* TypedClone(KRudObject* container, int cloneType) const;

    // Keeps the modes in step with the source textures, then the
    // object's own handling, whose answer it returns.
    bool ConnectNotify(const KRudConnectEvent& event) override;

protected:
    KRudLayeredTexture(KRudObjectRegistrar* manager, const char* name)
        : KRudTexture(manager, name)
    {
    }
    ~KRudLayeredTexture() override = default;

private:
    KArrayTemplate<int> mInputBlendModes;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_SHADING_KRUDLAYEREDTEXTURE_H
