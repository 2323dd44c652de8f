// KRudWriterCollada: the animation of nodes, lights and shape weights,
// curve by curve or sampled into matrices, and read back by the Collada
// reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "tests/formats/collada/krudcolladawritefixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// Animates nodes, lights, cameras and shape weights, writes the scene and checks the result in two
// ways: by the ids, targets and numbers in the parsed document, and by comparing transforms or key
// values after the Collada reader has loaded the file. The fixture's second switch selects the
// path. Off, the curves of a node's transform are written one by one; on, its local matrix is
// sampled over time. Light, camera and shape curves keep their own channels with single matrices
// too. The sample times are also tested directly through TransformSampleTimes, for spans whose
// documents would be slow to write.
class KColladaAnimationWriteTest : public KColladaWriteFixture {
protected:
    xmlNode* Root(XmlDocument& document) { return xmlDocGetRootElement(document.get()); }

    static KTime Seconds(double seconds)
    {
        KTime time;
        time.SetSecondDouble(seconds);
        return time;
    }
};

TEST_F(KColladaAnimationWriteTest, ACurveIsOneChildAnimationWithFiveSourcesASamplerAndAChannel)
{
    SetSwitches(true, false);
    KRudNode* node = AddNode("Box");
    // Two keys with the default interpolation, which the document must name as LINEAR once per
    // key.
    Animate(*node, "Lcl Translation", "X", {{0.0, 1.0}, {2.0, 3.0}});
    // One key is no animation.
    Animate(*node, "Lcl Translation", "Y", {{0.0, 5.0}});
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    xmlNode* library = Find(Root(document), "library_animations");
    ASSERT_TRUE(library);
    // One animation element stands for the node, and inside it one child stands for each curve
    // written. The Y curve has a single key and so adds no second child.
    ASSERT_EQ(Children(library).size(), 1u);
    xmlNode* animation = Children(library)[0];
    EXPECT_EQ(Attribute(animation, "id"), "Box-anim");
    EXPECT_EQ(Attribute(animation, "name"), "Box");
    ASSERT_EQ(Children(animation).size(), 1u);
    xmlNode* curve = Children(animation)[0];
    EXPECT_EQ(ChildNames(curve), "source source source source source sampler channel");
    std::vector<std::string> ids;
    for (xmlNode* source : Children(curve, "source"))
        ids.push_back(Attribute(source, "id"));
    // The ids are put together from the node, the transform element, the source's role and the
    // component, here "Box", "translate", "inputX" and so on. The sampler and the channel refer to
    // each other through such ids.
    EXPECT_EQ(ids, (std::vector<std::string>{"Box-translate-animation-inputX", "Box-translate-animation-outputX",
                                             "Box-translate-animation-intanX", "Box-translate-animation-outtanX",
                                             "Box-translate-animation-interpolationX"}));
    EXPECT_EQ(Attribute(Find(curve, "sampler"), "id"), "Box-translate-animationX");
    EXPECT_EQ(Attribute(Find(curve, "channel"), "source"), "#Box-translate-animationX");
    // The target names the node's id, then the transform element within it, then the component
    // that the curve moves.
    EXPECT_EQ(Attribute(Find(curve, "channel"), "target"), "Box/translate.X");
    EXPECT_EQ(Numbers(SourceText(document, "Box-translate-animation-inputX")), (std::vector<double>{0, 2}));
    EXPECT_EQ(Numbers(SourceText(document, "Box-translate-animation-outputX")), (std::vector<double>{1, 3}));
    EXPECT_EQ(Attribute(Find(Find(curve, "source", "Box-translate-animation-outputX"), "param"), "name"), "X");
    EXPECT_EQ(Words(SourceText(document, "Box-translate-animation-interpolationX")),
              (std::vector<std::string>{"LINEAR", "LINEAR"}));
    std::vector<std::string> inputs;
    for (xmlNode* input : Children(Find(curve, "sampler"), "input"))
        inputs.push_back(Attribute(input, "semantic"));
    // The sampler ties the five sources to their roles, in the same order as the sources
    // themselves.
    EXPECT_EQ(inputs, (std::vector<std::string>{"INPUT", "OUTPUT", "IN_TANGENT", "OUT_TANGENT", "INTERPOLATION"}));
}

