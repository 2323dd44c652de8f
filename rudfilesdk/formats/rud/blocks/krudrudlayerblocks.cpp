// The layer element blocks of a geometry and the "Layer" blocks that place
// the elements into the geometry's layers.

#include "rudfilesdk/formats/rud/blocks/internal/krudrudlayerblocks.h"

#include <algorithm>
#include <type_traits>
#include <unordered_set>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlayerwords.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayercontainer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

using KElementList = KArrayTemplate<KRudLayerElement*>;

constexpr int kFirstChannel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
// Sizes the per-channel lists; the channel count given by the rules is clamped to it.
constexpr int kChannelCount = KRudLayerElement::kTextureChannelCount;

// How one element block is read beyond its values.
struct KElementHeaderRule {
    bool mReadReference;  // else the reference mode stays the element's default
    bool mNameAlways;     // else "Name" only from "Version" 101 on
};
constexpr KElementHeaderRule kStandard = {true, false};
// Used for smoothing, whose reference word is read but not applied.
constexpr KElementHeaderRule kNoReference = {false, false};
// Used for both kinds of crease: their name does not depend on the version, and their reference
// word is not applied.
constexpr KElementHeaderRule kCrease = {false, true};

// "Version", "Name" and the two mode words; "ByEdge" only with byEdge.
void ReadElementHeader(KRud& rud, KRudLayerElement& element, const KElementHeaderRule& rule,
                       bool byEdge)
{
    // A missing "Version" counts as 0, so the name is then read only under mNameAlways.
    const int version = rud.FieldReadNamedInt("Version", 0);
    if (rule.mNameAlways || version >= 101) {
        const KString name = rud.FieldReadNamedString("Name", "");
        // The part up to and including "::" is a type prefix and is dropped: "UV::map1" gives
        // "map1". A name without the separator is kept whole.
        const int separator = name.Find("::");
        element.SetName(separator >= 0 ? name.MidToEnd(separator + 2).Buffer() : name.Buffer());
    }
    const KString mapping = rud.FieldReadNamedString("MappingInformationType", "");
    const KString reference = rud.FieldReadNamedString("ReferenceInformationType", "");
    // The word goes through the converter so that "ByEdge" becomes no mapping for files whose
    // rules do not know it.
    element.SetMappingMode(static_cast<KRudLayerElement::EMappingMode>(
        KRudConvertMappingModeToken(mapping.Buffer(), byEdge)));
    if (rule.mReadReference)
        element.SetReferenceMode(static_cast<KRudLayerElement::EReferenceMode>(
            KRudConvertReferenceModeToken(reference.Buffer())));
}

