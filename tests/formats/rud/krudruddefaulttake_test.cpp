// An object plays its default take in every take it has none of its own,
// and in the take a scene starts with. Its default take's curves go through
// every RUD form so that, read back, it plays each take as before, and
// again after a second write and read.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "tests/formats/rud/krudnodeplace.h"
#include "tests/formats/support/krudwritermakers.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

using rud6test::KPlace;
using rud6test::PlaceOf;
using rud6test::SamePlace;
using rud6test::Show;

const char* const kDefault = KRudTakeNode::kDefaultName;

KTime Seconds(double seconds)
{
    KTime time;
    time.SetSecondDouble(seconds);
    return time;
}

// Linear keys (seconds, value) on a channel of one of the object's
// properties in the take, made with the take where the object has none;
// without keys, the channel holds value.
void Channel(KRudTakeNodeContainer& object, const char* property, const char* take, const char* channel,
             std::initializer_list<std::pair<double, float>> keys, float value = 0.0f)
{
    object.CreateTakeNode(take);
    KRudProperty found = object.FindProperty(property);
    KFCurveNode* curveNode = found.GetKFCurveNode(true, take);
    ASSERT_TRUE(curveNode) << property;
    curveNode->CreateMissingCurves();
    KFCurve* curve = found.GetKFCurve(channel, take);
    ASSERT_TRUE(curve) << property << " " << channel;
    if (keys.size() == 0)
        curve->SetValue(value);
    curve->ReserveKeys(int(keys.size()));
    int k = 0;
    for (const auto& [seconds, keyValue] : keys)
        curve->KeySet(k++, Seconds(seconds), keyValue, eKFCURVE_INTERPOLATION_LINEAR);
}

KRudNode* Add(KRudScene& scene, const char* name, KRudNode* parent = nullptr)
{
    KRudNode* node = KRudNode::CreateInScene(&scene, name);
    (parent ? parent : scene.GetRootNode())->AddChild(node);
    return node;
}

// "Walker" has takes A and B of its own, keyed: the scene's takes.
void Walker(KRudScene& scene)
{
    KRudNode* walker = Add(scene, "Walker");
    Channel(*walker, "Lcl Translation", "A", "Z", {{0.0, 0.0f}, {2.0, 4.0f}});
    Channel(*walker, "Lcl Translation", "B", "Z", {{0.0, 0.0f}, {3.0, -6.0f}});
}

struct KDefaultTakeScene {
    const char* mName;
    std::function<void(KRudScene&)> mBuild;
};

const KDefaultTakeScene kScenes[] = {
    {"AnimatedInItsDefaultTakeAlone",
     [](KRudScene& scene) {
         Walker(scene);
         KRudNode* mover = Add(scene, "Mover");
         mover->SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0));
         Channel(*mover, "Lcl Translation", kDefault, "X", {{0.0, 1.0f}, {1.0, 5.0f}, {3.0, -2.0f}});
         Channel(*mover, "Lcl Rotation", kDefault, "Y", {{0.5, 0.0f}, {2.5, 120.0f}});
     }},
    {"OwnTakeABesideAnAnimatedDefaultTake",
     [](KRudScene& scene) {
         Walker(scene);
         KRudNode* mover = Add(scene, "Mover");
         Channel(*mover, "Lcl Rotation", kDefault, "Z", {{0.0, 0.0f}, {3.0, 270.0f}});
         // Take A starts as a copy of the default take: its own keys
         // replace the copy's.
         Channel(*mover, "Lcl Rotation", "A", "Z", {{0.0, 45.0f}, {2.0, -45.0f}});
         Channel(*mover, "Lcl Scaling", "A", "X", {{1.0, 1.0f}, {2.0, 3.0f}});
     }},
    {"DefaultTakeValueWithoutKeys",
     [](KRudScene& scene) {
         Walker(scene);
         KRudNode* mover = Add(scene, "Mover");
         mover->SetDefaultTranslation(KRudVector4(0.0, 1.0, 0.0));
         Channel(*mover, "Lcl Translation", kDefault, "Y", {}, 7.5f);
         Channel(*mover, "Lcl Rotation", kDefault, "X", {{0.0, 10.0f}, {2.0, 30.0f}});
     }},
    {"NoTakeButTheDefaultTake",
     [](KRudScene& scene) {
         KRudNode* mover = Add(scene, "Mover");
         Channel(*mover, "Lcl Translation", kDefault, "X", {{0.0, 0.0f}, {2.0, 10.0f}});
     }},
    // Pivots the RUD 5 form places otherwise, a mirror, and a child keyed
    // in a take of its own below it.
    {"PivotedParentOfAKeyedChild",
     [](KRudScene& scene) {
         Walker(scene);
         KRudNode* arm = Add(scene, "Arm");
         arm->SetRotationActive(true);
         arm->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 0.0, 30.0));
         arm->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0));
         arm->SetDefaultScaling(KRudVector4(-1.0, 1.0, 1.0));
         Channel(*arm, "Lcl Rotation", kDefault, "Z", {{0.0, 0.0f}, {2.0, 90.0f}});
         KRudNode* hand = Add(scene, "Hand", arm);
         hand->SetDefaultTranslation(KRudVector4(2.0, 0.0, 0.0));
         Channel(*hand, "Lcl Rotation", "A", "X", {{0.0, 0.0f}, {1.0, 45.0f}});
     }},
};

