// The scene of every object kind through the RUD 5 writer in each form,
// read back through the importer: the scene is described alike before and
// after the write; what comes back equals it but for the differences listed
// below, each naming its object, the facts it covers and how they differ,
// and the names a warning of the writer quotes for it (or the rule of the
// file or its readers that gives it); what the format keeps comes back
// exactly, and every point stays where the scene has it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using ::testing::IsEmpty;
using E = KRudExpectedDifference;

// The version name whose files hold the scene with its pivots converted.
constexpr char kPivotVersion[] = "RUD53_DR55";

struct KEveryKindForm {
    const char* mName;
    int mMode;
    const char* mPassword;
    const char* mVersion;
};

// A difference the writer's warnings name: one warning line quotes every
// name of mWarned (the object's own name, between the quotes of its id,
// when there is none).
struct KWarnedDifference {
    KRudExpectedDifference mDifference;
    std::vector<const char*> mWarned = {};
};

// Named in the writer's warnings.
const KWarnedDifference kWarned[] = {
    // Objects of the classes RUD 5 files have no block for, listed by class,
    // and with them their connections.
    {{"KRudLodGroup 'LodGroup'", E::eLOST, {}}},
    {{"KRudVertexCacheDeformer 'HullCacheDeformer'", E::eLOST, {}}},
    {{"KRudCache 'HullCache'", E::eLOST, {}}},
    {{"KRudNurbsCurve 'OrbitCurve'", E::eLOST, {}}},
    {{"KRudNurbsCurve 'CraterRimCurve'", E::eLOST, {}}},
    {{"KRudTrimNurbsSurface 'CraterTrim'", E::eLOST, {}}},
    {{"KRudNurbsSurface 'CraterSurface'", E::eLOST, {}}},
    {{"KRudBoundary 'CraterRim'", E::eLOST, {}}},
    {{"KRudSubdiv 'BlobSubdiv'", E::eLOST, {}}},
    {{"KRudMesh 'BlobBase'", E::eLOST, {}}},
    {{"KRudMesh 'BlobFine'", E::eLOST, {}}},
    {{"KRudGeometryWeightedMap 'DomeToHull'", E::eLOST, {}}},
    {{"KRudLayeredTexture 'Layers'", E::eLOST, {}}},
    {{"KRudVideo 'RustClip'", E::eLOST, {}}},
    {{"KRudImplementation 'Shader'", E::eLOST, {}}},
    {{"KRudBindingTable 'ShaderTable'", E::eLOST, {}}},
    {{"KRudBindingOperator 'Blend'", E::eLOST, {}}},
    {{"KRudConstraintPosition 'Pin'", E::eLOST, {}}},
    {{"KRudConstraintRotation 'Turn'", E::eLOST, {}}},
    {{"KRudConstraintScale 'Grow'", E::eLOST, {}}},
    {{"KRudConstraintParent 'Glue'", E::eLOST, {}}},
    {{"KRudConstraintSingleChainIK 'Reach'", E::eLOST, {}}},
    {{"KRudConstraintAim 'Look'", E::eLOST, {}}},
    {{"KrudConstraintCustom 'Odd'", E::eLOST, {}}},
    {{"KRudControlSetPlug 'Rig'", E::eLOST, {}}},
    {{"KRudSelectionNode 'HullFaces'", E::eLOST, {}}},
    {{"KRudSelectionSet 'Picked'", E::eLOST, {}}},
    {{"KRudDisplayLayer 'Background'", E::eLOST, {}}},
    {{"KRudContainer 'Props'", E::eLOST, {}}},
    {{"KRudGenericNode 'Ghost'", E::eLOST, {}}},
    // Attributes the format has no type for, written as nulls (named back
    // as their sources, see NameAsTheSource).
    {{"KRudNull 'OrbitCurve'", E::eADDED, {}}, {"Orbit"}},
    {{"KRudNode 'Orbit'", E::eCHANGED, {"object type "}}, {"Orbit"}},
    {{"KRudNull 'CraterTrim'", E::eADDED, {}}, {"Crater"}},
    {{"KRudNode 'Crater'", E::eCHANGED, {"object type "}}, {"Crater"}},
    {{"KRudNull 'BlobSubdiv'", E::eADDED, {}}, {"Blob"}},
    {{"KRudNode 'Blob'", E::eCHANGED, {"object type "}}, {"Blob"}},
    {{"KRudNull 'LodGroup'", E::eADDED, {}}, {"Lod"}},
    {{"KRudNode 'Lod'", E::eCHANGED, {"object type "}}, {"Lod"}},
    // A stereo camera written as a camera, a NURBS surface as a NURBS.
    {{"KRudCameraStereo 'StereoCamera'", E::eLOST, {}}, {"Stereo"}},
    {{"KRudCamera 'StereoCamera'", E::eADDED, {}}, {"Stereo"}},
    {{"KRudNode 'Stereo'", E::eCHANGED, {"object type "}}, {"Stereo"}},
    {{"KRudNurbsSurface 'ShellSurface'", E::eLOST, {}}, {"Shell"}},
    {{"KRudNurb 'ShellSurface'", E::eADDED, {}}, {"Shell"}},
    {{"KRudNode 'Shell'", E::eCHANGED, {"object type "}}, {"Shell"}},
    // Materials as RUD 5 files keep them, read back as Phong materials.
    {{"KRudSurfaceLambert 'Gold'", E::eLOST, {}}},
    {{"KRudSurfacePhong 'Gold'", E::eADDED, {}}, {"Gold"}},
    {{"KRudSurfaceLambert 'Marble'", E::eLOST, {}}},
    {{"KRudSurfacePhong 'Marble'", E::eADDED, {}}, {"Marble"}},
    {{"KRudSurfaceLambert 'Paint'", E::eLOST, {}}},
    {{"KRudSurfacePhong 'Paint'", E::eADDED, {}}, {"Paint"}},
    {{"KRudSurfacePhong 'Steel'", E::eCHANGED,
      {"property 'DiffuseColor' 'Color' ", "property 'ReflectionColor' ", "property 'ShadingModel' ",
       "property 'TransparentColor' "}}},
    // Textures of channels the layers of the geometries could not take.
    {{"KRudSurfacePhong 'Steel'", E::eLOST, {"property 'DiffuseColor' source KRudTexture 'Rust' "}},
     {"Steel", "DiffuseColor"}},
    {{"KRudSurfacePhong 'Steel'", E::eLOST, {"property 'Bump' source KRudTexture 'Dents' "}}, {"Steel", "Bump"}},
    // Nodes without an attribute, written with a null.
    {{"KRudNull '' of KRudNode 'Body'", E::eADDED, {}}, {"Body"}},
    {{"KRudNode 'Body'", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}},
    {{"KRudNull '' of KRudNode 'EyeTarget'", E::eADDED, {}}, {"EyeTarget"}},
    {{"KRudNode 'EyeTarget'", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}},
    {{"KRudNull '' of KRudNode 'EyeUp'", E::eADDED, {}}, {"EyeUp"}},
    {{"KRudNode 'EyeUp'", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}},
    {{"KRudNull '' of KRudNode 'LampTarget'", E::eADDED, {}}, {"LampTarget"}},
    {{"KRudNode 'LampTarget'", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}},
    {{"KRudNull '' of KRudNode 'LampUp'", E::eADDED, {}}, {"LampUp"}},
    {{"KRudNode 'LampUp'", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}},
    // The scene: its name, its timeline span, its document information's
    // vendor, its root's children in the order of their names.
    {{"<scene>", E::eCHANGED, {"name "}}, {"EveryKind"}},
    {{"<scene>", E::eCHANGED, {"time settings "}}, {"EveryKind"}},
    {{"<info>", E::eCHANGED, {"property 'LastSaved|ApplicationVendor' "}}, {"EveryKind", "ApplicationVendor"}},
    {{"<root>", E::eCHANGED,
      {"root source KRudNode 'Beacon' ", "root source KRudNode 'Eye' ", "root source KRudNode 'EyeTarget' ",
       "root source KRudNode 'EyeUp' ", "root source KRudNode 'Lamp' ", "root source KRudNode 'LampTarget' ",
       "root source KRudNode 'LampUp' ", "root source KRudNode 'Lod' ", "root source KRudNode 'Optic' ",
       "root source KRudNode 'Stereo' ", "root source KRudNode 'Sun' ", "root source KRudNode 'Switcher' "}},
     {"RootNode"}},
    // Properties RUD 5 files do not keep, and animation of attributes.
    {{"KRudNode 'Sun'", E::eLOST, {"property 'Matrix' "}}, {"Sun", "Matrix"}},
    {{"KRudNull 'SunNull'", E::eCHANGED, {"property 'Look' "}}, {"SunNull", "Look"}},
    {{"KRudMesh 'Hull'", E::eCHANGED, {"property 'Color' ", "property 'BBoxMin' ", "property 'BBoxMax' "}},
     {"Hull", "Color", "BBoxMin", "BBoxMax"}},
    {{"KRudMesh 'Hull'", E::eLOST, {"property 'Probe' "}}, {"Hull", "Probe"}},
    {{"KRudCameraSwitcher 'CameraSwitcher'", E::eCHANGED, {"camera names "}}},
    {{"KRudMesh 'Hull'", E::eLOST, {"take 'Walk' curve 'Dent' ", "take 'Run' curve 'Dent' "}},
     {"Ship", "Dent", "Hull"}},
    {{"KRudMesh 'Hull'", E::eCHANGED, {"smoothness "}}},
    {{"KRudSkin 'HullSkin'", E::eCHANGED, {"skin accuracy "}}},
    {{"KRudOpticalReference 'OpticReference'", E::eCHANGED, {"property 'Color' "}}, {"OpticReference", "Color"}},
    {{"KRudCamera 'EyeCamera'", E::eLOST, {"take 'Walk' curve 'FieldOfView' ", "take 'Run' curve 'FieldOfView' "}},
     {"Eye", "FieldOfView", "EyeCamera"}},
    {{"KRudCamera 'EyeCamera'", E::eLOST, {"take 'Walk' curve 'Roll' ", "take 'Run' curve 'Roll' "}},
     {"Eye", "Roll", "EyeCamera"}},
    {{"KRudLight 'LampLight'", E::eCHANGED,
      {"property 'HotSpot' ", "property 'DecayType' ", "property 'DecayStart' ", "property 'EnableFarAttenuation' ",
       "property 'FarAttenuationEnd' ", "property 'CastShadows' ", "property 'ShadowColor' "}},
     {"LampLight", "HotSpot", "DecayType", "DecayStart", "EnableFarAttenuation", "FarAttenuationEnd", "CastShadows",
      "ShadowColor"}},
    {{"KRudLight 'LampLight'", E::eLOST, {"take 'Walk' curve 'Color' ", "take 'Run' curve 'Color' "}},
     {"Lamp", "Color", "LampLight"}},
    {{"KRudLight 'LampLight'", E::eLOST, {"take 'Walk' curve 'Intensity' ", "take 'Run' curve 'Intensity' "}},
     {"Lamp", "Intensity", "LampLight"}},
    {{"KRudSkeleton 'SpineBone'", E::eCHANGED, {"property 'Size' "}}, {"Spine", "Size", "SpineBone"}},
    {{"KRudSkeleton 'SpineBone'", E::eLOST, {"take 'Walk' curve 'Size' ", "take 'Run' curve 'Size' "}},
     {"Spine", "Size", "SpineBone"}},
    {{"KRudSkeleton 'HeadBone'", E::eCHANGED, {"skeleton type "}}, {"Head"}},
    // Layer elements RUD 5 files do not keep: the normals' name, polygon
    // groups other than the polygons' own.
    {{"KRudMesh 'Hull'", E::eCHANGED, {"layer 0 normals name ", "layer 0 polygon groups index "}}, {"Ship"}},
    {{"KRudMesh 'Hull'", E::eLOST,
      {"layer 0 binormals ", "layer 0 tangents ", "layer 0 smoothing ", "layer 0 vertex crease ",
       "layer 0 edge crease ", "layer 0 user data ", "layer 0 visibility ", "layer 0 uv 'Bump' ",
       "layer 0 textures 'Bump' ", "layer 1 normals ", "layer 1 binormals ", "layer 1 tangents ",
       "layer 1 materials ", "layer 1 polygon groups ", "layer 1 vertex colors ", "layer 1 smoothing ",
       "layer 1 vertex crease ", "layer 1 edge crease ", "layer 1 user data ", "layer 1 visibility ",
       "layer 1 uv 'Bump' ", "layer 1 textures 'Bump' "}},
     {"Ship"}},
    // Textures of several layers, which readers join in layered textures of
    // their own.
    {{"KRudMesh 'Hull'", E::eLOST, {"layer 0 textures 'DiffuseColor' ", "layer 1 textures 'DiffuseColor' "}}, {"Ship"}},
    {{"KRudLayeredTexture 'NewLayeredTexture0'", E::eADDED, {}}, {"Ship"}},
    {{"KRudLayeredTexture 'NewLayeredTexture1'", E::eADDED, {}}, {"Ship"}},
    // Textures: their files as readers find them, their UV sets named after
    // their layers.
    {{"KRudTexture 'Rust'", E::eCHANGED, {"texture file ", "property 'UVSet' "}}},
    {{"KRudTexture 'Dents'", E::eCHANGED, {"property 'UVSet' "}}},
    {{"KRudTexture 'Decal'", E::eCHANGED, {"property 'UVSet' "}}},
    {{"KRudTexture 'Sheen'", E::eCHANGED, {"texture file "}}},
    {{"KRudTexture 'Veins'", E::eCHANGED, {"texture file "}}},
    {{"KRudMesh 'Hull'", E::eCHANGED, {"layer 0 uv 'DiffuseColor' name "}}, {"Rust"}},
    {{"KRudMesh 'Hull'", E::eCHANGED, {"layer 1 uv 'DiffuseColor' name "}}, {"Decal"}},
    // A node placed by what the format does not hold, at its nearest
    // translation, rotation and scaling, its points (with its shape's,
    // normals and clusters) moved to stay in place.
    {{"KRudNode 'Ship'", E::eCHANGED,
      {"limits translation ", "node culling ", "pivot ", "property 'InheritType' ", "property 'Lcl Scaling' ",
       "property 'Lcl Translation' "}}},
    {{"KRudMesh 'Hull'", E::eCHANGED, {"control points ", "layer 0 normals direct "}}, {"Ship"}},
    {{"KRudShape 'DentShape'", E::eCHANGED, {"control points ", "layer 0 normals direct "}}, {"Ship"}},
    {{"KRudCluster 'HipsCluster'", E::eCHANGED, {"cluster transform "}}, {"Ship"}},
    {{"KRudCluster 'SpineCluster'", E::eCHANGED, {"cluster transform "}}, {"Ship"}},
    // Its animation keyed anew, in every channel of its transform.
    {{"KRudNode 'Ship'", E::eCHANGED,
      {"take 'Walk' curve 'Lcl Translation' 'T/X' ", "take 'Walk' curve 'Lcl Rotation' 'R/Z' ",
       "take 'Run' curve 'Lcl Translation' 'T/X' ", "take 'Run' curve 'Lcl Rotation' 'R/Z' "}}},
    {{"KRudNode 'Ship'", E::eADDED,
      {"take 'Walk' curve 'Lcl Translation' 'T/Y' ", "take 'Walk' curve 'Lcl Translation' 'T/Z' ",
       "take 'Walk' curve 'Lcl Rotation' 'R/X' ", "take 'Walk' curve 'Lcl Rotation' 'R/Y' ",
       "take 'Walk' curve 'Lcl Scaling' ", "take 'Run' curve 'Lcl Translation' 'T/Y' ",
       "take 'Run' curve 'Lcl Translation' 'T/Z' ", "take 'Run' curve 'Lcl Rotation' 'R/X' ",
       "take 'Run' curve 'Lcl Rotation' 'R/Y' ", "take 'Run' curve 'Lcl Scaling' "}}},
    // Characters keep neither their links' parent rotation offsets and
    // rotation spaces nor their control sets' use-axis flags and second
    // auxiliary effectors; readers give their control sets plugs of their
    // own.
    {{"KRudCharacter 'Hero'", E::eCHANGED, {"link 0 ", "control set type ", "effector 0 "}}},
    {{"KRudCharacter 'Hero'", E::eLOST, {"link 10 rotation space "}}},
    {{"KRudControlSetPlug 'Hero_Ctrl'", E::eADDED, {}}, {"Hero"}},
    // The scene of a character pose, written as RUD 5 pose scenes are: its
    // character as characters are, its nodes without an attribute with a
    // null.
    {{"KRudCharacter 'PoseCharacter' in KRudScene ''", E::eCHANGED, {"link 0 "}}, {"HeroPose", "PoseCharacter"}},
    {{"KRudCharacter 'PoseCharacter' in KRudScene ''", E::eLOST, {"link 10 rotation space "}},
     {"HeroPose", "PoseCharacter"}},
    {{"KRudControlSetPlug 'PoseCharacter_Ctrl' in KRudScene ''", E::eADDED, {}}, {"HeroPose", "PoseCharacter"}},
    {{"KRudNull '' in KRudScene '' of KRudNode 'Hips' in KRudScene ''", E::eADDED, {}}, {"HeroPose", "Hips"}},
    {{"KRudNode 'Hips' in KRudScene ''", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}, {"HeroPose", "Hips"}},
    {{"KRudNull '' in KRudScene '' of KRudNode 'Spine' in KRudScene ''", E::eADDED, {}}, {"HeroPose", "Spine"}},
    {{"KRudNode 'Spine' in KRudScene ''", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}, {"HeroPose", "Spine"}},
    {{"KRudNull '' in KRudScene '' of KRudNode 'Head' in KRudScene ''", E::eADDED, {}}, {"HeroPose", "Head"}},
    {{"KRudNode 'Head' in KRudScene ''", E::eCHANGED, {"property 'DefaultAttributeIndex' "}}, {"HeroPose", "Head"}},
};

