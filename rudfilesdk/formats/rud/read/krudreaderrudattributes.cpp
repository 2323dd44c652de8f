// The node attribute of an RUD 5 model block, told by its "Type", with the
// camera fields that older files keep in the camera's block.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudattributeblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// A word's position in words, from 1; 0 for any other word.
template <size_t N>
int WordIndex(const KString& word, const char* const (&words)[N])
{
    // N comes from the array itself, so a table can gain rows without a change here.
    for (size_t i = 0; i < N; ++i) {
        // The row number is what the callers store as the camera or film format: "PAL" is the
        // third row of kCameraFormats and gives 3. Moving or inserting a row in the middle of a
        // table changes the numbers of the rows after it.
        if (word == words[i])
            return int(i) + 1;
    }
    // An empty word ends here too, as neither table has an empty row.
    return 0;
}

// The camera formats of "FormatName", from 1.
const char* const kCameraFormats[] = {"D1 NTSC", "NTSC",    "PAL",     "D1 PAL",  "HD",
                                      "640x480", "320x200", "320x240", "128x128", "Full Screen"};
// The film formats of "ApertureFormat", from 1. Three are written otherwise
// than the camera's own names of those formats.
const char* const kFilmFormats[] = {
    "16mm Theatrical",      "Super 16mm",      "35mm Academy",    "35mm TV Projection",
    "35mm Full Aperture",   "35mm 1.85 Projection", "35mm Anamorphic", "70mm Projection",
    "VistaVision",          "Dynavision",      "Imax"};
// The film format an empty "ApertureFormat" stands for.
constexpr int kTvProjection = 4;

// How a legacy camera field reaches its property.
enum class KCameraValue {
    eDOUBLE,  // a double, set as a number
    eINT,     // an int, set as an integer (enumerations)
    eBOOL,    // an int, nonzero is true
    eCOLOR,   // three doubles
};

// One row of kCameraFields: the field to look up, the property it sets, how to convert the value
// and what to do when the field is absent.
struct KCameraField {
    const char* mField;
    const char* mProperty;
    // Decides both the read call and the type tag given to the property, so it must suit the
    // property named in the same row.
    KCameraValue mValue;
    // The value of an absent field; none for a field read only when present.
    bool mHasDefault;
    // Held as doubles for every kind. The single-value kinds use only the first element, cast or
    // compared with zero; eCOLOR uses all three.
    double mDefault[3];
};

// The legacy-only fields that go straight to a property, in file order.
const KCameraField kCameraFields[] = {
    {"Roll", "Roll", KCameraValue::eDOUBLE, true, {0.0}},
    {"Type", "CameraProjectionType", KCameraValue::eINT, true, {0.0}},
    {"CameraLock", "LockMode", KCameraValue::eBOOL, true, {0.0}},
    {"FieldOfViewXProperty", "FieldOfViewX", KCameraValue::eDOUBLE, false, {0.0}},
    {"FieldOfViewYProperty", "FieldOfViewY", KCameraValue::eDOUBLE, false, {0.0}},
    {"OpticalCenterXProperty", "OpticalCenterX", KCameraValue::eDOUBLE, false, {0.0}},
    {"OpticalCenterYProperty", "OpticalCenterY", KCameraValue::eDOUBLE, false, {0.0}},
    {"TurnTable", "TurnTable", KCameraValue::eDOUBLE, false, {0.0}},
    {"ViewFrustumPlane", "ViewFrustumBackPlaneMode", KCameraValue::eINT, true, {2.0}},
    {"ForegroundTransparent", "ShowFrontplate", KCameraValue::eBOOL, true, {1.0}},
    {"BackgroundTreshold", "BackgroundAlphaTreshold", KCameraValue::eDOUBLE, true, {0.5}},
    {"ViewFrustumPlaneDistance", "BackPlaneDistance", KCameraValue::eDOUBLE, true, {100.0}},
    {"ViewFrustumPlaneDistanceMode", "BackPlaneDistanceMode", KCameraValue::eINT, true, {0.0}},
    {"ViewLookAt", "ViewCameraToLookAt", KCameraValue::eBOOL, true, {1.0}},
    {"ViewFrustum", "ViewFrustumNearFarPlane", KCameraValue::eBOOL, true, {0.0}},
    {"ShowGrid", "ShowGrid", KCameraValue::eBOOL, true, {1.0}},
    {"ShowAzimut", "ShowAzimut", KCameraValue::eBOOL, true, {1.0}},
    {"ShowName", "ShowName", KCameraValue::eBOOL, true, {1.0}},
    {"ShowTimeCode", "ShowTimeCode", KCameraValue::eBOOL, true, {0.0}},
    {"DisplaySafeArea", "DisplaySafeArea", KCameraValue::eBOOL, true, {0.0}},
    {"SafeAreaStyle", "SafeAreaDisplayStyle", KCameraValue::eINT, true, {1.0}},
    {"DisplaySafeAreaOnRender", "DisplaySafeAreaOnRender", KCameraValue::eBOOL, true, {0.0}},
    {"BackGroundColor", "BackgroundColor", KCameraValue::eCOLOR, true, {0.0, 0.0, 0.0}},
    {"UseFrameColor", "UseFrameColor", KCameraValue::eBOOL, true, {0.0}},
    {"FrameColor", "FrameColor", KCameraValue::eCOLOR, true, {0.3, 0.3, 0.3}},
};

