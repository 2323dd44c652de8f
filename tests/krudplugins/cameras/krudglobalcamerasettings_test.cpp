/*
 * Checks the settings that hold a default camera name, a viewing mode, seven producer cameras with
 * a node each, and a camera switcher. The table kProducers gives the expected state of each
 * producer camera, and ExpectProducerDefaults compares a settings object with it after
 * construction, after a restore and after a scene clear. Settings made without a manager have no
 * producer cameras, and the tests use them for the name rules and for the cases where a slot is
 * missing. Node counts taken from the manager show whether cameras and switchers take their nodes
 * with them when they go. The last test compares the properties, ids and node order of the cameras
 * before and after a clear.
 */
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

TEST(KRudGlobalCameraSettings, DefaultCameraMustBeAKnownName)
{
    KRudGlobalCameraSettings settings;
    EXPECT_STREQ(settings.GetDefaultCamera(), "");
    EXPECT_EQ(settings.GetDefaultViewingMode(), 0);

    EXPECT_FALSE(settings.SetDefaultCamera(nullptr));
    EXPECT_EQ(settings.GetError().GetLastErrorID(), KRudGlobalCameraSettings::eNULL_PARAMETER);
    EXPECT_STREQ(settings.GetError().GetLastErrorString(), "Null parameter.");

    // The switcher's name is accepted next to the seven producer names. It comes last because the
    // loop below expects it to be the name still held.
    for (const char* name :
         {"Producer Perspective", "Producer Top", "Producer Bottom", "Producer Front",
          "Producer Back", "Producer Right", "Producer Left", "Camera Switcher"}) {
        EXPECT_TRUE(settings.SetDefaultCamera(name)) << name;
        EXPECT_STREQ(settings.GetDefaultCamera(), name);
    }
    // The comparison is exact: a different case, a trailing space or a mere part of a name is
    // refused. So is the empty string, although a new object starts out with it.
    for (const char* name : {"producer top", "Producer Top ", "", "Camera"}) {
        EXPECT_FALSE(settings.SetDefaultCamera(name)) << name;
        EXPECT_EQ(settings.GetError().GetLastErrorID(),
                  KRudGlobalCameraSettings::eUNKNOWN_CAMERA_NAME);
        EXPECT_STREQ(settings.GetError().GetLastErrorString(), "Unknown camera name.");
        // A refused name leaves the last accepted one in place.
        EXPECT_STREQ(settings.GetDefaultCamera(), "Camera Switcher");
    }
}

TEST(KRudGlobalCameraSettings, AssignmentAndRestore)
{
    KRudGlobalCameraSettings source;
    ASSERT_TRUE(source.SetDefaultCamera("Producer Top"));
    source.SetDefaultViewingMode(2);
    KRudGlobalCameraSettings target;
    target = source;
    EXPECT_STREQ(target.GetDefaultCamera(), "Producer Top");
    EXPECT_EQ(target.GetDefaultViewingMode(), 2);

    target.RestoreDefaultSettings();
    // A restore does not lead back to the constructed state: a new object has an empty default
    // camera, a restored one names Producer Perspective.
    EXPECT_STREQ(target.GetDefaultCamera(), "Producer Perspective");
    EXPECT_EQ(target.GetDefaultViewingMode(), 0);
    EXPECT_STREQ(source.GetDefaultCamera(), "Producer Top");
}

