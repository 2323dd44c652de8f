// KRudWriterCollada and KRudReaderCollada: the animation the writer writes
// reads back with the same keys on the same components, and every curve of
// the take the document has no place for is named in the writer's warnings.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "tests/formats/collada/krudcolladawritefixture.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// Keys as (seconds, value).
using Keys = std::vector<std::pair<double, double>>;

Keys KeysOf(const KFCurve* curve)
{
    Keys keys;
    for (int i = 0; curve && i < curve->KeyGetCount(); ++i)
        keys.emplace_back(curve->KeyGetTime(i).GetSecondDouble(), curve->KeyGetValue(i));
    return keys;
}

// The keys of the curve of the object's property in the current take, of
// its channel unless null.
Keys KeysOf(KRudObject* object, const char* property, const char* channel = nullptr)
{
    KRudProperty found = object ? object->FindProperty(property) : KRudProperty();
    return KeysOf(found.IsValid() ? found.GetKFCurveOfCurrentTake(channel) : nullptr);
}

// The same keys, as far as the document's decimal seconds and single
// precision values keep them.
bool SameKeys(const Keys& a, const Keys& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i].first - b[i].first) > 1e-9 ||
            std::fabs(a[i].second - b[i].second) > 1e-5 * std::max(1.0, std::fabs(a[i].second)))
            return false;
    }
    return true;
}

std::string Describe(const Keys& keys)
{
    std::ostringstream text;
    for (const auto& key : keys)
        text << "(" << key.first << ", " << key.second << ") ";
    return text.str();
}

class KColladaAnimationReadBackTest : public KColladaWriteFixture {
protected:
    // mScene written with the switches and read into a new scene; null
    // when either failed.
    KRudScene* WriteAndRead(bool singleMatrix)
    {
        SetSwitches(true, singleMatrix);
        const std::string path = Path("readback.dae");
        if (!Write(mScene, path))
            return nullptr;
        KRudScene* read = KRudScene::Create(mManager, "");
        return ReadFile(path, read) ? read : nullptr;
    }

    // Whether a line of the writer's warnings names both texts, quoted.
    bool WarningNames(const std::string& object, const std::string& property) const
    {
        std::istringstream lines(mWriteWarnings);
        for (std::string line; std::getline(lines, line);) {
            if (line.find('"' + object + '"') != std::string::npos &&
                line.find('"' + property + '"') != std::string::npos)
                return true;
        }
        return false;
    }

    KRudLight* AddLight(const char* node, KRudLight::ELightType type)
    {
        KRudLight* light = KRudLight::Create(mManager, "");
        Put(light->LightType, int(type));
        AddNode(node)->SetNodeAttribute(light);
        return light;
    }
};

TEST_F(KColladaAnimationReadBackTest, ALightsColourComesBackOnTheComponentsItWasKeyedOn)
{
    const Keys green{{0.0, 0.5}, {1.0, 3.0}, {2.0, -0.5}};
    const Keys full[3] = {{{0.0, 0.25}, {0.5, 0.75}}, {{0.0, 0.125}, {0.5, 1.5}, {1.5, 0.0}}, {{1.0, 2.0}, {3.0, 0.5}}};
    const char* const channels[3] = {"X", "Y", "Z"};
    for (bool singleMatrix : {false, true}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "curves");
        Restart();
        Animate(*AddLight("Green", KRudLight::ePOINT), "Color", "Y", green);
        KRudLight* fullLight = AddLight("Full", KRudLight::eSPOT);
        for (int c = 0; c < 3; ++c)
            Animate(*fullLight, "Color", channels[c], full[c]);
        KRudScene* read = WriteAndRead(singleMatrix);
        ASSERT_TRUE(read);
        EXPECT_FALSE(HasMessage("unknown")) << AllMessages();
        EXPECT_FALSE(HasMessage("not the number expected")) << AllMessages();
        KRudLight* greenRead = FindNode(read->GetRootNode(), "Green")->GetLight();
        KRudLight* fullRead = FindNode(read->GetRootNode(), "Full")->GetLight();
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(KeysOf(greenRead, "Color", channels[c]), c == 1 ? green : Keys{}) << channels[c];
            EXPECT_EQ(KeysOf(fullRead, "Color", channels[c]), full[c]) << channels[c];
        }
    }
}

