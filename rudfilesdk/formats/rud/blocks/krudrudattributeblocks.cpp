/*
 * Moves the type-specific fields of nulls, lights, cameras, markers and skeletons between the
 * current block of a RUD file and the properties of an object the caller already made. The readers
 * look fields up by name in the block the caller entered, and the null and light writers add to
 * the block under way. An absent field is handled in one of two ways: under a successful
 * FieldReadBegin the property keeps its value, while the FieldReadNamed calls supply a default
 * that is then stored. No state is kept between calls, so what ties a reader to its writer is the
 * field names and version numbers they share.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudattributeblocks.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyvalue.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Gives the property's three numbers with a fourth component of 0, the form in which
// KRudReadMarker holds a colour while it looks for a stored one.
KRudVector4 GetVector(const KRudObject& object, const char* name)
{
    rudDouble3 value;
    object.FindProperty(name).Get(&value, eRUD_VECTOR);
    return KRudVector4(value[0], value[1], value[2], 0.0);
}

// The default values of the "X", "Y" and "Z" channels of the "Color"
// channel, over what color holds.
void ReadColorChannel(KRud& rud, KRudVector4& color)
{
    // Tries the "Channel" fields by instance number until one is named "Color" and has a block.
    // That first match ends the search, and a "Color" field without a block is passed over.
    for (int i = 0; rud.FieldReadBeginInstance("Channel", i); ++i) {
        // The prefix is taken off before the comparison, so a prefixed "Color" matches too; the
        // component names below must match whole.
        if (!(KRudRemoveNamePrefix(KString(rud.FieldReadString())) == "Color") ||
            !rud.FieldReadBlockBegin())
            continue;
        const char* const kComponents[3] = {"X", "Y", "Z"};
        for (int c = 0; c < 3; ++c) {
            for (int j = 0; rud.FieldReadBeginInstance("Channel", j); ++j) {
                if (!(KString(rud.FieldReadString()) == kComponents[c]) ||
                    !rud.FieldReadBlockBegin())
                    continue;
                // The current component is the default, so a channel without "Default" leaves it
                // alone. With color (0.2, 0.4, 0.6) and only a "Y" default of 1, the result is
                // (0.2, 1, 0.6).
                color[c] = rud.FieldReadNamedDouble("Default", color[c]);
                rud.FieldReadBlockEnd();
                break;
            }
        }
        rud.FieldReadBlockEnd();
        break;
    }
    // The caller goes on reading named fields of the same block after this scan by instance.
    rud.FieldReadResetPosition();
}

}  // namespace

void KRudReadNull(KRud& rud, KRudNull& null)
{
    // Without "Properties", or without "Size" in its block, the null keeps the size it has.
    if (!rud.FieldReadBegin("Properties"))
        return;
    if (rud.FieldReadBlockBegin()) {
        if (rud.FieldReadBegin("Size")) {
            KRudSetNumberProperty(null, "Size", rud.FieldReadDouble());
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReadLight(KRud& rud, KRudLight& light)
{
    // The colour and the three numbers are taken from version 202 on; with 201, or no version
    // (read as 0), the light keeps its own. Type and cast flag below are read for every version.
    if (rud.FieldReadNamedInt("LightTypeVersion", 0) > 201) {
        if (rud.FieldReadBegin("Color")) {
            rudDouble3 color;
            rud.FieldRead3Doubles(color.Data());
            light.FindProperty("Color").Set(&color, eRUD_VECTOR);
            rud.FieldReadEnd();
        }
        // Unlike the colour, an absent number is not left alone: the property becomes 0.
        KRudSetNumberProperty(light, "Intensity", rud.FieldReadNamedDouble("Intensity", 0.0));
        KRudSetNumberProperty(light, "Cone angle", rud.FieldReadNamedDouble("ConeAngle", 0.0));
        KRudSetNumberProperty(light, "Fog", rud.FieldReadNamedDouble("Fog", 0.0));
    }
    const int type = rud.FieldReadNamedInt("LightType", 0);
    light.FindProperty("LightType").Set(&type, eRUD_ENUM);
    // A light without the field casts light, and any number but 0 counts as true.
    const bool cast = rud.FieldReadNamedInt("CastLight", 1) != 0;
    light.FindProperty("CastLightOnObject").Set(&cast, eRUD_BOOL);
}

// A null pointer is accepted and gives a block with size 100. "Size" sits inside "Properties"
// because KRudReadNull looks for it only there.
void KRudWriteNull(KRud& rud, const KRudNull* null)
{
    double size = 100.0;
    if (null)
        null->FindProperty("Size").Get(&size, eRUD_NUMBER);
    rud.FieldWriteNamedString("Type", "Null");
    rud.FieldWriteNamedString("TypeFlags", "Null");
    rud.FieldWriteBegin("Properties");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    rud.FieldWriteNamedDouble("Size", size);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriteLight(KRud& rud, const KRudLight& light)
{
    rud.FieldWriteNamedString("Type", "Light");
    rud.FieldWriteNamedString("TypeFlags", "Light");
    rud.FieldWriteNamedInt("GeometryVersion", 123);
    // Must stay above 201, or KRudReadLight would skip the colour, intensity, cone angle and fog
    // written below.
    rud.FieldWriteNamedInt("LightTypeVersion", 202);
    int type = 0;
    light.FindProperty("LightType").Get(&type, eRUD_INTEGER);
    rud.FieldWriteNamedInt("LightType", type);
    bool cast = true;
    light.FindProperty("CastLightOnObject").Get(&cast, eRUD_BOOL);
    rud.FieldWriteNamedInt("CastLight", cast ? 1 : 0);
    double color[3] = {1.0, 1.0, 1.0};
    light.FindProperty("Color").Get(color, eRUD_VECTOR);
    rud.FieldWriteNamedDoubles("Color", color, 3);
    // Field and property names differ for the cone angle: "ConeAngle" in the file, "Cone angle" on
    // the light. KRudReadLight uses the same pairs.
    const struct {
        const char* mField;
        const char* mProperty;
    } kNumbers[] = {{"Intensity", "Intensity"}, {"ConeAngle", "Cone angle"}, {"Fog", "Fog"}};
    for (const auto& number : kNumbers) {
        double value = 0.0;
        light.FindProperty(number.mProperty).Get(&value, eRUD_NUMBER);
        rud.FieldWriteNamedDouble(number.mField, value);
    }
}

// Returns the block's "Version", 0 when absent, for the caller to use. The three vectors change
// only when their field is there; the settings after them are stored in either case.
int KRudReadCamera(KRud& rud, KRudCamera& camera)
{
    const int version = rud.FieldReadNamedInt("Version", 0);
    // Two of the file's names differ from the property names: "Up" goes to "UpVector" and "LookAt"
    // to "InterestPosition".
    const struct {
        const char* mField;
        const char* mProperty;
    } kVectors[] = {{"Position", "Position"}, {"Up", "UpVector"}, {"LookAt", "InterestPosition"}};
    for (const auto& vector : kVectors) {
        if (rud.FieldReadBegin(vector.mField)) {
            double xyz[3];
            rud.FieldRead3Doubles(xyz);
            KRudSetVectorProperty(camera, vector.mProperty, xyz);
            rud.FieldReadEnd();
        }
    }
    const bool showInfo = rud.FieldReadNamedBool("ShowInfoOnMoving", true);
    camera.FindProperty("ShowInfoOnMoving").Set(&showInfo, eRUD_BOOL);
    const bool showAudio = rud.FieldReadNamedBool("ShowAudio", false);
    camera.FindProperty("ShowAudio").Set(&showAudio, eRUD_BOOL);
    static const double kGreen[3] = {0.0, 1.0, 0.0};
    double audioColor[3];
    // Without the field the audio colour becomes green, whatever the camera held.
    rud.FieldReadNamed3Doubles("AudioColor", audioColor, kGreen);
    KRudSetVectorProperty(camera, "AudioColor", audioColor);
    KRudSetNumberProperty(camera, "OrthoZoom", rud.FieldReadNamedDouble("CameraOrthoZoom", 1.0));
    return version;
}

void KRudReadMarker(KRud& rud, KRudMarker& marker)
{
    // Starts from the marker's own colour, since the one store near the end runs even when the
    // file gives no colour, or only some of its components.
    KRudVector4 color = GetVector(marker, "Color");
    if (rud.FieldReadBegin("Properties")) {
        if (rud.FieldReadBlockBegin()) {
            // The marker's present value is the default, so an absent field stores back what was
            // there; size and label flag work the same way.
            const int look = rud.FieldReadNamedInt("Look", marker.mLook.Get());
            marker.mLook.Set(&look, eRUD_INTEGER);
            const double size = rud.FieldReadNamedDouble("Size", marker.mSize.Get());
            marker.mSize.Set(&size, eRUD_NUMBER);
            if (rud.FieldReadBegin("Color")) {
                double rgb[3];
                rud.FieldRead3Doubles(rgb);
                color = KRudVector4(rgb[0], rgb[1], rgb[2], 0.0);
                rud.FieldReadEnd();
            }
            if (rud.FieldReadBegin("IKPivot")) {
                double pivot[3];
                rud.FieldRead3Doubles(pivot);
                KRudSetVectorProperty(marker, "IKPivot", pivot);
                rud.FieldReadEnd();
            }
            const bool showLabel =
                rud.FieldReadNamedInt("ShowLabel", marker.mShowLabel.Get() ? 1 : 0) != 0;
            marker.mShowLabel.Set(&showLabel, eRUD_BOOL);
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
    } else {
        // Colour channels are consulted only when there is no "Properties" field. A "Properties"
        // block without "Color" leaves the marker's colour as it was.
        ReadColorChannel(rud, color);
    }
    KRudSetVectorProperty(marker, "Color", color.Data());
    // The reach values are fields of the marker's block itself, so they are read after
    // "Properties" is closed. For an effector without them both become 0.
    if (marker.GetType() == KRudMarker::eIK_EFFECTOR) {
        marker.SetIKReachTranslation(rud.FieldReadNamedDouble("IKReachTranslation", 0.0));
        marker.SetIKReachRotation(rud.FieldReadNamedDouble("IKReachRotation", 0.0));
    }
}

// The skeleton's type decides which fields count, so it must be set before this call. An effector
// takes nothing from the block.
void KRudReadSkeleton(KRud& rud, KRudSkeleton& skeleton)
{
    const KRudSkeleton::ESkeletonType type = skeleton.GetSkeletonType();
    if (type == KRudSkeleton::eEFFECTOR)
        return;
    // The type is tested first so that the field is entered only when the body, which ends it,
    // will run. The tests on "Color" and the older "Size" below keep the same order.
    if (type == KRudSkeleton::eLIMB && rud.FieldReadBegin("LimbLength")) {
        KRudSetNumberProperty(skeleton, "LimbLength", rud.FieldReadDouble());
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("Properties")) {
        if (rud.FieldReadBlockBegin()) {
            if (rud.FieldReadBegin("Size")) {
                KRudSetNumberProperty(skeleton, "Size", rud.FieldReadDouble());
                rud.FieldReadEnd();
            }
            // A root's colour is not read, even when its block holds one.
            if (type != KRudSkeleton::eROOT && rud.FieldReadBegin("Color")) {
                double rgb[3];
                rud.FieldRead3Doubles(rgb);
                skeleton.SetLimbNodeColor(KRudColor(rgb[0], rgb[1], rgb[2], 1.0));
                rud.FieldReadEnd();
            }
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
    } else if (type == KRudSkeleton::eLIMB_NODE && rud.FieldReadBegin("Size")) {
        // Older limb nodes stored their size in hundredths.
        KRudSetNumberProperty(skeleton, "Size", rud.FieldReadDouble() * 100.0);
        rud.FieldReadEnd();
    }
}

}  // namespace rudsdk_20102
