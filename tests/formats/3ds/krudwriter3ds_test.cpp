// The 3DS writer: what our reader and the toolkit read back, places kept
// through round trips and into OBJ and DXF, mesh conversion, texture
// copies, refused meshes, failed writes that keep the old file, and a scene
// given back as it was.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>


#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamm.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/3dshier.h"
#include "rudfilesdk/formats/3ds/ftk/3dskey.h"
#include "rudfilesdk/formats/3ds/ftk/3dslites.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmobj.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmset.h"
#include "rudfilesdk/formats/3ds/ftk/3dsobjm.h"
#include "rudfilesdk/formats/3ds/ftk/3dsomnm.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/formats/obj/krudreaderobj.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudtexturefilecopy.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/base/kfilesizelimit.h"
#include "tests/formats/3ds/krudwriter3dstest.h"

namespace rudsdk_20102 {
namespace {

// Turns the degrees of the scene's rotations into the radians of the file's keys: 90 degrees is
// compared as kPi / 2, 30 as 30 * kPi / 180.
constexpr double kPi = 3.14159265358979323846;

// One scene with most kinds of node is written once and then checked twice. The reader's scene
// shows that names, parents, materials and targets come back; the toolkit's records show what the
// bytes hold, such as axes, cut names and key counts, which a matching pair of mistakes in writer
// and reader would hide from the first check.
TEST_F(Writer3dsTest, OurReaderReadsBackHierarchyMeshesMaterialsLightsCamerasAndKeys)
{
    // The image lies in the scratch folder's root and the scene goes to out/, so the later look at
    // out/wood.png passes only if the write put a copy beside the file.
    KScratchFolder::SetContent(mFolder.Path("wood.png"), ImageBytes("grain"));
    KRudNode* hips = AddNode("Hips", KRudNull::Create(mManager.get(), ""));
    // The middle key lies off the straight line from 0 to 10: at 0.4 s, which is frame 12, the
    // line would give 4 and the curve gives 7. Keys written by plain interpolation between the
    // ends would therefore fail the frame-by-frame comparison below.
    KFCurve* walk = Animate(*hips, "Lcl Translation", "X", {{0.0, 0.0}, {0.4, 7.0}, {1.0, 10.0}});
    // The name has twelve characters and the file's has ten, so "TwelveChar" is what both the
    // reader and the toolkit find. The quad is two triangles, to give each of the two materials a
    // face of its own.
    KRudMesh* quad = MeshNode("TwelveChars1", {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}}, {{0, 1, 2}, {0, 2, 3}}, hips);
    // Raises the quad by 2 so that local and placed points differ: point 2 is (1, 0, -1) in the
    // node and (1, 2, -1) in the scene.
    quad->GetNode()->SetDefaultTranslation(KRudVector4(0, 2, 0));
    ControlPointUVs(quad, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    KRudSurfaceMaterial* red = Material("Red", {1, 0, 0});
    KRudSurfaceMaterial* blue = Material("Blue", {0, 0, 1}, false);
    DiffuseTexture(red, mFolder.Path("wood.png"));
    // Polygon 0 takes red and polygon 1 blue. Red has a texture, so its group gets the made-up
    // name "1.Mat0Tex0"; Blue has none and keeps its own name in the file.
    Materials(quad, {red, blue}, {0, 1});

    KRudLight* omni = KRudLight::Create(mManager.get(), "");
    // An intensity of 50 is a multiplier of 0.5 in the file, and the reader must turn it back into
    // 50. Both ends of that hundredfold change are checked below.
    SetNumber(omni, "Intensity", 50.0);
    AddNode("Omni", omni)->SetDefaultTranslation(KRudVector4(1, 2, 3));
    KRudLight* spot = Light(KRudLight::eSPOT);
    KRudNode* spotNode = AddNode("Spot", spot);
    KRudNode* spotTarget = AddNode("SpotAim", KRudNull::Create(mManager.get(), ""));
    spotTarget->SetDefaultTranslation(KRudVector4(0, 0, -5));
    // The spotlight's target is a node of its own, placed away from the light. The file keeps a
    // target inside the light's record, so the read-back must rebuild both the link and the place
    // (0, 0, -5).
    spotNode->SetTarget(spotTarget);
    // This camera has no target node, yet the file stores a target point for one. The checks below
    // expect it 10 units along X from the camera, which stands at the origin.
    AddNode("Cam", KRudCamera::Create(mManager.get(), ""));

    const std::string path = mFolder.Path("out/scene.3ds");
    ASSERT_TRUE(Write3ds(path)) << mError << mWarnings;
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood.png")), ImageBytes("grain"));
    EXPECT_EQ(std::string(quad->GetNode()->GetName()), "TwelveChars1");  // the caller's names come back

    KRudScene* back = ReadBack(path);
    // A null is written as a dummy object named "$$$DUMMY" with the node's name as its instance.
    // The reader joins the two with a dot, so this is the name to look for, and not "Hips".
    KRudNode* dummy = back->FindNodeByName(KString("$$$DUMMY.Hips"));
    ASSERT_NE(dummy, nullptr);
    KRudNode* readQuad = back->FindNodeByName(KString("TwelveChar"));
    ASSERT_TRUE(readQuad && readQuad->GetMesh());
    EXPECT_EQ(readQuad->GetParent(), dummy);
    ASSERT_EQ(readQuad->GetMaterialCount(), 2);
    double diffuse[3] = {};
    readQuad->GetMaterial(1)->FindProperty("DiffuseColor").Get(diffuse, eRUD_VECTOR);
    EXPECT_NEAR(diffuse[2], 1.0, 1e-6);
    EXPECT_EQ(readQuad->GetMesh()->GetPolygonCount(), 2);
    // The reader takes the node's placement out of the points again. The file holds this corner as
    // (1, 1, 2), while the mesh read back has it at (1, 0, -1), as it was before the write.
    const KRudVector4 corner = readQuad->GetMesh()->GetControlPoints()[2];
    EXPECT_NEAR(corner[0], 1.0, 1e-6);
    EXPECT_NEAR(corner[1], 0.0, 1e-6);
    EXPECT_NEAR(corner[2], -1.0, 1e-6);
    KRudNode* readOmni = back->FindNodeByName(KString("Omni"));
    ASSERT_TRUE(readOmni && readOmni->GetLight());
    EXPECT_NEAR(readOmni->GetLight()->Intensity.Get(), 50.0, 1e-4);
    KRudNode* readSpot = back->FindNodeByName(KString("Spot"));
    ASSERT_TRUE(readSpot && readSpot->GetTarget());
    // The target stands where its node stands, under the same parent.
    EXPECT_EQ(readSpot->GetTarget()->GetParent(), back->GetRootNode());
    EXPECT_NEAR(Position(*readSpot->GetTarget())[2], -5.0, 1e-5);
    KRudNode* readCamera = back->FindNodeByName(KString("Cam"));
    ASSERT_TRUE(readCamera && readCamera->GetCamera() && readCamera->GetTarget());
    const KRudVector4 aim = Position(*readCamera->GetTarget());
    EXPECT_NEAR(aim[0], 10.0, 1e-5);
    EXPECT_NEAR(aim[1], 0.0, 1e-5);
    EXPECT_NEAR(aim[2], 0.0, 1e-5);

    // The records as the file holds them.
    Loaded3ds file(path);
    // The records below are read by index without further checks on the file, so the test stops
    // here if the toolkit could not load it.
    ASSERT_TRUE(file.IsLoaded());
    auto mesh = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 0, ReleaseMesh());
    ASSERT_TRUE(mesh);
    EXPECT_STREQ(mesh->mName, "TwelveChar");
    // Placed by the node's transform, in file axes: scene (1, 2, -1) is
    // (1, 1, 2).
    EXPECT_FLOAT_EQ(mesh->mVertices[2].mX, 1.0f);
    EXPECT_FLOAT_EQ(mesh->mVertices[2].mY, 1.0f);
    EXPECT_FLOAT_EQ(mesh->mVertices[2].mZ, 2.0f);
    ASSERT_EQ(mesh->mTexVertexCount, 4);
    EXPECT_FLOAT_EQ(mesh->mTexVertices[2].mU, 1.0f);
    EXPECT_FLOAT_EQ(mesh->mTexVertices[3].mV, 1.0f);
    ASSERT_EQ(mesh->mMatGroupCount, 2);
    EXPECT_STREQ(mesh->mMatGroups[0].mName, "1.Mat0Tex0");
    EXPECT_STREQ(mesh->mMatGroups[1].mName, "Blue");
    auto textured = file.Read<Material3ds>(GetMaterialByIndex3ds, 0, ReleaseMaterial());
    EXPECT_STREQ(textured->mMaps[eMAP3DS_TEXTURE].mName, "wood.png");
    auto light = file.Read<Light3ds>(GetOmnilightByIndex3ds, 0, ReleaseLight());
    // Half, for the omni light's intensity of 50.
    EXPECT_FLOAT_EQ(light->mMultiplier, 0.5f);