TEST_F(KColladaAnimationWriteTest, TangentsAreTheValueChangeOverAThirdOfTheSpan)
{
    SetSwitches(true, false);
    KRudNode* node = AddNode("Box");
    // The spans differ, 1 second and then 3, so that a tangent computed without regard to the span
    // comes out wrong.
    KFCurve* curve = Animate(*node, "Lcl Rotation", "Z", {{0.0, 0.0}, {1.0, 10.0}, {4.0, 40.0}},
                             eKFCURVE_INTERPOLATION_CUBIC);
    // The user mode makes the slopes set below count, instead of ones worked out from the
    // neighbouring keys.
    for (int key = 0; key < 3; ++key)
        curve->KeySetTangentMode(key, eKFCURVE_TANGENT_USER);
    curve->KeySetRightDerivative(0, 6.0f);
    curve->KeySetLeftDerivative(1, 9.0f);
    curve->KeySetRightDerivative(1, 12.0f);
    curve->KeySetLeftDerivative(2, 3.0f);
    // The last key becomes constant after its left slope is set. Its incoming tangent still
    // belongs to the cubic span before it, so 3.0 is expected to reach the document although the
    // key itself is written as STEP.
    curve->KeyGet(2).SetInterpolation(eKFCURVE_INTERPOLATION_CONSTANT);
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    EXPECT_EQ(Attribute(Find(Root(document), "channel"), "target"), "Box/rotateZ.ANGLE");
    const std::vector<double> in = Numbers(SourceText(document, "Box-rotateZ-animation-intanANGLE"));
    const std::vector<double> out = Numbers(SourceText(document, "Box-rotateZ-animation-outtanANGLE"));
    ASSERT_EQ(in.size(), 3u);
    ASSERT_EQ(out.size(), 3u);
    // No span precedes the first key, so its incoming tangent is zero. The same holds for the last
    // key's outgoing one.
    EXPECT_EQ(in[0], 0.0);
    // Slopes are per second, and a Bezier handle reaches over a third of the span, so the offset
    // is slope / 3 x span: 9 / 3 x 1 = 3 here and 3 / 3 x 3 = 3 below.
    EXPECT_NEAR(in[1], 9.0 / 3.0 * 1.0, 1e-5);
    EXPECT_NEAR(in[2], 3.0 / 3.0 * 3.0, 1e-5);
    EXPECT_NEAR(out[0], 6.0 / 3.0 * 1.0, 1e-5);
    // The longer span counts on the outgoing side: 12 / 3 x 3 = 12, while the first key's is 6 / 3
    // x 1 = 2.
    EXPECT_NEAR(out[1], 12.0 / 3.0 * 3.0, 1e-5);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_EQ(Words(SourceText(document, "Box-rotateZ-animation-interpolationANGLE")),
              (std::vector<std::string>{"BEZIER", "BEZIER", "STEP"}));
}

TEST_F(KColladaAnimationWriteTest, LightIntensityIsAFractionAndOneKeyWritesNothing)
{
    SetSwitches(true, false);
    KRudNode* lamp = AddNode("Lamp");
    KRudLight* light = KRudLight::Create(mManager, "");
    lamp->SetNodeAttribute(light);
    // The scene holds intensity in percent and the document as a fraction, so 100 and 50 must
    // arrive as 1 and 0.5.
    Animate(*light, "Intensity", nullptr, {{0.0, 100.0}, {1.0, 50.0}});
    KRudNode* still = AddNode("Still");
    Animate(*still, "Lcl Translation", "X", {{0.0, 1.0}});
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    xmlNode* library = Find(Root(document), "library_animations");
    ASSERT_TRUE(library);
    // No <animation> for the node whose curves all have one key.
    ASSERT_EQ(Children(library).size(), 1u);
    EXPECT_EQ(Attribute(Children(library)[0], "id"), "Lamp-anim");
    // The channel aims at the light's own id in the library, not at the node that carries the
    // light.
    EXPECT_EQ(Attribute(Find(library, "channel"), "target"), "Lamp-lib/intensity");
    EXPECT_EQ(Numbers(SourceText(document, "Lamp-lib-intensity-animation-output")), (std::vector<double>{1, 0.5}));
}

