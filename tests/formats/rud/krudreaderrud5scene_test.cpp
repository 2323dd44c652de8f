// The RUD 5 reader's models and node attributes: a whole scene in both
// encodings and every file form, the legacy hierarchy, targets, user
// properties, limits and pivots, cameras and equal textures.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "tests/formats/rud/krudrud5fullscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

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

// The result starts at 0.0, so a property that gives no value reads as zero. Checks through this
// helper should therefore expect something other than zero.
double Number(const KRudObject& object, const char* name)
{
    double value = 0.0;
    object.FindProperty(name).Get(&value, eRUD_NUMBER);
    return value;
}

// Reads a property of three numbers and returns one of them. The index must be 0, 1 or 2, as
// nothing checks it. As in Number, zeros remain where the property gives no value.
double Component(const KRudObject& object, const char* name, int index)
{
    rudDouble3 value{};
    object.FindProperty(name).Get(&value, eRUD_VECTOR);
    return value[index];
}

// The sizes are compared first because they are unsigned: with a text shorter than the ending, the
// subtraction would wrap round to a huge position and compare would throw. For "a/rock.png" and
// "rock.png" the comparison starts at 10 - 8 = 2.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// True for a folder as well as a file. Any failure of stat, not just a missing path, counts as
// absent.
bool Exists(const std::string& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0;
}

// Adds lookups by node name and a shorthand for legacy content. Tests often use the result of Node
// at once, so a model missing from the read stops them there and not at a check.
class KReaderRud5SceneTest : public KReaderRud5ReadFixture {
protected:
    // Sorted, so the expected lists are alphabetical and do not depend on the order in which the
    // reader attached the nodes.
    std::vector<std::string> NodeNames() const { return rud5test::SortedNodeNames(mScene); }

    // The node of that name; legacy objects are registered by bare name.
    KRudNode* Node(const char* name) const
    {
        // The bare name is tried first and "Model::" is put before it only when that finds
        // nothing. "Sun" thus serves both encodings, and one set of checks can cover the whole
        // scene in either.
        KRudObject* object = mReader->FindObject(name);
        if (!object)
            object = mReader->FindObject((std::string("Model::") + name).c_str());
        return KRudCast<KRudNode>(object);
    }

    // Legacy models of the given blocks, read.
    bool ReadLegacy(const Writer& content, Form form = Form::eASCII)
    {
        // Takes a writer of any number of models, and writes ASCII unless the caller asks
        // otherwise.
        return Read(content, form);
    }
};

// ---------------------------------------------------------------- whole scene

struct KSceneCase {
    // Chooses the writer of the scene, and also which checks run at the end of the test: the
    // legacy and object encodings are not checked for the same details.
    bool mLegacy;
    Form mForm;
};

// Gives "Legacy" or "Object" followed by the form's name. GoogleTest needs these names unique
// within the suite and made of letters, digits and underscores.
std::string SceneCaseName(const ::testing::TestParamInfo<KSceneCase>& info)
{
    return std::string(info.param.mLegacy ? "Legacy" : "Object") +
           rud6test::FormName(info.param.mForm);
}

// Runs the scene checks once for each pair of encoding and file form.
class KReaderRud5FullSceneTest : public KReaderRud5SceneTest,
                                 public ::testing::WithParamInterface<KSceneCase> {};

