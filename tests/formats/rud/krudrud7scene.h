/*
 * Writes a complete scene file, section by section, through the KRud writer it is given.
 * WriteScene is the entry and calls the section writers in file order; they share the writer, the
 * id constants and the table from DispatchRows. Ids tie the sections together: WriteObjects writes
 * an object under an id, and the connections, takes, internal reference and embedded file name it
 * by that id. The same table yields the definitions, the plain objects and the classes a test can
 * expect, so a new row reaches them together.
 */
#ifndef TESTS_FORMATS_RUD_KRUDRUD7SCENE_H
#define TESTS_FORMATS_RUD_KRUDRUD7SCENE_H

// An RUD 7 scene for the reader tests and the fuzz seeds: the scene and a
// sub-document that takes objects through "Doc", an internal and an
// external reference, a property template, one object of each row of the
// object dispatch tagged with its name, a file embedded for a binding
// table, and a small solar system joined by connections: a planet whose
// mesh has normals, two UV sets, materials, smoothing and user data, a
// skin bound to a bone, a textured material, a camera, a light, a bind
// pose, two takes and the older settings of "Version5".

#include <algorithm>
#include <string>
#include <vector>

#include "tests/formats/rud/krudrud6fullscene.h"
#include "tests/formats/rud/krudrud6geometryscene.h"
#include "tests/formats/rud/krudrud6testscene.h"

