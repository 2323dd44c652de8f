/*
 * Checks a scene camera's public behaviour with GoogleTest: the values it starts with, the order
 * and limits of its properties, and what its setters, reset, copy and clone operations leave
 * behind. The tests create their objects in the manager held by the scene fixture, act through
 * setters or through properties looked up by name, then read the result back through members,
 * getters or the same name lookup. Several tests depend on call order, because a setter may clamp
 * its input, shift a partner value or drop a chosen preset, and a later step starts from that
 * state. Expected numbers are mostly compared exactly, so a change in rounding or in the order of
 * arithmetic can fail a test.
 */
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

// GoogleTest builds a fresh fixture object for each test, so tests share state only through what
// the base fixture or the library keeps. The static helpers reach properties by name, which lets a
// test check the name lookup and the value together.
class CameraTest : public SceneManagerTest {
protected:
    // The camera is created in the fixture's manager, and the tests never destroy it themselves.
    // Calling this twice in one test matters: the second camera takes class defaults that the
    // first one built.
    KRudCamera* Camera(const char* name = "camera") { return KRudCamera::Create(mManager, name); }

    static double Number(const KRudObject* object, const char* name)
    {
        return KRudGet<double>(object->FindProperty(name));
    }
    static int Int(const KRudObject* object, const char* name)
    {
        return KRudGet<int>(object->FindProperty(name));
    }
    // ASSERT_TRUE works here because the helper returns void. A failure is recorded and leaves
    // this helper, but the calling test goes on with its next statement. The value is passed by
    // address together with a type tag, so the variable must stay a double to match eRUD_NUMBER.
    static void SetNumber(KRudObject* object, const char* name, double value)
    {
        ASSERT_TRUE(object->FindProperty(name).Set(&value, eRUD_NUMBER));
    }
};

// Compared with EXPECT_EQ, so all the digits count: shortening this to 25.115 gives a different
// double and fails the tests that use it.
const double kForcedFieldOfView = 25.114999771118164;
// Rounded to four decimals, hence the 1e-4 tolerance wherever it is used. It agrees with the angle
// above through the default 0.612 inch vertical aperture: half of it is 0.306 * 25.4 = 7.7724 mm,
// and 7.7724 / tan(12.5575 degrees) is about 34.893.
const double kForcedFocalLength = 34.8933;

TEST_F(CameraTest, NewCamerasHaveTheForcedLens)
{
    // The first camera builds the class defaults; the second inherits them.
    for (KRudCamera* camera : {Camera("first"), Camera("second")}) {
        // A fatal check, since the lines below dereference the pointer; the comparisons after it
        // are non-fatal, so one run can report several wrong defaults.
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->mFieldOfView.Get(), kForcedFieldOfView);
        // The X and Y angles start at 40 and do not follow the 25.115 degrees of the main field of
        // view; the three are separate stored values.
        EXPECT_EQ(camera->mFieldOfViewX.Get(), 40.0);
        EXPECT_EQ(camera->mFieldOfViewY.Get(), 40.0);
        EXPECT_NEAR(camera->mFocalLength.Get(), kForcedFocalLength, 1e-4);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so the ratio of width to height
        // need not be produced by this exact division.
        EXPECT_DOUBLE_EQ(camera->mFilmAspectRatio.Get(), 0.816 / 0.612);
        EXPECT_EQ(camera->GetApertureMode(), KRudCamera::eVERTICAL);
        EXPECT_EQ(camera->GetNearPlane(), 10.0);
        EXPECT_EQ(camera->GetFarPlane(), 4000.0);
        EXPECT_EQ(camera->Color.Get()[0], 0.8);
        EXPECT_EQ(camera->GetAttributeType(), KRudNodeAttribute::eCAMERA);
        EXPECT_EQ(camera->GetTypeName(), "Camera");
        // The count must hold before index 0 is read on the next line, so this check is fatal.
        ASSERT_EQ(camera->GetTypeFlags().GetCount(), 1);
        EXPECT_EQ(camera->GetTypeFlags().GetStringAt(0), "Camera");
        EXPECT_EQ(camera->GetTypePrefix(), "NodeAttribute::");
        // An unset media or file name reads as a null pointer, not as an empty string, so callers
        // have to test for null before using it as text.
        EXPECT_EQ(camera->GetBackgroundMediaName(), nullptr);
        EXPECT_EQ(camera->GetBackgroundFileName(), nullptr);
    }
    EXPECT_EQ(KRudCamera::ClassId.GetParent(), KRudNodeAttribute::ClassId);
    EXPECT_STREQ(KRudCamera::ClassId.GetName(), "KRudCamera");
}

