// A scene's cameras through every RUD writer and back: the camera switcher
// comes back as the scene's, its keys picking the cameras they picked in
// whatever order its camera names list them, and the producer cameras keep
// the settings the file holds of them, the others named in warnings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "tests/formats/rud/krudfourformstrip.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

constexpr char kTake[] = "Cut";

// The names of the nodes of the switcher's "Camera Index" values in the
// take, the curve's default first: a value counts the scene's cameras.
std::vector<std::string> Picked(KRudScene& scene, KRudCameraSwitcher& switcher)
{
    KArrayTemplate<KRudNode*> cameras;
    scene.FillNodeArrayByAttributeClass(cameras, KRudCamera::ClassId, false);
    std::vector<std::string> picked;
    const auto add = [&](float value) {
        const int index = int(value) - 1;
        picked.push_back(index >= 0 && index < cameras.GetCount() ? cameras[index]->GetName() : "none");
    };
    KFCurve* picks = switcher.FindProperty("Camera Index").GetKFCurve(nullptr, kTake);
    if (!picks)
        return picked;
    add(picks->GetValue());
    for (int key = 0; key < picks->KeyGetCount(); ++key)
        add(picks->KeyGetValue(key));
    return picked;
}

std::vector<std::string> CameraNames(const KRudCameraSwitcher& switcher)
{
    std::vector<std::string> names;
    for (int i = 0; i < switcher.GetCameraNameCount(); ++i)
        names.emplace_back(switcher.GetCameraName(i));
    return names;
}

// The properties of from whose values to does not have, by name; objects
// and the scaling minimum (the file holds the limits' records, which begin
// at 1 for every node) aside.
std::vector<std::string> ValuesNotKept(const KRudObject& from, const KRudObject& to)
{
    std::vector<std::string> lost;
    const KRudProperty root(from.GetRootProperty());
    for (KRudProperty property = root.GetFirstDescendent(); property.IsValid();
         property = root.GetNextDescendent(property)) {
        const KString name = property.GetHierarchicalName();
        if (property.GetPropertyDataType().GetType() == eRUD_REFERENCE || name == "ScalingMin")
            continue;
        if (!property.CompareValue(to.FindPropertyHierarchical(name.Buffer())))
            lost.emplace_back(std::string(from.GetName()) + " " + name.Buffer());
    }
    return lost;
}

class KRudCamerasRoundTrip : public KRudFourFormsTrip {};

// A switcher over cameras "A", "B" and "C" (their nodes' names, in the
// scene's order), whose attributes bear the names given ("" for their
// nodes'), listing camera names in another order or leaving some out; its
// curve picks cameras by their numbers in the scene, default value first.
struct KSwitcherCase {
    const char* mName;
    std::vector<const char*> mAttributes;
    std::vector<const char*> mListed;
    std::vector<float> mPicks;
    // Read back from RUD 6 files.
    std::vector<std::string> mPicked;
    std::vector<std::string> mNames;
    const char* mWarning;
};

const KSwitcherCase kSwitcherCases[] = {
    {"ListedInAnotherOrderOneLeftOut", {"", "", ""}, {"C", "A"}, {3.0f, 1.0f, 2.0f, 3.0f},
     {"C", "A", "B", "C"}, {"C", "A", "B"}, "camera \"B\", which its camera names do not list"},
    // No name tells the second camera from the first.
    {"TwoCamerasBearOneName", {"Lens", "Lens", "Wide"}, {"Wide", "Lens"}, {2.0f, 1.0f, 2.0f, 3.0f},
     {"A", "A", "A", "C"}, {"Wide", "Lens"}, "camera \"B\" by the name \"Lens\", which an earlier camera bears"},
};

