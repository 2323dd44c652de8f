// NURBS and patches through the mesh writers. The 3DS and Collada files
// hold a surface where the scene puts it: tessellated, moved by its shapes
// at the weights the scene gives them and by its skin, as the SDK's readers
// (and lib3ds) find it. A surface that tessellates to no triangle is named
// in a warning by every mesh writer and leaves no empty mesh in the file.

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

enum class ESurface { eNURBS, ePATCH };

struct KSurfaceCase {
    const char* mName;
    ESurface mSurface;
    bool mSkin;
};

// The shapes every surface gets: each moves all control points by its
// offset, so the tessellated shape is the tessellated surface moved alike.
struct KShapeOffset {
    const char* mName;
    KRudVector4 mOffset;
    double mWeight;
};
const KShapeOffset kShapes[] = {{"Lift", KRudVector4(0.0, 1.0, 0.0, 0.0), 1.0},
                                {"Push", KRudVector4(0.5, 0.0, -0.25, 0.0), 0.5}};

// Where the two bones of the skin are now; at bind both stood at the
// origin, and every control point follows each by half.
const KRudVector4 kBoneMoves[2] = {KRudVector4(0.0, 0.0, 2.0, 0.0), KRudVector4(1.0, 0.0, 0.0, 0.0)};

class KSurfaceWriteTest : public KWriterSceneTest, public ::testing::WithParamInterface<KSurfaceCase> {
protected:
    // A bicubic rational NURBS of 5 x 4 points, its U knots not uniform and
    // its weights other than 1, steps 3 x 2.
    KRudNurb* Nurbs(const char* name)
    {
        KRudNurb* nurb = KRudNurb::Create(mManager.get(), name);
        nurb->SetOrder(4, 4);
        EXPECT_TRUE(nurb->InitControlPoints(5, KRudNurbsParameters::eOPEN, 4, KRudNurbsParameters::eOPEN));
        nurb->SetStep(3, 2);
        const double u[9] = {0, 0, 0, 0, 0.35, 1, 1, 1, 1};
        const double v[8] = {0, 0, 0, 0, 1, 1, 1, 1};
        std::copy(u, u + 9, nurb->GetUKnotVector());
        std::copy(v, v + 8, nurb->GetVKnotVector());
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i)
                nurb->SetControlPointAt(KRudVector4(0.5 * i, 0.2 * ((i * 3 + j) % 4), 0.5 * j, 1.0 + 0.5 * ((i + 2 * j) % 3)),
                                        j * 5 + i);
        return nurb;
    }

    // A patch of 4 x 5 points, Bezier along U and B-spline along V, steps 3 x 2.
    KRudPatch* Patch(const char* name)
    {
        KRudPatch* patch = KRudPatch::Create(mManager.get(), name);
        EXPECT_TRUE(patch->InitControlPoints(4, KRudPatch::eBEZIER, 5, KRudPatch::eBSPLINE));
        patch->SetStep(3, 2);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 4; ++i)
                patch->SetControlPointAt(KRudVector4(0.5 * i, 0.3 * ((i + j * 2) % 3), 0.5 * j, 1.0), j * 4 + i);
        return patch;
    }

    // The surface of the case on a node: a skinned one turned and moved
    // under a turned parent; another under a turned, unevenly scaled parent,
    // with a geometric transform of its own.
    KRudGeometry* SurfaceNode(const KSurfaceCase& form)
    {
        KRudNode* parent = KRudNode::CreateInScene(mScene, "Parent");
        mScene->GetRootNode()->AddChild(parent);
        parent->SetDefaultTranslation(KRudVector4(1, -2, 0.5));
        parent->SetDefaultRotation(KRudVector4(0, 30, 10));
        KRudNode* node = KRudNode::CreateInScene(mScene, "Sheet");
        parent->AddChild(node);
        node->SetDefaultTranslation(KRudVector4(0.5, 1, 0));
        node->SetDefaultRotation(KRudVector4(20, 0, 45));
        if (!form.mSkin) {
            parent->SetDefaultScaling(KRudVector4(2, 0.5, 1.5));
            node->SetGeometricTranslation(KRudNode::eSOURCE_SET, KRudVector4(0.25, 0, -0.5));
            node->SetGeometricRotation(KRudNode::eSOURCE_SET, KRudVector4(0, 0, 30));
            node->SetGeometricScaling(KRudNode::eSOURCE_SET, KRudVector4(1, 2, 1));
        }
        KRudGeometry* surface = form.mSurface == ESurface::eNURBS ? static_cast<KRudGeometry*>(Nurbs("Sheet"))
                                                                  : static_cast<KRudGeometry*>(Patch("Sheet"));
        node->SetNodeAttribute(surface);
        return surface;
    }

    // The tessellation of the surface, as it stands, corner by corner.
    KPoints TessellatedCorners(KRudGeometry& surface)
    {
        KRudGeometryConverter converter(mManager.get());
        KRudMesh* mesh = surface.GetAttributeType() == KRudNodeAttribute::eNURB
                             ? converter.TriangulateNurb(static_cast<KRudNurb*>(&surface))
                             : converter.TriangulatePatch(static_cast<KRudPatch*>(&surface));
        KPoints corners;
        for (int p = 0; p < mesh->GetPolygonCount(); ++p)
            for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
                const KRudVector4& q = mesh->GetControlPoints()[mesh->GetPolygonVertex(p, c)];
                corners.push_back({q[0], q[1], q[2]});
            }
        mesh->Destroy();
        return corners;
    }

    void AddShapes(KRudGeometry& surface)
    {
        for (const KShapeOffset& offset : kShapes) {
            KRudShape* shape = KRudShape::Create(mManager.get(), offset.mName);
            shape->InitControlPoints(surface.GetControlPointsCount());
            for (int i = 0; i < surface.GetControlPointsCount(); ++i)
                shape->GetControlPoints()[i] = surface.GetControlPoints()[i] + offset.mOffset;
            ASSERT_GE(surface.AddShape(shape, offset.mName), 0);
            SetNumber(&surface, offset.mName, offset.mWeight);
        }
    }

    // Two clusters, every control point half in each, bound where the
    // surface's node and the bones stood at bind.
    void AddSkin(KRudGeometry& surface)
    {
        KRudSkin* skin = KRudSkin::Create(mManager.get(), "");
        surface.AddDeformer(skin);
        const KRudAffineMatrix bindShape = surface.GetNode()->EvaluateDefaultGlobalTransform();
        for (int b = 0; b < 2; ++b) {
            KRudNode* bone = KRudNode::CreateInScene(mScene, b == 0 ? "BoneA" : "BoneB");
            mScene->GetRootNode()->AddChild(bone);
            KRudCluster* cluster = KRudCluster::Create(mManager.get(), "");
            cluster->SetLink(bone);
            cluster->SetLinkMode(KRudCluster::eNORMALIZE);
            cluster->SetTransformMatrix(bindShape);
            cluster->SetTransformLinkMatrix(KRudAffineMatrix());
            for (int i = 0; i < surface.GetControlPointsCount(); ++i)
                cluster->AddControlPointIndex(i, 0.5);
            KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);
            bone->SetDefaultTranslation(kBoneMoves[b]);
        }
    }

    // The scene's surface in the world, corner by corner: the tessellation
    // moved by the shapes at their weights (unless left out), placed by the
    // node's global and geometric transforms, then moved by the skin (half
    // each bone's move).
    static KPoints Expected(const KPoints& tessellated, KRudNode& node, bool skinned, bool shaped = true)
    {
        KRudVector4 shapes;
        for (const KShapeOffset& offset : kShapes)
            shapes = shaped ? shapes + offset.mOffset * offset.mWeight : shapes;
        const KRudVector4 skin = skinned ? (kBoneMoves[0] + kBoneMoves[1]) * 0.5 : KRudVector4();
        const KRudAffineMatrix world = KRudWriterMesh::WorldTransform(node);
        KPoints expected;
        for (const auto& q : tessellated) {
            const KRudVector4 p = world.MultT(KRudVector4(q[0], q[1], q[2]) + shapes) + skin;
            expected.push_back({p[0], p[1], p[2]});
        }
        return expected;
    }

    // The corners of the node's mesh where the scene puts them: moved by
    // its shapes and skin, then placed as the writers place a mesh.
    KPoints DeformedWorldCorners(KRudNode& node)
    {
        KRudWriterMesh prepared(*mManager);
        KPoints corners;
        if (!prepared.Prepare(node, false, KRudWriterMesh::eSHAPES_AND_SKIN))
            return corners;
        const KRudAffineMatrix world = KRudWriterMesh::WorldTransform(node);
        const KRudMesh& mesh = *prepared.GetMesh();
        for (int p = 0; p < mesh.GetPolygonCount(); ++p)
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c) {
                const KRudVector4 q = world.MultT(prepared.GetPoints()[mesh.GetPolygonVertex(p, c)]);
                corners.push_back({q[0], q[1], q[2]});
            }
        return corners;
    }

    // The corners of the file's faces as lib3ds reads them: the points are
    // in the world, in the file's axes (scene (x, y, z) is (x, -z, y)).
    static KPoints Lib3dsCorners(const std::string& path)
    {
        KPoints corners;
        const std::unique_ptr<Lib3dsFile, void (*)(Lib3dsFile*)> file(lib3ds_file_load(path.c_str()),
                                                                       lib3ds_file_free);
        const Lib3dsMesh* mesh = file ? file->meshes : nullptr;
        for (Lib3dsDword f = 0; mesh && f < mesh->faces; ++f)
            for (const Lib3dsWord point : mesh->faceL[f].points) {
                const Lib3dsVector& p = mesh->pointL[point].pos;
                corners.push_back({p[0], p[2], -p[1]});
            }
        return corners;
    }
};

