// Internal header of the RUD plug-in: the words of layer element blocks,
// which the RUD readers read and the RUD writers write.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDLAYERWORDS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDLAYERWORDS_H

namespace rudsdk_20102 {

constexpr int kRudTextureChannelCount = 16;

// Block names of the element types 1 to 12 (normal ... visibility), by
// type - 1; type 6 is the UV element of texture channel 0.
extern const char* const kRudLayerElementNames[12];

// Block names of the texture and UV elements of texture channels 0 to 15
// (layer element types 13 to 28).
extern const char* const kRudTextureElementNames[kRudTextureChannelCount];
extern const char* const kRudUVElementNames[kRudTextureChannelCount];

// The words of the mapping modes ("ByVertice" 1 ... "AllSame" 5; any other
// mode "NoMappingInformation"), the reference modes ("Direct" 0, "Index" 1,
// "IndexToDirect" 2; any other mode "Direct") and the texture blend modes
// ("Translucent" 0 ... "MaxBlend" 5; any other mode "Translucent").
const char* KRudMappingModeWord(int mode);
const char* KRudReferenceModeWord(int mode);
const char* KRudBlendModeWord(int mode);
// The modes of those words, compared exactly; a word not listed gives mode
// 0 (no mapping, direct, translucent).
int KRudMappingModeOf(const char* word);
int KRudReferenceModeOf(const char* word);
int KRudBlendModeOf(const char* word);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDLAYERWORDS_H
