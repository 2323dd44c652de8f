// KRudReaderCollada: geometries read into the meshes that nodes instance.

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/internal/krudcolladamessages.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladaentrynames.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladaprimitives.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladaxmltext.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;

// The id a "source" attribute refers to: its text after the '#'.
const char* ReferencedId(const char* reference)
{
    // The first character is dropped whatever it is, so "#box-positions" gives "box-positions". An
    // empty reference has no character to drop, and stepping over its terminator would read past
    // the text.
    return *reference != '\0' ? reference + 1 : "";
}

// The kind of a primitive group, in the order their polygons are
// numbered: <polygons>, <polylist>, <triangles>, <tristrips>, <trifans>;
// -1 for other elements.
int GroupKind(const Element* element)
{
    // The place in this table is the sort key by which ReadMeshElement orders the groups, so
    // reordering the names would renumber a mesh's polygons.
    static const char* const kKinds[] = {"polygons", "polylist", "triangles", "tristrips", "trifans"};
    for (int kind = 0; kind < 5; ++kind) {
        if (IsNamed(element, kKinds[kind]))
            return kind;
    }
    return -1;
}

// Copies the list's entries to the end of entries; where they start there.
size_t AppendCopy(std::vector<KRudColladaMeshMaterial>& entries, const KRudColladaMeshMaterials& list)
{
    // Entries are reached by index because push_back may move the vector's storage. The caller
    // must change the list's mFirst only after the return, since the loop still reads through it.
    const size_t first = entries.size();
    for (size_t i = 0; i < list.mCount; ++i)
        entries.push_back(entries[list.mFirst + i]);
    return first;
}

}  // namespace

// Reads the one <mesh> a geometry may have and files it under the geometry's id. An unknown child
// is reported and passed over, whereas a second mesh, a missing one or a failed read ends with
// false.
bool KRudReaderCollada::ReadGeometryElement(Element* geometry)
{
    const ColladaText idText(ColladaXml::FindAttribute(geometry, "id"));
    const char* id = idText.Begin();
    bool meshRead = false;
    for (Element* child = ColladaXml::FirstChild(geometry); child;
         child = ColladaXml::NextSibling(child)) {
        // The asset's unit and up axis are weighed by the library reader;
        // extras are not read.
        if (IsNamed(child, "asset") || IsNamed(child, "extra"))
            continue;
        if (!IsNamed(child, "mesh")) {
            Error(KString("Unrecognized geometry element: ") + KRudQuotedText(ColladaXml::GetName(child)));
            continue;
        }
        // By now the first mesh is already filed under the id; the false returned here does not
        // take it back.
        if (meshRead) {
            Error(KString("more than one mesh defined for library ") + KRudQuotedText(id), child);
            return false;
        }
        KRudMesh* mesh = KRudMesh::Create(mManager, "");
        // Once the add succeeds, the mesh is held by mTemplates, which is why the failure paths
        // further down do not destroy it. A mesh the list did not accept has no other holder and
        // is destroyed here.
        if (!mesh || mRead->mTemplates.Add(mesh) < 0) {
            if (mesh)
                mesh->Destroy();
            return false;
        }
        if (!ReadMeshElement(child, *mesh))
            return false;
        // The mesh is filed after it was read in full, so a node's instance cannot find a
        // half-read one by this id.
        FileAttribute(geometry, id, mesh);
        const ColladaText name(ColladaXml::FindAttribute(geometry, "name"));
        // Geometry names are kept just for documents with a controller; CountGeometryInstances
        // sets that flag, so it has to run before the geometries are read.
        if (mRead->mHasControllers && *name.Begin() != '\0')
            mRead->mGeometryNames.Insert(id, KString(name.Begin(), name.GetLength()));
        meshRead = true;
    }
    if (!meshRead) {
        Error(KString("no mesh found for library ") + KRudQuotedText(id), geometry);
        return false;
    }
    return true;
}

