// Internal header of the RUD plug-in: what the RUD readers' texture blocks
// store alike, and the media names that cameras and lights resolve once
// every texture is read.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSHADINGBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSHADINGBLOCKS_H

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

class KRud;
class KRudBindingTableBase;
class KRudDocument;
class KRudLayeredTexture;
class KRudPropertyBlockReader;
class KRudScene;
class KRudThumbnail;
class KRudVideo;
class KStringList;

// A texture's alpha source by its "Texture_Alpha_Source" word (none for an
// unknown one), and the word of an alpha source ("None" for an unknown
// one).
KRudTexture::EAlphaSource KRudAlphaSourceOf(const KString& word);
const char* KRudAlphaSourceWord(int source);

// "TextureName" (prefix dropped) as the texture's name, "FileName",
// "RelativeFilename", "Media" (prefix dropped), the property block with
// the flags, then the tail below.
void KRudReadTexture(KRud& rud, KRudPropertyBlockReader& properties, KRudTexture& texture);

// The fields that follow a texture's properties: "ModelUVTranslation" and
// "ModelUVScaling" (U, V), "Texture_Alpha_Source" ("RGB_Intensity",
// "Alpha_Black", else none) and "Cropping" (the four members in order).
void KRudReadTextureTail(KRud& rud, KRudTexture& texture);

// "Version", "Format", "Size", "ImageEncoding" (not used) and, with a size,
// "ImageData" (as many bytes as the image holds; missing ones 0), then the
// property block with the flags. True when it had a property block and a
// size.
bool KRudReadThumbnailObject(KRud& rud, KRudPropertyBlockReader& properties,
                             KRudThumbnail& thumbnail);

// What binding operators and tables hold: "Version", the property block
// with the flags, and one entry per "Entry" field of four texts (source,
// its entry type, destination, its entry type). A field of other values
// adds no entry, and the read returns false with the cause on rud's error.
bool KRudReadBindingOperator(KRud& rud, KRudPropertyBlockReader& properties,
                             KRudBindingTableBase& table);

// The "BlendModes" of one read's layered textures, kept for their layers:
// the layers are the textures connected to a layered texture, and each
// connection gives its layer mode 0.
class KRudLayeredTextureBlendModes {
public:
    // "Version", "BlendModes" (a mode outside 0..4 kept as 0), the property
    // block with the flags. False without a property block.
    bool Read(KRud& rud, KRudPropertyBlockReader& properties, KRudLayeredTexture& texture);
    // Once the connections are read: the kept modes go to the textures'
    // layers, in order; modes past the layers are dropped. Nothing is kept
    // afterwards.
    void Apply();
    void Clear();

private:
    struct KRange {
        KRudLayeredTexture* mTexture;
        int mFirst;
        int mCount;
    };
    KArrayTemplate<KRange> mRanges;
    KArrayTemplate<int> mModes;
};

// The file texture shows, once its file is read: the first of its file
// name and relative name whose file is there, else the file of video, its
// media, when that is there (content extracted from the file, say), else
// the name its names give (KRud::ResolveReferencedFile). An empty relative
// name becomes that file's path relative to rud's file; a texture without
// names keeps none.
void KRudResolveTextureFile(const KRud& rud, KRudTexture& texture, const KRudVideo* video);
// The same for each texture of document, once connected to its video.
void KRudResolveConnectedTextureFiles(const KRud& rud, KRudDocument& document);

// Every camera node of the scene whose background media name is one of
// mediaNames gets the file name at the same position as its background
// file name, and every light node whose "FileName" is one of them that file
// name in its place. An empty name names no media.
void KRudApplyMediaFileNames(KRudScene& scene, const KStringList& mediaNames,
                             const KStringList& fileNames);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSHADINGBLOCKS_H
