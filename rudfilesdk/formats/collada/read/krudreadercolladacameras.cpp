// KRudReaderCollada: cameras and lights.
//
// Each is read into an attribute filed under its id, which the nodes that
// instance it copy. An ambient light is no object of the scene: its colour
// adds to the scene's ambient colour. Every parameter element with a sid
// is filed with its name, for the animations that drive it.

#include <cmath>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;
using ColladaXml::IsNamedAnyOf;

// "ApertureMode": both angles, the horizontal one, the vertical one.
constexpr int kBothAngles = 0;
constexpr int kHorizontalAngle = 1;
constexpr int kVerticalAngle = 2;

constexpr double kCentimetresPerInch = 2.54;

// Parses the number at the start of the element's text. The text sits in a local because the
// cursor points into its buffer, so the buffer must outlive the parse.
double NumberOf(const Element* element)
{
    const KString text = ColladaXml::GetContent(element);
    const char* cursor = text.Buffer();
    return ColladaXml::ParseFloat(cursor);
}

// The property is looked up by its exact name, spaces and case included. The value goes in by
// address, so the type tag must agree with what it points to: a double here, an int in SetInteger.
void SetNumber(const KRudObject& object, const char* name, double value)
{
    object.FindProperty(name).Set(&value, eRUD_NUMBER);
}

void SetInteger(const KRudObject& object, const char* name, int value)
{
    object.FindProperty(name).Set(&value, eRUD_INTEGER);
}

// The fourth component is left behind, as the property takes three doubles.
void SetVector(const KRudObject& object, const char* name, const KRudVector4& value)
{
    const rudDouble3 xyz{{value[0], value[1], value[2]}};
    object.FindProperty(name).Set(&xyz, eRUD_VECTOR);
}

// Centimetres as inches, uncut: the writer's centimetres read back as the
// inches it wrote.
double Inches(double centimetres)
{
    return centimetres / kCentimetresPerInch;
}

}  // namespace

// The readers below call this for each parameter they walk, recognized or not, after its value has
// been handled. An element without a sid is left out, since nothing could address it.
void KRudReaderCollada::AddParameterSid(const KString& id, Element* parameter)
{
    const KString sid = ColladaXml::GetAttribute(parameter, "sid");
    if (!sid.IsEmpty())
        AddSidTargets(id.Buffer(), sid.Buffer(), ColladaXml::GetName(parameter), {0});
}

const std::vector<KRudColladaSidTarget>* KRudReaderCollada::FindSidTargets(const char* key) const
{
    return mRead->mSidTargets.Find(key);
}

