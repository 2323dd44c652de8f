// A camera's lens through the RUD 5 writer in both forms and back: what the
// camera framed, by its aperture mode over its film back, it frames again,
// with its field of view, focal length and aperture mode as the scene holds
// them; what the file cannot hold is named in a warning of the camera.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using ::testing::ElementsAreArray;

constexpr double kPi = 3.14159265358979323846;

double Degrees(double radians) { return radians * 180.0 / kPi; }
double Radians(double degrees) { return degrees * kPi / 180.0; }

// The angle of view across one side of the film for the angle across the
// other, ratio being the first side over the second.
double AcrossTheOtherSide(double angle, double ratio)
{
    return Degrees(2.0 * std::atan(std::tan(Radians(angle) / 2.0) * ratio));
}

// What a camera shows: its projection, its horizontal and vertical angles
// of view (the aperture mode says which of its values gives them, the film
// back the one it does not give), its orthographic zoom.
struct KFraming {
    int mProjection;
    double mHorizontal;
    double mVertical;
    double mZoom;
};

KFraming Framing(const KRudCamera& camera)
{
    const double across = camera.GetFilmWidth() * camera.GetFilmSqueezeRatio() / camera.GetFilmHeight();
    KFraming framing{camera.mProjectionType.Get(), 0.0, 0.0, camera.mOrthoZoom.Get()};
    switch (camera.GetApertureMode()) {
    case KRudCamera::eHORIZONTAL_AND_VERTICAL:
        framing.mHorizontal = camera.mFieldOfViewX.Get();
        framing.mVertical = camera.mFieldOfViewY.Get();
        break;
    case KRudCamera::eHORIZONTAL:
        framing.mHorizontal = camera.mFieldOfView.Get();
        framing.mVertical = AcrossTheOtherSide(framing.mHorizontal, 1.0 / across);
        break;
    case KRudCamera::eVERTICAL:
        framing.mVertical = camera.mFieldOfView.Get();
        framing.mHorizontal = AcrossTheOtherSide(framing.mVertical, across);
        break;
    default:
        framing.mHorizontal = camera.ComputeFieldOfView(camera.mFocalLength.Get());
        framing.mVertical = AcrossTheOtherSide(framing.mHorizontal, 1.0 / across);
        break;
    }
    return framing;
}

void ExpectSameFraming(const KFraming& expected, const KFraming& actual)
{
    EXPECT_EQ(actual.mProjection, expected.mProjection);
    EXPECT_NEAR(actual.mHorizontal, expected.mHorizontal, 1e-9 * expected.mHorizontal);
    EXPECT_NEAR(actual.mVertical, expected.mVertical, 1e-9 * expected.mVertical);
    EXPECT_EQ(actual.mZoom, expected.mZoom);
}

void Set(KRudTypedProperty<rudDouble1>& property, double value) { property.Set(&value, eRUD_NUMBER); }

