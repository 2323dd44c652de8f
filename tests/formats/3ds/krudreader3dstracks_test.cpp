// Our reader's curves against lib3ds, an independent reader, evaluating
// the same keyframer tracks: at the keys and between them, for files our
// writer makes of animated nodes and for hand-made tracks of every spline
// value, with and without the key reducer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "tests/formats/3ds/k3dslib3ds.h"
#include "tests/formats/3ds/k3dsreadfiles.h"
#include "tests/formats/3ds/krudwriter3dstest.h"

namespace rudsdk_20102 {
namespace {

constexpr double kTolerance = 1e-4;

KTime Frame(int frame) { return KTime(frame * (KTime::kTicksPerSecond / 30)); }

class Tracks3dsTest : public Writer3dsTest {
protected:
    // Our reading of the file and lib3ds's place the mesh of that name
    // alike at each frame, and, with a scene node given, where that node
    // puts its own mesh.
    void ExpectPlacedAlike(const std::string& path, const char* name, const std::vector<int>& frames,
                           KRudNode* scene = nullptr)
    {
        const std::unique_ptr<Lib3dsFile, FreeLib3dsFile> peer(lib3ds_file_load(path.c_str()));
        ASSERT_NE(peer, nullptr);
        KRudNode* ours = ReadBack(path)->FindNodeByName(KString(name));
        ASSERT_NE(ours, nullptr);
        for (int frame : frames) {
            SCOPED_TRACE(frame);
            const KPlaces placed = Lib3dsPlacesAt(*peer, name, float(frame));
            ASSERT_FALSE(placed.empty());
            EXPECT_TRUE(SamePlaces(InFileAxes(WorldPointsAt(*ours, Frame(frame))), placed, kTolerance));
            if (scene)
                EXPECT_TRUE(SamePlaces(InFileAxes(WorldPointsAt(*scene, Frame(frame))), placed, kTolerance));
        }
    }

    static inline const std::vector<int> kFrames = {0, 15, 30, 45, 60, 75, 90};
    // A marker about 3 units across.
    static inline const KPoints kMarker = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}};
    static inline const KPolygons kMarkerFaces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};
};

// Every channel of translation, rotation and scaling keyed, from start
// seconds on, with the interpolation given.
void AnimateAll(KRudNode& node, double start, uint32_t interpolation)
{
    const std::vector<std::pair<const char*, std::vector<std::pair<double, double>>>> channels = {
        {"Lcl Translation", {{0.0, 0.0}, {1.0, 2.0}, {2.0, -1.0}, {3.0, 3.0}, {4.0, 0.5}}},
        {"Lcl Rotation", {{0.0, 10.0}, {1.0, 80.0}, {2.0, 150.0}, {4.0, 20.0}}},
        {"Lcl Scaling", {{0.0, 1.0}, {2.0, 2.0}, {4.0, 0.5}}}};
    const char* const axes[3] = {"X", "Y", "Z"};
    for (const auto& [property, keys] : channels) {
        for (int axis = 0; axis < 3; ++axis) {
            KRudProperty found = node.FindProperty(property);
            found.GetKFCurveNode(true);
            KFCurve* curve = found.GetKFCurveOfCurrentTake(axes[axis]);
            for (const auto& [seconds, value] : keys) {
                const int key = curve->KeyAppendFast(
                    KTime(static_cast<int64_t>((start + seconds + 0.25 * axis) * KTime::kTicksPerSecond)),
                    static_cast<float>(value * (1.0 + 0.5 * axis)));
                curve->KeyGet(key).SetInterpolation(interpolation);
            }
        }
    }
}

TEST_F(Tracks3dsTest, OurReaderMovesWrittenNodesAsLib3dsAndTheSceneDo)
{
    const struct {
        const char* mName;
        double mStart;  // seconds
        uint32_t mInterpolation;
    } cases[] = {{"linear keys", 0.0, eKFCURVE_INTERPOLATION_LINEAR},
                 {"constant keys", 0.0, eKFCURVE_INTERPOLATION_CONSTANT},
                 {"cubic keys", 0.0, eKFCURVE_INTERPOLATION_CUBIC},
                 {"a take from 2 s to 6 s", 2.0, eKFCURVE_INTERPOLATION_CUBIC}};
    for (const auto& c : cases) {
        for (bool filter : {false, true}) {
            SCOPED_TRACE(std::string(c.mName) + (filter ? ", reduced" : ""));
            mScene->Clear();
            KRudNode* node = MeshNode("Mark", kMarker, kMarkerFaces)->GetNode();
            AnimateAll(*node, c.mStart, c.mInterpolation);
            SetOption("Import", "Filter", filter);
            const std::string path = mFolder.Path("written.3ds");
            ASSERT_TRUE(Write3ds(path));
            std::vector<int> frames = kFrames;
            frames.insert(frames.end(), {7, 31, 61, 89, 150, 181});
            ExpectPlacedAlike(path, "Mark", frames, node);
        }
    }
}

// A key at frame with all three spline values.
KeyHeader3ds SplineKey(uint32_t frame, float tension, float continuity, float bias)
{
    return KeyHeader3ds{frame, eKEY3DS_TENSION | eKEY3DS_CONTINUITY | eKEY3DS_BIAS, tension, continuity, bias, 0, 0};
}