// Moves one field to its property. With "ViewFrustumPlane" absent, its row's default of 2.0 is
// cast and ViewFrustumBackPlaneMode becomes 2; with "TurnTable" absent, the row has no default and
// the property keeps what it had.
void ReadCameraField(KRud& rud, KRudCamera& camera, const KCameraField& field)
{
    const bool present = rud.FieldReadBegin(field.mField);
    // Leaves before the property is touched; no field was opened, so none has to be ended.
    if (!present && !field.mHasDefault)
        return;
    KRudProperty property = camera.FindProperty(field.mProperty);
    switch (field.mValue) {
    case KCameraValue::eDOUBLE: {
        const double value = present ? rud.FieldReadDouble() : field.mDefault[0];
        property.Set(&value, eRUD_NUMBER);
        break;
    }
    case KCameraValue::eINT: {
        const int value = present ? rud.FieldReadInt() : int(field.mDefault[0]);
        property.Set(&value, eRUD_INTEGER);
        break;
    }
    case KCameraValue::eBOOL: {
        // Nonzero counts as true on both sides: a stored 2 gives true, and so does a default of
        // 1.0.
        const rudBool1 value = present ? rud.FieldReadInt() != 0 : field.mDefault[0] != 0.0;
        property.Set(&value, eRUD_BOOL);
        break;
    }
    case KCameraValue::eCOLOR: {
        // Filled from the default first and then overwritten when the field is there, so no
        // element is ever left unset.
        rudDouble3 value;
        for (int i = 0; i < 3; ++i)
            value[i] = field.mDefault[i];
        if (present)
            rud.FieldRead3Doubles(value.Data());
        property.Set(&value, eRUD_VECTOR);
        break;
    }
    }
    // Pairs with the FieldReadBegin above, which opened a field only if it returned true.
    if (present)
        rud.FieldReadEnd();
}

// Sets the camera's property of that name, in the value's own type.
template <typename T>
void SetProperty(KRudCamera& camera, const char* name, T value, int type)
{
    // Set takes an address and a separate type tag, so the compiler does not check one against the
    // other. Callers must pair them: double with eRUD_NUMBER, int with eRUD_INTEGER, rudBool1 with
    // eRUD_BOOL.
    camera.FindProperty(name).Set(&value, type);
}

}  // namespace