    // Hips moves over 0 to 1 s: 31 keys, one per frame, on the curve.
    uint32_t index = 0;
    // Searches the object nodes for the one whose instance is Hips, as its index among them is not
    // assumed. The break leaves index on the match; if no node matches, index runs up to the count
    // and the check after the loop fails, so a missing node cannot pass unnoticed.
    for (; index < GetObjectNodeCount3ds(file.Get()); ++index) {
        auto motion = file.Read<ObjectMotion3ds>(GetObjectMotionByIndex3ds, index, ReleaseMotion());
        if (std::string(motion->mInstance) != "Hips")
            continue;
        EXPECT_STREQ(motion->mName, "$$$DUMMY");
        ASSERT_EQ(motion->mPosition.mHeader.mKeyCount, 31u);
        for (uint32_t key = 0; key < 31; ++key) {
            EXPECT_EQ(motion->mPosition.mKeys[key].mFrame, key);
            // Key number and frame number are the same here, and a frame is a thirtieth of a
            // second. Key 12 is thus compared with the curve at 0.4 s, where it has its key of 7.
            EXPECT_FLOAT_EQ(motion->mPosition.mValues[key].mX, walk->Evaluate(KTime(key * KTime::kTicksPerSecond / 30)));
        }
        break;
    }
    EXPECT_LT(index, GetObjectNodeCount3ds(file.Get()));
    auto camera = file.Read<CameraMotion3ds>(GetCameraMotionByIndex3ds, 0, ReleaseCameraMotion());
    // The camera does not move, so its target track has a single key, holding the same point that
    // the reader returned above.
    ASSERT_EQ(camera->mTargetPosition.mHeader.mKeyCount, 1u);
    EXPECT_FLOAT_EQ(camera->mTargetPosition.mValues[0].mX, 10.0f);
}

// The polyface points of a DXF file: the places of its VERTEX entities of
// flags 192.
KPlaces DxfVertices(const std::string& text)
{
    // A DXF file is a run of line pairs, a group code and then its value, so the text is first cut
    // into lines. Characters after the last newline are dropped, since a line counts once its
    // newline is found.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    KPlaces places;
    std::map<int, std::string> entity;
    // Judges the entity gathered so far and empties the map for the next. A code the entity did
    // not have reads as an empty string, which converts to 0, so an entity without code 70 is not
    // taken for a polyface point.
    const auto close = [&]() {
        if (entity[0] == "VERTEX" && std::atoi(entity[70].c_str()) == 192)
            places.push_back({std::atof(entity[10].c_str()), std::atof(entity[20].c_str()), std::atof(entity[30].c_str())});
        entity.clear();
    };
    // Steps from pair to pair. The bound i + 1 keeps a code without its value, at the end of an
    // odd number of lines, from reading past the list.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const int code = std::atoi(lines[i].c_str());
        // Code 0 names the type of the next entity, so the one before it is complete and has to be
        // judged before its values are overwritten. The type itself is then stored under 0, where
        // close() looks for "VERTEX".
        if (code == 0)
            close();
        entity[code] = lines[i + 1];
    }
    // No code 0 follows the last entity, so the loop has not judged it yet.
    close();
    return places;
}

// The world places of the twelve points are taken once from the scene in memory, and every later
// scene or file is compared with that list. The second 3DS, the OBJ and the DXF are all written
// from the scene that was read, so an error in reading shows up in each of them.
TEST_F(Writer3dsTest, PlacesSurviveRoundTripsThroughTheFileAndIntoObjAndDxf)
{
    // A hierarchy of turned, scaled and moved meshes, one below a null,
    // each taking its parent's whole matrix, as the file's keyframer does.
    const KPoints tetrahedron = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const KPolygons faces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};
    // Sets a node's placement and returns the node, so that it can serve as the parent of the next
    // one.
    const auto place = [](KRudNode* node, KRudVector4 t, KRudVector4 r, KRudVector4 s) {
        node->SetDefaultTranslation(t);
        node->SetDefaultRotation(r);
        node->SetDefaultScaling(s);
        node->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RSRS);
        return node;
    };
    // The scaling is uneven, 2 on X and Z but 1 on Y, and the arm below is turned about X and Z.
    // The arm's world matrix therefore has a shear, which no single translation, rotation and
    // scaling can express; its points come out right only if the hierarchy is kept and every
    // matrix is applied in order.
    KRudNode* base = place(MeshNode("Base", tetrahedron, faces)->GetNode(), KRudVector4(10, 2, -3),
                           KRudVector4(0, 45, 0), KRudVector4(2, 1, 2));
    KRudNode* arm = place(MeshNode("Arm", tetrahedron, faces, base)->GetNode(), KRudVector4(0, 3, 1),
                          KRudVector4(30, 0, 20), KRudVector4(1, 1, 1));
    KRudNode* joint = place(AddNode("Joint", KRudNull::Create(mManager.get(), ""), arm), KRudVector4(1, 0, 0),
                            KRudVector4(0, 0, 90), KRudVector4(1, 1, 1));
    place(MeshNode("Tip", tetrahedron, faces, joint)->GetNode(), KRudVector4(0.5, 0.5, 0), KRudVector4(),
          KRudVector4(1, 1, 1));
    const KPlaces placed = WorldPoints(*mScene);
    // Three meshes of four points; the null adds none. Checking the count first keeps the later
    // comparisons from passing on an empty list.
    ASSERT_EQ(placed.size(), 12u);

    // 3DS, read, 3DS again, read: every point where it was, by the nodes'
    // values (which the OBJ and DXF writers take) and by their curves.
    const std::string first = mFolder.Path("first.3ds");
    ASSERT_TRUE(Write3ds(first));
    KRudScene* read = ReadBack(first);
    EXPECT_TRUE(SamePlaces(WorldPoints(*read), placed));
    const std::string second = mFolder.Path("second.3ds");
    // Writes the scene that was read and not the fixture's own, which is what makes this a second
    // trip.
    ASSERT_TRUE(WriteScene<KRudWriter3DS>(second, nullptr, read));
    EXPECT_TRUE(SamePlaces(WorldPoints(*ReadBack(second)), placed));

    // The read scene as OBJ, read back: the points in the world.
    const std::string obj = mFolder.Path("read.obj");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(obj, nullptr, read)) << mWarnings;
    EXPECT_TRUE(SamePlaces(WorldPoints(*ReadBack<KRudReaderObj>(obj)), placed));

    // As DXF: the file's points are the world's in its axes.
    const std::string dxf = mFolder.Path("read.dxf");
    ASSERT_TRUE(WriteScene<KRudWriterDxf>(dxf, nullptr, read)) << mWarnings;
    // The other comparisons are made in scene axes after a reader has turned the points back. Here
    // the numbers come straight from the text, so the expected places are turned into file axes
    // instead.
    EXPECT_TRUE(SamePlaces(DxfVertices(KScratchFolder::Content(dxf)), InFileAxes(placed)));
}