TEST_F(KColladaAnimationWriteTest, SingleMatricesSampleEveryFrameFromTheFirstKeyToTheLast)
{
    KRudNode* parent = AddNode("Parent");
    // An offset along Y, while the child moves along X. If global matrices were written, it would
    // show up as 2 in the child's Y translation.
    parent->SetDefaultTranslation(KRudVector4(0.0, 2.0, 0.0, 0.0));
    KRudNode* node = AddNode("Box", parent);
    Animate(*node, "Lcl Translation", "X", {{0.0, 0.0}, {1.0, 3.0}});
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    const std::vector<double> times = Numbers(SourceText(document, "Box-Matrix-animation-input"));
    // One second at 30 frames a second has 30 steps and, with both ends counted, 31 samples.
    ASSERT_EQ(times.size(), 31u);
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(times[k], k / 30.0, 1e-9) << k;
    EXPECT_EQ(Words(SourceText(document, "Box-Interpolations")), std::vector<std::string>(31, "LINEAR"));
    // Local matrices, translation in the last column: the parent's offset
    // is not in them.
    const std::vector<double> matrices = Numbers(SourceText(document, "Box-Matrix-animation-output-transform"));
    ASSERT_EQ(matrices.size(), 31u * 16);
    // Sixteen numbers per sample, row by row: offset 3 is the X translation and offset 7 the Y
    // translation. Sample 30 is the last key with X = 3, and sample 15 lies halfway, at 1.5.
    EXPECT_NEAR(matrices[30 * 16 + 3], 3.0, 1e-9);
    EXPECT_NEAR(matrices[15 * 16 + 3], 1.5, 1e-9);
    EXPECT_NEAR(matrices[15 * 16 + 7], 0.0, 1e-9);
    xmlNode* channel = Find(Root(document), "channel");
    EXPECT_EQ(Attribute(channel, "target"), "Box/matrix");
    EXPECT_EQ(Attribute(channel, "source"), "#Box-Matrix-animation-transform");
}

// Sampling evaluates the scene in its current take; a node that had
// another take current keeps it after the write.
TEST_F(KColladaAnimationWriteTest, SamplingLeavesEachNodesCurrentTake)
{
    KRudNode* box = AddNode("Box");
    // The keys are made before the other take exists, and they are what causes the node to be
    // sampled at all.
    Animate(*box, "Lcl Translation", "X", {{0.0, 0.0}, {1.0, 3.0}});
    ASSERT_TRUE(box->CreateTakeNode("Other"));
    ASSERT_TRUE(box->SetCurrentTakeNodeByName("Other"));
    // The document itself is of no interest here; the write is made for its effect on the scene.
    ASSERT_TRUE(WriteAndParse());
    EXPECT_STREQ(box->GetCurrentTakeNodeName(), "Other");
}

TEST_F(KColladaAnimationWriteTest, SingleMatricesSpanTheAnimationOfTheNodesSubtree)
{
    // Each node from the first key to the last of its subtree: its own,
    // its descendants' and their attributes'.
    KRudNode* box = AddNode("Box");
    // Starts at 0.1 and not at 0, so that a span wrongly begun at time zero is noticed.
    Animate(*box, "Lcl Translation", "X", {{0.1, 0.0}, {1.0, 3.0}});
    KRudNode* lid = AddNode("Lid", box);
    Animate(*lid, "Lcl Rotation", "X", {{1.0, 0.0}, {2.0, 90.0}});
    // A node without children keeps its own span of 1.2 to 1.5 seconds. The wider spans of its
    // parent and of the lamp beside it must not reach it.
    KRudNode* knob = AddNode("Knob", lid);
    Animate(*knob, "Lcl Translation", "Y", {{1.2, 0.0}, {1.5, 1.0}});
    KRudLight* light = KRudLight::Create(mManager, "");
    AddNode("Lamp", lid)->SetNodeAttribute(light);
    // The light's intensity does not move any node, yet its keys widen the span of "Lid" to 0.2 to
    // 2.5. For "Box" they push the end to 2.5, while its own first key at 0.1 remains the start.
    Animate(*light, "Intensity", nullptr, {{0.2, 100.0}, {2.5, 50.0}});
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    const struct {
        const char* mNode;
        double mFirst;
        double mLast;
    } spans[] = {{"Box", 0.1, 2.5}, {"Lid", 0.2, 2.5}, {"Knob", 1.2, 1.5}};
    for (const auto& span : spans) {
        SCOPED_TRACE(span.mNode);
        const std::vector<double> times = Numbers(SourceText(document, std::string(span.mNode) + "-Matrix-animation-input"));
        // Frames at 30 a second plus one for the start, rounded by adding a half before the cast.
        // "Box" has 2.4 x 30 + 1 = 73 samples, "Lid" 70 and "Knob" 10. Without the half, a product
        // just below a whole number would lose a sample.
        ASSERT_EQ(times.size(), static_cast<size_t>((span.mLast - span.mFirst) * 30.0 + 1.5));
        EXPECT_NEAR(times.front(), span.mFirst, 1e-9);
        EXPECT_NEAR(times.back(), span.mLast, 1e-9);
    }
}

