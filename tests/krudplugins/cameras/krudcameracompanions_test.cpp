// The stereo camera, the camera switcher, the exposure control and the
// camera manipulator.

#include <gtest/gtest.h>

#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/krudplugins/cameras/krudcameramanipulator.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudexposurecontrol.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using CameraCompanionTest = SceneManagerTest;

// Goes by connection, not by name: the object must be a source of the container's root property.
// The clone tests use it to see whether a clone was filed in the container it was given.
bool IsSourceOf(const KRudObject* container, const KRudObject* object)
{
    return KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(object);
}

TEST_F(CameraCompanionTest, StereoCameraReturnsOnlyCamerasAsItsEyes)
{
    KRudCameraStereo* stereo = KRudCameraStereo::Create(mManager, "stereo");
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->GetAttributeType(), KRudNodeAttribute::eCAMERA_STEREO);
    EXPECT_EQ(stereo->GetTypeName(), "CameraStereo");
    EXPECT_EQ(stereo->GetTypeFlags().GetStringAt(0), "CameraStereo");
    EXPECT_EQ(stereo->mStereo.Get(), KRudCameraStereo::eNONE);
    EXPECT_EQ(stereo->mStereo.GetEnumCount(), 4);
    EXPECT_EQ(KRudCameraStereo::ClassId.GetParent(), KRudCamera::ClassId);
    // The stereo properties come first, the camera's after them.
    EXPECT_EQ(stereo->GetFirstProperty().GetName(), "Stereo");
    // The expected value is the float 25.115f widened to double. A plain 25.115 is a slightly
    // different double, so an exact comparison with it would fail.
    EXPECT_EQ(stereo->mFieldOfView.Get(), double(25.115f));
    EXPECT_EQ(stereo->mPrecompFileName.Get(), "");
    EXPECT_EQ(stereo->GetRightCamera(), nullptr);
    EXPECT_EQ(stereo->GetLeftCamera(), nullptr);

    // Files may connect anything: a node there is no camera.
    KRudNode* node = KRudNode::Create(mManager, "node");
    ASSERT_TRUE(stereo->mRightCamera.ConnectSrcObject(node));
    ASSERT_TRUE(stereo->mLeftCamera.ConnectSrcObject(node));
    EXPECT_EQ(stereo->GetRightCamera(), nullptr);
    EXPECT_EQ(stereo->GetLeftCamera(), nullptr);

    KRudCamera* right = KRudCamera::Create(mManager, "right");
    // A stereo camera can itself serve as an eye, since its class derives from KRudCamera.
    KRudCameraStereo* left = KRudCameraStereo::Create(mManager, "left");
    // The test does not disconnect the node first, so each getter has to come up with the camera
    // although a node went into the same property before it.
    ASSERT_TRUE(stereo->mRightCamera.ConnectSrcObject(right));
    ASSERT_TRUE(stereo->mLeftCamera.ConnectSrcObject(left));
    EXPECT_EQ(stereo->GetRightCamera(), right);
    EXPECT_EQ(stereo->GetLeftCamera(), left);
}

TEST_F(CameraCompanionTest, StereoCloneCopiesTheCameraButNotTheStereoSetup)
{
    KRudCameraStereo* stereo = KRudCameraStereo::Create(mManager, "stereo");
    // Set takes the address of a value and a type tag, so the enum value goes into an int variable
    // that matches eRUD_INTEGER.
    const int converged = KRudCameraStereo::eCONVERGED;
    ASSERT_TRUE(stereo->mStereo.Set(&converged, eRUD_INTEGER));
    stereo->SetFarPlane(123);
    KRudObject* container = KRudObject::Create(mManager, "container");

    // Clone type 2 makes a copy, type 1 an instance. The copy takes over the far plane of 123 from
    // the camera part, while mStereo is back at its default eNONE.
    KRudCameraStereo* copy = stereo->TypedClone(container, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "stereo");
    EXPECT_EQ(copy->GetFarPlane(), 123.0);
    EXPECT_EQ(copy->mStereo.Get(), KRudCameraStereo::eNONE);
    EXPECT_TRUE(IsSourceOf(container, copy));

    // With type 1 the changed value does show: eCONVERGED, not eNONE. A null container is
    // accepted, and the clone is still made.
    KRudCameraStereo* instance = stereo->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->mStereo.Get(), KRudCameraStereo::eCONVERGED);
}

