// A geometry's pivot and the pivot conversion through the RUD writers.
//
// A geometry's pivot is a move its points have still to make: the RUD
// writers write the points through it, and so the scene puts a point p at
// global x geometric transform x pivot x p. Each node of the scene holds a
// wedge (two triangles and three quads wound counter-clockwise seen from
// outside) with each face's normal, a tangent along its edge and the
// binormal by polygon vertex; the nodes differ in their geometric
// transform (none, one that scales unevenly, one that mirrors, one far
// away and large) and in the pivot their geometry has (identity, a move
// that scales unevenly, a mirror, both mirrors at once). RUD 6 and RUD 5
// files written before and after the hierarchy's pivots are reset, which
// moves the geometric transforms into the points, are read back at
// several times: every point and direction read is where the scene had
// it before the reset, and every face faces out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rudfilesdk/base/krudnearestplace.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "tests/formats/rud/krudrud5writefixture.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using KVectors = std::vector<KRudVector4>;

KRudVector4 V(double x, double y, double z) { return KRudVector4(x, y, z, 0.0); }

const KVectors kWedge = {V(0, 0, 0), V(2, 0, 0), V(0, 1, 0), V(0, 0, 2), V(2, 0, 2), V(0, 1, 2)};
const std::vector<std::vector<int>> kFaces = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};

KRudVector4 Unit(const KRudVector4& v)
{
    const double length = v.Length();
    return length > 0.0 ? v / length : v;
}

// The unit normal of corners taken in their order (Newell's sums).
KRudVector4 Winding(const KVectors& corners)
{
    KRudVector4 sum = V(0, 0, 0);
    for (size_t i = 0; i < corners.size(); ++i)
        sum += corners[i].CrossProduct(corners[(i + 1) % corners.size()]);
    return Unit(sum);
}

// A direction along the surface and one across it, moved by place.
KRudVector4 AlongThrough(const KRudAffineMatrix& place, const KRudVector4& t)
{
    KRudVector4 moved = V(0, 0, 0);
    for (int c = 0; c < 3; ++c)
        moved[c] = t[0] * place[0][c] + t[1] * place[1][c] + t[2] * place[2][c];
    return Unit(moved);
}

KRudVector4 AcrossThrough(const KRudAffineMatrix& place, const KRudVector4& n)
{
    const KRudAffineMatrix inverse = place.Inverse();
    KRudVector4 moved = V(0, 0, 0);
    for (int r = 0; r < 3; ++r)
        moved[r] = inverse[r][0] * n[0] + inverse[r][1] * n[1] + inverse[r][2] * n[2];
    return Unit(moved);
}

// A face where its node puts it in the world.
struct KWorldFace {
    KVectors mCorners;
    KVectors mDirections[3];  // normals, tangents, binormals: one per corner, or none
    KRudVector4 mOutward;     // its winding, turned over where its place mirrors
};

// Where the scene puts the node's points: by default, or at a time.
KRudAffineMatrix PointsPlace(KRudNode& node, const KTime* time)
{
    const KRudAffineMatrix global = time ? node.EvaluateGlobalTransform(*time) : node.EvaluateDefaultGlobalTransform();
    KRudAffineMatrix pivot;
    node.GetGeometry()->GetPivot(pivot);
    const KRudAffineMatrix geometric(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricScaling(KRudNode::eSOURCE_SET));
    return global * geometric * pivot;
}