// The user properties of "Sun" and the names they come back with: named
// with their types, as the warning that names them says.
const std::pair<const char*, const char*> kUserProperties[] = {
    {"Blob", "Blob (Blob)"},         {"Bool", "Bool (Bool)"},
    {"Byte", "Byte (Byte)"},         {"Date", "Date (DateTime)"},
    {"Distance", "Distance (Distance)"}, {"Double", "Double (Number)"},
    {"Float", "Float (Float)"},      {"Half", "Half (HalfFloat)"},
    {"Int", "Int (Integer)"},        {"Int64", "Int64 (LongLong)"},
    {"Kind", "Kind (Enum)"},         {"NegativeMinimum", "NegativeMinimum (Number)"},
    {"OnlyMinimum", "OnlyMinimum (Number)"}, {"Short", "Short (Short)"},
    {"Text", "Text (KString)"},      {"Time", "Time (Time)"},
    {"UByte", "UByte (UByte)"},      {"UInt", "UInt (UInteger)"},
    {"UInt64", "UInt64 (ULongLong)"}, {"UShort", "UShort (UShort)"},
    {"Vector2", "Vector2 (Vector2)"}, {"Vector3", "Vector3"},
    {"Vector4", "Vector4 (Vector4)"},
};

// The one of them the takes animate: its curves come back on it, under the
// name it comes back with.
constexpr char kAnimatedUserProperty[] = "Double";

