// The RUD 5 reader's models and node attributes: a whole scene in both
// encodings and every file form, the legacy hierarchy, targets, user
// properties, limits and pivots, cameras and equal textures.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "krudrud5fullscene.h"
#include "krudrud6readfixture.h"
#include "rudfilesdk/krudplugins/krudcamera.h"
#include "rudfilesdk/krudplugins/krudlayer/krudcluster.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelements.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurb.h"
#include "rudfilesdk/krudplugins/krudlayer/krudpatch.h"
#include "rudfilesdk/krudplugins/krudlayer/krudshape.h"
#include "rudfilesdk/krudplugins/krudlayer/krudskin.h"
#include "rudfilesdk/krudplugins/krudlight.h"
#include "rudfilesdk/krudplugins/krudskeleton.h"
#include "rudfilesdk/krudplugins/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/krudtexture.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud.h"

namespace rudsdk_20102 {
namespace {

using rud5test::Model;
using rud5test::Named;
using rud6test::Block;
using rud6test::Doubles;
using rud6test::Form;
using rud6test::Ints;
using rud6test::Writer;

using KReaderRud5ReadFixture = rud6test::KRudReadFixture<KRudReaderRud, 5800>;

// value starts at 0, so a property that yields nothing reads as 0. An expected value other than 0
// therefore proves that something was read.
double Number(const KRudObject& object, const char* name)
{
    double value = 0.0;
    object.FindProperty(name).Get(&value, eRUD_NUMBER);
    return value;
}

// index runs from 0 to 2 and is not checked. The vector starts zeroed, as in Number.
double Component(const KRudObject& object, const char* name, int index)
{
    rudDouble3 value{};
    object.FindProperty(name).Get(&value, eRUD_VECTOR);
    return value[index];
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The sizes are compared first because the subtraction is unsigned: for a text shorter than
    // end it would wrap to a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Exists(const std::string& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0;
}

class KReaderRud5SceneTest : public KReaderRud5ReadFixture {
protected:
    // The scene's nodes but its root, by name.
    std::vector<std::string> NodeNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mScene); ++i) {
            const KRudNode* node = KRudObject::GetSrcObject<KRudNode>(mScene, i);
            // The root is told apart by its address, not its name, so a scene node that happened
            // to share the root's name would still be listed.
            if (node != mScene->GetRootNode())
                names.push_back(node->GetName());
        }
        // Sorting frees the tests from the order in which the reader adds nodes to the scene.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The node of that name; legacy objects are registered by bare name.
    KRudNode* Node(const char* name) const
    {
        // The bare name is tried first and the one with the "Model::" prefix only if that fails,
        // which lets the same check serve both the legacy and the object encoding.
        KRudObject* object = mReader->FindObject(name);
        if (!object)
            object = mReader->FindObject((std::string("Model::") + name).c_str());
        return KRudCast<KRudNode>(object);
    }

    // Legacy models of the given blocks, read.
    bool ReadLegacy(const Writer& content, Form form = Form::eASCII)
    {
        return Read(content, form);
    }
};

// ---------------------------------------------------------------- whole scene

struct KSceneCase {
    // Chooses between LegacyFullScene and ObjectFullScene as the content to write.
    bool mLegacy;
    Form mForm;
};

// Joins encoding and form into one test name. The two together must differ for each case, since
// gtest refuses repeated names within a suite.
std::string SceneCaseName(const ::testing::TestParamInfo<KSceneCase>& info)
{
    return std::string(info.param.mLegacy ? "Legacy" : "Object") +
           rud6test::FormName(info.param.mForm);
}

class KReaderRud5FullSceneTest : public KReaderRud5SceneTest,
                                 public ::testing::WithParamInterface<KSceneCase> {};

