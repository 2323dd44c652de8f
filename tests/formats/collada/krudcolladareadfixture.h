#ifndef TESTS_FORMATS_COLLADA_KRUDCOLLADAREADFIXTURE_H
#define TESTS_FORMATS_COLLADA_KRUDCOLLADAREADFIXTURE_H

// Collada documents built element by element, and a fixture that saves
// one and reads it into a scene with the user-notification entries 6 (the
// Collada messages) and 7 registered.

#include <libxml/tree.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"

namespace rudsdk_20102 {
namespace colladatest {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// A new element below parent, with attributes and text.
inline xmlNode* Add(xmlNode* parent, const char* name, Attributes attributes = {},
                    const char* text = nullptr)
{
    xmlNode* element = xmlNewChild(parent, nullptr, BAD_CAST name, nullptr);
    for (const auto& attribute : attributes)
        xmlNewProp(element, BAD_CAST attribute.first, BAD_CAST attribute.second);
    if (text)
        xmlNodeAddContent(element, BAD_CAST text);
    return element;
}

// A document whose root is named rootName (with "version" unless null).
// Elements are appended in the order they are added.
class KColladaDocument {
public:
    explicit KColladaDocument(const char* version = "1.4.1", const char* rootName = "COLLADA")
        : mDocument(xmlNewDoc(BAD_CAST "1.0"))
    {
        xmlNode* root = xmlNewNode(nullptr, BAD_CAST rootName);
        xmlDocSetRootElement(mDocument, root);
        if (version)
            xmlNewProp(root, BAD_CAST "version", BAD_CAST version);
    }
    ~KColladaDocument() { xmlFreeDoc(mDocument); }
    KColladaDocument(const KColladaDocument&) = delete;
    KColladaDocument& operator=(const KColladaDocument&) = delete;

    xmlNode* Root() const { return xmlDocGetRootElement(mDocument); }
    xmlNode* Add(const char* name, Attributes attributes = {}, const char* text = nullptr)
    {
        return colladatest::Add(Root(), name, attributes, text);
    }
    xmlNode* Asset() { return Add("asset"); }
    // The first child of that name, added when there is none.
    xmlNode* Library(const char* name)
    {
        for (xmlNode* child = Root()->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST name))
                return child;
        }
        return Add(name);
    }
    // A "visual_scene" in a library of its own.
    xmlNode* VisualScene(const char* id)
    {
        return colladatest::Add(Add("library_visual_scenes"), "visual_scene", {{"id", id}});
    }
    // <scene> instancing the visual scenes of the urls.
    xmlNode* Scene(std::initializer_list<const char*> urls)
    {
        xmlNode* scene = Add("scene");
        for (const char* url : urls)
            colladatest::Add(scene, "instance_visual_scene", {{"url", url}});
        return scene;
    }

    bool Save(const std::string& path) const
    {
        return xmlSaveFormatFileEnc(path.c_str(), mDocument, "utf-8", 1) >= 0;
    }

private:
    xmlDoc* mDocument;
};

// A "node" with a translate, a rotate and a scale, below parent.
inline xmlNode* AddNode(xmlNode* parent, const char* id)
{
    xmlNode* node = Add(parent, "node", {{"id", id}, {"name", id}});
    Add(node, "translate", {{"sid", "translate"}}, "1 2 3");
    Add(node, "rotate", {{"sid", "rotateZ"}}, "0 0 1 30");
    Add(node, "scale", {{"sid", "scale"}}, "1 1 1");
    return node;
}

// Asset, one visual scene "scene" with nodes "a" (holding "b") and "c",
// and the scene element.
inline void WriteSmallScene(KColladaDocument& document)
{
    document.Asset();
    xmlNode* visualScene = document.VisualScene("scene");
    AddNode(AddNode(visualScene, "a"), "b");
    AddNode(visualScene, "c");
    document.Scene({"#scene"});
}

// --- Geometry ------------------------------------------------------------------

// The corners of a mesh's polygons, polygon by polygon.
using Polygons = std::vector<std::vector<int>>;
inline Polygons PolygonsOf(const KRudMesh& mesh)
{
    Polygons polygons;
    for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
        polygons.emplace_back();
        for (int c = 0; c < mesh.GetPolygonSize(p); ++c)
            polygons.back().push_back(mesh.GetPolygonVertex(p, c));
    }
    return polygons;
}