std::vector<KWorldFace> WorldFaces(KRudNode& node, const KTime* time)
{
    const KRudAffineMatrix place = PointsPlace(node, time);
    const KRudMesh& mesh = *node.GetMesh();
    const KRudLayer* layer = mesh.GetLayer(0);
    KRudElementItems<KRudVector4> directions[3];
    if (layer) {
        directions[0].Read(layer->GetNormals());
        directions[1].Read(layer->GetTangents());
        directions[2].Read(layer->GetBinormals());
    }
    const double turned = KRudDeterminant33(place.Data()) < 0.0 ? -1.0 : 1.0;
    std::vector<KWorldFace> faces;
    for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
        KWorldFace face;
        const int start = mesh.GetPolygonVertexIndex(p);
        for (int corner = start; corner < start + mesh.GetPolygonSize(p); ++corner) {
            const int point = mesh.GetPolygonVertices()[corner];
            face.mCorners.push_back(place.MultT(mesh.GetControlPoints()[point]));
            for (int d = 0; d < 3; ++d) {
                const int item = directions[d].ItemOf(p, corner, point);
                if (item >= 0) {
                    const KRudVector4& v = directions[d].mItems[static_cast<size_t>(item)];
                    face.mDirections[d].push_back(d == 0 ? AcrossThrough(place, v) : AlongThrough(place, v));
                }
            }
        }
        face.mOutward = Winding(face.mCorners) * turned;
        faces.push_back(face);
    }
    return faces;
}

// The largest coordinate of the points, at least 1: what the tolerances
// of points are relative to.
double Size(const KVectors& points)
{
    double size = 1.0;
    for (const KRudVector4& point : points)
        size = std::max({size, std::fabs(point[0]), std::fabs(point[1]), std::fabs(point[2])});
    return size;
}

// Every face read faces as the scene's does, each corner on one of the
// scene face's corners with its directions.
void ExpectSameFaces(const std::vector<KWorldFace>& read, const std::vector<KWorldFace>& scene, bool directionsRead)
{
    ASSERT_EQ(read.size(), scene.size());
    double size = 1.0;
    for (const KWorldFace& face : scene)
        size = std::max(size, Size(face.mCorners));
    const double tolerance = 1e-6 * size;
    static const char* const kDirectionNames[3] = {"normal", "tangent", "binormal"};
    for (size_t f = 0; f < scene.size(); ++f) {
        SCOPED_TRACE("polygon " + std::to_string(f));
        const KWorldFace& expected = scene[f];
        const KWorldFace& face = read[f];
        ASSERT_EQ(face.mCorners.size(), expected.mCorners.size());
        EXPECT_GT(face.mOutward.DotProduct(expected.mOutward), 0.999) << "the face faces in";
        for (size_t k = 0; k < face.mCorners.size(); ++k) {
            size_t nearest = 0;
            for (size_t e = 1; e < expected.mCorners.size(); ++e) {
                if ((expected.mCorners[e] - face.mCorners[k]).Length() <
                    (expected.mCorners[nearest] - face.mCorners[k]).Length())
                    nearest = e;
            }
            EXPECT_LT((expected.mCorners[nearest] - face.mCorners[k]).Length(), tolerance) << "corner " << k;
            for (int d = 0; d < 3; ++d) {
                if (!directionsRead && d > 0)
                    continue;
                ASSERT_EQ(face.mDirections[d].size(), face.mCorners.size()) << kDirectionNames[d];
                EXPECT_LT((face.mDirections[d][k] - expected.mDirections[d][nearest]).Length(), 1e-6)
                    << kDirectionNames[d] << " of corner " << k;
            }
        }
    }
}

// A node's faces by default and at each of kSeconds.
struct KNodeFaces {
    std::string mName;
    std::vector<KWorldFace> mByDefault;
    std::vector<std::vector<KWorldFace>> mAtTimes;
};

const double kSeconds[] = {0.0, 0.5, 1.0};

struct KPivotRow {
    const char* mName;
    const KRudVector4* mGeometric;  // translation, rotation, scaling
    KRudAffineMatrix mPivot;
};

const KRudVector4 kNone[3] = {V(0, 0, 0), V(0, 0, 0), V(1, 1, 1)};
const KRudVector4 kUneven[3] = {V(0.5, -2, 1), V(30, -45, 60), V(2, 0.5, 1.5)};
const KRudVector4 kMirror[3] = {V(0, 1, 0), V(0, 90, 0), V(1, -1, 1)};
const KRudVector4 kFarAndLarge[3] = {V(1e4, 0, -1e4), V(10, 0, 0), V(100, 100, 100)};
const KRudAffineMatrix kIdentity;
const KRudAffineMatrix kUnevenPivot(V(1, 2, -3), V(-20, 10, 70), V(1, 3, 0.5));
const KRudAffineMatrix kMirrorPivot(V(0, 0, 1), V(0, 0, 45), V(-1, 1, 1));

