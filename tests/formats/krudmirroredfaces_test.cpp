// Faces keep facing out under a mirroring transform.
//
// A square pyramid (a quad base and four triangles, wound counter-clockwise
// seen from outside, with its faces' normals and UVs by polygon vertex)
// stands on nodes mirrored by their scaling, by their geometric transform,
// by both (no mirror in all), by an uneven scaling after a turn and by a
// mirrored parent, beside a plain one and a plain one sharing a mirrored
// node's mesh. Every writer writes the scene, and
// ApplyPivot bakes each node's place into a copy of its mesh; our reader
// and the outside readers installed read each file. In every reader every
// face faces out in the world (its winding turned over where the reader's
// node places it through a mirror, as renderers do), every normal read is
// the face's outward normal, every UV sits on its corner and every face of
// the scene is there; the scene is as the write found it.

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/base/krudnearestplace.h"
#include "rudfilesdk/formats/3ds/krud3dsformat.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/collada/krudcolladaformat.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudobjformat.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"
#include "tests/formats/support/kallocationfailure.h"
#include "tests/formats/support/kassimpmeshes.h"
#include "tests/formats/support/kezdxffaces.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudwritermakers.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

using KUVs = std::vector<std::array<double, 2>>;

// A face as a reader gives it.
struct KReadFace {
    KPoints mCorners;      // in the world
    KPoints mNormals;      // in the world, one per corner; none when the reader gives none
    KUVs mUVs;             // one per corner; none when the reader gives none
    bool mTurned = false;  // the reader's node places it through a mirror
};
using KReadFaces = std::vector<KReadFace>;

enum class EReader { eOURS, eASSIMP, eTINYOBJ, eLIB3DS, eEZDXF };

const char* ReaderName(EReader reader)
{
    static const char* const kNames[] = {"our reader", "assimp", "tinyobjloader", "lib3ds", "ezdxf"};
    return kNames[static_cast<int>(reader)];
}

struct KMirrorRow {
    const char* mName;
    const char* mExtension;  // null for ApplyPivot, which writes no file
    KMakeWriter mMake;
    std::vector<EReader> mReaders;
    bool mSingleMatrix;  // Collada: the geometric transform baked into the points
    // A 3DS file stores smoothing groups, not normals: those readers give
    // are their own, not ones written.
    bool mStoresNormals = true;
};

void PrintTo(const KMirrorRow& row, std::ostream* out) { *out << row.mName; }

const KMirrorRow kRows[] = {
    {"Obj", "obj", MakeWriter<KRudWriterObj>, {EReader::eOURS, EReader::eASSIMP, EReader::eTINYOBJ}, false},
    {"Dxf", "dxf", MakeWriter<KRudWriterDxf>, {EReader::eOURS, EReader::eASSIMP, EReader::eEZDXF}, false},
    {"Max3ds", "3ds", MakeWriter<KRudWriter3DS>, {EReader::eOURS, EReader::eASSIMP, EReader::eLIB3DS}, false, false},
    {"ColladaBaked", "dae", MakeWriter<KRudWriterCollada>, {EReader::eOURS, EReader::eASSIMP}, true},
    {"ColladaUnbaked", "dae", MakeWriter<KRudWriterCollada>, {EReader::eOURS, EReader::eASSIMP}, false},
    {"Rud6", "rud", MakeRud6Writer<KRudWriterRud6::eBINARY>, {EReader::eOURS}, false},
    {"Rud5", "rud", MakeRud5Writer<KRudWriterRud::eBINARY>, {EReader::eOURS}, false},
    {"ApplyPivot", nullptr, nullptr, {EReader::eOURS}, false},
};

// The pyramid: a base facing down, four sides facing out and up.
const KPoints kPyramid = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.5, 0}};
const KPolygons kFaces = {{0, 1, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}};

// The UV of a corner: its polygon's and its point's, exact in single
// precision.
std::array<double, 2> CornerUV(int polygon, int point) { return {polygon * 0.125, point * 0.125}; }

KRudVector4 Vector(const std::array<double, 3>& v) { return KRudVector4(v[0], v[1], v[2], 0.0); }

