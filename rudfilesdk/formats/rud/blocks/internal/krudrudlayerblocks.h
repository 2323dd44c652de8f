// Internal header of the RUD plug-in: the layer element blocks of a
// geometry block and the "Layer" blocks that place the elements into the
// geometry's layers, as the RUD readers store them.
//
// Every element is created with the geometry as owner and stays in its
// element list; a "Layer" block refers to an element by its type and its
// position among the blocks of that type ("TypedIndex"). A layer owns the
// elements placed in it, so each element goes into one slot of one layer.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDLAYERBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDLAYERBLOCKS_H

namespace rudsdk_20102 {

class KRud;
class KRudColor;
class KRudLayerContainer;
class KRudObject;
class KRudSdkManager;
template <typename T>
class KRudLayerElementArrayTemplate;

// Where the readers' layer blocks differ. RUD 5 files hold fewer element
// types, the diffuse channel alone, no normal indices and no edge mapping;
// RUD 7 files no binormals, tangents or creases.
struct KRudLayerRules {
    // Smoothing, user data and visibility.
    bool mSurfaceElements;
    // Binormals, tangents and edge and vertex creases.
    bool mTangentsAndCreases;
    // The texture and UV channels read, from the diffuse one (13) on.
    int mChannelCount;
    // "NormalsIndex" (and the binormal and tangent indices).
    bool mNormalIndices;
    // The mapping word "ByEdge".
    bool mByEdge;
    // Every texture element block takes a place in its list; else only one
    // with "TextureId" values does, and the others are placed in no layer.
    bool mListAllTextures;
    // A "Layer" numbered past the next layer appends one layer per entry
    // until its layer exists, the entries before placing nothing; else its
    // block is skipped.
    bool mAppendLayers;
};
constexpr KRudLayerRules kRudLayerRules5 = {false, false, 1, false, false, false, false};
constexpr KRudLayerRules kRudLayerRules6 = {true, true, 16, true, true, false, false};
constexpr KRudLayerRules kRudLayerRules7 = {true, false, 16, true, true, true, true};

// Layer element mode words, compared exactly: the mapping mode
// ("ByVertice" 1, "ByPolygonVertex" 2, "ByPolygon" 3, "ByEdge" 4 when
// byEdge, "AllSame" 5; else 0), the reference mode ("Index" 1,
// "IndexToDirect" 2, else 0) and the texture blend mode ("Add" 1 ...
// "MaxBlend" 5, else 0).
int KRudConvertMappingModeToken(const char* word, bool byEdge = true);
int KRudConvertReferenceModeToken(const char* word);
int KRudConvertBlendModeToken(const char* word);

// The list of field name as the array's items, one int each or four
// doubles (red, green, blue, alpha) each; the array keeps its items when
// the field is absent. owner is the object a refused list is reported for.
void KRudReadLayerInts(KRud& rud, const KRudObject& owner, const char* name,
                       KRudLayerElementArrayTemplate<int>& array);
void KRudReadLayerColors(KRud& rud, const KRudObject& owner, const char* name,
                         KRudLayerElementArrayTemplate<KRudColor>& array);

// The element blocks and then the "Layer" blocks of the current block into
// geometry; manager gives the user data's types. A "Layer" numbered past
// the next layer is handled by the rules; one numbered below 0 is skipped,
// as is an element named by a second entry. An entry naming a missing
// material or texture element of TypedIndex 0 gets an all-same, direct
// one.
void KRudReadLayers(KRud& rud, KRudSdkManager* manager, KRudLayerContainer& geometry,
                    const KRudLayerRules& rules);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDLAYERBLOCKS_H