TEST_F(CameraTest, PropertiesComeInTableOrderWithTheirTypesAndLimits)
{
    const KRudCamera* camera = Camera();
    // Names are compared literally, with their spaces and spelling, because the same strings are
    // the keys that FindProperty takes. Adding, removing or moving a camera property means
    // updating this list in the same position.
    const std::vector<std::string> expected = {"Position",
                                               "UpVector",
                                               "InterestPosition",
                                               "Roll",
                                               "OpticalCenterX",
                                               "OpticalCenterY",
                                               "BackgroundColor",
                                               "TurnTable",
                                               "DisplayTurnTableIcon",
                                               "UseMotionBlur",
                                               "UseRealTimeMotionBlur",
                                               "Motion Blur Intensity",
                                               "AspectRatioMode",
                                               "AspectWidth",
                                               "AspectHeight",
                                               "PixelAspectRatio",
                                               "FilmOffsetX",
                                               "FilmOffsetY",
                                               "FilmWidth",
                                               "FilmHeight",
                                               "FilmAspectRatio",
                                               "FilmSqueezeRatio",
                                               "FilmFormatIndex",
                                               "PreScale",
                                               "FilmTranslateX",
                                               "FilmTranslateY",
                                               "FilmRollPivotX",
                                               "FilmRollPivotY",
                                               "FilmRollValue",
                                               "FilmRollOrder",
                                               "ApertureMode",
                                               "GateFit",
                                               "FieldOfView",
                                               "FieldOfViewX",
                                               "FieldOfViewY",
                                               "FocalLength",
                                               "CameraFormat",
                                               "UseFrameColor",
                                               "FrameColor",
                                               "ShowName",
                                               "ShowInfoOnMoving",
                                               "ShowGrid",
                                               "ShowOpticalCenter",
                                               "ShowAzimut",
                                               "ShowTimeCode",
                                               "ShowAudio",
                                               "AudioColor",
                                               "NearPlane",
                                               "FarPlane",
                                               "AutoComputeClipPanes",
                                               "ViewCameraToLookAt",
                                               "ViewFrustumNearFarPlane",
                                               "ViewFrustumBackPlaneMode",
                                               "BackPlaneDistance",
                                               "BackPlaneDistanceMode",
                                               "ViewFrustumFrontPlaneMode",
                                               "FrontPlaneDistance",
                                               "FrontPlaneDistanceMode",
                                               "LockMode",
                                               "LockInterestNavigation",
                                               "FitImage",
                                               "Crop",
                                               "Center",
                                               "KeepRatio",
                                               "BackgroundAlphaTreshold",
                                               "ShowBackplate",
                                               "BackPlaneOffset",
                                               "BackPlaneRotation",
                                               "BackPlaneScale",
                                               "Background Texture",
                                               "FrontPlateFitImage",
                                               "FrontPlateCrop",
                                               "FrontPlateCenter",
                                               "FrontPlateKeepRatio",
                                               "Foreground Opacity",
                                               "ShowFrontplate",
                                               "FrontPlaneOffset",
                                               "FrontPlaneRotation",
                                               "FrontPlaneScale",
                                               "Foreground Texture",
                                               "DisplaySafeArea",
                                               "DisplaySafeAreaOnRender",
                                               "SafeAreaDisplayStyle",
                                               "SafeAreaAspectRatio",
                                               "Use2DMagnifierZoom",
                                               "2D Magnifier Zoom",
                                               "2D Magnifier X",
                                               "2D Magnifier Y",
                                               "CameraProjectionType",
                                               "OrthoZoom",
                                               "UseRealTimeDOFAndAA",
                                               "UseDepthOfField",
                                               "FocusSource",
                                               "FocusAngle",
                                               "FocusDistance",
                                               "UseAntialiasing",
                                               "AntialiasingIntensity",
                                               "AntialiasingMethod",
                                               "UseAccumulationBuffer",
                                               "FrameSamplingCount",
                                               "FrameSamplingType",
                                               "Color"};
    std::vector<std::string> names;
    // The walk ends when GetNextProperty hands back an invalid property. Each step needs the
    // previous property, so the order collected is the camera's own iteration order.
    for (KRudProperty property = camera->GetFirstProperty(); property.IsValid();
         property = camera->GetNextProperty(property))
        names.push_back(property.GetName().Buffer());
    // Comparing whole vectors checks count, order and spelling at once; a single inserted property
    // shows up as a mismatch from its position onward.
    EXPECT_EQ(names, expected);

    struct Typed {
        const char* mName;
        int mDataType;
        bool mAnimatable;
    };
    // A sample of rows covering different data types. Types that hold the same kind of value stay
    // distinct here: Roll and FocalLength have different data types, as do the vector Position and
    // the 3D vector AudioColor.
    for (const Typed& row :
         {Typed{"Position", eDT_VECTOR, true}, Typed{"Roll", eDT_ROLL, true},
          Typed{"FieldOfViewY", eDT_FIELDOFVIEWY, true}, Typed{"FocalLength", eDT_NUMBER, true},
          Typed{"AspectWidth", eDT_NUMBER, false}, Typed{"AudioColor", eDT_VECTOR3D, false},
          Typed{"FrameColor", eDT_COLOR, false}, Typed{"BackPlaneScale", eDT_VECTOR2, false},
          Typed{"Foreground Texture", eDT_OBJECT, false},
          Typed{"FrameSamplingCount", eDT_INTEGER, false}, Typed{"GateFit", eDT_ENUM, false}}) {
        const KRudProperty property = camera->FindProperty(row.mName);
        EXPECT_EQ(property.GetPropertyDataType(), KRudGetDataType(row.mDataType)) << row.mName;
        EXPECT_EQ(property.GetFlag(eFLAG_ANIMATABLE), row.mAnimatable) << row.mName;
        // The animated flag is checked against the same column as the animatable one: in these
        // rows a property that may be animated is also flagged as animated from the start, and one
        // that may not be has neither flag.
        EXPECT_EQ(property.GetFlag(eFLAG_ANIMATED), row.mAnimatable) << row.mName;
    }

    struct Limits {
        const char* mName;
        double mMin, mMax;
    };
    // These bounds explain clamped results in later tests: a near plane of 0 becomes 0.001, a far
    // plane of 1e9 becomes 600000, and a pixel ratio of 100 becomes 20.
    for (const Limits& row :
         {Limits{"FieldOfView", 1, 179}, Limits{"FieldOfViewX", 1, 179},
          Limits{"FieldOfViewY", 1, 179}, Limits{"NearPlane", 0.001, 600000},
          Limits{"FarPlane", 0.001, 600000}, Limits{"PixelAspectRatio", 0.05, 20}}) {
        EXPECT_EQ(camera->FindProperty(row.mName).GetMinLimit(), row.mMin) << row.mName;
        EXPECT_EQ(camera->FindProperty(row.mName).GetMaxLimit(), row.mMax) << row.mName;
    }

    // Twelve entries make 11 the last valid film format index, which is why another test uses 12
    // as the first index past the end.
    EXPECT_EQ(camera->mFilmFormat.GetEnumCount(), 12);
    EXPECT_STREQ(camera->mFilmFormat.GetEnumValue(11), "IMax");
    // Eleven entries give indices 0 to 10. Index 9 is a listed name, yet selecting it applies no
    // resolution, as the camera format test shows.
    EXPECT_EQ(camera->mCameraFormat.GetEnumCount(), 11);
    EXPECT_STREQ(camera->mCameraFormat.GetEnumValue(9), "128 x 128");
    EXPECT_STREQ(camera->mAntialiasingMethod.GetEnumValue(1), "Specific Distance");
    // The default is this fourteen-digit decimal, not 4.0 / 3.0. The two are different doubles, so
    // replacing the literal with the fraction breaks the exact comparison.
    EXPECT_EQ(Number(camera, "SafeAreaAspectRatio"), 1.33333333333333);
    EXPECT_EQ(Number(camera, "AntialiasingIntensity"), 0.77777);
    EXPECT_EQ(Int(camera, "FrameSamplingCount"), 7);
    EXPECT_EQ(Int(camera, "FrameSamplingType"), 1);
    EXPECT_EQ(Int(camera, "ViewFrustumBackPlaneMode"), 2);
    EXPECT_EQ(camera->mBackPlaneScale.Get()[1], 1.0);
    EXPECT_EQ(camera->mPosition.Get()[2], -50.0);
}

