// The "Model" blocks of an RUD 5 file: the node's own fields, limits,
// targets, animated properties, user properties, default channels and the
// fields of its node attribute (geometry apart).

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>
#include <optional>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudattributeblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudentrytypes.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudgeometrywrite.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudpropertyvalue.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"
#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/nodes/krudnodelimitsaccessor.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

// Writes each scene node as a flat "Model" block and records the hierarchy as lists of child
// names. WriteModels walks the nodes; for each one WriteModelBody writes the common fields, then
// hands over in turn to the limits, the animated property lists, the user properties and the
// attribute fields, and WriteDefaultChannels follows. All of them append to the shared
// mFileObject, so the order of the calls is the order of the fields in the file. Camera fields are
// driven by tables of field name, property name and value kind, and the same tables answer which
// camera properties the format keeps.
const char* const kAxisNames[] = {"X", "Y", "Z"};

// The result starts as the fallback and changes only if Get stores a value, so a caller picks what
// a property that yields nothing is written as: 100 for a marker's "Size", 0 where no fallback is
// passed.
double NumberOf(const KRudObject& object, const char* name, double fallback = 0.0)
{
    double value = fallback;
    object.FindProperty(name).Get(&value, eRUD_NUMBER);
    return value;
}

int IntOf(const KRudObject& object, const char* name)
{
    int value = 0;
    object.FindProperty(name).Get(&value, eRUD_INTEGER);
    return value;
}

bool BoolOf(const KRudObject& object, const char* name)
{
    bool value = false;
    object.FindProperty(name).Get(&value, eRUD_BOOL);
    return value;
}

// The field and the property have separate names because they often differ in the file, as with
// the field "Up" from the property "UpVector". Three zeros are written if Get stores nothing.
void WriteVectorOf(KRud& rud, const char* field, const KRudObject& object, const char* name)
{
    double xyz[3] = {0.0, 0.0, 0.0};
    object.FindProperty(name).Get(xyz, eRUD_VECTOR);
    rud.FieldWriteNamedDoubles(field, xyz, 3);
}

// The word of a value in a table numbered from 1; fallback outside it.
template <size_t N>
const char* WordOf(int value, const char* const (&words)[N], const char* fallback)
{
    // The bounds are tested before the table is indexed, and a null entry counts as no word. With
    // the camera formats, 1 gives "D1 NTSC", 10 gives "Full Screen", and 0, 9 and 11 give the
    // fallback, 9 because its entry is null.
    return value >= 1 && value <= int(N) && words[value - 1] ? words[value - 1] : fallback;
}

bool IsUserProperty(const KRudProperty& property) { return property.GetFlag(eFLAG_USER_DEFINED); }

// How a camera field is written from its property.
enum class KCameraValue { eVECTOR, eDOUBLE, eINT, eBOOL };
// One row links a field word of the file to the camera property its value comes from.
// KeepsCameraProperty searches the rows by mProperty, so adding or removing a row changes both
// what is written and what is reported as kept.
struct KCameraField {
    const char* mField;
    const char* mProperty;
    // Selects both the type the property is read as and the call that writes it, so the two can't
    // disagree.
    KCameraValue mValue;
};

// Reads the property in the type the row names and writes it at once as one field. There is no
// default case, so a new KCameraValue needs its own case here or its rows write nothing.
void WriteCameraField(KRud& rud, const KRudCamera& camera, const KCameraField& field)
{
    switch (field.mValue) {
    case KCameraValue::eVECTOR: WriteVectorOf(rud, field.mField, camera, field.mProperty); break;
    case KCameraValue::eDOUBLE:
        rud.FieldWriteNamedDouble(field.mField, NumberOf(camera, field.mProperty));
        break;
    case KCameraValue::eINT: rud.FieldWriteNamedInt(field.mField, IntOf(camera, field.mProperty)); break;
    case KCameraValue::eBOOL:
        rud.FieldWriteNamedBool(field.mField, BoolOf(camera, field.mProperty));
        break;
    }
}

// Rows are written in table order, so moving a row moves its field in the file.
template <size_t N>
void WriteCameraTable(KRud& rud, const KRudCamera& camera, const KCameraField (&fields)[N])
{
    for (const KCameraField& field : fields)
        WriteCameraField(rud, camera, field);
}

// Indexed by the "CameraFormat" value less one, through WordOf. The null holds the place of value
// 9, which has no word here; dropping it would shift "Full Screen" from 10 to 9.
const char* const kCameraFormats[] = {"D1 NTSC", "NTSC",    "PAL",     "D1 PAL",  "HD",
                                      "640x480", "320x200", "320x240", nullptr,   "Full Screen"};
// Indexed by "FilmFormatIndex" less one, so the order is part of the meaning: 1 is "16mm
// Theatrical" and 11 is "Imax".
const char* const kFilmFormats[] = {
    "16mm Theatrical",    "Super 16mm",         "35mm Academy",         "35mm TV Projection",
    "35mm Full Aperture", "35mm 1.85 Projection", "35mm Anamorphic",    "70mm Projection",
    "VistaVision",        "Dynavision",         "Imax"};