// The forms the file and its readers give.
const KRudExpectedDifference kFileForms[] = {
    // A node's materials come back in the order the file lists them, the
    // polygons' indices naming the same materials.
    {"KRudMesh 'Hull'", E::eCHANGED, {"layer 0 materials index "}},
    {"KRudNode 'Ship'", E::eCHANGED, {"root source KRudSurfacePhong 'Steel' "}},
    // Readers give NURBS and patches a material element.
    {"KRudNurb 'DomeNurb'", E::eADDED, {"layer 0 materials "}},
    {"KRudPatch 'RingPatch'", E::eADDED, {"layer 0 materials "}},
    // The document information names the file read.
    {"<info>", E::eCHANGED, {"property 'SrcDocumentUrl' "}},
};

// The name between the first quotes of an object's id.
std::string NameOf(const std::string& id)
{
    const size_t open = id.find('\'');
    return open == std::string::npos ? id : id.substr(open + 1, id.find('\'', open + 1) - open - 1);
}

// The names each warned difference needs in one warning line.
std::vector<std::vector<std::string>> WarnedNames()
{
    std::vector<std::vector<std::string>> names;
    for (const KWarnedDifference& warned : kWarned) {
        names.emplace_back(warned.mWarned.begin(), warned.mWarned.end());
        if (names.back().empty())
            names.back().push_back(NameOf(warned.mDifference.mObject));
    }
    for (const auto& [name, readBack] : kUserProperties)
        names.push_back({"Sun", name});
    return names;
}