// The unit normal of a polygon's corners taken in their order, by Newell's
// sums; zero for no area.
KRudVector4 WindingNormal(const KPoints& corners)
{
    KRudVector4 sum(0, 0, 0, 0);
    for (size_t i = 0; i < corners.size(); ++i) {
        const std::array<double, 3>& a = corners[i];
        const std::array<double, 3>& b = corners[(i + 1) % corners.size()];
        sum[0] += (a[1] - b[1]) * (a[2] + b[2]);
        sum[1] += (a[2] - b[2]) * (a[0] + b[0]);
        sum[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    const double length = sum.Length();
    return length > 0.0 ? sum / length : sum;
}

KRudAffineMatrix GeometricTransform(const KRudNode& node)
{
    return KRudAffineMatrix(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                            node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                            node.GetGeometricScaling(KRudNode::eSOURCE_SET));
}

// Where a node's points are in the world.
KRudAffineMatrix WorldOf(KRudNode& node) { return node.EvaluateDefaultGlobalTransform() * GeometricTransform(node); }

// The faces of a mesh placed by world: its points, normals and diffuse
// UVs of layer 0.
void AddMeshFaces(const KRudMesh& mesh, const KRudAffineMatrix& world, KReadFaces& faces)
{
    const KRudLayer* layer = mesh.GetLayer(0);
    KRudElementItems<KRudVector4> normals;
    KRudElementItems<KRudVector2> uvs;
    if (layer) {
        normals.Read(layer->GetNormals());
        uvs.Read(layer->GetUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR));
    }
    // The normal matrix: the inverse transpose of the linear part.
    const KRudAffineMatrix inverse = world.Inverse();
    for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
        KReadFace face;
        face.mTurned = KRudDeterminant33(world.Data()) < 0.0;
        const int start = mesh.GetPolygonVertexIndex(p);
        for (int corner = start; corner < start + mesh.GetPolygonSize(p); ++corner) {
            const int point = mesh.GetPolygonVertices()[corner];
            const KRudVector4 placed = world.MultT(mesh.GetControlPoints()[point]);
            face.mCorners.push_back({placed[0], placed[1], placed[2]});
            const int normal = normals.ItemOf(p, corner, point);
            if (normal >= 0) {
                const KRudVector4& n = normals.mItems[normal];
                KRudVector4 turned(0, 0, 0, 0);
                for (int r = 0; r < 3; ++r)
                    turned[r] = inverse[r][0] * n[0] + inverse[r][1] * n[1] + inverse[r][2] * n[2];
                turned /= turned.Length();
                face.mNormals.push_back({turned[0], turned[1], turned[2]});
            }
            const int uv = uvs.ItemOf(p, corner, point);
            if (uv >= 0)
                face.mUVs.push_back({uvs.mItems[uv][0], uvs.mItems[uv][1]});
        }
        faces.push_back(face);
    }
}

// The faces of every mesh of a scene where its nodes place them.
KReadFaces SceneFaces(KRudScene& scene)
{
    KReadFaces faces;
    KRudVisitNodes(*scene.GetRootNode(), [&faces](KRudNode& node) {
        if (const KRudMesh* mesh = node.GetMesh())
            AddMeshFaces(*mesh, WorldOf(node), faces);
    });
    return faces;
}

KReadFaces AssimpFaces(const std::string& path)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
    KReadFaces faces;
    if (!scene)
        return faces;
    VisitAssimpMeshes(*scene, [&faces](const aiMesh& mesh, const aiMatrix4x4& global) {
        aiMatrix3x3 normalMatrix(global);
        normalMatrix.Inverse().Transpose();
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            KReadFace face;
            face.mTurned = global.Determinant() < 0.0f;
            for (unsigned k = 0; k < mesh.mFaces[f].mNumIndices; ++k) {
                const unsigned index = mesh.mFaces[f].mIndices[k];
                const aiVector3D v = global * mesh.mVertices[index];
                face.mCorners.push_back({v.x, v.y, v.z});
                if (mesh.HasNormals()) {
                    const aiVector3D n = (normalMatrix * mesh.mNormals[index]).Normalize();
                    face.mNormals.push_back({n.x, n.y, n.z});
                }
                if (mesh.HasTextureCoords(0))
                    face.mUVs.push_back({mesh.mTextureCoords[0][index].x, mesh.mTextureCoords[0][index].y});
            }
            faces.push_back(face);
        }
    });
    return faces;
}