const KPivotRow kRows[] = {
    {"Plain", kNone, kIdentity},
    {"Geometric", kUneven, kIdentity},
    {"GeometricMirror", kMirror, kIdentity},
    {"FarAndLarge", kFarAndLarge, kIdentity},
    {"EarlierPivot", kUneven, kUnevenPivot},
    {"EarlierPivotAlone", kNone, kUnevenPivot},
    {"EarlierMirror", kUneven, kMirrorPivot},
    {"MirroredTwice", kMirror, kMirrorPivot},
};

struct KRudForm {
    const char* mName;
    bool mRud5;
    int mMode;
    bool mDirections;  // tangents and binormals kept
};

const KRudForm kForms[] = {
    {"Rud6Binary", false, KRudWriterRud6::eBINARY, true},
    {"Rud6Ascii", false, KRudWriterRud6::eASCII, true},
    {"Rud5Binary", true, KRudWriterRud::eBINARY, false},
    {"Rud5Ascii", true, KRudWriterRud::eASCII, false},
};

class GeometryPivotWriteTest : public KWriterRud5Fixture {
protected:
    void SetUp() override
    {
        KWriterRud5Fixture::SetUp();
        for (size_t r = 0; r < std::size(kRows); ++r)
            Wedge(kRows[r], 10.0 * static_cast<double>(r));
    }

    void Wedge(const KPivotRow& row, double x)
    {
        KRudNode* node = KRudNode::Create(mManager, row.mName);
        mSource->GetRootNode()->AddChild(node);
        node->SetDefaultTranslation(V(x, 1, 0));
        // The reset folds the rotation pivot into the geometric transform:
        // even a node without one of its own has its points moved.
        node->SetRotationPivot(KRudNode::eSOURCE_SET, V(0.5, 0, 1));
        node->SetGeometricTranslation(KRudNode::eSOURCE_SET, row.mGeometric[0]);
        node->SetGeometricRotation(KRudNode::eSOURCE_SET, row.mGeometric[1]);
        node->SetGeometricScaling(KRudNode::eSOURCE_SET, row.mGeometric[2]);
        ASSERT_TRUE(Animate(*node, "Lcl Rotation", nullptr, "Y", {{0.0, 0.0f}, {1.0, 90.0f}}));
        ASSERT_TRUE(Animate(*node, "Lcl Rotation", nullptr, "X", {{0.0, 10.0f}, {1.0, -30.0f}}));

        KRudMesh* mesh = KRudMesh::Create(mManager, row.mName);
        node->SetNodeAttribute(mesh);
        mesh->InitControlPoints(static_cast<int>(kWedge.size()));
        for (size_t i = 0; i < kWedge.size(); ++i)
            mesh->GetControlPoints()[i] = kWedge[i];
        mesh->CreateLayer();
        KRudLayerElementNormal* normals = KRudLayerElementNormal::Create(mesh, "");
        KRudLayerElementTangent* tangents = KRudLayerElementTangent::Create(mesh, "");
        KRudLayerElementBinormal* binormals = KRudLayerElementBinormal::Create(mesh, "");
        for (KRudLayerElement* element : std::initializer_list<KRudLayerElement*>{normals, tangents, binormals}) {
            element->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
            element->SetReferenceMode(KRudLayerElement::eDIRECT);
        }
        for (const std::vector<int>& polygon : kFaces) {
            mesh->BeginPolygon();
            KVectors corners;
            for (const int point : polygon) {
                mesh->AddPolygon(point);
                corners.push_back(kWedge[point]);
            }
            const KRudVector4 normal = Winding(corners);
            for (size_t k = 0; k < corners.size(); ++k) {
                const KRudVector4 tangent = Unit(corners[(k + 1) % corners.size()] - corners[k]);
                normals->GetDirectArray().Add(normal);
                tangents->GetDirectArray().Add(tangent);
                binormals->GetDirectArray().Add(normal.CrossProduct(tangent));
            }
        }
        mesh->GetLayer(0)->SetNormals(normals);
        mesh->GetLayer(0)->SetTangents(tangents);
        mesh->GetLayer(0)->SetBinormals(binormals);
        mesh->SetPivot(row.mPivot);
    }