// Reads "Type", creates the matching attribute, attaches it to the node and then hands it to the
// reader of its fields. An unknown type creates nothing, but the node still goes through the last
// step.
void KRudReaderRud::ReadNodeAttribute(KRudNode& node)
{
    KRud& rud = *mRud;
    // Kept apart from the string, because a missing "Type" means a mesh, while one that is present
    // but empty matches no branch and gives no attribute.
    const bool typed = rud.FieldReadBegin("Type");
    const KString type = typed ? KString(rud.FieldReadString()) : KString();
    if (typed)
        rud.FieldReadEnd();

    // Every attribute joins its node before its fields are read: the
    // materials of a geometry are the node's, and its textures join the
    // node's scene.
    const auto attach = [&node](KRudNodeAttribute* attribute) {
        // A failed Create passes through as null, which makes the caller's if skip the field
        // reader.
        if (attribute)
            node.SetNodeAttribute(attribute);
        return attribute;
    };
    // The words differ from each other and from those in kSkeletons, so a type matches at most one
    // row of the two tables and the node gets one attribute.
    const struct {
        const char* mType;
        KRudMarker::EType mMarker;
    } kMarkers[] = {{"Marker", KRudMarker::eSTANDARD},
                    {"OpticalMarker", KRudMarker::eOPTICAL},
                    {"IKEffector", KRudMarker::eIK_EFFECTOR},
                    {"FKEffector", KRudMarker::eFK_EFFECTOR}};
    const struct {
        const char* mType;
        KRudSkeleton::ESkeletonType mSkeleton;
    } kSkeletons[] = {{"Root", KRudSkeleton::eROOT},
                      {"Limb", KRudSkeleton::eLIMB},
                      {"LimbNode", KRudSkeleton::eLIMB_NODE},
                      {"Effector", KRudSkeleton::eEFFECTOR}};
    // Cleared for a camera switcher and for unknown types; every other kind leaves it true.
    bool userProperties = true;
    if (!typed) {
        if (auto* mesh = KRudMesh::Create(mManager, ""); attach(mesh))
            ReadMesh(*mesh);
    } else if (type == "Null") {
        if (auto* null = KRudNull::Create(mManager, ""); attach(null))
            KRudReadNull(rud, *null);
    } else if (type == "Nurb") {
        if (auto* nurb = KRudNurb::Create(mManager, ""); attach(nurb))
            ReadNurb(*nurb);
    } else if (type == "Patch") {
        if (auto* patch = KRudPatch::Create(mManager, ""); attach(patch))
            ReadPatch(*patch);
    } else if (type == "Light") {
        if (auto* light = KRudLight::Create(mManager, ""); attach(light))
            KRudReadLight(rud, *light);
    } else if (type == "Camera") {
        if (auto* camera = KRudCamera::Create(mManager, ""); attach(camera))
            ReadCamera(*camera);
    } else if (type == "CameraSwitcher") {
        if (auto* switcher = KRudCameraSwitcher::Create(mManager, ""); attach(switcher))
            KRudReadCameraSwitcher(rud, *switcher);
        // Stands outside the if, so it holds even when no switcher could be created.
        userProperties = false;
    } else if (type == "Optical") {
        // No field reader is called for this kind, but user properties are still read below.
        attach(KRudOpticalReference::Create(mManager, ""));
    } else {
        // Assumes an unknown type until a row of one of the tables matches and its attribute is
        // created.
        userProperties = false;
        for (const auto& row : kMarkers) {
            KRudMarker* marker = type == row.mType ? KRudMarker::Create(mManager, "") : nullptr;
            if (!marker)
                continue;
            // The kind is set before the marker joins the node and before its fields are read; the
            // skeletons below keep the same order.
            marker->SetType(row.mMarker);
            attach(marker);
            KRudReadMarker(rud, *marker);
            userProperties = true;
        }
        for (const auto& row : kSkeletons) {
            KRudSkeleton* skeleton =
                type == row.mType ? KRudSkeleton::Create(mManager, "") : nullptr;
            if (!skeleton)
                continue;
            skeleton->SetSkeletonType(row.mSkeleton);
            attach(skeleton);
            KRudReadSkeleton(rud, *skeleton);
            userProperties = true;
        }
    }
    // Only the legacy encoding reads user properties at this point, after the attribute's own
    // fields.
    if (userProperties && rud.IsLegacyEncoding())
        ReadUserProperties(node);
    // Runs on every path, including the one where no attribute was made.
    ReleaseModelTextures(node);
}

void KRudReaderRud::ReadCamera(KRudCamera& camera)
{
    // The returned version is passed on because the legacy fields change their form with it.
    const int version = KRudReadCamera(*mRud, camera);
    if (mRud->IsLegacyEncoding())
        ReadLegacyCameraFields(camera, version);
}

