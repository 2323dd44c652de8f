#ifndef TESTS_FORMATS_COLLADA_KRUDCOLLADAWRITEFIXTURE_H
#define TESTS_FORMATS_COLLADA_KRUDCOLLADAWRITEFIXTURE_H

// Scenes written by the Collada writer, looked at as XML, checked against
// the Collada 1.4.1 schema and read back by the Collada reader.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/formats/collada/krudcolladareadfixture.h"

namespace rudsdk_20102 {
namespace colladatest {

// The schema of the Debian package opencollada-tools.
constexpr const char* kColladaSchema = "/usr/lib/opencollada/collada_schema_1_4_1.xsd";

using XmlDocument = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;

// The element children of element named name, in order.
inline std::vector<xmlNode*> Children(const xmlNode* element, const char* name = nullptr)
{
    std::vector<xmlNode*> children;
    for (xmlNode* child = element ? element->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && (!name || xmlStrEqual(child->name, BAD_CAST name)))
            children.push_back(child);
    }
    return children;
}

inline std::string Name(const xmlNode* element) { return reinterpret_cast<const char*>(element->name); }

inline std::string Attribute(const xmlNode* element, const char* name)
{
    xmlChar* value = element ? xmlGetProp(element, BAD_CAST name) : nullptr;
    const std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

inline std::string Text(const xmlNode* element)
{
    xmlChar* value = element ? xmlNodeGetContent(element) : nullptr;
    const std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Sets the property to value, of the type T is read in.
template <class T>
void Put(const KRudProperty& property, T value)
{
    KRudProperty(property).Set(&value, KRudTypeCodeOf<T>::value);
}

// The first descendant (depth first) of that name whose "id" is id, or of
// that name when id is null.
inline xmlNode* Find(xmlNode* element, const char* name, const char* id = nullptr)
{
    for (xmlNode* child : Children(element)) {
        if (Name(child) == name && (!id || Attribute(child, "id") == id))
            return child;
        if (xmlNode* found = Find(child, name, id))
            return found;
    }
    return nullptr;
}

// The names of the element's children, joined by spaces.
inline std::string ChildNames(const xmlNode* element)
{
    std::string names;
    for (xmlNode* child : Children(element))
        names += (names.empty() ? "" : " ") + Name(child);
    return names;
}

// The numbers and the words of a text.
inline std::vector<double> Numbers(const std::string& text)
{
    std::vector<double> numbers;
    std::istringstream stream(text);
    for (double number = 0.0; stream >> number;)
        numbers.push_back(number);
    return numbers;
}

inline std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The node of that name in node's subtree, node included.
inline KRudNode* FindNode(KRudNode* node, const std::string& name)
{
    if (!node || name == node->GetName())
        return node;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        if (KRudNode* found = FindNode(node->GetChild(i), name))
            return found;
    }
    return nullptr;
}

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The schema's verdict on a document: empty when valid, else libxml2's
// messages. The schema's import of the XML namespace is pointed at a local
// copy of what it uses, so the check never reaches the network.
class KColladaSchema {
public:
    KColladaSchema()
    {
        std::string schema = ReadWhole(kColladaSchema);
        const std::string remote = "http://www.w3.org/2001/03/xml.xsd";
        const size_t at = schema.find(remote);
        if (schema.empty() || at == std::string::npos)
            return;
        mXmlSchemaPath = KPathGetTempDirectory().Buffer() + std::string("/colladaxml_") +
                         std::to_string(getpid()) + ".xsd";
        std::ofstream(mXmlSchemaPath) << R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
           targetNamespace="http://www.w3.org/XML/1998/namespace" xml:lang="en">
  <xs:attribute name="base" type="xs:anyURI"/>
  <xs:attribute name="lang" type="xs:language"/>
</xs:schema>
)";
        schema.replace(at, remote.size(), mXmlSchemaPath);
        xmlSchemaParserCtxt* parser = xmlSchemaNewMemParserCtxt(schema.data(), int(schema.size()));
        mSchema = parser ? xmlSchemaParse(parser) : nullptr;
        xmlSchemaFreeParserCtxt(parser);
    }
    ~KColladaSchema()
    {
        xmlSchemaFree(mSchema);
        if (!mXmlSchemaPath.empty())
            std::remove(mXmlSchemaPath.c_str());
    }
    KColladaSchema(const KColladaSchema&) = delete;
    KColladaSchema& operator=(const KColladaSchema&) = delete;

    bool IsLoaded() const { return mSchema != nullptr; }

    std::string Check(xmlDoc* document) const
    {
        std::string messages;
        xmlSchemaValidCtxt* validation = xmlSchemaNewValidCtxt(mSchema);
        xmlSchemaSetValidStructuredErrors(
            validation,
            [](void* context, xmlErrorPtr error) {
                if (error && error->message)
                    *static_cast<std::string*>(context) += error->message;
            },
            &messages);
        const int result = xmlSchemaValidateDoc(validation, document);
        xmlSchemaFreeValidCtxt(validation);
        return result == 0 ? std::string() : messages.empty() ? "invalid" : messages;
    }

private:
    xmlSchema* mSchema = nullptr;
    std::string mXmlSchemaPath;
};

class KColladaWriteFixture : public KColladaReadFixture {
protected:
    void SetUp() override
    {
        KColladaReadFixture::SetUp();
        SetSwitches(true, true);
    }
    void TearDown() override
    {
        SetSwitches(true, true);
        KColladaReadFixture::TearDown();
    }

    static void SetSwitches(bool triangulate, bool singleMatrix)
    {
        KRudIOSettings* settings = KRudIOSettings::GetInstance();
        settings->SetBoolProp("Export|AdvOptGrp|Collada|Triangulate", triangulate);
        settings->SetBoolProp("Export|AdvOptGrp|Collada|SingleMatrix", singleMatrix);
    }