std::vector<KRudExpectedDifference> ExpectedDifferences()
{
    std::vector<KRudExpectedDifference> expected;
    for (const KWarnedDifference& warned : kWarned)
        expected.push_back(warned.mDifference);
    for (const auto& [name, readBack] : kUserProperties) {
        const std::string before = std::string("property '") + name + "' ";
        const std::string after = std::string("property '") + readBack + "' ";
        if (before == after) {
            expected.push_back({"KRudNode 'Sun'", E::eCHANGED, {before}});
        } else {
            expected.push_back({"KRudNode 'Sun'", E::eLOST, {before}});
            expected.push_back({"KRudNode 'Sun'", E::eADDED, {after}});
        }
        if (std::string(name) != kAnimatedUserProperty)
            continue;
        for (const char* take : kEveryKindTakes) {
            const std::string curve = std::string("take '") + take + "' curve '";
            expected.push_back({"KRudNode 'Sun'", E::eLOST, {curve + name + "' "}});
            expected.push_back({"KRudNode 'Sun'", E::eADDED, {curve + readBack + "' "}});
        }
    }
    expected.insert(expected.end(), std::begin(kFileForms), std::end(kFileForms));
    return expected;
}

// Facts the format keeps exactly, whatever the warnings say: a mesh's
// polygons and layer 0's diffuse UVs and vertex colours, NURBS and patch
// grids, skin clusters, poses, the take infos and the transform curves of
// every node but the one the writer re-places (kReplaced). Points are
// compared in the world (a node the format cannot place keeps its points
// there, not in its own space).
const std::regex kExact(
    R"(^(KRudMesh '[^']*': (polygons|layer 0 (uv 'DiffuseColor' (direct|index|resolved)|vertex colors))|)"
    R"(KRud(Nurb|Patch) '[^']*': (knots|multiplicity|nurbs order|patch)|)"
    R"(KRudCluster '[^']*': cluster (weights|indices)|KRudPose |<scene>: take|)"
    R"(KRudNode '[^']*': take '[^']*' curve 'Lcl ))");