namespace {

using CameraSettingsTest = SceneManagerTest;

using ProducerGetter = KRudCamera* (KRudGlobalCameraSettings::*)() const;

// The expected state of one producer camera. The getter is a member pointer, called as
// (settings.*row.mGetter)(), so that one loop can reach all the cameras.
struct ProducerRow {
    const char* mName;
    ProducerGetter mGetter;
    // 0 in the perspective row and 1 in the six others. ExpectProducerDefaults also uses it as a
    // condition to choose the expected node position.
    int mProjectionType;
    double mNear, mFar;
    rudDouble3 mPosition, mUpVector;
};

// The row order matters: the last test expects the nodes in the manager to follow it after a
// clear. Top and Bottom stand on the Y axis, where an up vector along Y would be parallel to a
// view towards the origin, so theirs is -Z.
const ProducerRow kProducers[] = {
    {"Producer Perspective",
     &KRudGlobalCameraSettings::GetCameraProducerPerspective,
     0,
     10,
     4000,
     {{0, 71.3, 287.5}},
     {{0, 1, 0}}},
    {"Producer Top",
     &KRudGlobalCameraSettings::GetCameraProducerTop,
     1,
     1,
     30000,
     {{0, 4000, 0}},
     {{0, 0, -1}}},
    {"Producer Bottom",
     &KRudGlobalCameraSettings::GetCameraProducerBottom,
     1,
     1,
     30000,
     {{0, -4000, 0}},
     {{0, 0, -1}}},
    {"Producer Front",
     &KRudGlobalCameraSettings::GetCameraProducerFront,
     1,
     1,
     30000,
     {{0, 0, 4000}},
     {{0, 1, 0}}},
    {"Producer Back",
     &KRudGlobalCameraSettings::GetCameraProducerBack,
     1,
     1,
     30000,
     {{0, 0, -4000}},
     {{0, 1, 0}}},
    {"Producer Right",
     &KRudGlobalCameraSettings::GetCameraProducerRight,
     1,
     1,
     30000,
     {{4000, 0, 0}},
     {{0, 1, 0}}},
    {"Producer Left",
     &KRudGlobalCameraSettings::GetCameraProducerLeft,
     1,
     1,
     30000,
     {{-4000, 0, 0}},
     {{0, 1, 0}}},
};

void ExpectProducerDefaults(const KRudGlobalCameraSettings& settings)
{
    for (const ProducerRow& row : kProducers) {
        const KRudCamera* camera = (settings.*row.mGetter)();
        // A fatal assertion leaves only this helper, not the test that called it. It keeps the
        // lines below from using a null camera, and the remaining rows go unchecked.
        ASSERT_NE(camera, nullptr) << row.mName;
        EXPECT_STREQ(camera->GetName(), row.mName);
        EXPECT_EQ(camera->mFieldOfView.Get(), 40.0) << row.mName;
        // Focal length and field of view have to agree, so the expected value comes from the
        // camera's own conversion of 40 and not from a fixed number.
        EXPECT_EQ(camera->mFocalLength.Get(), camera->ComputeFocalLength(40)) << row.mName;
        EXPECT_EQ(camera->mProjectionType.Get(), row.mProjectionType) << row.mName;
        EXPECT_EQ(camera->GetNearPlane(), row.mNear) << row.mName;
        EXPECT_EQ(camera->GetFarPlane(), row.mFar) << row.mName;
        EXPECT_EQ(camera->mPosition.Get(), row.mPosition) << row.mName;
        EXPECT_EQ(camera->mUpVector.Get(), row.mUpVector) << row.mName;
        EXPECT_EQ(camera->GetCameraFormat(), 0) << row.mName;
        // The orthographic cameras' nodes stand where they look from.
        const KRudNode* node = camera->GetNode();
        ASSERT_NE(node, nullptr) << row.mName;
        EXPECT_STREQ(node->GetName(), row.mName);
        EXPECT_EQ(node->GetCamera(), camera);
        const rudDouble3 origin = {{0, 0, 0}};
        // For Producer Top the node is expected at (0, 4000, 0). For Producer Perspective it stays
        // at the origin, although the camera's position is (0, 71.3, 287.5).
        EXPECT_EQ(node->mLclTranslation.Get(), row.mProjectionType ? row.mPosition : origin)
            << row.mName;
    }
}

TEST_F(CameraSettingsTest, SettingsWithoutAManagerHaveNoCameras)
{
    KRudGlobalCameraSettings settings;
    for (const ProducerRow& row : kProducers)
        EXPECT_EQ((settings.*row.mGetter)(), nullptr) << row.mName;
    EXPECT_EQ(settings.GetCameraSwitcher(), nullptr);
    // Without a manager a restore has nowhere to create cameras, so the getters still give null
    // afterwards.
    settings.RestoreDefaultSettings();
    EXPECT_EQ(settings.GetCameraProducerTop(), nullptr);
    KRudCamera* camera = KRudCamera::Create(mManager, "camera");
    // Name and camera are both valid here. The copy fails because the settings have no camera to
    // copy into.
    EXPECT_FALSE(settings.CopyProducerCamera(KString("Producer Top"), camera));
}

TEST_F(CameraSettingsTest, ProducerCamerasStartWithTheirDefaults)
{
    KRudGlobalCameraSettings settings(mManager, nullptr);
    EXPECT_STREQ(settings.GetDefaultCamera(), "");
    // One node for each producer camera, made by the constructor.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 7);
    ExpectProducerDefaults(settings);

    // A restore resets every producer camera and its node.
    KRudCamera* top = settings.GetCameraProducerTop();
    // Changes the camera and its node in several places, so that a restore that skipped one of
    // them would show up in the checks below.
    top->SetCameraFormat(5);
    top->SetNearPlane(77);
    top->GetNode()->SetDefaultTranslation(KRudVector4(1, 2, 3));
    const double zoom = 4;
    top->mOrthoZoom.Set(&zoom, eRUD_NUMBER);
    settings.RestoreDefaultSettings();
    EXPECT_STREQ(settings.GetDefaultCamera(), "Producer Perspective");
    // The same pointer as before: a restore resets a camera that is present in place, so pointers
    // to it stay good. A scene clear replaces the cameras instead.
    EXPECT_EQ(settings.GetCameraProducerTop(), top);
    // Checked by itself because ExpectProducerDefaults does not look at the zoom.
    EXPECT_EQ(top->mOrthoZoom.Get(), 1.0);
    ExpectProducerDefaults(settings);
}

TEST_F(CameraSettingsTest, CopyProducerCameraFillsThePresentSlotOfThatName)
{
    KRudGlobalCameraSettings settings(mManager, nullptr);
    KRudCamera* camera = KRudCamera::Create(mManager, "file camera");
    // A near plane of 3 differs from the producer defaults of 10 and 1, so it shows which cameras
    // have been copied into.
    camera->SetNearPlane(3);
    EXPECT_FALSE(settings.CopyProducerCamera(KString(), camera));
    EXPECT_FALSE(settings.CopyProducerCamera(KString("Producer Top"), nullptr));
    // This name is a valid default camera, but there is no producer camera behind it to fill.
    EXPECT_FALSE(settings.CopyProducerCamera(KString("Camera Switcher"), camera));
    EXPECT_FALSE(settings.CopyProducerCamera(KString("producer top"), camera));
    EXPECT_EQ(settings.GetCameraProducerTop()->GetNearPlane(), 1.0);

    for (const ProducerRow& row : kProducers) {
        EXPECT_TRUE(settings.CopyProducerCamera(KString(row.mName), camera)) << row.mName;
        EXPECT_EQ((settings.*row.mGetter)()->GetNearPlane(), 3.0) << row.mName;
        // The copy brings the values only. The slot keeps its own name and does not become "file
        // camera".
        EXPECT_STREQ((settings.*row.mGetter)()->GetName(), row.mName);
    }

    settings.RemoveProducerCameras();
    // Removing the cameras destroys their nodes too. The file camera was made without a node, so
    // nothing is left to count.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 0);
    EXPECT_EQ(settings.GetCameraProducerBottom(), nullptr);
    EXPECT_FALSE(settings.CopyProducerCamera(KString("Producer Bottom"), camera));
    // A restore brings them back.
    settings.RestoreDefaultSettings();
    ExpectProducerDefaults(settings);
}

TEST_F(CameraSettingsTest, SwitcherNodesGoWithTheSwitcher)
{
    // Holding a switcher needs no manager in the settings, unlike the producer cameras.
    KRudGlobalCameraSettings settings;
    KRudNode* first = KRudNode::Create(mManager, "first");
    KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, "switcher");
    first->SetNodeAttribute(switcher);
    settings.SetCameraSwitcher(switcher);
    EXPECT_EQ(settings.GetCameraSwitcher(), switcher);
    // Held again, it stays alive.
    settings.SetCameraSwitcher(switcher);
    EXPECT_EQ(settings.GetCameraSwitcher(), switcher);
    // Setting the switcher already held must not run the clean-up meant for a replaced one, which
    // would destroy the switcher together with its node.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 1);
    EXPECT_EQ(switcher->GetCameraNameCount(), 0);