TEST_F(KColladaAnimationWriteTest, SamplingReachesTheEndsOfTimeAndStopsAtItsCap)
{
    // The last time that is still finite, one tick below the value that stands for infinity.
    // Stepping past it is what the sampling has to avoid.
    constexpr int64_t kLast = KTime::kInfinite - 1;
    const int64_t twoSeconds = 2 * KTime::kTicksPerSecond;
    constexpr size_t kCap = KRudColladaDocumentWriter::kMaxTransformSamples;
    // The ends of the animation in ticks, and the range in which the number of samples must lie.
    struct Case {
        int64_t mStart;
        int64_t mStop;
        size_t mFewest;
        size_t mMost;
    };
    const Case cases[] = {
        // Two seconds before the last time: every frame, the last one at
        // the end.
        {kLast - twoSeconds, kLast, 61, 61},
        // The whole range: about as many samples as the cap allows, evenly.
        {-kLast, kLast, kCap - 1, kCap},
    };
    for (const Case& c : cases) {
        // Called before each case, so that "Box" of one case is not in the scene of the next.
        Restart();
        KRudNode* node = AddNode("Box");
        // No keys are passed here, because the helper takes them in seconds. A double in seconds
        // need not hit a given tick this far from zero, so the keys are set below from exact
        // ticks.
        KFCurve* curve = Animate(*node, "Lcl Translation", "X", {});
        curve->ReserveKeys(2);
        curve->KeySet(0, KTime(c.mStart), 0.0f, eKFCURVE_INTERPOLATION_LINEAR, eKFCURVE_TANGENT_AUTO);
        curve->KeySet(1, KTime(c.mStop), 1.0f, eKFCURVE_INTERPOLATION_LINEAR, eKFCURVE_TANGENT_AUTO);
        XmlDocument document = WriteAndParse();
        ASSERT_TRUE(document);
        const std::vector<double> times = Numbers(SourceText(document, "Box-Matrix-animation-input"));
        ASSERT_GE(times.size(), c.mFewest);
        ASSERT_LE(times.size(), c.mMost);
        // The ends must be kept however wide the step between samples becomes.
        EXPECT_DOUBLE_EQ(times.front(), KTime(c.mStart).GetSecondDouble());
        EXPECT_DOUBLE_EQ(times.back(), KTime(c.mStop).GetSecondDouble());
        // The warning about a wider step is expected for the whole range, whose upper bound is the
        // cap, and must be absent for the two seconds sampled at full rate.
        EXPECT_EQ(HasMessage("is sampled every"), c.mMost == kCap) << AllMessages();
    }
}

