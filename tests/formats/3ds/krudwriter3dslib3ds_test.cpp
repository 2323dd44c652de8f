// Our 3DS files as lib3ds, an independent reader, sees them: every mesh's
// points stored where its keyframer node places them at frame 0, where the
// scene has them and where our reader puts them again; materials, maps,
// cameras and lights as written; a directional light as the spotlight the
// writer says it writes.

#include <gtest/gtest.h>

#include <lib3ds/camera.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>

#include <memory>
#include <string>

#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "tests/formats/3ds/k3dslib3ds.h"
#include "tests/formats/3ds/krudwriter3dstest.h"

namespace rudsdk_20102 {
namespace {

KPlaces Stored(const Lib3dsMesh& mesh)
{
    KPlaces stored;
    for (Lib3dsDword i = 0; i < mesh.points; ++i)
        stored.push_back(Place(mesh.pointL[i].pos));
    return stored;
}

::testing::AssertionResult Near(const Lib3dsVector actual, const KRudVector4& expected)
{
    return SamePlaces({Place(actual)}, InFileAxes({{expected[0], expected[1], expected[2]}}));
}

KRudVector4 WorldPosition(KRudNode& node)
{
    return node.EvaluateGlobalTransform(KTime(0)).GetT();
}

TEST_F(Writer3dsTest, Lib3dsReadsOurPointsInTheWorldAndOurMaterialsCamerasAndLights)
{
    // Meshes moved, turned and scaled, one below the other, the first
    // textured; lights below a mesh and aimed at a node; a camera; a
    // directional light shining along the scene's x axis. The children take
    // their parent's whole matrix, as the keyframer composes places.
    const KPoints tetrahedron = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const KPolygons faces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};
    KRudMesh* baseMesh = MeshNode("Base", tetrahedron, faces);
    KRudNode* base = baseMesh->GetNode();
    base->SetDefaultTranslation(KRudVector4(10, 2, -3));
    base->SetDefaultRotation(KRudVector4(0, 45, 0));
    base->SetDefaultScaling(KRudVector4(2, 1, 2));
    ControlPointUVs(baseMesh, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    KScratchFolder::SetContent(mFolder.Path("brick.tga"), "bricks");
    KRudSurfaceMaterial* brick = Material("Brick", {0.8, 0.2, 0.1});
    DiffuseTexture(brick, mFolder.Path("brick.tga"));
    Materials(baseMesh, {brick}, {0});
    KRudMesh* armMesh = MeshNode("Arm", tetrahedron, faces, base);
    armMesh->GetNode()->SetDefaultTranslation(KRudVector4(0, 3, 1));
    armMesh->GetNode()->SetDefaultRotation(KRudVector4(30, 0, 20));
    armMesh->GetNode()->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RSRS);
    Materials(armMesh, {Material("Plain", {0.25, 0.5, 0.75}, false)}, {0});

    KRudLight* omni = Light(KRudLight::ePOINT);
    SetNumber(omni, "Intensity", 50.0);
    SetColor(omni, "Color", {1, 0.5, 0.25});
    KRudNode* lamp = AddNode("Lamp", omni, base);
    lamp->SetDefaultTranslation(KRudVector4(1, 2, 3));
    lamp->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RSRS);
    KRudLight* spot = Light(KRudLight::eSPOT);
    SetNumber(spot, "Cone angle", 40.0);
    SetNumber(spot, "HotSpot", 20.0);
    KRudNode* spotNode = AddNode("Spot", spot);
    spotNode->SetDefaultTranslation(KRudVector4(0, 5, 0));
    KRudNode* aim = AddNode("Aim", KRudNull::Create(mManager.get(), ""));
    aim->SetDefaultTranslation(KRudVector4(1, 0, 1));
    spotNode->SetTarget(aim);
    KRudCamera* camera = KRudCamera::Create(mManager.get(), "");
    camera->SetApertureMode(KRudCamera::eHORIZONTAL);
    SetNumber(camera, "FieldOfView", 40.0);
    camera->SetNearPlane(0.5);
    camera->SetFarPlane(500.0);
    AddNode("Eye", camera)->SetDefaultTranslation(KRudVector4(0, 1, 20));
    KRudNode* sunNode = AddNode("Sun", Light(KRudLight::eINFINITE));
    sunNode->SetDefaultTranslation(KRudVector4(-4, 8, 2));
    sunNode->SetDefaultRotation(KRudVector4(0, 0, 90));