struct KForm {
    const char* mName;
    KMakeWriter mMake;
    // RUD 5 files keep the channels of nodes, not of their attributes.
    bool mKeepsAttributeAnimation;
};

const KForm kForms[] = {
    {"Rud5Binary", MakeRud5Writer<KRudWriterRud::eBINARY>, false},
    {"Rud5Ascii", MakeRud5Writer<KRudWriterRud::eASCII>, false},
    {"Rud6Binary", MakeRud6Writer<KRudWriterRud6::eBINARY>, true},
    {"Rud6Ascii", MakeRud6Writer<KRudWriterRud6::eASCII>, true},
    {"Rud6Encrypted", MakeRud6Writer<KRudWriterRud6::eENCRYPTED>, true},
};

void PrintTo(const KForm& form, std::ostream* out) { *out << form.mName; }

class KDefaultTakeRoundTripTest : public KWriterSceneTest, public ::testing::WithParamInterface<KForm> {
protected:
    // The scene's takes and the one it starts with, "", where every object
    // plays its default take.
    static std::vector<std::string> Takes(KRudScene& scene)
    {
        KArrayTemplate<KString*> names;
        scene.FillTakeNameArray(names);
        std::vector<std::string> takes{""};
        for (KString* name : names) {
            if (*name != kDefault)
                takes.push_back(name->Buffer());
        }
        names.DeleteAllAndClear();
        return takes;
    }

    // Where each node named stands by its values, and in each take at a
    // few frames, before, between and past the keys (between frames the
    // RUD 5 form places a pivoted node as near as linear keys do).
    static std::vector<KPlace> Places(KRudScene& scene, const std::vector<std::string>& nodes,
                                      const std::vector<std::string>& takes)
    {
        std::vector<KPlace> places;
        for (const std::string& name : nodes) {
            if (KRudNode* node = scene.FindNodeByName(name.c_str()))
                places.push_back(PlaceOf(*node, nullptr));
        }
        for (const std::string& take : takes) {
            scene.SetCurrentTakeName(take.c_str());
            for (const double seconds : {-0.5, 0.0, 0.2, 1.0, 1.7, 2.5, 3.0, 4.0}) {
                const KTime time = Seconds(seconds);
                for (const std::string& name : nodes) {
                    KRudNode* node = scene.FindNodeByName(name.c_str());
                    if (!node) {
                        ADD_FAILURE() << name << " is missing";
                        continue;
                    }
                    places.push_back(PlaceOf(*node, &time));
                    places.back().mPath = "\"" + take + "\" at " + std::to_string(seconds) + " s " +
                                          places.back().mPath;
                }
            }
        }
        return places;
    }

    static void ExpectSamePlaces(const std::vector<KPlace>& expected, const std::vector<KPlace>& actual)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(SamePlace(expected[i], actual[i])) << Show(actual[i]) << " for " << Show(expected[i]);
    }

    // The value object plays for property in the take (its own take, else
    // its default take) at each time.
    static std::vector<double> Values(KRudTakeNodeContainer& object, const char* property, const std::string& take)
    {
        object.SetCurrentTakeNodeByName(take.c_str());
        KFCurveNode* channel = object.FindProperty(property).GetKFCurveNode(false, object.GetCurrentTakeNodeName());
        std::vector<double> values;
        for (const double seconds : {-0.5, 0.0, 0.5, 1.5, 2.0, 3.0}) {
            double value[4] = {};
            if (channel)
                channel->Evaluate(value, 4, Seconds(seconds));
            values.insert(values.end(), value, value + 3);
        }
        return values;
    }

    KRudScene* WriteAndRead(KRudScene& scene, const char* file, std::string* warnings = nullptr)
    {
        const std::string path = mFolder.Path(file);
        EXPECT_TRUE(WriteThrough(GetParam().mMake, *mManager, &scene, path, mError, warnings)) << mError;
        return Import(path);
    }
};

