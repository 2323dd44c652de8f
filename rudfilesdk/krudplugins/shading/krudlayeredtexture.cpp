/*
 * Keeps an array of blend modes parallel to the texture's source textures, where position i in one
 * belongs to position i in the other. ConnectNotify grows and shrinks the array as sources come
 * and go, and the accessors and IsEqual read it by that shared index. The setter never extends the
 * array, so a texture must be connected before its mode can be set.
 */
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"

namespace rudsdk_20102 {

KRudClassId KRudLayeredTexture::ClassId;

bool KRudLayeredTexture::SetTextureBlendMode(int index, int mode)
{
    if (index < 0 || index >= mInputBlendModes.GetCount() || mode < 0)
        return false;
    mInputBlendModes[index] = mode;
    return true;
}

bool KRudLayeredTexture::GetTextureBlendMode(int index, int& mode) const
{
    if (index < 0 || index >= mInputBlendModes.GetCount())
        return false;
    mode = mInputBlendModes[index];
    return true;
}

bool KRudLayeredTexture::IsEqual(const KRudLayeredTexture& other) const
{
    const int count = GetSrcObjectCount<KRudTexture>(this);
    if (count != GetSrcObjectCount<KRudTexture>(&other))
        return false;
    for (int index = 0; index < count; ++index) {
        int mode = 0;
        int otherMode = 0;
        // A source with no stored mode on either side makes the result false.
        if (GetSrcObject<KRudTexture>(this, index) != GetSrcObject<KRudTexture>(&other, index) ||
            !GetTextureBlendMode(index, mode) || !other.GetTextureBlendMode(index, otherMode) ||
            mode != otherMode)
            return false;
    }
    return true;
}

KRudLayeredTexture& KRudLayeredTexture::Copy(const KRudLayeredTexture& other)
{
    KRudTexture::Copy(other);
    return *this;
}

KRudObject* KRudLayeredTexture::Clone(KRudObject* container, int cloneType) const
{
    return cloneType == 1 ? KRudNewClone(*this, GetClassId(), container, cloneType) : nullptr;
}

KRudLayeredTexture* KRudLayeredTexture::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

bool KRudLayeredTexture::ConnectNotify(const KRudConnectEvent& event)
{
    const bool result = KRudTexture::ConnectNotify(event);
    // Only events where this texture is the destination, through its own root property, touch the
    // modes.
    if (event.mDirection != KRudConnectEvent::eASKED_OF_DESTINATION ||
        event.mDst.GetHandle() != GetRootProperty())
        return result;
    const KRudTexture* texture = KRudCast<KRudTexture>(event.mSrc.GetRudObject());
    if (!texture || texture == this || event.mSrc.GetHandle() != texture->GetRootProperty())
        return result;

    if (event.mType == KRudConnectEvent::eCONNECTED) {
        // The count must already include the new texture. With modes 3, 5 and a third texture
        // connected, one entry is added, giving 3, 5, 0.
        const int count = GetSrcObjectCount<KRudTexture>(this);
        if (mInputBlendModes.GetCount() < count)
            mInputBlendModes.Add(0);
        SetTextureBlendMode(count - 1, 0);
    } else if (event.mType == KRudConnectEvent::eDISCONNECTING) {
        // The texture must still be listed as a source here, since its index finds the mode to
        // drop: removing index 1 from 3, 5, 7 leaves 3, 7.
        for (int index = GetSrcObjectCount<KRudTexture>(this) - 1; index >= 0; --index) {
            if (GetSrcObject<KRudTexture>(this, index) == texture) {
                if (index < mInputBlendModes.GetCount())
                    mInputBlendModes.RemoveAt(index);
                break;
            }
        }
    }
    return result;
}

}  // namespace rudsdk_20102