KReadFaces TinyObjFaces(const std::string& path)
{
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings;
    std::string errors;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    EXPECT_TRUE(tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, path.c_str(), folder.c_str(), false))
        << errors;
    KReadFaces faces;
    for (const tinyobj::shape_t& shape : shapes) {
        size_t next = 0;
        for (const auto size : shape.mesh.num_face_vertices) {
            KReadFace face;
            for (unsigned k = 0; k < size; ++k, ++next) {
                const tinyobj::index_t& index = shape.mesh.indices[next];
                const auto at = [](const std::vector<tinyobj::real_t>& values, int item, int width) {
                    return &values[static_cast<size_t>(item) * width];
                };
                const tinyobj::real_t* v = at(attrib.vertices, index.vertex_index, 3);
                face.mCorners.push_back({v[0], v[1], v[2]});
                if (index.normal_index >= 0) {
                    const tinyobj::real_t* n = at(attrib.normals, index.normal_index, 3);
                    face.mNormals.push_back({n[0], n[1], n[2]});
                }
                if (index.texcoord_index >= 0) {
                    const tinyobj::real_t* uv = at(attrib.texcoords, index.texcoord_index, 2);
                    face.mUVs.push_back({uv[0], uv[1]});
                }
            }
            faces.push_back(face);
        }
    }
    return faces;
}

// The file's points are in the world, in its Z-up axes: (x, y, z) stands
// for the scene's (x, z, -y).
KReadFaces Lib3dsFaces(const std::string& path)
{
    Lib3dsFile* file = lib3ds_file_load(path.c_str());
    EXPECT_NE(file, nullptr);
    KReadFaces faces;
    for (Lib3dsMesh* mesh = file ? file->meshes : nullptr; mesh; mesh = mesh->next) {
        for (Lib3dsDword f = 0; f < mesh->faces; ++f) {
            KReadFace face;
            for (const Lib3dsWord point : mesh->faceL[f].points) {
                const Lib3dsVector& p = mesh->pointL[point].pos;
                face.mCorners.push_back({p[0], p[2], -p[1]});
                if (mesh->texels == mesh->points)
                    face.mUVs.push_back({mesh->texelL[point][0], mesh->texelL[point][1]});
            }
            faces.push_back(face);
        }
    }
    if (file)
        lib3ds_file_free(file);
    return faces;
}

// A face of the scene: its node, its points and UVs, and which way it
// faces out in the world.
struct KSceneFace {
    std::string mNode;
    int mPolygon;
    std::set<int> mPoints;
    KRudVector4 mOutward;
};

// A point of the scene in the world.
struct KScenePoint {
    KRudVector4 mWorld;
    size_t mNode;  // its node's first face in the list of faces
    int mPoint;
};