TEST_P(KDefaultTakeRoundTripTest, EveryNodePlaysEveryTakeAsBefore)
{
    for (const KDefaultTakeScene& built : kScenes) {
        SCOPED_TRACE(built.mName);
        KRudScene* scene = KRudScene::Create(mManager.get(), built.mName);
        built.mBuild(*scene);
        std::vector<std::string> nodes;
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(scene); ++i) {
            KRudNode* node = KRudObject::GetSrcObject<KRudNode>(scene, i);
            if (node != scene->GetRootNode())
                nodes.push_back(node->GetName());
        }
        const std::vector<std::string> takes = Takes(*scene);
        const std::vector<KPlace> before = Places(*scene, nodes, takes);

        KRudScene* read = WriteAndRead(*scene, "first.rud");
        {
            SCOPED_TRACE("the scene written");
            ExpectSamePlaces(before, Places(*scene, nodes, takes));
        }
        {
            SCOPED_TRACE("read back");
            ExpectSamePlaces(before, Places(*read, nodes, takes));
        }
        KRudScene* again = WriteAndRead(*read, "second.rud");
        {
            SCOPED_TRACE("written and read again");
            ExpectSamePlaces(before, Places(*again, nodes, takes));
            EXPECT_EQ(Takes(*again), Takes(*read));
        }
        again->Destroy();
        read->Destroy();
        scene->Destroy();
    }
}

// A material and a light keyed in their default takes alone, beside a
// node keyed in takes A and B, play them in every take read back; a form
// that keeps no attribute's animation names the light's node instead.
TEST_P(KDefaultTakeRoundTripTest, MaterialsAndAttributesPlayTheirDefaultTake)
{
    Walker(*mScene);
    KRudMesh* mesh = MeshNode("Panel", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    KRudSurfaceMaterial* paint = Material("Paint", {0.5, 0.5, 0.5});
    Materials(mesh, {paint}, {0});
    paint->FindProperty("DiffuseFactor").ModifyFlag(eFLAG_ANIMATABLE, true);
    Channel(*paint, "DiffuseFactor", kDefault, nullptr, {{0.0, 0.25f}, {2.0, 1.0f}});
    KRudNode* lamp = Add(*mScene, "Lamp");
    KRudLight* light = KRudLight::Create(mManager.get(), "Lamp");
    lamp->SetNodeAttribute(light);
    Channel(*light, "Intensity", kDefault, nullptr, {{0.0, 20.0f}, {3.0, 80.0f}});
    const bool attributes = GetParam().mKeepsAttributeAnimation;
    const auto values = [&](KRudScene& scene) {
        KRudNode* panel = scene.FindNodeByName("Panel");
        KRudNode* readLamp = scene.FindNodeByName("Lamp");
        std::vector<std::vector<double>> all;
        if (!panel || panel->GetMaterialCount() != 1 || !readLamp || !readLamp->GetNodeAttribute()) {
            ADD_FAILURE() << "the material or the light is missing";
            return all;
        }
        for (const std::string& take : Takes(*mScene)) {
            all.push_back(Values(*panel->GetMaterial(0), "DiffuseFactor", take));
            if (attributes)
                all.push_back(Values(*readLamp->GetNodeAttribute(), "Intensity", take));
        }
        return all;
    };
    const auto before = values(*mScene);
    std::string warnings;
    KRudScene* read = WriteAndRead(*mScene, "objects.rud", &warnings);
    EXPECT_EQ(values(*read), before);
    EXPECT_EQ(warnings.find("\"Lamp\"") == std::string::npos, attributes) << warnings;
    read->Destroy();
}

// An object with a take "" of its own, the take a scene starts with, and
// keys in its default take: the file's take "Default" holds its take "",
// and the default take plays on in the others.
TEST_P(KDefaultTakeRoundTripTest, ADefaultTakeItsStartingTakeShadowsIsNamed)
{
    Walker(*mScene);
    KRudNode* mover = Add(*mScene, "Mover");
    Channel(*mover, "Lcl Translation", kDefault, "X", {{0.0, 0.0f}, {2.0, 10.0f}});
    Channel(*mover, "Lcl Translation", "", "Y", {{0.0, 0.0f}, {2.0, -3.0f}});
    // Nulls, which every form keeps without a word.
    for (KRudNode* node : {mover, mScene->FindNodeByName("Walker")})
        node->SetNodeAttribute(KRudNull::Create(mManager.get(), ""));
    std::string warnings;
    const std::vector<std::string> nodes{"Walker", "Mover"};
    const std::vector<KPlace> before = Places(*mScene, nodes, {"A", "B"});
    const std::vector<KPlace> starting = Places(*mScene, nodes, {""});
    KRudScene* read = WriteAndRead(*mScene, "starting.rud", &warnings);
    EXPECT_NE(warnings.find("\"Mover\""), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("\"Walker\""), std::string::npos) << warnings;
    ExpectSamePlaces(before, Places(*read, nodes, {"A", "B"}));
    // The default take of the read scene plays the starting take.
    ExpectSamePlaces(starting, Places(*read, nodes, {""}));
    read->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Forms, KDefaultTakeRoundTripTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rudsdk_20102