// A millionth: the surface spans a few units, which single-precision files
// hold to a few ten-millionths.
constexpr double kTolerance = 1e-6;

TEST_P(KSurfaceWriteTest, ReadersFindTheSurfaceShapedAndSkinnedAsTheSceneHoldsIt)
{
    const KSurfaceCase& form = GetParam();
    KRudGeometry* surface = SurfaceNode(form);
    KRudNode& node = *surface->GetNode();
    const KPoints tessellated = TessellatedCorners(*surface);
    ASSERT_FALSE(tessellated.empty());
    AddShapes(*surface);
    if (form.mSkin)
        AddSkin(*surface);
    const KPoints expected = Expected(tessellated, node, form.mSkin);
    // The writers' own deformation of the scene agrees.
    ExpectNear(DeformedWorldCorners(node), expected, 1e-9);

    // What a write tessellates, shapes and skins included, goes with it.
    const int clusters = KRudSdkManager::GetClusterCount(mManager.get());
    const std::string threeDS = mFolder.Path("sheet.3ds");
    ASSERT_TRUE(WriteScene<KRudWriter3DS>(threeDS)) << mError;
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager.get()), clusters);
    // The file holds the surface as it is shaped and skinned, and says so.
    EXPECT_NE(mWarnings.find("\"Sheet\""), std::string::npos) << mWarnings;
    ExpectNear(Lib3dsCorners(threeDS), expected, kTolerance);
    KRudScene* read = Import(threeDS);
    KRudNode* readNode = read->FindNodeByName("Sheet");
    ASSERT_TRUE(readNode && readNode->GetMesh());
    EXPECT_EQ(readNode->GetMesh()->GetShapeCount(), 0);
    ExpectNear(DeformedWorldCorners(*readNode), expected, kTolerance);
    read->Destroy();

    // The Collada file keeps the shapes, at their weights, and the skin.
    const std::string collada = mFolder.Path("sheet.dae");
    ASSERT_TRUE(WriteScene<KRudWriterCollada>(collada)) << mError;
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager.get()), clusters);
    read = Import(collada);
    readNode = read->FindNodeByName("Sheet");
    ASSERT_TRUE(readNode && readNode->GetMesh());
    const KRudMesh& readMesh = *readNode->GetMesh();
    ASSERT_EQ(readMesh.GetShapeCount(), 2);
    for (int s = 0; s < 2; ++s) {
        EXPECT_STREQ(const_cast<KRudMesh&>(readMesh).GetShapeName(s), kShapes[s].mName);
        EXPECT_DOUBLE_EQ(readMesh.GetShapeChannelValue(s), kShapes[s].mWeight);
    }
    EXPECT_EQ(readMesh.GetDeformerCountOfType(KRudDeformer::eSKIN), form.mSkin ? 1 : 0);
    ExpectNear(DeformedWorldCorners(*readNode), expected, kTolerance);
    read->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Surfaces, KSurfaceWriteTest,
                         ::testing::Values(KSurfaceCase{"Nurbs", ESurface::eNURBS, false},
                                           KSurfaceCase{"SkinnedNurbs", ESurface::eNURBS, true},
                                           KSurfaceCase{"Patch", ESurface::ePATCH, false},
                                           KSurfaceCase{"SkinnedPatch", ESurface::ePATCH, true}),
                         [](const ::testing::TestParamInfo<KSurfaceCase>& info) { return info.param.mName; });