// Writes the shared scene, reads it back and checks first what both encodings must agree on:
// geometry, attributes, the texture and the hierarchy. The object encoding then has a few checks
// of its own and returns; what follows is for the legacy encoding alone.
TEST_P(KReaderRud5FullSceneTest, EachEncodingInEachFormReadsBackTheSameScene)
{
    const KSceneCase& c = GetParam();
    // The encrypted form counts as binary here, since only the two ASCII forms are excluded. It
    // therefore embeds the picture too.
    const bool binary = c.mForm != Form::eASCII && c.mForm != Form::eASCII_CRLF;
    // The clip's file: embedded in binary files, beside ASCII ones.
    const std::string media = Path("sub/rock.png");
    {
        // The picture must be on disk and closed before the scene is written, as the binary forms
        // take its contents from there. The text inside need not be a real image: the test only
        // asks for the file's name and that it exists.
        FILE* file = fopen(media.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs("picture", file);
        fclose(file);
    }
    // Null tells the scene writers that there is no picture to embed.
    const char* content = binary ? media.c_str() : nullptr;
    ASSERT_TRUE(Read(c.mLegacy ? rud5test::LegacyFullScene(content)
                               : rud5test::ObjectFullScene(content),
                     c.mForm))
        << mReader->GetLastErrorString();
    // Embedded media are extracted to a ".rdm" folder named after the scene file, so scene.rud
    // puts its picture in sub/scene.rdm.
    mPaths.push_back(mFolder + "sub/scene.rdm/rock.png");
    // RUD_FUZZ_SEED_DIR names a folder (fuzz/corpus/rud5/ to refresh the
    // fuzz target's seeds) that takes a copy of the file.
    if (const char* seeds = std::getenv("RUD_FUZZ_SEED_DIR")) {
        // Encoding and form are both in the name, so the ten cases write ten files and none
        // replaces another's.
        const std::string seed = std::string(seeds) + "/full_" + (c.mLegacy ? "legacy_" : "object_") +
                                 rud6test::FormName(c.mForm) + ".rud";
        // An existing seed is overwritten, so running the test again refreshes the folder. With
        // the variable unset nothing is copied.
        EXPECT_TRUE(std::filesystem::copy_file(mFolder + "sub/scene.rud", seed,
                                               std::filesystem::copy_options::overwrite_existing));
    }

    // One model for each kind of attribute in the scene; the checks below go through them by name.
    EXPECT_EQ(NodeNames(), std::vector<std::string>({"Bone", "Eye", "Moon", "Planet", "Ring", "Sun"}));

    KRudNode* planet = Node("Planet");
    ASSERT_NE(planet, nullptr);
    KRudMesh* mesh = planet->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 8);
    ASSERT_EQ(mesh->GetPolygonCount(), 6);
    // The fourth corner of the second polygon. Its complement, which marks the polygon's end in
    // the file, must have been undone to give 7.
    EXPECT_EQ(mesh->GetPolygonVertex(1, 3), 7);
    const KRudLayer* layer0 = mesh->GetLayer(0);
    ASSERT_NE(layer0, nullptr);
    ASSERT_NE(layer0->GetNormals(), nullptr);
    EXPECT_EQ(layer0->GetNormals()->GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
    EXPECT_EQ(layer0->GetNormals()->GetDirectArray().GetAt(7)[2], 1.0);
    ASSERT_NE(layer0->GetVertexColors(), nullptr);
    EXPECT_EQ(layer0->GetVertexColors()->GetDirectArray().GetCount(), 8);
    EXPECT_EQ(layer0->GetVertexColors()->GetDirectArray().GetAt(4).GetRed(), 0.5);
    ASSERT_NE(layer0->GetPolygonGroups(), nullptr);
    KRudLayerElementUV* uvs = layer0->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    // One UV for each of the 24 corners, six polygons of four.
    EXPECT_EQ(uvs->GetDirectArray().GetCount(), 24);
    // The UV indices run along with the corners: polygon 5 starts at 5 * 4 = 20, and its corner 2
    // is 22.
    EXPECT_EQ(mesh->GetTextureUVIndex(5, 2), 22);
    ASSERT_EQ(mesh->GetShapeCount(), 1);
    EXPECT_EQ(mesh->GetShape(0)->GetControlPoints()[6][2], 1.5);

    const KRudNurb* nurb = Node("Moon")->GetNurb();
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(nurb->GetUCount(), 4);
    // Four points in U with eight knots. The reader drops a NURBS whose knot count is not exact,
    // so a count of 4 above also shows that the knots were accepted.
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

    // The scene must hold exactly one texture, whatever the encoding; the pointer is used again
    // below to check that the material shows this same object.
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(mScene), 1);
    const KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(mScene, 0);
    EXPECT_STREQ(texture->GetName(), "Rock");
    EXPECT_EQ(texture->GetAlphaSource(), KRudTexture::eBLACK);
    EXPECT_EQ(texture->GetCropping(2), 3);
    EXPECT_EQ(texture->GetUVTranslation()[1], 0.2);

    // The hierarchy, by name or by connection.
    KRudNode* root = mScene->GetRootNode();
    // Ring and Moon both hang below Planet, and Planet below Sun, so the tree is three levels deep
    // under the root. Sun and Bone are attached to the root itself.
    EXPECT_EQ(Node("Sun")->GetParent(), root);
    EXPECT_EQ(planet->GetParent(), Node("Sun"));
    EXPECT_EQ(Node("Moon")->GetParent(), planet);
    EXPECT_EQ(Node("Ring")->GetParent(), planet);
    EXPECT_EQ(Node("Bone")->GetParent(), root);
    if (!c.mLegacy) {
        // These objects are looked up by their full names with the type in front, as the object
        // encoding registers them.
        const auto* cluster = KRudCast<KRudCluster>(mReader->FindObject("SubDeformer::Cluster"));
        ASSERT_NE(cluster, nullptr);
        EXPECT_EQ(cluster->GetLinkMode(), KRudCluster::eTOTAL1);
        EXPECT_EQ(cluster->GetControlPointIndicesCount(), 2);
        EXPECT_NE(KRudCast<KRudSkin>(mReader->FindObject("Deformer::Skin")), nullptr);
        EXPECT_EQ(Number(*camera, "NearPlane"), 2.5);
        EXPECT_NE(KRudCast<KRudSurfacePhong>(mReader->FindObject("Material::Rust")), nullptr);
        // The legacy-only checks below do not apply to the object encoding, so its cases end here.
        return;
    }
    // The target by name.
    EXPECT_EQ(Node("Eye")->GetTarget(), planet);
    // The skin's cluster found its bone.
    ASSERT_EQ(mesh->GetDeformerCountOfType(KRudDeformer::eSKIN), 1);
    const auto* skin = static_cast<const KRudSkin*>(mesh->GetDeformer(0));
    ASSERT_EQ(skin->GetClusterCount(), 1);
    // The link must be the very node found as "Bone", so the name in the cluster was resolved to
    // the model in this scene.
    EXPECT_EQ(skin->GetCluster(0)->GetLink(), Node("Bone"));
    // Each polygon's material carries the texture, whose clip's file exists.
    ASSERT_EQ(planet->GetMaterialCount(), 2);
    const KRudSurfaceMaterial* material = planet->GetMaterial(1);
    EXPECT_EQ(Component(*material, "DiffuseColor", 0), 0.5);
    EXPECT_EQ(Number(*material, "TransparencyFactor"), 0.25);
    // The material is connected to the scene's only texture object, not to a copy with the same
    // name.
    EXPECT_EQ(material->FindProperty("DiffuseColor").GetSrcObject(0), texture);
    const std::string fileName = texture->GetFileName();
    // Only the ending is compared, because the folder differs: binary forms extract the picture to
    // a new place, ASCII forms refer to the one written above. The next check makes sure that the
    // path leads to a file in either case.
    EXPECT_TRUE(EndsWith(fileName, "rock.png")) << fileName;
    EXPECT_TRUE(Exists(fileName)) << fileName;
    EXPECT_TRUE(EndsWith(camera->GetBackgroundFileName(), "rock.png"));
    EXPECT_EQ(Number(*camera, "FocalLength"), 50.0);
    EXPECT_EQ(const_cast<KRudCamera*>(camera)->GetCameraFormat(), 3);
}