const char kReplaced[] = "KRudNode 'Ship'";

class KWriterRud5EveryKind : public KWriterRud5Fixture,
                             public ::testing::WithParamInterface<KEveryKindForm> {
protected:
    void TearDown() override
    {
        KRudIOSettings::GetInstance()->SetKStringProp(kRudImportPassword, KString());
        KWriterRud5Fixture::TearDown();
    }

    bool Warned(const std::string& name) const
    {
        return !name.empty() && mWriteWarnings.find('"' + name + '"') != std::string::npos;
    }

    // The file keeps no names of node attributes, skins and clusters; those
    // the warnings name are given back to the objects read, found by their
    // nodes, so that their other facts can be compared.
    void NameAsTheSource()
    {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mScene); ++i) {
            KRudNode* read = KRudObject::GetSrcObject<KRudNode>(mScene, i);
            KRudNode* source = mSource->FindNodeByName(read->GetName());
            if (!source || !read->GetNodeAttribute() || !source->GetNodeAttribute())
                continue;
            NameAs(*read->GetNodeAttribute(), *source->GetNodeAttribute());
            KRudGeometry* readGeometry = read->GetGeometry();
            KRudGeometry* sourceGeometry = source->GetGeometry();
            if (!readGeometry || !sourceGeometry)
                continue;
            KRudSkin* readSkin = FirstSkin(*readGeometry);
            KRudSkin* sourceSkin = FirstSkin(*sourceGeometry);
            if (!readSkin || !sourceSkin)
                continue;
            NameAs(*readSkin, *sourceSkin);
            for (int c = 0; c < readSkin->GetClusterCount() && c < sourceSkin->GetClusterCount(); ++c)
                NameAs(*readSkin->GetCluster(c), *sourceSkin->GetCluster(c));
        }
    }

    void NameAs(KRudObject& read, const KRudObject& source)
    {
        if (Warned(source.GetName()))
            read.SetName(source.GetName());
    }

    static KRudSkin* FirstSkin(KRudGeometry& geometry)
    {
        return geometry.GetDeformerCountOfType(KRudDeformer::eSKIN) > 0
                   ? static_cast<KRudSkin*>(geometry.GetDeformerOfType(0, KRudDeformer::eSKIN))
                   : nullptr;
    }
};