// OBJ and DXF files are written with the shapes of meshes only: a NURBS's
// skin moves its points, its shapes do not, and a warning names it.
TEST_F(KSurfaceWriteTest, ObjAndDxfWriteASurfaceSkinnedWithoutItsShapesAndSaySo)
{
    KRudGeometry* surface = SurfaceNode({"", ESurface::eNURBS, true});
    const KPoints tessellated = TessellatedCorners(*surface);
    AddShapes(*surface);
    AddSkin(*surface);
    const KPoints expected = Expected(tessellated, *surface->GetNode(), true, false);
    for (const char* extension : {".obj", ".dxf"}) {
        SCOPED_TRACE(extension);
        const std::string path = mFolder.Path(std::string("sheet") + extension);
        const bool written = std::string(extension) == ".obj" ? WriteScene<KRudWriterObj>(path)
                                                              : WriteScene<KRudWriterDxf>(path);
        ASSERT_TRUE(written) << mError;
        EXPECT_NE(mWarnings.find("\"Sheet\""), std::string::npos) << mWarnings;
        KRudScene* read = Import(path);
        KRudNode* readNode = read->FindNodeByName("Sheet");
        ASSERT_TRUE(readNode && readNode->GetMesh());
        ExpectNear(DeformedWorldCorners(*readNode), expected);
        read->Destroy();
    }
}