// Reads every block of blockName in the current block: each makes an
// Element owned by the geometry, its header and, inside its block,
// readData(element). The elements are appended to list in file order.
template <typename Element, typename ReadData>
void ReadElementBlocks(KRud& rud, KRudLayerContainer& geometry, const char* blockName,
                       const KElementHeaderRule& rule, bool byEdge, KElementList& list,
                       ReadData readData)
{
    // Each call moves on to the next block of this name, so the list keeps file order and the loop
    // ends when none is left.
    while (rud.FieldReadBegin(blockName)) {
        rud.FieldReadInt();  // the writer's typed index: order alone identifies elements
        // Created before the block is opened, so that an entry without a block is still listed
        // with its defaults. Leaving it out would shift the positions that "TypedIndex" refers to.
        Element* element = Element::Create(&geometry, "");
        if (element && rud.FieldReadBlockBegin()) {
            // The header has to come before the data: several of the readData callbacks choose
            // their array or fields by the reference mode it sets.
            ReadElementHeader(rud, *element, rule, byEdge);
            readData(*element);
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
        if (element)
            list.Add(element);
    }
}

// The list of field name as items of PerItem elements each (left-over
// elements are ignored), made by makeItem(elements); array is resized to
// the items and keeps what it holds when the field is absent. The number
// of items, 0 without the field.
template <int PerItem, typename V, typename T, typename MakeItem>
int ReadItems(KRud& rud, const KRudObject& owner, const char* name,
              KRudLayerElementArrayTemplate<T>& array, MakeItem makeItem)
{
    int count = 0;
    // The callback runs only when the field is there, so count stays 0 and the array is left alone
    // without it.
    KRudReadNumberList<V>(rud, name, owner, [&](KRudNumberList<V>& list) {
        // Whole items only: 7 numbers at 3 per item give 2 items, and the last number is dropped.
        count = list.GetCount() / PerItem;
        T* items = KRudResizeAndLock(array, count, KRudLayerElementArray::eLOCK_READ_WRITE);
        // Nothing was locked, so nothing is released; the count returned is still that of the
        // list.
        if (!items)
            return;
        KRudReadNumberItems<PerItem>(list, count,
                                     [&](int i, const V* values) { items[i] = makeItem(values); });
        // Each successful lock needs this release, which must come after the last write through
        // items.
        array.Release(&items);
    });
    return count;
}

void ReadInts(KRud& rud, const KRudObject& owner, const char* name,
              KRudLayerElementArrayTemplate<int>& array)
{
    ReadItems<1, int>(rud, owner, name, array, [](const int* value) { return *value; });
}

void ReadColors(KRud& rud, const KRudObject& owner, const char* name,
                KRudLayerElementArrayTemplate<KRudColor>& array)
{
    // Four numbers per colour, so a list of 8 gives 2 colours.
    ReadItems<4, double>(rud, owner, name, array, [](const double* rgba) {
        return KRudColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    });
}

void ReadVectors(KRud& rud, const KRudObject& owner, const char* name,
                 KRudLayerElementArrayTemplate<KRudVector4>& array)
{
    // The file holds three numbers per vector; the fourth component is set to 0.
    ReadItems<3, double>(rud, owner, name, array, [](const double* xyz) {
        return KRudVector4(xyz[0], xyz[1], xyz[2], 0.0);
    });
}

// Normals, binormals and tangents: their vectors and, unless the reference
// is direct, their indices (when the rules read them).
template <typename Element>
void ReadVectorElements(KRud& rud, KRudLayerContainer& geometry, const KRudLayerRules& rules,
                        const char* blockName, const char* valuesName, const char* indexName,
                        KElementList& list)
{
    ReadElementBlocks<Element>(rud, geometry, blockName, kStandard, rules.mByEdge, list,
                               [&](Element& element) {
        ReadVectors(rud, geometry, valuesName, element.GetDirectArray());
        // The header has already set the reference mode at this point. Any mode other than direct
        // has its indices read, while colours and UVs read theirs only for index-to-direct.
        if (rules.mNormalIndices && element.GetReferenceMode() != KRudLayerElement::eDIRECT)
            ReadInts(rud, geometry, indexName, element.GetIndexArray());
    });
}

// The values of a user-data channel of value type 9 to 12 from "UserData":
// booleans and ints from a list of ints, floats and doubles from one of
// doubles. The number of values, 0 without the field.
template <typename T>
int ReadUserDataChannel(KRud& rud, const KRudObject& owner, KRudLayerElementArray& channel)
{
    using V = typename std::conditional<std::is_floating_point<T>::value, double, int>::type;
    // The cast holds only if T is the type the channel was created with; ReadUserDataValues
    // ensures this by choosing T from the channel's data type.
    return ReadItems<1, V>(rud, owner, "UserData",
                           static_cast<KRudLayerElementArrayTemplate<T>&>(channel),
                           [](const V* value) {
                               if constexpr (std::is_same<T, bool>::value) return *value != 0;
                               else return static_cast<T>(*value);
                           });
}

bool IsUserDataValueType(int type)
{
    // These are the types that the switch in ReadUserDataValues handles. A type added here without
    // a case there would be read as double through a wrong cast.
    return type == eRUD_BOOL || type == eRUD_INTEGER || type == eRUD_FLOAT || type == eRUD_NUMBER;
}

}  // namespace