TEST_F(CameraTest, FieldOfViewAndFocalLengthAreInverse)
{
    KRudCamera* camera = Camera();
    // Zero is a special input in both directions and returns 0. Without that case the focal length
    // would divide by tan(0). For the 40 degree check below, half the aperture in millimetres is
    // 7.7724, and 7.7724 / tan(20 degrees) is about 21.3545.
    EXPECT_EQ(camera->ComputeFieldOfView(0), 0.0);
    EXPECT_EQ(camera->ComputeFocalLength(0), 0.0);
    // The default vertical aperture is 0.612 inches.
    EXPECT_NEAR(camera->ComputeFocalLength(40), 21.3545, 1e-4);

    // Sixteen combinations of aperture mode and film back must all survive the round trip from 40
    // degrees to a focal length and back. That holds only while both functions take the same
    // aperture for the current mode and film size; changing the choice in one of them alone breaks
    // it.
    for (int apertureMode : {0, 1, 2, 3}) {
        for (int filmFormat : {0, 3, 7, 11}) {
            camera->SetApertureMode(apertureMode);
            camera->SetFilmFormat(filmFormat);
            EXPECT_NEAR(camera->ComputeFieldOfView(camera->ComputeFocalLength(40)), 40.0, 1e-9);
        }
    }
    // Only the aperture mode is stored.
    EXPECT_EQ(camera->GetApertureMode(), 3);
    // The Compute functions return their result without writing the lens, and changing the
    // aperture mode or film format does not recompute the stored angle.
    EXPECT_EQ(camera->mFieldOfView.Get(), kForcedFieldOfView);
}