// Surfaces made without SetStep have steps 0: one grid point a direction,
// no triangle. Each mesh writer names them and writes no empty mesh; the
// triangle beside them is written.
TEST_F(KSurfaceWriteTest, ASurfaceOfNoTriangleIsNamedByEveryMeshWriter)
{
    KRudNode* nurbsNode = KRudNode::CreateInScene(mScene, "NoStepN");
    mScene->GetRootNode()->AddChild(nurbsNode);
    KRudNurb* nurb = Nurbs("NoStepN");
    nurb->SetStep(0, 0);
    nurbsNode->SetNodeAttribute(nurb);
    KRudNode* patchNode = KRudNode::CreateInScene(mScene, "NoStepP");
    mScene->GetRootNode()->AddChild(patchNode);
    KRudPatch* patch = Patch("NoStepP");
    patch->SetStep(0, 0);
    patchNode->SetNodeAttribute(patch);
    MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});

    const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> writes = {
        {".3ds", [this](const std::string& path) { return WriteScene<KRudWriter3DS>(path); }},
        {".obj", [this](const std::string& path) { return WriteScene<KRudWriterObj>(path); }},
        {".dxf", [this](const std::string& path) { return WriteScene<KRudWriterDxf>(path); }},
        {".dae", [this](const std::string& path) { return WriteScene<KRudWriterCollada>(path); }}};
    for (const auto& [extension, write] : writes) {
        SCOPED_TRACE(extension);
        const std::string path = mFolder.Path(std::string("steps") + extension);
        ASSERT_TRUE(write(path)) << mError;
        for (const char* name : {"\"NoStepN\"", "\"NoStepP\""})
            EXPECT_NE(mWarnings.find(name), std::string::npos) << mWarnings;
        // Read back, the only mesh is the triangle's.
        KRudScene* read = Import(path);
        std::vector<int> polygonCounts;
        KRudVisitNodes(*read->GetRootNode(), [&](KRudNode& node) {
            if (const KRudMesh* mesh = node.GetMesh())
                polygonCounts.push_back(mesh->GetPolygonCount());
        });
        EXPECT_EQ(polygonCounts, std::vector<int>{1});
        read->Destroy();
    }
    // Nor does the OBJ file hold a bare group of either.
    std::ifstream obj(mFolder.Path("steps.obj"));
    for (std::string line; std::getline(obj, line);)
        EXPECT_EQ(line.find("NoStep"), std::string::npos) << line;
}

}  // namespace
}  // namespace rudsdk_20102
