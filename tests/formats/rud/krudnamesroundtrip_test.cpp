// Names through every RUD writer and back: each node reads back under the
// name it was given, below its parent, moving as it moved, whatever the
// name looks like. Names that end as the files' clash marks do ("(1)",
// "_ncl1_1"), the names the files give their own objects ("Scene",
// "Camera Switcher", the producer cameras), names that clash exactly, by
// case only, or are empty, and names in a name space. Objects of every
// other kind the writers rename come back under their names too, and a
// camera switcher picks the cameras it named.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/formats/rud/krudnodeplace.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

constexpr char kTake[] = "Turn";

// Each name is given to a node below the root (or below the node of the
// row named as its parent), which holds a child "Kid"; each node turns 45
// degrees in the take, about an axis of its own.
struct KNamedNode {
    const char* mName;
    int mParentRow;  // -1: the root
};

const KNamedNode kNamedNodes[] = {
    // Names whose end reads as a clash mark.
    {"Wheel(1)", -1},
    {"Cube (2)", -1},
    {"Box(12)", -1},
    {"Bone(3)_L", -1},
    {"T(12)", -1},
    {"(7)", -1},
    {"f(x)", -1},
    {"Smile :)(", -1},
    {"Wheel_ncl1_1", -1},
    {"A_ncl1_1", -1},
    {"x_ncl1_", -1},
    {"B_ncl2_ul1", -1},
    {"Rig_ncl1", -1},
    {"Rig_ncl1", -1},
    {"Tail_ncl2", 13},
    {"Tail_ncl2", 13},
    // The names the files give their own objects.
    {"Scene", -1},
    {"Camera Switcher", -1},
    {"RootNode", -1},
    {"Producer Perspective", -1},
    {"Producer Top", 19},
    {"GlobalSettings", -1},
    {"scene", -1},
    {"camera switcher", -1},
    // Name spaces, exact and case-only clashes, empty names.
    {"ns:Bolt", -1},
    {"ns:Wheel(2)", -1},
    {"Box", -1},
    {"Box", -1},
    {"box", 27},
    {"BOX(2)", 27},
    {"", -1},
    {"", 30},
};

// The places of the nodes below parent, depth first.
void AddPlaces(KRudNode& parent, const KTime* time, std::vector<KPlace>& places)
{
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        KRudNode* child = parent.GetChild(i);
        places.push_back(PlaceOf(*child, time));
        AddPlaces(*child, time, places);
    }
}

struct KNamesForm {
    const char* mName;
    int mVersion;  // 5 or 6
    int mMode;
};

void PrintTo(const KNamesForm& form, std::ostream* out) { *out << form.mName; }

class KRudNamesRoundTrip : public KWriterRud5Fixture, public ::testing::WithParamInterface<KNamesForm> {
protected:
    void BuildScene()
    {
        std::vector<KRudNode*> nodes;
        for (const KNamedNode& named : kNamedNodes) {
            const int row = int(nodes.size());
            ASSERT_LT(named.mParentRow, row) << named.mName;
            KRudNode* parent = named.mParentRow < 0 ? mSource->GetRootNode() : nodes[size_t(named.mParentRow)];
            KRudNode* node = AddNode(mManager, parent, named.mName);
            node->SetDefaultTranslation(KRudVector4(10.0 * row, row % 3, 0.0));
            AddNode(mManager, node, "Kid")->SetDefaultTranslation(KRudVector4(0.0, 5.0, 1.0));
            ASSERT_TRUE(Animate(*node, "Lcl Rotation", kTake, row % 2 ? "X" : "Z", {{0.0, 0.0f}, {1.0, 45.0f}}));
            nodes.push_back(node);
        }
        KRudTakeInfo turn;
        turn.mName = kTake;
        ASSERT_TRUE(mSource->SetTakeInfo(turn));
    }

    bool WriteIn(const KNamesForm& form, const std::string& path)
    {
        return form.mVersion == 5 ? WriteRud5(path, form.mMode) : WriteDocument(mSource, path, form.mMode);
    }

    // Every node of the source has a node in the same place in the read
    // scene, and the read scene has no other.
    void ExpectSamePlaces(const KTime* time)
    {
        std::vector<KPlace> expected;
        std::vector<KPlace> actual;
        AddPlaces(*mSource->GetRootNode(), time, expected);
        AddPlaces(*mScene->GetRootNode(), time, actual);
        std::vector<std::string> missing;
        for (const KPlace& place : expected) {
            const auto found = std::find_if(actual.begin(), actual.end(),
                                            [&](const KPlace& read) { return SamePlace(place, read); });
            if (found == actual.end())
                missing.push_back(Show(place));
            else
                actual.erase(found);
        }
        std::vector<std::string> unexpected;
        for (const KPlace& place : actual)
            unexpected.push_back(Show(place));
        EXPECT_THAT(missing, ::testing::IsEmpty()) << "read back instead: " << ::testing::PrintToString(unexpected);
    }
};