TEST_F(Writer3dsTest, PolygonsBecomeTrianglesWithSmoothingGroupsAndGroupNamesOfTheirTextures)
{
    // A flat hexagon whose normals are its face normal: a mask of its own
    // for each face.
    KRudMesh* hexagon = MeshNode("Hexagon", {{1, 0, 0}, {0.5, 1, 0}, {-0.5, 1, 0}, {-1, 0, 0}, {-0.5, -1, 0}, {0.5, -1, 0}},
                                 {{0, 1, 2, 3, 4, 5}});
    // All six corner normals equal the hexagon's face normal (0, 0, 1), which makes each of its
    // triangles flat.
    Normals(hexagon, KRudLayerElement::eBY_CONTROL_POINT, KPoints(6, {0, 0, 1}));
    // A cube with smoothed normals: one group.
    KPoints corners;
    KPoints smoothed;
    // The three bits of i are the corner's x, y and z: i = 5 gives the corner (1, 0, 1) and the
    // normal (0.5, -0.5, 0.5). Each normal points from the cube's centre to its corner, so it
    // matches none of the three faces that meet there and no face counts as flat.
    for (int i = 0; i < 8; ++i) {
        corners.push_back({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
        smoothed.push_back({(i & 1) - 0.5, ((i >> 1) & 1) - 0.5, ((i >> 2) & 1) - 0.5});
    }
    KRudMesh* cube = MeshNode("Cube", corners,
                              {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
    Normals(cube, KRudLayerElement::eBY_CONTROL_POINT, smoothed);
    // The third mesh: material 0 with textures 1 and, on two UV layers, 2.
    std::filesystem::create_directories(mFolder.Path("maps"));
    std::vector<KRudTexture*> textures;
    // Every image holds its own name, so their contents differ. None of the meshes uses t0.tga:
    // the indices below start at 1, so a writer that took the first texture whatever the index
    // said would be caught.
    for (const char* name : {"t0.tga", "t1.tga", "t2.tga"}) {
        KScratchFolder::SetContent(mFolder.Path(std::string("maps/") + name), ImageBytes(name));
        textures.push_back(Texture(mFolder.Path(std::string("maps/") + name)));
    }
    KRudMesh* twoMaps = MeshNode("TwoMaps", kSquare, {{0, 1, 2, 3}});
    UVs(twoMaps, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 3});
    Materials(twoMaps, {Material("Plain", {1, 1, 1})}, {0});
    Textures(twoMaps, 0, textures, KRudLayerElement::eALL_SAME, {1});
    // Both layers apply one texture to the whole mesh, index 1 on layer 0 and index 2 on layer 1,
    // so one material has to carry two maps.
    Textures(twoMaps, 1, textures, KRudLayerElement::eALL_SAME, {2});
    twoMaps->GetLayer(1)->SetUVs(KRudLayerElementUV::Create(twoMaps, "map2"), 13);
    // The fourth: one map by polygon, UVs by polygon corner unwelded into
    // a vertex per corner.
    KRudMesh* oneMap = MeshNode("OneMap", kSquare, {{0, 1, 2}, {0, 2, 3}});
    // Six corners, three for each triangle. Point 0 is the first corner of both triangles but has
    // UV 0, (0, 0), in the first and UV 4, (0.5, 0.5), in the second. A vertex of the file holds
    // one UV, so the point has to be split to keep both.
    UVs(oneMap, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}, {0, 1, 2, 4, 2, 3});
    Materials(oneMap, {Material("Other", {1, 1, 1})}, {0});
    // Polygon 0 uses texture 1. Polygon 1 asks for texture 7 of a list of three, which counts as
    // having no texture.
    Textures(oneMap, 0, textures, KRudLayerElement::eBY_POLYGON, {1, 7});
    // The option holds for the whole write. The hexagon has no UVs and still shares its points
    // between faces, as its face list shows, while the mesh with a UV per corner is taken apart.
    SetOption("Export", "TexuvbyPoly", true);

    const std::string path = mFolder.Path("out/meshes.3ds");
    ASSERT_TRUE(Write3ds(path)) << mWarnings;
    Loaded3ds file(path);
    ASSERT_TRUE(file.IsLoaded());
    auto hex = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 0, ReleaseMesh());
    // Six corners make four triangles. The list fixes both how the polygon is cut and the
    // direction each triangle runs in.
    EXPECT_EQ(Faces(*hex), (std::vector<int>{0, 1, 2, 2, 3, 0, 0, 3, 5, 3, 4, 5}));
    // A flat face gets a mask of one bit: the first 4, then two bits further for each flat face
    // after it. No two of these faces share a bit, so none is smoothed into its neighbour.
    EXPECT_EQ(std::vector<uint32_t>(hex->mSmoothing, hex->mSmoothing + 4), (std::vector<uint32_t>{4, 16, 64, 256}));
    EXPECT_EQ(hex->mMatGroupCount, 0);
    auto box = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 1, ReleaseMesh());
    ASSERT_EQ(box->mFaceCount, 12);
    // Two triangles for each of the cube's six sides, all in group 1 and so shaded as one surface.
    EXPECT_EQ(std::vector<uint32_t>(box->mSmoothing, box->mSmoothing + 12), std::vector<uint32_t>(12, 1));

    auto two = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 2, ReleaseMesh());
    ASSERT_EQ(two->mMatGroupCount, 1);
    // The group is named by the mesh, counted from one, then the material and the textures,
    // counted from zero: third mesh, material 0, textures 1 and 2.
    EXPECT_STREQ(two->mMatGroups[0].mName, "3.Mat0T1T2");
    Material3ds* material = nullptr;
    Chunk3ds* entry = nullptr;
    // Looks the material up by the group's name, which also shows that the name in the mesh and
    // the one in the material list agree.
    FindMaterialEntry3ds(file.Get(), "3.Mat0T1T2", &entry);
    ASSERT_NE(entry, nullptr);
    ReadMaterialEntry3ds(entry, &material);
    EXPECT_STREQ(material->mMaps[eMAP3DS_TEXTURE].mName, "t1.tga");
    EXPECT_STREQ(material->mMaps[eMAP3DS_TEXTURE2].mName, "t2.tga");
    // This record came from the toolkit's own calls and not through file.Read, so it is given back
    // by hand.
    ReleaseMaterial3ds(&material);

    auto one = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 3, ReleaseMesh());
    ASSERT_EQ(one->mVertexCount, 6);  // a vertex per corner
    EXPECT_EQ(Faces(*one), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Point 0 keeps the UV of each of its corners.
    EXPECT_FLOAT_EQ(one->mTexVertices[0].mU, 0.0f);
    // Vertex 3 is the first corner of the second triangle: point 0 again, now with UV 4 and its u
    // of 0.5.
    EXPECT_FLOAT_EQ(one->mTexVertices[3].mU, 0.5f);
    // The second polygon names no texture: the no-texture group, named
    // after its material.
    ASSERT_EQ(one->mMatGroupCount, 2);
    EXPECT_STREQ(one->mMatGroups[0].mName, "4.Mat0Tex1");
    EXPECT_STREQ(one->mMatGroups[1].mName, "Other");
    EXPECT_EQ(one->mMatGroups[1].mFaceCount, 1);
    // The groups hold face numbers, so the second polygon's only triangle is listed as 1.
    EXPECT_EQ(one->mMatGroups[1].mFaces[0], 1);
}

// A polygon of two corners makes no face: its material, which no face
// uses, gets no group, and the mesh is written.
TEST_F(Writer3dsTest, AMaterialOnlyOnPolygonsOfTwoCornersGetsNoGroup)
{
    KRudMesh* mesh = MeshNode("Edged", kSquare, {{0, 1, 2}, {2, 3}});
    // Polygon 0 takes Face and polygon 1, the one of two corners, takes Edge. Edge is thus in use
    // by the mesh but not by any triangle made from it.
    Materials(mesh, {Material("Face", {1, 1, 1}), Material("Edge", {1, 0, 0})}, {0, 1});

    const std::string path = mFolder.Path("out/edged.3ds");
    ASSERT_TRUE(Write3ds(path)) << mWarnings;
    Loaded3ds file(path);
    ASSERT_TRUE(file.IsLoaded());
    auto edged = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 0, ReleaseMesh());
    ASSERT_EQ(edged->mFaceCount, 1);
    ASSERT_EQ(edged->mMatGroupCount, 1);
    EXPECT_STREQ(edged->mMatGroups[0].mName, "Face");
    EXPECT_EQ(edged->mMatGroups[0].mFaceCount, 1);
}

// Each case is a triangle of its own in one mesh, so a single write tries them all. The expected
// mask of a face depends on how many flat faces came before it, and the whole mesh is then written
// a second time under a mirroring node.
TEST_F(Writer3dsTest, AFaceIsFlatWhileEveryCornerNormalIsWithinAMillionthOfItsOwnOnEveryAxisMirroredOrNot)
{
    // Separate triangles, each with the unit normal (2, -3, 6) / 7 or
    // (0, 0.6, 0.8), their corner normals moved off it on one axis.
    struct Case {
        // Picks the face normal: (2, -3, 6) / 7 when set, where no axis is zero and the signs
        // differ, or else (0, 0.6, 0.8), which has a zero on X.
        bool mTilted;
        int mAxis;
        double mOffset;
        bool mOneCorner;  // only the first corner moved
        bool mFlat;
    };
    // Offsets of 0.9e-6 lie just inside the tolerance and those of 1.1e-6 just outside, in both
    // directions. The two large ones flip the sign of one component: 0.6 - 1.2 is -0.6, and 6/7 -
    // 12/7 is -6/7. Such a normal keeps its length and the size of each component, so a comparison
    // that ignores signs would wrongly call the face flat.
    const Case cases[] = {
        {true, 0, 0.0, false, true},         {true, 0, 0.9e-6, false, true},
        {true, 1, -0.9e-6, false, true},     {true, 2, 0.9e-6, false, true},
        {true, 0, -1.1e-6, false, false},    {true, 1, 1.1e-6, false, false},
        {true, 2, -1.1e-6, true, false},     {false, 0, -0.9e-6, false, true},
        {false, 0, 1.1e-6, true, false},     {false, 1, -1.2, false, false},
        {true, 2, -2.0 * 6 / 7, false, false},
    };
    KPoints points;
    KPoints normals;
    KPolygons triangles;
    for (const Case& c : cases) {
        // (c - b) x (a - b) points along the normal.
        const std::array<double, 3> b{1.0 * points.size(), 0.5, -2.0};
        // With these edges the cross product is (26, -39, 78), which is 13 times (2, -3, 6) and 91
        // long, or exactly (0, 0.6, 0.8) in the other case. The long one agrees with the corner
        // normals only after it is brought to unit length.
        const std::array<double, 3> toA = c.mTilted ? std::array<double, 3>{-12, 18, 13} : std::array<double, 3>{0, 0.8, -0.6};
        const std::array<double, 3> toC = c.mTilted ? std::array<double, 3>{3, 2, 0} : std::array<double, 3>{1, 0, 0};
        const std::array<double, 3> unit = c.mTilted ? std::array<double, 3>{2.0 / 7, -3.0 / 7, 6.0 / 7}
                                                     : std::array<double, 3>{0, 0.6, 0.8};
        // Every triangle gets three points of its own. As the normals are stored by control point,
        // a shared point would carry one case's offset into another.
        const int first = static_cast<int>(points.size());
        for (const auto& to : {toA, std::array<double, 3>{0, 0, 0}, toC})
            points.push_back({b[0] + to[0], b[1] + to[1], b[2] + to[2]});
        for (int corner = 0; corner < 3; ++corner) {
            // Starts from the exact face normal and moves it on one axis. With mOneCorner set,
            // corners 1 and 2 keep the exact normal, so these cases show that a single corner
            // outside the tolerance is enough to lose flatness.
            std::array<double, 3> tip = unit;
            if (corner == 0 || !c.mOneCorner)
                tip[c.mAxis] += c.mOffset;
            normals.push_back(tip);
        }
        triangles.push_back({first, first + 1, first + 2});
    }
    KRudMesh* mesh = MeshNode("Faces", points, triangles);
    Normals(mesh, KRudLayerElement::eBY_CONTROL_POINT, normals);

    // Mirrored by its node, the mesh's faces are written reversed, to face
    // out in the world, and judged flat by its own normals all the same.
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as built");
        // A scaling of -1 on X mirrors the mesh without touching its points or normals, so the
        // second pass differs from the first in the node alone.
        mesh->GetNode()->SetDefaultScaling(KRudVector4(mirrored ? -1 : 1, 1, 1));
        const std::string path = mFolder.Path(mirrored ? "out/mirrored.3ds" : "out/flat.3ds");
        ASSERT_TRUE(Write3ds(path)) << mWarnings;
        Loaded3ds file(path);
        ASSERT_TRUE(file.IsLoaded());
        auto read = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 0, ReleaseMesh());
        ASSERT_EQ(read->mFaceCount, std::size(cases));
        // Follows the masks the writer should hand out. Flat faces take 4, 16, 64 and so on, while
        // the others take 1 and use up no mask. Face 7, the fifth flat one, is therefore expected
        // at 1024 although three faces of group 1 come before it.
        uint32_t flatMask = 4;
        for (size_t f = 0; f < std::size(cases); ++f) {
            const uint32_t expected = cases[f].mFlat ? flatMask : 1;
            EXPECT_EQ(read->mSmoothing[f], expected) << "face " << f;
            if (cases[f].mFlat)
                flatMask <<= 2;
            const int first = static_cast<int>(3 * f);
            const Face3ds& face = read->mFaces[f];
            // Under the mirror the second and third corner change places: face 1 is 3, 4, 5 as
            // built and 3, 5, 4 mirrored. The first corner stays where it was.
            EXPECT_EQ(std::vector<int>({face.mV1, face.mV2, face.mV3}),
                      mirrored ? std::vector<int>({first, first + 2, first + 1})
                               : std::vector<int>({first, first + 1, first + 2}))
                << "face " << f;
        }
    }
}