    // Every node's faces, by default and at the times of its animation.
    std::vector<KNodeFaces> Faces(KRudScene& scene)
    {
        std::vector<KNodeFaces> faces;
        for (const KPivotRow& row : kRows) {
            KRudNode* node = scene.FindNodeByName(row.mName);
            EXPECT_TRUE(node && node->GetMesh()) << row.mName;
            if (!node || !node->GetMesh())
                return {};
            KNodeFaces& each = faces.emplace_back();
            each.mName = row.mName;
            each.mByDefault = WorldFaces(*node, nullptr);
            for (const double seconds : kSeconds) {
                KTime time;
                time.SetSecondDouble(seconds);
                each.mAtTimes.push_back(WorldFaces(*node, &time));
            }
        }
        return faces;
    }

    // The source scene written in form and read back.
    KRudScene* WrittenAndRead(const KRudForm& form, const char* when)
    {
        const std::string path = Path((std::string(form.mName) + when + ".rud").c_str());
        const bool written = form.mRud5 ? WriteRud5(path, form.mMode) : WriteDocument(mSource, path, form.mMode);
        EXPECT_TRUE(written) << mWriteErrorText;
        mScene = KRudScene::Create(mManager, "Read");
        EXPECT_TRUE(Import(path)) << mImportError;
        return mScene;
    }

    static void ExpectSame(const std::vector<KNodeFaces>& read, const std::vector<KNodeFaces>& scene,
                           bool directionsRead, bool byDefault = true)
    {
        ASSERT_EQ(read.size(), scene.size());
        for (size_t n = 0; n < scene.size(); ++n) {
            SCOPED_TRACE(scene[n].mName);
            if (byDefault) {
                SCOPED_TRACE("by default");
                ExpectSameFaces(read[n].mByDefault, scene[n].mByDefault, directionsRead);
            }
            for (size_t t = 0; t < std::size(kSeconds); ++t) {
                SCOPED_TRACE("at " + std::to_string(kSeconds[t]) + " s");
                ExpectSameFaces(read[n].mAtTimes[t], scene[n].mAtTimes[t], directionsRead);
            }
        }
    }
};

TEST_F(GeometryPivotWriteTest, FilesWrittenBeforeAndAfterAResetOfThePivotsHoldTheScenesPointsAndDirections)
{
    const std::vector<KNodeFaces> scene = Faces(*mSource);
    for (const KRudForm& form : kForms) {
        SCOPED_TRACE(std::string(form.mName) + " before the reset");
        ExpectSame(Faces(*WrittenAndRead(form, "Before")), scene, form.mDirections);
    }

    mSource->GetRootNode()->ResetPivotSetAndConvertAnimation(30.0, false, false);
    {
        // The default evaluation keeps its first result, from before the
        // reset: the scene itself is seen at the times.
        SCOPED_TRACE("the scene after the reset");
        ExpectSame(Faces(*mSource), scene, true, false);
    }
    for (const KRudForm& form : kForms) {
        SCOPED_TRACE(std::string(form.mName) + " after the reset");
        ExpectSame(Faces(*WrittenAndRead(form, "After")), scene, form.mDirections);
    }
}