TEST_F(CameraCompanionTest, SwitcherKeepsItsCameraNames)
{
    KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, "switcher");
    ASSERT_NE(switcher, nullptr);
    EXPECT_EQ(switcher->GetAttributeType(), KRudNodeAttribute::eCAMERA_SWITCHER);
    EXPECT_EQ(switcher->GetTypeName(), "CameraSwitcher");
    EXPECT_EQ(switcher->GetTypeFlags().GetCount(), 0);
    EXPECT_EQ(switcher->GetDefaultCameraIndex(), 1);
    EXPECT_EQ(switcher->GetCameraNameCount(), 0);
    EXPECT_EQ(switcher->GetCameraName(0), nullptr);

    switcher->AddCameraName("A");
    switcher->AddCameraName("B");
    // A null name is not skipped. It takes a place in the list and reads back as an empty string,
    // so the count below is 3.
    switcher->AddCameraName(nullptr);
    ASSERT_EQ(switcher->GetCameraNameCount(), 3);
    EXPECT_STREQ(switcher->GetCameraName(0), "A");
    EXPECT_STREQ(switcher->GetCameraName(1), "B");
    EXPECT_STREQ(switcher->GetCameraName(2), "");
    // Outside the list there is no name to read.
    for (int index : {-1, 3, 1 << 30})
        EXPECT_EQ(switcher->GetCameraName(index), nullptr) << index;

    // Three names are held at this point, and 4 is still stored as given: the index is not limited
    // by the number of names.
    switcher->SetDefaultCameraIndex(4);
    EXPECT_EQ(switcher->GetDefaultCameraIndex(), 4);
    switcher->ClearCameraNames();
    EXPECT_EQ(switcher->GetCameraNameCount(), 0);

    // Destroying a switcher frees its names (the sanitizers watch).
    switcher->AddCameraName("C");
    // The list was emptied above, so C is what gives Destroy a name to free.
    switcher->Destroy();
}

TEST_F(CameraCompanionTest, SwitcherClonesCarryTheNamesButStayOutOfTheContainer)
{
    KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, "switcher");
    switcher->AddCameraName("A");
    switcher->AddCameraName("B");
    switcher->SetDefaultCameraIndex(3);
    KRudObject* container = KRudObject::Create(mManager, "container");

    // Both clone types bring the two names along, but the default index differs: type 1 shows the
    // source's 3, type 2 starts at the default of 1.
    for (int cloneType : {1, 2}) {
        KRudCameraSwitcher* clone = switcher->TypedClone(container, cloneType);
        ASSERT_NE(clone, nullptr) << cloneType;
        ASSERT_EQ(clone->GetCameraNameCount(), 2);
        EXPECT_STREQ(clone->GetCameraName(0), "A");
        EXPECT_STREQ(clone->GetCameraName(1), "B");
        EXPECT_FALSE(IsSourceOf(container, clone));
        EXPECT_EQ(clone->GetDefaultCameraIndex(), cloneType == 1 ? 3 : 1);
    }
    // Type 0 yields no clone at all, so callers have to expect null from Clone.
    EXPECT_EQ(switcher->Clone(container, 0), nullptr);
}

TEST_F(CameraCompanionTest, ExposureControlIsAFileClassWithNamesOnly)
{
    EXPECT_EQ(mManager->FindRudFileClass("ExposureControl", ""), KRudExposureControl::ClassId);
    EXPECT_STREQ(KRudExposureControl::ClassId.GetObjectTypePrefix(), "ExposureControl::");
    KRudExposureControl* control = KRudExposureControl::Create(mManager, "exposure");
    ASSERT_NE(control, nullptr);
    // Changes both names at once. Checking both on the copy shows that it takes over the changed
    // initial name, not the one given to Create.
    control->SetNameAndInitialName("renamed");
    KRudObject* container = KRudObject::Create(mManager, "container");

    KRudObject* copy = control->Clone(container, 2);
    ASSERT_NE(KRudCast<KRudExposureControl>(copy), nullptr);
    EXPECT_STREQ(copy->GetName(), "renamed");
    EXPECT_STREQ(copy->GetInitialName(), "renamed");
    EXPECT_TRUE(IsSourceOf(container, copy));
    // A type 1 clone leads back to its source through GetReferenceTo, even when a container is
    // passed.
    EXPECT_EQ(control->Clone(container, 1)->GetReferenceTo(), control);
}

TEST_F(CameraCompanionTest, ManipulatorClonesHaveTheirOwnViewState)
{
    // The class is looked up by its name and instantiated through the registrar, so it has to be
    // registered for this test to work. From here on the object is handled through its KRudObject
    // base.
    const KRudClassId classId = KRudClassRegistry::FindClass("KRudCameraManipulator");
    ASSERT_EQ(classId, KRudCameraManipulator::ClassId);
    EXPECT_EQ(classId.GetParent(), KRudObject::ClassId);
    KRudObject* manipulator = KRudObjectRegistrar::CreateClass(mManager, classId, "manipulator");
    ASSERT_NE(manipulator, nullptr);
    const double zoom = 2.5;
    // Zoom is created on this one object, not on the class, so the clone has to carry over the
    // object's own properties as well as those its class sets up.
    KRudProperty extra =
        KRudProperty::CreateOnObject(manipulator, "Zoom", KRudGetDataType(eDT_NUMBER));
    ASSERT_TRUE(extra.Set(&zoom, eRUD_NUMBER));
    KRudObject* container = KRudObject::Create(mManager, "container");

    KRudObject* copy = manipulator->Clone(container, 2);
    ASSERT_NE(KRudCast<KRudCameraManipulator>(copy), nullptr);
    EXPECT_STREQ(copy->GetName(), "manipulator");
    EXPECT_EQ(KRudGet<double>(copy->FindProperty("Zoom")), 2.5);
    EXPECT_TRUE(IsSourceOf(container, copy));
    // Each one frees its own view state.
    manipulator->Destroy();
    // The source is already gone here, so a copy that shared its view state would free the same
    // memory twice.
    copy->Destroy();
}

}  // namespace