void KRudReadLayerInts(KRud& rud, const KRudObject& owner, const char* name,
                       KRudLayerElementArrayTemplate<int>& array)
{
    ReadInts(rud, owner, name, array);
}

void KRudReadLayerColors(KRud& rud, const KRudObject& owner, const char* name,
                         KRudLayerElementArrayTemplate<KRudColor>& array)
{
    ReadColors(rud, owner, name, array);
}

int KRudConvertMappingModeToken(const char* word, bool byEdge)
{
    // An edge mapping is turned into no mapping when the rules do not allow it, so that a reader
    // of such a file does not take the items as belonging to edges.
    const int mode = KRudMappingModeOf(word);
    return mode == KRudLayerElement::eBY_EDGE && !byEdge ? KRudLayerElement::eNONE : mode;
}

int KRudConvertReferenceModeToken(const char* word)
{
    return KRudReferenceModeOf(word);
}

int KRudConvertBlendModeToken(const char* word)
{
    return KRudBlendModeOf(word);
}

namespace {

// The lists of one geometry's elements, by type; a "Layer" entry's
// "TypedIndex" is a position in one of them. A layer owns the elements
// placed in it, so each element goes into one slot of one layer: a second
// entry naming it is skipped.
struct KLayerElementLists {
    // Positions count, so entries stay in file order. The user data list can hold null entries,
    // which keep the place of an element that could not be read.
    KElementList mMaterials, mNormals, mBinormals, mTangents, mColors, mPolygonGroups,
        mSmoothing, mUserData, mVisibility, mEdgeCrease, mVertexCrease;
    // One list per texture channel, since each channel has its own element names and its own
    // numbering. Lists past the rules' channel count stay empty.
    KElementList mTextures[kChannelCount];
    KElementList mUVs[kChannelCount];
    // Shared by the different kinds of element, as each pointer is unique to one element.
    std::unordered_set<const KRudLayerElement*> mPlaced;

    // False when the element was placed before.
    bool Claim(const KRudLayerElement* element) { return mPlaced.insert(element).second; }
};

// One geometry block's layer elements and layers.
class KLayerBlockReader {
public:
    // The reader keeps references to rud, geometry and rules, so they must outlive it. The channel
    // count is clamped to 0 to kChannelCount, because it bounds loops over arrays of that size: a
    // rule of -1 gives 0 channels, and a larger number gives kChannelCount.
    KLayerBlockReader(KRud& rud, KRudSdkManager* manager, KRudLayerContainer& geometry,
                      const KRudLayerRules& rules)
        : mRud(rud), mManager(manager), mGeometry(geometry), mRules(rules),
          mChannelCount(std::max(0, std::min(rules.mChannelCount, kChannelCount)))
    {
    }

    // Must run before ReadLayers, which finds elements only in the lists filled here.
    void ReadElements();
    void ReadLayers();

private:
    void PlaceLayerElement(KRudLayer& layer, const KString& type, int typedIndex);
    // Appended with a "TextureId" value, or whatever it holds when the
    // rules list every texture element.
    void ReadLayerElementTexture(const char* blockName, KElementList& list);
    // A null entry for a block-less one; nothing for one with a channel
    // of a value type other than bool, int, float or double.
    void ReadLayerElementUserData(KElementList& list);
    // Needs the element's "LayerElementUserData" block still open, as it goes through the arrays
    // inside a second time.
    void ReadUserDataValues(KRudLayerElementUserData& element);