// A mesh built in memory can name a control point it does not have: the
// writer reads no point for it. Such a face is not flat, and unwelded its
// corner stands at the origin.
TEST_F(Writer3dsTest, ACornerNamingNoPointIsReadAsNoPoint)
{
    // The mesh has four points, so 40000 lies beyond the end and -5 before the start. Both kinds
    // of index need covering, as a check of the upper bound alone would let the negative one
    // through.
    KRudMesh* welded = MeshNode("Welded", kSquare, {{0, 1, 2}, {0, 2, 40000}, {-5, 2, 3}});
    Normals(welded, KRudLayerElement::eBY_CONTROL_POINT, KPoints(4, {0, 0, 1}));
    KScratchFolder::SetContent(mFolder.Path("map.tga"), ImageBytes("map"));
    // The last corner names point 9 of the same four points. Its UV index is valid, so the corner
    // gets its vertex when the mesh is taken apart and just its place has to be made up.
    KRudMesh* unwelded = MeshNode("Unwelded", kSquare, {{0, 1, 2}, {0, 2, 9}});
    UVs(unwelded, {{0, 0}, {1, 0}, {1, 1}}, {0, 1, 2, 0, 2, 1});
    Materials(unwelded, {Material("Plain", {1, 1, 1})}, {0});
    Textures(unwelded, 0, {Texture(mFolder.Path("map.tga"))}, KRudLayerElement::eALL_SAME, {0});
    SetOption("Export", "TexuvbyPoly", true);

    const std::string path = mFolder.Path("out/unnamed.3ds");
    ASSERT_TRUE(Write3ds(path)) << mWarnings;
    Loaded3ds file(path);
    ASSERT_TRUE(file.IsLoaded());
    auto first = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 0, ReleaseMesh());
    ASSERT_EQ(first->mFaceCount, 3);
    // All three faces are written. The first has real points and normals along its own and gets
    // the flat mask 4; the other two have no face normal to compare with and fall into group 1.
    EXPECT_EQ(std::vector<uint32_t>(first->mSmoothing, first->mSmoothing + 3), (std::vector<uint32_t>{4, 1, 1}));
    auto second = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 1, ReleaseMesh());
    ASSERT_EQ(second->mVertexCount, 6);
    // Vertex 4 is the second triangle's middle corner, point 2 with an x of 1. It shows that the
    // corner beside the unknown one keeps its own place.
    EXPECT_FLOAT_EQ(second->mVertices[4].mX, 1.0f);
    EXPECT_EQ(second->mVertices[5].mX, 0.0f);
    EXPECT_EQ(second->mVertices[5].mY, 0.0f);
    EXPECT_EQ(second->mVertices[5].mZ, 0.0f);
}

TEST_F(Writer3dsTest, RotationKeysTurnFromKeyToKeyAndAStillSceneHasOneKeyPerTrack)
{
    KRudNode* turning = AddNode("Turning", KRudNull::Create(mManager.get(), ""));
    // The two keys are one frame apart, so the track has exactly two keys and the second holds the
    // whole turn of 90 degrees.
    Animate(*turning, "Lcl Rotation", "Y", {{0.0, 0.0}, {1.0 / 30.0, 90.0}});
    const std::string path = mFolder.Path("turn.3ds");
    ASSERT_TRUE(Write3ds(path));
    {
        // The block lets the loaded file go before the same path is written again further down.
        Loaded3ds file(path);
        auto motion = file.Read<ObjectMotion3ds>(GetObjectMotionByIndex3ds, 0, ReleaseMotion());
        ASSERT_EQ(motion->mRotation.mHeader.mKeyCount, 2u);
        const RotKey3ds first = motion->mRotation.mValues[0];
        const RotKey3ds second = motion->mRotation.mValues[1];
        // The first key turns by nothing, so its axis does not matter to the pose; the writer
        // gives it as (-1, 0, 0).
        EXPECT_EQ(first.mAngle, 0.0f);
        EXPECT_EQ(first.mX, -1.0f);
        // Each key turns on from the one before it, here by 90 degrees. The scene's Y axis is the
        // file's Z, hence the axis (0, 0, 1), and the angle is stored with the opposite sign.
        EXPECT_NEAR(second.mAngle, -kPi / 2, 1e-5);
        EXPECT_NEAR(second.mX, 0.0, 1e-6);
        EXPECT_NEAR(second.mY, 0.0, 1e-6);
        EXPECT_NEAR(second.mZ, 1.0, 1e-6);
        EXPECT_EQ(motion->mRotation.mKeys[1].mFrame, 1u);
    }

    // Without animation: 100 frames and one key per track, at the node's
    // values, or its curves' where a curve has a key; a zero scaling, a
    // node hidden, stays one.
    mScene = KRudScene::Create(mManager.get(), "Still");
    KRudNode* still = AddNode("Still", KRudNull::Create(mManager.get(), ""));
    still->SetDefaultTranslation(KRudVector4(1, 2, 3));
    // A single key does not move the node, so the scene still counts as still. Its value 7 differs
    // from the node's own X of 1, which shows which of the two is written.
    Animate(*still, "Lcl Translation", "X", {{0.0, 7.0}});
    still->SetDefaultScaling(KRudVector4(0, 0, 0));
    ASSERT_TRUE(Write3ds(path));
    Loaded3ds file(path);
    Chunk3ds* header = nullptr;
    // Reads the keyframer's header chunk itself, since the animation length is kept there and not
    // in the tracks.
    FindChunk3ds(file.Get()->mTop, KFHDR, &header);
    const ChunkRecord3ds<KfHdr3ds> length(header);
    ASSERT_TRUE(length);
    EXPECT_EQ(length->mAnimationLength, 100u);
    auto motion = file.Read<ObjectMotion3ds>(GetObjectMotionByIndex3ds, 0, ReleaseMotion());
    ASSERT_EQ(motion->mPosition.mHeader.mKeyCount, 1u);
    EXPECT_EQ(motion->mRotation.mHeader.mKeyCount, 1u);
    EXPECT_EQ(motion->mScale.mHeader.mKeyCount, 1u);
    // X comes from the curve's key, 7, and not from the node's 1. The other axes have no curve:
    // the scene's Z of 3 becomes -3 on the file's Y.
    EXPECT_FLOAT_EQ(motion->mPosition.mValues[0].mX, 7.0f);
    EXPECT_FLOAT_EQ(motion->mPosition.mValues[0].mY, -3.0f);
    EXPECT_EQ(motion->mScale.mValues[0].mX, 0.0f);
    EXPECT_EQ(motion->mScale.mValues[0].mY, 0.0f);
    EXPECT_EQ(motion->mScale.mValues[0].mZ, 0.0f);
}

