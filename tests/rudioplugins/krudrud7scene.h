/*
 * Writes a small RUD 7 scene field by field into a KRud the caller supplies. WriteScene runs the
 * section writers in order, and they share one table, DispatchRows, from which the object ids, the
 * defined types and the objects themselves are drawn. The sections refer to each other by id and
 * by name: an instance names a reference, the internal reference holds the id of the Sun row, and
 * the embedded file's consumer holds the id of the binding table row. A change to the rows or to a
 * name therefore has to be followed through the other sections.
 */
#ifndef TESTS_RUDIOPLUGINS_KRUDRUD7SCENE_H
#define TESTS_RUDIOPLUGINS_KRUDRUD7SCENE_H

// An RUD 7 scene for the reader tests and the fuzz seeds: the scene and a
// sub-document that takes objects through "Doc", an internal and an
// external reference, a property template, one object of each row of the
// object dispatch tagged with its name, and a file embedded for a binding
// table.

#include <algorithm>
#include <string>
#include <vector>

#include "krudrud6testscene.h"

namespace rudsdk_20102 {
namespace rud7test {

using rud6test::Block;
using rud6test::Object7;
using rud6test::ObjectType;
using rud6test::TextP;
using rud6test::Writer;

// Ids of the documents and of the objects the tests look at.
constexpr int64_t kSceneId = 1000;
// Written as the id of the "Moons" document and passed again for Luna in WriteObjects; both uses
// must agree for Luna to belong to that document.
constexpr int64_t kMoonsId = 2000;
// The ids from here on belong to the objects written after the dispatch rows. They lie well above
// the ids RowId gives, so the two groups do not meet.
constexpr int64_t kSunCopyId = 3001;
constexpr int64_t kFarCopyId = 3002;
constexpr int64_t kLunaId = 3003;
constexpr int64_t kEarthId = 3004;

// One object of a dispatch row: the class it reads as ("" for none made or
// none the tests can find by id).
struct DispatchRow {
    // Written as the object's field name and used as the prefix of its full name. Rows of one type
    // share a single entry in the definitions.
    const char* mType;
    // Empty for types the table does not divide further, such as "Texture".
    const char* mSubType;
    // Goes into the file twice, in the full name and as the text of the "Tag" property, so an
    // object can be recognised by its tag even where its name is not kept.
    const char* mName;
    // Where a subtype has no class of its own, some rows expect type and subtype joined by an
    // underscore, as "Widget" and "Cog" give "Widget_Cog". Others expect nothing, as "Pose" with
    // "Dance" does.
    const char* mClass;
};

// The position of a row decides its id, so a row inserted in the middle shifts the ids of those
// after it. The Sun must stay at index 1, because WriteReferences names it by that index; new rows
// are best added at the end.
inline const std::vector<DispatchRow>& DispatchRows()
{
    // Built on the first call and kept until the program ends, so references to the rows and the
    // pointers in them stay valid for the callers.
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
        {"Pose", "CharacterPose", "Stance", "KRudCharacterPose"},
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
    // Row 1, the Sun, gets 101 and the last row, index 48, gets 148. Row 900 would get 1000, the
    // id of the scene document, so the table has to stay shorter than that.
    return 100 + static_cast<int64_t>(i);
}

// "Model" and "Sun" give "Model::Sun", the same text WriteReferences spells out by hand; renaming
// the Sun row means changing both.
inline std::string FullName(const char* type, const char* name)
{
    return std::string(type) + "::" + name;
}

// The embedded file: its name as the file gives it, its content, and the
// binding table URLs whose entry 1 it replaces.
constexpr const char* kEmbeddedName = "../../escape/moon.png";
// WriteEmbedding splits this after its third byte, so it must hold at least three; "moon!" goes
// out as "moo" and "n!".
constexpr const char* kEmbeddedContent = "moon!";
// One string with three entries parted by "|", written as a single property value.
constexpr const char* kTableUrls = "a.xml|old.png|c.xml";

// Each document is its id, name and type followed by a block. The "Note" property differs, "main"
// against "sub", which shows which document a set of read properties came from.
inline void WriteDocuments(KRud& rud)
{
    Block(rud, "Documents", [](KRud& r) {
        // Must match the number of "Document" fields written below.
        r.FieldWriteNamedInt("Count", 2);
        r.FieldWriteBegin("Document");
        r.FieldWriteLongLong(kSceneId);
        r.FieldWriteString("Solar");
        r.FieldWriteString("Scene");
        r.FieldWriteBlockBegin();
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
        // The internal reference gives both id and full name of its object, since the object is in
        // this same file. The external one further down can give only a name.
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
        r.FieldWriteNamedString("Object", "Model::Planet");
        rud6test::Texts(r, "DocumentPath", {"Galaxy"});
        r.FieldWriteBlockEnd();
        r.FieldWriteEnd();
        // Ties the document path "Galaxy" to a file. The "Far" reference carries the same path,
        // and that shared name is what leads from it to "galaxy.rud".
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
    rud.FieldWriteBegin("PropertyTemplate");
    rud.FieldWriteString("KRudNode");
    rud.FieldWriteBlockBegin();
    Block(rud, "Properties70", [](KRud& p) {
        // BeginP leaves the property's field open so that values can follow it; the FieldWriteEnd
        // after the loop closes it. TextP needs no such call.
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
        std::vector<std::string> types;
        for (const DispatchRow& row : DispatchRows()) {
            // Compares text, as the list holds std::string. Types keep the order in which they
            // first appear, so the nine "NodeAttribute" rows yield one entry, placed after
            // "Model".
            if (std::find(types.begin(), types.end(), row.mType) == types.end())
                types.push_back(row.mType);
        }
        for (const std::string& type : types) {
            // Capturing the loop variable by reference relies on the writer being run before
            // ObjectType returns.
            ObjectType(r, type.c_str(), 1, [&type](KRud& t) {
                if (type == "Model")
                    WriteTemplate(t);
            });
        }
    });
}

// Writes one object for each dispatch row first, then four models with fixed ids that cover
// instancing, membership of the sub-document and a property set over the template.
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
                    // Made into a std::string because comparing mType directly with the literal
                    // would compare addresses, not text.
                    if (std::string(row.mType) == "BindingTable") {
                        rud6test::BeginP(p, "DescAbsoluteURL", "KString", "XRefUrl", "");
                        p.FieldWriteString(kTableUrls);
                        p.FieldWriteEnd();
                    }
                });
            });
        }
        // Returns a writer that runs after this call has ended, so the tag is captured by value; a
        // reference to the parameter would dangle by then.
        const auto tagged = [](const char* tag) {
            return [tag](KRud& o) {
                Block(o, "Properties70", [tag](KRud& p) { TextP(p, "Tag", "U", tag); });
            };
        };
        // An instance of the Sun, one of the referenced "Planet", a member
        // of the sub-document, and a node with its own "Orbit".
        Object7(r, "Model", kSunCopyId, "Model::SunCopy", "Mesh", tagged("SunCopy"),
                {"ReferenceTo", "SunRef"});
        Object7(r, "Model", kFarCopyId, "Model::FarCopy", "Mesh", tagged("FarCopy"),
                {"ReferenceTo", "Far"});
        // The empty braces stand for no reference and are needed to reach the last argument, the
        // document id, which the other models leave at its default.
        Object7(r, "Model", kLunaId, "Model::Luna", "Null", tagged("Luna"), {}, kMoonsId);
        Object7(r, "Model", kEarthId, "Model::Earth", "Null", [](KRud& o) {
            Block(o, "Properties70", [](KRud& p) {
                // Same name and type as the template's "Orbit" but 1.0 in place of 365.25, so the
                // value read tells whether the object or the template supplied it.
                rud6test::BeginP(p, "Orbit", "double", "Number", "U");
                for (double value : {1.0, 0.0, 2.0})
                    p.FieldWriteDouble(value);
                p.FieldWriteEnd();
            });
            o.FieldWriteNamedInt("ObjectFlags", 5);
        });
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
            // The full size, 5 for "moon!", comes before the data and covers both chunks together.
            f.FieldWriteInt(static_cast<int>(content.size()));
            f.FieldWriteBlockBegin();
            f.FieldWriteBegin("BinaryData");
            f.FieldWriteRaw(content.data(), 3);
            // The second chunk continues where the first stopped and stays in the same
            // "BinaryData" field; its length is what remains, 5 - 3 = 2.
            f.FieldWriteRaw(content.data() + 3, static_cast<int>(content.size()) - 3);
            f.FieldWriteEnd();
            f.FieldWriteBlockEnd();
            f.FieldWriteEnd();
            Block(f, "Consumers", [](KRud& c) {
                c.FieldWriteBegin("Consumer");
                size_t table = 0;
                // Finds the row by type, so the consumer follows the table if rows move; today
                // that is index 42 and id 142. The loop has no end test and relies on a
                // "BindingTable" row being present.
                while (std::string(DispatchRows()[table].mType) != "BindingTable")
                    ++table;
                c.FieldWriteLongLong(RowId(table));
                c.FieldWriteString("DescAbsoluteURL");
                c.FieldWriteInt(1);
                c.FieldWriteEnd();
            });
        });
    });
}

// Expects a KRud already open for writing and leaves closing it to the caller. Only these five
// sections are written, with no section of connections between the objects.
inline void WriteScene(KRud& rud)
{
    WriteDocuments(rud);
    WriteReferences(rud);
    WriteDefinitions(rud);
    WriteObjects(rud);
    WriteEmbedding(rud);
}

}  // namespace rud7test
}  // namespace rudsdk_20102

#endif  // TESTS_RUDIOPLUGINS_KRUDRUD7SCENE_H