// The sample times alone, for spans and keys whose documents would take
// long to write: from the start to the end, no key and no frame stepped
// over, within the cap.
TEST_F(KColladaAnimationWriteTest, SampleTimesReachTheEndAndEveryKeyWithinTheCap)
{
    constexpr size_t kCap = KRudColladaDocumentWriter::kMaxTransformSamples;
    const KTime frame = Seconds(1.0 / 30.0);
    // One span with its keys, and what the sampling must report about it: mWidened for a step
    // other than the frame, mKeysLeftOut for keys that found no room.
    struct Case {
        const char* mWhat;
        double mStart;
        double mStop;
        // Keys at mFirstKey + k x mKeySpacing, k below mKeys.
        size_t mKeys;
        double mFirstKey;
        double mKeySpacing;
        bool mWidened;
        bool mKeysLeftOut;
    };
    // A span of 4000 seconds has 120000 frames at 30 a second, too many for the cap, so the step
    // must widen. In the third case 20000 keys still fit and must be kept; in the fourth 60000 do
    // not. The first case has keys from 2/24 to 39/24 seconds, inside its ends.
    const Case cases[] = {
        {"24 frames a second, 30 written", 1.0 / 24, 40.0 / 24, 38, 2.0 / 24, 1.0 / 24, false, false},
        {"a whole number of frames", 0.0, 1.0, 0, 0.0, 0.0, false, false},
        {"frames give way to keys", 0.0, 4000.0, 20000, 0.01, 0.2, true, false},
        {"too many keys", 0.0, 4000.0, 60000, 0.001, 1.0 / 60.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Times are computed from the index and not by adding the spacing up, so rounding does not
        // grow along 60000 keys.
        std::vector<KTime> keys;
        for (size_t k = 0; k < c.mKeys; ++k)
            keys.push_back(Seconds(c.mFirstKey + double(k) * c.mKeySpacing));
        const KTime start = Seconds(c.mStart);
        const KTime stop = Seconds(c.mStop);
        const auto samples = KRudColladaDocumentWriter::TransformSampleTimes(start, stop, frame, keys);
        const std::vector<KTime>& times = samples.mTimes;
        ASSERT_FALSE(times.empty());
        EXPECT_EQ(times.front(), start);
        EXPECT_EQ(times.back(), stop);
        EXPECT_LE(times.size(), kCap);
        // The reported step stays equal to the frame unless the cap forces a wider one, so this
        // comparison covers both directions.
        EXPECT_EQ(samples.mStep != frame, c.mWidened);
        EXPECT_EQ(samples.mKeysLeftOut, c.mKeysLeftOut);
        // Keys at 24 frames a second lie a tick off some frames at 30,
        // which give way to them.
        for (size_t i = 1; i < times.size(); ++i) {
            // Neighbours must be more than a tick apart, which also proves that the times ascend.
            ASSERT_GT((times[i] - times[i - 1]).Get(), 1) << i;
            // One tick beyond the step is allowed, because a frame may have given way to a key a
            // tick later. With a step of 10 and a key at 11, the gap from 0 is 11.
            ASSERT_LE((times[i] - times[i - 1]).Get(), samples.mStep.Get() + 1) << i;
        }
        // The search for the keys needs both lists in ascending order. The keys are built that
        // way, and the loop above has shown it for the times.
        if (!c.mKeysLeftOut)
            EXPECT_TRUE(std::includes(times.begin(), times.end(), keys.begin(), keys.end()));
        // Widening must go no further than needed: at most two samples of the cap may stay unused.
        if (c.mWidened)
            EXPECT_GE(times.size(), kCap - 2);
    }
    // A stop before the start gives no samples at all, not a single one or a reversed list.
    EXPECT_TRUE(KRudColladaDocumentWriter::TransformSampleTimes(Seconds(1.0), Seconds(0.5), frame, {}).mTimes.empty());
}

// A reader may take times a tick apart as one, and then keeps one of the
// samples: such times are one sample, the end's, else the key's, else the
// first's. Frames 10 ticks apart from 0 to 30.
TEST_F(KColladaAnimationWriteTest, TimesATickApartAreOneSample)
{
    struct Case {
        const char* mWhat;
        std::vector<int64_t> mKeys;
        std::vector<int64_t> mSamples;
    };
    // Replacing a frame does not shift the ones after it: with a key at 9, frame 10 is dropped and
    // the next sample is still 20. Keys at 1 and 29 lose to the ends 0 and 30. Of 14 and 15 the
    // first stays, and 12 is far enough from 10 for both to remain.
    const Case cases[] = {
        {"a key a tick before a frame", {9}, {0, 9, 20, 30}},
        {"a key a tick after a frame", {11}, {0, 11, 20, 30}},
        {"keys a tick from the ends", {1, 29}, {0, 10, 20, 30}},
        {"keys a tick apart", {14, 15}, {0, 10, 14, 20, 30}},
        {"a key two ticks from a frame", {12}, {0, 10, 12, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::vector<KTime> keys;
        for (const int64_t key : c.mKeys)
            keys.push_back(KTime(key));
        std::vector<int64_t> samples;
        // Built from raw ticks, so that distances of one tick are exact and not subject to
        // rounding from seconds.
        const auto sampled = KRudColladaDocumentWriter::TransformSampleTimes(KTime(0), KTime(30), KTime(10), keys);
        for (const KTime time : sampled.mTimes)
            samples.push_back(time.Get());
        EXPECT_EQ(samples, c.mSamples);
    }
}

// The document holds the animation of the current take: each other take
// that an object has keys in is named in a warning, and the take each
// object plays in the current one (its own of that name, else its default
// one) is not. "Legs" is keyed in "Walk" and "Run", "Head" in its default
// take only, "Arms" in "Walk" and in its default take.
TEST_F(KColladaAnimationWriteTest, TakesLeftOutAreNamed)
{
    struct Case {
        bool mArms;
        std::vector<std::string> mNamed;
    };
    // "Walk" is the current take. "Run" is left out because "Legs" plays "Walk". "Head" has no
    // "Walk" and plays its default take, which therefore goes unnamed, until "Arms" with keys in
    // both takes leaves its own default one out.
    const Case cases[] = {{false, {"Run"}}, {true, {"Default", "Run"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mArms ? "with arms" : "without arms");
        // The cases differ in which nodes exist, so the second needs a scene without those of the
        // first.
        Restart();
        // The node of the name, keyed in each take.
        const auto keyed = [this](const char* name, std::initializer_list<const char*> takes) {
            KRudNode* node = AddNode(name);
            for (const char* take : takes) {
                // The default take is treated as already there; the others have to be created on
                // the node before a curve can be asked for in them.
                if (std::string(take) != "Default")
                    node->CreateTakeNode(take);
                // Asks for the curve node with creation allowed. This comes first because the next
                // line dereferences the curve without a check.
                node->mLclTranslation.GetKFCurveNode(true, take);
                SetKeys(*node->mLclTranslation.GetKFCurve("X", take), {{0.0, 0.0}, {1.0, 1.0}});
            }
        };
        keyed("Legs", {"Walk", "Run"});
        keyed("Head", {"Default"});
        if (c.mArms)
            keyed("Arms", {"Walk", "Default"});
        mScene->SetCurrentTakeName("Walk");
        ASSERT_TRUE(WriteAndParse());
        for (const char* take : {"Walk", "Run", "Default"}) {
            // The name is searched with its quotes, so that a word such as "Default" elsewhere in
            // a message does not count.
            const std::string quoted = std::string("\"") + take + "\"";
            const bool named = std::find(c.mNamed.begin(), c.mNamed.end(), take) != c.mNamed.end();
            const std::vector<std::string> messages = Messages();
            const auto names = [&](const std::string& message) { return message.find(quoted) != std::string::npos; };
            // Exactly one message per take left out, and none for a take that is played. Messages
            // are counted, so a repeated warning fails the test too.
            EXPECT_EQ(std::count_if(messages.begin(), messages.end(), names), named ? 1 : 0)
                << take << ": " << mWriteWarnings;
        }
    }
}

TEST_F(KColladaAnimationWriteTest, AnimatedShapeWeightsAreFractionsAimedAtTheMorphWeights)
{
    KRudNode* node = AddNode("Face");
    KRudMesh* mesh = AddMesh(*node);
    KRudShape* shape = KRudShape::Create(mManager, "");
    // The shape has six control points, as many as are read from the mesh below, and point j of
    // one belongs to point j of the other. Each is moved by 1 along Z, so the shape differs from
    // the mesh.
    shape->InitControlPoints(6);
    for (int j = 0; j < 6; ++j)
        shape->SetControlPointAt(mesh->GetControlPoints()[j] + KRudVector4(0.0, 0.0, 1.0, 0.0), j);
    mesh->AddShape(shape, "Open");
    SetKeys(*mesh->GetShapeChannel(0, true), {{0.0, 0.0}, {1.0, 1.0}});
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    // A weight is addressed by its index in the array of weights, here 0 for the first shape.
    EXPECT_EQ(Attribute(Find(Root(document), "channel"), "target"), "Face-lib-morph-weights(0)");
    EXPECT_EQ(Numbers(SourceText(document, "Face-lib-morph-weights-animation-outputWeight0")),
              (std::vector<double>{0, 1}));

    const std::string path = Path("weights.dae");
    ASSERT_TRUE(Write(mScene, path));
    KRudScene* read = KRudScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(path, read));
    KRudMesh* readMesh = FindNode(read->GetRootNode(), "Face")->GetMesh();
    // The mesh and its one shape are checked before the channel is asked for, since the following
    // lines depend on both.
    ASSERT_TRUE(readMesh && readMesh->GetShapeCount() == 1);
    const KFCurve* curve = readMesh->GetShapeChannel(0);
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->KeyGetCount(), 2);
    EXPECT_FLOAT_EQ(curve->KeyGetValue(0), 0.0f);
    EXPECT_FLOAT_EQ(curve->KeyGetValue(1), 1.0f);
}

TEST_F(KColladaAnimationWriteTest, AnimatedHierarchiesReadBackFrameByFrame)
{
    KRudNode* root = AddNode("Root");
    // The curves mix cubic, linear and constant interpolation along one chain, so an error in a
    // parent's curve also shows in the global transforms of the nodes below it.
    Animate(*root, "Lcl Translation", "X", {{0.0, 0.0}, {1.0, 4.0}}, eKFCURVE_INTERPOLATION_CUBIC);
    Animate(*root, "Lcl Rotation", "Y", {{0.0, 0.0}, {0.5, 30.0}, {1.0, 90.0}}, eKFCURVE_INTERPOLATION_CUBIC);
    KRudNode* arm = AddNode("Arm", root);
    arm->SetDefaultTranslation(KRudVector4(1.0, 0.0, 0.0, 0.0));
    Animate(*arm, "Lcl Rotation", "Z", {{0.0, 0.0}, {1.0, 45.0}});
    KRudNode* hand = AddNode("Hand", arm);
    hand->SetDefaultTranslation(KRudVector4(0.0, 1.0, 0.0, 0.0));
    // The step at 0.25 seconds falls at frame 7.5. Frame 7 must still have the old value and frame
    // 8 the new one, in both forms of the document.
    Animate(*hand, "Lcl Translation", "Z", {{0.0, 0.0}, {0.25, 1.0}, {1.0, -1.0}}, eKFCURVE_INTERPOLATION_CONSTANT);
    // Scaled unevenly at the end of the chain only: the document's
    // transforms compose as whole matrices.
    Animate(*hand, "Lcl Scaling", "Y", {{0.0, 1.0}, {1.0, 2.0}}, eKFCURVE_INTERPOLATION_CUBIC);

    // Evaluated before the first write, so the expected matrices come from the scene as it was
    // built. Frames 0 to 30 give 31 matrices for each node.
    std::map<std::string, std::vector<KRudAffineMatrix>> expected;
    for (const char* name : {"Root", "Arm", "Hand"}) {
        for (int frame = 0; frame <= 30; ++frame)
            expected[name].push_back(FindNode(mScene->GetRootNode(), name)->EvaluateGlobalTransform(Seconds(frame / 30.0)));
    }
    for (bool singleMatrix : {true, false}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "curves");
        SetSwitches(true, singleMatrix);
        const std::string path = Path("animated.dae");
        ASSERT_TRUE(Write(mScene, path));
        // A new scene for each pass, so that nodes read from the first file cannot be found in the
        // second.
        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read));
        for (const auto& node : expected) {
            KRudNode* readNode = FindNode(read->GetRootNode(), node.first);
            ASSERT_TRUE(readNode) << node.first;
            for (int frame = 0; frame <= 30; ++frame) {
                // Global transforms are compared, so the values need not be split into
                // translation, rotation and scaling the same way after reading.
                const KRudAffineMatrix global = readNode->EvaluateGlobalTransform(Seconds(frame / 30.0));
                for (int k = 0; k < 16; ++k)
                    ASSERT_NEAR(global.Data()[k], node.second[frame].Data()[k], 1e-4)
                        << node.first << " frame " << frame << " element " << k;
            }
        }
    }
}