// Four images are chosen so that each name meets a different obstacle: a cut name that is already
// taken in the target folder, two images of the same name from different folders, and an extension
// that is too long.
TEST_F(Writer3dsTest, TextureFilesTakeEightThreeNamesTheirMapsNameAndKeepWhatIsThere)
{
    for (const char* folder : {"src", "a", "b", "out"})
        std::filesystem::create_directories(mFolder.Path(folder));
    const std::vector<std::pair<std::string, std::string>> sources = {{"src/brickwall_diffuse.tga", ImageBytes("bricks")},
                                                                      {"a/a.tga", ImageBytes("first a")},
                                                                      {"b/a.tga", ImageBytes("second a")},
                                                                      {"src/abc.longextension", ImageBytes("long")}};
    // This file has the name that brickwall_diffuse.tga would be cut to, but other contents. The
    // copy must go to the next free name, brickw_1.tga, and leave this one alone.
    KScratchFolder::SetContent(mFolder.Path("out/brickwal.tga"), "someone else's");
    std::vector<KRudSurfaceMaterial*> materials;
    for (size_t i = 0; i < sources.size(); ++i) {
        KScratchFolder::SetContent(mFolder.Path(sources[i].first), sources[i].second);
        materials.push_back(Material(("M" + std::to_string(i)).c_str(), {1, 1, 1}));
        DiffuseTexture(materials.back(), mFolder.Path(sources[i].first));
    }
    // Four polygons over the same three points, one for each material. A material that no face
    // uses would get no group, so every one of them needs a polygon here.
    Materials(MeshNode("Walls", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}}),
              materials, {0, 1, 2, 3});
    ASSERT_TRUE(Write3ds(mFolder.Path("out/scene.3ds"))) << mWarnings;

    // Each map names the copy of its own image.
    Loaded3ds file(mFolder.Path("out/scene.3ds"));
    std::map<std::string, std::string> mapped;
    for (uint32_t i = 0; i < GetMaterialCount3ds(file.Get()); ++i) {
        auto material = file.Read<Material3ds>(GetMaterialByIndex3ds, i, ReleaseMaterial());
        // Looks up the contents of whatever file the map names. That ties each map to the right
        // picture, which comparing the names alone would not do for the two called a.tga.
        const std::string map = material->mMaps[eMAP3DS_TEXTURE].mName.Get();
        mapped[map] = KScratchFolder::Content(mFolder.Path("out/" + map));
    }
    EXPECT_EQ(mapped, (std::map<std::string, std::string>{{"brickw_1.tga", ImageBytes("bricks")},
                                                           {"a.tga", ImageBytes("first a")},
                                                           {"a_1.tga", ImageBytes("second a")},
                                                           {"abc.lon", ImageBytes("long")}}));
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/brickwal.tga")), "someone else's");
    for (const auto& [source, content] : sources)
        EXPECT_EQ(KScratchFolder::Content(mFolder.Path(source)), content);
    // The exact list of names also shows that the write left no temporary file in the folder.
    EXPECT_EQ(FolderNames("out"), (std::vector<std::string>{"a.tga", "a_1.tga", "abc.lon", "brickw_1.tga",
                                                            "brickwal.tga", "scene.3ds"}));
    const std::string warning = "Texture filename: \"brickwall_diffuse.tga\" is too long.\n"
                                "Texture filename changed to: \"brickw_1.tga\" in material \"1.Mat0Tex0\" by \"" +
                                mFolder.Path("src/brickwall_diffuse.tga") + "\" in order to function properly.\n\n";
    EXPECT_NE(mWarnings.find(warning), std::string::npos) << mWarnings;
    // The first and the last place of the text are the same when it occurs once. Both searches
    // would also agree on a missing text, which the check before this one rules out.
    EXPECT_EQ(mWarnings.find(warning), mWarnings.rfind(warning)) << "one warning per image";
}

// Maps of one image in several meshes name one copy, read once: the
// source is opened once per write, the long-name warning given for each
// material all the same.
TEST_F(Writer3dsTest, AnImageMappedByManyMeshesIsCopiedOnce)
{
    for (const char* folder : {"src", "out"})
        std::filesystem::create_directories(mFolder.Path(folder));
    const std::string image = mFolder.Path("src/brickwall_diffuse.tga");
    KScratchFolder::SetContent(image, ImageBytes("bricks"));
    KRudSurfaceMaterial* wall = Material("Wall", {1, 1, 1});
    DiffuseTexture(wall, image);
    // Three meshes share one material and so one image. Their groups carry the mesh's number, so
    // the file still gets a material for each mesh, and every one of them needs the map's name.
    for (const char* name : {"North", "South", "East"})
        Materials(MeshNode(name, kSquare, {{0, 1, 2}}), {wall}, {0});

    // The times the image is opened while body runs. Closes are watched too,
    // so that two opens in a row are not merged into one event.
    const auto opensDuring = [&image](const auto& body) {
        // Non-blocking, so that reading after the last event fails at once and ends the loop
        // below. A blocking read would wait for an event that does not come.
        const int watch = inotify_init1(IN_NONBLOCK);
        // Gives -1 where the image cannot be watched. Two such results would be equal to each
        // other, which is why the test also asks for a count above zero.
        if (watch < 0 || inotify_add_watch(watch, image.c_str(), IN_OPEN | IN_CLOSE) < 0)
            return -1;
        body();
        int opens = 0;
        // The bytes are read through inotify_event pointers, so the buffer needs that type's
        // alignment.
        alignas(inotify_event) char events[4096];
        // One read can return several events. Each is a fixed header followed by len bytes of
        // name, so the step to the next is the header's size plus that length. Closes are passed
        // over in the count.
        for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < got; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(events + at)->len)
                opens += (reinterpret_cast<inotify_event*>(events + at)->mask & IN_OPEN) != 0;
        close(watch);
        return opens;
    };
    KRudWarnings ignored;
    // Measures how often a single copy opens the image, as the number is the copier's affair and
    // not fixed by this test. The trial copies into src and not out, so that out holds no copy yet
    // when the scene is written.
    const int oneCopy = opensDuring(
        [&] { KRudCopyTextureFile(image.c_str(), mFolder.Path("src").c_str(), K3dsTextureFileName, ignored); });
    bool written = false;
    // Three meshes must cost as many opens as the one copy measured above. A copy for each mesh
    // would cost about three times that.
    EXPECT_EQ(opensDuring([&] { written = Write3ds(mFolder.Path("out/walls.3ds")); }), oneCopy);
    ASSERT_GT(oneCopy, 0);
    ASSERT_TRUE(written) << mWarnings;

    Loaded3ds file(mFolder.Path("out/walls.3ds"));
    ASSERT_EQ(GetMaterialCount3ds(file.Get()), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        auto material = file.Read<Material3ds>(GetMaterialByIndex3ds, i, ReleaseMaterial());
        // The materials are named by mesh, from "1.Mat0Tex0" to "3.Mat0Tex0", while all three maps
        // name the same file. The long-name warning quotes the material, so it is looked for once
        // under each name.
        EXPECT_STREQ(material->mName, (std::to_string(i + 1) + ".Mat0Tex0").c_str());
        EXPECT_STREQ(material->mMaps[eMAP3DS_TEXTURE].mName, "brickwal.tga");
        const std::string warning = "Texture filename changed to: \"brickwal.tga\" in material \"" +
                                    std::string(material->mName) + "\"";
        EXPECT_NE(mWarnings.find(warning), std::string::npos) << mWarnings;
    }
    EXPECT_EQ(FolderNames("out"), (std::vector<std::string>{"brickwal.tga", "walls.3ds"}));
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/brickwal.tga")), ImageBytes("bricks"));
}

TEST_F(Writer3dsTest, TextureNamesShortenToEightAndThree)
{
    // Each case is a name, the number of the attempt and the expected result. Attempt 0 cuts the
    // name to eight and the extension to three; a later one adds "_" and its number inside the
    // eight, so brickwall_diffuse keeps six letters before "_1". The name texture.jpeg, twelve
    // characters in all, passes unchanged at attempt 0 and is cut to textur_3.jpe at attempt 3.
    const std::vector<std::tuple<const char*, int, const char*>> cases = {
        {"a.tga", 0, "a.tga"},
        {"texture.jpeg", 0, "texture.jpeg"},
        {"brickwall_diffuse.tga", 0, "brickwal.tga"},
        {"longtexturename.tga", 0, "longtext.tga"},
        {"averyverylongname", 0, "averyver"},
        {"abc.longextension", 0, "abc.lon"},
        {"brickwall_diffuse.tga", 1, "brickw_1.tga"},
        {"a.tga", 12, "a_12.tga"},
        {"texture.jpeg", 3, "textur_3.jpe"},
        // Cuts end on a whole UTF-8 character: "ä" is two bytes.
        {"abcdefg\xc3\xa4.png", 0, "abcdefg.png"},
        {"abcde\xc3\xa4.png", 1, "abcde_1.png"},
        {"abcdefghi.\xc3\xa4\xc3\xa4", 0, "abcdefgh.\xc3\xa4"},
    };
    // In the UTF-8 cases the limit counts bytes. With seven letters before it, the two-byte
    // character would end at byte nine, so the whole character goes; with "_1" there is room for
    // six bytes and it would end at byte seven, so it goes again. An extension of two such
    // characters is four bytes and keeps one.
    for (const auto& [name, attempt, expected] : cases)
        EXPECT_EQ(std::string(K3dsTextureFileName(name, attempt).Buffer()), expected) << name << " " << attempt;
}

TEST_F(Writer3dsTest, MeshesOverSixteenBitCountsAreLeftOutWithAWarning)
{
    // One point more than a 16-bit count can hold. The mesh has a single triangle, so it is the
    // number of points, used or not, that decides.
    KPoints points(65536, {0, 0, 0});
    points[1] = {1, 0, 0};
    points[2] = {0, 1, 0};
    MeshNode("Big", points, {{0, 1, 2}});
    MeshNode("Small", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    const std::string path = mFolder.Path("big.3ds");
    // Leaving a mesh out is not a failure: the write succeeds, the other mesh is in the file, and
    // the warning names the mesh with both of its counts.
    ASSERT_TRUE(Write3ds(path));
    EXPECT_EQ(mWarnings, "The mesh \"Big\" has 65536 vertices and 1 triangles; a 3DS mesh holds at most 65535 of "
                         "each. It is not written.\n");
    Loaded3ds file(path);
    ASSERT_EQ(GetMeshCount3ds(file.Get()), 1u);
    auto small = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 0, ReleaseMesh());
    EXPECT_STREQ(small->mName, "Small");
}