// Other documents name a colour's components too; a light's colour has
// no alpha.
TEST_F(KColladaAnimationReadBackTest, AColourMemberDrivesItsComponentAndAnAlphaALightLacksIsDropped)
{
    KColladaDocument document;
    document.Asset();
    xmlNode* light = Add(Add(document.Add("library_lights"), "light", {{"id", "lamp"}}), "technique_common");
    Add(Add(light, "point"), "color", {{"sid", "color"}}, "1 1 1");
    xmlNode* animations = document.Add("library_animations");
    AddAnimation(animations, "b", "lamp/color.B", {{"INPUT", "0 1"}, {"OUTPUT", "0.25 0.5"}});
    AddAnimation(animations, "a", "lamp/color.A", {{"INPUT", "0 1"}, {"OUTPUT", "0 1"}});
    Add(Add(document.VisualScene("scene"), "node", {{"id", "lampNode"}}), "instance_light", {{"url", "#lamp"}});
    document.Scene({"#scene"});
    ASSERT_TRUE(Read(document));
    KRudLight* read = FindNode(mScene->GetRootNode(), "lampNode")->GetLight();
    EXPECT_EQ(KeysOf(read, "Color", "Z"), (Keys{{0.0, 0.25}, {1.0, 0.5}}));
    EXPECT_EQ(KeysOf(read, "Color", "X"), Keys{});
    EXPECT_EQ(KeysOf(read, "Color", "Y"), Keys{});
    EXPECT_TRUE(HasMessage("unknown target in animation channel: A")) << AllMessages();
}

TEST_F(KColladaAnimationReadBackTest, ANodesVisibilityComesBackWithItsKeys)
{
    const Keys keys{{0.0, 1.0}, {0.5, 0.0}, {2.0, 1.0}};
    for (bool singleMatrix : {false, true}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "curves");
        Restart();
        KRudNode* blink = AddNode("Blink");
        AddMesh(*blink);
        Animate(*blink, "Visibility", nullptr, keys, eKFCURVE_INTERPOLATION_CONSTANT);
        KRudScene* read = WriteAndRead(singleMatrix);
        ASSERT_TRUE(read);
        EXPECT_FALSE(HasMessage("unknown animation channel")) << AllMessages();
        EXPECT_EQ(KeysOf(FindNode(read->GetRootNode(), "Blink"), "Visibility"), keys);
    }
}

// A point light's element has no cone: its cone angle's animation is named,
// not aimed at an element the document lacks. A spot's hotspot, which has
// no place, is told of once, with the light.
TEST_F(KColladaAnimationReadBackTest, LightAnimationWithoutAPlaceIsNamedOnce)
{
    Animate(*AddLight("Bulb", KRudLight::ePOINT), "Cone angle", nullptr, {{0.0, 30.0}, {1.0, 60.0}});
    Animate(*AddLight("Spot", KRudLight::eSPOT), "HotSpot", nullptr, {{0.0, 10.0}, {1.0, 20.0}});
    KRudScene* read = WriteAndRead(false);
    ASSERT_TRUE(read);
    EXPECT_FALSE(HasMessage("unknown animation channel")) << AllMessages();
    EXPECT_TRUE(WarningNames("Bulb", "Cone angle")) << mWriteWarnings;
    EXPECT_EQ(KeysOf(FindNode(read->GetRootNode(), "Bulb")->GetLight(), "Cone angle"), Keys{});
    std::istringstream lines(mWriteWarnings);
    int spotLines = 0;
    for (std::string line; std::getline(lines, line);)
        spotLines += line.find("Spot") != std::string::npos;
    EXPECT_EQ(spotLines, 1) << mWriteWarnings;
}

// --- The every-kind scene -------------------------------------------------------

// A curve of the take: the object and property it animates, its channel
// ("" for the property's own curve) and its keys.
struct KTakeCurve {
    KRudObject* mObject;
    std::string mProperty;
    std::string mChannel;
    Keys mKeys;
};

// Every curve of two keys or more of the scene's objects in the current
// take.
std::vector<KTakeCurve> TakeCurves(KRudScene& scene)
{
    std::vector<KTakeCurve> curves;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudObject>(&scene); ++i) {
        KRudObject* object = KRudObject::GetSrcObject<KRudObject>(&scene, i);
        for (KRudProperty property = object->GetFirstProperty(); property.IsValid();
             property = object->GetNextProperty(property)) {
            const KFCurveNode* top = property.GetKFCurveNode();
            std::vector<std::pair<const KFCurveNode*, std::string>> channels;
            if (top)
                channels.emplace_back(top, "");
            while (!channels.empty()) {
                const auto channel = channels.back();
                channels.pop_back();
                const KFCurve* curve = channel.first->GetCurve();
                if (curve && curve->KeyGetCount() >= 2)
                    curves.push_back({object, property.GetName().Buffer(), channel.second, KeysOf(curve)});
                for (int c = 0; c < channel.first->GetCount(); ++c)
                    channels.emplace_back(channel.first->Get(c), channel.first->Get(c)->GetName());
            }
        }
    }
    return curves;
}

