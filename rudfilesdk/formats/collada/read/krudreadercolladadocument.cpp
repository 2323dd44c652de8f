// KRudReaderCollada: the walk over the document's root, its version and
// its asset.

#include <cmath>
#include <cstring>
#include <vector>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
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

// The largest unit taken, in metres.
constexpr double kLargestMeter = 10000.0;

// The version read without remarks.
constexpr int kSupportedMajor = 1;
constexpr int kSupportedMinor = 4;

// The names of the Collada 1.4 libraries.
bool IsLibraryName(const char* name)
{
    static const char* const kNames[] = {
        "library_animations", "library_cameras", "library_controllers", "library_geometries",
        "library_lights", "library_visual_scenes", "library_effects", "library_images",
        "library_materials", "library_nodes", "library_physics_materials", "library_physics_models",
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

// The up axis (0 X, 1 Y, 2 Z) of an "up_axis" text; -1 for an unknown one.
int UpAxisOf(const KString& upAxis)
{
    static const char* const kNames[] = {"X_UP", "Y_UP", "Z_UP"};
    for (int axis = 0; axis < 3; ++axis) {
        if (upAxis == kNames[axis])
            return axis;
    }
    return -1;
}

// The axis system of an up axis.
const KRudAxisSystem& AxisSystemOf(int upAxis)
{
    static const KRudAxisSystem kSystems[] = {{1, 2, 0}, {2, 2, 0}, {3, -2, 0}};
    return kSystems[upAxis];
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
        Warn(KString("<asset> node not found, at node: <") + KRudQuotedText(ColladaXml::GetName(child)) +
             ">: the document is read in meters, Y up");
        if (KRudGlobalSettings* settings = scene.GetGlobalSettings()) {
            settings->SetAxisSystem(AxisSystemOf(mRead->mDocumentFrame.mUpAxis));
            settings->SetSystemUnit(KRudSystemUnit(mRead->mDocumentFrame.mMeter * 100.0, 1.0));
        }
    }
    // Every library is indexed before any is read: an element finds what it
    // refers to wherever that stands in the document.
    std::vector<Element*> libraries;
    Element* sceneElement = nullptr;
    bool read = true;
    for (; read && child; child = ColladaXml::NextSibling(child)) {
        const char* name = ColladaXml::GetName(child);
        if (IsLibraryName(name)) {
            libraries.push_back(child);
        } else if (IsNamed(child, "library")) {
            WarnOnce("library", "structure library is deprecated in Collada 1.4.");
            libraries.push_back(child);
        } else if (IsNamed(child, "scene")) {
            sceneElement = child;
            // Only extras may follow the scene.
            Element* after = ColladaXml::NextSibling(child);
            while (IsNamed(after, "extra"))
                after = ColladaXml::NextSibling(after);
            if (after) {
                Error(KString("extra structure at the end of the main structure: <") +
                          KRudQuotedText(ColladaXml::GetName(after)) + ">",
                      after);
                read = false;
            }
        } else if (IsNamed(child, "extra")) {
            WarnOnce("extra", "Extra node is not supported in COLLADA");
        } else {
            Warn(KString("unknown structure in the main structure: <") + KRudQuotedText(name) + ">");
        }
    }
    read = read && ReadLibraries(scene, libraries);
    if (read && sceneElement) {
        mRead->mSceneElement = sceneElement;
        read = ReadSceneElement(scene, sceneElement);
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
        Error(KString("Bad syntax for version number (") + KRudQuotedText(version) + ")");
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
        Warn(KString("Old Collada format (") + KRudQuotedText(version) +
             "). This format is weakly supported and could cause read errors. There is strong "
             "support for Collada format " +
             SupportedVersionText());
    else
        Warn(KString("Collada format ") + KRudQuotedText(version) + " newer than supported format " +
             SupportedVersionText() + " Might be weakly supported.");
    return true;
}

void KRudReaderCollada::ReadAsset(Element* asset, KRudScene& scene, KRudDocumentInfo& info)
{
    mRead->mDocumentFrame = ReadFrame(asset, KRudColladaFrame(), false);
    const KRudColladaFrame& frame = mRead->mDocumentFrame;
    if (KRudGlobalSettings* settings = scene.GetGlobalSettings()) {
        if (ColladaXml::FindChild(asset, "up_axis"))
            settings->SetAxisSystem(AxisSystemOf(frame.mUpAxis));
        if (ColladaXml::FindChild(asset, "unit"))
            settings->SetSystemUnit(KRudSystemUnit(frame.mMeter * 100.0, 1.0));
    }
    for (Element* child = ColladaXml::FirstChild(asset); child;
         child = ColladaXml::NextSibling(child)) {
        if (IsNamed(child, "contributor")) {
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

KRudColladaFrame KRudReaderCollada::ReadFrame(Element* asset, KRudColladaFrame frame, bool nested)
{
    // A value that cannot be read leaves the one around it: the document's
    // default, or the enclosing element's.
    const char* const instead = nested ? " Using the enclosing element's instead." : " Using 1 instead.";
    for (Element* child = ColladaXml::FirstChild(asset); child;
         child = ColladaXml::NextSibling(child)) {
        if (IsNamed(child, "up_axis")) {
            const KString upAxis = ColladaXml::GetContent(child);
            const int axis = UpAxisOf(upAxis);
            if (axis < 0)
                Warn(KString("Unrecognized up_axis value: ") + KRudQuotedText(upAxis));
            else
                frame.mUpAxis = axis;
        } else if (IsNamed(child, "unit")) {
            const KString meter = ColladaXml::GetAttribute(child, "meter");
            const char* end = nullptr;
            const double value = krudnumbertext::ReadDouble(meter.Buffer(),
                                                            meter.Buffer() + meter.GetLen(), end);
            // The smallest unit taken is a tenth of a millimetre, in single
            // precision as always, the largest ten kilometres: units nested
            // in each other then scale by a finite factor. Not a number is
            // no unit at all.
            if (end == meter.Buffer() || !std::isfinite(value) || value < double(0.0001f))
                Warn(KString("Meter conversion factor is too small or invalid: ") + KRudQuotedText(meter) + "." +
                     instead);
            else if (value > kLargestMeter)
                Warn(KString("Meter conversion factor is too large: ") + KRudQuotedText(meter) + "." + instead);
            else
                frame.mMeter = value;
        }
    }
    return frame;
}

KRudColladaFrame KRudReaderCollada::FrameOf(Element* owner, const KRudColladaFrame& around)
{
    Element* asset = ColladaXml::FindChild(owner, "asset");
    return asset ? ReadFrame(asset, around, true) : around;
}

KRudColladaFrame KRudReaderCollada::FrameAt(Element* element)
{
    // The elements up to one whose frame is known, or the root's child;
    // each frame found is kept, so that every element is asked once.
    Element* root = mRead->mDocument ? mRead->mDocument->GetRoot() : nullptr;
    std::vector<Element*> path;
    KRudColladaFrame frame = mRead->mDocumentFrame;
    for (Element* at = element; at && at != root; at = at->parent) {
        const auto known = mRead->mFrames.find(at);
        if (known != mRead->mFrames.end()) {
            frame = known->second;
            break;
        }
        path.push_back(at);
    }
    for (auto at = path.rbegin(); at != path.rend(); ++at) {
        frame = FrameOf(*at, frame);
        mRead->mFrames.emplace(*at, frame);
    }
    return frame;
}

}  // namespace rudsdk_20102