// A shape's points and normals go through the pivot as the mesh's do: a
// wedge with normals by control point and a shape that moves its points
// and turns their normals, under a pivot that scales unevenly and one
// that mirrors.
TEST_F(GeometryPivotWriteTest, ShapesGoThroughThePivotAsTheirMesh)
{
    const KRudVector4 middle = V(0.5, 0.4, 1);
    const KRudAffineMatrix pivots[] = {kUnevenPivot, kMirrorPivot};
    std::vector<std::string> names;
    for (const KRudAffineMatrix& pivot : pivots) {
        names.push_back("Morphed" + std::to_string(names.size()));
        KRudNode* node = KRudNode::Create(mManager, names.back().c_str());
        mSource->GetRootNode()->AddChild(node);
        node->SetDefaultTranslation(V(-10, 2, 0));
        node->SetDefaultRotation(V(0, 40, 0));
        node->SetGeometricScaling(KRudNode::eSOURCE_SET, V(1, 2, 0.5));
        KRudMesh* mesh = KRudMesh::Create(mManager, "");
        node->SetNodeAttribute(mesh);
        KRudShape* shape = KRudShape::Create(mManager, "");
        for (KRudGeometryBase* geometry : std::initializer_list<KRudGeometryBase*>{mesh, shape}) {
            const double lift = geometry == mesh ? 0.0 : 0.5;
            geometry->InitControlPoints(static_cast<int>(kWedge.size()));
            geometry->CreateLayer();
            KRudLayerElementNormal* normals = KRudLayerElementNormal::Create(geometry, "");
            normals->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
            normals->SetReferenceMode(KRudLayerElement::eDIRECT);
            for (size_t i = 0; i < kWedge.size(); ++i) {
                geometry->GetControlPoints()[i] = kWedge[i] + V(0, lift * static_cast<double>(i + 1), 0);
                normals->GetDirectArray().Add(Unit(kWedge[i] - middle + V(lift, 0, 0)));
            }
            geometry->GetLayer(0)->SetNormals(normals);
        }
        for (const std::vector<int>& polygon : kFaces) {
            mesh->BeginPolygon();
            for (const int point : polygon)
                mesh->AddPolygon(point);
        }
        ASSERT_EQ(mesh->AddShape(shape, "Lift"), 0);
        mesh->SetPivot(pivot);
    }
    // The shape's points and normals where the node puts them.
    struct KPlacedShape {
        KVectors mPoints;
        KVectors mNormals;
    };
    const auto shapeInTheWorld = [](KRudScene& scene, const std::string& name) {
        KPlacedShape placed;
        KRudNode* node = scene.FindNodeByName(name.c_str());
        const KRudShape* shape = node && node->GetMesh() ? node->GetMesh()->GetShape(0) : nullptr;
        const KRudLayer* layer = shape ? shape->GetLayer(0) : nullptr;
        EXPECT_TRUE(layer && layer->GetNormals()) << name;
        if (!layer || !layer->GetNormals())
            return placed;
        const KRudAffineMatrix place = PointsPlace(*node, nullptr);
        for (int i = 0; i < shape->GetControlPointsCount(); ++i) {
            placed.mPoints.push_back(place.MultT(shape->GetControlPoints()[i]));
            placed.mNormals.push_back(AcrossThrough(place, layer->GetNormals()->GetDirectArray().GetAt(i)));
        }
        return placed;
    };
    std::vector<KPlacedShape> expected;
    for (const std::string& name : names)
        expected.push_back(shapeInTheWorld(*mSource, name));
    for (const KRudForm& form : kForms) {
        SCOPED_TRACE(form.mName);
        KRudScene& read = *WrittenAndRead(form, "Shapes");
        for (size_t n = 0; n < names.size(); ++n) {
            SCOPED_TRACE(names[n]);
            const KPlacedShape placed = shapeInTheWorld(read, names[n]);
            ASSERT_EQ(placed.mPoints.size(), expected[n].mPoints.size());
            for (size_t i = 0; i < placed.mPoints.size(); ++i) {
                EXPECT_LT((placed.mPoints[i] - expected[n].mPoints[i]).Length(), 1e-6 * Size(expected[n].mPoints))
                    << "point " << i;
                EXPECT_LT((placed.mNormals[i] - expected[n].mNormals[i]).Length(), 1e-6) << "normal " << i;
            }
        }
    }
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