using V = KCameraValue;
// The camera's fields are split over several tables because WriteCameraFields puts single fields
// between them: the format name comes after this one.
const KCameraField kCameraHead[] = {
    {"Position", "Position", V::eVECTOR},         {"Up", "UpVector", V::eVECTOR},
    {"LookAt", "InterestPosition", V::eVECTOR},   {"Roll", "Roll", V::eDOUBLE},
    {"TurnTable", "TurnTable", V::eDOUBLE},       {"Type", "CameraProjectionType", V::eINT}};
const KCameraField kCameraAspect[] = {
    {"AspectType", "AspectRatioMode", V::eINT},   {"AspectW", "AspectWidth", V::eDOUBLE},
    {"AspectH", "AspectHeight", V::eDOUBLE},      {"PixelRatio", "PixelAspectRatio", V::eDOUBLE},
    {"NearPlane", "NearPlane", V::eDOUBLE},       {"FarPlane", "FarPlane", V::eDOUBLE},
    {"CameraLock", "LockMode", V::eINT}};
// The lens, "Aperture" (the field of view) between the two tables.
const KCameraField kCameraLens[] = {
    {"SqueezeRatio", "FilmSqueezeRatio", V::eDOUBLE},
    {"FocalLength", "FocalLength", V::eDOUBLE}};
// These fields carry the "Property" ending in the file but not in the property's name, so a search
// by field word would not find them in KeepsCameraProperty.
const KCameraField kCameraLensCentre[] = {
    {"FieldOfViewXProperty", "FieldOfViewX", V::eDOUBLE},
    {"FieldOfViewYProperty", "FieldOfViewY", V::eDOUBLE},
    {"OpticalCenterXProperty", "OpticalCenterX", V::eDOUBLE},
    {"OpticalCenterYProperty", "OpticalCenterY", V::eDOUBLE}};
const KCameraField kCameraView[] = {
    {"ViewFrustumPlane", "ViewFrustumBackPlaneMode", V::eINT},
    {"ForegroundTransparent", "ShowFrontplate", V::eINT},
    {"BackgroundTreshold", "BackgroundAlphaTreshold", V::eDOUBLE}};
// Written straight after "DisplayMode", which is packed from four flags and so has no row of its
// own.
const KCameraField kCameraDisplay[] = {
    {"ViewFrustumPlaneDistance", "BackPlaneDistance", V::eDOUBLE},
    {"ViewFrustumPlaneDistanceMode", "BackPlaneDistanceMode", V::eINT},
    {"ViewLookAt", "ViewCameraToLookAt", V::eBOOL},
    {"ViewFrustum", "ViewFrustumNearFarPlane", V::eBOOL},
    {"ShowGrid", "ShowGrid", V::eBOOL},
    {"ShowAzimut", "ShowAzimut", V::eBOOL},
    {"ShowName", "ShowName", V::eBOOL},
    {"ShowInfoOnMoving", "ShowInfoOnMoving", V::eBOOL},
    {"ShowTimeCode", "ShowTimeCode", V::eBOOL},
    {"DisplaySafeArea", "DisplaySafeArea", V::eBOOL},
    {"SafeAreaStyle", "SafeAreaDisplayStyle", V::eINT},
    {"DisplaySafeAreaOnRender", "DisplaySafeAreaOnRender", V::eBOOL},
    {"ShowAudio", "ShowAudio", V::eBOOL},
    {"BackGroundColor", "BackgroundColor", V::eVECTOR},
    {"AudioColor", "AudioColor", V::eVECTOR},
    {"CameraOrthoZoom", "OrthoZoom", V::eDOUBLE},
    {"UseFrameColor", "UseFrameColor", V::eINT},
    {"FrameColor", "FrameColor", V::eVECTOR}};

// The camera properties written beside the tables above: "CameraAndLens",
// "DisplayMode", the format words, the film size and the field of view.
const char* const kCameraLensAndDisplay[] = {
    "UseDepthOfField", "FocusSource",        "FocusAngle",          "FocusDistance",
    "UseAntialiasing", "AntialiasingMethod", "AntialiasingIntensity", "FrameSamplingCount",
    "FrameSamplingType", "UseAccumulationBuffer", "UseRealTimeDOFAndAA", "Crop",
    "KeepRatio",       "Center",             "FitImage",            "CameraFormat",
    "FilmFormatIndex", "ApertureMode",       "FilmWidth",           "FilmHeight",
    "FieldOfView"};

// The values of the properties named, as ints or doubles, in one field.
void WriteMixedField(KRud& rud, const KRudCamera& camera, const char* field,
                     std::initializer_list<std::pair<const char*, bool>> values)
{
    // The values share one field, in the order of the list. The flag in each pair is true for an
    // int and false for a double.
    rud.FieldWriteBegin(field);
    for (const auto& [property, isInt] : values) {
        if (isInt)
            rud.FieldWriteInt(IntOf(camera, property));
        else
            rud.FieldWriteDouble(NumberOf(camera, property));
    }
    rud.FieldWriteEnd();
}

}  // namespace