// Collects the children first, then reads <vertices> before the primitive groups, wherever they
// stand in the document. The normals found for the control points pass from the first step to the
// second through pointNormals.
bool KRudReaderCollada::ReadMeshElement(Element* element, KRudMesh& mesh)
{
    // What the mesh holds, found in one pass over its children.
    KArrayTemplate<Element*> groups;
    Element* vertices = nullptr;
    bool lines = false;
    bool linestrips = false;
    for (Element* child = ColladaXml::FirstChild(element); child;
         child = ColladaXml::NextSibling(child)) {
        if (IsNamed(child, "vertices")) {
            // The first <vertices> counts; later ones are ignored.
            if (!vertices)
                vertices = child;
        } else if (IsNamed(child, "lines")) {
            lines = true;
        } else if (IsNamed(child, "linestrips") || IsNamed(child, "linestrip")) {
            linestrips = true;
        } else if (GroupKind(child) >= 0) {
            groups.Add(child);
        }
    }
    // Polygons are numbered group kind by group kind, whatever the
    // document's order.
    const auto byKind = [](const Element* a, const Element* b) { return GroupKind(a) < GroupKind(b); };
    // The sort must be stable so that groups of one kind keep the document's order: triangles A,
    // polylist B, triangles C become B, A, C. Groups already in order skip the sort.
    if (!std::is_sorted(groups.begin(), groups.end(), byKind))
        std::stable_sort(groups.begin(), groups.end(), byKind);
    // The flags make this one warning a mesh, however many such elements it has.
    if (lines)
        Warn("The RUD Plug-in does not support <lines> nodes.");
    if (linestrips)
        Warn("The RUD Plug-in does not support <linestrips> nodes.");
    if (!mesh.GetLayer(0))
        mesh.CreateLayer();
    KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
    if (!mesh.GetNormals(&normals) || !normals)
        mesh.InitNormals(0);
    // Without memory for layer 0 and its normals nothing can be read.
    if (!mesh.GetLayer(0) || !mesh.GetLayer(0)->GetNormals())
        return false;
    KArrayTemplate<KRudVector4> pointNormals;
    // The && keeps the groups from being read when the control points could not be.
    return ReadVerticesElement(element, vertices, mesh, pointNormals) &&
           ReadPrimitiveGroups(element, groups, mesh, pointNormals);
}

