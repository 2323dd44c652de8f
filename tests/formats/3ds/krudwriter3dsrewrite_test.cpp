// A scene read from a 3DS file and written again: its tree and names are
// those of the first read however often it goes round, and a mesh's UVs
// are in the file whether a texture shows them or not, each corner's as
// the scene has it, in our reader, lib3ds and assimp.

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "tests/formats/3ds/k3dslib3ds.h"
#include "tests/formats/3ds/k3dsscenetree.h"
#include "tests/formats/3ds/krudwriter3dstest.h"

namespace rudsdk_20102 {
namespace {

TEST_F(Writer3dsTest, AFileReadAndWrittenAgainKeepsTheTreeAndNamesOfItsFirstRead)
{
    // The reader names a dummy "$$$DUMMY." and its instance name, and with
    // ReferenceNode the writer writes a dummy for the root, which the
    // reader puts under "Rud_Root" with ReferenceNode.
    struct Row {
        bool mWriteReference;
        bool mReadReference;
    };
    for (const Row row : {Row{true, true}, Row{true, false}, Row{false, true}, Row{false, false}}) {
        SCOPED_TRACE(std::string("written with ReferenceNode ") + (row.mWriteReference ? "on" : "off") +
                     ", read with it " + (row.mReadReference ? "on" : "off"));
        SetOption("Export", "ReferenceNode", row.mWriteReference);
        SetOption("Import", "ReferenceNode", row.mReadReference);
        mScene = KRudScene::Create(mManager.get(), "Built");
        KRudNode* a = AddNode("A", KRudNull::Create(mManager.get(), ""));
        a->SetDefaultTranslation(KRudVector4(1, 2, 3));
        a->SetDefaultRotation(KRudVector4(0, 30, 0));
        MeshNode("B", kSquare, {{0, 1, 2, 3}}, a)->GetNode()->SetDefaultTranslation(KRudVector4(0, 0, -4));
        MeshNode("C", kSquare, {{0, 1, 2}})->GetNode()->SetDefaultScaling(KRudVector4(2, 2, 2));
        const KPlaces b = WorldPoints(*Named(*mScene, "B"));
        const KPlaces c = WorldPoints(*Named(*mScene, "C"));

        std::vector<std::string> first;
        for (int trip = 1; trip <= 3; ++trip) {
            SCOPED_TRACE("trip " + std::to_string(trip));
            const std::string path = mFolder.Path("trip" + std::to_string(trip) + ".3ds");
            const std::vector<std::string> written = Tree(*mScene);
            if (trip < 3) {
                ASSERT_TRUE(Write3ds(path)) << mWarnings;
            } else {
                // The last write's caller prepares the scene itself, as it
                // may: the names are the file's before the write begins.
                // Meanwhile its writer writes another scene, with no dummy
                // of a root, which it prepares for that write alone: the
                // file is the one the scene makes written by itself.
                KRudScene* const prepared = mScene;
                mScene = KRudScene::Create(mManager.get(), "Other");
                AddNode("D", KRudNull::Create(mManager.get(), ""));
                KRudScene* const other = mScene;
                const std::string alone = mFolder.Path("alone.3ds");
                const std::string meanwhile = mFolder.Path("meanwhile.3ds");
                ASSERT_TRUE(Write3ds(alone));
                mScene = prepared;

                KRudWriter3DS writer(*mManager, 0);
                ASSERT_TRUE(writer.PreprocessScene(mScene));
                KRudStreamOptions* options = writer.GetWriteOptions();
                ASSERT_TRUE(writer.FileCreate(meanwhile.c_str()));
                EXPECT_TRUE(writer.Write(other, options));
                ASSERT_TRUE(writer.FileClose());
                ASSERT_TRUE(writer.FileCreate(path.c_str()));
                EXPECT_TRUE(writer.Write(mScene, options));
                options->Destroy();
                EXPECT_TRUE(writer.PostprocessScene(mScene));
                ASSERT_TRUE(writer.FileClose());
                EXPECT_EQ(Tree(*ReadBack(meanwhile)), Tree(*ReadBack(alone)));
            }
            EXPECT_EQ(Tree(*mScene), written) << "the names the write took come back";
            mScene = ReadBack(path);
            const std::vector<std::string> tree = Tree(*mScene);
            if (trip == 1) {
                first = tree;
                EXPECT_EQ(Named(*mScene, "B")->GetParent(), Named(*mScene, "$$$DUMMY.A")) << Listed(tree);
            }
            EXPECT_EQ(tree, first) << "now:" << Listed(tree) << "\nafter the first trip:" << Listed(first);
            ASSERT_TRUE(Named(*mScene, "B") && Named(*mScene, "C")) << Listed(tree);
            EXPECT_TRUE(SamePlaces(WorldPoints(*Named(*mScene, "B")), b, 1e-4));
            EXPECT_TRUE(SamePlaces(WorldPoints(*Named(*mScene, "C")), c, 1e-4));
        }
    }
}

// A face as a reader gives it: its corners' places in the scene's axes
// and their UVs.
struct KUVFace {
    KPlaces mPlaces;
    std::vector<std::array<double, 2>> mUVs;
};

std::vector<KUVFace> OurFaces(KRudScene& scene, const char* name)
{
    std::vector<KUVFace> faces;
    KRudNode* node = scene.FindNodeByName(KString(name));
    const KRudMesh* mesh = node ? node->GetMesh() : nullptr;
    if (!mesh)
        return faces;
    KRudElementItems<KRudVector2> uvs;
    uvs.Read(mesh->GetLayer(0)->GetUVs());
    const KRudAffineMatrix world = node->EvaluateDefaultGlobalTransform();
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        KUVFace face;
        const int start = mesh->GetPolygonVertexIndex(p);
        for (int corner = start; corner < start + mesh->GetPolygonSize(p); ++corner) {
            const int point = mesh->GetPolygonVertices()[corner];
            const KRudVector4 placed = world.MultT(mesh->GetControlPoints()[point]);
            face.mPlaces.push_back({placed[0], placed[1], placed[2]});
            const int uv = uvs.ItemOf(p, corner, point);
            if (uv >= 0)
                face.mUVs.push_back({uvs.mItems[uv][0], uvs.mItems[uv][1]});
        }
        faces.push_back(face);
    }
    return faces;
}

// lib3ds's mesh of that name, whose points are in the world in the file's
// axes; null for none.
const Lib3dsMesh* Lib3dsMeshNamed(Lib3dsFile* file, const char* name)
{
    for (const Lib3dsMesh* mesh = file ? file->meshes : nullptr; mesh; mesh = mesh->next)
        if (std::string(mesh->name) == name)
            return mesh;
    return nullptr;
}

std::vector<KUVFace> Lib3dsFaces(const std::string& path, const char* name)
{
    std::vector<KUVFace> faces;
    const std::unique_ptr<Lib3dsFile, FreeLib3dsFile> file(lib3ds_file_load(path.c_str()));
    const Lib3dsMesh* mesh = Lib3dsMeshNamed(file.get(), name);
    for (Lib3dsDword f = 0; mesh && f < mesh->faces; ++f) {
        KUVFace face;
        for (const Lib3dsWord point : mesh->faceL[f].points) {
            const Lib3dsVector& p = mesh->pointL[point].pos;
            face.mPlaces.push_back({p[0], p[2], -p[1]});
            if (point < mesh->texels)
                face.mUVs.push_back({mesh->texelL[point][0], mesh->texelL[point][1]});
        }
        faces.push_back(face);
    }
    return faces;
}

std::vector<KUVFace> AssimpFaces(const std::string& path, const char* name)
{
    std::vector<KUVFace> faces;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
    if (!scene)
        return faces;
    // assimp names a node after the file's mesh, and numbers its meshes.
    const aiNode* node = scene->mRootNode->FindNode(name);
    aiMatrix4x4 global;
    for (const aiNode* at = node; at; at = at->mParent)
        global = at->mTransformation * global;
    for (unsigned m = 0; node && m < node->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[node->mMeshes[m]];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            KUVFace face;
            for (unsigned k = 0; k < mesh.mFaces[f].mNumIndices; ++k) {
                const unsigned index = mesh.mFaces[f].mIndices[k];
                const aiVector3D v = global * mesh.mVertices[index];
                face.mPlaces.push_back({v.x, v.y, v.z});
                if (mesh.HasTextureCoords(0))
                    face.mUVs.push_back({mesh.mTextureCoords[0][index].x, mesh.mTextureCoords[0][index].y});
            }
            faces.push_back(face);
        }
    }
    return faces;
}