// Reads the common technique first and the MAYA profile after it, then files the camera under its
// id. A false return means an error was met; the camera is then not filed, but once added to
// mTemplates it is no longer this method's to destroy.
bool KRudReaderCollada::ReadCameraElement(Element* element)
{
    const KString id = ColladaXml::GetAttribute(element, "id");
    KRudCamera* camera = KRudCamera::Create(mManager, "");
    // A negative result from Add means the read state did not take the camera, so it is destroyed
    // here; nothing else holds it at that point.
    if (!camera || mRead->mTemplates.Add(camera) < 0) {
        if (camera)
            camera->Destroy();
        return false;
    }
    Element* optics = ColladaXml::FindChild(element, "optics");
    if (!optics) {
        Error(KString("Camera node ") + KRudQuotedText(id) + " has no <optics> node.", element);
        return false;
    }
    Element* common = ColladaXml::FindTechniqueCommon(optics);
    if (!common) {
        Error(KString("no <technique> node found for camera node ") + KRudQuotedText(id), optics);
        return false;
    }
    // Each child of the common technique is read as a projection, an unknown one as perspective
    // after a warning. Were there several, the later would write over the properties the earlier
    // had set.
    for (Element* projection = ColladaXml::FirstChild(common); projection;
         projection = ColladaXml::NextSibling(projection)) {
        const char* kind = ColladaXml::GetName(projection);
        if (!IsNamedAnyOf(projection, {"perspective", "orthographic"}))
            Warn(KString("unknown camera type: ") + KRudQuotedText(kind) + "." +
                 " Camera type will be set to Perspective.");
        SetInteger(*camera, "CameraProjectionType", IsNamed(projection, "orthographic") ? 1 : 0);

        // -1 marks an angle as not given, which is why the tests after the loop use >= 0: an angle
        // of 0 counts as given.
        double xfov = -1.0;
        double yfov = -1.0;
        double horizontal = 0.0;
        double vertical = 0.0;
        for (Element* parameter = ColladaXml::FirstChild(projection); parameter;
             parameter = ColladaXml::NextSibling(parameter)) {
            const char* name = ColladaXml::GetName(parameter);
            const double value = NumberOf(parameter);
            if (IsNamed(parameter, "xfov")) {
                xfov = value;
            } else if (IsNamed(parameter, "yfov")) {
                yfov = value;
            } else if (IsNamed(parameter, "znear")) {
                camera->SetNearPlane(value);
            } else if (IsNamed(parameter, "zfar")) {
                camera->SetFarPlane(value);
            } else if (IsNamedAnyOf(parameter, {"xmag", "ymag"})) {
                // Both magnifications go to the one zoom property, so if a document gives xmag and
                // ymag, the later in document order stands.
                SetNumber(*camera, "OrthoZoom", value);
            } else if (IsNamed(parameter, "aspect_ratio")) {
                // A ratio that gives no height is not taken.
                if (value > 0.0 && std::isfinite(value)) {
                    // The width the camera already has is kept and the height follows from it: a
                    // width of 640 and a ratio of 1.6 give a height of 400. The test above turns
                    // away zero, negative and infinite ratios, and NaN too, since NaN compares
                    // false with 0.
                    const double width = KRudGet<double>(camera->FindProperty("AspectWidth"));
                    camera->SetAspect(0, width, width / value);
                } else {
                    Warn(KString("Camera ") + KRudQuotedText(id) + " has an aspect ratio that is not positive: " +
                         KRudQuotedText(ColladaXml::GetContent(parameter)) + ". Its aspect is kept.");
                }
            } else if (IsNamed(parameter, "LEFT")) {
                // The four extents build up two differences, RIGHT less LEFT and BOTTOM less TOP,
                // whatever order they come in. LEFT 0, RIGHT 640, TOP 0 and BOTTOM 480 give 640 by
                // 480.
                horizontal -= value;
            } else if (IsNamed(parameter, "RIGHT")) {
                horizontal += value;
            } else if (IsNamed(parameter, "TOP")) {
                vertical -= value;
            } else if (IsNamed(parameter, "BOTTOM")) {
                vertical += value;
            } else {
                WarnOnce(name, KString("Unrecognized camera parameter: ") + KRudQuotedText(name));
            }
            AddParameterSid(id, parameter);
        }
        // This waits for the end of the loop, when the extents are complete, and so overrides an
        // aspect_ratio of the same projection. If either difference is zero the aspect stays as it
        // was.
        if (horizontal != 0.0 && vertical != 0.0)
            camera->SetAspect(0, horizontal, vertical);
        // With both angles given, each has its own property. With one, it goes to FieldOfView and
        // the mode tells which direction it measures. With neither, the camera keeps the mode and
        // angle it had.
        if (xfov >= 0.0 && yfov >= 0.0) {
            SetInteger(*camera, "ApertureMode", kBothAngles);
            SetNumber(*camera, "FieldOfViewX", xfov);
            SetNumber(*camera, "FieldOfViewY", yfov);
        } else if (xfov >= 0.0) {
            SetNumber(*camera, "FieldOfView", xfov);
            SetInteger(*camera, "ApertureMode", kHorizontalAngle);
        } else if (yfov >= 0.0) {
            SetNumber(*camera, "FieldOfView", yfov);
            SetInteger(*camera, "ApertureMode", kVerticalAngle);
        }
    }

    if (Element* maya = ColladaXml::FindTechniqueByProfile(optics, "MAYA")) {
        // The interest point and focus distance are set as soon as the profile is present, even if
        // it holds no parameter.
        SetVector(*camera, "InterestPosition", KRudVector4(0.0, 0.0, -1.0));
        SetNumber(*camera, "FocusDistance", 5.0);
        // The film back changes no angle.
        const double fieldOfView = KRudGet<double>(camera->FindProperty("FieldOfView"));
        for (Element* parameter = ColladaXml::FirstChild(maya); parameter;
             parameter = ColladaXml::NextSibling(parameter)) {
            const char* name = ColladaXml::GetName(parameter);
            const double value = NumberOf(parameter);
            // Apertures arrive in centimetres and the film size is set in inches: 3.556 becomes
            // 1.4. The lens squeeze is a ratio and needs no conversion.
            if (IsNamed(parameter, "vertical_aperture"))
                camera->SetFilmHeight(Inches(value));
            else if (IsNamed(parameter, "horizontal_aperture"))
                camera->SetFilmWidth(Inches(value));
            else if (IsNamed(parameter, "lens_squeeze"))
                camera->SetFilmSqueezeRatio(value);
            else
                WarnOnce(name, KString("Unrecognized MAYA camera parameter: ") + KRudQuotedText(name));
            AddParameterSid(id, parameter);
        }
        // The angle saved before the loop is put back after the last film setter. Moving this into
        // or ahead of the loop would let a change of film size or squeeze stand in the angle.
        SetNumber(*camera, "FieldOfView", fieldOfView);
    }
    FileAttribute(element, id.Buffer(), camera);
    return true;
}