// A file keyed at 24 frames a second, from its first frame to its 40th,
// written at 30: its span is no whole number of periods and most keys lie
// between samples. Every node is where the scene has it at each key and at
// the span's end, whether it is placed by its values alone or by pivots
// that the single matrices bake.
TEST_F(KColladaAnimationWriteTest, SampledMatricesHoldEveryKeyAndTheEndOfTheSpan)
{
    // From 1/24 to 40/24 seconds the span is 39/24 = 1.625 seconds, or 48.75 periods at 30 frames
    // a second. Sampling by whole frames alone would miss the end.
    std::vector<double> keyTimes;
    for (int frame = 1; frame <= 40; ++frame)
        keyTimes.push_back(frame / 24.0);
    // Keys of a curve that turns at every key: no straight line through
    // samples between them meets it.
    const auto keys = [&](double scale, double phase) {
        std::vector<std::pair<double, double>> values;
        // A sine with a tenth of the scale added at odd keys. With a scale of 60, every second key
        // lies 6 higher than the sine, which makes the curve zigzag.
        for (size_t k = 0; k < keyTimes.size(); ++k)
            values.emplace_back(keyTimes[k], scale * std::sin(3.0 * keyTimes[k] + phase) + (k % 2 ? 0.1 : 0.0) * scale);
        return values;
    };
    KRudNode* hips = AddNode("Hips");
    Animate(*hips, "Lcl Translation", "X", keys(4.0, 0.0), eKFCURVE_INTERPOLATION_CUBIC);
    Animate(*hips, "Lcl Rotation", "Y", keys(60.0, 1.0), eKFCURVE_INTERPOLATION_CUBIC);
    KRudNode* leg = AddNode("Leg", hips);
    leg->SetDefaultTranslation(KRudVector4(0.0, -2.0, 0.0, 0.0));
    Animate(*leg, "Lcl Rotation", "X", keys(45.0, 2.0), eKFCURVE_INTERPOLATION_CUBIC);
    KRudNode* foot = AddNode("Foot", leg);
    foot->SetDefaultTranslation(KRudVector4(0.0, -2.0, 0.5, 0.0));
    foot->SetRotationActive(true);
    foot->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 0.0, 30.0, 0.0));
    foot->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(0.0, 0.25, 0.0, 0.0));
    Animate(*foot, "Lcl Rotation", "Z", keys(30.0, 3.0), eKFCURVE_INTERPOLATION_CUBIC);
    // Scaled unevenly at the end of the chain only: the document's matrices
    // hold no shear.
    std::vector<std::pair<double, double>> scaling = keys(0.2, 0.5);
    for (auto& key : scaling)
        key.second += 1.0;
    Animate(*foot, "Lcl Scaling", "Y", scaling);

    // Expected and read transforms are both evaluated at these same times, the keys themselves and
    // not the frames written.
    std::vector<KTime> times;
    for (double seconds : keyTimes)
        times.push_back(Seconds(seconds));
    const char* const names[] = {"Hips", "Leg", "Foot"};
    std::map<std::string, std::vector<KRudAffineMatrix>> expected;
    for (const char* name : names) {
        // Taken before the write, so that nothing the writer does to the scene can enter the
        // expected values.
        for (const KTime& time : times)
            expected[name].push_back(FindNode(mScene->GetRootNode(), name)->EvaluateGlobalTransform(time));
    }
    const std::string path = Path("keyed.dae");
    ASSERT_TRUE(Write(mScene, path));
    KRudScene* read = KRudScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(path, read));
    for (const char* name : names) {
        KRudNode* readNode = FindNode(read->GetRootNode(), name);
        ASSERT_TRUE(readNode) << name;
        for (size_t k = 0; k < times.size(); ++k) {
            const KRudAffineMatrix& want = expected[name][k];
            const KRudAffineMatrix got = readNode->EvaluateGlobalTransform(times[k]);
            // The tolerance grows with the largest element of the expected matrix but never falls
            // below 1e-5. A matrix whose largest element is 4 may differ by 4e-5.
            double size = 1.0;
            for (int e = 0; e < 16; ++e)
                size = std::max(size, std::fabs(want.Data()[e]));
            for (int e = 0; e < 16; ++e)
                ASSERT_NEAR(got.Data()[e], want.Data()[e], 1e-5 * size)
                    << name << " at " << keyTimes[k] << " s, element " << e;
        }
    }
}