TEST_P(KRudCamerasRoundTrip, TheSwitcherComesBackPickingTheCamerasItPicked)
{
    for (const KSwitcherCase& row : kSwitcherCases) {
        SCOPED_TRACE(row.mName);
        mSource->Clear();
        KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, "");
        AddNode(mManager, mSource->GetRootNode(), "Switch", switcher);
        mSource->GetGlobalCameraSettings().SetCameraSwitcher(switcher);
        const char* const cameras[] = {"A", "B", "C"};
        for (int c = 0; c < 3; ++c)
            AddNode(mManager, mSource->GetRootNode(), cameras[c], KRudCamera::Create(mManager, row.mAttributes[c]));
        for (const char* name : row.mListed)
            switcher->AddCameraName(name);
        KFCurve* picks = Animate(*switcher, "Camera Index", kTake, nullptr, {});
        ASSERT_TRUE(picks);
        picks->SetValue(row.mPicks[0]);
        for (size_t k = 1; k < row.mPicks.size(); ++k) {
            const double seconds = double(k);
            picks->KeyAdd(kfcurvetest::Seconds(seconds),
                          kfcurvetest::MakeKey({seconds, row.mPicks[k], eKFCURVE_INTERPOLATION_CONSTANT, 0}));
        }
        KRudTakeInfo cut;
        cut.mName = kTake;
        ASSERT_TRUE(mSource->SetTakeInfo(cut));
        const std::vector<std::string> picked = Picked(*mSource, *switcher);
        const std::vector<std::string> listed(row.mListed.begin(), row.mListed.end());
        ASSERT_TRUE(WriteAndRead(row.mName));
        // The write left the scene as it was.
        EXPECT_EQ(CameraNames(*switcher), listed);
        EXPECT_EQ(Picked(*mSource, *switcher), picked);

        KRudCameraSwitcher* read = mScene->GetGlobalCameraSettings().GetCameraSwitcher();
        ASSERT_TRUE(read);
        ASSERT_TRUE(read->GetNode());
        EXPECT_EQ(read->GetNode(), Read("Switch"));
        EXPECT_EQ(read->GetNode()->GetParent(), mScene->GetRootNode());
        if (GetParam().mVersion == 5) {
            // RUD 5 files keep neither its names nor the animation of an
            // attribute, and say so.
            EXPECT_THAT(mWriteWarnings, HasSubstr("\"Camera Index\""));
            continue;
        }
        EXPECT_EQ(Picked(*mScene, *read), row.mPicked);
        EXPECT_EQ(CameraNames(*read), row.mNames);
        EXPECT_THAT(mWriteWarnings, HasSubstr(row.mWarning));
    }
}

// The settings of the producer camera of that name that the writer's
// warnings name as left out, as ValuesNotKept names them.
std::vector<std::string> WarnedLeftOut(const std::string& warnings, const std::string& producer)
{
    std::vector<std::string> named;
    const std::string head = "\"" + producer + "\" has settings ";
    const size_t line = warnings.find(head);
    if (line == std::string::npos)
        return named;
    const size_t end = warnings.find('\n', line);
    for (size_t open = warnings.find(':', line); (open = warnings.find('"', open + 1)) < end;) {
        const size_t close = warnings.find('"', open + 1);
        named.push_back(producer + " " + warnings.substr(open + 1, close - open - 1));
        open = close;
    }
    return named;
}

// What RUD 5 files do not keep of a producer camera (its film offsets and
// rolls, plates, magnifier, focal length ...) and of its node.
const char* const kRud5LeavesOut[] = {
    "Motion Blur Intensity", "FilmOffsetX",        "FilmOffsetY",          "FilmAspectRatio",
    "PreScale",              "FilmTranslateX",     "FilmTranslateY",       "FilmRollPivotX",
    "FilmRollPivotY",        "FilmRollValue",      "FocalLength",          "FrontPlaneDistance",
    "BackPlaneRotation",     "Foreground Opacity", "FrontPlaneRotation",   "SafeAreaAspectRatio",
    "2D Magnifier Zoom",     "2D Magnifier X",     "2D Magnifier Y",       "Lcl Translation",
    "Lcl Rotation"};