// The checks down to the texture hold for both encodings. After them the object encoding has a few
// of its own and returns, and the rest applies to the legacy scene alone.
TEST_P(KReaderRud5FullSceneTest, EachEncodingInEachFormReadsBackTheSameScene)
{
    const KSceneCase& c = GetParam();
    // The encrypted and big-endian forms count as binary too; just the two ASCII forms do not.
    const bool binary = c.mForm != Form::eASCII && c.mForm != Form::eASCII_CRLF;
    // The clip's file: embedded in binary files, beside ASCII ones.
    const std::string media = Path("sub/rock.png");
    {
        // The picture has to be on disk before the scene is written and read, because the binary
        // content is given its path.
        FILE* file = fopen(media.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs("picture", file);
        fclose(file);
    }
    // Null means that the scene gets no content to embed. The pointer borrows from media, which
    // lives until the end of the test.
    const char* content = binary ? media.c_str() : nullptr;
    ASSERT_TRUE(Read(c.mLegacy ? rud5test::LegacyFullScene(content)
                               : rud5test::ObjectFullScene(content),
                     c.mForm))
        << mReader->GetLastErrorString();
    mPaths.push_back(mFolder + "sub/scene.rdm/rock.png");

    // The expected names stand in alphabetical order because NodeNames sorts them.
    EXPECT_EQ(NodeNames(), std::vector<std::string>({"Bone", "Eye", "Moon", "Planet", "Ring", "Sun"}));

    KRudNode* planet = Node("Planet");
    ASSERT_NE(planet, nullptr);
    KRudMesh* mesh = planet->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 8);
    ASSERT_EQ(mesh->GetPolygonCount(), 6);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 3), 7);
    const KRudLayer* layer0 = mesh->GetLayer(0);
    ASSERT_NE(layer0, nullptr);
    ASSERT_NE(layer0->GetNormals(), nullptr);
    EXPECT_EQ(layer0->GetNormals()->GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
    // Normals go by control point, so index 7 is the last of the eight.
    EXPECT_EQ(layer0->GetNormals()->GetDirectArray().GetAt(7)[2], 1.0);
    ASSERT_NE(layer0->GetVertexColors(), nullptr);
    EXPECT_EQ(layer0->GetVertexColors()->GetDirectArray().GetCount(), 8);
    EXPECT_EQ(layer0->GetVertexColors()->GetDirectArray().GetAt(4).GetRed(), 0.5);
    ASSERT_NE(layer0->GetPolygonGroups(), nullptr);
    KRudLayerElementUV* uvs = layer0->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    // One UV for each corner: six polygons of four corners make 24.
    EXPECT_EQ(uvs->GetDirectArray().GetCount(), 24);
    // Corners are numbered through the polygons in turn, so corner 2 of polygon 5 is 5 * 4 + 2 =
    // 22.
    EXPECT_EQ(mesh->GetTextureUVIndex(5, 2), 22);
    ASSERT_EQ(mesh->GetShapeCount(), 1);
    EXPECT_EQ(mesh->GetShape(0)->GetControlPoints()[6][2], 1.5);

    const KRudNurb* nurb = Node("Moon")->GetNurb();
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(nurb->GetUCount(), 4);
    EXPECT_EQ(nurb->GetUKnotCount(), 8);
    const KRudPatch* patch = Node("Ring")->GetPatch();
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->GetUCount(), 4);
    const KRudCamera* camera = Node("Eye")->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(Component(*camera, "Position", 1), 10.0);
    const KRudLight* light = Node("Sun")->GetLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(Number(*light, "Intensity"), 75.0);
    const KRudSkeleton* bone = Node("Bone")->GetSkeleton();
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->GetSkeletonType(), KRudSkeleton::eLIMB_NODE);
    EXPECT_EQ(Number(*bone, "Size"), 2.0);

    // Exactly one texture may exist, however often the scene uses it. The legacy part compares its
    // address with the one connected to the material.
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(mScene), 1);
    const KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(mScene, 0);
    EXPECT_STREQ(texture->GetName(), "Rock");
    EXPECT_EQ(texture->GetAlphaSource(), KRudTexture::eBLACK);
    EXPECT_EQ(texture->GetCropping(2), 3);
    EXPECT_EQ(texture->GetUVTranslation()[1], 0.2);

    if (!c.mLegacy) {
        // Here the cluster is reached by its full name through the reader, whereas the legacy part
        // goes from the mesh to its skin and on to the cluster.
        const auto* cluster = KRudCast<KRudCluster>(mReader->FindObject("SubDeformer::Cluster"));
        ASSERT_NE(cluster, nullptr);
        EXPECT_EQ(cluster->GetLinkMode(), KRudCluster::eTOTAL1);
        EXPECT_EQ(cluster->GetControlPointIndicesCount(), 2);
        EXPECT_NE(KRudCast<KRudSkin>(mReader->FindObject("Deformer::Skin")), nullptr);
        EXPECT_EQ(Number(*camera, "NearPlane"), 2.5);
        EXPECT_NE(KRudCast<KRudSurfacePhong>(mReader->FindObject("Material::Rust")), nullptr);
        return;
    }
    // The hierarchy and the target by name.
    KRudNode* root = mScene->GetRootNode();
    EXPECT_EQ(Node("Sun")->GetParent(), root);
    // The expected tree is Sun under the root, Planet under Sun, and both Moon and Ring under
    // Planet.
    EXPECT_EQ(planet->GetParent(), Node("Sun"));
    EXPECT_EQ(Node("Moon")->GetParent(), planet);
    EXPECT_EQ(Node("Ring")->GetParent(), planet);
    EXPECT_EQ(Node("Bone")->GetParent(), root);
    EXPECT_EQ(Node("Eye")->GetTarget(), planet);
    // The skin's cluster found its bone.
    ASSERT_EQ(mesh->GetDeformerCountOfType(KRudDeformer::eSKIN), 1);
    // The cast is unchecked and relies on deformer 0 being the skin. A scene that puts another
    // kind of deformer first would need another index here.
    const auto* skin = static_cast<const KRudSkin*>(mesh->GetDeformer(0));
    ASSERT_EQ(skin->GetClusterCount(), 1);
    EXPECT_EQ(skin->GetCluster(0)->GetLink(), Node("Bone"));
    // Each polygon's material carries the texture, whose clip's file exists.
    ASSERT_EQ(planet->GetMaterialCount(), 2);
    const KRudSurfaceMaterial* material = planet->GetMaterial(1);
    EXPECT_EQ(Component(*material, "DiffuseColor", 0), 0.5);
    EXPECT_EQ(Number(*material, "TransparencyFactor"), 0.25);
    // The same texture object must be connected to the colour property itself, not a copy or one
    // connected to the material as a whole.
    EXPECT_EQ(material->FindProperty("DiffuseColor").GetSrcObject(0), texture);
    const std::string fileName = texture->GetFileName();
    // Only the end of the path is compared, since the folder may differ between embedded and
    // separate media; Exists then proves that the full path leads to a file.
    EXPECT_TRUE(EndsWith(fileName, "rock.png")) << fileName;
    EXPECT_TRUE(Exists(fileName)) << fileName;
    EXPECT_TRUE(EndsWith(camera->GetBackgroundFileName(), "rock.png"));
    EXPECT_EQ(Number(*camera, "FocalLength"), 50.0);
    // The cast is there because the camera is held as const and GetCameraFormat is called on a
    // non-const one.
    EXPECT_EQ(const_cast<KRudCamera*>(camera)->GetCameraFormat(), 3);
}

std::vector<KSceneCase> SceneCases()
{
    // Two encodings in five forms make ten cases. A form added here is also run for both
    // encodings.
    std::vector<KSceneCase> cases;
    for (bool legacy : {true, false}) {
        for (Form form : {Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII,
                          Form::eASCII_CRLF, Form::eENCRYPTED})
            cases.push_back({legacy, form});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Encodings, KReaderRud5FullSceneTest, ::testing::ValuesIn(SceneCases()),
                         SceneCaseName);

}  // namespace
}  // namespace rudsdk_20102