TEST_F(KColladaAnimationWriteTest, LightAndCameraValuesReadBackAtTheirKeys)
{
    KRudLight* light = KRudLight::Create(mManager, "");
    Put(light->LightType, int(KRudLight::eSPOT));
    AddNode("Lamp")->SetNodeAttribute(light);
    Animate(*light, "Intensity", nullptr, {{0.0, 100.0}, {0.5, 20.0}, {1.0, 50.0}});
    KRudCamera* focal = KRudCamera::Create(mManager, "");
    // In this mode the camera is driven by its focal length, which the document cannot hold as
    // such: the curve is converted to an angle on the way out. The other camera is animated by its
    // angle directly.
    focal->SetApertureMode(KRudCamera::eFOCAL_LENGTH);
    AddNode("Eye")->SetNodeAttribute(focal);
    Animate(*focal, "FocalLength", nullptr, {{0.0, 35.0}, {1.0, 50.0}});
    KRudCamera* vertical = KRudCamera::Create(mManager, "");
    vertical->SetApertureMode(KRudCamera::eVERTICAL);
    AddNode("Tall")->SetNodeAttribute(vertical);
    Animate(*vertical, "FieldOfView", nullptr, {{0.0, 40.0}, {1.0, 60.0}});

    for (bool singleMatrix : {true, false}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "curves");
        SetSwitches(true, singleMatrix);
        const std::string path = Path("lens.dae");
        ASSERT_TRUE(Write(mScene, path));
        XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
        ASSERT_TRUE(document);
        // The focal length mode's element holds the horizontal angle.
        std::vector<std::string> targets;
        // Collects the targets in document order, which follows the order in which the nodes were
        // added. The list is the same for both forms, as these values are not part of a node's
        // matrix.
        for (xmlNode* animation : Children(Find(Root(document), "library_animations")))
            for (xmlNode* curve : Children(animation))
                targets.push_back(Attribute(Find(curve, "channel"), "target"));
        EXPECT_EQ(targets, (std::vector<std::string>{"Lamp-lib/intensity", "Eye-lib/xfov", "Tall-lib/yfov"}));

        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read));
        // The assertions inside leave only this lambda, so after a failure the calls that follow
        // still run and report their own nodes.
        const auto expectKeys = [&](const char* node, const char* property, std::vector<double> values) {
            KRudNodeAttribute* attribute = FindNode(read->GetRootNode(), node)->GetNodeAttribute();
            // The curve is looked up in the take that is current in the scene read, where the
            // reader has put the keys.
            KFCurve* curve = attribute->FindProperty(property).GetKFCurve(nullptr, read->GetCurrentTakeName());
            ASSERT_TRUE(curve) << node;
            ASSERT_EQ(curve->KeyGetCount(), int(values.size())) << node;
            for (int key = 0; key < curve->KeyGetCount(); ++key)
                EXPECT_NEAR(curve->KeyGetValue(key), values[size_t(key)], 1e-4) << node << " key " << key;
        };
        // The fractions of the document must be percent again, so 0.2 in the file is 20 here.
        expectKeys("Lamp", "Intensity", {100.0, 20.0, 50.0});
        // The focal camera returns with an animated angle instead of a focal length. The expected
        // angles come from the original camera's own conversion of 35 and 50.
        expectKeys("Eye", "FieldOfView", {focal->ComputeFieldOfView(35.0), focal->ComputeFieldOfView(50.0)});
        expectKeys("Tall", "FieldOfView", {40.0, 60.0});
        // The conversion of the focal length is announced once, and the light and the vertical
        // camera add no message of their own.
        EXPECT_EQ(Messages(), std::vector<std::string>{"Warning: Camera Focal Length converted to Field Of View"});
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