TEST_P(KRudNamesRoundTrip, EveryNodeReadsBackWithItsNameParentAndAnimation)
{
    BuildScene();
    ASSERT_FALSE(HasFailure());
    const std::string path = Path((std::string("names_") + GetParam().mName + ".rud").c_str());
    ASSERT_TRUE(WriteIn(GetParam(), path)) << mWriteErrorText;
    ASSERT_TRUE(Import(path)) << mImportError;

    ExpectSamePlaces(nullptr);
    mSource->SetCurrentTakeName(kTake);
    mScene->SetCurrentTakeName(kTake);
    for (const double seconds : {0.5, 1.0}) {
        const KTime time(int64_t(seconds * kSecond));
        ExpectSamePlaces(&time);
    }
}

TEST_P(KRudNamesRoundTrip, ANameNoSuffixCarriesIsWarnedOfWithTheNameItReadsBackAs)
{
    // A clash marker past the characters a case-clash mask reaches.
    const std::string given = std::string(35, 'a') + "_ncl1_2";
    const std::string readBack(35, 'a');
    AddNode(mManager, mSource->GetRootNode(), given.c_str());
    const std::string path = Path((std::string("uncarried_") + GetParam().mName + ".rud").c_str());
    ASSERT_TRUE(WriteIn(GetParam(), path)) << mWriteErrorText;
    EXPECT_THAT(mWriteWarnings, ::testing::HasSubstr("\"" + given + "\""));
    EXPECT_THAT(mWriteWarnings, ::testing::HasSubstr("\"" + readBack + "\""));
    ASSERT_TRUE(Import(path)) << mImportError;
    EXPECT_TRUE(Read(readBack.c_str()));
}

// A camera switcher names its cameras; read back, each of its keys picks
// the camera it picked, though a camera has a name the file gives its own
// (its producer camera stays beside it) or one that looks encoded. (RUD 5
// files keep no animation of a switcher.)
TEST_F(KWriterRud5Fixture, ASwitcherPicksTheCamerasItNamed)
{
    KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, "");
    AddNode(mManager, mSource->GetRootNode(), "Camera Switcher", switcher);
    mSource->GetGlobalCameraSettings().SetCameraSwitcher(switcher);
    const char* const cameras[] = {"Producer Perspective", "Wheel(1)"};
    for (const char* camera : cameras) {
        AddNode(mManager, mSource->GetRootNode(), camera, KRudCamera::Create(mManager, ""));
        switcher->AddCameraName(camera);
    }
    ASSERT_TRUE(Animate(*switcher, "Camera Index", kTake, nullptr, {{0.0, 1.0f}, {1.0, 2.0f}}));
    KRudTakeInfo turn;
    turn.mName = kTake;
    ASSERT_TRUE(mSource->SetTakeInfo(turn));

    for (const int mode : {KRudWriterRud6::eBINARY, KRudWriterRud6::eASCII}) {
        SCOPED_TRACE(mode);
        const std::string path = Path(("switcher_" + std::to_string(mode) + ".rud").c_str());
        ASSERT_TRUE(WriteDocument(mSource, path, mode)) << mWriteErrorText;
        ASSERT_TRUE(Import(path)) << mImportError;
        KRudCameraSwitcher* read = mScene->GetGlobalCameraSettings().GetCameraSwitcher();
        ASSERT_TRUE(read);
        KFCurve* picks = read->FindProperty("Camera Index").GetKFCurve(nullptr, kTake);
        ASSERT_TRUE(picks && picks->KeyGetCount() == 2);
        // The index counts the scene's cameras.
        KArrayTemplate<KRudNode*> nodes;
        mScene->FillNodeArrayByAttributeClass(nodes, KRudCamera::ClassId, false);
        std::vector<std::string> picked;
        for (int key = 0; key < 2; ++key) {
            const int index = int(picks->KeyGetValue(key)) - 1;
            ASSERT_TRUE(index >= 0 && index < nodes.GetCount()) << index;
            picked.push_back(PlaceOf(*nodes[index], nullptr).mPath);
        }
        EXPECT_THAT(picked, ::testing::ElementsAre("/\"Producer Perspective\"", "/\"Wheel(1)\""));
    }
}