// The number of white-space separated numbers of a text.
inline int CountNumbers(const char* text)
{
    int count = 0;
    for (const char* p = text; *p;) {
        while (*p == ' ' || *p == '\n')
            ++p;
        if (!*p)
            break;
        ++count;
        while (*p && *p != ' ' && *p != '\n')
            ++p;
    }
    return count;
}

// A "source" with a float_array of the numbers, read as items of stride
// numbers each.
inline xmlNode* AddSource(xmlNode* mesh, const std::string& id, const char* numbers, int stride)
{
    const int count = CountNumbers(numbers);
    xmlNode* source = Add(mesh, "source", {{"id", id.c_str()}});
    Add(source, "float_array", {{"id", (id + "-array").c_str()}, {"count", std::to_string(count).c_str()}},
        numbers);
    Add(Add(source, "technique_common"), "accessor",
        {{"source", ("#" + id + "-array").c_str()},
         {"count", std::to_string(count / stride).c_str()},
         {"stride", std::to_string(stride).c_str()}});
    return source;
}

// A "geometry" of the library holding a "mesh" whose vertices are the
// points (x y z ...) of the source "<id>-positions"; the mesh.
inline xmlNode* AddMesh(xmlNode* library, const char* id, const char* points)
{
    xmlNode* mesh = Add(Add(library, "geometry", {{"id", id}}), "mesh");
    const std::string positions = std::string(id) + "-positions";
    AddSource(mesh, positions, points, 3);
    Add(Add(mesh, "vertices", {{"id", (std::string(id) + "-vertices").c_str()}}), "input",
        {{"semantic", "POSITION"}, {"source", ("#" + positions).c_str()}});
    return mesh;
}

// An "input" of a primitive group; a null set is left out.
struct KInput {
    const char* semantic;
    const char* source;
    int offset;
    const char* set = nullptr;
};

// A primitive group ("triangles", "polylist", "polygons") of the mesh with
// the inputs and one "p" for each text.
inline xmlNode* AddGroup(xmlNode* mesh, const char* kind, std::initializer_list<KInput> inputs,
                         std::initializer_list<const char*> ps, Attributes attributes = {})
{
    xmlNode* group = Add(mesh, kind, attributes);
    for (const KInput& input : inputs) {
        xmlNode* element = Add(group, "input",
                               {{"semantic", input.semantic},
                                {"source", input.source},
                                {"offset", std::to_string(input.offset).c_str()}});
        if (input.set)
            xmlNewProp(element, BAD_CAST "set", BAD_CAST input.set);
    }
    for (const char* p : ps)
        Add(group, "p", {}, p);
    return group;
}

// The VERTEX input at offset 0.
inline KInput Vertex(int offset = 0)
{
    return {"VERTEX", "#v", offset};
}

// --- Controllers and animations --------------------------------------------

// A "source" with a Name_array of the names, one a item.
inline xmlNode* AddNameSource(xmlNode* parent, const std::string& id, const char* names)
{
    const int count = CountNumbers(names);
    xmlNode* source = Add(parent, "source", {{"id", id.c_str()}});
    Add(source, "Name_array", {{"id", (id + "-array").c_str()}, {"count", std::to_string(count).c_str()}},
        names);
    xmlNode* accessor = Add(Add(source, "technique_common"), "accessor",
                            {{"source", ("#" + id + "-array").c_str()},
                             {"count", std::to_string(count).c_str()}});
    Add(accessor, "param", {{"type", "name"}});
    return source;
}

// A cube of edge 2 x size about the origin: 8 points, 6 quads with a
// normal a face, 24 corners.
inline xmlNode* AddCube(xmlNode* library, const char* id, double size)
{
    std::string points;
    for (int i = 0; i < 8; ++i) {
        for (int axis = 0; axis < 3; ++axis)
            points += std::to_string((i >> axis & 1) ? size : -size) + " ";
    }
    xmlNode* mesh = AddMesh(library, id, points.c_str());
    const std::string normals = std::string(id) + "-normals";
    AddSource(mesh, normals, "-1 0 0 1 0 0 0 -1 0 0 1 0 0 0 -1 0 0 1", 3);
    const std::string vertices = "#" + std::string(id) + "-vertices";
    const std::string normalReference = "#" + normals;
    xmlNode* group = Add(mesh, "polylist", {{"count", "6"}});
    Add(group, "input", {{"semantic", "VERTEX"}, {"source", vertices.c_str()}, {"offset", "0"}});
    Add(group, "input", {{"semantic", "NORMAL"}, {"source", normalReference.c_str()}, {"offset", "1"}});
    Add(group, "vcount", {}, "4 4 4 4 4 4");
    Add(group, "p", {},
        "0 0 4 0 6 0 2 0  1 1 3 1 7 1 5 1  0 2 1 2 5 2 4 2  2 3 6 3 7 3 3 3  "
        "0 4 2 4 3 4 1 4  4 5 5 5 7 5 6 5");
    return mesh;
}