TEST_F(CameraTest, ClippingPlanesStayInLimitsAndInOrder)
{
    KRudCamera* camera = Camera();
    // The default far plane is 4000, so a near plane of 5000 would pass it; the far plane is
    // pushed out to 5000 to keep near at or below far.
    camera->SetNearPlane(5000);
    EXPECT_EQ(camera->GetNearPlane(), 5000.0);
    EXPECT_EQ(camera->GetFarPlane(), 5000.0);
    // The near plane is raised to its lower limit of 0.001. The far plane stays at 5000, since the
    // order already holds and an earlier push is not undone.
    camera->SetNearPlane(0);
    EXPECT_EQ(camera->GetNearPlane(), 0.001);
    EXPECT_EQ(camera->GetFarPlane(), 5000.0);
    camera->SetFarPlane(1e9);
    EXPECT_EQ(camera->GetFarPlane(), 600000.0);
    camera->SetNearPlane(100);
    // The same rule in the other direction: a far plane of 50 lies in front of the near plane at
    // 100, so the near plane is pulled down to 50. The value set last wins.
    camera->SetFarPlane(50);
    EXPECT_EQ(camera->GetFarPlane(), 50.0);
    EXPECT_EQ(camera->GetNearPlane(), 50.0);
    // Clamping has to come before the order is restored. The far plane becomes 0.001 first, and
    // the near plane is then lowered from 50 to that clamped value, not to -1.
    camera->SetFarPlane(-1);
    EXPECT_EQ(camera->GetFarPlane(), 0.001);
    EXPECT_EQ(camera->GetNearPlane(), 0.001);
}

TEST_F(CameraTest, FilmBackAndFilmFormats)
{
    KRudCamera* camera = Camera();
    // Choosing a preset writes the whole film back, namely width, height and squeeze ratio, and
    // the aspect ratio is updated from the new size.
    camera->SetFilmFormat(7);
    EXPECT_EQ(camera->GetFilmFormat(), 7);
    EXPECT_EQ(camera->GetFilmWidth(), 0.864);
    EXPECT_EQ(camera->GetFilmHeight(), 0.732);
    EXPECT_EQ(camera->GetFilmSqueezeRatio(), 2.0);
    EXPECT_EQ(camera->mFilmAspectRatio.Get(), 0.864 / 0.732);

    // The current value keeps the format; any other drops it.
    camera->SetFilmWidth(0.864);
    EXPECT_EQ(camera->GetFilmFormat(), 7);
    // A squeeze ratio other than the preset's 2.0 resets the format index to 0, while the width of
    // the former preset stays in place.
    camera->SetFilmSqueezeRatio(1.5);
    EXPECT_EQ(camera->GetFilmFormat(), 0);
    EXPECT_EQ(camera->GetFilmSqueezeRatio(), 1.5);
    EXPECT_EQ(camera->GetFilmWidth(), 0.864);

    // A preset is selected again so that the drop to index 0 after the next call is visible. The
    // width of 0 is then raised to 0.0001, which keeps the size positive.
    camera->SetFilmFormat(3);
    camera->SetFilmWidth(0);
    EXPECT_EQ(camera->GetFilmWidth(), 0.0001);
    EXPECT_EQ(camera->GetFilmFormat(), 0);
    camera->SetFilmHeight(-4);
    EXPECT_EQ(camera->GetFilmHeight(), 0.0001);
    // Both sides now sit at the minimum, so the ratio is 0.0001 / 0.0001 = 1. The lower bound on
    // height also keeps this division away from zero.
    EXPECT_EQ(camera->mFilmAspectRatio.Get(), 1.0);

    // Indices without a preset keep the film back.
    for (int index : {0, -1, 12}) {
        // Format 1 is restored on each pass, so the index visibly falls from 1 to 0 and the
        // retained size, 0.404 by 0.295, is known. The index 12 is one past the last entry.
        camera->SetFilmFormat(1);
        camera->SetFilmFormat(index);
        EXPECT_EQ(camera->GetFilmFormat(), 0) << index;
        EXPECT_EQ(camera->GetFilmWidth(), 0.404) << index;
        EXPECT_EQ(camera->GetFilmHeight(), 0.295) << index;
    }
}