// The names of a scene's objects of every kind, as the file names them:
// by class, or for the classes RUD 5 files keep the names of, by kind
// (their materials come back of another class).
std::multiset<std::string> NamesByKind(KRudScene& scene, int version)
{
    std::multiset<std::string> names;
    const KRudProperty members(scene.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        const KRudObject& object = *members.GetSrcObject(i);
        std::string kind = object.GetRuntimeClassId().GetName();
        if (version == 5) {
            const std::pair<KRudClassId, const char*> kept[] = {
                {KRudNode::ClassId, "node"}, {KRudPose::ClassId, "pose"}, {KRudCharacter::ClassId, "character"},
                {KRudSurfaceMaterial::ClassId, "material"}};
            const auto found = std::find_if(std::begin(kept), std::end(kept),
                                            [&](const auto& of) { return object.Is(of.first); });
            if (found == std::end(kept) && kind != "KRudTexture")
                continue;
            kind = found == std::end(kept) ? kind : found->second;
        }
        names.insert(kind + " '" + object.GetName() + "'");
    }
    return names;
}

// Objects of every kind the writers rename, named as a file's names look
// and as the file names its own objects, come back under their names.
TEST_F(KWriterRud5Fixture, EveryKindOfObjectReadsBackUnderItsName)
{
    mSource = CreateEveryKindScene(*mManager);
    ASSERT_FALSE(HasFailure());
    const KRudClassId renamed[] = {KRudNode::ClassId,     KRudNodeAttribute::ClassId,   KRudPose::ClassId,
                                   KRudSurfaceMaterial::ClassId, KRudTexture::ClassId, KRudVideo::ClassId,
                                   KRudDeformer::ClassId, KRudSubDeformer::ClassId,  KRudConstraint::ClassId};
    const auto looksEncoded = [](const std::string& name, int i) {
        switch (i % 6) {
        case 0: return name + "(1)";
        case 1: return name + "_ncl1_1";
        case 2: return "ns:" + name + "_ncl2_ul1";
        case 3: return "q\"" + name + "\"\n(2)";
        case 4: return std::string(40, 'L') + name + "(12)";
        default: return std::string("Scene");
        }
    };
    const KRudProperty members(mSource->GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i) {
        KRudObject& object = *members.GetSrcObject(i);
        const bool named = std::any_of(std::begin(renamed), std::end(renamed),
                                       [&](const KRudClassId& of) { return object.Is(of); });
        if (named && &object != mSource->GetRootNode())
            object.SetName(looksEncoded(object.GetName(), i).c_str());
    }
    for (const int version : {6, 5}) {
        SCOPED_TRACE(version);
        const std::string path = Path(("everykind_" + std::to_string(version) + ".rud").c_str());
        ASSERT_TRUE(version == 6 ? WriteDocument(mSource, path, KRudWriterRud6::eASCII)
                                 : WriteRud5(path, KRudWriterRud::eASCII))
            << mWriteErrorText;
        ASSERT_TRUE(Import(path)) << mImportError;
        const std::multiset<std::string> given = NamesByKind(*mSource, version);
        const std::multiset<std::string> read = NamesByKind(*mScene, version);
        std::vector<std::string> missing;
        std::set_difference(given.begin(), given.end(), read.begin(), read.end(), std::back_inserter(missing));
        EXPECT_THAT(missing, ::testing::IsEmpty());
    }
}

// Pairs of names that one form or another could take for each other: a
// character and the escape that stands for it in ASCII files, a name and
// the object name of another. Each name is a node holding a child, with a
// material, a cluster linked to it, a user property and a take.
const std::pair<const char*, const char*> kLookAlikeNames[] = {
    {"x\"y", "x&quot;y"}, {"R\nD", "R&lf;D"}, {"C\rR", "C&cr;R"}, {"a&amp;b", "a&b"}, {"Box", "Model::Box"},
};