// Gives the name without a trailing type word in brackets. The fixed words go first, whatever the
// property's type is; another word is cut only if it names the property's own type. At most one
// ending is removed, and the animated lists and the "UserProperty" blocks both use the result, so
// the names agree between them.
KString KRudWriterRud::UserPropertyName(const KRudProperty& property) const
{
    const KString name = property.GetName();
    for (const char* type : {"Bool", "Number", "Color", "Integer", "Vector"}) {
        const KString suffix = KString(" (") + type + ")";
        // The lengths are made signed before the subtraction, so a name shorter than the suffix
        // gives a negative length and is passed over. For "Speed (Number)" it is 14 - 9 = 5, and
        // Left(5) leaves "Speed".
        const int length = int(name.GetLen()) - int(suffix.GetLen());
        if (length >= 0 && name.MidToEnd(length) == suffix)
            return name.Left(length);
    }
    // Readers append the file's type word, whatever it is, and make the
    // property of the type that word reads as: a name that ends so would
    // grow by the word on every trip.
    const int open = name.ReverseFindChar('(');
    // The test on open comes first because it guards name[open - 1]: with the bracket missing or
    // at the very start there is no character before it to look at. The name must also have a
    // space before the bracket and end in the closing one.
    if (open < 1 || name[open - 1] != ' ' || name[name.GetLen() - 1] != ')')
        return name;
    // Takes the text between the brackets, leaving out both of them. "Gain (Foo)" has length 10
    // and open 5, so the word is 3 characters from index 6, "Foo".
    const KString word = name.Mid(open + 1, name.GetLen() - open - 2);
    // A word that reads as some other type is taken as part of the name and stays. On a match,
    // Left(open - 1) drops the space before the bracket as well.
    if (KRudDataTypeOfWord(*mManager, word.Buffer()) == property.GetPropertyDataType())
        return name.Left(open - 1);
    return name;
}

// Tells whether WriteCameraFields has a place for the property. The name is the property's, not
// the field's: "UpVector" is found and "Up" is not. A property newly written outside the tables
// must be added to kCameraLensAndDisplay, or this will report it as lost.
bool KRudWriterRud::KeepsCameraProperty(const char* name)
{
    const auto inTable = [name](const auto& fields) {
        return std::any_of(std::begin(fields), std::end(fields),
                           [name](const KCameraField& field) { return std::strcmp(field.mProperty, name) == 0; });
    };
    return inTable(kCameraHead) || inTable(kCameraAspect) || inTable(kCameraLens) || inTable(kCameraLensCentre) ||
           inTable(kCameraView) || inTable(kCameraDisplay) ||
           std::any_of(std::begin(kCameraLensAndDisplay), std::end(kCameraLensAndDisplay),
                       [name](const char* kept) { return std::strcmp(kept, name) == 0; });
}

bool KRudWriterRud::KeepsProducerCameraProperty(const char* name)
{
    // Readers take a producer camera's fields by the version that comes
    // first in its block, its node's, older than the lens by focal length:
    // the lens comes back from "Aperture" alone, the focal length as the one
    // that frames its field of view (a lens whose two values frame two
    // views is named apart).
    return std::strcmp(name, "FocalLength") == 0 || KeepsCameraProperty(name);
}

// When true, WriteCameraFields works out "Aperture" from the focal length instead of taking
// "FieldOfView". A camera written as an ordinary model gives false whatever its aperture mode is.
bool KRudWriterRud::ProducerFramesByFocalLength(const KRudCamera& camera, KBody body)
{
    return body == KBody::ePRODUCER && IntOf(camera, "ApertureMode") == KRudCamera::eFOCAL_LENGTH;
}

// Writes one block for each node reached below the given one. The blocks stand side by side, not
// nested; the tree is kept by the "Children" names alone.
void KRudWriterRud::WriteModels(KRudNode& node)
{
    KRud& rud = *mFileObject;
    KRudVisitNodes(node, [&](KRudNode& child) {
        // The starting node serves as the root of the walk and gets no block.
        if (&child == &node)
            return;
        rud.FieldWriteBegin("Model");
        rud.FieldWriteKString(child.GetNameWithTypePrefix());
        rud.FieldWriteBlockBegin();
        WriteModelBody(child, KBody::eMODEL);
        WriteDefaultChannels(child);
        // A leaf gets no "Children" field at all. The names are built by the same call as the name
        // that opens each "Model" block, which is what lets a child be matched to its block.
        if (child.GetChildCount() > 0) {
            rud.FieldWriteBegin("Children");
            for (int c = 0; c < child.GetChildCount(); ++c)
                rud.FieldWriteKString(child.GetChild(c)->GetNameWithTypePrefix());
            rud.FieldWriteEnd();
        }
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    });
}