TEST_F(CameraTest, CameraFormatsExpressTheResolutionInTheAspectMode)
{
    KRudCamera* camera = Camera();
    // The mode set here decides how the next preset is stored. In fixed ratio mode the resolution
    // collapses into a width to height ratio with the height held at 1.
    camera->SetAspect(KRudCamera::eFIXED_RATIO, 2, 0);
    camera->SetCameraFormat(1);
    // The pixel ratio is part of the stored ratio: 720 / 486 is about 1.4815, and times 0.9 it
    // gives about 1.3333. The expression repeats the arithmetic so that the exact comparison can
    // hold.
    EXPECT_EQ(camera->mAspectWidth.Get(), 720.0 / 486.0 * 0.8999999999775);
    EXPECT_EQ(camera->mAspectHeight.Get(), 1.0);
    EXPECT_EQ(camera->GetCameraFormat(), 1);
    EXPECT_EQ(camera->mAspectRatioMode.Get(), KRudCamera::eFIXED_RATIO);
    EXPECT_EQ(camera->GetPixelAspectRatio(), 0.8999999999775);

    // mMode is the aspect mode before the preset is chosen and mModeAfter the one expected
    // afterwards; they differ only in the window size row.
    struct Case {
        int mMode;
        int mFormat;
        double mWidth, mHeight;
        int mModeAfter;
    };
    // Window size mode cannot express a fixed resolution, so it switches to fixed resolution.
    // Fixed width keeps 720 and stores the height as a fraction, 576 / 720 = 0.8. Fixed height
    // keeps 1024 and stores the width as 1280 / 1024 = 1.25.
    for (const Case& c :
         {Case{KRudCamera::eWINDOW_SIZE, 5, 1920, 1080, KRudCamera::eFIXED_RESOLUTION},
          Case{KRudCamera::eFIXED_RESOLUTION, 3, 570, 486, KRudCamera::eFIXED_RESOLUTION},
          Case{KRudCamera::eFIXED_WIDTH, 4, 720, 576.0 / 720.0, KRudCamera::eFIXED_WIDTH},
          Case{KRudCamera::eFIXED_HEIGHT, 10, 1280.0 / 1024.0, 1024, KRudCamera::eFIXED_HEIGHT}}) {
        // Starting each row from 100 by 100 ensures that the expected sizes come from the preset
        // and are not left over from the row before.
        camera->SetAspect(c.mMode, 100, 100);
        camera->SetCameraFormat(c.mFormat);
        EXPECT_EQ(camera->mAspectWidth.Get(), c.mWidth) << c.mFormat;
        EXPECT_EQ(camera->mAspectHeight.Get(), c.mHeight) << c.mFormat;
        EXPECT_EQ(camera->mAspectRatioMode.Get(), c.mModeAfter) << c.mFormat;
        EXPECT_EQ(camera->GetCameraFormat(), c.mFormat);
    }

    // "128 x 128" and unknown indices have no preset.
    camera->SetAspect(KRudCamera::eFIXED_RESOLUTION, 1, 1);
    for (int index : {9, 0, 11, -2}) {
        // Format 8 sets 320 by 240 first. The index that follows must then clear the format to 0
        // and leave that size alone, for negative and too large indices as well as for entry 9.
        camera->SetCameraFormat(8);
        camera->SetCameraFormat(index);
        EXPECT_EQ(camera->GetCameraFormat(), 0) << index;
        EXPECT_EQ(camera->mAspectWidth.Get(), 320.0) << index;
        EXPECT_EQ(camera->mAspectHeight.Get(), 240.0) << index;
    }
}