// Plain fields go through the table, the rest is converted by hand. The version picks the form at
// three limits, 117, 200 and 210: a version 150 camera has aspects as doubles, a background
// texture name and its lens in "Aperture"; version 205 differs in using a media name; from 210 on
// the lens is in "FocalLength".
void KRudReaderRud::ReadLegacyCameraFields(KRudCamera& camera, int version)
{
    KRud& rud = *mRud;
    for (const KCameraField& field : kCameraFields)
        ReadCameraField(rud, camera, field);

    // Resolution: older cameras store the aspect as ints.
    const auto aspect = [&rud, version](const char* name) {
        if (version >= 117)
            return rud.FieldReadNamedDouble(name, 0.0);
        // Widened to double so that both forms reach SetAspect alike.
        return double(rud.FieldReadNamedInt(name, 0));
    };
    // Height is read before width, but SetAspect takes width first.
    const double height = aspect("AspectH");
    const double width = aspect("AspectW");
    camera.SetAspect(rud.FieldReadNamedInt("AspectType", 0), width, height);
    camera.SetPixelAspectRatio(rud.FieldReadNamedDouble("PixelRatio", 1.0));
    camera.SetCameraFormat(WordIndex(rud.FieldReadNamedString("FormatName", ""), kCameraFormats));

    // Film back.
    camera.SetApertureMode(rud.FieldReadNamedInt("ApertureMode", 0));
    // Holds two values, width and then height. They are read in separate statements because each
    // read takes the next value; an absent field leaves the camera's film size alone.
    if (rud.FieldReadBegin("CameraAperture")) {
        const double filmWidth = rud.FieldReadDouble();
        camera.SetFilmWidth(filmWidth);
        camera.SetFilmHeight(rud.FieldReadDouble());
        rud.FieldReadEnd();
    }
    camera.SetFilmSqueezeRatio(rud.FieldReadNamedDouble("SqueezeRatio", 0.0));
    // The prefix has to go first, since the table holds bare names and a prefixed one would come
    // out as 0.
    const KString filmFormat = KRudRemoveNamePrefix(rud.FieldReadNamedString("ApertureFormat", ""));
    // An absent or empty name gives 4, "35mm TV Projection"; "Imax" gives 11; a name outside the
    // table gives 0.
    camera.SetFilmFormat(filmFormat.IsEmpty() ? kTvProjection : WordIndex(filmFormat, kFilmFormats));

    camera.SetNearPlane(rud.FieldReadNamedDouble("NearPlane", 10.0));
    camera.SetFarPlane(rud.FieldReadNamedDouble("FarPlane", 4000.0));
    // Must stay below the film size and aperture mode setters, because the lens conversion works
    // from the camera's current values.
    ReadLegacyLens(camera, version);

    // Background: a texture by name in the oldest files, a media name later.
    if (version < 200) {
        bool named = false;
        KString background;
        // Both fields are tried and the later one wins, so "VideoClipTexture" replaces
        // "BackgroundTexture" when a block has both.
        for (const char* field : {"BackgroundTexture", "VideoClipTexture"}) {
            if (rud.FieldReadBegin(field)) {
                background = rud.FieldReadString();
                named = true;
                rud.FieldReadEnd();
            }
        }
        // A field that is present but empty still sets the file name, to an empty one; with
        // neither field the name is left alone.
        if (named)
            camera.SetBackgroundFileName(background.Buffer());
        // Textures are matched after the models are read, so the name waits here with the camera's
        // address. DoRead empties the list at the start of each read.
        if (!background.IsEmpty())
            mCameraBackgrounds.emplace_back(background, &camera);
    } else {
        camera.SetBackgroundMediaName(rud.FieldReadNamedString("Media", "").Buffer());
    }

    // One bit for each name below, lowest first. The default 6 is binary 0110, which turns Center
    // and KeepRatio on and FitImage and Crop off.
    const int displayMode = rud.FieldReadNamedInt("DisplayMode", 6);
    const char* const kDisplayBits[] = {"FitImage", "Center", "KeepRatio", "Crop"};
    for (int bit = 0; bit < 4; ++bit)
        SetProperty(camera, kDisplayBits[bit], rudBool1((displayMode >> bit) & 1), eRUD_BOOL);
    ReadCameraAndLens(camera);
}

