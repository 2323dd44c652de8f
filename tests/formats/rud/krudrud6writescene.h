/*
 * Builds object trees in memory through calls of the SDK, so that a writer can run on known data.
 * BuildRoundTripScene ties the parts together: it hangs nodes below the scene's root, has
 * AddEveryValueType put properties on one of them, and takes the mesh, surface and curve from the
 * Build functions. BuildLayeredMesh makes its layer elements with NewElement, fills them with
 * FillDirect and FillIndices and hands them to a layer. The functions share no state beyond the
 * manager passed in. AddMeshNode stands apart, for small bare meshes.
 */
#ifndef TESTS_FORMATS_RUD_KRUDRUD6WRITESCENE_H
#define TESTS_FORMATS_RUD_KRUDRUD6WRITESCENE_H

// Scenes built in memory for the RUD 6 writer's tests and fuzz seeds: a
// hierarchy whose nodes carry a property of every value type, a mesh with
// every layer element kind on two layers and a shape, a NURBS and a NURBS
// curve.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudhalffloat.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/rudblob.h"
#include "rudfilesdk/objectmodel/ruddatetime.h"
#include "rudfilesdk/objectmodel/ruddistance.h"

namespace rudsdk_20102 {
namespace rud6test {

// A node named name below parent, with attribute (may be null).
inline KRudNode* AddNode(KRudSdkManager* manager, KRudNode* parent, const char* name,
                         KRudNodeAttribute* attribute = nullptr)
{
    // The AddChild call below is what ties the node to the hierarchy, so parent must not be null.
    KRudNode* node = KRudNode::Create(manager, name);
    if (attribute)
        node->SetNodeAttribute(attribute);
    parent->AddChild(node);
    return node;
}

// An unnamed mesh of pointCount points at the origin with the polygons
// given, the attribute of a new node named name below parent.
inline KRudMesh* AddMeshNode(KRudSdkManager* manager, KRudNode* parent, const char* name,
                             int pointCount,
                             std::initializer_list<std::initializer_list<int>> polygons)
{
    // The mesh is hung on its node while still empty and filled afterwards; node and caller refer
    // to the same object, so the caller can go on filling it through the returned pointer.
    KRudMesh* mesh = KRudMesh::Create(manager, "");
    AddNode(manager, parent, name, mesh);
    mesh->InitControlPoints(pointCount);
    // Corners are control point indices from 0 to pointCount - 1 and are not checked here. {{0, 1,
    // 2}, {2, 1, 3}} with pointCount 4 gives two triangles sharing the edge 1-2.
    for (const std::initializer_list<int>& polygon : polygons) {
        mesh->BeginPolygon();
        for (int corner : polygon)
            mesh->AddPolygon(corner);
    }
    return mesh;
}

// A user-defined property of data type id on object, set to value (given
// in the value type of the data type).
template <typename T>
KRudProperty AddUserProperty(KRudObject& object, const char* name, int id, const T& value,
                             bool animatable = false)
{
    // The value travels as an untyped address with the type code of id, so the compiler can't
    // catch a mismatch: T must have the size and layout id stands for. Hence casts such as
    // int8_t(-5) for eDT_BYTE; a plain -5 would pass the address of an int.
    const KRudDataType& dataType = KRudGetDataType(id);
    KRudProperty property = KRudProperty::CreateOnObject(&object, name, dataType);
    property.ModifyFlag(eFLAG_USER_DEFINED, true);
    if (animatable)
        property.ModifyFlag(eFLAG_ANIMATABLE, true);
    property.Set(&value, dataType.GetType());
    return property;
}

// One property of every value type the property block stores; the numbers
// animatable, so that their limits are written too.
inline void AddEveryValueType(KRudObject& object)
{
    // Several values fall outside a neighbouring type, so a wrong conversion changes them: 200
    // does not fit int8_t, 60000 not int16_t, 4000000000 not int32_t and -5000000000000 not 32
    // bits at all.
    AddUserProperty(object, "Byte", eDT_BYTE, int8_t(-5), true);
    AddUserProperty(object, "UByte", eDT_UBYTE, uint8_t(200), true);
    AddUserProperty(object, "Short", eDT_SHORT, int16_t(-300), true);
    AddUserProperty(object, "UShort", eDT_USHORT, uint16_t(60000), true);
    AddUserProperty(object, "UInt", eDT_UINTEGER, uint32_t(4000000000u), true);
    AddUserProperty(object, "Int64", eDT_LONGLONG, int64_t(-5000000000000LL), true);
    AddUserProperty(object, "UInt64", eDT_ULONGLONG, uint64_t(9000000000000000000ULL), true);
    AddUserProperty(object, "Half", eDT_HALFFLOAT, rudHalfFloat{FloatToHalfFloat(1.5f)}, true);
    AddUserProperty(object, "Bool", eDT_BOOL, true);
    AddUserProperty(object, "Int", eDT_INTEGER, int32_t(-7), true);
    AddUserProperty(object, "Float", eDT_FLOAT, 0.25f);
    // One third has no finite decimal form; as text it needs up to 17 significant digits to come
    // back as the same double.
    AddUserProperty(object, "Double", eDT_NUMBER, 1.0 / 3.0, true);
    AddUserProperty(object, "Vector2", eDT_VECTOR2, rudDouble2{{1.5, -2.25}});
    AddUserProperty(object, "Vector3", eDT_VECTOR, rudDouble3{{0.1, 0.2, 0.3}});
    AddUserProperty(object, "Vector4", eDT_VECTOR4, rudDouble4{{6.0, 7.0, 8.0, 9.0}});
    double matrix[16];
    // The entries rise from -3.0 to 4.5 in steps of 0.5, so a transposed or shifted matrix does
    // not compare equal.
    for (int i = 0; i < 16; ++i)
        matrix[i] = i * 0.5 - 3.0;
    KRudProperty::CreateOnObject(&object, "Matrix", KRudGetDataType(eDT_MATRIX))
        .Set(matrix, eRUD_MATRIX);
    // The property starts at 0, gets its names and is then set to 1, the zero-based place of "Gas"
    // in the list.
    KRudProperty kind = AddUserProperty(object, "Kind", eDT_ENUM, int32_t(0));
    for (const char* name : {"Rock", "Gas", "Ice"})
        kind.AddEnumValue(name);
    const int32_t gas = 1;
    kind.Set(&gas, eRUD_ENUM);
    AddUserProperty(object, "Text", eDT_KSTRING, KString("rings ~ \"and\" moons"));
    AddUserProperty(object, "Time", eDT_TIME, KTime(123456789012LL));
    // As 7 is odd, i * 7 modulo 256 goes through all 256 byte values before it repeats, zero
    // included; byte 37 is 259 - 256 = 3.
    std::vector<unsigned char> bytes(2000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    rudBlob blob;
    blob.Assign(bytes.data(), static_cast<int>(bytes.size()));
    AddUserProperty(object, "Blob", eDT_BLOB, blob);
    AddUserProperty(object, "Distance", eDT_DISTANCE, rudDistance::rudDistanceFromText(2.5f, "km"));
    rudDateTime date;
    date.FromText("02/03/2024 04:05:06.007");
    AddUserProperty(object, "Date", eDT_DATETIME, date);
}

// Fills the element's direct array with count items made by item(i).
template <typename Element, typename Item>
void FillDirect(Element& element, int count, Item item)
{
    // The reference matters, since a copy would leave the element itself unfilled. Resize comes
    // first because SetAt writes to existing places.
    auto& direct = element.GetDirectArray();
    direct.Resize(count);
    for (int i = 0; i < count; ++i)
        direct.SetAt(i, item(i));
}

// Gives the element's index array the listed entries in order. With eINDEX_TO_DIRECT, entry k
// tells which direct item the k-th corner, polygon or point uses, so the list needs one entry for
// each of those and the entries must stay below the direct count; nothing here checks either.
template <typename Element>
void FillIndices(Element& element, std::initializer_list<int> indices)
{
    auto& array = element.GetIndexArray();
    array.Resize(static_cast<int>(indices.size()));
    int i = 0;
    for (int index : indices)
        array.SetAt(i++, index);
}

// Makes an element for mesh and sets how it is spread over the mesh and how its items are looked
// up. It puts the element on no layer: the caller fills the arrays and passes it to the matching
// Set call of a KRudLayer.
template <typename Element>
Element* NewElement(KRudMesh& mesh, KRudLayerElement::EMappingMode mapping,
                    KRudLayerElement::EReferenceMode reference, const char* name = "")
{
    Element* element = Element::Create(&mesh, name);
    element->SetMappingMode(mapping);
    element->SetReferenceMode(reference);
    return element;
}

// A cube-corner mesh: four points, a triangle (0, 1, 2) and a quad
// (2, 1, 3, 0), 7 corners, with every element kind on two layers, two
// materials and three textures of its node on two channels, and a shape.
inline KRudMesh* BuildLayeredMesh(KRudSdkManager* manager, KRudNode& node)
{
    using E = KRudLayerElement;
    // The list lengths in the rest of the function follow from this shape: 4 entries by control
    // point, 2 by polygon, 3 + 4 = 7 by polygon corner. A change to the points or polygons must be
    // carried through to them.
    KRudMesh* mesh = KRudMesh::Create(manager, "Hull");
    node.SetNodeAttribute(mesh);
    mesh->InitControlPoints(4);
    const KRudVector4 points[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0.5, 1}};
    for (int i = 0; i < 4; ++i)
        mesh->SetControlPointAt(points[i], i);
    for (std::initializer_list<int> polygon : {std::initializer_list<int>{0, 1, 2}, {2, 1, 3, 0}}) {
        mesh->BeginPolygon();
        for (int corner : polygon)
            mesh->AddPolygon(corner);
    }
    KRudSurfaceMaterial* materials[2] = {KRudSurfacePhong::Create(manager, "Steel"),
                                         KRudSurfaceLambert::Create(manager, "Paint")};
    KRudTexture* textures[3] = {KRudTexture::Create(manager, "Rust"), KRudTexture::Create(manager, "Dents"),
                                KRudTexture::Create(manager, "Decal")};
    // The material elements count the node's materials in the order of this loop: 0 is "Steel", 1
    // is "Paint".
    for (KRudSurfaceMaterial* material : materials)
        node.AddMaterial(material);
    // Both passes build the same kinds of elements, with l worked into values so that data from
    // the wrong layer can be told apart: normal 2 is (0, 0, 3) on layer 0 and (0, 0, 13) on layer
    // 1.
    for (int l = 0; l < 2; ++l) {
        mesh->CreateLayer();
        KRudLayer* layer = mesh->GetLayer(l);
        const double shift = l * 10.0;
        auto* normals = NewElement<KRudLayerElementNormal>(*mesh, E::eBY_CONTROL_POINT, E::eDIRECT, "n");
        FillDirect(*normals, 4, [&](int i) { return KRudVector4(0, 0, 1 + i + shift, 0); });
        layer->SetNormals(normals);
        auto* binormals = NewElement<KRudLayerElementBinormal>(*mesh, E::eBY_POLYGON_VERTEX, E::eINDEX_TO_DIRECT);
        FillDirect(*binormals, 2, [&](int i) { return KRudVector4(i, 1, shift, 0); });
        FillIndices(*binormals, {0, 1, 0, 1, 0, 1, 1});
        layer->SetBinormals(binormals);
        auto* tangents = NewElement<KRudLayerElementTangent>(*mesh, E::eBY_POLYGON, E::eDIRECT);
        FillDirect(*tangents, 2, [&](int i) { return KRudVector4(1, i, shift, 0); });
        layer->SetTangents(tangents);
        // Layer 0 gives the triangle material 1 and the quad material 0; layer 1 has one entry for
        // the whole mesh, hence the shorter list.
        auto* materialElement = NewElement<KRudLayerElementMaterial>(
            *mesh, l == 0 ? E::eBY_POLYGON : E::eALL_SAME, E::eINDEX_TO_DIRECT);
        if (l == 0)
            FillIndices(*materialElement, {1, 0});
        else
            FillIndices(*materialElement, {1});
        layer->SetMaterials(materialElement);
        // With eINDEX the index array holds the group numbers themselves and no direct array is
        // filled: 3 and 4 on layer 0, 4 and 5 on layer 1.
        auto* groups = NewElement<KRudLayerElementPolygonGroup>(*mesh, E::eBY_POLYGON, E::eINDEX);
        FillIndices(*groups, {3 + l, 4 + l});
        layer->SetPolygonGroups(groups);
        auto* colors = NewElement<KRudLayerElementVertexColor>(*mesh, E::eBY_POLYGON_VERTEX, E::eINDEX_TO_DIRECT);
        FillDirect(*colors, 3, [&](int i) { return KRudColor(0.25 * i, 0.5, 0.125 * l, 1.0); });
        FillIndices(*colors, {0, 1, 2, 2, 1, 0, 0});
        layer->SetVertexColors(colors);
        for (int channel : {E::eCHANNEL_DIFFUSE_COLOR, E::eCHANNEL_BUMP}) {
            auto* uvs = NewElement<KRudLayerElementUV>(*mesh, E::eBY_POLYGON_VERTEX, E::eINDEX_TO_DIRECT, "map");
            FillDirect(*uvs, 4, [&](int i) { return KRudVector2(i * 0.25 + l, channel * 0.01); });
            // The list repeats the polygons' corners, so UV k belongs to point k. The V value,
            // channel * 0.01, tells the two channels apart.
            FillIndices(*uvs, {0, 1, 2, 2, 1, 3, 0});
            layer->SetUVs(uvs, channel);
            auto* texture = NewElement<KRudLayerElementTexture>(*mesh, E::eBY_POLYGON, E::eINDEX_TO_DIRECT);
            texture->SetBlendMode(l == 0 ? KRudLayerElementTexture::eADD : KRudLayerElementTexture::eMAXBLEND);
            texture->SetAlpha(0.75);
            // Two neighbouring textures are taken from here on, wrapping at 3: the diffuse channel
            // gets Rust and Dents on layer 0, Dents and Decal on layer 1, and bump gets Decal and
            // Rust on both. The indices {1, 0} then swap them, so on layer 0 the triangle's
            // diffuse texture is Dents.
            const int first = channel == E::eCHANNEL_BUMP ? 2 : l;
            FillDirect(*texture, 2, [&](int i) { return textures[(first + i) % 3]; });
            FillIndices(*texture, {1, 0});
            layer->SetTextures(channel, texture);
        }
        auto* smoothing = NewElement<KRudLayerElementSmoothing>(*mesh, E::eBY_POLYGON, E::eDIRECT);
        FillDirect(*smoothing, 2, [&](int i) { return 1 + 2 * i + l; });
        layer->SetSmoothing(smoothing);
        auto* vertexCrease = NewElement<KRudLayerElementCrease>(*mesh, E::eBY_CONTROL_POINT, E::eDIRECT);
        FillDirect(*vertexCrease, 4, [&](int i) { return 0.1 * i + l; });
        layer->SetVertexCrease(vertexCrease);
        auto* edgeCrease = NewElement<KRudLayerElementCrease>(*mesh, E::eBY_EDGE, E::eDIRECT);
        FillDirect(*edgeCrease, 2, [&](int i) { return 0.5 * i + l; });
        layer->SetEdgeCrease(edgeCrease);
        auto* visibility = NewElement<KRudLayerElementVisibility>(*mesh, E::eBY_POLYGON, E::eDIRECT);
        // One polygon is visible per layer: the triangle on layer 0, the quad on layer 1.
        FillDirect(*visibility, 2, [&](int i) { return (i + l) % 2 == 0; });
        layer->SetVisibility(visibility);
        // The two lists run in parallel: position 0 describes "Heat", position 1 "Tag". Create
        // needs them, so this element does not go through NewElement and its modes are set by
        // hand.
        KArrayTemplate<KRudDataType> types;
        types.Add(KRudGetDataType(eDT_NUMBER));
        types.Add(KRudGetDataType(eDT_INTEGER));
        KArrayTemplate<const char*> names;
        names.Add("Heat");
        names.Add("Tag");
        auto* userData = KRudLayerElementUserData::Create(mesh, "Data", 7 + l, types, names);
        userData->SetMappingMode(E::eBY_CONTROL_POINT);
        userData->SetReferenceMode(E::eDIRECT);
        for (int field = 0; field < 2; ++field) {
            // The direct array holds one array per field, with differing item types, hence the
            // cast and the type code given to SetAt. SetAt reads through an address, so the local
            // must be a double for eRUD_NUMBER and an int for eRUD_INTEGER. At point 3 of layer 1,
            // heat is 5.5 and tag 31.
            auto* channel = static_cast<KRudLayerElementArray*>(userData->GetDirectArray().GetAt(field));
            channel->Resize(4);
            for (int i = 0; i < 4; ++i) {
                if (field == 0) {
                    const double heat = i * 1.5 + l;
                    channel->SetAt(i, &heat, eRUD_NUMBER);
                } else {
                    const int tag = i * 10 + l;
                    channel->SetAt(i, &tag, eRUD_INTEGER);
                }
            }
        }
        layer->SetUserData(userData);
    }
    // Shape points match mesh points by index, so the counts must agree. Point 3 alone moves, its
    // z going from 0.5 to 2.5, and its normal alone differs from those of layer 0.
    KRudShape* shape = KRudShape::Create(manager, "");
    shape->InitControlPoints(4);
    for (int i = 0; i < 4; ++i)
        shape->SetControlPointAt(i == 3 ? KRudVector4(1, 1, 2.5, 1) : points[i], i);
    shape->CreateLayer();
    auto* shapeNormals = KRudLayerElementNormal::Create(shape, "");
    shapeNormals->SetMappingMode(E::eBY_CONTROL_POINT);
    FillDirect(*shapeNormals, 4, [&](int i) { return KRudVector4(0, i == 3 ? 0.5 : 0, 1 + i, 0); });
    shape->GetLayer(0)->SetNormals(shapeNormals);
    mesh->AddShape(shape, "Dent");
    return mesh;
}

// A 4 x 4 open NURBS of order 4 with weights and clamped knots.
inline KRudNurb* BuildNurb(KRudSdkManager* manager)
{
    // Orders and point counts are set before the knots are touched because the knot counts depend
    // on both: an open direction with 4 points and order 4 has 4 + 4 = 8.
    KRudNurb* nurb = KRudNurb::Create(manager, "Dome");
    nurb->SetOrder(4, 4);
    nurb->InitControlPoints(4, KRudNurbsParameters::eOPEN, 4, KRudNurbsParameters::eOPEN);
    nurb->SetStep(5, 6);
    KRudVector4* points = nurb->GetControlPoints();
    // Point 6, for example, is (2, 1, 0.5) with weight 1.75.
    for (int i = 0; i < 16; ++i)
        points[i] = KRudVector4(i % 4, i / 4, (i % 5) * 0.5, 1.0 + i * 0.125);
    // Four equal knots at each end, as many as the order, clamp the surface. U ends at 1.0 and V
    // at 2.0, which tells the directions apart.
    for (int i = 0; i < nurb->GetUKnotCount(); ++i)
        nurb->GetUKnotVector()[i] = i < 4 ? 0.0 : 1.0;
    for (int i = 0; i < nurb->GetVKnotCount(); ++i)
        nurb->GetVKnotVector()[i] = i < 4 ? 0.0 : 2.0;
    for (int i = 0; i < 4; ++i) {
        nurb->GetUMultiplicityVector()[i] = i == 0 || i == 3 ? 4 : 1;
        nurb->GetVMultiplicityVector()[i] = 1;
    }
    return nurb;
}

// A closed cubic curve of five points.
inline KRudNurbsCurve* BuildCurve(KRudSdkManager* manager)
{
    KRudNurbsCurve* curve = KRudNurbsCurve::Create(manager, "Orbit");
    curve->SetOrder(3);
    curve->SetDimension(3);
    // This makes room for the points and knots written below, so it has to come before them. Point
    // 3 becomes (3, 9, -3); the knots rise evenly by 0.5 with none repeated.
    curve->InitControlPoints(5, KRudNurbsCurve::eCLOSED);
    for (int i = 0; i < 5; ++i)
        curve->GetControlPoints()[i] = KRudVector4(i, i * i, -i, 1.0);
    for (int i = 0; i < curve->GetKnotCount(); ++i)
        curve->GetKnotVector()[i] = i * 0.5;
    return curve;
}

// The scene of the round trips: "Sun" (a null with a property of every
// value type) holds "Ship" (the layered mesh) and "Dome" (a NURBS); the
// root also holds "Orbit" (a NURBS curve).
inline void BuildRoundTripScene(KRudSdkManager* manager, KRudScene& scene)
{
    KRudNode* root = scene.GetRootNode();
    KRudNode* sun = AddNode(manager, root, "Sun", KRudNull::Create(manager, "SunNull"));
    AddEveryValueType(*sun);
    const double translation[3] = {1.0, -2.0, 3.5};
    sun->FindProperty("Lcl Translation").Set(translation, eRUD_VECTOR);
    sun->SetVisibility(false);
    sun->SetShadingMode(3);
    sun->mCullingType = KRudNode::eCULLING_ON_CW;
    // The ship starts without an attribute because BuildLayeredMesh needs the node itself: it sets
    // the mesh as the attribute and adds the materials to the node. The dome and the orbit are
    // built first and passed in.
    KRudNode* ship = AddNode(manager, sun, "Ship");
    BuildLayeredMesh(manager, *ship);
    AddNode(manager, sun, "Dome", BuildNurb(manager));
    AddNode(manager, root, "Orbit", BuildCurve(manager));
}

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD6WRITESCENE_H