// Keys at uneven frames from first on, with every spline value, and
// rotation keys each about another axis, the last more than half a turn.
void PutSplineNode(Database3ds* database, uint32_t first)
{
    ObjectMotion3ds* motion = nullptr;
    InitObjectMotion3ds(&motion, 4, 4, 3, 0, 0);
    SetName3ds(motion->mName, "OBJ");
    const float splines[4][3] = {{0, 0, 0}, {0.5f, -0.3f, 0.2f}, {-0.4f, 0.6f, -0.5f}, {0.3f, 0.1f, 0.9f}};
    const uint32_t positionFrames[4] = {0, 20, 30, 90};
    const Point3ds positions[4] = {{0, 0, 0}, {3, 1, 0}, {2, -2, 1}, {5, 5, 5}};
    const uint32_t rotationFrames[4] = {0, 30, 45, 90};
    const RotKey3ds turns[4] = {{0.3f, 0, 0, 1}, {1.2f, 1, 0, 0}, {2.5f, 0, 1, 1}, {4.0f, 1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        const float* s = splines[i];
        const float* r = splines[3 - i];
        motion->mPosition.mKeys[i] = SplineKey(first + positionFrames[i], s[0], s[1], s[2]);
        motion->mPosition.mValues[i] = positions[i];
        motion->mRotation.mKeys[i] = SplineKey(first + rotationFrames[i], r[0], r[1], r[2]);
        motion->mRotation.mValues[i] = turns[i];
    }
    const uint32_t scaleFrames[3] = {0, 40, 90};
    const Point3ds scales[3] = {{1, 1, 1}, {2, 1, 0.5f}, {1, 3, 1}};
    for (int i = 0; i < 3; ++i) {
        motion->mScale.mKeys[i] = SplineKey(first + scaleFrames[i], splines[i][0], splines[i][1], splines[i][2]);
        motion->mScale.mValues[i] = scales[i];
    }
    PutObjectMotion3ds(database, motion);
    ReleaseObjectMotion3ds(&motion);
}

TEST_F(Tracks3dsTest, SplineKeysOfEverySortGiveLib3dsPlacesAtAndBetweenKeys)
{
    k3dstest::MeshRecipe mesh;
    mesh.mName = "OBJ";
    mesh.mVertices = {{1, 2, 3}, {2, 2, 3}, {1, 4, 3}, {1, 2, 6}};
    mesh.mFaces = {{0, 1, 2, 0}, {0, 1, 3, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}};
    SetOption("Import", "Rescaling", false);
    // Before its first key lib3ds holds a track's last value, where the
    // keyframer and our reader hold its first: frames from the first key.
    for (const uint32_t first : {0u, 60u}) {
        for (bool filter : {false, true}) {
            SCOPED_TRACE(std::to_string(first) + (filter ? ", reduced" : ""));
            k3dstest::FileBuilder file;
            file.Mesh(mesh);
            PutSplineNode(file.Database(), first);
            const std::string path = mFolder.Path("splines.3ds");
            ASSERT_TRUE(file.Write(path));
            SetOption("Import", "Filter", filter);
            std::vector<int> frames;
            for (int frame = 0; frame <= 100; frame += 3)
                frames.push_back(int(first) + frame);
            ExpectPlacedAlike(path, "OBJ", frames);
        }
    }
}

TEST_F(Tracks3dsTest, ATakeThatStartsLateReadsBackWithItsTimes)
{
    k3dstest::FileBuilder file;
    file.Mesh(k3dstest::Cube("OBJ"));
    PutSplineNode(file.Database(), 60);
    const std::string path = mFolder.Path("late.3ds");
    ASSERT_TRUE(file.Write(path));
    KRudScene* back = ReadBack(path);
    const KRudTakeInfo* take = back->GetTakeInfo(KString("Take 001"));
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->mLocalTimeSpan.mStart.Get(), Frame(60).Get());
    EXPECT_EQ(take->mLocalTimeSpan.mStop.Get(), Frame(150).Get());
    KRudNode* node = back->FindNodeByName(KString("OBJ"));
    ASSERT_NE(node, nullptr);
    for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
        SCOPED_TRACE(property);
        const KFCurve* x = node->FindProperty(property).GetKFCurveOfCurrentTake("X");
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->KeyGetTime(0).Get(), Frame(60).Get());
        EXPECT_EQ(x->KeyGetTime(x->KeyGetCount() - 1).Get(), Frame(150).Get());
    }
}

TEST_F(Tracks3dsTest, TheKeyReducerDropsOnlyKeysTheCurvesDoNotNeed)
{
    // Our writer keys every frame: a straight move needs its ends alone.
    KRudNode* node = MeshNode("Mark", kMarker, kMarkerFaces)->GetNode();
    for (const char* axis : {"X", "Y", "Z"}) {
        KFCurve* curve = Animate(*node, "Lcl Translation", axis, {{0.0, 0.0}, {3.0, 6.0}});
        for (int key = 0; key < curve->KeyGetCount(); ++key)
            curve->KeyGet(key).SetInterpolation(eKFCURVE_INTERPOLATION_LINEAR);
    }
    const std::string path = mFolder.Path("straight.3ds");
    ASSERT_TRUE(Write3ds(path));
    SetOption("Import", "Filter", true);
    KRudNode* back = ReadBack(path)->FindNodeByName(KString("Mark"));
    ASSERT_NE(back, nullptr);
    const KFCurve* x = back->FindProperty("Lcl Translation").GetKFCurveOfCurrentTake("X");
    ASSERT_NE(x, nullptr);
    EXPECT_LE(x->KeyGetCount(), 3);
    ExpectPlacedAlike(path, "Mark", kFrames, node);
}

}  // namespace
}  // namespace rudsdk_20102
