/*
 * Checks the geometry layer elements of the SDK: what a new element contains, how it joins and
 * leaves its owner's list, and what copying, clearing and memory counting do to its arrays.
 * FakeContainer plays the owner, and its mElements, mNodeMaterials and mLastInstance let a test
 * see what an element did to it. Some tests pass a null owner, where only the element's own state
 * matters. Elements are released with Destroy at the end of the test or loop pass that made them,
 * while the container they are registered with still exists. Values are read through the direct
 * and index arrays, so most checks compare counts, items or byte sizes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "krudlayerelementtestsupport.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"

using namespace rudsdk_20102;
using layertest::FakeContainer;
using layertest::FakeMaterial;
using layertest::LayerElementTest;

namespace {

struct ElementCase {
    const char* dataType;
    // Compared twice per case: with the type of the element's data type and with the item type of
    // its direct array, so the two must agree.
    int valueType;
    std::function<KRudLayerElement*(KRudLayerContainer*)> create;
    // Must only be given an element made by the create function of the same case, because it casts
    // down to that class without a check.
    std::function<int(KRudLayerElement*)> directType;
};

// A case for an element class: its Create, and its direct array's item type.
template <typename Element>
ElementCase Case(const char* dataType, int valueType)
{
    // Neither lambda captures anything; the concrete class is fixed by the template argument,
    // which lets one table hold creators for unrelated element classes.
    return {dataType, valueType, [](KRudLayerContainer* owner) -> KRudLayerElement* { return Element::Create(owner, ""); },
            [](KRudLayerElement* element) {
                return static_cast<int>(static_cast<Element*>(element)->GetDirectArray().GetDataType());
            }};
}

TEST_F(LayerElementTest, EveryElementStartsEmptyWithItsDataType)
{
    const ElementCase cases[] = {
        Case<KRudLayerElementNormal>("Normal", eRUD_VECTOR4),
        Case<KRudLayerElementBinormal>("Binormal", eRUD_VECTOR4),
        Case<KRudLayerElementTangent>("Tangent", eRUD_VECTOR4),
        Case<KRudLayerElementMaterial>("Material", eRUD_REFERENCE),
        Case<KRudLayerElementPolygonGroup>("PolygonGroup", eRUD_INTEGER),
        Case<KRudLayerElementUV>("UV", eRUD_VECTOR2),
        Case<KRudLayerElementVertexColor>("VertexColor", eRUD_VECTOR4),
        Case<KRudLayerElementSmoothing>("Smoothing", eRUD_INTEGER),
        Case<KRudLayerElementCrease>("Crease", eRUD_NUMBER),
        Case<KRudLayerElementVisibility>("Visibility", eRUD_BOOL),
        Case<KRudLayerElementTexture>("Texture", eRUD_REFERENCE),
    };
    // One container serves every case, so each pass has to leave it empty or the count of one in
    // the next pass fails.
    FakeContainer owner;
    for (const ElementCase& c : cases) {
        KRudLayerElement* element = c.create(owner.AsContainer());
        ASSERT_NE(element, nullptr) << c.dataType;
        EXPECT_STREQ(element->GetDataType().GetName(), c.dataType);
        EXPECT_EQ(element->GetDataType().GetType(), c.valueType) << c.dataType;
        EXPECT_EQ(c.directType(element), c.valueType) << c.dataType;
        EXPECT_EQ(element->GetMappingMode(), KRudLayerElement::eNONE);
        EXPECT_TRUE(element->GetName().IsEmpty());
        EXPECT_EQ(element->GetOwner(), owner.AsContainer());
        // The texture element reports 12 bytes with both arrays empty; the other ten classes
        // report nothing until an item is added.
        EXPECT_EQ(element->GetMemorySize(), std::string(c.dataType) == "Texture" ? 12 : 0);
        ASSERT_EQ(owner.mElements.size(), 1u);
        EXPECT_EQ(owner.mElements[0], element);
        // Destroy also takes the element out of its owner's list, which the next line confirms.
        // The pointer must not be used afterwards.
        element->Destroy();
        EXPECT_TRUE(owner.mElements.empty()) << c.dataType;
    }
}

TEST_F(LayerElementTest, NewNormalUsesDirectValuesAndIntIndices)
{
    // A null owner is accepted: the element is still created and simply reports no owner.
    KRudLayerElementNormal* normal = KRudLayerElementNormal::Create(nullptr, "normals");
    EXPECT_EQ(normal->GetReferenceMode(), KRudLayerElement::eDIRECT);
    EXPECT_STREQ(normal->GetName().Buffer(), "normals");
    EXPECT_EQ(normal->GetOwner(), nullptr);
    EXPECT_EQ(normal->GetIndexArray().GetDataType(), eRUD_INTEGER);
    EXPECT_EQ(normal->GetDirectArray().GetCount(), 0);
    normal->Destroy();
}

TEST_F(LayerElementTest, NewTextureElementRefersThroughIndices)
{
    KRudLayerElementTexture* texture = KRudLayerElementTexture::Create(nullptr, "");
    ASSERT_NE(texture, nullptr);
    // Differs from a new normal element, which starts as eDIRECT.
    EXPECT_EQ(texture->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(texture->GetBlendMode(), KRudLayerElementTexture::eTRANSLUCENT);
    EXPECT_EQ(texture->GetAlpha(), 1.0);
    EXPECT_EQ(texture->GetMemorySize(), 12);
    texture->GetIndexArray().Add(0);
    texture->GetIndexArray().Add(0);
    texture->GetDirectArray().Add(nullptr);
    // The fixed 12 bytes, plus two 4-byte indices, plus one pointer: 28 in total where pointers
    // take 8 bytes. The null texture still counts as an item.
    EXPECT_EQ(texture->GetMemorySize(), 12 + 8 + static_cast<int>(sizeof(void*)));
    texture->Destroy();
}

TEST_F(LayerElementTest, MemorySizeCountsBothArrays)
{
    KRudLayerElementNormal* normal = KRudLayerElementNormal::Create(nullptr, "");
    normal->GetDirectArray().Add(KRudVector4(0, 0, 1, 0));
    normal->GetDirectArray().Add(KRudVector4(0, 1, 0, 0));
    // Adds the indices 0, 1, 0, each of which refers to one of the two normals above.
    for (int i = 0; i < 3; ++i) normal->GetIndexArray().Add(i % 2);
    // A KRudVector4 item is four 8-byte doubles, so two normals and three 4-byte indices give 64 +
    // 12 = 76.
    EXPECT_EQ(normal->GetMemorySize(), 2 * 32 + 3 * 4);
    EXPECT_TRUE(normal->Clear());
    EXPECT_EQ(normal->GetMemorySize(), 0);
    normal->Destroy();
}

TEST_F(LayerElementTest, OwnerChangesMoveTheElementBetweenLists)
{
    FakeContainer first;
    FakeContainer second;
    KRudLayerElementUV* uv = KRudLayerElementUV::Create(first.AsContainer(), "map1");
    // Changing the owner does both halves of the move: the element leaves the first list and
    // enters the second, so it is never listed twice.
    uv->SetOwner(second.AsContainer());
    EXPECT_TRUE(first.mElements.empty());
    ASSERT_EQ(second.mElements.size(), 1u);
    // With a null owner the element only leaves its list. It stays alive and still needs its own
    // Destroy.
    uv->SetOwner(nullptr);
    EXPECT_TRUE(second.mElements.empty());
    uv->Destroy();
}

TEST_F(LayerElementTest, TextureChannelTables)
{
    const struct {
        int type;
        const char* property;
        const char* dataType;
        int valueType;
    } cases[] = {
        {KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, "DiffuseColor", "Diffuse", eRUD_VECTOR},
        {KRudLayerElement::eCHANNEL_DIFFUSE_FACTOR, "DiffuseFactor", "DiffuseFactor", eRUD_NUMBER},
        {KRudLayerElement::eCHANNEL_SHININESS_EXPONENT, "ShininessExponent", "Shininess", eRUD_NUMBER},
        {KRudLayerElement::eCHANNEL_NORMAL_MAP, "NormalMap", "NormalMap", eRUD_VECTOR},
        {KRudLayerElement::eCHANNEL_BUMP, "Bump", "Bump", eRUD_NUMBER},
        {KRudLayerElement::eCHANNEL_TRANSPARENCY_FACTOR, "TransparencyFactor", "TransparencyFactor", eRUD_NUMBER},
        {KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR, "DisplacementColor", "Displacement", eRUD_VECTOR},
    };
    for (const auto& c : cases) {
        // Both tables are indexed from the diffuse colour channel, so the enum value has to be
        // shifted: eCHANNEL_DIFFUSE_COLOR itself gives index 0.
        const int channel = c.type - KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
        EXPECT_STREQ(KRudLayerElement::sTextureChannelNames[channel], c.property);
        const KRudDataType& dataType = *KRudLayerElement::sTextureChannelDataTypes[channel];
        EXPECT_STREQ(dataType.GetName(), c.dataType);
        EXPECT_EQ(dataType.GetType(), c.valueType) << c.dataType;
    }
    // Covers the whole table, including channels that have no row above.
    for (const KRudDataType* dataType : KRudLayerElement::sTextureChannelDataTypes) EXPECT_TRUE(dataType->IsValid());
}

TEST_F(LayerElementTest, UserDataHoldsOneValueArrayPerPlainField)
{
    // Types and names are parallel arrays: entry 2 of each describes the float field "weight".
    KArrayTemplate<KRudDataType> types;
    for (int id : {eDT_BOOL, eDT_INTEGER, eDT_FLOAT, eDT_NUMBER, eDT_VECTOR}) types.Add(KRudGetDataType(id));
    KArrayTemplate<const char*> names;
    for (const char* name : {"visible", "count", "weight", "length", "offset"}) names.Add(name);
    FakeContainer owner;
    KRudLayerElementUserData* data = KRudLayerElementUserData::Create(owner.AsContainer(), "extra", 7, types, names);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->GetDataType().GetName(), "UserData");
    EXPECT_EQ(data->GetId(), 7);
    EXPECT_EQ(data->GetDataCount(), 5);

    // The direct array has one untyped slot per field, and a slot points to that field's own value
    // array. The reference stays tied to data, so it must not be used after data is destroyed.
    KRudLayerElementArrayTemplate<void*>& values = data->GetDirectArray();
    ASSERT_EQ(values.GetCount(), 5);
    const int expected[] = {eRUD_BOOL, eRUD_INTEGER, eRUD_FLOAT, eRUD_NUMBER};
    for (int i = 0; i < 4; ++i) {
        auto* array = static_cast<KRudLayerElementArray*>(values.GetAt(i));
        ASSERT_NE(array, nullptr) << i;
        EXPECT_EQ(array->GetDataType(), expected[i]);
        EXPECT_EQ(array->GetCount(), 0);
    }
    EXPECT_EQ(values.GetAt(4), nullptr);  // a vector field holds no values
    // The template argument has to match the type of field 2, as the slot is a void pointer and
    // the cast checks nothing. The stored value also gives the copy below something it must leave
    // out.
    static_cast<KRudLayerElementArrayTemplate<float>*>(values.GetAt(2))->Add(0.5f);

    EXPECT_STREQ(data->GetDataName(2), "weight");
    EXPECT_EQ(data->GetDataName(5), nullptr);
    EXPECT_EQ(data->GetDataType(3), KRudGetDataType(eDT_NUMBER));
    // One index on each side of the valid range 0 to 4. Both return an undefined type rather than
    // failing.
    for (int field : {-1, 5}) {
        EXPECT_EQ(data->GetDataType(field).GetType(), eRUD_UNDEFINED) << field;
        EXPECT_FALSE(data->GetDataType(field).IsValid());
    }
    // Expects 24 bytes with five fields declared and a single float stored, so adding fields or
    // values above changes this total.
    EXPECT_EQ(data->GetMemorySize(), 5 * 4 + 4);

    // The copy takes the fields, not the values.
    KRudLayerElementUserData* copy = KRudLayerElementUserData::Create(owner.AsContainer(), *data);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), 7);
    EXPECT_TRUE(copy->GetName().IsEmpty());
    EXPECT_STREQ(copy->GetDataName(4), "offset");
    EXPECT_EQ(copy->GetDataType(1), KRudGetDataType(eDT_INTEGER));
    auto* copiedWeights = static_cast<KRudLayerElementArray*>(copy->GetDirectArray().GetAt(2));
    ASSERT_NE(copiedWeights, nullptr);
    // The copy has its own value array for the field, so values added to one element don't appear
    // in the other.
    EXPECT_NE(copiedWeights, values.GetAt(2));
    EXPECT_EQ(copiedWeights->GetCount(), 0);
    // Copying through Create registers the new element with the owner as well, next to the source.
    EXPECT_EQ(owner.mElements.size(), 2u);

    // Clear removes the field definitions along with the values, so the element no longer has any
    // fields.
    EXPECT_TRUE(data->Clear());
    EXPECT_EQ(data->GetDataCount(), 0);
    EXPECT_EQ(data->GetDirectArray().GetCount(), 0);
    copy->Destroy();
    data->Destroy();
}

TEST_F(LayerElementTest, UserDataNamesDefaultToEmpty)
{
    KArrayTemplate<KRudDataType> types;
    types.Add(KRudGetDataType(eDT_INTEGER));
    types.Add(KRudGetDataType(eDT_INTEGER));
    KArrayTemplate<const char*> names;
    // Two types but one name, and that name is null: field 0 tests a null entry and field 1 an
    // entry past the end of the names. Both must read as an empty string, not as a null pointer.
    names.Add(nullptr);
    KRudLayerElementUserData* data = KRudLayerElementUserData::Create(nullptr, "", 1, types, names);
    EXPECT_STREQ(data->GetDataName(0), "");
    EXPECT_STREQ(data->GetDataName(1), "");
    data->Destroy();
}

TEST_F(LayerElementTest, CopyTakesTheArraysTheReferenceModeUses)
{
    // Inside this test the struct hides the function template of the same name.
    struct Case {
        KRudLayerElement::EReferenceMode mode;
        bool direct;
        bool index;
    };
    for (const Case& c : {Case{KRudLayerElement::eDIRECT, true, false}, Case{KRudLayerElement::eINDEX, false, true},
                          Case{KRudLayerElement::eINDEX_TO_DIRECT, true, true}}) {
        KRudLayerElementUV* source = KRudLayerElementUV::Create(nullptr, "source");
        // Both arrays are filled whatever the mode, so an empty array in the copy can only come
        // from the mode and not from an empty source.
        source->GetDirectArray().Add(KRudVector2(0.25, 0.75));
        source->GetIndexArray().Add(0);
        source->GetIndexArray().Add(0);
        source->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
        source->SetReferenceMode(c.mode);

        KRudLayerElementUV* copy = KRudLayerElementUV::Create(nullptr, "copy");
        *copy = *source;
        // Assignment leaves the target's name alone, while the mapping and reference modes are
        // taken from the source.
        EXPECT_STREQ(copy->GetName().Buffer(), "copy");
        EXPECT_EQ(copy->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
        EXPECT_EQ(copy->GetReferenceMode(), c.mode);
        EXPECT_EQ(copy->GetDirectArray().GetCount(), c.direct ? 1 : 0) << c.mode;
        EXPECT_EQ(copy->GetIndexArray().GetCount(), c.index ? 2 : 0) << c.mode;
        if (c.direct) {
            EXPECT_EQ(copy->GetDirectArray().GetAt(0)[1], 0.75);
        }
        copy->Destroy();
        source->Destroy();
    }
}

TEST_F(LayerElementTest, VertexColorsKeepTheirComponents)
{
    KRudLayerElementVertexColor* colors = KRudLayerElementVertexColor::Create(nullptr, "");
    colors->GetDirectArray().Add(KRudColor(0.1, 0.2, 0.3, 0.4));
    const KRudColor color = colors->GetDirectArray().GetAt(0);
    EXPECT_EQ(color.GetBlue(), 0.3);
    EXPECT_EQ(color.GetAlpha(), 0.4);
    // Index 1 is one past the only item. Reading it gives a zeroed colour instead of failing.
    const KRudColor outside = colors->GetDirectArray().GetAt(1);
    EXPECT_EQ(outside.GetRed(), 0.0);  // all zero, not the default white
    colors->Destroy();
}

// The material array mirrors the materials of the owner's node.
TEST_F(LayerElementTest, MaterialArrayIsAViewOfTheNodeMaterials)
{
    FakeContainer owner;
    // The fake materials are only compared by pointer here, so each number needs to give a
    // distinct one.
    owner.mNodeMaterials = {FakeMaterial(0), FakeMaterial(1)};
    KRudLayerElementMaterial* material = KRudLayerElementMaterial::Create(owner.AsContainer(), "");
    KRudLayerElementArrayTemplate<KRudSurfaceMaterial*>& materials = material->GetDirectArray();
    // Nothing was added to the array; reading it while empty fills it from the node, here for
    // instance 0.
    EXPECT_EQ(materials.GetCount(), 2);
    EXPECT_EQ(materials.GetAt(0), FakeMaterial(0));
    EXPECT_EQ(materials.GetAt(1), FakeMaterial(1));
    EXPECT_EQ(owner.mLastInstance, 0);

    // Writing goes the other way too: an item added to the array is also connected to the node.
    materials.Add(FakeMaterial(2));
    ASSERT_EQ(owner.mNodeMaterials.size(), 3u);
    EXPECT_EQ(owner.mNodeMaterials[2], FakeMaterial(2));

    // Materials the array drops stay connected, after the array's.
    materials.SetCount(1);
    // The array goes from materials 0, 1, 2 to just 0, and then to just 2. The node keeps all
    // three, ordered as 2, 0, 1.
    materials.SetAt(0, FakeMaterial(2));
    const std::vector<KRudSurfaceMaterial*> expected = {FakeMaterial(2), FakeMaterial(0), FakeMaterial(1)};
    EXPECT_EQ(owner.mNodeMaterials, expected);

    // A filled array keeps its items even when the node changes.
    owner.mNodeMaterials = {FakeMaterial(5)};
    EXPECT_EQ(materials.GetCount(), 1);
    EXPECT_EQ(materials.GetAt(0), FakeMaterial(2));

    material->SetInstance(3);
    // Emptying the array is what allows a refill, so the instance must be set before the next
    // read. The count of one shows that Clear left material 5 connected to the node.
    materials.Clear();
    EXPECT_EQ(materials.GetCount(), 1);  // refilled from node instance 3
    EXPECT_EQ(owner.mLastInstance, 3);
    EXPECT_EQ(owner.mElements.size(), 1u);
    material->Destroy();
}

TEST_F(LayerElementTest, MaterialArrayWithoutNodeOrOwnerStaysEmpty)
{
    FakeContainer owner;
    owner.mHasNode = false;
    // A material is listed even though the node is absent, so the count of zero below shows that
    // the list isn't consulted without a node.
    owner.mNodeMaterials = {FakeMaterial(0)};
    KRudLayerElementMaterial* material = KRudLayerElementMaterial::Create(owner.AsContainer(), "");
    EXPECT_EQ(material->GetDirectArray().GetCount(), 0);
    material->SetOwner(nullptr);
    EXPECT_TRUE(owner.mElements.empty());
    // Without an owner the array still works as a plain list: Add returns index 0, and the former
    // owner's materials remain unchanged.
    EXPECT_EQ(material->GetDirectArray().Add(FakeMaterial(3)), 0);
    EXPECT_EQ(owner.mNodeMaterials.size(), 1u);
    material->Destroy();
}

}  // namespace