bool KRudReaderCollada::ReadVerticesElement(Element* element, Element* vertices, KRudMesh& mesh,
                                            KArrayTemplate<KRudVector4>& pointNormals)
{
    // The error is placed at the parent, the geometry, as there is no <vertices> element to point
    // at.
    if (!vertices) {
        Error("<vertex> node not found", element->parent);
        return false;
    }
    // Every input of <vertices> gives each control point a value: the
    // positions, the normals, the colours and the UVs (of the diffuse
    // channel, layer 0) the polygons' corners have unless their group
    // gives them others.
    KArrayTemplate<KRudVector4> positions;
    KArrayTemplate<KRudColor> colors;
    KArrayTemplate<KRudVector2> uvs;
    for (Element* input = ColladaXml::FirstChild(vertices); input;
         input = ColladaXml::NextSibling(input)) {
        if (!IsNamed(input, "input"))
            continue;
        const ColladaText semanticText(ColladaXml::FindAttribute(input, "semantic"));
        const char* semantic = semanticText.Begin();
        const bool position = std::strcmp(semantic, "POSITION") == 0;
        const bool normal = std::strcmp(semantic, "NORMAL") == 0;
        const bool color = std::strcmp(semantic, "COLOR") == 0;
        const bool uv = std::strcmp(semantic, "UV") == 0 || std::strcmp(semantic, "TEXCOORD") == 0;
        // An unknown semantic is warned of and skipped, while a known one whose source is missing
        // or unreadable fails the mesh.
        if (!position && !normal && !color && !uv) {
            WarnOnce(semantic, KRudQuotedText(semantic) + " not supported in vertices input");
            continue;
        }
        const ColladaText sourceText(ColladaXml::FindAttribute(input, "source"));
        const char* source = sourceText.Begin();
        // The source is looked for among the children of the <mesh> element, not in the whole
        // document.
        Element* sourceElement = ColladaXml::FindChildById(element, ReferencedId(source));
        if (!sourceElement) {
            Error(KString("source ") + KRudQuotedText(source) + " not source in vertices input", input);
            return false;
        }
        // The last branch can take UVs for granted, because the test above let just the four known
        // semantics through.
        const bool read = position ? ColladaXml::ReadVector3Source(sourceElement, positions)
                          : normal ? ColladaXml::ReadVector3Source(sourceElement, pointNormals)
                          : color  ? ColladaXml::ReadColorSource(sourceElement, colors)
                                   : ColladaXml::ReadVector2Source(sourceElement, uvs);
        if (!read) {
            Error(KString("reading array in <source>: ") + KRudQuotedText(source), sourceElement);
            return false;
        }
    }
    // The points read are the mesh's, not copied.
    const int pointCount = positions.GetCount();
    mesh.TakeControlPoints(static_cast<KArrayTemplate<KRudVector4>&&>(positions));
    // Values for fewer points than there are name no point for sure.
    const auto fits = [&](int count, const char* what) {
        // With 8 positions, 6 normals are warned of and refused, while 8 or 10 pass. A count of 0
        // means the input was absent and passes without a warning.
        if (count == 0 || count >= pointCount)
            return true;
        Warn(KString("<vertices> of geometry ") + KRudQuotedText(ColladaXml::GetAttribute(element->parent, "id")) + ": " +
             what + " for fewer points than positions, not read");
        return false;
    };
    if (!fits(pointNormals.GetCount(), "normals"))
        pointNormals.Clear();
    KRudLayer& layer = *mesh.GetLayer(0);
    if (colors.GetCount() > 0 && fits(colors.GetCount(), "colours")) {
        KRudLayerElementVertexColor* colorElement = layer.GetVertexColors();
        if (!colorElement) {
            colorElement = KRudLayerElementVertexColor::Create(&mesh, "");
            if (!colorElement)
                return false;
            layer.SetVertexColors(colorElement);
        }
        // Value i belongs to control point i, without an index array between them. This holds
        // because fits() refused arrays shorter than the points.
        colorElement->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        colorElement->SetReferenceMode(KRudLayerElement::eDIRECT);
        for (const KRudColor& value : colors)
            colorElement->GetDirectArray().Add(value);
    }
    if (uvs.GetCount() > 0 && fits(uvs.GetCount(), "UVs")) {
        KRudLayerElementUV* uvElement = layer.GetUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
        if (!uvElement) {
            uvElement = KRudLayerElementUV::Create(&mesh, "");
            if (!uvElement)
                return false;
            layer.SetUVs(uvElement, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
        }
        uvElement->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        uvElement->SetReferenceMode(KRudLayerElement::eDIRECT);
        for (const KRudVector2& value : uvs)
            uvElement->GetDirectArray().Add(value);
    }
    return true;
}

bool KRudReaderCollada::ReadPrimitiveGroups(Element* element, const KArrayTemplate<Element*>& groups,
                                            KRudMesh& mesh, const KArrayTemplate<KRudVector4>& pointNormals)
{
    // One reader serves all groups of the mesh, and its Finish is called once, after the last of
    // them.
    ColladaPrimitiveGroups polygons(KRudColladaMessages(*mManager, mWarnings), element, mesh, mRead->mPrimitiveBuffers,
                                    [this](const KString& text) { Error(text); });
    KRudColladaEntryNames symbols;
    // A group adds at most one material, so the number of groups tells beforehand whether the
    // symbol list can grow long enough for the name table to pay off.
    const bool bySymbol = static_cast<size_t>(groups.GetCount()) > KRudColladaEntryNames::kWalkedEntries;
    for (Element* group : groups) {
        // One material for all polygons of a lone group, else one a polygon.
        KRudLayer& layer = *mesh.GetLayer(0);
        auto* materials = static_cast<KRudLayerElementMaterial*>(
            layer.GetMaterials() ? layer.GetMaterials()
                                 : layer.CreateLayerElementOfType(KRudLayerElement::eMATERIAL));
        if (!materials)
            return false;
        materials->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        if (groups.GetCount() > 1) {
            materials->SetMappingMode(KRudLayerElement::eBY_POLYGON);
        } else {
            // A lone group's symbol becomes entry 0 of the mesh's list, which is what the single
            // index 0 names.
            materials->SetMappingMode(KRudLayerElement::eALL_SAME);
            materials->GetIndexArray().Add(0);
        }
        const ColladaText symbol(ColladaXml::FindAttribute(group, "material"));
        // A group without a material symbol gets -1 and adds no entry to the mesh's list.
        const int material =
            *symbol.Begin() == '\0' ? -1 : MaterialIndex(mesh, symbol.Begin(), bySymbol ? &symbols : nullptr);
        if (!polygons.Read(group, material))
            return false;
    }
    polygons.Finish(pointNormals);
    return true;
}

// Returns the symbol's place in this mesh's own list, adding it when new. BindMaterials later
// relies on the same numbering. A symbols table must stay with one mesh, since its count is taken
// as the number of list entries already in it.
int KRudReaderCollada::MaterialIndex(const KRudMesh& mesh, const char* symbol, KRudColladaEntryNames* symbols)
{
    KRudColladaMeshMaterials& list = mRead->mMeshMaterials.FindOrInsert(&mesh);
    std::vector<KRudColladaMeshMaterial>& entries = mRead->mMeshMaterialEntries;
    const auto symbolAt = [&](size_t i) { return mRead->PlaceholderSymbol(entries[list.mFirst + i].mPlaceholder); };
    if (symbols) {
        // Catches up with entries added since the last call, usually the one that call appended.
        for (size_t i = symbols->GetCount(); i < list.mCount; ++i)
            symbols->Add(symbolAt(i), static_cast<int>(i));
        const int found = symbols->FindLast(symbol);
        if (found >= 0)
            return found;
    } else {
        for (size_t i = 0; i < list.mCount; ++i) {
            if (std::strcmp(symbol, symbolAt(i)) == 0)
                return static_cast<int>(i);
        }
    }
    // A list grows at the end of the entries: one that others follow
    // moves there first.
    if (list.mFirst + list.mCount != entries.size())
        list.mFirst = AppendCopy(entries, list);
    // The placeholder's number is the size before the push below, so both lines must stay in this
    // order.
    entries.push_back({nullptr, static_cast<int>(mRead->mPlaceholders.size())});
    ++list.mCount;
    // Records where the symbol's text will start, hence before the append. The material stays null
    // until Placeholder() is first asked for it.
    mRead->mPlaceholders.push_back({mRead->mPlaceholderSymbols.size(), nullptr});
    // The terminating NUL is stored too, so that each symbol can be compared as a C string: "red"
    // at offset 0 takes four bytes and the next symbol starts at 4.
    mRead->mPlaceholderSymbols.append(symbol, std::strlen(symbol) + 1);
    return static_cast<int>(list.mCount) - 1;
}

void KRudReaderCollada::CopyMesh(KRudMesh& target, const KRudMesh& source)
{
    // Material lists are filed by the mesh's address, so the assignment does not bring the
    // source's list along.
    target = source;
    const KRudColladaMeshMaterials* list = mRead->mMeshMaterials.Find(&source);
    if (!list) {
        // A list still filed under the target's address would otherwise be taken for that of the
        // copy.
        mRead->mMeshMaterials.Forget(&target);
        return;
    }
    // The copy's entries follow the others; read before the table may grow.
    const KRudColladaMeshMaterials from = *list;
    // The copy gets a range of entries of its own, because BindMaterials writes the bound
    // materials into them; with a shared range, one node's binding would change another's.
    mRead->mMeshMaterials.FindOrInsert(&target) = {AppendCopy(mRead->mMeshMaterialEntries, from), from.mCount};
}

}  // namespace rudsdk_20102