// The differences in facts the format keeps exactly, of objects both
// descriptions describe.
std::vector<std::string> KeptFactsDiffering(const std::vector<std::string>& before,
                                            const std::vector<std::string>& after)
{
    const auto objects = [](const std::vector<std::string>& lines) {
        std::set<std::string> found;
        for (const std::string& line : lines)
            found.insert(line.substr(0, line.find(": ")));
        return found;
    };
    const std::set<std::string> first = objects(before), second = objects(after);
    std::vector<std::string> differing;
    for (const std::string& line : DiffDescriptions(before, after, 1e-6)) {
        const std::string fact = line.substr(2);
        const std::string object = fact.substr(0, fact.find(": "));
        if (first.count(object) && second.count(object) && object != kReplaced && std::regex_search(fact, kExact))
            differing.push_back(line);
    }
    return differing;
}

// The world place of every control point of the node's geometry: through
// its geometric transform, then its global one (the default one when time
// is null, else the one at time in the scene's current take).
std::vector<KRudVector4> WorldPoints(KRudNode& node, const KTime* time)
{
    const KRudAffineMatrix geometric(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricScaling(KRudNode::eSOURCE_SET));
    const KRudAffineMatrix place =
        (time ? node.EvaluateGlobalTransform(*time) : node.EvaluateDefaultGlobalTransform()) * geometric;
    std::vector<KRudVector4> points;
    // The geometries the file holds points of.
    const KRudGeometry* geometry = node.GetGeometry();
    if (!geometry || !(geometry->Is(KRudMesh::ClassId) || geometry->Is(KRudNurb::ClassId) ||
                       geometry->Is(KRudNurbsSurface::ClassId) || geometry->Is(KRudPatch::ClassId)))
        return points;
    for (int i = 0; i < geometry->GetControlPointsCount(); ++i)
        points.push_back(place.MultT(geometry->GetControlPoints()[i]));
    return points;
}

