// KRudWriterCollada and the Collada reader: a scene written, read back and
// written again comes to rest: trip after trip its textures keep their
// names and the file its size, its cameras their film back, its nodes
// their keys, and a node whose matrix shears the split of its place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/formats/collada/krudcolladawritefixture.h"
#include "tests/formats/support/kruddescribescene.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

constexpr int kTrips = 5;

class KColladaRestTest : public KColladaWriteFixture {
protected:
    // The scene written to a new file and read back into a new scene; null
    // when either failed. The file's size in size.
    KRudScene* Trip(KRudScene* scene, size_t* size = nullptr)
    {
        const std::string path = Path("trip.dae");
        if (!Write(scene, path))
            return nullptr;
        if (size)
            *size = ReadWhole(path).size();
        KRudScene* read = KRudScene::Create(mManager, "");
        return ReadFile(path, read) ? read : nullptr;
    }

    // The texture named name in the channel's element of layer 0 of mesh,
    // made with the element when missing, on all polygons.
    KRudTexture* AddTexture(KRudMesh& mesh, int channel, const char* name)
    {
        KRudTexture* texture = KRudTexture::Create(mManager, name);
        texture->SetFileName((std::string("/maps/") + name + ".png").c_str());
        auto* element =
            static_cast<KRudLayerElementTexture*>(mesh.GetLayer(0)->CreateLayerElementOfType(channel));
        element->SetMappingMode(KRudLayerElement::eALL_SAME);
        element->SetReferenceMode(KRudLayerElement::eDIRECT);
        element->GetDirectArray().Add(texture);
        return texture;
    }

    // Direct normals by control point on layer 0 of mesh, each its own.
    static void AddPointNormals(KRudMesh& mesh)
    {
        auto* normals = CreateElement<KRudLayerElementNormal>(*mesh.GetLayer(0), KRudLayerElement::eNORMAL,
                                                              KRudLayerElement::eBY_CONTROL_POINT,
                                                              KRudLayerElement::eDIRECT);
        for (int point = 0; point < mesh.GetControlPointsCount(); ++point) {
            KRudVector4 normal(0.1 * point, 1.0, 0.25 * point, 0.0);
            normal.Normalize();
            normals->GetDirectArray().Add(normal);
        }
    }

    // The names of the textures of the scene, in its order.
    static std::vector<std::string> TextureNames(KRudScene& scene)
    {
        KArrayTemplate<KRudTexture*> textures;
        scene.FillTextureArray(textures);
        std::vector<std::string> names;
        for (const KRudTexture* texture : textures)
            names.emplace_back(texture->GetName());
        return names;
    }

    // The times of the keys of the node's translation on X in the current
    // take, in ticks.
    static std::vector<int64_t> KeyTimes(KRudScene& scene, const char* node)
    {
        KRudNode* found = FindNode(scene.GetRootNode(), node);
        const KFCurve* curve =
            found ? found->FindProperty("Lcl Translation").GetKFCurve("X", scene.GetCurrentTakeName()) : nullptr;
        std::vector<int64_t> times;
        for (int k = 0; curve && k < curve->KeyGetCount(); ++k)
            times.push_back(curve->KeyGetTime(k).Get());
        return times;
    }
};