TEST_F(CameraTest, PixelRatioAndAspectDropTheCameraFormat)
{
    KRudCamera* camera = Camera();
    camera->SetCameraFormat(2);
    // Writing back the present ratio is not a change, so the format survives. Code that copies the
    // value through a user interface can therefore call the setter without losing the preset.
    camera->SetPixelAspectRatio(camera->GetPixelAspectRatio());
    EXPECT_EQ(camera->GetCameraFormat(), 2);
    // The stored ratio is clamped to the range 0.05 to 20, and since the result differs from the
    // preset's ratio the format is cleared.
    camera->SetPixelAspectRatio(100);
    EXPECT_EQ(camera->GetPixelAspectRatio(), 20.0);
    EXPECT_EQ(camera->GetCameraFormat(), 0);
    camera->SetPixelAspectRatio(0);
    EXPECT_EQ(camera->GetPixelAspectRatio(), 0.05);

    // The stored pair can differ from the pair passed in, because each aspect mode has its own
    // lower bounds or fixes one side.
    struct Case {
        int mMode;
        double mWidth, mHeight, mStoredWidth, mStoredHeight;
    };
    // Mode 0 stores its input unchanged, even -3. Mode 1 fixes the height at 1, so 7 is ignored.
    // Mode 2 raises both sides to at least 1; modes 3 and 4 use a minimum of 1 for one side and
    // 0.001 for the other. The row order matters: mode 7 stores no size, so its 640 by 480 is what
    // format 6 leaves under the preceding mode 2.
    for (const Case& c : {Case{0, -3, 0, -3, 0}, Case{1, 0, 7, 0.001, 1}, Case{2, 0.5, 0.5, 1, 1},
                          Case{3, 0.5, 0, 1, 0.001}, Case{4, 0, 0.5, 0.001, 1},
                          Case{2, 640, 480, 640, 480}, Case{7, 10, 10, 640, 480}}) {
        // A format is chosen before each SetAspect call so that the final check sees it drop to 0;
        // without this the index would already be 0 from the previous row.
        camera->SetCameraFormat(6);
        camera->SetAspect(c.mMode, c.mWidth, c.mHeight);
        EXPECT_EQ(camera->mAspectWidth.Get(), c.mStoredWidth) << c.mMode;
        EXPECT_EQ(camera->mAspectHeight.Get(), c.mStoredHeight) << c.mMode;
        // The mode itself is stored without a range check, so 7 is kept although it leaves the
        // width and height untouched.
        EXPECT_EQ(camera->mAspectRatioMode.Get(), c.mMode);
        EXPECT_EQ(camera->GetCameraFormat(), 0);
    }
}

TEST_F(CameraTest, ResetPropertiesRestoresEveryDefault)
{
    // This camera exists only to build the class defaults, so that the reset below runs on a
    // camera that inherits them.
    Camera("first");
    KRudCamera* camera = Camera("second");
    camera->SetFilmFormat(11);
    camera->SetCameraFormat(5);
    camera->SetNearPlane(77);
    // The lens is changed through its properties, so the reset has to bring back the forced angle
    // and focal length and not just the values that have setters.
    SetNumber(camera, "FieldOfView", 90);
    SetNumber(camera, "FocalLength", 12);
    SetNumber(camera, "OrthoZoom", 3);
    const rudDouble3 red = {{1, 0, 0}};
    camera->Color.Set(&red, eRUD_VECTOR);

    camera->ResetProperties();
    EXPECT_EQ(camera->GetFilmFormat(), 0);
    EXPECT_EQ(camera->GetFilmWidth(), 0.816);
    EXPECT_EQ(camera->GetCameraFormat(), 0);
    EXPECT_EQ(camera->mAspectWidth.Get(), 320.0);
    EXPECT_EQ(camera->GetPixelAspectRatio(), 1.0);
    EXPECT_EQ(camera->GetNearPlane(), 10.0);
    EXPECT_EQ(camera->mFieldOfView.Get(), kForcedFieldOfView);
    EXPECT_NEAR(camera->mFocalLength.Get(), kForcedFocalLength, 1e-4);
    EXPECT_EQ(Number(camera, "OrthoZoom"), 1.0);
    EXPECT_EQ(camera->Color.Get()[1], 0.8);
    // Resetting the film format's value must not empty the list of names attached to the property.
    EXPECT_EQ(camera->mFilmFormat.GetEnumCount(), 12);
}

TEST_F(CameraTest, CopyFromTakesTheListedSettingsOnly)
{
    KRudCamera* source = Camera("source");
    KRudCamera* target = Camera("target");
    // The values chosen here differ from the defaults, so a match on the target can only come from
    // the copy.
    source->SetFilmFormat(9);
    source->SetCameraFormat(5);
    source->SetNearPlane(3);
    SetNumber(source, "FocusDistance", 12);
    SetNumber(source, "FieldOfView", 60);
    SetNumber(source, "FilmOffsetX", 2);
    SetNumber(source, "BackPlaneRotation", 45);
    const rudDouble3 position = {{1, 2, 3}};
    source->mPosition.Set(&position, eRUD_VECTOR);
    // The colour gets the same vector as the position. One is copied and the other is not, which
    // the checks below tell apart.
    source->Color.Set(&position, eRUD_VECTOR);
    source->SetBackgroundMediaName("media");
    source->SetBackgroundFileName("file.avi");

    // The returned reference must be the target itself, not a temporary, so that calls can be
    // chained.
    EXPECT_EQ(&target->CopyFrom(*source), target);
    EXPECT_EQ(target->GetFilmFormat(), 9);
    EXPECT_EQ(target->GetFilmWidth(), 1.485);
    EXPECT_EQ(target->GetCameraFormat(), 5);
    EXPECT_EQ(target->mAspectWidth.Get(), 1920.0);
    EXPECT_EQ(target->GetNearPlane(), 3.0);
    EXPECT_EQ(Number(target, "FocusDistance"), 12.0);
    EXPECT_EQ(target->mPosition.Get(), position);
    EXPECT_STREQ(target->GetBackgroundMediaName(), "media");
    EXPECT_STREQ(target->GetBackgroundFileName(), "file.avi");
    // Not copied: the lens, film offsets, plate placement, colour, name.
    EXPECT_EQ(target->mFieldOfView.Get(), kForcedFieldOfView);
    EXPECT_EQ(Number(target, "FilmOffsetX"), 0.0);
    EXPECT_EQ(Number(target, "BackPlaneRotation"), 0.0);
    EXPECT_EQ(target->Color.Get()[0], 0.8);
    EXPECT_STREQ(target->GetName(), "target");

    // Copying a camera onto itself must leave it intact. The media name is the sensitive part:
    // clearing the destination string before reading the source would lose it.
    EXPECT_EQ(&source->CopyFrom(*source), source);
    EXPECT_STREQ(source->GetBackgroundMediaName(), "media");
}