// Writes what a model and a producer camera have in common, with body choosing the differences.
// The default channels and the child list are not part of it; WriteModels adds them afterwards.
void KRudWriterRud::WriteModelBody(KRudNode& node, KBody body)
{
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedInt("Version", 194);
    rud.FieldWriteNamedBool("MultiLayer", node.GetMultiLayer());
    rud.FieldWriteNamedInt("MultiTake", node.GetMultiTakeMode());
    if (body == KBody::ePRODUCER) {
        // Producer cameras are the viewer's own: hidden, in wireframe.
        rud.FieldWriteNamedString("Hidden", "True");
        rud.FieldWriteNamedChar("Shading", 'W');
    } else {
        KRudWriteVisibilityAndShading(rud, node);
    }
    KRudWriteCulling(rud, node);
    WriteLimits(node);
    // A producer camera gets neither a look-at target nor an up vector model.
    if (body != KBody::ePRODUCER) {
        // Looks at the first three components, the ones that are written. Values within 1e-6 of
        // zero on either side count as zero, so rounding noise such as 1e-7 doesn't bring out a
        // field.
        const auto nonZero = [](const KRudVector4& rotation) {
            for (int i = 0; i < 3; ++i) {
                if (rotation[i] > 1e-6 || rotation[i] < -1e-6)
                    return true;
            }
            return false;
        };
        // The two target rotations are written only along with a target. Without one they are
        // dropped, even if they are set on the node.
        if (const KRudNode* target = node.GetTarget()) {
            rud.FieldWriteNamedKString("LookAtModel", target->GetNameWithTypePrefix());
            const KRudVector4 post = node.GetPostTargetRotation();
            if (nonZero(post))
                rud.FieldWriteNamedDoubles("PostTargetRotation", post.Data(), 3);
            const KRudVector4 up = node.GetUpTargetRotation();
            if (nonZero(up))
                rud.FieldWriteNamedDoubles("UpTargetRotation", up.Data(), 3);
        }
        // Stands outside the target's branch, so an up vector model is written even for a node
        // with no look-at target.
        if (const KRudNode* upVector = node.GetTargetUp())
            rud.FieldWriteNamedKString("UpVectorModel", upVector->GetNameWithTypePrefix());
    }
    WriteAnimatedProperties(node);
    WriteUserProperties(node);
    WriteAttributeFields(node, body);
    // The "Properties" block goes into files of the newer encoding only; a legacy file ends the
    // body with the attribute's fields.
    if (!rud.IsLegacyEncoding())
        WriteNodeProperties(node);
}

