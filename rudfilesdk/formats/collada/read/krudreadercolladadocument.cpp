// KRudReaderCollada: the walk over the document's root, its version and
// its asset.

#include <cmath>
#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudscenemembers.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;

// The version read without remarks.
constexpr int kSupportedMajor = 1;
constexpr int kSupportedMinor = 4;

// The libraries that the walk hands to ReadLibrary where they stand.
bool IsLibraryReadInPlace(const char* name)
{
    static const char* const kNames[] = {
        "library_animations", "library_cameras", "library_controllers", "library_geometries",
        "library_lights", "library_visual_scenes",
        // Nodes are read where instanced; the others are not supported:
        // ReadLibrary reports them.
        "library_nodes", "library_physics_materials", "library_physics_models",
        "library_physics_scenes", "library_force_fields", "library_animation_clips"};
    for (const char* known : kNames) {
        if (std::strcmp(name, known) == 0)
            return true;
    }
    return false;
}

// The supported version as Collada texts give it: "1.4.*.".
KString SupportedVersionText()
{
    KString text;
    text.AppendInt(kSupportedMajor);
    text += ".";
    text.AppendInt(kSupportedMinor);
    text += ".*.";
    return text;
}

// The axis system of an "up_axis" text; null for an unknown one.
const KRudAxisSystem* AxisSystemOf(const KString& upAxis)
{
    static const KRudAxisSystem kXUp(1, 2, 0);
    static const KRudAxisSystem kYUp(2, 2, 0);
    static const KRudAxisSystem kZUp(3, -2, 0);
    if (upAxis == "X_UP")
        return &kXUp;
    if (upAxis == "Y_UP")
        return &kYUp;
    if (upAxis == "Z_UP")
        return &kZUp;
    return nullptr;
}

}  // namespace

bool KRudReaderCollada::ReadDocument(KRudScene& scene, Element* root)
{
    if (!IsNamed(root, "COLLADA"))
        return false;
    if (!CheckVersion(ColladaXml::GetAttribute(root, "version")))
        return false;
    scene.GetGlobalLightSettings().SetAmbientColor(KRudColor(0.0, 0.0, 0.0, 1.0));
    CountGeometryInstances(root);
    // Asked before the read adds to the scene: what it held may need the
    // texture pass whatever the document holds.
    if (!mRead->mMayUseGeometry)
        mRead->mMayUseGeometry = KRudSceneUsesGeometry(scene);

    Element* child = ColladaXml::FirstChild(root);
    KRudDocumentInfo* info = nullptr;
    if (IsNamed(child, "asset")) {
        info = KRudDocumentInfo::Create(mManager, "");
        if (info)
            ReadAsset(child, scene, *info);
        child = ColladaXml::NextSibling(child);
    } else if (child) {
        // What the schema's asset gives when it says nothing.
        Warn(KString("<asset> node not found, at node: <") + ColladaXml::GetName(child) +
             ">: the document is read in meters, Y up");
        if (KRudGlobalSettings* settings = scene.GetGlobalSettings()) {
            settings->SetAxisSystem(*AxisSystemOf("Y_UP"));
            settings->SetSystemUnit(KRudSystemUnit(100.0, 1.0));
        }
    }
    bool read = true;
    for (; read && child; child = ColladaXml::NextSibling(child)) {
        const char* name = ColladaXml::GetName(child);
        if (IsLibraryReadInPlace(name)) {
            read = ReadLibrary(scene, child);
        } else if (IsNamed(child, "library_effects")) {
            if (!ColladaXml::FindChild(root, "library_materials"))
                Warn("library_effects exists but there is no library_materials using it."
                     " This library will not be read.");
        } else if (IsNamed(child, "library_images")) {
            if (!ColladaXml::FindChild(root, "library_effects"))
                Warn("library_images exists but there is no library_effects using it."
                     " This library will not be read.");
        } else if (IsNamed(child, "library_materials")) {
            // Materials refer to effects, effects to images.
            Element* images = ColladaXml::FindChild(root, "library_images");
            Element* effects = ColladaXml::FindChild(root, "library_effects");
            read = (!images || ReadLibrary(scene, images)) && effects &&
                   ReadLibrary(scene, effects) && ReadLibrary(scene, child);
        } else if (IsNamed(child, "library")) {
            WarnOnce("library", "structure library is deprecated in Collada 1.4.");
            read = ReadLibrary(scene, child);
        } else if (IsNamed(child, "scene")) {
            mRead->mSceneElement = child;
            read = ReadSceneElement(scene, child);
            if (read && ColladaXml::NextSibling(child)) {
                Error(KString("extra structure at the end of the main structure: <") +
                          ColladaXml::GetName(ColladaXml::NextSibling(child)) + ">",
                      ColladaXml::NextSibling(child));
                read = false;
            }
        } else {
            Warn(KString("unknown structure in the main structure: <") + name + ">");
        }
    }
    // The animations drive the nodes of the scene read.
    for (int i = 0; read && i < mRead->mAnimations.GetCount(); ++i)
        read = ReadAnimationElement(mRead->mAnimations[i], scene);
    if (info) {
        if (read)
            scene.SetDocumentInfo(info);
        else
            info->Destroy();
    }
    return read;
}