// Reads the light kinds of the common technique, then the MAYA profile, into at most one light.
// Throughout, a null light stands for an ambient one, whose colour goes straight into the scene's
// settings.
bool KRudReaderCollada::ReadLightElement(KRudScene& scene, Element* element)
{
    const KString id = ColladaXml::GetAttribute(element, "id");
    KRudLight* light = nullptr;
    // The first call makes the light and hands it to mTemplates; later calls find it and change
    // its type alone. An element that lists a point and then a spot thus ends as a single spot
    // light.
    auto create = [&](KRudLight::ELightType type) {
        if (!light) {
            light = KRudLight::Create(mManager, "");
            if (light && mRead->mTemplates.Add(light) < 0) {
                light->Destroy();
                light = nullptr;
            }
        }
        if (light)
            SetInteger(*light, "LightType", type);
    };
    auto notSupported = [&](const char* name) {
        WarnOnce(name, KString("light parameter not supported by RUD: <") + KRudQuotedText(name) + ">");
    };

    Element* common = ColladaXml::FindTechniqueCommon(element);
    for (Element* kind = ColladaXml::FirstChild(common); kind; kind = ColladaXml::NextSibling(kind)) {
        if (IsNamed(kind, "ambient")) {
            // An ambient light is the scene's ambient colour.
            if (light) {
                // The light leaves mTemplates before it is destroyed, so the read state keeps no
                // pointer to a dead object. Setting it to null then sends the colour that follows
                // to the ambient branch.
                mRead->mTemplates.Remove(light);
                light->Destroy();
                light = nullptr;
            }
        } else if (IsNamed(kind, "directional")) {
            create(KRudLight::eINFINITE);
        } else if (IsNamed(kind, "point")) {
            create(KRudLight::ePOINT);
        } else if (IsNamed(kind, "spot")) {
            create(KRudLight::eSPOT);
        } else {
            Warn(KString("Unknown light type: ") + KRudQuotedText(ColladaXml::GetName(kind)));
        }
        for (Element* parameter = ColladaXml::FirstChild(kind); parameter;
             parameter = ColladaXml::NextSibling(parameter)) {
            const char* name = ColladaXml::GetName(parameter);
            if (IsNamed(parameter, "color")) {
                const KRudVector4 color =
                    ColladaXml::ParseVector3(ColladaXml::GetContent(parameter).Buffer());
                if (light) {
                    SetVector(*light, "Color", color);
                } else {
                    KRudGlobalLightSettings& settings = scene.GetGlobalLightSettings();
                    // The present ambient colour is read first and added to, so several ambient
                    // lights sum up: red 0.25 in the scene and 0.5 here give 0.75. The sum is not
                    // clamped here, and alpha is set to 1.
                    const KRudColor ambient = settings.GetAmbientColor();
                    settings.SetAmbientColor(KRudColor(ambient.GetRed() + color[0],
                                                       ambient.GetGreen() + color[1],
                                                       ambient.GetBlue() + color[2], 1.0));
                }
            } else if (IsNamed(parameter, "falloff_angle")) {
                // Without a light there is no cone to set, so the angle is passed over; its sid is
                // still filed below.
                if (light)
                    SetNumber(*light, "Cone angle", NumberOf(parameter));
            } else if (IsNamedAnyOf(parameter, {"constant_attenuation", "linear_attenuation",
                                                "quadratic_attenuation", "falloff_exponent"})) {
                // These names are known but have no counterpart, so they go through WarnOnce; an
                // unknown name warns at each occurrence with the light's id.
                notSupported(name);
            } else {
                Warn(KString("Unknown light parameter <") + KRudQuotedText(name) + "> on light \"" + KRudQuotedText(id) + "\"");
            }
            AddParameterSid(id, parameter);
        }
    }

    if (Element* maya = ColladaXml::FindTechniqueByProfile(element, "MAYA")) {
        for (Element* parameter = ColladaXml::FirstChild(maya); parameter;
             parameter = ColladaXml::NextSibling(parameter)) {
            // An intensity of 1.5 is stored as 150. For an ambient light the value is passed over.
            if (IsNamed(parameter, "intensity")) {
                // Intensities are percentages here.
                if (light)
                    SetNumber(*light, "Intensity", NumberOf(parameter) * 100.0);
            } else {
                notSupported(ColladaXml::GetName(parameter));
            }
            AddParameterSid(id, parameter);
        }
    }
    // This runs for an ambient light too, with a null pointer, since such an element leaves no
    // attribute for nodes to use.
    FileAttribute(element, id.Buffer(), light);
    return true;
}

}  // namespace rudsdk_20102