class KMirroredFacesTest : public KWriterSceneTest, public ::testing::WithParamInterface<KMirrorRow> {
protected:
    void SetUp() override
    {
        KWriterSceneTest::SetUp();
        KScratchFolder::SetContent(mFolder.Path("paint.png"), ImageBytes("paint"));
        mPaint = Material("Paint", {0.8, 0.6, 0.2});
        DiffuseTexture(mPaint, mFolder.Path("paint.png"));
        constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;
        KRudNode* mirrored = Pyramid("ScaledMirror", -10);
        mirrored->SetDefaultScaling(KRudVector4(-1, 1, 1));
        // The mirrored node's mesh shared by a plain one: each writes it its
        // own way round.
        KRudNode* instance = KRudNode::CreateInScene(mScene, "PlainInstance");
        mScene->GetRootNode()->AddChild(instance);
        instance->SetNodeAttribute(mirrored->GetNodeAttribute());
        instance->AddMaterial(mPaint);
        instance->SetDefaultTranslation(KRudVector4(14, 0, 0));
        KRudNode* geometric = Pyramid("GeometricMirror", -6);
        geometric->SetGeometricTranslation(kSource, KRudVector4(0, 0.25, 0));
        geometric->SetGeometricScaling(kSource, KRudVector4(1, 1, -1));
        Pyramid("Plain", -2);
        KRudNode* twice = Pyramid("MirroredTwice", 2);
        twice->SetDefaultScaling(KRudVector4(-1, 1, 1));
        twice->SetGeometricScaling(kSource, KRudVector4(1, -1, 1));
        KRudNode* stretched = Pyramid("TurnedAndStretched", 6);
        stretched->SetDefaultRotation(KRudVector4(30, 0, 0));
        stretched->SetDefaultScaling(KRudVector4(1, -2, 0.5));
        KRudNode* glass = KRudNode::CreateInScene(mScene, "Glass");
        mScene->GetRootNode()->AddChild(glass);
        glass->SetDefaultTranslation(KRudVector4(10, 0, 0));
        glass->SetDefaultScaling(KRudVector4(1, 1, -1));
        Pyramid("BehindGlass", 0, glass);
        // In meters and unscaled, as assimp reads them.
        mScene->GetGlobalSettings()->SetSystemUnit(KRudSystemUnit(100.0, 1.0));
        SetOption(k3dsExportRescaling, false);
        SetOption(k3dsImportRescaling, false);
        SetOption(kObjExportTriangulate, false);  // the quads kept, the scene's own mesh written
        SetOption(kColladaExportSingleMatrix, GetParam().mSingleMatrix);
    }
    void TearDown() override
    {
        for (const auto& [path, value] : mKeptOptions)
            Settings().SetBoolProp(path.c_str(), value);
    }

    // Sets a switch of the process-wide settings until the test ends.
    void SetOption(const char* path, bool value)
    {
        mKeptOptions.emplace_back(path, Settings().GetBoolProp(path, true));
        Settings().SetBoolProp(path, value);
    }