TEST_F(Writer3dsTest, AFailedWriteKeepsTheOldFileAndTheNextExportAndImportSucceed)
{
    const std::string path = mFolder.Path("scene.3ds");
    KScratchFolder::SetContent(path, "old bytes");
    KPoints points;
    // As three 4-byte floats each, 3000 points take 36,000 bytes, far over the limit of 4096 set
    // below, so the write is bound to run into it partway.
    for (int i = 0; i < 3000; ++i)
        points.push_back({i * 0.5, 1.0 / (i + 3), 0.25});
    MeshNode("Wide", points, {{0, 1, 2}});
    bool written;
    {
        // The limit holds to the end of the block and no further. The result is kept in a variable
        // outside, so the checks and the second export run without it.
        KFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        written = Write3ds(path);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(mError, KRudWriter::eOUT_OF_DISK_SPACE);
    EXPECT_EQ(KScratchFolder::Content(path), "old bytes");
    // The old file is the one name left in the folder, so what was written before the failure has
    // been cleared away.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"scene.3ds"});

    // The toolkit's error is gone: the registry's writer exports and the
    // importer reads the file back.
    const KRudIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    // Takes the road an application would: the format is found from the path and the registry
    // makes the writer, in contrast to the fixture's helper, which the failed write used.
    int format = -1;
    ASSERT_TRUE(registry->DetectWriterFileFormat(path.c_str(), format));
    KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
    std::unique_ptr<KRudWriter> writer(registry->CreateWriter(*mManager, *exporter, format));
    ASSERT_TRUE(dynamic_cast<KRudWriter3DS*>(writer.get()));
    KRudStreamOptions* options = writer->GetWriteOptions();
    ASSERT_TRUE(writer->FileCreate(path.c_str()));
    EXPECT_TRUE(writer->IsFileOpen());
    EXPECT_TRUE(writer->Write(mScene, options));
    EXPECT_TRUE(writer->FileClose());
    // The options and the exporter are destroyed by hand. The writer was made with a reference to
    // the exporter, so it goes before it.
    options->Destroy();
    writer.reset();
    exporter->Destroy();

    KRudScene* back = KRudScene::Create(mManager.get(), "Back");
    KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
    ASSERT_TRUE(importer->Initialize(path.c_str()));
    EXPECT_TRUE(importer->Import(back));
    importer->Destroy();
    KRudNode* wide = back->FindNodeByName(KString("Wide"));
    ASSERT_TRUE(wide && wide->GetMesh());
    // One triangle uses three of the points, and still all 3000 come back: points that no face
    // names are written too.
    EXPECT_EQ(wide->GetMesh()->GetControlPointsCount(), 3000);
}

// A 3DS file numbers at most 65,535 keyframer nodes. The writer counts
// those a scene needs as the file numbers them (here checked against a
// written file of every kind of node) and refuses a scene of more before
// writing anything, naming the count and the limit.
TEST_F(Writer3dsTest, ASceneOfMoreKeyframerNodesThanTheFileNumbersIsRefusedWithTheCount)
{
    MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    AddNode("Omni", Light(KRudLight::ePOINT));
    AddNode("Spot", Light(KRudLight::eSPOT));
    AddNode("Sun", Light(KRudLight::eINFINITE));
    AddNode("Eye", KRudCamera::Create(mManager.get(), ""));
    // A node of this name without an attribute gets no number in the file, but its child does.
    // Tri, Omni and Held make three and the spotlight, the sun and the camera two each, which
    // gives the nine asserted below.
    KRudNode* reference = AddNode("Rud_Root", nullptr);
    AddNode("Held", KRudNull::Create(mManager.get(), ""), reference);
    const std::string small = mFolder.Path("small.3ds");
    ASSERT_TRUE(Write3ds(small));
    uint32_t numbered = 0;
    {
        Loaded3ds file(small);
        ASSERT_TRUE(file.IsLoaded());
        for (ChunkTag3ds tag : {OBJECT_NODE_TAG, CAMERA_NODE_TAG, TARGET_NODE_TAG, LIGHT_NODE_TAG,
                                SPOTLIGHT_NODE_TAG, L_TARGET_NODE_TAG})
            numbered += CountNodesOfTag3ds(file.Get(), tag);
    }
    // Mesh, omni light and dummy one each; spotlight, directional light
    // (a spotlight) and camera two each, with their targets.
    ASSERT_EQ(numbered, 9u);

    // One more than the file numbers, in cameras of two keyframer nodes
    // each and a null.
    for (uint32_t i = numbered; i + 1 < kMostNodes3ds; i += 2)
        AddNode(("C" + std::to_string(i)).c_str(), KRudCamera::Create(mManager.get(), ""));
    // The cameras bring the count from 9 up to 65,535 exactly: i runs over the odd numbers to
    // 65,533, which makes 32,763 cameras of two nodes each. This null is the one too many, so the
    // test stands right at the limit.
    AddNode("Last", KRudNull::Create(mManager.get(), ""));
    const std::string path = mFolder.Path("many.3ds");
    KScratchFolder::SetContent(path, "old");
    // Uses a writer of its own, because the text of its error and its warnings are read after the
    // write.
    KRudWriter3DS writer(*mManager, 0);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    KRudStreamOptions* options = writer.GetWriteOptions();
    EXPECT_FALSE(writer.Write(mScene, options));
    writer.FileClose();
    options->Destroy();
    const std::string message = writer.GetError().GetLastErrorString();
    // The message must hold both the scene's count, 65,536, and the limit, 65,535.
    EXPECT_NE(message.find(std::to_string(kMostNodes3ds + 1)), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(kMostNodes3ds)), std::string::npos) << message;
    EXPECT_EQ(KScratchFolder::Content(path), "old");
    // The refusal is an error and comes before any mesh, light or camera is dealt with, so no
    // warning may stand beside it.
    KString warnings;
    writer.GetWarnings(warnings);
    EXPECT_TRUE(warnings.IsEmpty()) << warnings.Buffer();
}

TEST_F(Writer3dsTest, RefusedDocumentsAndTargetsLeaveNothingAndForeignOptionsAreNoted)
{
    MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    const std::string path = mFolder.Path("scene.3ds");
    KScratchFolder::SetContent(path, "old");
    {
        KRudWriter3DS writer(*mManager, 0);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        // A null document and a document that is not a scene are told apart by their error. Both
        // go to the same writer with the file open, and neither may spoil the old file or the
        // close.
        EXPECT_FALSE(writer.Write(nullptr, nullptr));
        EXPECT_EQ(writer.GetError().GetLastErrorID(), KRudWriter::eINVALID_DOCUMENT_HANDLE);
        EXPECT_FALSE(writer.Write(KRudDocument::Create(mManager.get(), "Document"), nullptr));
        EXPECT_EQ(writer.GetError().GetLastErrorID(), KRudWriter::eUNSUPPORTED_DOCUMENT_TYPE);
        EXPECT_TRUE(writer.FileClose());
    }
    EXPECT_EQ(KScratchFolder::Content(path), "old");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"scene.3ds"});

    // A plain file stands where the path needs a folder, so the target cannot be created whatever
    // the user's rights are.
    KScratchFolder::SetContent(mFolder.Path("blocked"), "a file");
    EXPECT_FALSE(WriteScene<KRudWriter3DS>(mFolder.Path("blocked/scene.3ds")));
    EXPECT_EQ(mError, KRudWriter::eFILE_NOT_CREATED);

    // Options made for another writer are not used, but they do not stop the write either: it
    // succeeds and leaves a note in the error. The mesh count at the end shows that the file was
    // really replaced.
    KRudStreamOptions* foreign = KRudStreamOptionsObjWriter::Create(mManager.get(), "");
    EXPECT_TRUE(WriteScene<KRudWriter3DS>(path, foreign));
    EXPECT_EQ(mError, KRudWriter::eSTREAM_OPTIONS_NOT_SET);
    foreign->Destroy();
    Loaded3ds file(path);
    EXPECT_EQ(GetMeshCount3ds(file.Get()), 1u);
}