// A skin controller of the source. joints: names; matrices: 16 numbers a
// joint (row after row); vcount and v as the file gives them; weights:
// the WEIGHT source. A null bindShape leaves the element out.
struct KSkin {
    const char* joints;
    const char* matrices;
    const char* weights;
    const char* vcount;
    const char* v;
    const char* bindShape = nullptr;
};
inline xmlNode* AddSkin(xmlNode* library, const char* id, const char* source, const KSkin& skin)
{
    xmlNode* controller = Add(library, "controller", {{"id", id}});
    xmlNode* element = Add(controller, "skin", {{"source", source}});
    if (skin.bindShape)
        Add(element, "bind_shape_matrix", {}, skin.bindShape);
    const std::string prefix = id;
    AddNameSource(element, prefix + "-joints", skin.joints);
    AddSource(element, prefix + "-matrices", skin.matrices, 16);
    AddSource(element, prefix + "-weights", skin.weights, 1);
    xmlNode* joints = Add(element, "joints");
    Add(joints, "input", {{"semantic", "JOINT"}, {"source", ("#" + prefix + "-joints").c_str()}});
    Add(joints, "input",
        {{"semantic", "INV_BIND_MATRIX"}, {"source", ("#" + prefix + "-matrices").c_str()}});
    xmlNode* weights = Add(element, "vertex_weights", {{"count", "0"}});
    Add(weights, "input",
        {{"semantic", "JOINT"}, {"source", ("#" + prefix + "-joints").c_str()}, {"offset", "0"}});
    Add(weights, "input",
        {{"semantic", "WEIGHT"}, {"source", ("#" + prefix + "-weights").c_str()}, {"offset", "1"}});
    Add(weights, "vcount", {}, skin.vcount);
    Add(weights, "v", {}, skin.v);
    return controller;
}

// A morph controller of the source with the target geometry ids and
// their weights; a null method leaves the attribute out.
inline xmlNode* AddMorph(xmlNode* library, const char* id, const char* source, const char* targets,
                         const char* weights, const char* method = "RELATIVE")
{
    xmlNode* controller = Add(library, "controller", {{"id", id}});
    xmlNode* morph = Add(controller, "morph", {{"source", source}});
    if (method)
        xmlNewProp(morph, BAD_CAST "method", BAD_CAST method);
    const std::string prefix = id;
    AddNameSource(morph, prefix + "-targets", targets);
    AddSource(morph, prefix + "-weights", weights, 1);
    xmlNode* inputs = Add(morph, "targets");
    Add(inputs, "input", {{"semantic", "MORPH_TARGET"}, {"source", ("#" + prefix + "-targets").c_str()}});
    Add(inputs, "input", {{"semantic", "MORPH_WEIGHT"}, {"source", ("#" + prefix + "-weights").c_str()}});
    return controller;
}

// A source of a sampler: its semantic, its numbers (or names) and how
// many make an item.
struct KSamplerSource {
    const char* semantic;
    const char* values;
    int stride = 1;
};

// An "animation" of the library (or of another animation) whose channel
// drives target through a sampler of the sources ("<id>-<semantic>").
inline xmlNode* AddAnimation(xmlNode* parent, const char* id, const char* target,
                             const std::vector<KSamplerSource>& sources)
{
    xmlNode* animation = Add(parent, "animation", {{"id", id}});
    const std::string prefix = id;
    for (const KSamplerSource& source : sources) {
        const std::string sourceId = prefix + "-" + source.semantic;
        if (std::string(source.semantic) == "INTERPOLATION")
            AddNameSource(animation, sourceId, source.values);
        else
            AddSource(animation, sourceId, source.values, source.stride);
    }
    xmlNode* sampler = Add(animation, "sampler", {{"id", (prefix + "-sampler").c_str()}});
    for (const KSamplerSource& source : sources)
        Add(sampler, "input",
            {{"semantic", source.semantic}, {"source", ("#" + prefix + "-" + source.semantic).c_str()}});
    Add(animation, "channel", {{"source", ("#" + prefix + "-sampler").c_str()}, {"target", target}});
    return animation;
}

class KColladaReadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        auto* notification = new KRudUserNotification;
        notification->AddEntry(6, "Collada", "Collada messages", 2);
        notification->AddEntry(7, "Missing material/texture", "", 2);
        mManager->SetUserNotification(notification);
        mScene = KRudScene::Create(mManager, "");
        mReader = std::make_unique<KRudReaderCollada>(*mManager, 0);
    }
    void TearDown() override
    {
        for (const std::string& path : mPaths)
            std::remove(path.c_str());
        mPaths.clear();
        mReader.reset();
        mManager->Destroy();
    }
    // A fresh manager, scene and reader, for the next case of a table.
    void Restart()
    {
        TearDown();
        SetUp();
    }

    // A path of the temporary folder, removed at the end.
    std::string Path(const char* name)
    {
        static int counter = 0;
        mPaths.push_back(KPathGetTempDirectory().Buffer() + std::string("/colladaread_") +
                         std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" + name);
        return mPaths.back();
    }

    // Saves the document and reads it into scene; the read's result.
    bool Read(const KColladaDocument& document, KRudScene* scene = nullptr)
    {
        const std::string path = Path("scene.dae");
        EXPECT_TRUE(document.Save(path));
        return ReadFile(path, scene ? scene : mScene);
    }
    bool ReadFile(const std::string& path, KRudScene* scene)
    {
        if (!mReader->FileOpen(path.c_str()))
            return false;
        KRudStreamOptions* options = mReader->GetReadOptions(false);
        const bool read = options && mReader->Read(scene, options);
        if (options)
            options->Destroy();
        mReader->FileClose();
        return read;
    }

    const KRudUserNotificationEntry& Entry(int id) const
    {
        return *mManager->GetUserNotification()->FindEntry(id);
    }
    // The Collada messages in the order they were first given.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        const KRudUserNotificationEntry& entry = Entry(6);
        for (int i = 0; i < entry.GetDetailCount(); ++i)
            messages.emplace_back(entry.GetDetail(i).Buffer());
        return messages;
    }
    // The messages, a line each.
    std::string AllMessages() const
    {
        std::string all;
        for (const std::string& message : Messages())
            all += message + "\n";
        return all;
    }

    // Whether a message holds part.
    bool HasMessage(const std::string& part) const
    {
        for (const std::string& message : Messages()) {
            if (message.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    // How many messages were given, repeats included.
    int MessageCount() const
    {
        const KRudUserNotification& notification = *mManager->GetUserNotification();
        int count = 0;
        for (int i = 0; i < notification.GetDetailReferenceCount(); ++i)
            count += notification.GetDetailReference(i).mEntry == &Entry(6);
        return count;
    }

    // The lines of the reader's warnings.
    std::vector<std::string> WarningLines() const
    {
        KString text;
        mReader->GetWarnings(text);
        std::vector<std::string> lines;
        std::string line;
        for (const char* c = text.Buffer(); *c; ++c) {
            if (*c != '\n') {
                line += *c;
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty())
            lines.push_back(line);
        return lines;
    }

    // Whether any message is an error.
    bool HasError() const
    {
        for (const std::string& message : Messages()) {
            if (message.rfind("ERROR: ", 0) == 0)
                return true;
        }
        return false;
    }

    // The names of the scene's nodes below the root, depth first, each
    // followed by its children in parentheses.
    static std::string Tree(const KRudNode& node)
    {
        std::string tree;
        for (int i = 0; i < node.GetChildCount(); ++i) {
            const KRudNode& child = *node.GetChild(i);
            tree += (i ? " " : "") + std::string(child.GetName());
            if (child.GetChildCount())
                tree += "(" + Tree(child) + ")";
        }
        return tree;
    }

    KRudSdkManager* mManager = nullptr;
    KRudScene* mScene = nullptr;
    std::unique_ptr<KRudReaderCollada> mReader;
    std::vector<std::string> mPaths;
};

}  // namespace colladatest
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_COLLADA_KRUDCOLLADAREADFIXTURE_H