// Sets the field of view and the focal length as a pair, computing the one the block lacks. The
// version decides which of them is the source.
void KRudReaderRud::ReadLegacyLens(KRudCamera& camera, int version)
{
    // Before 210 a camera's lens is its field of view, "Aperture"; from 210
    // on its focal length, and the writers of those files keep the field of
    // view beside it, which the aperture mode may frame by. Where the
    // block holds one of the two, the other is the one that frames the
    // same view over the film back and aperture mode read above.
    KRud& rud = *mRud;
    const bool fieldOfViewHeld = rud.FieldReadBegin("Aperture");
    const double fieldOfView = fieldOfViewHeld ? rud.FieldReadDouble() : 0.0;
    if (fieldOfViewHeld)
        rud.FieldReadEnd();
    // Without "Aperture" the field of view is set to 0 and the focal length is not touched, as
    // there is nothing to compute it from.
    if (version < 210) {
        SetProperty(camera, "FieldOfView", fieldOfView, eRUD_NUMBER);
        if (fieldOfViewHeld)
            SetProperty(camera, "FocalLength", camera.ComputeFocalLength(fieldOfView), eRUD_NUMBER);
        return;
    }
    // A block with neither field gets a focal length of 35 and the field of view computed from it.
    const double focalLength = rud.FieldReadNamedDouble("FocalLength", 35.0);
    SetProperty(camera, "FocalLength", focalLength, eRUD_NUMBER);
    // A stored field of view is kept as it is, even if it differs from what the focal length would
    // give.
    SetProperty(camera, "FieldOfView",
                fieldOfViewHeld ? fieldOfView : camera.ComputeFieldOfView(focalLength), eRUD_NUMBER);
}

// Reads the optional nested block; without it the camera's properties stay as they are.
void KRudReaderRud::ReadCameraAndLens(KRudCamera& camera)
{
    KRud& rud = *mRud;
    if (!rud.FieldReadBegin("CameraAndLens"))
        return;
    // The field may be there without a block. It is then still ended below, but nothing is read
    // from it.
    if (rud.FieldReadBlockBegin()) {
        // Each field holds its values in the order of its properties.
        const struct {
            const char* mField;
            // A null name ends a group of fewer than four values.
            const char* mProperties[4];
            // Groups of three leave the last entry zero-initialized, which equals eDOUBLE; it is
            // not used, because the null name stops the loop first.
            KCameraValue mValues[4];
        } kGroups[] = {
            {"DepthOfField",
             {"UseDepthOfField", "FocusSource", "FocusAngle", "FocusDistance"},
             {KCameraValue::eBOOL, KCameraValue::eINT, KCameraValue::eDOUBLE,
              KCameraValue::eDOUBLE}},
            {"Antialiasing",
             {"UseAntialiasing", "AntialiasingMethod", "AntialiasingIntensity", nullptr},
             {KCameraValue::eBOOL, KCameraValue::eINT, KCameraValue::eDOUBLE}},
            {"OverSampling",
             {"FrameSamplingCount", "FrameSamplingType", "UseAccumulationBuffer", nullptr},
             {KCameraValue::eINT, KCameraValue::eINT, KCameraValue::eBOOL}},
        };
        for (const auto& group : kGroups) {
            if (!rud.FieldReadBegin(group.mField))
                continue;
            // Each read takes the field's next value, so the order of the names is the order in
            // the file. For "OverSampling" that is two ints and then a bool.
            for (int i = 0; i < 4 && group.mProperties[i]; ++i) {
                const char* name = group.mProperties[i];
                if (group.mValues[i] == KCameraValue::eDOUBLE)
                    SetProperty(camera, name, rud.FieldReadDouble(), eRUD_NUMBER);
                else if (group.mValues[i] == KCameraValue::eINT)
                    SetProperty(camera, name, rud.FieldReadInt(), eRUD_INTEGER);
                else
                    SetProperty(camera, name, rudBool1(rud.FieldReadBool()), eRUD_BOOL);
            }
            rud.FieldReadEnd();
        }
        // The flag as the writers store it; a camera without one keeps its
        // own.
        if (rud.FieldReadBegin("UseOverSamplingTime")) {
            SetProperty(camera, "UseRealTimeDOFAndAA", rudBool1(rud.FieldReadInt() != 0), eRUD_BOOL);
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

}  // namespace rudsdk_20102
