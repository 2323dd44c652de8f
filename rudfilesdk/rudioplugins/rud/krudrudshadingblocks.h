// Internal header of the RUD plug-in: what the RUD readers' texture blocks
// store alike, and the media names that cameras and lights resolve once
// every texture is read.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDSHADINGBLOCKS_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDSHADINGBLOCKS_H

#include "rudfilesdk/krudplugins/krudtexture.h"

namespace rudsdk_20102 {

class KRud;
class KRudScene;
class KStringList;

// A texture's alpha source by its "Texture_Alpha_Source" word (none for an
// unknown one), and the word of an alpha source ("None" for an unknown
// one).
KRudTexture::EAlphaSource KRudAlphaSourceOf(const KString& word);
const char* KRudAlphaSourceWord(int source);

// The fields that follow a texture's properties: "ModelUVTranslation" and
// "ModelUVScaling" (U, V), "Texture_Alpha_Source" ("RGB_Intensity",
// "Alpha_Black", else none) and "Cropping" (the four members in order).
void KRudReadTextureTail(KRud& rud, KRudTexture& texture);

// Every camera node of the scene whose background media name is one of
// mediaNames gets the file name at the same position as its background
// file name, and every light node whose "FileName" is one of them that file
// name in its place. An empty name names no media.
void KRudApplyMediaFileNames(KRudScene& scene, const KStringList& mediaNames,
                             const KStringList& fileNames);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDSHADINGBLOCKS_H