// Two encodings times five forms give ten cases.
std::vector<KSceneCase> SceneCases()
{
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

// ---------------------------------------------------------------- models

// Children are named, found once every model is read: a name without a
// model is passed over, a model nobody names hangs below the root, and a
// cycle is cut where it would close. Targets are found by name too.
TEST_F(KReaderRud5SceneTest, LegacyNamesBecomeTheHierarchyAndTheTargets)
{
    // A names Ghost, which has no model, then B, then an empty name and C. B names A in turn,
    // which would make A its own descendant. The names refer to models written later in the block
    // as well as earlier, so they can only be resolved after all models are read.
    ASSERT_TRUE(ReadLegacy([](KRud& rud) {
        Model(rud, "Model::A", [](KRud& m) {
            rud5test::Strings(m, "Children", {"Model::Ghost", "Model::B", "", "Model::C"});
        });
        Model(rud, "Model::B", [](KRud& m) { rud5test::Strings(m, "Children", {"Model::A"}); });
        Model(rud, "Model::C", [](KRud&) {});
        Model(rud, "Model::Orphan", [](KRud& m) {
            // Orphan is nobody's child but has a target of its own: being looked up as a target
            // does not change where a node hangs. Its up vector names a model that does not exist.
            m.FieldWriteNamedString("LookAtModel", "Model::B");
            m.FieldWriteNamedString("UpVectorModel", "Model::Ghost");
            Doubles(m, "PostTargetRotation", {0.0, 90.0, 0.0});
        });
    }));
    KRudNode* root = mScene->GetRootNode();
    EXPECT_EQ(NodeNames(), std::vector<std::string>({"A", "B", "C", "Orphan"}));
    // A stays below the root: its link to B was made first, so B's claim on A is the one that is
    // dropped.
    EXPECT_EQ(Node("A")->GetParent(), root);
    EXPECT_EQ(Node("B")->GetParent(), Node("A"));
    // The empty name ends the list.
    EXPECT_EQ(Node("C")->GetParent(), root);
    KRudNode* orphan = Node("Orphan");
    EXPECT_EQ(orphan->GetParent(), root);
    EXPECT_EQ(orphan->GetTarget(), Node("B"));
    // A target name without a model leaves the target null and does not make the read fail.
    EXPECT_EQ(orphan->GetTargetUp(), nullptr);
    EXPECT_EQ(orphan->GetPostTargetRotation()[1], 90.0);
}

// The legacy encoding keeps the local transform in the default channels
// alone.
TEST_F(KReaderRud5SceneTest, LegacyDefaultChannelsGiveTheLocalTransform)
{
    ASSERT_TRUE(ReadLegacy(
        [](KRud& rud) {
            Model(rud, "Model::Moved", [](KRud& m) {
                // Builds the channel tree by hand: "Transform" holds "T", and "T" holds one child
                // for each axis. The model block has no other field that states a position.
                std::unique_ptr<KFCurveNode> transform(KFCurveNode::Create("Transform"));
                KFCurveNode* translation = KFCurveNode::Create(
                    "T", KDataTypeFindByName("Lcl Translation"), KFCurveNode::eLAYER_TRANSLATION);
                // Small whole numbers are exact both as float and as double, so the values can be
                // compared with plain equality after the read.
                const float values[3] = {1.0f, 2.0f, 3.0f};
                for (int axis = 0; axis < 3; ++axis) {
                    KFCurveNode* component = KFCurveNode::Create(axis == 0 ? "X" : axis == 1 ? "Y" : "Z");
                    KFCurve* curve = KFCurve::Create();
                    // The curve gets a value but no key, so what is stored is a default and not an
                    // animation.
                    curve->SetValue(values[axis]);
                    component->FCurveReplace(curve);
                    translation->Add(component);
                }
                transform->Add(translation);
                // The tree is stored into the model's own block, once all its children are in
                // place.
                transform->RudStore(m, true, true, true, "Channel", true, true);
            });
        },
        Form::eBINARY));
    const KRudVector4 translation = Node("Moved")->GetDefaultTranslation();
    EXPECT_EQ(translation[0], 1.0);
    EXPECT_EQ(translation[2], 3.0);
}

// Limits and pivots are blocks of their own in the legacy encoding and
// node properties in the object encoding; neither encoding reads the
// other's.
TEST_F(KReaderRud5SceneTest, LimitsAndPivotsFollowTheEncoding)
{
    // The same block goes into both encodings and holds both kinds of pivot: Limits and Pivots
    // with one set of numbers, Properties with another. The rotation pivot read back, 1.0 or 7.0,
    // then tells which block the reader used.
    const auto content = [](KRud& m) {
        Block(m, "Limits", [](KRud& l) {
            l.FieldWriteNamedInt("TAuto", 0);
            l.FieldWriteNamedInt("TEnable", 1);
            // One default gives one end of a range: -1.0 comes back as the minimum of X, and the
            // scaling value 2.0 below as the maximum of Y.
            l.FieldWriteNamedDouble("TXDefault", -1.0);
            l.FieldWriteNamedInt("SAuto", 0);
            l.FieldWriteNamedDouble("SYDefault", 2.0);
        });
        Block(m, "Pivots", [](KRud& p) {
            p.FieldWriteNamedInt("Version", 100);
            // "Package" fills the node's source pivot set and "File" the destination set, so each
            // pivot is checked in its own set.
            Block(p, "Package", [](KRud& s) {
                s.FieldWriteNamedInt("PivotEnabled", 1);
                Doubles(s, "RotationPivot", {1.0, 2.0, 3.0});
            });
            Block(p, "File", [](KRud& s) { Doubles(s, "ScalingPivot", {4.0, 5.0, 6.0}); });
        });
        // Read by the object encoding only. It gives no scaling pivot and no limits, so those must
        // stay at their defaults there.
        Block(m, "Properties", [](KRud& p) {
            p.FieldWriteNamedInt("Version", 100);
            Doubles(p, "RotationPivot", {7.0, 8.0, 9.0});
        });
    };
    // Each pass reads the block in one encoding; the expected values below switch on the same
    // flag.
    for (bool legacy : {true, false}) {
        SCOPED_TRACE(legacy);
        if (legacy)
            ASSERT_TRUE(ReadLegacy([&](KRud& rud) { Model(rud, "Model::Hinge", content); }));
        else
            ASSERT_TRUE(Read([&](KRud& rud) {
                Block(rud, "Definitions", [](KRud& r) { rud6test::Texts(r, "ObjectType", {"Model"}); });
                Block(rud, "Objects", [&](KRud& r) {
                    rud5test::Object(r, "Model", "Model::Hinge", "Null", content);
                });
            }));
        KRudNode& node = *Node("Hinge");
        EXPECT_EQ(node.GetRotationPivot(KRudNode::eSOURCE_SET)[0], legacy ? 1.0 : 7.0);
        // For the object encoding 0.0 is the untouched pivot. Likewise the limits below stay
        // inactive, with a minimum of 0 and a scaling maximum of 1.
        EXPECT_EQ(node.GetScalingPivot(KRudNode::eDESTINATION_SET)[2], legacy ? 6.0 : 0.0);
        KRudNodeLimits& limits = node.GetLimits();
        EXPECT_EQ(limits.GetTranslationActive(), legacy);
        EXPECT_EQ(limits.GetTranslationLimits().GetMin()[0], legacy ? -1.0 : 0.0);
        EXPECT_EQ(limits.GetScalingLimits().GetMax()[1], legacy ? 2.0 : 1.0);
    }
}

// Speed and Tint come back with their type in brackets after the name, "Speed (Number)" and "Tint
// (Color)", while the vector keeps the bare name "Heading". Code that looks up a legacy user
// property has to know its type to form the name.
TEST_F(KReaderRud5SceneTest, UserPropertiesCarryTheirTypeInTheirName)
{
    ASSERT_TRUE(ReadLegacy([](KRud& rud) {
        Model(rud, "Model::Probe", [](KRud& m) {
            m.FieldWriteNamedString("Type", "Null");
            Block(m, "UserProperty", [](KRud& u) {
                u.FieldWriteNamedString("Name", "Speed");
                u.FieldWriteNamedString("Type", "Number");
                u.FieldWriteNamedString("Label", "fast");
                u.FieldWriteNamedDouble("Value", 2.5);
                // Only an upper limit is given. It must reach the property as its maximum without
                // a lower one beside it.
                u.FieldWriteNamedDouble("Max", 10.0);
            });
            Block(m, "UserProperty", [](KRud& u) {
                u.FieldWriteNamedString("Name", "Heading");
                u.FieldWriteNamedString("Type", "Vector");
                Doubles(u, "Value", {1.0, 2.0, 3.0});
            });
            Block(m, "UserProperty", [](KRud& u) {
                u.FieldWriteNamedString("Name", "Tint");
                u.FieldWriteNamedString("Type", "Color");
                Doubles(u, "Value", {1.0, 0.5, 0.0});
            });
        });
    }));
    const KRudNode& probe = *Node("Probe");
    const KRudProperty speed = probe.FindProperty("Speed (Number)");
    ASSERT_TRUE(speed.IsValid());
    EXPECT_EQ(Number(probe, "Speed (Number)"), 2.5);
    // The file states neither flag: the reader is expected to mark each such property as user
    // defined and animatable by itself, and Speed stands for them here.
    EXPECT_TRUE(speed.GetFlag(eFLAG_USER_DEFINED));
    EXPECT_TRUE(speed.GetFlag(eFLAG_ANIMATABLE));
    EXPECT_STREQ(speed.GetLabel().Buffer(), "fast");
    EXPECT_EQ(speed.GetMaxLimit(), 10.0);
    EXPECT_EQ(Component(probe, "Heading", 2), 3.0);
    EXPECT_EQ(Component(probe, "Tint (Color)", 1), 0.5);
}

// ---------------------------------------------------------------- attributes

TEST_F(KReaderRud5SceneTest, TheTypeWordChoosesTheAttribute)
{
    // A model without a type word becomes a mesh, even with no points in it. "Cube" leaves the
    // node without an attribute, "LimbNode" gives a skeleton and "IKEffector" a marker.
    ASSERT_TRUE(ReadLegacy([](KRud& rud) {
        Model(rud, "Model::Plain", [](KRud&) {});
        Model(rud, "Model::Cube", [](KRud& m) { m.FieldWriteNamedString("Type", "Cube"); });
        Model(rud, "Model::Joint", [](KRud& m) {
            m.FieldWriteNamedString("Type", "LimbNode");
            m.FieldWriteNamedDouble("Size", 0.5);
        });
        Model(rud, "Model::Reach", [](KRud& m) {
            m.FieldWriteNamedString("Type", "IKEffector");
            m.FieldWriteNamedDouble("IKReachTranslation", 40.0);
        });
    }));
    EXPECT_NE(Node("Plain")->GetMesh(), nullptr);
    EXPECT_EQ(Node("Cube")->GetNodeAttribute(), nullptr);
    ASSERT_NE(Node("Joint")->GetSkeleton(), nullptr);
    // The size is scaled by a hundred on the way in: 0.5 in the file reads as 50.
    EXPECT_EQ(Number(*Node("Joint")->GetSkeleton(), "Size"), 50.0);
    const KRudMarker* marker = Node("Reach")->GetMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetType(), KRudMarker::eIK_EFFECTOR);
    EXPECT_EQ(marker->GetIKReachTranslation(), 40.0);
}