    KRudNode* second = KRudNode::Create(mManager, "second");
    KRudCameraSwitcher* replacement = KRudCameraSwitcher::Create(mManager, "replacement");
    second->SetNodeAttribute(replacement);
    settings.SetCameraSwitcher(replacement);
    EXPECT_EQ(settings.GetCameraSwitcher(), replacement);
    // Two nodes existed before the call. The old switcher's node has gone with it, and the new
    // one's remains.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 1);
    EXPECT_EQ(replacement->GetNode(), second);

    // Null is the way to let go of the switcher. It destroys the held one and its node, so
    // pointers to them are dead after this.
    settings.SetCameraSwitcher(nullptr);
    EXPECT_EQ(settings.GetCameraSwitcher(), nullptr);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 0);
}

TEST_F(CameraSettingsTest, AssignmentCopiesProducerCamerasButNotTheSwitcher)
{
    KRudGlobalCameraSettings source(mManager, nullptr);
    KRudGlobalCameraSettings target(mManager, nullptr);
    KRudNode* node = KRudNode::Create(mManager, "switcher node");
    KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, "switcher");
    node->SetNodeAttribute(switcher);
    source.SetCameraSwitcher(switcher);
    source.GetCameraProducerLeft()->SetFarPlane(99);
    ASSERT_TRUE(source.SetDefaultCamera("Producer Left"));

    target = source;
    EXPECT_STREQ(target.GetDefaultCamera(), "Producer Left");
    EXPECT_EQ(target.GetCameraProducerLeft()->GetFarPlane(), 99.0);
    // Values are copied between two separate cameras. If the pointer were shared, changing or
    // destroying one side would affect the other.
    EXPECT_NE(target.GetCameraProducerLeft(), source.GetCameraProducerLeft());
    EXPECT_EQ(target.GetCameraSwitcher(), nullptr);

    // Cameras present on one side only are left alone.
    KRudGlobalCameraSettings bare;
    // Assignment fills cameras that exist but creates none, so an object without a manager stays
    // without cameras.
    bare = source;
    EXPECT_EQ(bare.GetCameraProducerLeft(), nullptr);
    // The other direction: the source has no cameras, and the target keeps its own, with the 99 it
    // got from the first assignment.
    target = bare;
    EXPECT_EQ(target.GetCameraProducerLeft()->GetFarPlane(), 99.0);
}