TEST_F(CameraTest, CopyFromTakesEveryListedPropertyOfItsName)
{
    // This list is the contract of CopyFrom by property name. A property newly added to the copy
    // should be added here too, or its copying goes untested.
    const char* const kCopied[] = {
        "Position", "UpVector", "InterestPosition", "Roll", "TurnTable", "CameraProjectionType",
        "CameraFormat", "AspectRatioMode", "AspectWidth", "AspectHeight", "PixelAspectRatio",
        "NearPlane", "FarPlane", "LockMode", "FilmFormatIndex", "ApertureMode", "FilmWidth",
        "FilmHeight", "FilmSqueezeRatio", "GateFit", "ViewFrustumBackPlaneMode", "ShowFrontplate",
        "BackgroundAlphaTreshold", "FitImage", "Center", "KeepRatio", "Crop", "BackPlaneDistance",
        "BackPlaneDistanceMode", "ViewFrustumNearFarPlane", "ShowGrid", "ShowAzimut", "ShowName",
        "ShowInfoOnMoving", "ShowTimeCode", "DisplaySafeArea", "DisplaySafeAreaOnRender",
        "SafeAreaDisplayStyle", "ShowAudio", "BackgroundColor", "AudioColor", "UseFrameColor",
        "FrameColor", "OrthoZoom", "UseRealTimeDOFAndAA", "UseAntialiasing",
        "AntialiasingIntensity", "AntialiasingMethod", "FrameSamplingCount", "FrameSamplingType",
        "UseAccumulationBuffer", "UseDepthOfField", "FocusSource", "FocusDistance", "FocusAngle"};
    KRudCamera* source = Camera("source");
    KRudCamera* target = Camera("target");
    // Each listed property of the source moves off its default, by its
    // name and its own kind of value.
    for (const char* name : kCopied) {
        KRudProperty property = source->FindProperty(name);
        ASSERT_TRUE(property.IsValid()) << name;
        const int type = property.GetPropertyDataType().GetType();
        if (type == eRUD_BOOL) {
            bool value = false;
            ASSERT_TRUE(property.Get(&value, eRUD_BOOL)) << name;
            value = !value;
            EXPECT_TRUE(property.Set(&value, eRUD_BOOL)) << name;
        } else if (type == eRUD_ENUM || type == eRUD_INTEGER) {
            int value = 0;
            ASSERT_TRUE(property.Get(&value, eRUD_INTEGER)) << name;
            // An enumeration steps to its next entry and wraps at the end, so the index stays
            // valid: with 12 entries, 11 becomes 0. Plain integers just grow by one.
            value = type == eRUD_ENUM ? (value + 1) % property.GetEnumCount() : value + 1;
            EXPECT_TRUE(property.Set(&value, eRUD_INTEGER)) << name;
        } else if (type == eRUD_NUMBER) {
            double value = 0;
            ASSERT_TRUE(property.Get(&value, eRUD_NUMBER)) << name;
            // A step of 0.5 keeps limited values in range: the near plane goes from 10 to 10.5 and
            // the pixel ratio from 1 to 1.5.
            value += 0.5;
            EXPECT_TRUE(property.Set(&value, eRUD_NUMBER)) << name;
        } else {
            // What remains must be a vector of three doubles, which is the size of the buffer
            // below; another type stops the test before the read.
            ASSERT_EQ(type, eRUD_VECTOR) << name;
            double value[3] = {};
            ASSERT_TRUE(property.Get(value, eRUD_VECTOR)) << name;
            // Halving and adding 0.1 keeps a component between 0 and 1 inside that range, which
            // suits colours: 0.8 becomes 0.5 and 0 becomes 0.1. Only a component of exactly 0.2
            // would stay where it is.
            for (double& component : value)
                component = 0.5 * component + 0.1;
            EXPECT_TRUE(property.Set(value, eRUD_VECTOR)) << name;
        }
    }

    target->CopyFrom(*source);
    for (const char* name : kCopied) {
        // Both buffers start at zero, so components that a read does not fill compare equal. A
        // vector read is tried first and a number read second, which relies on flags, integers and
        // enumerations converting to one of the two.
        double copied[3] = {}, expected[3] = {};
        ASSERT_TRUE(target->FindProperty(name).Get(copied, eRUD_VECTOR) ||
                    target->FindProperty(name).Get(copied, eRUD_NUMBER))
            << name;
        ASSERT_TRUE(source->FindProperty(name).Get(expected, eRUD_VECTOR) ||
                    source->FindProperty(name).Get(expected, eRUD_NUMBER))
            << name;
        EXPECT_EQ(copied[0], expected[0]) << name;
        EXPECT_EQ(copied[1], expected[1]) << name;
        EXPECT_EQ(copied[2], expected[2]) << name;
    }
}