TEST_F(Writer3dsTest, TheCallersScenesComeBackAsTheyWere)
{
    KRudScene* exported = mScene;
    // A second scene in the same manager, with a name too long for the file. The helpers build
    // into mScene, so it is swapped for a moment and put back. Shortening names in the written
    // scene must not reach this one.
    KRudScene* other = mScene = KRudScene::Create(mManager.get(), "Other");
    KRudMesh* elsewhere = MeshNode("AVeryLongNameElsewhere", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    mScene = exported;

    KScratchFolder::SetContent(mFolder.Path("wood.png"), ImageBytes("grain"));
    KRudMesh* plain = MeshNode("ATexturedMeshWithoutMaterial", kSquare, {{0, 1, 2, 3}});
    UVs(plain, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 3});
    // The mesh has a texture but no material. A map in the file belongs to a material, so the
    // write has to supply one, and this material must be gone from the node afterwards.
    Textures(plain, 0, {Texture(mFolder.Path("wood.png"))}, KRudLayerElement::eALL_SAME, {0});
    KRudSurfaceMaterial* material = Material("AMaterialNameOfTwentyFive", {1, 0, 0});
    Materials(MeshNode("Painted", kSquare, {{0, 1, 2}}), {material}, {0});
    KRudNode* moving = AddNode("Moving", KRudNull::Create(mManager.get(), ""));
    Animate(*moving, "Lcl Translation", "X", {{0.0, 0.0}, {1.0, 1.0}});
    // A curve without keys has to come back without keys; a write that filled in values while
    // sampling the motion would leave some behind.
    KFCurve* empty = Animate(*moving, "Lcl Translation", "Y", {});
    // The file holds triangles alone, so the sheet must be converted for the write. The node has
    // to end up with this same NURBS object as its attribute.
    KRudNurb* nurb = NurbsSheet("Sheet");
    KRudNode* sheet = nurb->GetNode();

    // Counts the nodes, materials and textures of the whole manager and the objects of the scene,
    // so that anything made for the write and left behind is noticed, even if it hangs on no node.
    const auto counts = [this] {
        return std::vector<int>{KRudSdkManager::GetNodeCount(mManager.get()),
                                KRudSdkManager::GetMaterialCount(mManager.get()),
                                KRudSdkManager::GetTextureCount(mManager.get()),
                                KRudObject::GetSrcObjectCount<KRudObject>(mScene)};
    };
    const std::vector<int> before = counts();
    const std::string path = mFolder.Path("scene.3ds");
    ASSERT_TRUE(Write3ds(path)) << mWarnings;
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(std::string(plain->GetNode()->GetName()), "ATexturedMeshWithoutMaterial");
    EXPECT_EQ(std::string(material->GetName()), "AMaterialNameOfTwentyFive");
    EXPECT_EQ(plain->GetNode()->GetMaterialCount(), 0);
    EXPECT_EQ(empty->KeyGetCount(), 0);
    EXPECT_EQ(sheet->GetNodeAttribute(), nurb);
    // The lookup by the full name shows that the name is unchanged, and the comparison that it
    // still belongs to the same node.
    EXPECT_EQ(other->FindNodeByName(KString("AVeryLongNameElsewhere")), elsewhere->GetNode());

    // In the file: the cut names, the default grey material and the sheet
    // as triangles.
    Loaded3ds file(path);
    ASSERT_EQ(GetMeshCount3ds(file.Get()), 3u) << mWarnings;
    auto textured = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 0, ReleaseMesh());
    // Mesh names are cut to ten characters and, further down, material names to fifteen:
    // "AMaterialNameOfTwentyFive" is left as "AMaterialNameOf".
    EXPECT_STREQ(textured->mName, "ATexturedM");
    ASSERT_EQ(textured->mMatGroupCount, 1);
    EXPECT_STREQ(textured->mMatGroups[0].mName, "1.Mat0Tex0");
    auto painted = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 1, ReleaseMesh());
    ASSERT_EQ(painted->mMatGroupCount, 1);
    EXPECT_STREQ(painted->mMatGroups[0].mName, "AMaterialNameOf");
    auto grey = file.Read<Material3ds>(GetMaterialByIndex3ds, 0, ReleaseMaterial());
    // 0.588 is not a whole number of 255ths. The nearest byte, 150, reads back as about 0.5882, so
    // the tolerance is one step of a byte.
    EXPECT_NEAR(grey->mDiffuse.mRed, 0.588, 1.0 / 255);  // a byte in the file
    auto triangles = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 2, ReleaseMesh());
    EXPECT_STREQ(triangles->mName, "Sheet");
    EXPECT_GT(triangles->mFaceCount, 0);
}