// Writes the "Limits" block in the order auto flags, enable flags, default, min and max vectors,
// then the rotation extras. Apart from the flags, values at their neutral setting are left out, so
// a short block means neutral values.
void KRudWriterRud::WriteLimits(KRudNode& node)
{
    KRud& rud = *mFileObject;
    const KPlacement* placement = PlacementOf(node);
    // When the node's placement marks its limits as left out, the block holds just the three auto
    // flags set to 1, and the node's real limits are not consulted.
    if (placement && placement->mLimitsLeftOut) {
        rud.FieldWriteBegin("Limits");
        rud.FieldWriteBlockBegin();
        for (const char* field : {"TAuto", "RAuto", "SAuto"})
            rud.FieldWriteNamedInt(field, 1);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
        return;
    }
    KRudNodeLimitsAccessor limits(node.GetLimits());
    // Indexed by limit kind, as kNeutral is, so both must keep the order translation, rotation,
    // scaling of the KRudLimits values.
    const char* const kLetters[] = {"T", "R", "S"};
    // The value a component has when it says nothing: 0 for translation and rotation, 1 for
    // scaling.
    const double kNeutral[] = {0.0, 0.0, 1.0};
    rud.FieldWriteBegin("Limits");
    rud.FieldWriteBlockBegin();
    for (int kind = KRudLimits::eTRANSLATION; kind <= KRudLimits::eSCALING; ++kind)
        rud.FieldWriteNamedInt((KString(kLetters[kind]) + "Auto").Buffer(), limits.GetAuto(kind));
    // An enable flag is written only for a kind that isn't automatic; for an automatic kind the
    // "Auto" flag of 1 is all the block says.
    for (int kind = KRudLimits::eTRANSLATION; kind <= KRudLimits::eSCALING; ++kind) {
        if (!limits.GetAuto(kind))
            rud.FieldWriteNamedInt((KString(kLetters[kind]) + "Enable").Buffer(),
                                   limits.GetEnable(kind));
    }
    using Vector = KRudVector4 (KRudNodeLimitsAccessor::*)(int) const;
    // Pairs each getter with the ending of its field names. The loop over this table is the outer
    // one, so all the defaults come before all the minimums, and those before the maximums.
    const struct {
        Vector mVector;
        const char* mSuffix;
    } kVectors[] = {{&KRudNodeLimitsAccessor::GetDefault, "Default"},
                    {&KRudNodeLimitsAccessor::GetMin, "Min"},
                    {&KRudNodeLimitsAccessor::GetMax, "Max"}};
    // These are single characters with no terminating zero, so a KString made from one must be
    // given the length 1, as below.
    const char axes[] = {'X', 'Y', 'Z'};
    for (const auto& vector : kVectors) {
        for (int kind = KRudLimits::eTRANSLATION; kind <= KRudLimits::eSCALING; ++kind) {
            if (limits.GetAuto(kind))
                continue;
            const KRudVector4 values = (limits.*vector.mVector)(kind);
            for (int axis = 0; axis < 3; ++axis) {
                // The comparison is exact. A scaling default of (1, 2, 1) writes a single field,
                // "SYDefault" with 2, because the other two equal the neutral 1.
                if (values[axis] == kNeutral[kind])
                    continue;
                const KString name = KString(kLetters[kind]) + KString(&axes[axis], 1) + vector.mSuffix;
                rud.FieldWriteNamedDouble(name.Buffer(), values[axis]);
            }
        }
    }
    // The rotation type and the axis belong to rotation alone, and are skipped with the rest when
    // rotation is automatic.
    if (!limits.GetAuto(KRudLimits::eROTATION)) {
        // The two type fields are written as a pair, and only when the rotation type is zero; any
        // other type leaves no trace in the block.
        if (!limits.GetRotationType()) {
            rud.FieldWriteNamedInt("RType", 0);
            rud.FieldWriteNamedInt("RClampType", 1);
        }
        const KRudVector4 axis = limits.GetAxis();
        // Components at 0 are left out, so an axis of (0, 1, 0) gives the one field "RYAxis". The
        // length below is likewise left out at 1.
        for (int i = 0; i < 3; ++i) {
            if (axis[i] != 0.0)
                rud.FieldWriteNamedDouble((KString("R") + KString(&axes[i], 1) + "Axis").Buffer(), axis[i]);
        }
        if (limits.GetAxisLength() != 1.0)
            rud.FieldWriteNamedDouble("AxisLen", limits.GetAxisLength());
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Builds one list of name pairs and writes it twice: the member names as "AnimatedProperty", then
// the property names as "Animated". The entries of the two fields correspond by position. The
// local transform is listed whether or not it has keys, while the built-in properties added after
// it need keys.
void KRudWriterRud::WriteAnimatedProperties(KRudNode& node)
{
    // Member names and property names of the animated properties.
    std::vector<std::pair<KString, KString>> animated = {
        {"mTranslationProperty", "Lcl Translation"},
        {"mRotationProperty", "Lcl Rotation"},
        {"mScalingProperty", "Lcl Scaling"}};
    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    // Keys may sit on the node or on its attribute, so either one is enough. The attribute can be
    // null and is tested first.
    const auto isAnimated = [&](const char* channel, bool axes) {
        return KRudChannelHasKeys(node, channel, axes) || (attribute && KRudChannelHasKeys(*attribute, channel, axes));
    };
    // The axes argument is passed on to the key search and is set for the colour properties,
    // "Color" and "BackgroundColor".
    const auto add = [&](const char* member, const char* property, bool axes = false) {
        if (isAnimated(property, axes))
            animated.emplace_back(member, property);
    };
    add("mVisibilityProperty", "Visibility");
    // The value -1 stands for a node without an attribute, so that the branches below, one of
    // which casts the attribute, aren't entered with a null pointer.
    const int type = attribute ? attribute->GetAttributeType() : -1;
    if (type == KRudNodeAttribute::eLIGHT) {
        add("mLightColor", "Color", true);
        add("mIntensity", "Intensity");
        add("mConeAngle", "Cone angle");
        add("mFog", "Fog");
    } else if (type == KRudNodeAttribute::eCAMERA_SWITCHER) {
        add("mCameraIndexProperty", "Camera Index");
    } else if (type == KRudNodeAttribute::eCAMERA) {
        add("mRollProperty", "Roll");
        add("mApertureProperty", "FieldOfView");
        add("mFieldOfViewXProperty", "FieldOfViewX");
        add("mFieldOfViewYProperty", "FieldOfViewY");
        add("mOpticalCenterXProperty", "OpticalCenterX");
        add("mOpticalCenterYProperty", "OpticalCenterY");
        add("mTurnTableProperty", "TurnTable");
        add("mBackColorProperty", "BackgroundColor", true);
    } else if (type == KRudNodeAttribute::eMARKER) {
        const int markerType = static_cast<KRudMarker*>(attribute)->GetType();
        if (markerType == KRudMarker::eOPTICAL) {
            add("Occlusion", "Occlusion");
        } else if (markerType == KRudMarker::eIK_EFFECTOR) {
            add("IK Reach Translation", "IK Reach Translation");
            add("IK Reach Rotation", "IK Reach Rotation");
        }
    }
    // User properties are listed with or without keys. Both lists get the same shortened name, the
    // one WriteUserProperties writes as "Name".
    for (KRudProperty property = node.GetFirstProperty(); property.IsValid();
         property = node.GetNextProperty(property)) {
        if (IsUserProperty(property)) {
            const KString name = UserPropertyName(property);
            animated.emplace_back(name, name);
        }
    }
    KRud& rud = *mFileObject;
    rud.FieldWriteBegin("AnimatedProperty");
    for (const auto& entry : animated)
        rud.FieldWriteKString(entry.first);
    rud.FieldWriteEnd();
    rud.FieldWriteBegin("Animated");
    for (const auto& entry : animated)
        rud.FieldWriteKString(entry.second);
    rud.FieldWriteEnd();
}

// Writes one "UserProperty" block for each user-defined property, in the node's own order. Nothing
// is written for a node that has none.
void KRudWriterRud::WriteUserProperties(KRudNode& node)
{
    KRud& rud = *mFileObject;
    for (KRudProperty property = node.GetFirstProperty(); property.IsValid();
         property = node.GetNextProperty(property)) {
        if (!IsUserProperty(property))
            continue;
        rud.FieldWriteBegin("UserProperty");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedKString("Name", UserPropertyName(property));
        // The type is stated in a field of its own, which is why the type word can be taken off
        // the name without losing it.
        rud.FieldWriteNamedString("Type", property.GetPropertyDataType().GetName());
        rud.FieldWriteNamedKString("Label", property.GetLabel(true));
        // The value too: readers take it from here, not from the channels.
        const int type = property.GetPropertyDataType().GetType();
        // Only these simple types get a "Value" field. A property of another type still gets its
        // block, with name, type and label but no value.
        if (type == eRUD_BOOL || type == eRUD_INTEGER || type == eRUD_FLOAT || type == eRUD_NUMBER ||
            type == eRUD_VECTOR || type == eRUD_VECTOR4) {
            rud.FieldWriteBegin("Value");
            // A four-component vector is written in the form of a three-component one, while
            // "Type" above still carries the property's own type name.
            KRudWritePropertyValue(rud, property, type == eRUD_VECTOR4 ? eRUD_VECTOR : type);
            rud.FieldWriteEnd();
        }
        // A limit of -DBL_MAX is no limit in practice, so it is left out even if the property
        // reports having one; "Max" treats DBL_MAX the same way.
        if (property.HasMinLimit() && property.GetMinLimit() > -DBL_MAX)
            rud.FieldWriteNamedDouble("Min", property.GetMinLimit());
        if (property.HasMaxLimit() && property.GetMaxLimit() < DBL_MAX)
            rud.FieldWriteNamedDouble("Max", property.GetMaxLimit());
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
}

// Writes the properties that can't be animated, the node's first and its attribute's after them,
// in one block.
void KRudWriterRud::WriteNodeProperties(KRudNode& node)
{
    KRud& rud = *mFileObject;
    // Must come before the walk over the properties, so that the values written are the updated
    // ones. It also means that writing can change the node's properties.
    node.UpdatePropertiesFromPivotsAndLimits();
    rud.FieldWriteBegin("Properties");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Version", 100);
    const KRudObject* owners[2] = {&node, node.GetNodeAttribute()};
    for (const KRudObject* owner : owners) {
        // A node without an attribute has a null second owner. The loop then starts from an empty
        // property, which is not valid, and ends before the owner is used.
        for (KRudProperty property = owner ? owner->GetFirstProperty() : KRudProperty();
             property.IsValid(); property = owner->GetNextProperty(property)) {
            if (property.GetFlag(eFLAG_ANIMATABLE))
                continue;
            const int type = property.GetPropertyDataType().GetType();
            rud.FieldWriteBegin(property.GetName().Buffer());
            // The field is opened and closed either way, so a property of a type the block can't
            // hold appears as its name with no value.
            if (KRudIsLegacyPropertiesType(type))
                KRudWritePropertyValue(rud, property, type);
            rud.FieldWriteEnd();
        }
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Stores the "Transform" channels first and then the other channels of the default take. The
// transform is built from the placement if the node has one, and from the node's default
// translation, rotation and scaling if not.
void KRudWriterRud::WriteDefaultChannels(KRudNode& node)
{
    KRud& rud = *mFileObject;
    // Readers take the local transform from these channels. They are made
    // for the write, the node gaining none, with the values of the node's
    // placement.
    const KPlacement* placement = PlacementOf(node);
    const std::unique_ptr<KFCurveNode> transform =
        placement ? TransformChannels(placement->mTranslation, placement->mRotation, placement->mScaling)
                  : TransformChannels(node.GetDefaultTranslation(), node.GetDefaultRotation(),
                                      node.GetDefaultScaling());
    const bool legacy = rud.IsLegacyEncoding();
    transform->RudStore(rud, true, true, true, "Channel", true, legacy);
    KRudTakeNode* take = node.GetDefaultTakeNode();
    // Without a take, or without curves in it, tree is null and the loop doesn't run, leaving the
    // transform as the only channel written.
    KFCurveNode* tree = take ? take->GetKFCurveNode() : nullptr;
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        KFCurveNode* channel = tree->Get(i);
        // The take's own "Transform" is skipped because the one made above has been written in its
        // place; storing both would give the block two.
        if (channel && std::strcmp(channel->GetName(), "Transform") != 0)
            channel->RudStore(rud, true, true, true, "Channel", true, legacy);
    }
}

// Chooses the fields by the attribute's type. In this switch a return means the fields are
// complete, while a break leads to the null written at the end, so a new case must return once it
// has written its type.
void KRudWriterRud::WriteAttributeFields(KRudNode& node, KBody body)
{
    KRud& rud = *mFileObject;
    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    const int type = attribute ? attribute->GetAttributeType() : KRudNodeAttribute::eUNIDENTIFIED;
    // Held in an optional because the scope can be opened only on an attribute that exists.
    // Declared at function level, it stays open until whichever return is taken.
    std::optional<KRudContentScope> content;
    if (attribute)
        content.emplace(*attribute);
    switch (type) {
    case KRudNodeAttribute::eNULL:
        KRudWriteNull(rud, static_cast<KRudNull*>(attribute));
        return;
    case KRudNodeAttribute::eMARKER: {
        auto& marker = *static_cast<KRudMarker*>(attribute);
        static const char* const kTypes[] = {"Marker", "OpticalMarker", "FKEffector", "IKEffector"};
        // Guards the index into kTypes; a marker type outside 0 to 3 writes no "Type" but does get
        // its other fields.
        if (marker.GetType() >= 0 && marker.GetType() <= 3)
            rud.FieldWriteNamedString("Type", kTypes[marker.GetType()]);
        rud.FieldWriteNamedString("TypeFlags", "Marker");
        double color[3] = {0.0, 0.0, 0.0};
        marker.FindProperty("Color").Get(color, eRUD_VECTOR);
        // Brings each component into 0 to 1 before its two uses, so the "Properties" block and the
        // "Color" channel agree. A colour of (1.5, 0.5, -1) is written as (1, 0.5, 0) in both
        // places.
        for (double& component : color)
            component = component < 0.0 ? 0.0 : component > 1.0 ? 1.0 : component;
        rud.FieldWriteBegin("Properties");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 100);
        rud.FieldWriteNamedInt("Look", IntOf(marker, "Look"));
        rud.FieldWriteNamedDouble("Size", NumberOf(marker, "Size", 100.0));
        rud.FieldWriteNamedDoubles("Color", color, 3);
        rud.FieldWriteNamedInt("ShowLabel", BoolOf(marker, "ShowLabel"));
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
        // Each reach is written as a plain value only if the node has no keys for it. A keyed one
        // is named by WriteAnimatedProperties instead. The field words have no spaces, unlike the
        // channel names.
        if (marker.GetType() == KRudMarker::eIK_EFFECTOR) {
            if (!KRudChannelHasKeys(node, "IK Reach Translation"))
                rud.FieldWriteNamedDouble("IKReachTranslation", marker.GetIKReachTranslation());
            if (!KRudChannelHasKeys(node, "IK Reach Rotation"))
                rud.FieldWriteNamedDouble("IKReachRotation", marker.GetIKReachRotation());
        }
        // The colour is written again as channel defaults: an outer "Color" channel holding one
        // channel for each of X, Y and Z.
        rud.FieldWriteBegin("Channel");
        rud.FieldWriteString("Color");
        rud.FieldWriteBlockBegin();
        for (int i = 0; i < 3; ++i) {
            rud.FieldWriteBegin("Channel");
            rud.FieldWriteString(kAxisNames[i]);
            rud.FieldWriteBlockBegin();
            rud.FieldWriteNamedDouble("Default", color[i]);
            rud.FieldWriteBlockEnd();
            rud.FieldWriteEnd();
        }
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
        return;
    }
    case KRudNodeAttribute::eSKELETON: {
        auto& skeleton = *static_cast<KRudSkeleton*>(attribute);
        const int skeletonType = skeleton.GetSkeletonType();
        // The format word is "Root" for both a root and an effector, so the two can't be told
        // apart by the fields written here.
        if (skeletonType == KRudSkeleton::eROOT || skeletonType == KRudSkeleton::eEFFECTOR) {
            rud.FieldWriteNamedString("Type", "Root");
            rud.FieldWriteBegin("TypeFlags");
            for (const char* flag : {"Null", "Skeleton", "Root"})
                rud.FieldWriteString(flag);
            rud.FieldWriteEnd();
        } else if (skeletonType == KRudSkeleton::eLIMB || skeletonType == KRudSkeleton::eLIMB_NODE) {
            rud.FieldWriteNamedString("Type", skeletonType == KRudSkeleton::eLIMB ? "Limb" : "LimbNode");
            rud.FieldWriteNamedString("TypeFlags", "Skeleton");
            // Only a limb has a length of its own to write; it is 1 if the property gives none. A
            // limb node differs from it in this and in the "Type" word.
            if (skeletonType == KRudSkeleton::eLIMB)
                rud.FieldWriteNamedDouble("LimbLength", NumberOf(skeleton, "LimbLength", 1.0));
        } else {
            return;
        }
        rud.FieldWriteBegin("Properties");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedInt("Version", 100);
        rud.FieldWriteNamedDouble("Size", NumberOf(skeleton, "Size", 100.0));
        // The colour goes with limbs and limb nodes; a root's "Properties" block has the size but
        // no colour.
        if (skeletonType == KRudSkeleton::eLIMB || skeletonType == KRudSkeleton::eLIMB_NODE)
            WriteVectorOf(rud, "Color", skeleton, "Color");
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
        return;
    }
    case KRudNodeAttribute::eMESH:
    case KRudNodeAttribute::eNURB:
    case KRudNodeAttribute::ePATCH:
        // With mWriteModels off the geometry is not written, and the break gives the node the
        // fields of a null. The NURBS surface case below does the same.
        if (!mWriteModels)
            break;
        if (type == KRudNodeAttribute::eMESH)
            WriteMesh(node, *static_cast<KRudMesh*>(attribute));
        else if (type == KRudNodeAttribute::eNURB)
            WriteNurb(node, *static_cast<KRudNurb*>(attribute));
        else
            WritePatch(node, *static_cast<KRudPatch*>(attribute));
        return;
    case KRudNodeAttribute::eNURBS_SURFACE: {
        if (!mWriteModels)
            break;
        // The nearest the format holds: a NURBS of the same surface.
        KRudNurb* nurb = KRudGeometryConverter(mManager).ConvertNurbsSurfaceToNurb(
            static_cast<KRudNurbsSurface*>(attribute));
        // If no NURBS could be made, the node falls back to a null. The warning comes after this
        // test, so it is given only when a NURBS is really written.
        if (!nurb)
            break;
        Warn(node, "holds a NURBS surface, written as a NURBS");
        WriteNurb(node, *nurb);
        // The converted NURBS exists just for this write and has to be destroyed here, after
        // WriteNurb has finished with it and before the return.
        KRudGeometryConverter::DestroyCopy(nurb);
        return;
    }
    case KRudNodeAttribute::eCAMERA:
    case KRudNodeAttribute::eCAMERA_STEREO:
        // The warning is for models only. Either way the stereo camera is written through its
        // KRudCamera part, like any other camera.
        if (type == KRudNodeAttribute::eCAMERA_STEREO && body == KBody::eMODEL)
            Warn(node, "holds a stereo camera, written as a camera without its stereo setup");
        WriteCameraFields(node, *static_cast<KRudCamera*>(attribute), body);
        return;
    case KRudNodeAttribute::eCAMERA_SWITCHER:
        // Without its type a reader takes the switcher's node for a mesh.
        rud.FieldWriteNamedString("Type", "CameraSwitcher");
        rud.FieldWriteNamedString("AnimationMode", "Global");
        rud.FieldWriteNamedInt("Version", 100);
        rud.FieldWriteNamedString("Name", "Camera Switcher");
        rud.FieldWriteNamedInt("CameraId", IntOf(*attribute, "Camera Index"));
        rud.FieldWriteNamedInt("CameraName", 100);
        return;
    case KRudNodeAttribute::eLIGHT:
        KRudWriteLight(rud, *static_cast<KRudLight*>(attribute));
        return;
    case KRudNodeAttribute::eOPTICAL_REFERENCE:
        rud.FieldWriteNamedString("Type", "Optical");
        rud.FieldWriteNamedString("TypeFlags", "Marker");
        return;
    default:
        // An attribute the format has no type for is written as a null: a
        // block without a type would read back as an empty mesh.
        if (attribute && body == KBody::eMODEL)
            Warn(node, "holds an attribute the format has no type for, written as a null");
        break;
    }
    // Reached by each break above: no attribute, a type without a case, geometry that is switched
    // off, or a surface that could not be converted.
    KRudWriteNull(rud, nullptr);
}

// Writes the camera as its tables with single fields placed between them, so the sequence of calls
// fixes the layout. A property written here must also be known to KeepsCameraProperty.
void KRudWriterRud::WriteCameraFields(KRudNode& node, const KRudCamera& camera, KBody body)
{
    KRud& rud = *mFileObject;
    // A producer camera's block goes without "Type" and has "TypeFlags" alone.
    if (body != KBody::ePRODUCER)
        rud.FieldWriteNamedString("Type", "Camera");
    rud.FieldWriteNamedString("TypeFlags", "Camera");
    rud.FieldWriteNamedInt("Version", 220);
    rud.FieldWriteNamedKString("Name", node.GetNameWithTypePrefix());
    WriteCameraTable(rud, camera, kCameraHead);
    // A format number without a word, such as 0 or 9, is written as "Custom"; the film format
    // below falls back to the same word.
    rud.FieldWriteNamedString("FormatName",
                              WordOf(IntOf(camera, "CameraFormat"), kCameraFormats, "Custom"));
    WriteCameraTable(rud, camera, kCameraAspect);
    rud.FieldWriteNamedString("ApertureFormat",
                              WordOf(IntOf(camera, "FilmFormatIndex"), kFilmFormats, "Custom"));
    rud.FieldWriteNamedInt("ApertureMode", IntOf(camera, "ApertureMode"));
    WriteMixedField(rud, camera, "CameraAperture", {{"FilmWidth", false}, {"FilmHeight", false}});
    WriteCameraTable(rud, camera, kCameraLens);
    // For a producer camera in focal length mode the angle is computed from "FocalLength", so that
    // the field of view in the file agrees with the lens. In the other cases the stored
    // "FieldOfView" is written unchanged.
    rud.FieldWriteNamedDouble("Aperture", ProducerFramesByFocalLength(camera, body)
                                              ? camera.ComputeFieldOfView(NumberOf(camera, "FocalLength"))
                                              : NumberOf(camera, "FieldOfView"));
    WriteCameraTable(rud, camera, kCameraLensCentre);
    const KString media = camera.GetBackgroundMediaName();
    // A camera with no background media gets no "Media" field, rather than one with an empty name.
    if (!media.IsEmpty())
        rud.FieldWriteNamedKString("Media", media);
    WriteCameraTable(rud, camera, kCameraView);
    // Packs four flags into one number, a bit each: "Crop" 8, "KeepRatio" 4, "Center" 2 and
    // "FitImage" 1. With "KeepRatio" and "Center" set, the field holds 4 + 2 = 6.
    const int displayMode = (BoolOf(camera, "Crop") ? 8 : 0) | (BoolOf(camera, "KeepRatio") ? 4 : 0) |
                            (BoolOf(camera, "Center") ? 2 : 0) | (BoolOf(camera, "FitImage") ? 1 : 0);
    rud.FieldWriteNamedInt("DisplayMode", displayMode);
    WriteCameraTable(rud, camera, kCameraDisplay);
    rud.FieldWriteBegin("CameraAndLens");
    rud.FieldWriteBlockBegin();
    // The values in these fields have no names of their own and are known by position, so their
    // order must not change. The on/off properties are read as ints here, unlike the boolean rows
    // of the tables.
    WriteMixedField(rud, camera, "DepthOfField",
                    {{"UseDepthOfField", true}, {"FocusSource", true}, {"FocusAngle", false},
                     {"FocusDistance", false}});
    WriteMixedField(rud, camera, "Antialiasing",
                    {{"UseAntialiasing", true}, {"AntialiasingMethod", true},
                     {"AntialiasingIntensity", false}});
    WriteMixedField(rud, camera, "OverSampling",
                    {{"FrameSamplingCount", true}, {"FrameSamplingType", true},
                     {"UseAccumulationBuffer", true}});
    WriteMixedField(rud, camera, "UseOverSamplingTime", {{"UseRealTimeDOFAndAA", true}});
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