// A new scene's producer cameras write without a warning. Every value of
// every producer camera and of its node, changed, comes back from RUD 6
// files; from RUD 5 files each one the file holds comes back and the
// others are named in a warning of their camera, as is a background.
TEST_P(KRudCamerasRoundTrip, TheProducerCamerasKeepTheirSettings)
{
    ASSERT_TRUE(WriteAndRead("new"));
    EXPECT_THAT(mWriteWarnings, Not(HasSubstr("\"Producer ")));

    KRudGlobalCameraSettings& cameras = mSource->GetGlobalCameraSettings();
    const bool rud5 = GetParam().mVersion == 5;
    for (int p = 0; p < kRudProducerCameraCount; ++p) {
        KRudCamera& camera = *KRudFindProducerCamera(cameras, kRudProducerCameraNames[p]);
        const KRudProperty root(camera.GetRootProperty());
        for (KRudProperty property = root.GetFirstDescendent(); property.IsValid();
             property = root.GetNextDescendent(property)) {
            double value = 0.0;
            if (property.GetPropertyDataType().GetType() == eRUD_NUMBER && property.Get(&value, eRUD_NUMBER)) {
                value = value * 0.75 + 1.0 + p;
                property.Set(&value, eRUD_NUMBER);
            }
        }
        const rudDouble3 moved{{5.0 + p, -6.0, 7.5}};
        camera.GetNode()->mLclTranslation.Set(&moved, eRUD_VECTOR);
        camera.GetNode()->mLclRotation.Set(&moved, eRUD_VECTOR);
    }
    const double fieldOfView = 33.0;
    cameras.GetCameraProducerPerspective()->mFieldOfView.Set(&fieldOfView, eRUD_NUMBER);
    if (rud5)
        cameras.GetCameraProducerTop()->SetBackgroundFileName("sky.png");
    ASSERT_TRUE(WriteAndRead("producers"));

    KRudGlobalCameraSettings& read = mScene->GetGlobalCameraSettings();
    EXPECT_EQ(read.GetCameraProducerPerspective()->mFieldOfView.Get(), 33.0);
    for (const char* name : kRudProducerCameraNames) {
        SCOPED_TRACE(name);
        const KRudCamera& from = *KRudFindProducerCamera(cameras, name);
        const KRudCamera& to = *KRudFindProducerCamera(read, name);
        std::vector<std::string> lost = ValuesNotKept(from, to);
        for (std::string& value : ValuesNotKept(*from.GetNode(), *to.GetNode()))
            lost.push_back(std::move(value));
        std::vector<std::string> leftOut;
        for (const char* setting : kRud5LeavesOut)
            leftOut.push_back(std::string(name) + " " + setting);
        if (!rud5)
            leftOut.clear();
        EXPECT_THAT(lost, UnorderedElementsAreArray(leftOut));
        EXPECT_THAT(WarnedLeftOut(mWriteWarnings, name), UnorderedElementsAreArray(leftOut));
    }
    if (rud5) {
        EXPECT_THAT(mWriteWarnings, HasSubstr("\"Producer Top\" has its background left out"));
    }
}

// What a trip keeps of a scene: its nodes' names, each with its parent's,
// and values of the producer cameras (with their nodes' places where the
// file keeps them).
struct KTripState {
    std::vector<std::string> mNodes;
    std::vector<std::string> mProducers;
    std::string mDefaultCamera;
};

KTripState TripState(KRudScene& scene, bool withPlaces)
{
    KTripState state;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&scene); ++i) {
        const KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&scene, i);
        state.mNodes.push_back(std::string(node->GetName()) + " in " +
                               (node->GetParent() ? node->GetParent()->GetName() : "nothing"));
    }
    std::sort(state.mNodes.begin(), state.mNodes.end());
    state.mNodes.push_back("cameras " + std::to_string(KRudObject::GetSrcObjectCount<KRudCamera>(&scene)));
    KRudGlobalCameraSettings& cameras = scene.GetGlobalCameraSettings();
    state.mDefaultCamera = cameras.GetDefaultCamera();
    for (const char* name : kRudProducerCameraNames) {
        const KRudCamera* camera = KRudFindProducerCamera(cameras, name);
        if (!camera || !camera->GetNode()) {
            state.mProducers.push_back(std::string(name) + " missing");
            continue;
        }
        std::string values = std::string(name) + " " + std::to_string(camera->mFieldOfView.Get()) + " " +
                             std::to_string(camera->mOrthoZoom.Get());
        const rudDouble3 place = camera->GetNode()->mLclTranslation.Get();
        if (withPlaces)
            values += " at " + std::to_string(place[0]) + " " + std::to_string(place[2]);
        state.mProducers.push_back(values);
    }
    return state;
}