namespace rudsdk_20102 {
namespace rud7test {

using rud6test::Block;
using rud6test::Object7;
using rud6test::ObjectType;
using rud6test::TextP;
using rud6test::Writer;

// Ids of the documents and of the objects the tests look at.
constexpr int64_t kSceneId = 1000;
// Ids must stay distinct across the file: the dispatch rows take 100 to 148, the documents 1000
// and 2000, these nodes 3001 to 3004 and the solar system 5001 to 5061. 0 is the root node.
constexpr int64_t kMoonsId = 2000;
constexpr int64_t kSunCopyId = 3001;
constexpr int64_t kFarCopyId = 3002;
constexpr int64_t kLunaId = 3003;
constexpr int64_t kEarthId = 3004;

// One object of a dispatch row: the class it reads as ("" for none made or
// none the tests can find by id).
struct DispatchRow {
    // The type and sub-type are written into the object's field as they stand. The row keeps bare
    // pointers, so the strings must outlive the table, as literals do.
    const char* mType;
    const char* mSubType;
    // Also written as the object's "Tag" property, which shows after reading which row an object
    // came from.
    const char* mName;
    // Several rows with an unfamiliar sub-type expect type and sub-type joined by an underscore,
    // as "Deformer_Twist" for "Deformer" and "Twist"; the "Dance" pose and the "Other" plug expect
    // none.
    const char* mClass;
};

// The table behind the definitions, the plain objects and their ids. A row's position decides its
// id, so a row put in the middle shifts the ids after it, and WriteReferences counts on the Sun
// being row 1. New rows are best added at the end.
inline const std::vector<DispatchRow>& DispatchRows()
{
    // Built on the first call and kept until the program ends, so the writers can hold references
    // to rows in their lambdas.
    static const std::vector<DispatchRow> rows = {
        {"SceneInfo", "UserData", "GlobalInfo", ""},
        {"Model", "Mesh", "Sun", "KRudNode"},
        {"NodeAttribute", "Null", "Spot", "KRudNull"},
        {"NodeAttribute", "Light", "Lamp", "KRudLight"},
        {"NodeAttribute", "Camera", "Eye", "KRudCamera"},
        {"NodeAttribute", "CameraStereo", "Pair", "KRudCameraStereo"},
        {"NodeAttribute", "CameraSwitcher", "Cut", "KRudCameraSwitcher"},
        {"NodeAttribute", "Optical", "Optic", "KRudOpticalReference"},
        {"NodeAttribute", "IKEffector", "Reach", "KRudMarker"},
        {"NodeAttribute", "LimbNode", "Bone", "KRudSkeleton"},
        {"NodeAttribute", "Halo", "Glow", "NodeAttribute_Halo"},
        {"Geometry", "Mesh", "Ball", "KRudMesh"},
        {"Geometry", "Nurb", "Hull", "KRudNurb"},
        {"Geometry", "NurbsSurface", "Sheet", "KRudNurbsSurface"},
        {"Geometry", "Patch", "Quilt", "KRudPatch"},
        {"Geometry", "NurbsCurve", "Orbit", "KRudNurbsCurve"},
        {"Geometry", "TrimNurbsSurface", "Cutout", "KRudTrimNurbsSurface"},
        {"Geometry", "Boundary", "Rim", "KRudBoundary"},
        {"Geometry", "Cloud", "Haze", "Geometry_Cloud"},
        {"Material", "Phong", "Gold", "KRudSurfacePhong"},
        {"Material", "Lambert", "Chalk", "KRudSurfaceLambert"},
        {"Texture", "", "Bricks", "KRudTexture"},
        {"Thumbnail", "", "Icon", "KRudThumbnail"},
        {"Video", "Clip", "Film", "KRudVideo"},
        {"Deformer", "Skin", "Wrap", "KRudSkin"},
        {"Deformer", "Cluster", "Bunch", "KRudCluster"},
        {"Deformer", "VertexCacheDeformer", "Replay", "KRudVertexCacheDeformer"},
        {"Deformer", "Twist", "Twirl", "Deformer_Twist"},
        {"Pose", "BindPose", "Bind", "KRudPose"},
        {"Pose", "RestPose", "Rest", "KRudPose"},
        {"Pose", "CharacterPose", "Stance", ""},  // no pose scene: destroyed
        {"Pose", "Dance", "Step", ""},
        {"GenericNode", "", "Gadget", "KRudGenericNode"},
        {"Constraint", "Character", "Hero", ""},
        {"Constraint", "Aim", "Look", "KRudConstraintAim"},
        {"Constraint", "Bogus", "Odd", "Constraint_Bogus"},
        {"ControlSetPlug", "ControlSetPlug", "Plug", "KRudControlSetPlug"},
        {"ControlSetPlug", "Other", "Socket", ""},
        {"Cache", "", "Store", "KRudCache"},
        {"GlobalSettings", "", "GlobalSettings", ""},
        {"ExposureControl", "", "Exposure", "KRudExposureControl"},
        {"Implementation", "", "Impl", "KRudImplementation"},
        {"BindingTable", "", "Table", "KRudBindingTable"},
        {"BindingOperator", "", "Operator", "KRudBindingOperator"},
        {"Collection", "", "Set", "KRudCollection"},
        {"Document", "", "Folio", "KRudDocument"},
        {"LayeredTexture", "", "Layers", "KRudLayeredTexture"},
        {"ObjectMetaData", "", "Meta", "KRudObjectMetaData"},
        {"Widget", "Cog", "Gear", "Widget_Cog"},
    };
    return rows;
}

// The id of dispatch row i.
inline int64_t RowId(size_t i)
{
    // Row 1, the Sun, gets 101 and row 42, the binding table, 142. More than 900 rows would run
    // into kSceneId.
    return 100 + static_cast<int64_t>(i);
}

// Gives the "type::name" form used in object fields: "Model" and "Sun" become "Model::Sun".
inline std::string FullName(const char* type, const char* name)
{
    return std::string(type) + "::" + name;
}

// The embedded file: its name as the file gives it, its content, and the
// binding table URLs whose entry 1 it replaces.
constexpr const char* kEmbeddedName = "../../escape/moon.png";
// Must be longer than the 3 bytes that WriteEmbedding puts into its first chunk.
constexpr const char* kEmbeddedContent = "moon!";
// Entries are parted by | and counted from 0, so entry 1 is "old.png".
constexpr const char* kTableUrls = "a.xml|old.png|c.xml";

// Writes the scene and its sub-document. Their fields carry id, name and type ahead of the block,
// so they are opened by hand and the calls must nest exactly: field begin, values, block begin,
// content, block end, field end.
inline void WriteDocuments(KRud& rud)
{
    Block(rud, "Documents", [](KRud& r) {
        // Has to equal the number of "Document" fields that follow.
        r.FieldWriteNamedInt("Count", 2);
        r.FieldWriteBegin("Document");
        r.FieldWriteLongLong(kSceneId);
        r.FieldWriteString("Solar");
        r.FieldWriteString("Scene");
        r.FieldWriteBlockBegin();
        // The same 0 is the destination in WriteConnections for nodes at the top of the scene.
        r.FieldWriteNamedLongLong("RootNode", 0);
        Block(r, "Properties70", [](KRud& p) { TextP(p, "Note", "U", "main"); });
        r.FieldWriteBlockEnd();
        r.FieldWriteEnd();
        r.FieldWriteBegin("Document");
        r.FieldWriteLongLong(kMoonsId);
        r.FieldWriteString("Moons");
        r.FieldWriteString("Document");
        r.FieldWriteBlockBegin();
        Block(r, "Properties70", [](KRud& p) { TextP(p, "Note", "U", "sub"); });
        r.FieldWriteBlockEnd();
        r.FieldWriteEnd();
    });
}

// "SunRef" names the Sun of this file, "Far" the "Planet" of a document
// "Galaxy" that "galaxy.rud" holds.
inline void WriteReferences(KRud& rud)
{
    Block(rud, "References", [](KRud& r) {
        r.FieldWriteBegin("Reference");
        r.FieldWriteString("SunRef");
        r.FieldWriteString("Internal");
        r.FieldWriteBlockBegin();
        // Gives id and name; the id is the Sun's as long as that stays in row 1. The path "Solar"
        // is the name WriteDocuments gives the scene.
        r.FieldWriteBegin("Object");
        r.FieldWriteLongLong(RowId(1));
        r.FieldWriteString("Model::Sun");
        r.FieldWriteEnd();
        rud6test::Texts(r, "DocumentPath", {"Solar"});
        r.FieldWriteBlockEnd();
        r.FieldWriteEnd();
        r.FieldWriteBegin("Reference");
        r.FieldWriteString("Far");
        r.FieldWriteString("External");
        r.FieldWriteBlockBegin();
        // An object of another file goes by name, without an id. The path "Galaxy" leads to its
        // file, since the FilePathUrl field below repeats it beside "galaxy.rud"; the two paths
        // must stay the same.
        r.FieldWriteNamedString("Object", "Model::Planet");
        rud6test::Texts(r, "DocumentPath", {"Galaxy"});
        r.FieldWriteBlockEnd();
        r.FieldWriteEnd();
        r.FieldWriteBegin("FilePathUrl");
        r.FieldWriteString("galaxy.rud");
        r.FieldWriteBlockBegin();
        r.FieldWriteNamedString("ObjectType", "KRudScene");
        rud6test::Texts(r, "DocumentPath", {"Galaxy"});
        r.FieldWriteBlockEnd();
        r.FieldWriteEnd();
    });
}

// A template giving nodes a user-defined "Orbit" of 365.25.
inline void WriteTemplate(KRud& rud)
{
    // A node that writes no "Orbit" of its own, such as Luna, relies on this default, the first of
    // the three numbers. Earth writes its own in WriteObjects, so the file covers both cases.
    rud.FieldWriteBegin("PropertyTemplate");
    rud.FieldWriteString("KRudNode");
    rud.FieldWriteBlockBegin();
    Block(rud, "Properties70", [](KRud& p) {
        rud6test::BeginP(p, "Orbit", "double", "Number", "U");
        for (double value : {365.25, 0.0, 1000.0})
            p.FieldWriteDouble(value);
        p.FieldWriteEnd();
    });
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Every type of the dispatch rows; "Model" with the template.
inline void WriteDefinitions(KRud& rud)
{
    Block(rud, "Definitions", [](KRud& r) {
        r.FieldWriteNamedInt("Version", 100);
        // Collects the types without repeats, in order of first appearance; "Geometry" alone has
        // eight rows. Holding std::string makes find compare text, not addresses.
        std::vector<std::string> types;
        for (const DispatchRow& row : DispatchRows()) {
            if (std::find(types.begin(), types.end(), row.mType) == types.end())
                types.push_back(row.mType);
        }
        // The solar system is covered too, because its types all occur in the rows. An object of a
        // further type there would need a row to get its definition.
        for (const std::string& type : types) {
            ObjectType(r, type.c_str(), 1, [&type](KRud& t) {
                if (type == "Model")
                    WriteTemplate(t);
            });
        }
    });
}

// The solar system's objects.
constexpr int64_t kPlanetId = 5001;
constexpr int64_t kPlanetMeshId = 5002;
constexpr int64_t kRockId = 5003;
constexpr int64_t kIceId = 5004;
constexpr int64_t kRockMapId = 5005;
// From here on a node and its attribute have separate ids, 5010 and 5011 for the eye, and belong
// together through WriteConnections alone.
constexpr int64_t kEyeId = 5010;
constexpr int64_t kEyeCameraId = 5011;
constexpr int64_t kLampId = 5020;
constexpr int64_t kLampLightId = 5021;
constexpr int64_t kBoneId = 5030;
constexpr int64_t kBoneSkeletonId = 5031;
constexpr int64_t kSkinId = 5040;
constexpr int64_t kClusterId = 5041;
constexpr int64_t kBindPoseId = 5050;
constexpr int64_t kShellId = 5060;
constexpr int64_t kShellPatchId = 5061;

// Two triangles over four points, with their layers: normals, UV sets in
// layers 0 and 1, a material per polygon, smoothing, a user-data channel
// and a texture element.
inline void WritePlanetMesh(KRud& g)
{
    using rud6test::Doubles;
    using rud6test::Element;
    using rud6test::Ints;
    g.FieldWriteNamedInt("GeometryVersion", 124);
    Block(g, "Properties70", [](KRud& p) { TextP(p, "Tag", "U", "PlanetMesh"); });
    Doubles(g, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    // A negative entry closes a polygon and stands for point -entry - 1: -3 is point 2 and -4 is
    // point 3, so the triangles are (0, 1, 2) and (0, 2, 3).
    Ints(g, "PolygonVertexIndex", {0, 1, -3, 0, 2, -4});
    Ints(g, "Edges", {0, 1, 2, 3, 5});
    // Twelve numbers make four normals, one for each point of "Vertices".
    Element(g, "LayerElementNormal", "ByVertice", "Direct",
            [](KRud& e) { Doubles(e, "Normals", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}); });
    // Six indices, one per corner, into four UV pairs. They repeat the corners' point numbers, so
    // points 0 and 2, which both triangles use, keep one UV.
    Element(g, "LayerElementUV", "ByPolygonVertex", "IndexToDirect", [](KRud& e) {
        Doubles(e, "UV", {0, 0, 1, 0, 1, 1, 0, 1});
        Ints(e, "UVIndex", {0, 1, 2, 0, 2, 3});
    });
    // The second set has one pair per point and no indices. It spans 0 to 0.5 where the first
    // spans 0 to 1, so the two can't be mistaken for each other.
    Element(g, "LayerElementUV", "ByVertice", "Direct",
            [](KRud& e) { Doubles(e, "UV", {0, 0, 0.5, 0, 0.5, 0.5, 0, 0.5}); });
    // The entries count the planet's materials in the order WriteConnections attaches them: the
    // first triangle gets Rock, the second Ice.
    Element(g, "LayerElementMaterial", "ByPolygon", "IndexToDirect",
            [](KRud& e) { Ints(e, "Materials", {0, 1}); });
    Element(g, "LayerElementSmoothing", "ByPolygon", "Direct", [](KRud& e) {
        e.FieldWriteNamedInt("Version", 102);
        Ints(e, "Smoothing", {1, 0});
    });
    // One channel with a number for each of the four points; the type name has to fit the array
    // written after it.
    Element(g, "LayerElementUserData", "ByVertice", "Direct", [](KRud& e) {
        e.FieldWriteNamedInt("UserDataId", 3);
        Block(e, "UserDataArray", [](KRud& a) {
            a.FieldWriteNamedString("UserDataType", "Number");
            a.FieldWriteNamedString("UserDataName", "heat");
            Doubles(a, "UserData", {1, 2, 3, 4});
        });
    });
    Element(g, "LayerElementTexture", "ByPolygon", "IndexToDirect", [](KRud& e) {
        e.FieldWriteNamedString("BlendMode", "Translucent");
        Ints(e, "TextureId", {0, 0});
    });
    // A pair gives an element kind and which element of that kind to use. Layer 0 takes the first
    // of six kinds, layer 1 the second UV set.
    rud6test::Layer(g, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0},
                           {"LayerElementMaterial", 0}, {"LayerElementSmoothing", 0},
                           {"LayerElementUserData", 0}, {"LayerElementTexture", 0}});
    rud6test::Layer(g, 1, {{"LayerElementUV", 1}});
}

// Writes the objects without joining them. An object added here stays loose until WriteConnections
// links its id, apart from the bind pose, which lists its nodes by id itself.
inline void WriteSolarSystem(KRud& r)
{
    // Makes a writer that puts out the "Tag" block and then whatever more adds. Both are captured
    // by copy because the lambda runs after tagged has returned, when a reference to a parameter
    // would dangle. The default more is empty and is skipped by the test.
    const auto tagged = [](const char* tag, const Writer& more = {}) {
        return [tag, more](KRud& o) {
            Block(o, "Properties70", [tag](KRud& p) { TextP(p, "Tag", "U", tag); });
            if (more)
                more(o);
        };
    };
    Object7(r, "Model", kPlanetId, "Model::Planet", "Mesh", tagged("Planet", [](KRud& m) {
        m.FieldWriteNamedInt("Version", 232);
    }));
    Object7(r, "Geometry", kPlanetMeshId, "Geometry::PlanetMesh", "Mesh", WritePlanetMesh);
    Object7(r, "Material", kRockId, "Material::Rock", "Phong", tagged("Rock"));
    Object7(r, "Material", kIceId, "Material::Ice", "Lambert", tagged("Ice"));
    Object7(r, "Texture", kRockMapId, "Texture::RockMap", "", tagged("RockMap", [](KRud& t) {
        t.FieldWriteNamedString("FileName", "rock.png");
        t.FieldWriteNamedString("RelativeFilename", "rock.png");
    }));
    Object7(r, "Model", kEyeId, "Model::Eye", "Camera", tagged("Eye"));
    Object7(r, "NodeAttribute", kEyeCameraId, "NodeAttribute::EyeCamera", "Camera",
            tagged("EyeCamera", [](KRud& c) { c.FieldWriteNamedDouble("CameraOrthoZoom", 2.0); }));
    Object7(r, "Model", kLampId, "Model::Lamp", "Light", tagged("Lamp"));
    Object7(r, "NodeAttribute", kLampLightId, "NodeAttribute::LampLight", "Light",
            tagged("LampLight", [](KRud& l) { l.FieldWriteNamedInt("LightType", 1); }));
    Object7(r, "Model", kBoneId, "Model::Bone", "LimbNode", tagged("Bone", [](KRud& m) {
        m.FieldWriteNamedInt("Version", 231);
    }));
    Object7(r, "NodeAttribute", kBoneSkeletonId, "NodeAttribute::BoneSkeleton", "LimbNode",
            tagged("BoneSkeleton"));
    Object7(r, "Deformer", kSkinId, "Deformer::PlanetSkin", "Skin", tagged("PlanetSkin"));
    Object7(r, "Deformer", kClusterId, "SubDeformer::BoneCluster", "Cluster",
            tagged("BoneCluster", [](KRud& c) {
                // The lists run in parallel: point 2 of the planet's mesh has weight 1.0 and point
                // 3 has 0.5, while points 0 and 1 are not bound.
                rud6test::Ints(c, "Indexes", {2, 3});
                rud6test::Doubles(c, "Weights", {1.0, 0.5});
            }));
    Object7(r, "Pose", kBindPoseId, "Pose::Bind", "BindPose", [](KRud& p) {
        // Has to match the number of ids in the loop below.
        p.FieldWriteNamedInt("NbPoseNodes", 2);
        for (int64_t node : {kPlanetId, kBoneId}) {
            Block(p, "PoseNode", [node](KRud& n) {
                n.FieldWriteNamedLongLong("Node", node);
                const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
                n.FieldWriteNamedDoubles("Matrix", identity, 16);
            });
        }
    });
    Object7(r, "Model", kShellId, "Model::Shell", "Patch", tagged("Shell"));
    Object7(r, "Geometry", kShellPatchId, "Geometry::ShellPatch", "Patch", [](KRud& g) {
        // 2 x 2 points of three numbers each, hence the 12 numbers in "Points".
        g.FieldWriteBegin("Dimensions");
        g.FieldWriteInt(2);
        g.FieldWriteInt(2);
        g.FieldWriteEnd();
        rud6test::Doubles(g, "Points", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    });
}

// One "C" field: the kind, then ids and property names as given.
inline void Connect7(KRud& rud, const char* kind, int64_t source, int64_t destination,
                     const char* property = nullptr)
{
    // The source is the child or part and the destination its owner, so the two can't be swapped.
    // "OO" joins two objects; "OP" joins an object to a property of the destination and needs its
    // name, which is left out when property is null.
    rud.FieldWriteBegin("C");
    rud.FieldWriteString(kind);
    rud.FieldWriteLongLong(source);
    rud.FieldWriteLongLong(destination);
    if (property)
        rud.FieldWriteString(property);
    rud.FieldWriteEnd();
}

// Gives the solar system its structure: nodes below the root or the planet, attributes and
// materials below nodes, the skin below the mesh. The objects of the dispatch rows and the four
// extra nodes of WriteObjects get no connection.
inline void WriteConnections(KRud& rud)
{
    Block(rud, "Connections", [](KRud& r) {
        for (int64_t node : {kPlanetId, kEyeId, kLampId, kShellId})
            Connect7(r, "OO", node, 0);
        Connect7(r, "OO", kBoneId, kPlanetId);
        Connect7(r, "OO", kPlanetMeshId, kPlanetId);
        // Rock has to come before Ice, since the mesh's material indices 0 and 1 count in this
        // order.
        Connect7(r, "OO", kRockId, kPlanetId);
        Connect7(r, "OO", kIceId, kPlanetId);
        // The texture goes to the material's "DiffuseColor" property, the one "OP" connection
        // here.
        Connect7(r, "OP", kRockMapId, kRockId, "DiffuseColor");
        Connect7(r, "OO", kEyeCameraId, kEyeId);
        Connect7(r, "OO", kLampLightId, kLampId);
        Connect7(r, "OO", kBoneSkeletonId, kBoneId);
        // The chain runs from the mesh to the skin, the cluster and the bone. The bone is a source
        // twice: above as a child of the planet, and here as what moves the cluster's points.
        Connect7(r, "OO", kSkinId, kPlanetMeshId);
        Connect7(r, "OO", kClusterId, kSkinId);
        Connect7(r, "OO", kBoneId, kClusterId);
        Connect7(r, "OO", kShellPatchId, kShellId);
    });
}

// The planet's "Lcl Translation" X in take "Orbit" and its "Lcl Rotation"
// X in take "Spin", each from 0 to its value over one second.
inline void WriteTakes(KRud& rud)
{
    Block(rud, "Takes", [&](KRud& r) {
        // Picks a take by name, so it must equal one of the mName values below.
        r.FieldWriteNamedString("Current", "Spin");
        const struct {
            const char* mName;
            const char* mChannel;
            const char* mDataType;
            float mValue;
        } takes[] = {{"Orbit", "T", "Lcl Translation", 10.0f}, {"Spin", "R", "Lcl Rotation", 90.0f}};
        for (const auto& take : takes) {
            r.FieldWriteBegin("Take");
            r.FieldWriteString(take.mName);
            r.FieldWriteBlockBegin();
            r.FieldWriteNamedString("Comments", take.mName);
            // The animated node is given by id and full name; both must agree with the planet that
            // WriteSolarSystem writes.
            r.FieldWriteBegin("Model");
            r.FieldWriteLongLong(kPlanetId);
            r.FieldWriteString("Model::Planet");
            r.FieldWriteBlockBegin();
            r.FieldWriteBegin("Channel");
            r.FieldWriteString("Transform");
            r.FieldWriteBlockBegin();
            // Writes the curve's channel inside three open levels, the take, the model and
            // "Transform". The three pairs of end calls below close them from the inside out.
            rud6test::MakeLinearXChannel(take.mChannel, take.mDataType, take.mValue)
                ->RudStore(r, false, true, false, "Channel");
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
        }
    });
}

// Writes one plain object per dispatch row, then the nodes that try out references, the
// sub-document and the template, and last the solar system.
inline void WriteObjects(KRud& rud)
{
    Block(rud, "Objects", [](KRud& r) {
        const std::vector<DispatchRow>& rows = DispatchRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            const DispatchRow& row = rows[i];
            const std::string fullName = FullName(row.mType, row.mName);
            Object7(r, row.mType, RowId(i), fullName.c_str(), row.mSubType, [&row](KRud& o) {
                Block(o, "Properties70", [&row](KRud& p) {
                    TextP(p, "Tag", "U", row.mName);
                    // Wrapped in std::string so that text is compared; == on two char pointers
                    // would compare addresses. The URL list gives the embedded file an entry to
                    // replace.
                    if (std::string(row.mType) == "BindingTable") {
                        rud6test::BeginP(p, "DescAbsoluteURL", "KString", "XRefUrl", "");
                        p.FieldWriteString(kTableUrls);
                        p.FieldWriteEnd();
                    }
                });
            });
        }
        const auto tagged = [](const char* tag) {
            return [tag](KRud& o) {
                Block(o, "Properties70", [tag](KRud& p) { TextP(p, "Tag", "U", tag); });
            };
        };
        // An instance of the Sun, one of the referenced "Planet", a member
        // of the sub-document, and a node with its own "Orbit".
        Object7(r, "Model", kSunCopyId, "Model::SunCopy", "Mesh", tagged("SunCopy"),
                {"ReferenceTo", "SunRef"});
        // The word after "ReferenceTo" must be the name of an entry from WriteReferences.
        Object7(r, "Model", kFarCopyId, "Model::FarCopy", "Mesh", tagged("FarCopy"),
                {"ReferenceTo", "Far"});
        // The empty list stands for no reference and is needed to reach the last argument, which
        // places Luna in the sub-document.
        Object7(r, "Model", kLunaId, "Model::Luna", "Null", tagged("Luna"), {}, kMoonsId);
        Object7(r, "Model", kEarthId, "Model::Earth", "Null", [](KRud& o) {
            Block(o, "Properties70", [](KRud& p) {
                rud6test::BeginP(p, "Orbit", "double", "Number", "U");
                // Differs from the template's 365.25, so a test can see whether the object's own
                // value wins.
                for (double value : {1.0, 0.0, 2.0})
                    p.FieldWriteDouble(value);
                p.FieldWriteEnd();
            });
            o.FieldWriteNamedInt("ObjectFlags", 5);
        });
        WriteSolarSystem(r);
    });
}

// The embedded file, its content in two chunks, named in entry 1 of the
// binding table's "DescAbsoluteURL".
inline void WriteEmbedding(KRud& rud)
{
    Block(rud, "Embedding", [](KRud& r) {
        Block(r, "File", [](KRud& f) {
            f.FieldWriteNamedString("Filename", kEmbeddedName);
            const std::string content = kEmbeddedContent;
            f.FieldWriteBegin("Content");
            // The total size, 5, goes ahead of the data. The raw writes put out "moo" and "n!",
            // and their lengths must add up to it.
            f.FieldWriteInt(static_cast<int>(content.size()));
            f.FieldWriteBlockBegin();
            f.FieldWriteBegin("BinaryData");
            f.FieldWriteRaw(content.data(), 3);
            f.FieldWriteRaw(content.data() + 3, static_cast<int>(content.size()) - 3);
            f.FieldWriteEnd();
            f.FieldWriteBlockEnd();
            f.FieldWriteEnd();
            Block(f, "Consumers", [](KRud& c) {
                c.FieldWriteBegin("Consumer");
                // The table is looked up by type, so its row may move without a change here. The
                // loop has no end check and relies on a "BindingTable" row being present; it now
                // stops at 42, which gives id 142.
                size_t table = 0;
                while (std::string(DispatchRows()[table].mType) != "BindingTable")
                    ++table;
                c.FieldWriteLongLong(RowId(table));
                c.FieldWriteString("DescAbsoluteURL");
                // The place in kTableUrls, counted from 0, that the embedded file takes over.
                c.FieldWriteInt(1);
                c.FieldWriteEnd();
            });
        });
    });
}

// Each call writes one top-level section and closes it, leaving the writer at the top level for
// the next. The call order is the section order in the file: the connections and takes follow the
// objects whose ids they use.
inline void WriteScene(KRud& rud)
{
    WriteDocuments(rud);
    WriteReferences(rud);
    WriteDefinitions(rud);
    WriteObjects(rud);
    WriteConnections(rud);
    WriteTakes(rud);
    Block(rud, "Version5", rud6test::WriteAmbientAndShadowPlane);
    WriteEmbedding(rud);
}

}  // namespace rud7test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD7SCENE_H
