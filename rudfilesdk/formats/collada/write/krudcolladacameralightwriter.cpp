// KRudColladaDocumentWriter: cameras and lights, one element a node that
// shows one (two nodes sharing an attribute give two), "N-lib" for node N.
//
//     <camera id="N-lib" name="NMesh"><optics>
//       <technique_common><perspective>   field of view, aspect, planes
//                         (<orthographic>  magnification, aspect, planes)
//       <technique profile="MAYA">        film back in centimetres, squeeze
//     <light id="N-lib" name="NMesh">
//       <technique_common><point> <directional> <spot>   colour, cone
//                                       (a spot's hotspot has no place: warned)
//       <technique profile="MAYA">        intensity, 1 for full
//
// The scene's ambient colour is a light of its own, "SceneAmbient-lib",
// that no node instances. Cameras and lights were turned when the scene was
// prepared, so that they look down -Z as Collada's do.

#include <initializer_list>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladatextbuffer.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

using ColladaXml::AddChild;
using ColladaXml::SetAttribute;

namespace {

constexpr double kCentimetresPerInch = 2.54;

// <name> holding the numbers separated by spaces, with the sid unless null.
xmlNode* AddNumbers(xmlNode* parent, const char* name, const char* sid, std::initializer_list<double> values)
{
    ColladaTextBuffer text(64);
    for (const double* value = values.begin(); value != values.end(); ++value) {
        if (value != values.begin())
            text.Append(' ');
        text.AppendNumber(*value);
    }
    const char* built = text.Text();
    xmlNode* element = ColladaXml::AddTextChild(parent, name, built ? built : "");
    if (sid)
        SetAttribute(element, "sid", sid);
    return element;
}

// Inches as centimetres, every digit written: a value cut short would
// come back smaller from every trip through a file.
double Centimetres(double inches)
{
    return inches * kCentimetresPerInch;
}

// The element named "N-lib" and "NMesh".
xmlNode* NewNamedElement(const char* kind, const KString& id, const KString& name)
{
    xmlNode* element = ColladaXml::NewElement(kind);
    SetAttribute(element, "id", id.Buffer());
    SetAttribute(element, "name", (name + "Mesh").Buffer());
    return element;
}

// Whether the property has a curve with keys in the current take.
bool HasKeys(KRudProperty property)
{
    const KFCurve* curve = property.IsValid() ? property.GetKFCurveOfCurrentTake() : nullptr;
    return curve && curve->KeyGetCount() > 0;
}

}  // namespace

xmlNode* KRudColladaDocumentWriter::ExportCamera(KRudNode& node)
{
    KRudCamera* camera = node.GetCamera();
    if (!camera) {
        Error(KString("Could not get camera for node ") + node.GetName());
        return nullptr;
    }
    const KString& name = NodeId(node);
    xmlNode* element = NewNamedElement("camera", TakeId(name + "-lib"), name);
    if (!element)
        return nullptr;
    xmlNode* optics = AddChild(element, "optics");
    xmlNode* common = AddChild(optics, "technique_common");

    const int projection = camera->mProjectionType.Get();
    if (projection != KRudCamera::ePERSPECTIVE && projection != KRudCamera::eORTHOGONAL)
        Warning(KString("unknown camera projection type for camera: ") + name +
                ". The camera is written as a perspective one.");
    const bool orthographic = projection == KRudCamera::eORTHOGONAL;
    xmlNode* lens = AddChild(common, orthographic ? "orthographic" : "perspective");
    // Both angles leave no room for the aspect ratio: they make it.
    bool aspect = true;
    if (orthographic) {
        AddNumbers(lens, "xmag", "xmag", {camera->mOrthoZoom.Get()});
    } else {
        switch (camera->GetApertureMode()) {
        case KRudCamera::eHORIZONTAL_AND_VERTICAL:
            AddNumbers(lens, "xfov", "xfov", {camera->mFieldOfViewX.Get()});
            AddNumbers(lens, "yfov", "yfov", {camera->mFieldOfViewY.Get()});
            aspect = false;
            break;
        case KRudCamera::eVERTICAL:
            AddNumbers(lens, "yfov", "yfov", {camera->mFieldOfView.Get()});
            break;
        case KRudCamera::eFOCAL_LENGTH:
            AddNumbers(lens, "xfov", "xfov", {camera->ComputeFieldOfView(camera->mFocalLength.Get())});
            break;
        default:
            if (camera->GetApertureMode() != KRudCamera::eHORIZONTAL)
                Warning(KString("Warning: unknown camera aperture mode for camera: ") + name);
            AddNumbers(lens, "xfov", "xfov", {camera->mFieldOfView.Get()});
            break;
        }
    }
    if (aspect)
        AddNumbers(lens, "aspect_ratio", nullptr, {camera->GetFilmWidth() / camera->GetFilmHeight()});
    AddNumbers(lens, "znear", "znear", {camera->GetNearPlane()});
    AddNumbers(lens, "zfar", "zfar", {camera->GetFarPlane()});

    xmlNode* maya = AddChild(optics, "technique");
    SetAttribute(maya, "profile", "MAYA");
    AddNumbers(maya, "vertical_aperture", nullptr, {Centimetres(camera->GetFilmHeight())});
    AddNumbers(maya, "horizontal_aperture", "haperture", {Centimetres(camera->GetFilmWidth())});
    AddNumbers(maya, "lens_squeeze", "lenssqueeze", {camera->GetFilmSqueezeRatio()});
    return element;
}