TEST_F(CameraSettingsTest, ScenesHaveProducerCamerasAgainAfterAClear)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    KRudGlobalCameraSettings& settings = scene->GetGlobalCameraSettings();
    ExpectProducerDefaults(settings);
    // Producer nodes are not members of the scene.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(scene), 1);

    // Good only until the Clear below, which replaces the producer cameras. The settings object
    // itself stays, so the reference to it can still be used.
    KRudCamera* perspective = settings.GetCameraProducerPerspective();
    perspective->SetNearPlane(55);
    KRudNode* switcherNode = KRudNode::Create(mManager, "Camera Switcher");
    ASSERT_TRUE(scene->GetRootNode()->AddChild(switcherNode));
    switcherNode->SetNodeAttribute(KRudCameraSwitcher::Create(mManager, "switcher"));
    settings.SetCameraSwitcher(switcherNode->GetCameraSwitcher());

    scene->Clear();
    EXPECT_EQ(settings.GetCameraSwitcher(), nullptr);
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
    ExpectProducerDefaults(settings);
    // The root node and seven new producer nodes. The switcher node is gone, and so are the seven
    // old producer nodes, which would otherwise make it 15.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 1 + 7);

    scene->Destroy();
    // The producer nodes are no members of the scene, yet they have to go with it.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 0);
}

