// A scene written to a 3DS file and read back comes to rest after its
// first trip: a targeted camera and spotlight keep their nodes, a
// material's shininess keeps the exponent of its percentage and a file's
// own percentage is written back, and the tree, targets, triangles and
// shininess of a scene of every kind are the first trip's on every later
// one. Objects whose names cut to ten characters clash are each written
// whole, as our reader, lib3ds and assimp find. A node that stands still
// under a moving one keeps one key, however often it goes round.

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/formats/3ds/k3dslib3ds.h"
#include "tests/formats/3ds/k3dsreadfiles.h"
#include "tests/formats/3ds/k3dsscenetree.h"
#include "tests/formats/3ds/krudwriter3dstest.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {
namespace {

KRudVector4 WorldPosition(KRudNode& node) { return node.EvaluateDefaultGlobalTransform().GetT(); }

TEST_F(Writer3dsTest, TargetedCamerasAndSpotlightsKeepTheirNodesFromTheFirstTripOn)
{
    // Eye, a camera, aims at EyeAim and Lamp, a spotlight, at LampAim. A
    // target that holds a place alone is the file's target of its node,
    // which a read names after that node; one of a child, or of a mesh,
    // or of a camera the switches leave out, has a keyframer node of its
    // own as well.
    enum class EAim { ePLACE, eCHILD, eMESH };
    const struct {
        const char* mCase;
        EAim mEyeAim;
        bool mCameras;
        std::vector<std::string> mTree;  // sorted
    } rows[] = {
        {"targets of a place alone", EAim::ePLACE, true, {"Eye", "Eye.Target", "Lamp", "Lamp.Target"}},
        {"a target holding a child",
         EAim::eCHILD,
         true,
         {"$$$DUMMY.EyeAim", "$$$DUMMY.EyeAim/$$$DUMMY.Under", "Eye", "Eye.Target", "Lamp", "Lamp.Target"}},
        {"a mesh as target", EAim::eMESH, true, {"Eye", "Eye.Target", "EyeAim", "Lamp", "Lamp.Target"}},
        {"cameras left out", EAim::ePLACE, false, {"$$$DUMMY.EyeAim", "Lamp", "Lamp.Target"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mCase);
        SetOption("Export", "Camera", row.mCameras);
        mScene = KRudScene::Create(mManager.get(), "Built");
        KRudNode* eyeAim = row.mEyeAim == EAim::eMESH
                               ? MeshNode("EyeAim", kSquare, {{0, 1, 2}})->GetNode()
                               : AddNode("EyeAim", KRudNull::Create(mManager.get(), ""));
        eyeAim->SetDefaultTranslation(KRudVector4(0, 0, -5));
        if (row.mEyeAim == EAim::eCHILD)
            AddNode("Under", nullptr, eyeAim);
        AddNode("Eye", KRudCamera::Create(mManager.get(), ""))->SetTarget(eyeAim);
        KRudNode* lampAim = AddNode("LampAim", nullptr);
        lampAim->SetDefaultTranslation(KRudVector4(3, 0, 1));
        KRudNode* lamp = AddNode("Lamp", Light(KRudLight::eSPOT));
        lamp->SetDefaultTranslation(KRudVector4(0, 4, 0));
        lamp->SetTarget(lampAim);
        const KRudVector4 eyeAimAt = WorldPosition(*eyeAim);
        const KRudVector4 lampAimAt = WorldPosition(*lampAim);

        std::vector<std::string> first;
        for (int trip = 1; trip <= 5; ++trip) {
            SCOPED_TRACE("trip " + std::to_string(trip));
            const std::string path = mFolder.Path("trip" + std::to_string(trip) + ".3ds");
            ASSERT_TRUE(Write3ds(path)) << mWarnings;
            // Only a target that loses its name to the file is named.
            EXPECT_EQ(mWarnings.find("\"LampAim\"") != std::string::npos, trip == 1) << mWarnings;
            EXPECT_EQ(mWarnings.find("Target\"") != std::string::npos, trip == 1) << mWarnings;
            mScene = ReadBack(path);
            const std::vector<std::string> tree = Tree(*mScene);
            if (trip == 1) {
                first = tree;
                std::vector<std::string> sorted = tree;
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(sorted, row.mTree) << Listed(tree);
            }
            EXPECT_EQ(tree, first) << "now:" << Listed(tree) << "\nafter the first trip:" << Listed(first);
            KRudNode* readLamp = Named(*mScene, "Lamp");
            ASSERT_TRUE(readLamp && readLamp->GetTarget());
            EXPECT_LT((WorldPosition(*readLamp->GetTarget()) - lampAimAt).Length(), 1e-4);
            KRudNode* readEye = Named(*mScene, "Eye");
            if (row.mCameras) {
                ASSERT_TRUE(readEye && readEye->GetTarget());
                EXPECT_LT((WorldPosition(*readEye->GetTarget()) - eyeAimAt).Length(), 1e-4);
            }
        }
    }
}

// A mesh of count triangles, a strip along x.
KPolygons Strip(int count, KPoints& points)
{
    KPolygons triangles;
    for (int i = 0; i < count + 2; ++i)
        points.push_back({double(i), double(i % 2), 0.0});
    for (int i = 0; i < count; ++i)
        triangles.push_back({i, i + 1, i + 2});
    return triangles;
}

// The meshes a reader gives and their triangles in all.
struct KMeshTally {
    size_t mMeshes = 0;
    size_t mTriangles = 0;
};

KMeshTally OurTally(KRudScene& scene)
{
    KMeshTally tally;
    KRudVisitNodes(*scene.GetRootNode(), [&tally](KRudNode& node) {
        if (const KRudMesh* mesh = node.GetMesh()) {
            ++tally.mMeshes;
            tally.mTriangles += size_t(mesh->GetPolygonCount());
        }
    });
    return tally;
}

KMeshTally Lib3dsTally(const std::string& path)
{
    KMeshTally tally;
    const std::unique_ptr<Lib3dsFile, FreeLib3dsFile> file(lib3ds_file_load(path.c_str()));
    for (const Lib3dsMesh* mesh = file ? file->meshes : nullptr; mesh; mesh = mesh->next) {
        ++tally.mMeshes;
        tally.mTriangles += mesh->faces;
    }
    return tally;
}

// assimp splits a file's mesh by material: its meshes are counted by the
// nodes that show them.
KMeshTally AssimpTally(const std::string& path)
{
    KMeshTally tally;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
    std::vector<const aiNode*> nodes;
    if (scene)
        nodes.push_back(scene->mRootNode);
    while (!nodes.empty()) {
        const aiNode* node = nodes.back();
        nodes.pop_back();
        tally.mMeshes += node->mNumMeshes > 0;
        for (unsigned m = 0; m < node->mNumMeshes; ++m)
            tally.mTriangles += scene->mMeshes[node->mMeshes[m]]->mNumFaces;
        nodes.insert(nodes.end(), node->mChildren, node->mChildren + node->mNumChildren);
    }
    return tally;
}

TEST_F(Writer3dsTest, ObjectsWhoseNamesCutToTenCharactersClashAreEachWrittenWhole)
{
    const struct {
        const char* mCase;
        std::vector<const char*> mNames;
    } rows[] = {
        {"a cut name that is a later node's whole name",
         {"elbow-mesh_001", "elbow-mesh_002", "elbow-mesh_003", "elbow-mesh"}},
        {"a name of ten characters repeated", {"TenLetters", "TenLetters", "TenLetter1"}},
        {"a numbered name taken before", {"Box1", "Box", "Box"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mCase);
        mScene = KRudScene::Create(mManager.get(), "Built");
        // Each mesh a triangle count of its own, so that a lost one shows.
        size_t triangles = 0;
        for (size_t m = 0; m < row.mNames.size(); ++m) {
            KPoints points;
            const KPolygons strip = Strip(int(m) + 1, points);
            MeshNode(row.mNames[m], points, strip);
            triangles += strip.size();
        }
        std::set<std::string> firstNames;
        for (int trip = 1; trip <= 2; ++trip) {
            SCOPED_TRACE("trip " + std::to_string(trip));
            const std::string path = mFolder.Path("names" + std::to_string(trip) + ".3ds");
            ASSERT_TRUE(Write3ds(path)) << mWarnings;
            mScene = ReadBack(path);
            const struct {
                const char* mReader;
                KMeshTally mTally;
            } reads[] = {{"our reader", OurTally(*mScene)},
                         {"lib3ds", Lib3dsTally(path)},
                         {"assimp", AssimpTally(path)}};
            for (const auto& read : reads) {
                SCOPED_TRACE(read.mReader);
                EXPECT_EQ(read.mTally.mMeshes, row.mNames.size());
                EXPECT_EQ(read.mTally.mTriangles, triangles);
            }
            // The names the file gives, which a second trip keeps.
            std::set<std::string> names;
            KRudVisitNodes(*mScene->GetRootNode(), [&names](KRudNode& node) {
                if (node.GetMesh())
                    names.insert(node.GetName());
            });
            EXPECT_EQ(names.size(), row.mNames.size());
            if (trip == 1)
                firstNames = names;
            EXPECT_EQ(names, firstNames);
        }
    }
}

// The shininess fraction of the file's only material as lib3ds and assimp
// read it (assimp gives it in percent).
std::pair<double, double> PeerShininess(const std::string& path)
{
    const std::unique_ptr<Lib3dsFile, FreeLib3dsFile> file(lib3ds_file_load(path.c_str()));
    const double lib3ds = file && file->materials ? file->materials->shininess : -1.0;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    float percent = -100.0f;
    if (scene && scene->mNumMaterials > 0)
        scene->mMaterials[0]->Get(AI_MATKEY_SHININESS, percent);
    return {lib3ds, percent / 100.0};
}

double Shininess(KRudScene& scene)
{
    KRudNode* node = Named(scene, "Box");
    KRudSurfaceMaterial* material = node && node->GetMaterialCount() > 0 ? node->GetMaterial(0) : nullptr;
    return material ? KRudGet<rudDouble1>(material->FindProperty("ShininessExponent")) : -1.0;
}

TEST_F(Writer3dsTest, AShininessExponentComesToRestAfterOneTripAsOtherReadersReadIt)
{
    // The file holds a whole percentage of log2(exponent) / 10: the first
    // trip gives the exponent of that percentage, every later one the same.
    for (const double exponent : {2.0, 20.0, 200.0}) {
        SCOPED_TRACE("exponent " + std::to_string(exponent));
        mScene = KRudScene::Create(mManager.get(), "Built");
        KRudSurfaceMaterial* shiny = Material("Shiny", {0.5, 0.5, 0.5});
        SetNumber(shiny, "ShininessExponent", exponent);
        Materials(MeshNode("Box", kSquare, {{0, 1, 2}}), {shiny}, {0});
        double first = 0.0;
        for (int trip = 1; trip <= 3; ++trip) {
            SCOPED_TRACE("trip " + std::to_string(trip));
            const std::string path = mFolder.Path("shiny" + std::to_string(trip) + ".3ds");
            ASSERT_TRUE(Write3ds(path)) << mWarnings;
            const auto [lib3ds, assimp] = PeerShininess(path);
            EXPECT_NEAR(lib3ds, std::log2(exponent) / 10.0, 0.01);
            EXPECT_NEAR(assimp, std::log2(exponent) / 10.0, 0.01);
            mScene = ReadBack(path);
            const double read = Shininess(*mScene);
            if (trip == 1) {
                first = read;
                EXPECT_NEAR(std::log2(read), std::log2(exponent), 0.1) << read;
            }
            EXPECT_EQ(read, first);
        }
    }
}

TEST_F(Writer3dsTest, AFilesOwnShininessIsWrittenBackAsItWasRead)
{
    // Each material on a cube of its own, named by its percentage.
    const std::vector<std::string> names = {"S0", "S10", "S45", "S80", "S100"};
    std::vector<std::string> cubes;
    for (const std::string& name : names)
        cubes.push_back("Cube" + name);
    k3dstest::FileBuilder file;
    for (size_t m = 0; m < names.size(); ++m) {
        k3dstest::MeshRecipe mesh = k3dstest::Cube(cubes[m].c_str());
        mesh.mGroups = {{names[m].c_str(), {0}}};
        file.Material(names[m].c_str(), "", 1.0f, 1.0f, std::stof(names[m].substr(1)) / 100.0f)
            .Mesh(mesh)
            .Node(k3dstest::NodeRecipe{cubes[m].c_str(), "", "", {0, 0, 0}, {}, {}, {}, {}, {}, {}});
    }
    const std::string path = mFolder.Path("field.3ds");
    ASSERT_TRUE(file.Write(path));
    mScene = ReadBack(path);
    const std::string again = mFolder.Path("again.3ds");
    ASSERT_TRUE(Write3ds(again)) << mWarnings;

    Loaded3ds written(again);
    ASSERT_TRUE(written.IsLoaded());
    std::set<std::string> found;
    for (uint32_t m = 0; m < GetMaterialCount3ds(written.Get()); ++m) {
        auto material = written.Read<Material3ds>(GetMaterialByIndex3ds, m, ReleaseMaterial());
        const std::string name = material->mName.Get();
        SCOPED_TRACE(name);
        found.insert(name);
        EXPECT_FLOAT_EQ(material->mShininess, std::stof(name.substr(1)) / 100.0f);
    }
    EXPECT_EQ(found, std::set<std::string>(names.begin(), names.end()));
}

// What a scene read from a 3DS file holds of the items above: its tree,
// each node's target, its meshes' triangles and its materials' shininess.
struct KTripFacts {
    std::vector<std::string> mTree;
    std::vector<std::string> mTargets;
    size_t mTriangles = 0;
    std::multiset<double> mShininess;
};

KTripFacts TripFacts(KRudScene& scene)
{
    KTripFacts facts{Tree(scene), {}, OurTally(scene).mTriangles, {}};
    KRudVisitNodes(*scene.GetRootNode(), [&facts](KRudNode& node) {
        if (node.GetTarget())
            facts.mTargets.push_back(std::string(node.GetName()) + " -> " + node.GetTarget()->GetName());
    });
    KArrayTemplate<KRudSurfaceMaterial*> materials;
    scene.FillMaterialArray(materials);
    for (int i = 0; i < materials.GetCount(); ++i)
        facts.mShininess.insert(KRudGet<rudDouble1>(materials[i]->FindProperty("ShininessExponent")));
    return facts;
}

TEST_F(Writer3dsTest, AScenesSecondTripKeepsTheNodesTargetsTrianglesAndShininessOfItsFirst)
{
    mScene = CreateEveryKindScene(*mManager);
    std::vector<KTripFacts> trips;
    for (int trip = 1; trip <= 3; ++trip) {
        const std::string path = mFolder.Path("every" + std::to_string(trip) + ".3ds");
        ASSERT_TRUE(Write3ds(path)) << mWarnings;
        mScene = ReadBack(path);
        trips.push_back(TripFacts(*mScene));
    }
    ASSERT_FALSE(trips[0].mTargets.empty());
    for (size_t trip = 1; trip < trips.size(); ++trip) {
        SCOPED_TRACE("trip " + std::to_string(trip + 1));
        EXPECT_EQ(trips[trip].mTree, trips[0].mTree) << "now:" << Listed(trips[trip].mTree)
                                                     << "\nafter the first trip:" << Listed(trips[0].mTree);
        EXPECT_EQ(trips[trip].mTargets, trips[0].mTargets);
        EXPECT_EQ(trips[trip].mTriangles, trips[0].mTriangles);
        EXPECT_EQ(trips[trip].mShininess, trips[0].mShininess);
    }
}

// The key counts of the position, rotation and scale tracks of the
// file's dummy of the instance name; none without one.
std::array<uint32_t, 3> DummyKeys(const std::string& path, const char* instance)
{
    Loaded3ds file(path);
    for (uint32_t i = 0; file.IsLoaded() && i < GetObjectNodeCount3ds(file.Get()); ++i) {
        const auto motion = file.Read<ObjectMotion3ds>(GetObjectMotionByIndex3ds, i, ReleaseMotion());
        if (motion && std::string(motion->mInstance.Get()) == instance)
            return {motion->mPosition.mHeader.mKeyCount, motion->mRotation.mHeader.mKeyCount,
                    motion->mScale.mHeader.mKeyCount};
    }
    return {};
}

TEST_F(Writer3dsTest, ANodeThatStandsStillUnderAMovingOneKeepsOneKeyOnEveryTrip)
{
    // Arm moves along x for a second, 31 frames; Hand is its child. Each
    // track holds a key per frame only when it moves.
    const struct {
        const char* mCase;
        bool mHandMoves;
        std::array<uint32_t, 3> mHandKeys;
    } rows[] = {
        {"a child standing still", false, {1, 1, 1}},
        {"a child moving", true, {31, 1, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mCase);
        mScene = KRudScene::Create(mManager.get(), "Built");
        KRudNode* arm = AddNode("Arm", KRudNull::Create(mManager.get(), ""));
        Animate(*arm, "Lcl Translation", "X", {{0.0, 0.0}, {1.0, 5.0}});
        KRudNode* hand = AddNode("Hand", KRudNull::Create(mManager.get(), ""), arm);
        hand->SetDefaultTranslation(KRudVector4(0, 2, 0));
        if (row.mHandMoves)
            Animate(*hand, "Lcl Translation", "Y", {{0.0, 2.0}, {1.0, 3.0}});
        for (int trip = 1; trip <= 3; ++trip) {
            SCOPED_TRACE("trip " + std::to_string(trip));
            const std::string path = mFolder.Path("still" + std::to_string(trip) + ".3ds");
            ASSERT_TRUE(Write3ds(path)) << mWarnings;
            EXPECT_EQ(DummyKeys(path, "Arm"), (std::array<uint32_t, 3>{31, 1, 1}));
            EXPECT_EQ(DummyKeys(path, "Hand"), row.mHandKeys);
            mScene = ReadBack(path);
        }
    }
}

}  // namespace
}  // namespace rudsdk_20102