    // Writes the scene to path; whether the write and the close succeeded.
    // The writer's last error stays in mWriteError, its text in
    // mWriteErrorText, its warnings in mWriteWarnings.
    bool Write(KRudScene* scene, const std::string& path)
    {
        KRudWriterCollada writer(*mManager, 0);
        KRudStreamOptions* options = writer.GetWriteOptions();
        const bool written = writer.FileCreate(path.c_str()) && writer.Write(scene, options);
        const bool closed = writer.FileClose();
        options->Destroy();
        mWriteError = writer.GetError().GetLastErrorID();
        mWriteErrorText = writer.GetError().GetLastErrorString();
        KString warnings;
        writer.GetWarnings(warnings);
        mWriteWarnings = warnings.Buffer();
        return written && closed;
    }

    // The scene written to a new file and parsed; null when either failed.
    XmlDocument WriteAndParse(KRudScene* scene = nullptr)
    {
        const std::string path = Path("written.dae");
        if (!Write(scene ? scene : mScene, path))
            return XmlDocument(nullptr, xmlFreeDoc);
        return XmlDocument(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    }

    // The text of the array of the source of that id in the document.
    static std::string SourceText(XmlDocument& document, const std::string& id)
    {
        xmlNode* source = Find(xmlDocGetRootElement(document.get()), "source", id.c_str());
        return source ? Text(Children(source)[0]) : std::string();
    }

    // A node named name under parent (the scene's root for null).
    KRudNode* AddNode(const char* name, KRudNode* parent = nullptr)
    {
        KRudNode* node = KRudNode::Create(mManager, name);
        (parent ? parent : mScene->GetRootNode())->AddChild(node);
        return node;
    }

    // A mesh on node: a unit square of two triangles and a quad of the
    // points 0-5, polygons (0 1 2) (0 2 3) (1 4 5 2).
    KRudMesh* AddMesh(KRudNode& node)
    {
        KRudMesh* mesh = KRudMesh::Create(mManager, "");
        mesh->InitControlPoints(6);
        const double points[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
        for (int i = 0; i < 6; ++i)
            mesh->SetControlPointAt(KRudVector4(points[i][0], points[i][1], points[i][2], 1.0), i);
        for (const std::vector<int>& polygon : std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}, {1, 4, 5, 2}}) {
            mesh->BeginPolygon();
            for (int point : polygon)
                mesh->AddPolygon(point);
        }
        node.SetNodeAttribute(mesh);
        return mesh;
    }

    // A new element of the type on layer (UVs for a texture channel).
    template <typename Element>
    static Element* CreateElement(KRudLayer& layer, int type, KRudLayerElement::EMappingMode mapping,
                                  KRudLayerElement::EReferenceMode reference)
    {
        auto* element = static_cast<Element*>(layer.CreateLayerElementOfType(type, type >= 13));
        element->SetMappingMode(mapping);
        element->SetReferenceMode(reference);
        return element;
    }

    // A material element on layer 0 of mesh mapped by polygon with the
    // indices, and node materials of the names.
    void SetMaterials(KRudNode& node, KRudMesh& mesh, std::initializer_list<const char*> names,
                      std::initializer_list<int> indices)
    {
        for (const char* name : names)
            node.AddMaterial(KRudSurfaceLambert::Create(mManager, name));
        auto* element = static_cast<KRudLayerElementMaterial*>(
            mesh.GetLayer(0)->CreateLayerElementOfType(KRudLayerElement::eMATERIAL));
        element->SetMappingMode(KRudLayerElement::eBY_POLYGON);
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        for (int index : indices)
            element->GetIndexArray().Add(index);
    }

    // The curve of object's property (of its channel unless null) in the
    // current take, made when missing and given the keys (seconds, value).
    KFCurve* Animate(KRudObject& object, const char* property, const char* channel,
                     const std::vector<std::pair<double, double>>& keys,
                     uint32_t interpolation = eKFCURVE_INTERPOLATION_LINEAR)
    {
        KRudProperty found = object.FindProperty(property);
        found.GetKFCurveNode(true, mScene->GetCurrentTakeName());
        KFCurve* curve = found.GetKFCurve(channel, mScene->GetCurrentTakeName());
        SetKeys(*curve, keys, interpolation);
        return curve;
    }
    static void SetKeys(KFCurve& curve, const std::vector<std::pair<double, double>>& keys,
                        uint32_t interpolation = eKFCURVE_INTERPOLATION_LINEAR)
    {
        std::vector<std::pair<KTime, double>> timed;
        for (const auto& key : keys) {
            KTime time;
            time.SetSecondDouble(key.first);
            timed.emplace_back(time, key.second);
        }
        SetKeys(curve, timed, interpolation);
    }
    // The same with times in ticks.
    static void SetKeys(KFCurve& curve, const std::vector<std::pair<KTime, double>>& keys,
                        uint32_t interpolation = eKFCURVE_INTERPOLATION_LINEAR)
    {
        curve.ReserveKeys(int(keys.size()));
        int index = 0;
        for (const auto& key : keys) {
            // Constant keys hold their own value (0x100 would take the next).
            curve.KeySet(index++, key.first, float(key.second), interpolation,
                         interpolation == eKFCURVE_INTERPOLATION_CONSTANT ? eKFCURVE_CONSTANT_STANDARD
                                                                          : eKFCURVE_TANGENT_AUTO);
        }
    }

    int mWriteError = -1;
    std::string mWriteErrorText;
    std::string mWriteWarnings;
};

}  // namespace colladatest
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_COLLADA_KRUDCOLLADAWRITEFIXTURE_H