TEST_F(CameraTest, ClonesShareOrCopyTheSettings)
{
    KRudCamera* source = Camera("source");
    source->SetCameraFormat(3);
    SetNumber(source, "FieldOfView", 60);
    KRudObject* container = KRudObject::Create(mManager, "container");

    // With clone type 1 the instance refers to the source and shows its lens of 60 degrees, and it
    // is connected to the container's root property.
    KRudCamera* instance = source->TypedClone(container, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->GetName(), "source");
    EXPECT_EQ(instance->GetReferenceTo(), source);
    EXPECT_EQ(instance->mFieldOfView.Get(), 60.0);
    EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(instance));

    // Clone type 2 gives an independent camera with no reference. Its format and size come from
    // the source, but the lens stays at the forced default, the same omission as in CopyFrom. A
    // null container is accepted.
    KRudCamera* copy = source->TypedClone(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetReferenceTo(), nullptr);
    EXPECT_EQ(copy->GetCameraFormat(), 3);
    EXPECT_EQ(copy->mAspectWidth.Get(), 570.0);
    EXPECT_EQ(copy->mFieldOfView.Get(), kForcedFieldOfView);

    // An unsupported clone type yields null even though the container is valid, so callers must
    // check the result.
    EXPECT_EQ(source->Clone(container, 3), nullptr);

    // A stereo camera clones into a stereo camera.
    KRudCameraStereo* stereo = KRudCameraStereo::Create(mManager, "stereo");
    stereo->SetNearPlane(42);
    // The result is already typed as a stereo camera, and the near plane of 42 shows that settings
    // held by the camera base are carried over as well.
    KRudCameraStereo* stereoCopy = stereo->TypedClone(nullptr, 2);
    ASSERT_NE(stereoCopy, nullptr);
    EXPECT_EQ(stereoCopy->GetNearPlane(), 42.0);
}

TEST_F(CameraTest, NodeGettersReturnTheDefaultAttributeOfTheirKind)
{
    KRudNode* node = KRudNode::Create(mManager, "node");
    // A node without attributes returns null.
    EXPECT_EQ(node->GetCamera(), nullptr);
    KRudCamera* camera = Camera();
    // The first attribute added becomes the default one, which is why the getter finds it without
    // an index being set.
    ASSERT_TRUE(node->AddNodeAttribute(camera));
    EXPECT_EQ(node->GetCamera(), camera);
    EXPECT_EQ(node->GetCameraSwitcher(), nullptr);

    KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, "switcher");
    // Adding a second attribute leaves the default at the first, so the switcher stays hidden from
    // its getter for now.
    ASSERT_TRUE(node->AddNodeAttribute(switcher));
    EXPECT_EQ(node->GetCamera(), camera);  // no fallback: the default decides
    // Index 1 is the switcher, the second attribute added. Making it the default swaps the
    // answers: the camera is still attached, yet GetCamera returns null.
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(1));
    EXPECT_EQ(node->GetCamera(), nullptr);
    EXPECT_EQ(node->GetCameraSwitcher(), switcher);

    // A stereo camera is no camera to this getter.
    KRudNode* stereoNode = KRudNode::Create(mManager, "stereo node");
    stereoNode->SetNodeAttribute(KRudCameraStereo::Create(mManager, "stereo"));
    // The getter compares the exact attribute kind, so deriving from the camera is not enough to
    // be returned here.
    EXPECT_EQ(stereoNode->GetCamera(), nullptr);
}

}  // namespace