// The names a warning line of the object quotes after the object's own.
std::vector<std::string> NamedInWarnings(const std::string& warnings, const std::string& object)
{
    std::vector<std::string> named;
    const std::string head = "\"" + object + "\" ";
    for (size_t line = 0; line < warnings.size(); line = warnings.find('\n', line) + 1) {
        const size_t end = std::min(warnings.find('\n', line), warnings.size());
        if (warnings.compare(line, head.size(), head) != 0)
            continue;
        for (size_t open = warnings.find('"', line + head.size()); open < end;
             open = warnings.find('"', open + 1)) {
            const size_t close = warnings.find('"', open + 1);
            named.push_back(warnings.substr(open + 1, close - open - 1));
            open = close;
        }
        if (end == warnings.size())
            break;
    }
    return named;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The names of the properties of from whose values to does not have;
// objects aside.
std::vector<std::string> ValuesNotKept(const KRudObject& from, const KRudObject& to)
{
    std::vector<std::string> lost;
    for (KRudProperty property = from.GetFirstProperty(); property.IsValid();
         property = from.GetNextProperty(property)) {
        const KString name = property.GetName();
        if (property.GetPropertyDataType().GetType() != eRUD_REFERENCE &&
            !property.CompareValue(to.FindProperty(name.Buffer())))
            lost.emplace_back(name.Buffer());
    }
    return lost;
}

struct KForm {
    const char* mName;
    int mMode;
};

void PrintTo(const KForm& form, std::ostream* out) { *out << form.mName; }

class KRud5CameraLens : public KWriterRud5Fixture, public ::testing::WithParamInterface<KForm> {
protected:
    void WriteAndRead(const char* stem)
    {
        const std::string path = Path((std::string(stem) + "_" + GetParam().mName + ".rud").c_str());
        ASSERT_TRUE(WriteRud5(path, GetParam().mMode)) << mWriteErrorText;
        ASSERT_TRUE(Import(path)) << mImportError;
    }
};

// A camera set as a user sets one: a lens value changed alone, the others
// as the camera had them.
struct KLensCase {
    const char* mName;
    std::function<void(KRudCamera&)> mSet;
    // What the file does not keep, named in the camera's warnings.
    std::vector<std::string> mLeftOut;
};

const KLensCase kLensCases[] = {
    {"VerticalFieldOfView", [](KRudCamera& c) { Set(c.mFieldOfView, 61.0); }, {}},
    {"HorizontalFieldOfView",
     [](KRudCamera& c) {
         c.SetApertureMode(KRudCamera::eHORIZONTAL);
         Set(c.mFieldOfView, 48.5);
     },
     {}},
    {"HorizontalAndVertical",
     [](KRudCamera& c) {
         c.SetApertureMode(KRudCamera::eHORIZONTAL_AND_VERTICAL);
         Set(c.mFieldOfViewX, 70.0);
         Set(c.mFieldOfViewY, 45.0);
     },
     {}},
    {"FocalLength",
     [](KRudCamera& c) {
         c.SetApertureMode(KRudCamera::eFOCAL_LENGTH);
         Set(c.mFocalLength, 85.0);
     },
     {}},
    {"FocalLengthOnASqueezedCustomFilm",
     [](KRudCamera& c) {
         c.SetApertureMode(KRudCamera::eFOCAL_LENGTH);
         c.SetFilmWidth(1.25);
         c.SetFilmHeight(0.5);
         c.SetFilmSqueezeRatio(2.0);
         Set(c.mFocalLength, 24.0);
     },
     {}},
    {"FieldOfViewOnAFilmFormat",
     [](KRudCamera& c) {
         c.SetFilmFormat(8);
         Set(c.mFieldOfView, 15.0);
     },
     {}},
    {"FilmOffset",
     [](KRudCamera& c) {
         Set(c.mFieldOfView, 33.0);
         Set(c.mFilmOffsetX, 0.125);
     },
     {"FilmOffsetX"}},
    {"Orthographic",
     [](KRudCamera& c) {
         const int orthographic = KRudCamera::eORTHOGONAL;
         c.mProjectionType.Set(&orthographic, eRUD_INTEGER);
         Set(c.mOrthoZoom, 3.5);
         Set(c.mFieldOfView, 20.0);
     },
     {}},
};

TEST_P(KRud5CameraLens, ACameraFramesWhatItFramedWithItsLensAsTheSceneHoldsIt)
{
    for (const KLensCase& row : kLensCases) {
        SCOPED_TRACE(row.mName);
        mSource->Clear();
        KRudCamera* camera = KRudCamera::Create(mManager, "Lens");
        row.mSet(*camera);
        AddNode(mManager, mSource->GetRootNode(), "Eye", camera);
        const KFraming framed = Framing(*camera);
        WriteAndRead(row.mName);

        KRudCamera* read = Read("Eye") ? Read("Eye")->GetCamera() : nullptr;
        ASSERT_TRUE(read);
        ExpectSameFraming(framed, Framing(*read));
        EXPECT_EQ(read->mFieldOfView.Get(), camera->mFieldOfView.Get());
        EXPECT_EQ(read->mFocalLength.Get(), camera->mFocalLength.Get());
        EXPECT_EQ(read->GetApertureMode(), camera->GetApertureMode());
        EXPECT_THAT(ValuesNotKept(*camera, *read), ElementsAreArray(row.mLeftOut));
        const std::vector<std::string> warned = NamedInWarnings(mWriteWarnings, "Lens");
        for (const std::string& leftOut : row.mLeftOut)
            EXPECT_TRUE(Contains(warned, leftOut)) << leftOut;
        for (const char* kept : {"FieldOfView", "FieldOfViewX", "FieldOfViewY", "FocalLength", "ApertureMode"})
            EXPECT_FALSE(Contains(warned, kept)) << kept;
    }
}

// Readers take a producer camera's lens from its field of view alone: the
// file holds the field of view its aperture mode frames, the focal length
// comes back as the one of it, and a value of the scene's lens that frames
// another view is named in a warning.
TEST_P(KRud5CameraLens, AProducerCameraFramesWhatItFramed)
{
    const struct {
        const char* mName;
        int mApertureMode;
        double mFocalLengthOf;  // the field of view the focal length frames
        const char* mLeftOut;   // of "FieldOfView" and "FocalLength"
    } rows[] = {
        {"FocalLengthOfTheFieldOfView", KRudCamera::eVERTICAL, 33.0, nullptr},
        {"FocalLengthOfANewProducer", KRudCamera::eVERTICAL, 40.0, "FocalLength"},
        {"FramedByItsFocalLength", KRudCamera::eFOCAL_LENGTH, 52.0, "FieldOfView"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mName);
        KRudCamera* camera = mSource->GetGlobalCameraSettings().GetCameraProducerPerspective();
        camera->SetApertureMode(row.mApertureMode);
        Set(camera->mFieldOfView, 33.0);
        Set(camera->mFocalLength, camera->ComputeFocalLength(row.mFocalLengthOf));
        const KFraming framed = Framing(*camera);
        WriteAndRead(row.mName);

        const KRudCamera* read = mScene->GetGlobalCameraSettings().GetCameraProducerPerspective();
        ExpectSameFraming(framed, Framing(*read));
        const double fieldOfView = read->mFieldOfView.Get();
        EXPECT_NEAR(read->ComputeFieldOfView(read->mFocalLength.Get()), fieldOfView, 1e-9 * fieldOfView);
        const std::vector<std::string> warned = NamedInWarnings(mWriteWarnings, kRudProducerCameraNames[0]);
        for (const char* lens : {"FieldOfView", "FocalLength"}) {
            const bool leftOut = row.mLeftOut && std::string(lens) == row.mLeftOut;
            EXPECT_EQ(Contains(warned, lens), leftOut) << lens;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, KRud5CameraLens,
                         ::testing::Values(KForm{"binary", KRudWriterRud::eBINARY},
                                           KForm{"ascii", KRudWriterRud::eASCII}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