    KRud& mRud;
    // Used only to look up the data types of user data channels, and dereferenced there without a
    // test.
    KRudSdkManager* mManager;
    KRudLayerContainer& mGeometry;
    const KRudLayerRules& mRules;
    const int mChannelCount;
    // Filled by ReadElements and used up by PlaceLayerElement. The lists only point to elements
    // that the geometry owns, so dropping them with the reader frees nothing.
    KLayerElementLists mLists;
};

// Reads each kind of element into its own list, with the rules deciding which kinds are looked
// for. A kind left out has an empty list, so a later layer entry that names it places nothing.
// Nothing is attached to a layer yet.
void KLayerBlockReader::ReadElements()
{
    KRud& rud = mRud;
    KRudLayerContainer& geometry = mGeometry;
    KLayerElementLists& lists = mLists;
    const bool byEdge = mRules.mByEdge;
    ReadElementBlocks<KRudLayerElementMaterial>(
        rud, geometry, "LayerElementMaterial", kStandard, byEdge, lists.mMaterials,
        [&](KRudLayerElementMaterial& element) {
            // Only indices are read here; the element's direct array is not filled from the file.
            ReadInts(rud, geometry, "Materials", element.GetIndexArray());
        });
    ReadVectorElements<KRudLayerElementNormal>(rud, geometry, mRules, "LayerElementNormal",
                                               "Normals", "NormalsIndex", lists.mNormals);
    // Binormals and tangents share this switch with the creases further down.
    if (mRules.mTangentsAndCreases) {
        ReadVectorElements<KRudLayerElementBinormal>(rud, geometry, mRules, "LayerElementBinormal",
                                                     "Binormals", "BinormalsIndex",
                                                     lists.mBinormals);
        ReadVectorElements<KRudLayerElementTangent>(rud, geometry, mRules, "LayerElementTangent",
                                                    "Tangents", "TangentsIndex", lists.mTangents);
    }
    ReadElementBlocks<KRudLayerElementVertexColor>(
        rud, geometry, "LayerElementColor", kStandard, byEdge, lists.mColors,
        [&](KRudLayerElementVertexColor& element) {
            ReadColors(rud, geometry, "Colors", element.GetDirectArray());
            // Indices matter only for this mode; in the others the index array is left as created.
            if (element.GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT)
                ReadInts(rud, geometry, "ColorIndex", element.GetIndexArray());
        });
    ReadElementBlocks<KRudLayerElementPolygonGroup>(
        rud, geometry, "LayerElementPolygonGroup", kStandard, byEdge, lists.mPolygonGroups,
        [&](KRudLayerElementPolygonGroup& element) {
            // The groups are the polygons' indices, unless the element holds
            // its items directly.
            ReadInts(rud, geometry, "PolygonGroup",
                     element.GetReferenceMode() == KRudLayerElement::eDIRECT
                         ? element.GetDirectArray()
                         : element.GetIndexArray());
        });
    if (mRules.mSurfaceElements) {
        ReadElementBlocks<KRudLayerElementSmoothing>(
            rud, geometry, "LayerElementSmoothing", kNoReference, byEdge, lists.mSmoothing,
            [&](KRudLayerElementSmoothing& element) {
                // Files before version 102 hold booleans, stored here as 0 or 1.
                ReadInts(rud, geometry, "Smoothing", element.GetDirectArray());
            });
        ReadLayerElementUserData(lists.mUserData);
        ReadElementBlocks<KRudLayerElementVisibility>(
            rud, geometry, "LayerElementVisibility", kStandard, byEdge, lists.mVisibility,
            [&](KRudLayerElementVisibility& element) {
                // Stored in the file as ints, where anything but 0 means visible.
                ReadItems<1, int>(rud, geometry, "Visibility", element.GetDirectArray(),
                                  [](const int* value) { return *value != 0; });
            });
    }
    if (mRules.mTangentsAndCreases) {
        // Builds the callback for one field name, because edge and vertex creases differ only in
        // that name. The inner lambda copies valuesName, since the parameter is gone by the time
        // the lambda runs; rud and geometry belong to ReadElements and are still there.
        const auto readCrease = [&](const char* valuesName) {
            return [&rud, &geometry, valuesName](KRudLayerElementCrease& element) {
                ReadItems<1, double>(rud, geometry, valuesName, element.GetDirectArray(),
                                     [](const double* value) { return *value; });
            };
        };
        ReadElementBlocks<KRudLayerElementCrease>(rud, geometry, "LayerElementEdgeCrease",
                                                  kCrease, byEdge, lists.mEdgeCrease,
                                                  readCrease("EdgeCrease"));
        ReadElementBlocks<KRudLayerElementCrease>(rud, geometry, "LayerElementVertexCrease",
                                                  kCrease, byEdge, lists.mVertexCrease,
                                                  readCrease("VertexCrease"));
    }
    // Textures and UVs with the same index belong to the same channel, a link PlaceLayerElement
    // relies on when it turns the index into a channel type.
    for (int c = 0; c < mChannelCount; ++c) {
        ReadLayerElementTexture(kRudTextureElementNames[c], lists.mTextures[c]);
        ReadElementBlocks<KRudLayerElementUV>(
            rud, geometry, kRudUVElementNames[c], kStandard, byEdge, lists.mUVs[c],
            [&](KRudLayerElementUV& element) {
                // Two numbers per UV pair, so 6 numbers give 3 pairs.
                ReadItems<2, double>(rud, geometry, "UV", element.GetDirectArray(),
                                     [](const double* uv) { return KRudVector2(uv[0], uv[1]); });
                if (element.GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT)
                    ReadInts(rud, geometry, "UVIndex", element.GetIndexArray());
            });
    }
}

// Walks through the "Layer" blocks and places the elements their entries name. A layer comes into
// being with an entry that needs it, so a block without entries creates none.
void KLayerBlockReader::ReadLayers()
{
    KRud& rud = mRud;
    while (rud.FieldReadBegin("Layer")) {
        const int layerIndex = rud.FieldReadInt();
        // Layers are made one per entry at most, never from the number
        // alone: past the next layer, either the entries make them or the
        // block is skipped.
        const bool placeable = layerIndex >= 0 &&
                               (mRules.mAppendLayers || layerIndex <= mGeometry.GetLayerCount());
        // With one layer present and mAppendLayers off, index 1 is accepted as the next layer,
        // while 3 is skipped. A negative index is skipped under both settings.
        if (placeable && rud.FieldReadBlockBegin()) {
            while (rud.FieldReadBegin("LayerElement")) {
                if (rud.FieldReadBlockBegin()) {
                    // At most one layer is made per entry, which ties the number of layers to what
                    // the file really holds. With one layer present and index 3, the first two
                    // entries make layers 1 and 2 and find no layer 3; the third makes it and is
                    // the first to be placed.
                    if (layerIndex >= mGeometry.GetLayerCount())
                        mGeometry.CreateLayer();
                    if (KRudLayer* layer = mGeometry.GetLayer(layerIndex)) {
                        const KString type = rud.FieldReadNamedString("Type", "");
                        // An entry without "TypedIndex" means the first element of its type.
                        const int typedIndex = rud.FieldReadNamedInt("TypedIndex", 0);
                        PlaceLayerElement(*layer, type, typedIndex);
                    }
                    rud.FieldReadBlockEnd();
                }
                rud.FieldReadEnd();
            }
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
    }
}

// Finds the list for the type word and puts the element at typedIndex into the matching slot of
// the layer. Materials and textures get a default element when index 0 is missing; for the other
// types a missing element leaves the slot alone. An unknown type word, or one of a channel the
// rules leave out, falls through without effect.
void KLayerBlockReader::PlaceLayerElement(KRudLayer& layer, const KString& type, int typedIndex)
{
    KRudLayerContainer& geometry = mGeometry;
    KLayerElementLists& lists = mLists;
    // Null for an index outside the list, and also for an entry stored as null, so callers need
    // only one test.
    const auto entry = [typedIndex](const KElementList& list) -> KRudLayerElement* {
        return typedIndex >= 0 && typedIndex < list.GetCount() ? list[typedIndex] : nullptr;
    };
    if (type == "LayerElementMaterial") {
        auto* material = static_cast<KRudLayerElementMaterial*>(entry(lists.mMaterials));
        // Returns before the fallback below: an element already placed must not be replaced by a
        // new default one.
        if (material && !lists.Claim(material))
            return;
        // A layer entry may name material 0 though no material element was listed. It then gets an
        // element with one material for the whole geometry; a higher index without an element gets
        // nothing.
        if (!material && typedIndex == 0) {
            material = KRudLayerElementMaterial::Create(&geometry, "");
            if (material) {
                material->SetMappingMode(KRudLayerElement::eALL_SAME);
                material->SetReferenceMode(KRudLayerElement::eDIRECT);
            }
        }
        // Null when neither the list nor the fallback gave an element; the layer's material slot
        // is then not touched.
        if (material)
            layer.SetMaterials(material);
        return;
    }
    struct KPlainSlot {
        const char* mType;
        // A pointer to a member, so that the static table can name a list without belonging to one
        // reader; it is joined with this reader's lists at the lookup.
        const KElementList KLayerElementLists::*mList;
        void (*mPlace)(KRudLayer&, KRudLayerElement*);
    };
    // The casts in the rows are unchecked: the type word, the list and the setter of a row must
    // all belong to the same element class. Edge and vertex creases share a class but need
    // separate rows to reach their own slots.
    static const KPlainSlot kSlots[] = {
        {"LayerElementNormal", &KLayerElementLists::mNormals,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetNormals(static_cast<KRudLayerElementNormal*>(e)); }},
        {"LayerElementBinormal", &KLayerElementLists::mBinormals,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetBinormals(static_cast<KRudLayerElementBinormal*>(e)); }},
        {"LayerElementTangent", &KLayerElementLists::mTangents,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetTangents(static_cast<KRudLayerElementTangent*>(e)); }},
        {"LayerElementColor", &KLayerElementLists::mColors,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetVertexColors(static_cast<KRudLayerElementVertexColor*>(e)); }},
        {"LayerElementPolygonGroup", &KLayerElementLists::mPolygonGroups,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetPolygonGroups(static_cast<KRudLayerElementPolygonGroup*>(e)); }},
        {"LayerElementSmoothing", &KLayerElementLists::mSmoothing,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetSmoothing(static_cast<KRudLayerElementSmoothing*>(e)); }},
        {"LayerElementEdgeCrease", &KLayerElementLists::mEdgeCrease,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetEdgeCrease(static_cast<KRudLayerElementCrease*>(e)); }},
        {"LayerElementVertexCrease", &KLayerElementLists::mVertexCrease,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetVertexCrease(static_cast<KRudLayerElementCrease*>(e)); }},
        {"LayerElementUserData", &KLayerElementLists::mUserData,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetUserData(static_cast<KRudLayerElementUserData*>(e)); }},
        {"LayerElementVisibility", &KLayerElementLists::mVisibility,
         [](KRudLayer& l, KRudLayerElement* e) { l.SetVisibility(static_cast<KRudLayerElementVisibility*>(e)); }},
    };
    for (const KPlainSlot& slot : kSlots) {
        if (type == slot.mType) {
            KRudLayerElement* element = entry(lists.*slot.mList);
            // The null test comes first, so that null is not entered among the placed elements,
            // where it would mean nothing.
            if (element && lists.Claim(element))
                slot.mPlace(layer, element);
            // The type word has been recognised, so the search ends here whether or not an element
            // was placed.
            return;
        }
    }
    for (int c = 0; c < mChannelCount; ++c) {
        // Channel types follow each other from kFirstChannel, so list index 2 belongs to
        // kFirstChannel + 2.
        const int channelType = kFirstChannel + c;
        if (type == kRudTextureElementNames[c]) {
            auto* texture = static_cast<KRudLayerElementTexture*>(entry(lists.mTextures[c]));
            // As with materials, a second entry for a placed texture ends here and does not reach
            // the fallback.
            if (texture && !lists.Claim(texture))
                return;
            // The default made for index 0 covers the whole geometry with one item. It is not
            // added to the list or to the placed elements, so later entries are looked up as
            // before.
            if (!texture && typedIndex == 0) {
                texture = KRudLayerElementTexture::Create(&geometry, "");
                if (texture) {
                    texture->SetMappingMode(KRudLayerElement::eALL_SAME);
                    texture->SetReferenceMode(KRudLayerElement::eDIRECT);
                }
            }
            if (texture)
                layer.SetTextures(channelType, texture);
            return;
        }
        if (type == kRudUVElementNames[c]) {
            KRudLayerElement* uvs = entry(lists.mUVs[c]);
            // UVs have no fallback: coordinates cannot be made up when the list has no element at
            // this position.
            if (uvs && lists.Claim(uvs))
                layer.SetUVs(static_cast<KRudLayerElementUV*>(uvs), channelType);
            return;
        }
    }
}