// Every point of source's geometries where the scene read has it, by
// default or at time, within tolerance relative to its magnitude (absolute
// below 1); but those of the node named except.
void ExpectPointsInPlace(KRudScene& source, KRudScene& read, const KTime* time, double tolerance,
                         const char* except = nullptr)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&source); ++i) {
        KRudNode& node = *KRudObject::GetSrcObject<KRudNode>(&source, i);
        const std::vector<KRudVector4> expected = WorldPoints(node, time);
        if (expected.empty() || (except && std::string(except) == node.GetName()))
            continue;
        SCOPED_TRACE(node.GetName());
        KRudNode* readNode = read.FindNodeByName(node.GetName());
        ASSERT_TRUE(readNode);
        const std::vector<KRudVector4> points = WorldPoints(*readNode, time);
        ASSERT_EQ(points.size(), expected.size());
        for (size_t p = 0; p < points.size(); ++p) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(points[p][axis], expected[p][axis], tolerance * std::max(1.0, std::fabs(expected[p][axis])))
                    << p << " " << axis;
            }
        }
    }
}

// The takes of the scene and the ends of their local time spans, in
// seconds.
const std::pair<const char*, double> kTakeEnds[] = {{kEveryKindTakes[0], 3.0}, {kEveryKindTakes[1], 4.0}};