// The reader names a texture after the image it shows, as the writer names
// the image after the texture: the names, and with them the file, stay as
// they were from the first trip on.
TEST_F(KColladaRestTest, ATexturedQuadKeepsItsTextureNamesAndItsSize)
{
    KRudNode* node = AddNode("Quad");
    KRudMesh* mesh = AddMesh(*node);
    // Normals and UVs a corner, as the document holds them.
    auto* normals = CreateElement<KRudLayerElementNormal>(*mesh->GetLayer(0), KRudLayerElement::eNORMAL,
                                                          KRudLayerElement::eBY_POLYGON_VERTEX, KRudLayerElement::eDIRECT);
    auto* uvs = CreateElement<KRudLayerElementUV>(*mesh->GetLayer(0), KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                                                  KRudLayerElement::eBY_POLYGON_VERTEX, KRudLayerElement::eDIRECT);
    for (int corner = 0; corner < 10; ++corner) {
        normals->GetDirectArray().Add(KRudVector4(0.0, 0.0, 1.0, 0.0));
        uvs->GetDirectArray().Add(KRudVector2(corner * 0.1, 1.0 - corner * 0.1));
    }
    SetMaterials(*node, *mesh, {"Paint"}, {0, 0, 0});
    AddTexture(*mesh, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, "Rust");
    AddTexture(*mesh, KRudLayerElement::eCHANNEL_NORMAL_MAP, "Dents");

    KRudScene* scene = mScene;
    size_t firstSize = 0;
    for (int trip = 1; trip <= kTrips; ++trip) {
        SCOPED_TRACE("trip " + std::to_string(trip));
        size_t size = 0;
        scene = Trip(scene, &size);
        ASSERT_TRUE(scene);
        EXPECT_EQ(TextureNames(*scene), (std::vector<std::string>{"Rust", "Dents"}));
        if (trip == 1)
            firstSize = size;
        EXPECT_EQ(size, firstSize);
    }
}

// The film back goes into the document in centimetres and comes back in
// inches whole: a cut value would shrink it, and the aspect it gives, on
// every trip.
TEST_F(KColladaRestTest, ACamerasFilmBackAndAspectStayTripAfterTrip)
{
    const double films[][2] = {{1.224, 0.612}, {0.98, 0.735}, {1.41732, 0.94488}, {0.0123456789, 0.00987654321}};
    for (const auto& film : films) {
        SCOPED_TRACE(std::to_string(film[0]) + " x " + std::to_string(film[1]));
        Restart();
        KRudCamera* camera = KRudCamera::Create(mManager, "");
        camera->SetFilmWidth(film[0]);
        camera->SetFilmHeight(film[1]);
        AddNode("Eye")->SetNodeAttribute(camera);
        KRudScene* scene = mScene;
        double firstAspect = 0.0;
        for (int trip = 1; trip <= kTrips; ++trip) {
            SCOPED_TRACE("trip " + std::to_string(trip));
            scene = Trip(scene);
            ASSERT_TRUE(scene);
            KRudNode* eye = FindNode(scene->GetRootNode(), "Eye");
            const KRudCamera* read = eye ? eye->GetCamera() : nullptr;
            ASSERT_TRUE(read);
            EXPECT_NEAR(read->GetFilmWidth(), film[0], 1e-12 * film[0]);
            EXPECT_NEAR(read->GetFilmHeight(), film[1], 1e-12 * film[1]);
            const double aspect = KRudGet<double>(read->FindProperty("AspectWidth")) /
                                  KRudGet<double>(read->FindProperty("AspectHeight"));
            EXPECT_NEAR(aspect, film[0] / film[1], 1e-12 * aspect);
            if (trip == 1)
                firstAspect = aspect;
            EXPECT_NEAR(aspect, firstAspect, 1e-12 * aspect);
        }
    }
}