// A loop of its own instead of ReadElementBlocks, because a texture element may be left out of the
// list depending on what was read. Its position there then counts only the listed elements: if the
// first of two has no ids and the rules do not list every one, "TypedIndex" 0 means the second.
void KLayerBlockReader::ReadLayerElementTexture(const char* blockName, KElementList& list)
{
    KRud& rud = mRud;
    while (rud.FieldReadBegin(blockName)) {
        rud.FieldReadInt();
        KRudLayerElementTexture* element = KRudLayerElementTexture::Create(&mGeometry, "");
        bool hasTextureIds = false;
        if (element && rud.FieldReadBlockBegin()) {
            ReadElementHeader(rud, *element, kStandard, mRules.mByEdge);
            const KString blend = rud.FieldReadNamedString("BlendMode", "");
            element->SetBlendMode(static_cast<KRudLayerElementTexture::EBlendMode>(
                KRudConvertBlendModeToken(blend.Buffer())));
            const double alpha = rud.FieldReadNamedDouble("TextureAlpha", 0.0);
            // Kept within 0 to 1: 1.5 becomes 1 and -0.2 becomes 0. A missing field gives 0.
            element->SetAlpha(std::min(1.0, std::max(0.0, alpha)));
            // Relies on the mode set by ReadElementHeader. A direct element has no ids read, so it
            // is listed only when the rules list every texture element.
            if (element->GetReferenceMode() != KRudLayerElement::eDIRECT) {
                ReadInts(rud, mGeometry, "TextureId", element->GetIndexArray());
                hasTextureIds = element->GetIndexArray().GetCount() > 0;
            }
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
        // Otherwise, without a texture id the element is kept by the
        // geometry but placed in no layer.
        if (mRules.mListAllTextures || hasTextureIds)
            list.Add(element);
    }
}

// Goes over the "UserDataArray" blocks twice. The first pass collects names and types, because
// Create needs the complete set of channels; the second, in ReadUserDataValues, fills the channels
// of the finished element.
void KLayerBlockReader::ReadLayerElementUserData(KElementList& list)
{
    KRud& rud = mRud;
    while (rud.FieldReadBegin("LayerElementUserData")) {
        rud.FieldReadInt();
        if (!rud.FieldReadBlockBegin()) {
            rud.FieldReadEnd();
            // The null keeps the position, so that the typed indices of later elements still point
            // at the right ones.
            list.Add(nullptr);
            continue;
        }
        const int id = rud.FieldReadNamedInt("UserDataId", 0);
        // One channel per "UserDataArray" with a block; the arrays without
        // one are skipped alike when the values are read.
        KArrayTemplate<KRudDataType> dataTypes;
        KArrayTemplate<KString*> names;
        KArrayTemplate<const char*> nameTexts;
        bool supported = true;
        for (int i = 0; rud.FieldReadBeginInstance("UserDataArray", i); ++i) {
            if (!rud.FieldReadBlockBegin())
                continue;
            // Each name is a separate heap string, so its text stays where it is while the array
            // of pointers grows.
            names.Add(new KString(rud.FieldReadNamedString("UserDataName", "")));
            const KString typeName = rud.FieldReadNamedString("UserDataType", "");
            rud.FieldReadBlockEnd();
            // The type is named by a word that is looked up through the manager, so it must be one
            // the manager knows.
            const KRudDataType dataType = mManager->FindDataTypeByName(typeName.Buffer());
            // One channel of another type rules out the whole element, but the loop goes on to the
            // remaining arrays.
            supported = supported && IsUserDataValueType(dataType.GetType());
            dataTypes.Add(dataType);
        }
        // The texts point into the strings, which therefore are deleted only after Create has
        // returned. They are deleted whether or not an element was made.
        for (int i = 0; i < names.GetCount(); ++i)
            nameTexts.Add(names[i]->Buffer());
        KRudLayerElementUserData* element =
            supported ? KRudLayerElementUserData::Create(&mGeometry, "", id, dataTypes, nameTexts)
                      : nullptr;
        for (int i = 0; i < names.GetCount(); ++i)
            delete names[i];
        if (element) {
            // The header waits until now because there was no element to receive it before; the
            // index read below depends on the reference mode it sets.
            ReadElementHeader(rud, *element, kStandard, mRules.mByEdge);
            ReadUserDataValues(*element);
            if (element->GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT)
                ReadInts(rud, mGeometry, "UserDataIndex", element->GetIndexArray());
        }
        // Reached with or without an element, so that block and field are closed in both cases.
        rud.FieldReadBlockEnd();
        rud.FieldReadEnd();
        if (element)
            list.Add(element);
    }
}

// Fills the channels in the order of the arrays that have a block. Here i counts the arrays in the
// file and channel only those with a block: if the second of three has none, arrays 0 and 2 fill
// channels 0 and 1. This must skip exactly what the first pass skipped, or values would land in a
// channel of another type.
void KLayerBlockReader::ReadUserDataValues(KRudLayerElementUserData& element)
{
    KRud& rud = mRud;
    const int channelCount = element.GetDataCount();
    int channel = 0;
    for (int i = 0; channel < channelCount && rud.FieldReadBeginInstance("UserDataArray", i); ++i) {
        if (!rud.FieldReadBlockBegin())
            continue;  // made no channel: counted alike in both passes
        const auto channelArray = [&element](int c) {
            return static_cast<KRudLayerElementArray*>(element.GetDirectArray().GetAt(c));
        };
        // Stays 0 when the array has no "UserData" list, and the resize below then empties the
        // channels. The last array decides the length: after lists of 4 and then 3 values, both
        // channels hold 3 items.
        int count = 0;
        if (KRudLayerElementArray* array = channelArray(channel)) {
            switch (element.GetDataType(channel).GetType()) {
            case eRUD_BOOL: count = ReadUserDataChannel<bool>(rud, mGeometry, *array); break;
            case eRUD_INTEGER: count = ReadUserDataChannel<int>(rud, mGeometry, *array); break;
            case eRUD_FLOAT: count = ReadUserDataChannel<float>(rud, mGeometry, *array); break;
            // Only double is left here, since IsUserDataValueType let no other type through.
            default: count = ReadUserDataChannel<double>(rud, mGeometry, *array); break;
            }
        }
        // Every channel holds as many items as the last list read.
        for (int c = 0; c < channelCount; ++c)
            if (KRudLayerElementArray* other = channelArray(c))
                other->Resize(count);
        rud.FieldReadBlockEnd();
        // Advanced only after an array with a block, to match how the channels were created.
        ++channel;
    }
}

}  // namespace

void KRudReadLayers(KRud& rud, KRudSdkManager* manager, KRudLayerContainer& geometry,
                    const KRudLayerRules& rules)
{
    // The reader lives for this one geometry only, so typed indices and placed elements do not
    // carry over to the next.
    KLayerBlockReader reader(rud, manager, geometry, rules);
    // The elements come first, because the layer entries refer to them by position. Those that no
    // entry names stay with the geometry, outside its layers.
    reader.ReadElements();
    reader.ReadLayers();
}

}  // namespace rudsdk_20102
