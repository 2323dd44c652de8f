/*
 * Copies the fields of null, light and camera blocks into the properties of the object passed in.
 * The caller has entered the block, and each function closes the fields and blocks it opens, so
 * the caller's position in the file is kept. Absent fields are treated in two ways: one guarded by
 * FieldReadBegin leaves the property as it was, while one read by a FieldReadNamed call overwrites
 * it with the default given there.
 */
#include "rudfilesdk/rudioplugins/rud/krudrudattributeblocks.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/krudplugins/krudcamera.h"
#include "rudfilesdk/krudplugins/krudlight.h"
#include "rudfilesdk/krudplugins/krudnull.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

void SetNumber(KRudObject& object, const char* name, double value)
{
    // Set gets an untyped address, so the type tag has to match what it points to: a double here,
    // a rudDouble3 in SetVector.
    object.FindProperty(name).Set(&value, eRUD_NUMBER);
}

void SetVector(KRudObject& object, const char* name, const double* xyz)
{
    rudDouble3 value;
    for (int i = 0; i < 3; ++i)
        value[i] = xyz[i];
    object.FindProperty(name).Set(&value, eRUD_VECTOR);
}

}  // namespace

void KRudReadNull(KRud& rud, KRudNull& null)
{
    if (!rud.FieldReadBegin("Properties"))
        return;
    if (rud.FieldReadBlockBegin()) {
        if (rud.FieldReadBegin("Size")) {
            SetNumber(null, "Size", rud.FieldReadDouble());
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReadLight(KRud& rud, KRudLight& light)
{
    // Version 202 reads these fields; 201, or a missing version that counts as 0, leaves the
    // light's color, intensity, cone angle and fog untouched.
    if (rud.FieldReadNamedInt("LightTypeVersion", 0) > 201) {
        if (rud.FieldReadBegin("Color")) {
            rudDouble3 color;
            rud.FieldRead3Doubles(color.Data());
            light.FindProperty("Color").Set(&color, eRUD_VECTOR);
            rud.FieldReadEnd();
        }
        SetNumber(light, "Intensity", rud.FieldReadNamedDouble("Intensity", 0.0));
        SetNumber(light, "Cone angle", rud.FieldReadNamedDouble("ConeAngle", 0.0));
        SetNumber(light, "Fog", rud.FieldReadNamedDouble("Fog", 0.0));
    }
    const int type = rud.FieldReadNamedInt("LightType", 0);
    light.FindProperty("LightType").Set(&type, eRUD_ENUM);
    const bool cast = rud.FieldReadNamedInt("CastLight", 1) != 0;
    light.FindProperty("CastLightOnObject").Set(&cast, eRUD_BOOL);
}

void KRudReadCamera(KRud& rud, KRudCamera& camera)
{
    rud.FieldReadNamedInt("Version", 0);
    // File fields and properties differ in name for two of the three, hence the pairs.
    const struct {
        const char* mField;
        const char* mProperty;
    } kVectors[] = {{"Position", "Position"}, {"Up", "UpVector"}, {"LookAt", "InterestPosition"}};
    for (const auto& vector : kVectors) {
        if (rud.FieldReadBegin(vector.mField)) {
            double xyz[3];
            rud.FieldRead3Doubles(xyz);
            SetVector(camera, vector.mProperty, xyz);
            rud.FieldReadEnd();
        }
    }
    const bool showInfo = rud.FieldReadNamedBool("ShowInfoOnMoving", true);
    camera.FindProperty("ShowInfoOnMoving").Set(&showInfo, eRUD_BOOL);
    const bool showAudio = rud.FieldReadNamedBool("ShowAudio", false);
    camera.FindProperty("ShowAudio").Set(&showAudio, eRUD_BOOL);
    static const double kGreen[3] = {0.0, 1.0, 0.0};
    double audioColor[3];
    rud.FieldReadNamed3Doubles("AudioColor", audioColor, kGreen);
    SetVector(camera, "AudioColor", audioColor);
    SetNumber(camera, "OrthoZoom", rud.FieldReadNamedDouble("CameraOrthoZoom", 1.0));
}

}  // namespace rudsdk_20102