// The camera's "Version" tells how older files stored its aspect and lens.
TEST_F(KReaderRud5SceneTest, LegacyCameraFieldsFollowTheCameraVersion)
{
    // Before 210 the lens is the field of view, from 210 on the focal
    // length.
    const struct {
        // The cases stand on either side of two changes. Version 116 stores the aspect as
        // integers, 117 and later as doubles; the half in 640.5 would be lost if the field were
        // still read as an integer. Between 205 and 210 the lens changes from field of view to
        // focal length.
        int mVersion;
        double mWidth;
        const char* mLens;
        double mValue;
    } cases[] = {{116, 640.0, "FieldOfView", 40.0},
                 {117, 640.5, "FieldOfView", 40.0},
                 {205, 640.5, "FieldOfView", 40.0},
                 {210, 640.5, "FocalLength", 50.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mVersion);
        ASSERT_TRUE(ReadLegacy(
            [&c](KRud& rud) {
                Model(rud, "Model::Eye", [&c](KRud& m) {
                    m.FieldWriteNamedString("Type", "Camera");
                    m.FieldWriteNamedInt("Version", c.mVersion);
                    // A second field named "Type", this time an integer. The word before it chose
                    // the camera attribute; this number gives the projection.
                    m.FieldWriteNamedInt("Type", KRudCamera::eORTHOGONAL);
                    m.FieldWriteNamedInt("AspectType", KRudCamera::eFIXED_RESOLUTION);
                    // The kind of number written has to follow the version, as the reader chooses
                    // how to read the field by the same boundary of 117.
                    if (c.mVersion < 117) {
                        m.FieldWriteNamedInt("AspectW", 640);
                        m.FieldWriteNamedInt("AspectH", 480);
                    } else {
                        m.FieldWriteNamedDouble("AspectW", 640.5);
                        m.FieldWriteNamedDouble("AspectH", 480.0);
                    }
                    // Both lens fields are written in every case, 40 and 50, so only the version
                    // decides which of them the check below asks for.
                    m.FieldWriteNamedDouble("Aperture", 40.0);
                    m.FieldWriteNamedDouble("FocalLength", 50.0);
                    m.FieldWriteNamedString("ApertureFormat", "");
                    m.FieldWriteNamedInt("DisplayMode", 9);
                });
            },
            Form::eBINARY));
        KRudCamera* camera = Node("Eye")->GetCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(Number(*camera, "AspectWidth"), c.mWidth);
        EXPECT_EQ(Number(*camera, "AspectHeight"), 480.0);
        EXPECT_EQ(Number(*camera, c.mLens), c.mValue);
        // Starts at a value that is no projection, so a property that gives nothing cannot pass.
        int projection = -1;
        camera->FindProperty("CameraProjectionType").Get(&projection, eRUD_INTEGER);
        EXPECT_EQ(projection, KRudCamera::eORTHOGONAL);
        EXPECT_EQ(camera->GetFilmFormat(), 4);
        // Each flag starts as the opposite of what is expected, so each one must really be written
        // by its property. The DisplayMode of 9 above is expected to give fit and crop without
        // centring.
        bool fit = false, crop = false, center = true;
        camera->FindProperty("FitImage").Get(&fit, eRUD_BOOL);
        camera->FindProperty("Crop").Get(&crop, eRUD_BOOL);
        camera->FindProperty("Center").Get(&center, eRUD_BOOL);
        EXPECT_TRUE(fit && crop && !center);
    }
}