// Two quads sharing an edge, whose points at the edge have a UV of each
// quad's: every corner a UV of its own.
const KPoints kStrip = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
const KPolygons kQuads = {{0, 1, 4, 3}, {1, 2, 5, 4}};

// The UV of a polygon's corner at a point, exact in single precision.
std::array<double, 2> CornerUV(int polygon, int point) { return {point * 0.125, 0.25 + polygon * 0.5}; }

TEST_F(Writer3dsTest, EveryCornerKeepsItsUVWithOrWithoutATextureAndAMeshWithoutUVsGetsNone)
{
    // In scene units, as the outside readers place them.
    SetOption("Export", "Rescaling", false);
    SetOption("Import", "Rescaling", false);
    SetOption("Export", "TexuvbyPoly", true);
    KScratchFolder::SetContent(mFolder.Path("paint.tga"), ImageBytes("paint"));
    KRudSurfaceMaterial* plain = Material("Plain", {0.5, 0.5, 0.5});
    KRudSurfaceMaterial* painted = Material("Painted", {0.5, 0.5, 0.5});
    DiffuseTexture(painted, mFolder.Path("paint.tga"));
    const struct {
        const char* mName;
        KRudSurfaceMaterial* mMaterial;
        double mX;
    } meshes[] = {{"Untextured", plain, 0.0}, {"Textured", painted, 4.0}};
    for (const auto& made : meshes) {
        KRudMesh* mesh = MeshNode(made.mName, kStrip, kQuads);
        mesh->GetNode()->SetDefaultTranslation(KRudVector4(made.mX, 0, 0));
        std::vector<std::array<double, 2>> uvs;
        for (int p = 0; p < static_cast<int>(kQuads.size()); ++p)
            for (const int point : kQuads[p])
                uvs.push_back(CornerUV(p, point));
        UVs(mesh, uvs, {0, 1, 2, 3, 4, 5, 6, 7});
        Materials(mesh, {made.mMaterial}, {0});
    }
    KRudMesh* bare = MeshNode("Bare", kStrip, kQuads);
    Materials(bare, {plain}, {0});
    const std::string path = mFolder.Path("out/uvs.3ds");
    ASSERT_TRUE(Write3ds(path)) << mWarnings;

    KRudScene* back = ReadBack(path);
    for (const auto& made : meshes) {
        const std::string name = made.mName;
        const KRudAffineMatrix world = Named(*mScene, made.mName)->EvaluateDefaultGlobalTransform();
        const struct {
            const char* mReader;
            std::vector<KUVFace> mFaces;
        } reads[] = {{"our reader", OurFaces(*back, made.mName)},
                     {"lib3ds", Lib3dsFaces(path, made.mName)},
                     {"assimp", AssimpFaces(path, made.mName)}};
        for (const auto& read : reads) {
            SCOPED_TRACE(name + " read by " + read.mReader);
            ASSERT_EQ(read.mFaces.size(), 4u);
            std::set<std::pair<int, int>> found;
            for (const KUVFace& face : read.mFaces) {
                ASSERT_EQ(face.mUVs.size(), face.mPlaces.size());
                // The face's points, and the quad holding them all.
                std::vector<int> points;
                for (const auto& place : face.mPlaces) {
                    for (int i = 0; i < static_cast<int>(kStrip.size()); ++i) {
                        const KRudVector4 at = world.MultT(KRudVector4(kStrip[i][0], kStrip[i][1], kStrip[i][2]));
                        if ((at - KRudVector4(place[0], place[1], place[2])).Length() < 1e-5)
                            points.push_back(i);
                    }
                }
                ASSERT_EQ(points.size(), face.mPlaces.size());
                const auto holds = [&points](const std::vector<int>& quad) {
                    return std::all_of(points.begin(), points.end(), [&quad](int point) {
                        return std::find(quad.begin(), quad.end(), point) != quad.end();
                    });
                };
                const int quad = holds(kQuads[0]) ? 0 : 1;
                ASSERT_TRUE(holds(kQuads[quad]));
                for (size_t k = 0; k < points.size(); ++k) {
                    const std::array<double, 2> expected = CornerUV(quad, points[k]);
                    EXPECT_NEAR(face.mUVs[k][0], expected[0], 1e-6) << "quad " << quad << " point " << points[k];
                    EXPECT_NEAR(face.mUVs[k][1], expected[1], 1e-6) << "quad " << quad << " point " << points[k];
                    found.insert({quad, points[k]});
                }
            }
            EXPECT_EQ(found.size(), 8u) << "every corner of the quads is read";
        }
    }

    // A mesh without UVs has no texture vertices in the file.
    Loaded3ds file(path);
    ASSERT_TRUE(file.IsLoaded());
    for (uint32_t m = 0; m < GetMeshCount3ds(file.Get()); ++m) {
        auto mesh = file.Read<MeshObject3ds>(GetMeshByIndex3ds, m, ReleaseMesh());
        EXPECT_EQ(mesh->mTexVertexCount, std::string(mesh->mName) == "Bare" ? 0 : 8) << mesh->mName;
    }
    const std::unique_ptr<Lib3dsFile, FreeLib3dsFile> read(lib3ds_file_load(path.c_str()));
    const Lib3dsMesh* readBare = Lib3dsMeshNamed(read.get(), "Bare");
    ASSERT_NE(readBare, nullptr);
    EXPECT_EQ(readBare->texels, 0u);
}

}  // namespace
}  // namespace rudsdk_20102
