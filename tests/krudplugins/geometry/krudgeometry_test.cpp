/*
 * Checks control points, normals, shapes, deformers, pivots, copies and stored content of
 * geometries. The tests build a small geometry through the support fixture, change it, and read it
 * back through its points, layers or last error id. Normals live in an element of layer 0 that
 * InitNormals makes, and setting a point together with a normal does nothing before that. Shapes
 * have points and layers of their own and are listed in a geometry under unique names; pivots and
 * copies have to carry them along. The content test works on raw bytes and so fixes the record's
 * layout as well.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

using GeometryBaseTest = GeometryTest;

// Compares exactly and includes w. It suits values that were stored or zeroed; points turned by a
// matrix carry rounding errors and are compared with a tolerance instead.
void ExpectPoint(const KRudVector4& point, double x, double y, double z, double w)
{
    EXPECT_EQ(point[0], x);
    EXPECT_EQ(point[1], y);
    EXPECT_EQ(point[2], z);
    EXPECT_EQ(point[3], w);
}

TEST_F(GeometryBaseTest, ControlPointsGrowWithZeroPoints)
{
    KRudGeometry* geometry = Geometry();
    geometry->InitControlPoints(0);
    EXPECT_EQ(geometry->GetControlPointsCount(), 0);
    // With no points the array pointer is null, so callers have to look at the count before they
    // index.
    EXPECT_EQ(geometry->GetControlPoints(), nullptr);
    geometry->InitControlPoints(10);
    geometry->SetControlPointAt(KRudVector4(1, 2, 3, 4), 0);
    // Initializing starts over: the point written at index 0 must be gone, even though three
    // points would fit into the ten there were.
    geometry->InitControlPoints(3);
    ASSERT_EQ(geometry->GetControlPointsCount(), 3);
    ExpectPoint(geometry->GetControlPoints()[0], 0, 0, 0, 0);

    geometry->InitControlPoints(2);
    // Index 5 grows an array of two to six points, and the gap from 2 to 4 is filled with zeros, w
    // included.
    geometry->SetControlPointAt(KRudVector4(1, 2, 3, 4), 5);
    ASSERT_EQ(geometry->GetControlPointsCount(), 6);
    for (int i = 2; i < 5; ++i) ExpectPoint(geometry->GetControlPoints()[i], 0, 0, 0, 0);
    ExpectPoint(geometry->GetControlPoints()[5], 1, 2, 3, 4);
    // A negative index is ignored and must not change the count.
    geometry->SetControlPointAt(KRudVector4(9, 9, 9, 9), -1);
    EXPECT_EQ(geometry->GetControlPointsCount(), 6);

    geometry->SetControlPointCount(1);
    EXPECT_EQ(geometry->GetControlPointsCount(), 1);
    geometry->SetControlPointCount(3);
    ExpectPoint(geometry->GetControlPoints()[2], 0, 0, 0, 0);

    // The point-and-normal form needs layer 0's normals.
    geometry->SetControlPointAt(KRudVector4(7, 7, 7, 7), KRudVector4(0, 0, 1, 0), 0, false);
    // Without normals the whole call is dropped, so the point is not written either.
    ExpectPoint(geometry->GetControlPoints()[0], 0, 0, 0, 0);
    geometry->InitNormals();
    geometry->SetControlPointAt(KRudVector4(7, 7, 7, 7), KRudVector4(0, 0, 1, 0), 0, false);
    ExpectPoint(geometry->GetControlPoints()[0], 7, 7, 7, 7);
    ExpectPoint(geometry->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(0), 0, 0, 1, 0);
}

TEST_F(GeometryBaseTest, InitNormalsPicksTheMappingFromTheCount)
{
    KRudGeometry* geometry = Geometry();
    geometry->InitControlPoints(8);
    KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
    EXPECT_FALSE(geometry->GetNormals(nullptr));
    // True only says that the pointer was written. It is null while there are no normals, so
    // callers have to test both.
    EXPECT_TRUE(geometry->GetNormals(&normals));
    EXPECT_EQ(normals, nullptr);

    struct Case {
        int mCount;
        KRudLayerElement::EMappingMode mMapping;
        int mSize;
    };
    // The count alone picks the mapping. With 0 the geometry uses one normal per control point,
    // here 8, and an explicit 8 means the same. As 24 differs from the 8 points, it is taken as
    // one normal per polygon vertex. The order 0, 24, 8 makes the mapping change there and back.
    for (const Case& c : {Case{0, KRudLayerElement::eBY_CONTROL_POINT, 8},
                          Case{24, KRudLayerElement::eBY_POLYGON_VERTEX, 24},
                          Case{8, KRudLayerElement::eBY_CONTROL_POINT, 8}}) {
        geometry->InitNormals(c.mCount);
        KRudLayerElementNormal* element = geometry->GetLayer(0)->GetNormals();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetMappingMode(), c.mMapping) << c.mCount;
        EXPECT_EQ(element->GetReferenceMode(), KRudLayerElement::eDIRECT);
        EXPECT_EQ(element->GetDirectArray().GetCount(), c.mSize) << c.mCount;
    }
    // After three calls there is still one layer, so later calls reuse layer 0 instead of adding
    // to it.
    EXPECT_EQ(geometry->GetLayerCount(), 1);
}

TEST_F(GeometryBaseTest, IndexedNormalsReuseOrAppendTheirDirectSlot)
{
    KRudGeometry* geometry = Geometry();
    geometry->InitControlPoints(3);
    geometry->InitNormals();
    KRudLayerElementNormal* normals = geometry->GetLayer(0)->GetNormals();
    normals->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    // InitNormals filled this array with one entry per point. Emptying it lets the counts below
    // tell a reused slot from an appended one.
    normals->GetDirectArray().Clear();
    const KRudVector4 up(0, 0, 1, 0);
    geometry->SetControlPointNormalAt(up, 0, true);
    // With reuse on, the equal normal is found in slot 0. The direct array stays at one entry
    // while the index array reaches far enough to cover point 2.
    geometry->SetControlPointNormalAt(up, 2, true);
    EXPECT_EQ(normals->GetDirectArray().GetCount(), 1);
    EXPECT_EQ(normals->GetIndexArray().GetCount(), 3);
    EXPECT_EQ(normals->GetIndexArray().GetAt(2), 0);
    // With reuse off, an equal normal is appended all the same: the direct array grows to two, and
    // point 1 refers to slot 1.
    geometry->SetControlPointNormalAt(up, 1, false);
    EXPECT_EQ(normals->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(normals->GetIndexArray().GetAt(1), 1);
    // A negative point index leaves the index array as it was.
    geometry->SetControlPointNormalAt(up, -1, true);
    EXPECT_EQ(normals->GetIndexArray().GetCount(), 3);
}

TEST_F(GeometryBaseTest, ShapesAreListedUnderUniqueNames)
{
    KRudGeometry* geometry = Geometry();
    KRudShape* shape = KRudShape::Create(mManager, "shape");
    EXPECT_EQ(shape->GetAttributeType(), KRudNodeAttribute::eSHAPE);

    struct Case {
        KRudShape* mShape;
        const char* mName;
        int mResult;
        int mError;
    };
    KRudShape* other = KRudShape::Create(mManager, "other");
    // The rows build on each other, so their order matters. Null and blank names fail with 7. Once
    // shape is listed as " smile ", listing it again under "b" fails with 6, and giving its name
    // to another shape fails with 8. Plain "smile" is accepted, because blanks around a name are
    // kept and count in the comparison.
    for (const Case& c : {Case{nullptr, "a", -1, KRudGeometry::eNULL_PARAMETER}, Case{shape, " \t ", -1, 7},
                          Case{shape, nullptr, -1, 7}, Case{shape, " smile ", 0, -1}, Case{shape, "b", -1, 6},
                          Case{other, " smile ", -1, 8}, Case{other, "smile", 1, -1}}) {
        // Without this, a row that succeeds would still report the error of the row before instead
        // of -1.
        geometry->GetError().ClearLastError();
        EXPECT_EQ(geometry->AddShape(c.mShape, c.mName), c.mResult) << (c.mName ? c.mName : "null");
        EXPECT_EQ(geometry->GetLastErrorID(), c.mError) << (c.mName ? c.mName : "null");
    }
    EXPECT_EQ(geometry->GetShapeCount(), 2);
    EXPECT_STREQ(geometry->GetShapeName(0), " smile ");
    EXPECT_EQ(geometry->GetShape(1), other);
    EXPECT_EQ(geometry->GetShape(2), nullptr);
    EXPECT_EQ(geometry->GetLastErrorID(), KRudGeometry::eINDEX_OUT_OF_RANGE);
    EXPECT_STREQ(geometry->GetLastErrorString(), "Parameter out of range.");
    // Without a node there are no channels.
    EXPECT_EQ(geometry->GetShapeChannel(0), nullptr);
    EXPECT_EQ(geometry->GetLastErrorID(), KRudGeometry::eSHAPE_NO_CURVE_FOUND);

    geometry->ClearShape();
    EXPECT_EQ(geometry->GetShapeCount(), 0);
    EXPECT_STREQ(shape->GetName(), "shape");  // the shapes stay
}

TEST_F(GeometryBaseTest, ShapeChannelsFollowTheNode)
{
    KRudGeometry* geometry = Geometry();
    KRudNode* node = Node();
    // The geometry is on a node before any shape is listed, so each AddShape can make its channel
    // at once. The end of the test takes the opposite order.
    ASSERT_TRUE(node->AddNodeAttribute(geometry));
    for (int i = 0; i < 22; ++i) {
        const std::string name = "shape" + std::to_string(i);
        ASSERT_EQ(geometry->AddShape(KRudShape::Create(mManager, ""), name.c_str()), i);
    }
    EXPECT_TRUE(geometry->FindProperty("shape21").IsValid());
    // Without a scene there is no current take: the take is named.
    EXPECT_EQ(geometry->GetShapeChannel(21), nullptr);
    KFCurve* curve = geometry->GetShapeChannel(21, false, "Default");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetColor()[0], 0.0f);
    EXPECT_EQ(curve->GetColor()[1], 1.0f);
    EXPECT_EQ(curve->GetColor()[2], 0.0f);
    // The 22 shapes have the indices 0 to 21, so 22 is the first one out of range, and the error
    // id says why the result is null.
    EXPECT_EQ(geometry->GetShapeChannel(22), nullptr);
    EXPECT_EQ(geometry->GetLastErrorID(), KRudGeometry::eINDEX_OUT_OF_RANGE);
    EXPECT_EQ(geometry->GetShapeChannelValue(3), 0.0);
    const double half = 0.5;
    // A channel is a number property named after the shape, so writing to the property changes
    // what GetShapeChannelValue returns.
    geometry->FindProperty("shape3").Set(&half, eRUD_NUMBER);
    EXPECT_EQ(geometry->GetShapeChannelValue(3), 0.5);

    // Shapes listed before the geometry had a node get their channels then.
    KRudGeometry* late = Geometry("late");
    late->AddShape(KRudShape::Create(mManager, ""), "blink");
    EXPECT_FALSE(late->FindProperty("blink").IsValid());
    ASSERT_TRUE(Node("other")->AddNodeAttribute(late));
    EXPECT_TRUE(late->FindProperty("blink").IsValid());
}

TEST_F(GeometryBaseTest, DeformersByType)
{
    KRudGeometry* geometry = Geometry();
    // The cache stands between the two skins so that an index within one type differs from the
    // index in the whole list.
    KRudDeformer* first = TestSkin::Create(mManager, "first");
    KRudDeformer* cache = TestVertexCache::Create(mManager, "cache");
    KRudDeformer* second = TestSkin::Create(mManager, "second");
    // Null is refused with -1, while a successful call returns the deformer's index in the whole
    // list.
    EXPECT_EQ(geometry->AddDeformer(nullptr), -1);
    EXPECT_EQ(geometry->AddDeformer(first), 0);
    EXPECT_EQ(geometry->AddDeformer(cache), 1);
    EXPECT_EQ(geometry->AddDeformer(second), 2);
    EXPECT_EQ(geometry->GetDeformerCount(), 3);
    // Type 0 puts no limit on the type and counts all three deformers.
    EXPECT_EQ(geometry->GetDeformerCountOfType(0), 3);
    EXPECT_EQ(geometry->GetDeformerCountOfType(1), 2);
    EXPECT_EQ(geometry->GetDeformerCountOfType(2), 1);
    // The index comes first and the type second. Index 1 of type 1 is the second skin, though it
    // stands at 2 in the whole list. With type 0 the index runs over the whole list, so 1 gives
    // the cache.
    EXPECT_EQ(geometry->GetDeformerOfType(1, 1), second);
    EXPECT_EQ(geometry->GetDeformerOfType(0, 2), cache);
    EXPECT_EQ(geometry->GetDeformerOfType(1, 0), cache);
    EXPECT_EQ(geometry->GetDeformerOfType(2, 1), nullptr);
    EXPECT_EQ(geometry->GetLastErrorID(), KRudGeometry::eINDEX_OUT_OF_RANGE);
    EXPECT_EQ(geometry->GetDeformerOfType(-1, 1), nullptr);
    EXPECT_EQ(geometry->GetDeformer(3), nullptr);
}

TEST_F(GeometryBaseTest, ApplyPivotTransformsPointsShapesAndNormals)
{
    KRudGeometry* geometry = Geometry();
    SetPoints(*geometry, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    geometry->InitNormals();
    // InitNormals made one entry for each of the three points; only the first gets a value,
    // because only that one is read below.
    geometry->GetLayer(0)->GetNormals()->GetDirectArray().SetAt(0, KRudVector4(1, 0, 0, 0));
    // A shape with fewer points than the geometry: only its own points move.
    KRudShape* shape = KRudShape::Create(mManager, "");
    SetPoints(*shape, {{1, 0, 0}});
    shape->InitNormals();
    shape->GetLayer(0)->GetNormals()->GetDirectArray().SetAt(0, KRudVector4(1, 0, 0, 0));
    geometry->AddShape(shape, "short");

    geometry->ApplyPivot();  // no pivot: nothing
    ExpectPoint(geometry->GetControlPoints()[0], 1, 0, 0, 0);

    // 90 degrees about Z, then a translation of (10, 0, 0).
    const KRudAffineMatrix pivot(KRudVector4(10, 0, 0, 0), KRudVector4(0, 0, 90, 0), KRudVector4(1, 1, 1, 0));
    geometry->SetPivot(pivot);
    geometry->ApplyPivot();
    const KRudVector4& moved = geometry->GetControlPoints()[0];
    // The rotation takes (1, 0, 0) to (0, 1, 0) and the translation adds 10 to x, which gives (10,
    // 1, 0). The tolerance is needed because the cosine of 90 degrees does not come out as exactly
    // 0 in floating point.
    EXPECT_NEAR(moved[0], 10.0, 1e-12);
    EXPECT_NEAR(moved[1], 1.0, 1e-12);
    EXPECT_EQ(moved[3], 0.0);  // w untouched
    EXPECT_NEAR(shape->GetControlPoints()[0][1], 1.0, 1e-12);
    EXPECT_EQ(shape->GetControlPointsCount(), 1);
    const KRudVector4 normal = geometry->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(0);
    EXPECT_NEAR(normal[0], 0.0, 1e-12);  // rotated, not translated
    EXPECT_NEAR(normal[1], 1.0, 1e-12);
    // The shape's normals turn with the geometry's.
    const KRudVector4 shapeNormal = shape->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(0);
    EXPECT_NEAR(shapeNormal[0], 0.0, 1e-12);
    EXPECT_NEAR(shapeNormal[1], 1.0, 1e-12);
    KRudAffineMatrix read;
    // The pivot is still stored after it was applied; it is not reset to the identity.
    EXPECT_FALSE(geometry->GetPivot(read) != pivot);
}

// The angle between two directions, in degrees.
double AngleBetween(const KRudVector4& a, const KRudVector4& b)
{
    // The cross product's length and the dot product both grow with the lengths of a and b, so
    // neither has to be a unit vector. Near 0 degrees atan2 stays precise where an arc cosine
    // would not, which the bounds of 1e-9 below depend on.
    return std::atan2(a.CrossProduct(b).Length(), a.DotProduct(b)) * 180.0 / M_PI;
}

// Every item of the element's direct array.
std::vector<KRudVector4> Items(KRudLayerElementTemplate<KRudVector4>* element)
{
    std::vector<KRudVector4> items;
    // A null element gives an empty list, so missing tangents or binormals show up in the size
    // check below instead of as a crash.
    for (int i = 0; element && i < element->GetDirectArray().GetCount(); ++i)
        items.push_back(element->GetDirectArray().GetAt(i));
    return items;
}

TEST_F(GeometryBaseTest, ApplyPivotKeepsEveryLayersNormalsUprightOnTheMovedFaceAndItsTangentsAlongIt)
{
    // The face (1, 0, 0) (0, 1, 0) (0, 0, 1) faces (1, 1, 1); its tangent
    // runs along its first side, its binormal across both.
    const KRudVector4 normal = KRudVector4(1, 1, 1, 0) / std::sqrt(3.0);
    const KRudVector4 tangent = KRudVector4(-1, 1, 0, 0) / std::sqrt(2.0);
    // The directions (1, 1, 1) and (-1, 1, 0) give (-1, -1, 2). Both factors have length 1 and
    // stand at right angles, so the result has length 1 as well.
    KRudVector4 binormal = normal.CrossProduct(tangent);
    binormal[3] = 0.0;
    // Gives the layer an element with count equal items, one per control point. The cast holds
    // only for types whose items are KRudVector4, which the normals, tangents and binormals passed
    // below are.
    const auto fill = [](KRudLayer& layer, int type, const KRudVector4& item, int count) {
        auto* element = static_cast<KRudLayerElementTemplate<KRudVector4>*>(layer.CreateLayerElementOfType(type));
        element->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        for (int i = 0; i < count; ++i) element->GetDirectArray().Add(item);
    };
    // Taking the common base lets the geometry and its shape get the same data. Layer 1 has
    // normals only; they show whether ApplyPivot goes beyond layer 0.
    const auto build = [&](KRudGeometryBase& geometry) {
        SetPoints(geometry, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        while (geometry.GetLayerCount() < 2) geometry.CreateLayer();
        fill(*geometry.GetLayer(0), KRudLayerElement::eNORMAL, normal, 3);
        fill(*geometry.GetLayer(0), KRudLayerElement::eTANGENT, tangent, 3);
        fill(*geometry.GetLayer(0), KRudLayerElement::eBINORMAL, binormal, 3);
        fill(*geometry.GetLayer(1), KRudLayerElement::eNORMAL, normal, 3);
    };
    KRudGeometry* geometry = Geometry();
    build(*geometry);
    KRudShape* shape = KRudShape::Create(mManager, "");
    build(*shape);
    geometry->AddShape(shape, "same");
    // Scaled by 3 along x, turned by 90 degrees about z, moved.
    geometry->SetPivot(KRudAffineMatrix(KRudVector4(10, -4, 2, 0), KRudVector4(0, 0, 90, 0), KRudVector4(3, 1, 1, 0)));
    // The unequal scale is what makes this test hard. Stretched like a point, the normal (1, 1, 1)
    // would become (3, 1, 1) and lean away from the stretched face. It has to be scaled by the
    // inverse instead, to (1/3, 1, 1), and the turn then gives (-1, 1/3, 1), the direction (-3, 1,
    // 3).
    geometry->ApplyPivot();

    for (KRudGeometryBase* moved : {static_cast<KRudGeometryBase*>(geometry), static_cast<KRudGeometryBase*>(shape)}) {
        SCOPED_TRACE(moved == geometry ? "geometry" : "shape");
        const KRudVector4* p = moved->GetControlPoints();
        // The translation cancels out in the differences. Without it the moved points are (0, 3,
        // 0), (-1, 0, 0) and (0, 0, 1), so the sides are (-1, -3, 0) and (0, -3, 1), and their
        // cross product is (-3, 1, 3).
        KRudVector4 face = (p[1] - p[0]).CrossProduct(p[2] - p[0]);
        face[3] = 0.0;
        face /= face.Length();
        EXPECT_LT(AngleBetween(face, KRudVector4(-3, 1, 3, 0)), 1e-9);
        for (int l = 0; l < 2; ++l) {
            for (const KRudVector4& turned : Items(moved->GetLayer(l)->GetNormals())) {
                EXPECT_LT(AngleBetween(turned, face), 0.01) << "layer " << l;
                // The scale must not show in the length: normals come out as unit vectors.
                EXPECT_NEAR(turned.Length(), 1.0, 1e-12) << "layer " << l;
            }
        }
        const std::vector<KRudVector4> tangents = Items(moved->GetLayer(0)->GetTangents());
        const std::vector<KRudVector4> binormals = Items(moved->GetLayer(0)->GetBinormals());
        ASSERT_EQ(tangents.size() + binormals.size(), 6u);
        // The first item is enough, as all three points got the same vector. Tangents, unlike
        // normals, move with the surface: (-1, 1, 0) is stretched to (-3, 1, 0) and turned to (-1,
        // -3, 0), which is the moved first side.
        for (const KRudVector4& along : {tangents[0], binormals[0]}) {
            EXPECT_NEAR(along.DotProduct(face), 0.0, 1e-12);
            EXPECT_NEAR(along.Length(), 1.0, 1e-12);
        }
        // The tangent still runs along the first side.
        EXPECT_LT(AngleBetween(tangents[0], p[1] - p[0]), 1e-9);
    }
}

TEST_F(GeometryBaseTest, CopiesAndClonesCarryShapesDeformersAndPivot)
{
    KRudGeometry* geometry = Geometry();
    SetPoints(*geometry, {{1, 2, 3}, {4, 5, 6}});
    geometry->InitNormals();
    KRudShape* shape = KRudShape::Create(mManager, "");
    SetPoints(*shape, {{1, 1, 1}, {2, 2, 2}});
    geometry->AddShape(shape, "target");
    geometry->AddDeformer(TestSkin::Create(mManager, "skin"));
    KRudAffineMatrix pivot;
    // One changed entry is enough to recognize this pivot in the clone.
    pivot[3][0] = 5.0;
    geometry->SetPivot(pivot);

    EXPECT_EQ(geometry->Clone(nullptr, 3), nullptr);
    KRudGeometry* clone = static_cast<KRudGeometry*>(geometry->Clone(nullptr, 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetControlPointsCount(), 2);
    ExpectPoint(clone->GetControlPoints()[1], 4, 5, 6, 0);
    EXPECT_NE(clone->GetLayer(0)->GetNormals(), nullptr);
    ASSERT_EQ(clone->GetShapeCount(), 1);
    // The clone has to own separate shapes and deformers with the same content. With shared ones,
    // a change to either geometry would reach the other.
    EXPECT_NE(clone->GetShape(0), shape);
    EXPECT_STREQ(clone->GetShapeName(0), "target");
    ExpectPoint(clone->GetShape(0)->GetControlPoints()[1], 2, 2, 2, 0);
    ASSERT_EQ(clone->GetDeformerCount(), 1);
    EXPECT_NE(clone->GetDeformer(0), geometry->GetDeformer(0));
    EXPECT_EQ(TestSkin::sLive, 2);
    KRudAffineMatrix read;
    EXPECT_EQ(clone->GetPivot(read)[3][0], 5.0);

    // Copying again replaces the deformers instead of adding to them.
    *clone = *geometry;
    EXPECT_EQ(clone->GetDeformerCount(), 1);
    // One skin belongs to the source and one to the clone. If the replaced skin were left alive,
    // the number would be 3.
    EXPECT_EQ(TestSkin::sLive, 2);

    // A shape both geometries list survives the copy it is copied from.
    KRudGeometry* sharing = Geometry("sharing");
    sharing->AddShape(shape, "target");
    *sharing = *geometry;
    ASSERT_EQ(sharing->GetShapeCount(), 1);
    EXPECT_NE(sharing->GetShape(0), shape);
    // The assignment takes the shape off the list of the target and lists a clone instead. The
    // source still refers to the original, so it has to be there with both its points.
    EXPECT_EQ(shape->GetControlPointsCount(), 2);

    KRudShape* shapeClone = shape->CloneTyped(nullptr, 2);
    ASSERT_NE(shapeClone, nullptr);
    EXPECT_EQ(shapeClone->GetControlPointsCount(), 2);
    KRudShape* instance = shape->CloneTyped(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    // A type 1 clone copies no points, in contrast to the type 2 clone above.
    EXPECT_EQ(instance->GetControlPointsCount(), 0);
}

TEST_F(GeometryBaseTest, ContentRecordsRoundTripAndRefuseDamage)
{
    KRudMesh* mesh = Mesh();
    // These values expose a lossy round trip: 0.1 has no exact binary form, 1e300 is beyond the
    // range of a float, and -0.0 equals 0.0 in a comparison, so only comparing bytes shows a lost
    // sign.
    SetPoints(*mesh, {{0.1, 0.2, 0.3}, {1e300, -0.0, 5}, {7, 8, 9}});
    // SetPoints leaves w at 0; another value here shows that all four coordinates are stored.
    mesh->GetControlPoints()[2][3] = 0.25;
    mesh->InitNormals();
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, 13);
    mesh->AddTextureUV(KRudVector2(0.5, 1.0), 13);
    // A layer with nothing in it has to be stored too, or the copy would come back with one layer
    // instead of two.
    mesh->CreateLayer();
    bool written = false;
    // The record starts with a point count of 4 bytes and three points of 32 bytes each, so the
    // layer count stands at offset 100. The cuts and changes below rely on this: 2 bytes end
    // inside the first count, 44 inside the second point, and 134 inside the first layer's data.
    const Bytes bytes = WriteContent(*mesh, &written);
    ASSERT_TRUE(written);

    KRudMesh* copy = Mesh("copy");
    ASSERT_TRUE(ReadContent(*copy, bytes));
    ASSERT_EQ(copy->GetControlPointsCount(), 3);
    EXPECT_EQ(std::memcmp(copy->GetControlPoints(), mesh->GetControlPoints(), 3 * sizeof(KRudVector4)), 0);
    EXPECT_EQ(copy->GetLayerCount(), 2);
    EXPECT_EQ(copy->GetTextureUVCount(13), 1);
    // Writing the copy again has to give the same bytes, which also covers content that is not
    // compared item by item above.
    EXPECT_EQ(WriteContent(*copy), bytes);

    // Cut inside the points, inside a layer, or just before the end.
    for (size_t size : {size_t(2), size_t(4 + 40), size_t(4 + 96 + 4 + 30), bytes.size() - 1})
        EXPECT_FALSE(ReadContent(*Mesh("cut"), bytes, size)) << size;

    // Counts no stream could back are refused before anything is allocated.
    for (int32_t count : {-1, INT_MAX, INT_MAX / 32 + 1, 1 << 24}) {
        // The loop puts each count over the first four bytes. INT_MAX / 32 + 1 is 67108864, and
        // times 32 bytes per point that is 2^31, just past the int range. 1 << 24 points take 512
        // MiB, which overflows nothing, so that count has to be refused because the stream is much
        // shorter.
        Bytes damaged(bytes);
        std::memcpy(damaged.data(), &count, sizeof count);
        EXPECT_FALSE(ReadContent(*Mesh("damaged"), damaged)) << count;
    }
    // The record's layout: int32 count, the points' doubles, int32 layers.
    Bytes byHand(4 + 32 + 4, 0);
    const int32_t one = 1;
    const double point[4] = {1.5, -2.0, 3.0, 0.5};
    // The count and the point fill the first 36 bytes. The last four keep their zeros and say that
    // there are no layers.
    std::memcpy(byHand.data(), &one, 4);
    std::memcpy(byHand.data() + 4, point, sizeof point);
    KRudGeometry* handMade = Geometry("hand");
    ASSERT_TRUE(ReadContent(*handMade, byHand));
    ASSERT_EQ(handMade->GetControlPointsCount(), 1);
    ExpectPoint(handMade->GetControlPoints()[0], 1.5, -2.0, 3.0, 0.5);
    EXPECT_EQ(handMade->GetLayerCount(), 0);
    // Reading alone would pin only the reader to this layout; getting the same 40 bytes back pins
    // the writer too.
    EXPECT_EQ(WriteContent(*handMade), byHand);

    Bytes badLayers(bytes);
    const int32_t negative = -2;
    // This overwrites the layer count behind the points. The points before it stay intact, so the
    // refusal comes from the negative count.
    std::memcpy(badLayers.data() + 4 + 96, &negative, sizeof negative);
    EXPECT_FALSE(ReadContent(*Mesh("layers"), badLayers));
}

}  // namespace

namespace {

TEST_F(GeometryBaseTest, BuiltInClassesAndDeformerBases)
{
    KRudMesh* mesh = Mesh();
    for (const KRudClassId* ancestor : {&KRudGeometry::ClassId, &KRudGeometryBase::ClassId,
                                        &KRudLayerContainer::ClassId, &KRudNodeAttribute::ClassId})
        EXPECT_TRUE(mesh->Is(*ancestor));
    // A shape shares KRudGeometryBase with the geometries, as the pivot test uses, but it is not a
    // KRudGeometry and must not be cast to one.
    EXPECT_FALSE(KRudShape::Create(mManager, "shape")->Is(KRudGeometry::ClassId));
    EXPECT_EQ(mesh->GetTypePrefix(), "Geometry::");
    EXPECT_EQ(Geometry()->GetTypeName(), "NodeAttribute");
    EXPECT_EQ(Geometry()->GetAttributeType(), KRudNodeAttribute::eUNIDENTIFIED);

    KRudDeformer* deformer = KRudDeformer::Create(mManager, "deformer");
    ASSERT_NE(deformer, nullptr);
    EXPECT_EQ(deformer->GetTypePrefix(), "Deformer::");
    EXPECT_EQ(deformer->GetDeformerType(), KRudDeformer::eUNIDENTIFIED);
    EXPECT_EQ(deformer->GetTypeName(), "");
    EXPECT_EQ(deformer->GetTypeFlags().GetCount(), 0);
    EXPECT_FALSE(deformer->GetMultiLayer());
    deformer->SetMultiLayer(true);
    EXPECT_TRUE(deformer->GetMultiLayer());
    EXPECT_EQ(deformer->CloneTyped(nullptr, 2), nullptr);  // the bases make no clones
    KRudSubDeformer* subDeformer = KRudSubDeformer::Create(mManager, "sub");
    ASSERT_NE(subDeformer, nullptr);
    EXPECT_EQ(subDeformer->GetTypePrefix(), "SubDeformer::");
    EXPECT_EQ(subDeformer->GetSubDeformerType(), KRudSubDeformer::eUNIDENTIFIED);
    // Take errors land in the deformer's own error object.
    EXPECT_EQ(deformer->GetTakeNodeName(5), nullptr);
    // There is no take node 5, so the name is null and the error is recorded as id 0. That is a
    // real error, as an object without one reports -1.
    EXPECT_EQ(deformer->GetError().GetLastErrorID(), 0);
}

}  // namespace