    // A node at x under parent (the root when null) holding the pyramid, its
    // normals the faces' and its UVs by corner, painted.
    KRudNode* Pyramid(const char* name, double x, KRudNode* parent = nullptr)
    {
        KRudMesh* mesh = MeshNode(name, kPyramid, kFaces, parent);
        KPoints normals;
        KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, "map");
        uvs->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
        uvs->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        for (int p = 0; p < static_cast<int>(kFaces.size()); ++p) {
            KPoints corners;
            for (const int point : kFaces[p])
                corners.push_back(kPyramid[point]);
            const KRudVector4 normal = WindingNormal(corners);
            for (const int point : kFaces[p]) {
                normals.push_back({normal[0], normal[1], normal[2]});
                const std::array<double, 2> uv = CornerUV(p, point);
                uvs->GetIndexArray().Add(uvs->GetDirectArray().Add(KRudVector2(uv[0], uv[1])));
            }
        }
        Normals(mesh, KRudLayerElement::eBY_POLYGON_VERTEX, normals);
        mesh->GetLayer(0)->SetUVs(uvs);
        Materials(mesh, {mPaint}, {0});
        mesh->GetNode()->SetDefaultTranslation(KRudVector4(x, 0, 0));
        return mesh->GetNode();
    }

    // The faces the row's reader finds in the file at path; for ApplyPivot,
    // those of copies of the scene's meshes with their places baked in.
    KReadFaces Read(EReader reader, const std::string& path)
    {
        switch (reader) {
        case EReader::eOURS: {
            if (GetParam().mExtension)
                return SceneFaces(*Import(path));
            KReadFaces faces;
            KRudVisitNodes(*mScene->GetRootNode(), [&](KRudNode& node) {
                if (!node.GetMesh())
                    return;
                KRudMesh* copy = KRudMesh::Create(mManager.get(), "");
                *copy = *node.GetMesh();
                copy->SetPivot(WorldOf(node));
                copy->ApplyPivot();
                AddMeshFaces(*copy, KRudAffineMatrix(), faces);
                copy->Destroy();
            });
            return faces;
        }
        case EReader::eASSIMP: return AssimpFaces(path);
        case EReader::eTINYOBJ: return TinyObjFaces(path);
        case EReader::eLIB3DS: return Lib3dsFaces(path);
        case EReader::eEZDXF: {
            KReadFaces faces;
            for (const KPoints& corners : EzdxfFaces(path, mFolder.Path("")))
                faces.push_back({corners, {}, {}, false});
            return faces;
        }
        }
        return {};
    }

    // Every face read faces out, its normals (when the file stores them)
    // and UVs on it, and every face of the scene is found.
    void ExpectFacingOut(const KReadFaces& faces)
    {
        std::vector<KSceneFace> scene;
        std::vector<KScenePoint> points;
        KRudVisitNodes(*mScene->GetRootNode(), [&](KRudNode& node) {
            if (!node.GetMesh())
                return;
            const KRudAffineMatrix world = WorldOf(node);
            const double turned = KRudDeterminant33(world.Data()) < 0.0 ? -1.0 : 1.0;
            for (int i = 0; i < static_cast<int>(kPyramid.size()); ++i)
                points.push_back({world.MultT(Vector(kPyramid[i])), scene.size(), i});
            for (int p = 0; p < static_cast<int>(kFaces.size()); ++p) {
                KPoints corners;
                for (const int point : kFaces[p]) {
                    const KRudVector4 placed = world.MultT(Vector(kPyramid[point]));
                    corners.push_back({placed[0], placed[1], placed[2]});
                }
                scene.push_back({node.GetName(), p, std::set<int>(kFaces[p].begin(), kFaces[p].end()),
                                 WindingNormal(corners) * turned});
            }
        });
        std::vector<bool> found(scene.size(), false);
        for (const KReadFace& face : faces) {
            // The node and points of the corners: the nearest of the scene.
            std::vector<const KScenePoint*> at;
            for (const std::array<double, 3>& corner : face.mCorners) {
                const KScenePoint* nearest = &points[0];
                for (const KScenePoint& point : points) {
                    if ((point.mWorld - Vector(corner)).Length() < (nearest->mWorld - Vector(corner)).Length())
                        nearest = &point;
                }
                ASSERT_LT((nearest->mWorld - Vector(corner)).Length(), 1e-4) << "a corner off the scene's points";
                at.push_back(nearest);
            }
            ASSERT_GE(at.size(), 3u);
            // The face of the node holding all its points.
            size_t which = at[0]->mNode;
            while (which < scene.size() && scene[which].mNode == scene[at[0]->mNode].mNode &&
                   !std::all_of(at.begin(), at.end(), [&](const KScenePoint* p) { return scene[which].mPoints.count(p->mPoint); }))
                ++which;
            ASSERT_TRUE(which < scene.size() && scene[which].mNode == scene[at[0]->mNode].mNode)
                << "a face of no polygon of " << scene[at[0]->mNode].mNode;
            const KSceneFace& expected = scene[which];
            found[which] = true;
            SCOPED_TRACE(expected.mNode + " polygon " + std::to_string(expected.mPolygon));
            const KRudVector4 winding = WindingNormal(face.mCorners) * (face.mTurned ? -1.0 : 1.0);
            EXPECT_GT(winding.DotProduct(expected.mOutward), 0.999) << "the face faces in";
            for (size_t k = 0; GetParam().mStoresNormals && k < face.mNormals.size(); ++k) {
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(face.mNormals[k][axis], expected.mOutward[axis], 1e-6) << "corner " << k;
            }
            for (size_t k = 0; k < face.mUVs.size(); ++k) {
                const std::array<double, 2> uv = CornerUV(expected.mPolygon, at[k]->mPoint);
                EXPECT_NEAR(face.mUVs[k][0], uv[0], 1e-6) << "corner " << k;
                EXPECT_NEAR(face.mUVs[k][1], uv[1], 1e-6) << "corner " << k;
            }
        }
        for (size_t f = 0; f < scene.size(); ++f)
            EXPECT_TRUE(found[f]) << scene[f].mNode << " polygon " << scene[f].mPolygon << " is not read";
    }

    // The row's writer writes the scene, which comes back as it was, and
    // every reader of the row finds every face facing out.
    void WriteAndExpectFacingOut()
    {
        const KMirrorRow& row = GetParam();
        const std::vector<std::string> described = DescribeScene(*mScene);
        const std::string path = mFolder.Path(std::string("mirrors.") + (row.mExtension ? row.mExtension : ""));
        if (row.mMake) {
            int error = -1;
            ASSERT_TRUE(WriteThrough(row.mMake, *mManager, mScene, path, error)) << error;
            EXPECT_EQ(DescribeScene(*mScene), described) << "the write changed the scene";
        }
        for (const EReader reader : row.mReaders) {
            SCOPED_TRACE(ReaderName(reader));
            if (reader == EReader::eEZDXF && !EzdxfInstalled()) {
                std::cout << "python3-ezdxf is not installed: not read by ezdxf\n";
                continue;
            }
            ExpectFacingOut(Read(reader, path));
        }
    }

    KRudSurfaceMaterial* mPaint = nullptr;
    std::vector<std::pair<std::string, bool>> mKeptOptions;
};