bool KRudReaderCollada::CheckVersion(const KString& version)
{
    const int first = version.FindChar('.');
    if (first < 0) {
        Error(KString("Bad syntax for version number (") + version + ")");
        return false;
    }
    const int second = version.FindChar('.', first + 1);
    const KString majorText = version.Left(first);
    const KString minorText =
        second < 0 ? version.MidToEnd(first) : version.Mid(first, second - first);
    const char* cursor = majorText.Buffer();
    const int major = ColladaXml::ParseInt(cursor);
    cursor = minorText.Buffer();
    const int minor = ColladaXml::ParseInt(cursor);
    if (major == kSupportedMajor && minor == kSupportedMinor)
        return true;
    if (major < kSupportedMajor || (major == kSupportedMajor && minor < kSupportedMinor))
        Warn(KString("Old Collada format (") + version +
             "). This format is weakly supported and could cause read errors. There is strong "
             "support for Collada format " +
             SupportedVersionText());
    else
        Warn(KString("Collada format ") + version + " newer than supported format " +
             SupportedVersionText() + " Might be weakly supported.");
    return true;
}

void KRudReaderCollada::ReadAsset(Element* asset, KRudScene& scene, KRudDocumentInfo& info)
{
    KRudGlobalSettings* settings = scene.GetGlobalSettings();
    for (Element* child = ColladaXml::FirstChild(asset); child;
         child = ColladaXml::NextSibling(child)) {
        if (IsNamed(child, "up_axis")) {
            const KString upAxis = ColladaXml::GetContent(child);
            const KRudAxisSystem* system = AxisSystemOf(upAxis);
            if (!system) {
                Warn(KString("Unrecognized up_axis value: ") + upAxis);
                system = AxisSystemOf("Y_UP");
            }
            if (settings)
                settings->SetAxisSystem(*system);
        } else if (IsNamed(child, "unit")) {
            const KString meter = ColladaXml::GetAttribute(child, "meter");
            const char* end = nullptr;
            double value = krudnumbertext::ReadDouble(meter.Buffer(),
                                                      meter.Buffer() + meter.GetLen(), end);
            // The smallest unit taken is a tenth of a millimetre, in single
            // precision as always; not a number is no unit at all.
            if (end == meter.Buffer() || !std::isfinite(value) || value < double(0.0001f)) {
                Warn(KString("Meter conversion factor is too small or invalid: ") + meter +
                     ". Using 1 instead.");
                value = 1.0;
            }
            if (settings)
                settings->SetSystemUnit(KRudSystemUnit(value * 100.0, 1.0));
        } else if (IsNamed(child, "contributor")) {
            for (Element* item = ColladaXml::FirstChild(child); item;
                 item = ColladaXml::NextSibling(item)) {
                if (IsNamed(item, "author"))
                    info.mAuthor = ColladaXml::GetContent(item);
                else if (IsNamed(item, "comments"))
                    info.mComment = ColladaXml::GetContent(item);
            }
        } else if (IsNamed(child, "title")) {
            info.mTitle = ColladaXml::GetContent(child);
        } else if (IsNamed(child, "subject")) {
            info.mSubject = ColladaXml::GetContent(child);
        } else if (IsNamed(child, "keywords")) {
            info.mKeywords = ColladaXml::GetContent(child);
        } else if (IsNamed(child, "revision")) {
            info.mRevision = ColladaXml::GetContent(child);
        }
    }
}

}  // namespace rudsdk_20102