xmlNode* KRudColladaDocumentWriter::ExportLight(KRudNode* node)
{
    KRudLight* light = node ? node->GetLight() : nullptr;
    if (node && !light) {
        Error(KString("Could not get light for node ") + node->GetName());
        return nullptr;
    }
    const int type = light ? light->LightType.Get() : KRudLight::ePOINT;
    if (light && type != KRudLight::ePOINT && type != KRudLight::eINFINITE && type != KRudLight::eSPOT) {
        char number[krudnumbertext::kMaxNumberText];
        Error(KString("Unknown light type: ") +
              KString(number, int(krudnumbertext::FormatNumber(number, int64_t(type)))));
        return nullptr;
    }
    const KString name = node ? NodeId(*node) : KString("SceneAmbient");
    xmlNode* element = NewNamedElement("light", TakeId(name + "-lib"), name);
    if (!element)
        return nullptr;
    xmlNode* common = AddChild(element, "technique_common");
    if (!light) {
        const KRudColor ambient = mScene->GetGlobalLightSettings().GetAmbientColor();
        AddNumbers(AddChild(common, "ambient"), "color", nullptr,
                   {ambient.GetRed(), ambient.GetGreen(), ambient.GetBlue()});
        return element;
    }
    static const char* const kKinds[] = {"point", "directional", "spot"};
    xmlNode* kind = AddChild(common, kKinds[type]);
    const rudDouble3 color = light->Color.Get();
    AddNumbers(kind, "color", "color", {color[0], color[1], color[2]});
    if (type == KRudLight::eSPOT) {
        AddNumbers(kind, "falloff_angle", "angle", {light->ConeAngle.Get()});
        // A Collada spot has one cone: its full light up to the falloff
        // angle.
        if (light->HotSpot.Get() != 0.0 || HasKeys(light->HotSpot))
            Warning(KString("The hotspot of spot light ") + name + " is not written: Collada has no place for it.");
    }
    xmlNode* maya = AddChild(element, "technique");
    SetAttribute(maya, "profile", "MAYA");
    // Intensities are percentages here, fractions there.
    AddNumbers(maya, "intensity", "intensity", {light->Intensity.Get() / 100.0});
    return element;
}

xmlNode* KRudColladaDocumentWriter::ExportCameraToLibrary(KRudNode& node)
{
    xmlNode* camera = ExportCamera(node);
    if (camera)
        xmlAddChild(Library(eCAMERAS), camera);
    return camera;
}

xmlNode* KRudColladaDocumentWriter::ExportLightToLibrary(KRudNode* node)
{
    xmlNode* light = ExportLight(node);
    if (light)
        xmlAddChild(Library(eLIGHTS), light);
    return light;
}

void KRudColladaDocumentWriter::ExportSceneAmbientLight()
{
    if (!mScene)
        return;
    const KRudColor ambient = mScene->GetGlobalLightSettings().GetAmbientColor();
    if (ambient.GetRed() != 0.0 || ambient.GetGreen() != 0.0 || ambient.GetBlue() != 0.0)
        ExportLightToLibrary(nullptr);
}

void KRudColladaDocumentWriter::ConvertFocalLengthCurve(KFCurve& target, const KFCurve& source,
                                                        const KRudCamera& camera)
{
    auto fieldOfView = [&camera](double focalLength) { return camera.ComputeFieldOfView(focalLength); };
    target.SetValue(float(fieldOfView(source.GetValue())));
    const int count = source.KeyGetCount();
    for (int i = 0; i < count; ++i) {
        const int key = target.KeyAdd(source.KeyGetTime(i), source.KeyGet(i));
        target.KeySetValue(key, float(fieldOfView(source.KeyGetValue(i))));
        target.AddChangeEvent(eKFCURVEEVENT_KEY_VALUE, key);
    }
    // Slopes once every key is there: a key's slopes live on it and its
    // neighbours. A slope is the change of the field of view over the
    // tangent's reach.
    for (int i = 0; i < count && target.KeyGetCount() == count; ++i) {
        if (!source.KeyGet(i).IsCubicUser())
            continue;
        const KTime time = source.KeyGetTime(i);
        const double value = source.KeyGetValue(i);
        if (i + 1 < count) {
            const double reach =
                source.KeyGetRightTangentWeight(i) * (source.KeyGetTime(i + 1) - time).GetSecondDouble();
            const double slope = source.KeyGetRightDerivative(i);
            if (reach > 0.0)
                target.KeySetRightDerivative(
                    i, float((fieldOfView(value + slope * reach) - fieldOfView(value)) / reach));
        }
        if (i > 0) {
            const double reach =
                source.KeyGetLeftTangentWeight(i) * (time - source.KeyGetTime(i - 1)).GetSecondDouble();
            const double slope = source.KeyGetLeftDerivative(i);
            if (reach > 0.0)
                target.KeySetLeftDerivative(
                    i, float((fieldOfView(value) - fieldOfView(value - slope * reach)) / reach));
        }
    }
}

}  // namespace rudsdk_20102
