/*
 * Translates between numeric modes and the words that stand for them, and holds the name tables
 * for layer, texture and UV elements. A mode is simply a position in its word table, so the order
 * of entries defines the numbers in both directions. The public functions each pick a table and
 * leave the lookup to WordOf or ModeOf. Both fall back to entry 0 instead of failing.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlayerwords.h"

#include <cstring>

namespace rudsdk_20102 {

const char* const kRudLayerElementNames[12] = {
    "LayerElementNormal",     "LayerElementBinormal",    "LayerElementTangent",
    "LayerElementMaterial",   "LayerElementPolygonGroup", "LayerElementUV",
    "LayerElementColor",      "LayerElementSmoothing",   "LayerElementVertexCrease",
    "LayerElementEdgeCrease", "LayerElementUserData",    "LayerElementVisibility"};

// Runs parallel to kRudUVElementNames: index 2 pairs "LayerElementEmissive_Textures" with
// "LayerElementEmissiveUV". Reorder both tables together. The spellings are not uniform, so a name
// can't be derived from its neighbours.
const char* const kRudTextureElementNames[kRudTextureChannelCount] = {
    "LayerElementTexture",
    "LayerElementDiffuseFactorTextures",
    "LayerElementEmissive_Textures",
    "LayerElementEmissiveFactorTextures",
    "LayerElementAmbientTextures",
    "LayerElementAmbientFactorTextures",
    "LayerElementSpecularTextures",
    "LayerElementSpecularFactorTextures",
    "LayerElementShininessTextures",
    "LayerElementNormalMapTextures",
    "LayerElementBumpTextures",
    "LayerElementTransparentTextures",
    "LayerElementTransparencyFactorTextures",
    "LayerElementReflectionTextures",
    "LayerElementReflectionFactorTextures",
    "LayerElementDisplacementTextures"};

// Entry 0 is the same string as entry 5 of kRudLayerElementNames.
const char* const kRudUVElementNames[kRudTextureChannelCount] = {
    "LayerElementUV",
    "LayerElementDiffuseFactorUV",
    "LayerElementEmissiveUV",
    "LayerElementEmissiveFactorUV",
    "LayerElementAmbientUV",
    "LayerElementAmbientFactorUV",
    "LayerElementSpecularUV",
    "LayerElementSpecularFactorUV",
    "LayerElementShininessUV",
    "LayerElementNormalMapUV",
    "LayerElementBumpUV",
    "LayerElementTransparentUV",
    "LayerElementTransparencyFactorUV",
    "LayerElementReflectionUV",
    "LayerElementReflectionFactorUV",
    "LayerElementDisplacementUV"};

namespace {

// A mode's word: words[mode], or words[0] for a mode outside the list.
template <int Count>
const char* WordOf(const char* const (&words)[Count], int mode)
{
    // The range test must come before the indexing. With six mapping words, mode 5 gives "AllSame"
    // while 6 or -1 gives "NoMappingInformation".
    return mode >= 0 && mode < Count ? words[mode] : words[0];
}

// The position of word in words; 0 when it is not there.
template <int Count>
int ModeOf(const char* const (&words)[Count], const char* word)
{
    // A null word skips the loop and ends as 0.
    for (int mode = 0; word && mode < Count; ++mode) {
        // The match is exact and case-sensitive: "bypolygon" is not "ByPolygon".
        if (std::strcmp(words[mode], word) == 0)
            return mode;
    }
    // Callers can't tell an unknown word from the first one, as both give 0.
    return 0;
}

const char* const kMappingWords[] = {"NoMappingInformation", "ByVertice", "ByPolygonVertex",
                                     "ByPolygon", "ByEdge", "AllSame"};
// An unknown reference word therefore reads as "Direct".
const char* const kReferenceWords[] = {"Direct", "Index", "IndexToDirect"};
const char* const kBlendWords[] = {"Translucent", "Add", "Modulate", "Modulate2", "Over",
                                   "MaxBlend"};

}  // namespace

const char* KRudMappingModeWord(int mode) { return WordOf(kMappingWords, mode); }
const char* KRudReferenceModeWord(int mode) { return WordOf(kReferenceWords, mode); }
const char* KRudBlendModeWord(int mode) { return WordOf(kBlendWords, mode); }
// Undoes KRudMappingModeWord for modes 0 to 5; mode 9 comes back as 0.
int KRudMappingModeOf(const char* word) { return ModeOf(kMappingWords, word); }
int KRudReferenceModeOf(const char* word) { return ModeOf(kReferenceWords, word); }
int KRudBlendModeOf(const char* word) { return ModeOf(kBlendWords, word); }

}  // namespace rudsdk_20102