// A camera block holds its field of view, its focal length or both: the one
// it lacks comes back as the one that frames the same view over the film
// back and aperture mode of the block.
TEST_F(KReaderRud5SceneTest, ALensValueTheCameraBlockLacksFramesTheViewOfTheOneItHolds)
{
    // Marks a lens value that the block leaves out. The lens values in use are positive, so -1.0
    // cannot be mistaken for one.
    constexpr double kAbsent = -1.0;
    // From version 210 on, a focal length in the file counts as it stands; before that it is
    // ignored, so the second case must derive one from its field of view of 61 in spite of the 50
    // beside it. The last case holds both at version 220 and nothing is derived.
    const struct {
        const char* mName;
        int mVersion;
        int mApertureMode;
        double mAperture;  // the field of view
        double mFocalLength;
    } cases[] = {{"FieldOfViewOfAnOlderCamera", 205, KRudCamera::eVERTICAL, 61.0, kAbsent},
                 // Older cameras' files hold no focal length that frames.
                 {"FieldOfViewBesideAnOlderCamerasFocalLength", 205, KRudCamera::eHORIZONTAL, 61.0, 50.0},
                 {"FocalLength", 220, KRudCamera::eFOCAL_LENGTH, kAbsent, 50.0},
                 {"Both", 220, KRudCamera::eVERTICAL, 61.0, 50.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        ASSERT_TRUE(ReadLegacy(
            [&c](KRud& rud) {
                Model(rud, "Model::Eye", [&c](KRud& m) {
                    m.FieldWriteNamedString("Type", "Camera");
                    m.FieldWriteNamedInt("Version", c.mVersion);
                    m.FieldWriteNamedInt("ApertureMode", c.mApertureMode);
                    // The two sides of the film back differ and the squeeze below is not 1, so a
                    // conversion that takes the wrong side or forgets the squeeze frames another
                    // view.
                    Doubles(m, "CameraAperture", {1.25, 0.5});
                    m.FieldWriteNamedDouble("SqueezeRatio", 2.0);
                    m.FieldWriteNamedString("ApertureFormat", "Custom");
                    if (c.mAperture != kAbsent)
                        m.FieldWriteNamedDouble("Aperture", c.mAperture);
                    if (c.mFocalLength != kAbsent)
                        m.FieldWriteNamedDouble("FocalLength", c.mFocalLength);
                });
            },
            Form::eBINARY));
        KRudCamera* camera = Node("Eye")->GetCamera();
        ASSERT_NE(camera, nullptr);
        // The conversion depends on the aperture mode, so a wrong mode ends the test here and does
        // not show up as a wrong lens value further down.
        ASSERT_EQ(camera->GetApertureMode(), c.mApertureMode);
        const double fieldOfView = Number(*camera, "FieldOfView");
        const double focalLength = Number(*camera, "FocalLength");
        if (c.mAperture != kAbsent) {
            EXPECT_EQ(fieldOfView, c.mAperture);
        }
        // For older versions the focal length is not compared with the file's 50.0, since it has
        // to be the derived one; the check after this covers it.
        if (c.mFocalLength != kAbsent && c.mVersion >= 210) {
            EXPECT_EQ(focalLength, c.mFocalLength);
        }
        // Runs whenever one value had to be derived from the other: the focal length read must
        // give back the field of view read. The case with both values is left out, as 61 and 50
        // come from the file separately and need not agree. The tolerance is relative, about 6e-8
        // for a field of view of 61.
        if (c.mAperture == kAbsent || c.mVersion < 210) {
            EXPECT_NEAR(camera->ComputeFieldOfView(focalLength), fieldOfView, 1e-9 * fieldOfView);
        }
    }
}

// ---------------------------------------------------------------- equal objects

// Textures alike but for a trailing number in their names, and materials
// alike, each become one; the layers of both models then name the one
// that stays.
TEST_F(KReaderRud5SceneTest, EqualTexturesAndMaterialsBecomeOne)
{
    // Left and Right are alike except for the texture's trailing number; Other has a material with
    // another name and red, which must survive the merging.
    ASSERT_TRUE(ReadLegacy([](KRud& rud) {
        for (const char* name : {"Model::Left", "Model::Right"}) {
            Model(rud, name, [name](KRud& m) {
                rud5test::WriteLegacyMaterial(m, "Material::Clay", 1.0);
                // "Model::" takes up places 0 to 6, so name[7] is the first letter of the model's
                // own name: L for Left, R for Right.
                Named(m, "Texture", name[7] == 'L' ? "Texture::Rock" : "Texture::Rock 2",
                      [](KRud& t) { t.FieldWriteNamedString("Media", "Video::Rock Clip"); });
                Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
                m.FieldWriteNamedString("MaterialAssignation", "AllSame");
                // Each model counts its materials from 0 within its own block, so the same index
                // in Left and Right first means two separate materials.
                Ints(m, "Materials", {0});
                Ints(m, "PolygonVertexIndex", {0, 1, ~2});
            });
        }
        Model(rud, "Model::Other", [](KRud& m) {
            rud5test::WriteLegacyMaterial(m, "Material::Brick", 0.25);
            Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
            m.FieldWriteNamedString("MaterialAssignation", "AllSame");
            Ints(m, "Materials", {0});
            Ints(m, "PolygonVertexIndex", {0, 1, ~2});
        });
    }));
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(mScene), 1);
    const KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(mScene, 0);
    // The texture without the number stays; it is also the first in the file.
    EXPECT_STREQ(texture->GetName(), "Rock");
    const KRudSurfaceMaterial* left = Node("Left")->GetMaterial(0);
    const KRudSurfaceMaterial* right = Node("Right")->GetMaterial(0);
    ASSERT_NE(left, nullptr);
    // Both nodes must hold the same object, so the pointers are compared. An equal copy on each
    // node would not do.
    EXPECT_EQ(left, right);
    // The material that stayed must show the texture that stayed, also for Right, whose block
    // named "Rock 2".
    EXPECT_EQ(left->FindProperty("DiffuseColor").GetSrcObject(0), texture);
    EXPECT_NE(Node("Other")->GetMaterial(0), left);
}

}  // namespace
}  // namespace rudsdk_20102