TEST_P(KWriterRud5EveryKind, ComesBackOrIsNamedInTheWarnings)
{
    const KEveryKindForm& form = GetParam();
    mSource = CreateEveryKindScene(*mManager);
    ASSERT_FALSE(HasFailure()) << "the scene was not built as written";
    const std::vector<std::string> before = DescribeScene(*mSource);
    if (form.mPassword)
        SetPassword(form.mPassword);
    const std::string path = Path((std::string("everykind_") + form.mName + ".rud").c_str());
    ASSERT_TRUE(WriteRud5(path, form.mMode, form.mVersion)) << mWriteErrorText;
    EXPECT_THAT(DiffDescriptions(before, DescribeScene(*mSource), 0.0), IsEmpty());
    EXPECT_THAT(NamesNotWarnedTogether(WarnedNames(), mWriteWarnings), IsEmpty()) << mWriteWarnings;

    if (form.mPassword)
        KRudIOSettings::GetInstance()->SetKStringProp(kRudImportPassword, KString(form.mPassword));
    ASSERT_TRUE(Import(path)) << mImportError;
    NameAsTheSource();
    const std::vector<std::string> after = DescribeScene(*mScene);
    EXPECT_THAT(UnexpectedDifferences(before, after, ExpectedDifferences(), 1e-6), IsEmpty()) << mWriteWarnings;
    EXPECT_THAT(KeptFactsDiffering(before, after), IsEmpty());

    ExpectPointsInPlace(*mSource, *mScene, nullptr, 1e-6);
    // And while the scene plays, in each take, at frames (the scene's 50
    // a second): at its keys (0, 0.5, 1.25 and 2 or 3 seconds), between
    // them and past them.
    for (const auto& [take, end] : kTakeEnds) {
        SCOPED_TRACE(take);
        // (Objects not animated in the take keep their own.)
        mSource->SetCurrentTakeName(take);
        mScene->SetCurrentTakeName(take);
        for (const double seconds : {0.0, 0.3, 0.5, 0.9, 1.25, 1.6, 2.0, 2.4, 3.0, 3.5}) {
            SCOPED_TRACE(seconds);
            const KTime time(static_cast<int64_t>(seconds * KTime::kTicksPerSecond));
            // The node the writer re-places is keyed anew to the end of the
            // take's span, and holds its last key past it.
            ExpectPointsInPlace(*mSource, *mScene, &time, 1e-5, seconds > end ? NameOf(kReplaced).c_str() : nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, KWriterRud5EveryKind,
                         ::testing::Values(KEveryKindForm{"binary", KRudWriterRud::eBINARY, nullptr, ""},
                                           KEveryKindForm{"ascii", KRudWriterRud::eASCII, nullptr, ""},
                                           KEveryKindForm{"encrypted", KRudWriterRud::eENCRYPTED, nullptr, ""},
                                           KEveryKindForm{"password", KRudWriterRud::eBINARY, "sesame", ""},
                                           KEveryKindForm{"pivots", KRudWriterRud::eBINARY, nullptr, kPivotVersion}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