// Everything an object shows of its properties, a line each: name, data
// type, flags, whether the value is its own or the class default's, the
// value where it reads as a vector or a number.
std::vector<std::string> Describe(const KRudObject& object)
{
    std::vector<std::string> lines;
    for (KRudProperty property = object.GetFirstProperty(); property.IsValid();
         property = object.GetNextProperty(property)) {
        std::string line = property.GetHierarchicalName().Buffer();
        line += std::string(" ") + property.GetPropertyDataType().GetName();
        line += " flags " + std::to_string(property.GetHandle().GetFlags());
        line += property.IsValueInherited() ? " inherited" : " own";
        line += property.IsValueModified() ? " modified" : "";
        rudDouble3 vector = {{0, 0, 0}};
        double number = 0;
        // The vector reading is tried first, and the number only when that fails. A property that
        // reads as neither gets a line without a value.
        if (property.Get(&vector, eRUD_VECTOR)) {
            // to_string writes six decimals, so smaller differences between two values do not show
            // in the lines.
            for (double component : vector.mData)
                line += " " + std::to_string(component);
        } else if (property.Get(&number, eRUD_NUMBER)) {
            line += " " + std::to_string(number);
        }
        lines.push_back(line);
    }
    return lines;
}

// Keeps the manager's own order, which lets the caller check where new nodes were filed and not
// just that they exist.
std::vector<std::string> NodeNames(KRudSdkManager* manager)
{
    std::vector<std::string> names;
    for (int index = 0; index < KRudSdkManager::GetNodeCount(manager); ++index)
        names.push_back(KRudSdkManager::GetNode(manager, index)->GetName());
    return names;
}

// The clear makes the new producer cameras while the old ones still hold
// the camera class: they must show the same properties as those the scene
// was made with, where the first of them built the class, and be new
// objects filed after every object that stays. (Update ids count the
// writes an object has seen: the camera that builds its class has seen
// its defaults written, every later one starts lower.)
TEST_F(CameraSettingsTest, AClearMakesProducersLikeTheFirstAndFilesThemLast)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    // Belongs to the manager but not to the scene, so the clear must leave it alone, and the new
    // producer nodes must come after it.
    KRudNode::Create(mManager, "outsider");
    const KRudGlobalCameraSettings& settings = scene->GetGlobalCameraSettings();
    // Holds two entries for each row, first the camera and then its node: row 0 fills 0 and 1, row
    // 1 fills 2 and 3. They are written down before the clear because the old objects do not
    // outlive it.
    std::vector<std::vector<std::string>> made;
    std::vector<int> madeIds;
    for (const ProducerRow& row : kProducers) {
        const KRudCamera* camera = (settings.*row.mGetter)();
        made.push_back(Describe(*camera));
        made.push_back(Describe(*camera->GetNode()));
        madeIds.push_back(camera->GetUniqueID());
        madeIds.push_back(camera->GetNode()->GetUniqueID());
    }

    scene->Clear();
    std::vector<std::string> names = {"RootNode", "outsider"};
    for (const ProducerRow& row : kProducers)
        names.push_back(row.mName);
    EXPECT_EQ(NodeNames(mManager), names);
    // Walks through made in the order it was filled, camera before node, so both loops have to
    // keep that order.
    size_t at = 0;
    for (const ProducerRow& row : kProducers) {
        const KRudCamera* camera = (settings.*row.mGetter)();
        // The casts give both elements one type, without which the braced list could not be
        // deduced for the loop.
        for (const KRudObject* object : {static_cast<const KRudObject*>(camera),
                                         static_cast<const KRudObject*>(camera->GetNode())}) {
            const std::vector<std::string> lines = Describe(*object);
            // Ends the test on a different number of properties, since the loop below indexes both
            // lists with the same counter.
            ASSERT_EQ(lines.size(), made[at].size()) << row.mName;
            for (size_t line = 0; line < lines.size(); ++line)
                EXPECT_EQ(lines[line], made[at][line]) << row.mName;
            // Ids are compared, not addresses, because a new object may be given the memory of a
            // destroyed one. Each new id is checked against all 14 old ones.
            for (int id : madeIds)
                EXPECT_NE(object->GetUniqueID(), id) << row.mName;
            ++at;
        }
    }
    ExpectProducerDefaults(settings);
}

}  // namespace