// The node that shows the object: the node itself, or the node of an
// attribute.
const KRudNode* NodeOf(KRudObject& object)
{
    if (const auto* node = KRudCast<KRudNode>(&object))
        return node;
    const auto* attribute = KRudCast<KRudNodeAttribute>(&object);
    return attribute ? attribute->GetNode() : nullptr;
}

// What a Collada document holds of a take, by the kind of object: where
// the reader puts it back, from the node of the same name, and the
// properties. A geometry holds its shapes' weights (properties named
// after the shapes), which come back on the shapes of the same places,
// on the node or on the child that carries its geometric transform.
struct KHeldKind {
    const KRudClassId& mClass;
    KRudObject* (*mReadBack)(KRudNode& node);
    std::vector<std::string> mProperties;
};
const KHeldKind kHeldKinds[] = {
    {KRudNode::ClassId, [](KRudNode& node) -> KRudObject* { return &node; },
     {"Lcl Translation", "Lcl Rotation", "Lcl Scaling", "Visibility"}},
    {KRudLight::ClassId, [](KRudNode& node) -> KRudObject* { return node.GetLight(); },
     {"Color", "Intensity", "Cone angle"}},
    {KRudCamera::ClassId, [](KRudNode& node) -> KRudObject* { return node.GetCamera(); },
     {"FieldOfView", "FieldOfViewX", "FieldOfViewY"}},
    {KRudGeometry::ClassId,
     [](KRudNode& node) -> KRudObject* {
         for (int i = 0; !node.GetGeometry() && i < node.GetChildCount(); ++i) {
             if (KRudGeometry* geometry = node.GetChild(i)->GetGeometry())
                 return geometry;
         }
         return node.GetGeometry();
     },
     {}},
};

// The property of the read object that holds the written one's property,
// per kHeldKinds; empty when the document holds none.
std::string HeldProperty(const KHeldKind& kind, KRudObject& written, KRudObject& read,
                         const std::string& property)
{
    if (!kind.mProperties.empty()) {
        for (const std::string& held : kind.mProperties) {
            if (held == property)
                return held;
        }
        return std::string();
    }
    auto& geometry = static_cast<KRudGeometry&>(written);
    auto& readGeometry = static_cast<KRudGeometry&>(read);
    for (int shape = 0; shape < geometry.GetShapeCount() && shape < readGeometry.GetShapeCount(); ++shape) {
        if (property == geometry.GetShapeName(shape))
            return readGeometry.GetShapeName(shape);
    }
    return std::string();
}

// The keys the read scene holds for the curve; none when the document
// holds nothing of it.
Keys ReadBackKeys(const KTakeCurve& curve, KRudScene& read)
{
    const KRudNode* node = NodeOf(*curve.mObject);
    KRudNode* readNode = node ? FindNode(read.GetRootNode(), node->GetName()) : nullptr;
    for (const KHeldKind& kind : kHeldKinds) {
        if (!readNode || !curve.mObject->Is(kind.mClass))
            continue;
        KRudObject* readObject = kind.mReadBack(*readNode);
        const std::string property =
            readObject ? HeldProperty(kind, *curve.mObject, *readObject, curve.mProperty) : std::string();
        if (!property.empty())
            return KeysOf(readObject, property.c_str(), curve.mChannel.empty() ? nullptr : curve.mChannel.c_str());
    }
    return Keys{};
}

TEST_F(KColladaAnimationReadBackTest, EveryCurveOfTheEveryKindSceneComesBackOrIsNamed)
{
    mScene->Destroy();
    mScene = CreateEveryKindScene(*mManager);
    ASSERT_TRUE(mScene);
    const std::vector<KTakeCurve> curves = TakeCurves(*mScene);
    KRudScene* read = WriteAndRead(false);
    ASSERT_TRUE(read) << mWriteErrorText << AllMessages();

    int back = 0;
    for (const KTakeCurve& curve : curves) {
        const std::string what = std::string(curve.mObject->GetName()) + " " + curve.mProperty + " " + curve.mChannel;
        const Keys keys = ReadBackKeys(curve, *read);
        const bool cameBack = SameKeys(keys, curve.mKeys);
        const bool named = WarningNames(curve.mObject->GetName(), curve.mProperty);
        // Exactly one: what comes back is not named as left out.
        EXPECT_NE(cameBack, named) << what << ": written " << Describe(curve.mKeys) << "read " << Describe(keys)
                                   << "\nwarnings:\n"
                                   << mWriteWarnings << "\nread:\n" << AllMessages();
        back += cameBack;
    }
    EXPECT_GT(back, 0);
    EXPECT_LT(back, int(curves.size()));
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