// Keys a tick off frames: the node's matrices are sampled once a time, and
// every sample comes back as a key at the time it was written, without a
// message; the next trip gives the same keys.
TEST_F(KColladaRestTest, KeysATickOffTheirFramesComeBackOnceEach)
{
    const int64_t frame = KTime::kTicksPerSecond / 30;
    KRudNode* box = AddNode("Box");
    // Keys a tick before frame 3 and after frame 7, at frame 15, and a tick
    // before the end.
    KFCurve* curve = Animate(*box, "Lcl Translation", "X", {});
    SetKeys(*curve, std::vector<std::pair<KTime, double>>{{KTime(0), 0.0},
                                                          {KTime(3 * frame - 1), 0.5},
                                                          {KTime(7 * frame + 1), 2.0},
                                                          {KTime(15 * frame), 1.0},
                                                          {KTime(30 * frame - 1), 2.5},
                                                          {KTime(30 * frame), 3.0}});

    KRudScene* scene = mScene;
    std::vector<int64_t> firstKeys;
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE("trip " + std::to_string(trip));
        const std::string path = Path("keys.dae");
        ASSERT_TRUE(Write(scene, path));
        XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
        ASSERT_TRUE(document);
        const std::vector<double> seconds = Numbers(SourceText(document, "Box-Matrix-animation-input"));
        KRudScene* read = KRudScene::Create(mManager, "");
        const int messages = MessageCount();
        ASSERT_TRUE(ReadFile(path, read));
        EXPECT_EQ(MessageCount(), messages) << AllMessages();
        const std::vector<int64_t> keys = KeyTimes(*read, "Box");
        ASSERT_EQ(keys.size(), seconds.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            KTime written;
            written.SetSecondDouble(seconds[k]);
            EXPECT_LE(std::abs(keys[k] - written.Get()), 1) << k;
            if (k > 0) {
                EXPECT_GT(keys[k] - keys[k - 1], 1) << k;
            }
        }
        // The keys off their frames take the frames' places; every other
        // frame, and the end, come back on their frames.
        for (const int64_t key : {3 * frame - 1, 7 * frame + 1})
            EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
        for (int64_t f = 1; f <= 30; ++f) {
            if (f != 3 && f != 7) {
                EXPECT_NE(std::find(keys.begin(), keys.end(), f * frame), keys.end()) << "frame " << f;
            }
        }
        if (trip == 1)
            firstKeys = keys;
        EXPECT_EQ(keys, firstKeys);
        scene = read;
    }
}

// A node turned under a parent scaled unevenly, which takes none of its
// parent's scaling but the parent's own, shears: read, it stands by its own
// transform and a geometric rotation, and its mesh's points and its child
// where the document put them. Written again, its matrix holds that
// rotation again, as the first document's did, rather than the points:
// each trip reads back the first trip's scene.
TEST_F(KColladaRestTest, ANodeWhoseMatrixShearsKeepsItsSplitTripAfterTrip)
{
    KRudNode* sun = AddNode("Sun");
    sun->SetDefaultScaling(KRudVector4(2.0, 0.5, 3.0));
    KRudNode* ship = AddNode("Ship", sun);
    ship->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
    ship->SetDefaultTranslation(KRudVector4(0.5, 1.5, -2.5));
    ship->SetDefaultRotation(KRudVector4(0.0, 45.0, 15.0));
    AddPointNormals(*AddMesh(*ship));
    KRudNode* mast = AddNode("Mast", ship);
    mast->SetDefaultTranslation(KRudVector4(0.25, 1.0, 0.5));
    mast->SetDefaultRotation(KRudVector4(10.0, 0.0, -20.0));

    const auto describe = [](KRudScene& scene) {
        std::vector<std::string> lines = DescribeScene(scene);
        const std::vector<std::string> places = DescribeWorldPlaces(scene);
        lines.insert(lines.end(), places.begin(), places.end());
        return lines;
    };
    KRudScene* scene = Trip(mScene);
    ASSERT_TRUE(scene);
    const KRudNode* split = FindNode(scene->GetRootNode(), "Ship");
    ASSERT_TRUE(split);
    EXPECT_GT(split->GetGeometricRotation(KRudNode::eSOURCE_SET).Length(), 1.0) << "the document's matrix shears";
    const std::vector<std::string> first = describe(*scene);
    for (int trip = 2; trip <= kTrips; ++trip) {
        SCOPED_TRACE("trip " + std::to_string(trip));
        scene = Trip(scene);
        ASSERT_TRUE(scene);
        EXPECT_EQ(DiffDescriptions(first, describe(*scene), 1e-12), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