TEST_P(KMirroredFacesTest, EveryFaceFacesOutWithItsNormalsAndUVsInEveryReader) { WriteAndExpectFacingOut(); }

// A caller may read a mesh's array while it writes the scene: a writer
// that cannot reverse a mesh whose array is locked writes its faces
// facing out all the same.
TEST_P(KMirroredFacesTest, EveryFaceFacesOutWhileTheCallerReadsTheUVIndices)
{
    std::map<KRudLayerElementArrayTemplate<int>*, int*> locked;
    KRudVisitNodes(*mScene->GetRootNode(), [&locked](KRudNode& node) {
        if (KRudMesh* mesh = node.GetMesh()) {
            KRudLayerElementArrayTemplate<int>& indices = mesh->GetLayer(0)->GetUVs()->GetIndexArray();
            if (!locked.count(&indices))
                locked[&indices] = indices.GetLocked(KRudLayerElementArray::eLOCK_READ);
        }
    });
    ASSERT_EQ(locked.size(), 6u);
    WriteAndExpectFacingOut();
    for (auto& [array, block] : locked) {
        EXPECT_NE(block, nullptr);
        array->Release(&block);
    }
}


INSTANTIATE_TEST_SUITE_P(EveryWriter, KMirroredFacesTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<KMirrorRow>& row) { return std::string(row.param.mName); });

using KMirroredMeshHeldTest = KWriterSceneTest;

// A mesh writer holds the scene's mirrored mesh reversed while it writes
// it, and reads its elements then (as the OBJ and RUD 5 writers read the
// normals). Memory that runs out in such a read leaves no array locked,
// so that the mesh still comes back when the writer lets it go.
TEST_F(KMirroredMeshHeldTest, MemoryRunningOutWhileAnElementIsReadLetsTheMeshComeBack)
{
    KRudMesh* mesh = MeshNode("Mirrored", kPyramid, kFaces);
    KPoints normals;
    for (int corner = 0; corner < 16; ++corner)
        normals.push_back({0, 1, 0});
    Normals(mesh, KRudLayerElement::eBY_POLYGON_VERTEX, normals);
    mesh->GetNode()->SetDefaultScaling(KRudVector4(-1, 1, 1));
    const std::vector<int> corners(mesh->GetPolygonVertices(), mesh->GetPolygonVertices() + 16);

    KRudWriterMesh prepared(*mManager);
    const KRudAffineMatrix world = KRudWriterMesh::WorldTransform(*mesh->GetNode());
    ASSERT_TRUE(prepared.Prepare(*mesh->GetNode(), false, KRudWriterMesh::eUNDEFORMED, &world));
    ASSERT_TRUE(prepared.IsReversed());
    KRudElementItems<KRudVector4> items;
    {
        const KAllocationFailure failure(1);
        EXPECT_THROW(items.Read(mesh->GetLayer(0)->GetNormals()), std::bad_alloc);
    }
    EXPECT_EQ(mesh->GetLayer(0)->GetNormals()->GetDirectArray().GetReadLockCount(), 0);
    prepared.Clear();
    EXPECT_FALSE(mesh->ArePolygonsReversed());
    EXPECT_EQ(std::vector<int>(mesh->GetPolygonVertices(), mesh->GetPolygonVertices() + 16), corners);
}

}  // namespace
}  // namespace rudsdk_20102