TEST_P(KRudNamesRoundTrip, LookAlikeNamesKeepTheirOwnObjects)
{
    std::vector<std::string> names;
    for (const auto& pair : kLookAlikeNames)
        names.insert(names.end(), {pair.first, pair.second});
    KRudNode* root = mSource->GetRootNode();
    KRudMesh* skinned = AddMeshNode(mManager, root, "Skinned", int(names.size()), {{0, 1, 2}});
    KRudSkin* skin = KRudSkin::Create(mManager, "Skin");
    skinned->AddDeformer(skin);
    for (size_t i = 0; i < names.size(); ++i) {
        const char* name = names[i].c_str();
        const std::string kid = "Kid " + std::to_string(i);
        KRudMesh* mesh = AddMeshNode(mManager, root, name, 3, {{0, 1, 2}});
        KRudNode* node = mesh->GetNode();
        AddNode(mManager, node, kid.c_str());
        // Materials that are alike would be one in RUD 5 files.
        KRudSurfacePhong* material = KRudSurfacePhong::Create(mManager, name);
        const rudDouble3 diffuse{{0.1 * double(i), 0.5, 0.5}};
        material->FindProperty("DiffuseColor").Set(&diffuse, eRUD_VECTOR);
        node->AddMaterial(material);
        KRudCluster* cluster = KRudCluster::Create(mManager, name);
        cluster->SetLink(node);
        cluster->AddControlPointIndex(int(i), 1.0);
        ASSERT_TRUE(KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster));
        AddUserProperty(*node, name, eDT_NUMBER, double(i), true);
        ASSERT_TRUE(Animate(*node, "Lcl Translation", name, "X", {{0.0, 0.0f}, {1.0, float(i + 1)}}));
        KRudTakeInfo take;
        take.mName = name;
        ASSERT_TRUE(mSource->SetTakeInfo(take));
    }
    const std::string path = Path((std::string("lookalike_") + GetParam().mName + ".rud").c_str());
    ASSERT_TRUE(WriteIn(GetParam(), path)) << mWriteErrorText;
    ASSERT_TRUE(Import(path)) << mImportError;

    // Each name's own node, child, material, user property and take.
    std::map<std::string, std::vector<KRudNode*>> nodesByName;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mScene); ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(mScene, i);
        nodesByName[node->GetName()].push_back(node);
    }
    std::vector<KRudNode*> nodes;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(::testing::PrintToString(name));
        ASSERT_EQ(nodesByName[name].size(), 1u);
        KRudNode* node = nodesByName[name][0];
        nodes.push_back(node);
        ASSERT_EQ(node->GetChildCount(), 1);
        EXPECT_EQ(std::string(node->GetChild(0)->GetName()), "Kid " + std::to_string(i));
        ASSERT_EQ(node->GetMaterialCount(), 1);
        EXPECT_EQ(std::string(node->GetMaterial(0)->GetName()), name);
        // RUD 5 files give a user property its type in its name.
        const std::string propertyName = GetParam().mVersion == 5 ? name + " (Number)" : name;
        KRudProperty property = node->FindProperty(propertyName.c_str());
        ASSERT_TRUE(property.IsValid());
        double value = -1.0;
        EXPECT_TRUE(property.Get(&value, eRUD_NUMBER));
        EXPECT_EQ(value, double(i));
        EXPECT_TRUE(mScene->GetTakeInfo(KString(name.c_str())));
        KFCurve* curve = node->FindProperty("Lcl Translation").GetKFCurve("X", name.c_str());
        ASSERT_TRUE(curve && curve->KeyGetCount() == 2);
        EXPECT_EQ(curve->KeyGetValue(1), float(i + 1));
    }
    // Each cluster linked to its own name's node; RUD 5 files keep no
    // cluster names, so the cluster is told by its control point.
    KRudNode* readSkinned = mScene->FindNodeByName("Skinned");
    ASSERT_TRUE(readSkinned && readSkinned->GetMesh());
    ASSERT_EQ(readSkinned->GetMesh()->GetDeformerCountOfType(KRudDeformer::eSKIN), 1);
    auto* readSkin = static_cast<KRudSkin*>(readSkinned->GetMesh()->GetDeformerOfType(0, KRudDeformer::eSKIN));
    ASSERT_EQ(readSkin->GetClusterCount(), int(names.size()));
    for (int i = 0; i < readSkin->GetClusterCount(); ++i) {
        KRudCluster* cluster = readSkin->GetCluster(i);
        ASSERT_EQ(cluster->GetControlPointIndicesCount(), 1);
        const int index = cluster->GetControlPointIndices()[0];
        ASSERT_TRUE(index >= 0 && index < int(names.size()));
        SCOPED_TRACE(::testing::PrintToString(names[size_t(index)]));
        EXPECT_EQ(cluster->GetLink(), nodes[size_t(index)]);
        if (GetParam().mVersion == 6) {
            EXPECT_EQ(std::string(cluster->GetName()), names[size_t(index)]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, KRudNamesRoundTrip,
                         ::testing::Values(KNamesForm{"rud6_binary", 6, KRudWriterRud6::eBINARY},
                                           KNamesForm{"rud6_ascii", 6, KRudWriterRud6::eASCII},
                                           KNamesForm{"rud6_encrypted", 6, KRudWriterRud6::eENCRYPTED},
                                           KNamesForm{"rud5_binary", 5, KRudWriterRud::eBINARY},
                                           KNamesForm{"rud5_ascii", 5, KRudWriterRud::eASCII}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