    // The box of the scene at frame 0, which the directional light's
    // spotlight takes in: its nodes and its meshes' points.
    KPlaces scene = WorldPoints(*mScene);
    for (KRudNode* node : {base, armMesh->GetNode(), lamp, spotNode, aim, sunNode}) {
        const KRudVector4 at = WorldPosition(*node);
        scene.push_back({at[0], at[1], at[2]});
    }
    scene.push_back({0, 1, 20});
    KRudVector4 low(1e9, 1e9, 1e9, 0), high(-1e9, -1e9, -1e9, 0);
    for (const auto& p : scene)
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], p[c]);
            high[c] = std::max(high[c], p[c]);
        }
    const KRudVector4 centre = (low + high) * 0.5;
    const double diagonal = (high - low).Length();

    const std::string path = mFolder.Path("peer.3ds");
    ASSERT_TRUE(Write3ds(path)) << mWarnings;
    EXPECT_NE(mWarnings.find("\"Sun\" is written as a spotlight"), std::string::npos) << mWarnings;
    const std::unique_ptr<Lib3dsFile, FreeLib3dsFile> file(lib3ds_file_load(path.c_str()));
    ASSERT_NE(file, nullptr);
    lib3ds_file_eval(file.get(), 0.0f);

    // Every mesh's points stored where its node places them, where the
    // scene has them, and where our reader puts them.
    KRudScene* back = ReadBack(path);
    int meshes = 0;
    for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next, ++meshes) {
        SCOPED_TRACE(mesh->name);
        const Lib3dsNode* node = lib3ds_file_node_by_name(file.get(), mesh->name, LIB3DS_OBJECT_NODE);
        ASSERT_NE(node, nullptr);
        const KPlaces placed = Placed(*mesh, *node);
        EXPECT_TRUE(SamePlaces(placed, Stored(*mesh)));
        EXPECT_TRUE(SamePlaces(placed, InFileAxes(WorldPoints(*mScene->FindNodeByName(KString(mesh->name))))));
        EXPECT_TRUE(SamePlaces(placed, InFileAxes(WorldPoints(*back->FindNodeByName(KString(mesh->name))))));
    }
    EXPECT_EQ(meshes, 2);

    // The textured material names its map; the plain one keeps its name.
    const Lib3dsMesh* baseFile = lib3ds_file_mesh_by_name(file.get(), "Base");
    ASSERT_NE(baseFile, nullptr);
    ASSERT_GT(baseFile->faces, 0u);
    const Lib3dsMaterial* textured = lib3ds_file_material_by_name(file.get(), baseFile->faceL[0].material);
    ASSERT_NE(textured, nullptr);
    EXPECT_STREQ(textured->texture1_map.name, "brick.tga");
    EXPECT_NEAR(textured->diffuse[0], 0.8, 1.0 / 255);
    EXPECT_NEAR(textured->diffuse[2], 0.1, 1.0 / 255);
    const Lib3dsMaterial* plain = lib3ds_file_material_by_name(file.get(), "Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_NEAR(plain->diffuse[1], 0.5, 1.0 / 255);
    EXPECT_STREQ(plain->texture1_map.name, "");

    // The camera in the world, aimed 10 units down its x axis.
    const Lib3dsCamera* eye = lib3ds_file_camera_by_name(file.get(), "Eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_TRUE(Near(eye->position, KRudVector4(0, 1, 20)));
    EXPECT_TRUE(Near(eye->target, KRudVector4(10, 1, 20)));
    EXPECT_NEAR(eye->fov, 40.0, 1e-3);
    EXPECT_NEAR(eye->near_range, 0.5, 1e-6);
    EXPECT_NEAR(eye->far_range, 500.0, 1e-4);

    // The lamp where its parent mesh puts it, the spotlight aimed at its
    // target node.
    const Lib3dsLight* lampLight = lib3ds_file_light_by_name(file.get(), "Lamp");
    ASSERT_NE(lampLight, nullptr);
    EXPECT_FALSE(lampLight->spot_light);
    EXPECT_TRUE(Near(lampLight->position, WorldPosition(*lamp)));
    EXPECT_NEAR(lampLight->color[1], 0.5, 1e-6);
    EXPECT_NEAR(lampLight->multiplier, 0.5, 1e-6);
    const Lib3dsLight* spotLight = lib3ds_file_light_by_name(file.get(), "Spot");
    ASSERT_NE(spotLight, nullptr);
    EXPECT_TRUE(spotLight->spot_light);
    EXPECT_TRUE(Near(spotLight->position, KRudVector4(0, 5, 0)));
    EXPECT_TRUE(Near(spotLight->spot, KRudVector4(1, 0, 1)));
    // The cone angle is the falloff, the outer cone; the hotspot is inside.
    EXPECT_NEAR(spotLight->hot_spot, 20.0, 1e-4);
    EXPECT_NEAR(spotLight->fall_off, 40.0, 1e-4);

    // The sun: a spotlight one diagonal of the box away from its centre,
    // against the light's direction (its y axis turned down: the scene's
    // x axis), aimed at the centre, its cone holding the box.
    const Lib3dsLight* sunLight = lib3ds_file_light_by_name(file.get(), "Sun");
    ASSERT_NE(sunLight, nullptr);
    EXPECT_TRUE(sunLight->spot_light);
    EXPECT_TRUE(Near(sunLight->position, centre - KRudVector4(diagonal, 0, 0, 0)));
    EXPECT_TRUE(Near(sunLight->spot, centre));
    EXPECT_NEAR(sunLight->hot_spot, 60.0, 1e-4);
    EXPECT_NEAR(sunLight->fall_off, 60.0, 1e-4);
}

// The points of node's mesh where node puts them at frame.
KPlaces PlacedAt(KRudNode& node, int frame)
{
    const KRudAffineMatrix global = node.EvaluateGlobalTransform(KTime(frame * KTime::kTicksPerSecond / 30));
    KPlaces places;
    for (int i = 0; i < node.GetMesh()->GetControlPointsCount(); ++i) {
        const KRudVector4 p = global.MultT(node.GetMesh()->GetControlPoints()[i]);
        places.push_back({p[0], p[1], p[2]});
    }
    return places;
}

TEST_F(Writer3dsTest, Lib3dsAndOurReaderTurnAMeshAboutSeveralAxesAsTheSceneDoes)
{
    // Each key turns from the key before it: the turns must go in the
    // order the keyframer takes them.
    KRudNode* node =
        MeshNode("Spin", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 2, 3}})->GetNode();
    Animate(*node, "Lcl Rotation", "X", {{0.0, 10.0}, {1.0, 80.0}});
    Animate(*node, "Lcl Rotation", "Y", {{0.0, 0.0}, {1.0, 60.0}});
    Animate(*node, "Lcl Rotation", "Z", {{0.0, 5.0}, {1.0, 120.0}});
    const std::string path = mFolder.Path("spin.3ds");
    ASSERT_TRUE(Write3ds(path));
    const std::unique_ptr<Lib3dsFile, FreeLib3dsFile> file(lib3ds_file_load(path.c_str()));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->meshes, nullptr);
    KRudNode* back = ReadBack(path)->FindNodeByName(KString("Spin"));
    ASSERT_NE(back, nullptr);
    for (int frame : {0, 10, 30}) {
        SCOPED_TRACE(frame);
        lib3ds_file_eval(file.get(), static_cast<float>(frame));
        const Lib3dsNode* spin = lib3ds_file_node_by_name(file.get(), "Spin", LIB3DS_OBJECT_NODE);
        ASSERT_NE(spin, nullptr);
        const KPlaces placed = Placed(*file->meshes, *spin);
        EXPECT_TRUE(SamePlaces(placed, InFileAxes(PlacedAt(*node, frame))));
        EXPECT_TRUE(SamePlaces(placed, InFileAxes(PlacedAt(*back, frame))));
    }
}

}  // namespace
}  // namespace rudsdk_20102