// A file read and written back again and again holds the same objects and
// does not grow: the file's producer cameras reach the camera settings
// once, and a node the user named like one stays the user's.
TEST_P(KRudCamerasRoundTrip, RepeatedTripsKeepTheNodesTheSettingsAndTheFileSize)
{
    KRudNode* root = mSource->GetRootNode();
    AddNode(mManager, root, "Box");
    AddNode(mManager, root, "Lens", KRudCamera::Create(mManager, ""));
    KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, "");
    AddNode(mManager, root, "Switch", switcher);
    mSource->GetGlobalCameraSettings().SetCameraSwitcher(switcher);
    switcher->AddCameraName("Lens");
    KRudGlobalCameraSettings& cameras = mSource->GetGlobalCameraSettings();
    ASSERT_TRUE(cameras.SetDefaultCamera("Lens"));
    KRudCamera* own = KRudCamera::Create(mManager, "");
    own->SetNearPlane(7.5);
    AddNode(mManager, root, "Producer Top", own);
    const double view = 33.0;
    cameras.GetCameraProducerPerspective()->mFieldOfView.Set(&view, eRUD_NUMBER);
    const double zoom = 2.5;
    cameras.GetCameraProducerTop()->mOrthoZoom.Set(&zoom, eRUD_NUMBER);
    const rudDouble3 moved{{12.0, 4000.0, -3.0}};
    cameras.GetCameraProducerTop()->GetNode()->mLclTranslation.Set(&moved, eRUD_VECTOR);
    // RUD 5 files keep no producer camera's place.
    const bool withPlaces = GetParam().mVersion == 6;
    const KTripState held = TripState(*mSource, withPlaces);
    ASSERT_EQ(held.mNodes.size(), 6u);
    EXPECT_EQ(held.mNodes.back(), "cameras 2");

    std::vector<uintmax_t> sizes;
    for (int trip = 1; trip <= 3; ++trip) {
        SCOPED_TRACE("trip " + std::to_string(trip));
        ASSERT_TRUE(WriteAndRead(("trip" + std::to_string(trip)).c_str()));
        sizes.push_back(std::filesystem::file_size(mPaths.back()));
        const KTripState read = TripState(*mScene, withPlaces);
        EXPECT_EQ(read.mNodes, held.mNodes);
        EXPECT_EQ(read.mProducers, held.mProducers);
        EXPECT_EQ(read.mDefaultCamera, held.mDefaultCamera);
        const KRudNode* user = Read("Producer Top");
        KRudGlobalCameraSettings& readCameras = mScene->GetGlobalCameraSettings();
        ASSERT_TRUE(user && user->GetCamera());
        EXPECT_EQ(user->GetCamera()->GetNearPlane(), 7.5);
        EXPECT_NE(user, readCameras.GetCameraProducerTop()->GetNode());
        ASSERT_TRUE(readCameras.GetCameraSwitcher());
        EXPECT_EQ(readCameras.GetCameraSwitcher()->GetNode(), Read("Switch"));
        // The scene read is the next trip's source.
        std::swap(mSource, mScene);
    }
    // A scene read names the file it came from in its information, which
    // RUD 6 files keep: the files written from read scenes are alike. The
    // ASCII forms write the creation time's numbers in as many digits as
    // they have, up to 7 more or fewer.
    const bool ascii = std::string(GetParam().mName).find("ascii") != std::string::npos;
    const double stampDigits = ascii ? 7.0 : 0.0;
    EXPECT_NEAR(double(sizes[2]), double(sizes[1]), stampDigits);
    if (GetParam().mVersion == 5) {
        EXPECT_NEAR(double(sizes[1]), double(sizes[0]), stampDigits);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, KRudCamerasRoundTrip, ::testing::ValuesIn(kFourForms), FourFormName);

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