TEST_F(Writer3dsTest, SceneSettingsCamerasAndLightsTheFileCannotHold)
{
    mScene->GetGlobalLightSettings().SetAmbientColor(KRudColor(0.25, 0.5, 0.75, 1.0));
    // The reference node of a 3DS read: its scaling gives the master scale.
    AddNode("Rud_Root", KRudNull::Create(mManager.get(), ""))->SetDefaultScaling(KRudVector4(2.54, 2.54, 2.54));
    AddNode("Sun", Light(KRudLight::eINFINITE));
    KRudCamera* camera = KRudCamera::Create(mManager.get(), "");
    // The field of view is taken as the horizontal one, so the 40 degrees set here are the 40 in
    // the camera's track.
    camera->SetApertureMode(KRudCamera::eHORIZONTAL);
    SetNumber(camera, "FieldOfView", 40.0);
    AddNode("Lens", camera);
    const std::string path = mFolder.Path("settings.3ds");
    ASSERT_TRUE(Write3ds(path));

    Loaded3ds file(path);
    MeshSettings3ds* settings = nullptr;
    GetMeshSettings3ds(file.Get(), &settings);
    ASSERT_NE(settings, nullptr);
    // The reference node's scaling of 2.54 stands for a master scale of 1, so the scale is the
    // scaling divided by 2.54.
    EXPECT_NEAR(settings->mMasterScale, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(settings->mAmbientLight.mGreen, 0.5f);
    ReleaseMeshSettings3ds(&settings);
    // The directional light, a spotlight one diagonal of the scene's box
    // (a point: a diagonal of 1) above the box, shining down on it.
    EXPECT_EQ(GetOmnilightCount3ds(file.Get()), 0u);
    ASSERT_EQ(GetSpotlightCount3ds(file.Get()), 1u);
    auto spot = file.Read<Light3ds>(GetSpotlightByIndex3ds, 0, ReleaseLight());
    EXPECT_STREQ(spot->mName, "Sun");
    const auto at = [](const Point3ds& p) { return std::vector<float>{p.mX, p.mY, p.mZ}; };
    // The scene has no extent, so the light stands at height 1 over the origin. Up is Z in file
    // axes, hence (0, 0, 1) with the target at (0, 0, 0).
    EXPECT_EQ(at(spot->mPosition), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(at(spot->mSpot->mTarget), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(spot->mSpot->mHotspot, 60.0f);
    EXPECT_EQ(spot->mSpot->mFalloff, 60.0f);
    EXPECT_NE(mWarnings.find("\"Sun\" is written as a spotlight"), std::string::npos) << mWarnings;
    EXPECT_EQ(GetOmnilightNodeCount3ds(file.Get()), 0u);
    EXPECT_EQ(GetObjectNodeCount3ds(file.Get()), 0u);  // no dummy for the reference node
    ASSERT_EQ(GetCameraCount3ds(file.Get()), 1u);
    auto motion = file.Read<CameraMotion3ds>(GetCameraMotionByIndex3ds, 0, ReleaseCameraMotion());
    ASSERT_EQ(motion->mFieldOfView.mHeader.mKeyCount, 1u);
    EXPECT_FLOAT_EQ(motion->mFieldOfView.mValues[0], 40.0f);
    // The camera hangs on the root and so names no parent in the file.
    EXPECT_STREQ(motion->mParent, "");
}

// Diffuse UVs by control point, direct, named, in a layer of their own.
void NamedUVs(KRudMesh* mesh, int layer, const char* name, const std::vector<std::array<double, 2>>& uvs)
{
    // Layers are added until the wanted index exists: asking for layer 1 of a mesh without layers
    // creates two.
    while (mesh->GetLayerCount() <= layer)
        mesh->CreateLayer();
    // The name is what ties the set to a texture, whose UVSet property holds the same text.
    KRudLayerElementUV* element = KRudLayerElementUV::Create(mesh, name);
    element->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    element->SetReferenceMode(KRudLayerElement::eDIRECT);
    for (const auto& uv : uvs)
        element->GetDirectArray().Add(KRudVector2(uv[0], uv[1]));
    mesh->GetLayer(layer)->SetUVs(element, 13);
}

TEST_F(Writer3dsTest, ATextureIsWrittenWithTheUVSetItUsesAndTwoSetsOnAVertexPerCorner)
{
    // Makes the image, with its own name as contents, puts it on the material and points it at one
    // UV set by name. The mesh's layers are not touched, so the name alone decides which
    // coordinates belong to the texture.
    const auto texture = [this](KRudSurfaceMaterial* material, const char* file, const char* uvSet) {
        KScratchFolder::SetContent(mFolder.Path(file), file);
        const KString set(uvSet);
        DiffuseTexture(material, mFolder.Path(file))->FindProperty("UVSet").Set(&set, eRUD_KSTRING);
    };
    using KUVs = std::vector<std::array<double, 2>>;
    // The two sets share no value: the first stays at or below 0.5, the second at or above 0.75.
    // All the numbers are exact in binary, so the floats read from the file can be compared for
    // equality.
    const KUVs first = {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
    const KUVs second = {{1, 1}, {0.75, 1}, {0.75, 0.75}, {1, 0.75}};
    // The coordinates of the written vertices, and for each face the map
    // of its material.
    const auto written = [this](const char* name, KUVs& uvs, std::vector<std::string>& maps) {
        // The results go out through the parameters, because an ASSERT returns without a value and
        // so needs a function that returns nothing. It ends this lambda and not the test around
        // it.
        const std::string path = mFolder.Path(name);
        ASSERT_TRUE(Write3ds(path));
        Loaded3ds file(path);
        auto mesh = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 0, ReleaseMesh());
        for (int v = 0; v < mesh->mVertexCount; ++v)
            uvs.push_back({mesh->mTexVertices[v].mU, mesh->mTexVertices[v].mV});
        maps.resize(mesh->mFaceCount);
        // Goes from group to material by name and from there to the map, then enters the map under
        // each face the group lists. The result is one map name per face, whatever order the
        // materials have in the file.
        for (int g = 0; g < mesh->mMatGroupCount; ++g) {
            std::string map;
            for (uint32_t m = 0; m < GetMaterialCount3ds(file.Get()); ++m) {
                auto material = file.Read<Material3ds>(GetMaterialByIndex3ds, m, ReleaseMaterial());
                if (std::string(material->mName) == mesh->mMatGroups[g].mName.Get())
                    map = material->mMaps[eMAP3DS_TEXTURE].mName;
            }
            for (int f = 0; f < mesh->mMatGroups[g].mFaceCount; ++f)
                maps[mesh->mMatGroups[g].mFaces[f]] = map;
        }
    };
    // One material whose texture uses the mesh's second set.
    KRudMesh* quad = MeshNode("Quad", kSquare, {{0, 1, 2, 3}});
    // The texture's set is on the second layer. A writer that took the first layer it finds would
    // write the other coordinates and fail the comparison.
    NamedUVs(quad, 0, "uvB", first);
    NamedUVs(quad, 1, "uvA", second);
    KRudSurfaceMaterial* brick = Material("Brick", {1, 1, 1});
    texture(brick, "brick.tga", "uvA");
    Materials(quad, {brick}, {0});
    KUVs uvs;
    std::vector<std::string> maps;
    written("one.3ds", uvs, maps);
    EXPECT_EQ(uvs, second);
    EXPECT_EQ(maps, (std::vector<std::string>{"brick.tga", "brick.tga"}));

    // Two materials on two sets: each face keeps its texture and its set's
    // coordinates, on corners of its own.
    mScene = KRudScene::Create(mManager.get(), "Two");
    KRudMesh* pair = MeshNode("Pair", kSquare, {{0, 1, 2}, {0, 2, 3}});
    NamedUVs(pair, 0, "uvB", first);
    NamedUVs(pair, 1, "uvA", second);
    KRudSurfaceMaterial* wood = Material("Wood", {1, 1, 1});
    KRudSurfaceMaterial* rock = Material("Rock", {1, 1, 1});
    texture(wood, "wood.tga", "uvA");
    texture(rock, "rock.tga", "uvB");
    Materials(pair, {wood, rock}, {0, 1});
    // written() appends to uvs, so the first scene's coordinates have to go before the second
    // call.
    uvs.clear();
    written("two.3ds", uvs, maps);
    // Three vertices for each face. Points 0 and 2 belong to both triangles and stand twice, with
    // the coordinates of uvA for the wood face and of uvB for the rock face.
    EXPECT_EQ(uvs, (KUVs{second[0], second[1], second[2], first[0], first[2], first[3]}));
    EXPECT_EQ(maps, (std::vector<std::string>{"wood.tga", "rock.tga"}));
}

// Passed to file.Read with the camera getter, to release the record through the toolkit. It takes
// the address of the pointer because ReleaseCamera3ds does.
struct ReleaseCamera {
    void operator()(Camera3ds** r) const { ReleaseCamera3ds(r); }
};

TEST_F(Writer3dsTest, CameraRangesBakedShapesAndWhatTheFileCannotHoldAreNamed)
{
    // An orthographic camera with near and far planes: the ranges record,
    // and a perspective camera of its field of view with a warning.
    KRudCamera* camera = KRudCamera::Create(mManager.get(), "");
    camera->SetApertureMode(KRudCamera::eHORIZONTAL);
    SetNumber(camera, "FieldOfView", 30.0);
    camera->SetNearPlane(0.5);
    camera->SetFarPlane(500.0);
    // The property is set through the address of a value, so the enumerator needs a variable of
    // type int.
    const int orthographic = KRudCamera::eORTHOGONAL;
    camera->FindProperty("CameraProjectionType").Set(&orthographic, eRUD_INTEGER);
    AddNode("Flat", camera);
    // A blend shape at half its weight: the points written are deformed.
    KRudMesh* mesh = MeshNode("Blend", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    KRudShape* shape = KRudShape::Create(mManager.get(), "Up");
    shape->InitControlPoints(3);
    for (int i = 0; i < 3; ++i)
        shape->GetControlPoints()[i] = mesh->GetControlPoints()[i] + KRudVector4(0, 2, 0, 0);
    // The shape's name becomes a property of the mesh, through which the weight is set next. At
    // 0.5, half of the shape's offset of 2 is added and each point rises by 1.
    ASSERT_GE(mesh->AddShape(shape, "Up"), 0);
    SetNumber(mesh, "Up", 0.5);
    // Keys before 0 s.
    KRudNode* early = AddNode("Early", KRudNull::Create(mManager.get(), ""));
    // The curve crosses 0 s halfway between its keys, at the value 2. The file starts at frame 0,
    // so the written track opens there with 2, and not with the 0 of the key at -1 s.
    Animate(*early, "Lcl Translation", "X", {{-1.0, 0.0}, {1.0, 4.0}});
    const std::string path = mFolder.Path("ranges.3ds");
    ASSERT_TRUE(Write3ds(path));

    EXPECT_NE(mWarnings.find("orthographic camera \"Flat\" is written as a perspective one"), std::string::npos)
        << mWarnings;
    EXPECT_NE(mWarnings.find("shapes of \"Blend\" are baked"), std::string::npos) << mWarnings;
    EXPECT_NE(mWarnings.find("keys of \"Early\" before 0 s are left out"), std::string::npos) << mWarnings;
    Loaded3ds file(path);
    ASSERT_TRUE(file.IsLoaded());
    auto flat = file.Read<Camera3ds>(GetCameraByIndex3ds, 0, ReleaseCamera());
    EXPECT_FLOAT_EQ(flat->mNearRange, 0.5f);
    EXPECT_FLOAT_EQ(flat->mFarRange, 500.0f);
    EXPECT_FLOAT_EQ(flat->mFieldOfView, 30.0f);
    auto blend = file.Read<MeshObject3ds>(GetMeshByIndex3ds, 0, ReleaseMesh());
    ASSERT_EQ(blend->mVertexCount, 3);
    // Scene (0, 1, 0) to file (0, 0, 1), up by half the shape's 2.
    EXPECT_FLOAT_EQ(blend->mVertices[0].mZ, 1.0f);
    EXPECT_FLOAT_EQ(blend->mVertices[2].mZ, 2.0f);
    // The camera is not among the object nodes, so Blend is 0 and Early is 1.
    auto motion = file.Read<ObjectMotion3ds>(GetObjectMotionByIndex3ds, 1, ReleaseMotion());
    EXPECT_STREQ(motion->mInstance, "Early");
    // Of the two seconds of motion just the part from 0 to 1 s is written: frames 0 to 30.
    ASSERT_EQ(motion->mPosition.mHeader.mKeyCount, 31u);
    EXPECT_FLOAT_EQ(motion->mPosition.mValues[0].mX, 2.0f);
}

TEST_F(Writer3dsTest, AnimationOffWritesCurrentValuesAndReferenceNodeADummyRoot)
{
    KRudNode* turning = AddNode("Turning", KRudNull::Create(mManager.get(), ""));
    Animate(*turning, "Lcl Rotation", "Y", {{0.0, 0.0}, {1.0, 90.0}});
    const double current[3] = {0.0, 30.0, 0.0};
    // The current value, 30 degrees, equals neither end of the curve. The expected angle below can
    // therefore come from the property alone and not from the curve at its first or last key.
    turning->FindProperty("Lcl Rotation").Set(current, eRUD_VECTOR);
    SetOption("Export", "Animation", false);
    // With this option the scene's root is written too, as a dummy of its own, which makes two
    // object nodes out of a scene with one.
    SetOption("Export", "ReferenceNode", true);
    const std::string path = mFolder.Path("still.3ds");
    ASSERT_TRUE(Write3ds(path));

    Loaded3ds file(path);
    ASSERT_EQ(GetObjectNodeCount3ds(file.Get()), 2u);
    auto root = file.Read<ObjectMotion3ds>(GetObjectMotionByIndex3ds, 0, ReleaseMotion());
    EXPECT_STREQ(root->mName, "$$$DUMMY");
    EXPECT_STREQ(root->mInstance, "RootNode");
    EXPECT_STREQ(root->mParent, "");
    auto motion = file.Read<ObjectMotion3ds>(GetObjectMotionByIndex3ds, 1, ReleaseMotion());
    EXPECT_STREQ(motion->mInstance, "Turning");
    // Dummies share the name "$$$DUMMY", so a child names its parent together with the instance.
    // Without that part the file would not say which dummy is meant.
    EXPECT_STREQ(motion->mParent, "$$$DUMMY.RootNode");
    ASSERT_EQ(motion->mRotation.mHeader.mKeyCount, 1u);
    // The 30 degrees in radians with the sign turned, about the file's Z, as for the animated turn
    // in the earlier test.
    EXPECT_NEAR(motion->mRotation.mValues[0].mAngle, -30.0 * kPi / 180.0, 1e-5);
    EXPECT_NEAR(motion->mRotation.mValues[0].mZ, 1.0, 1e-6);
}

}  // namespace
}  // namespace rudsdk_20102
