// KRudReaderCollada: geometries read into the meshes that nodes instance.

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelements.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/collada/krudcolladaentrynames.h"
#include "rudfilesdk/rudioplugins/collada/krudcolladaprimitives.h"
#include "rudfilesdk/rudioplugins/collada/krudcolladareadstate.h"
#include "rudfilesdk/rudioplugins/collada/krudcolladaxml.h"
#include "rudfilesdk/rudioplugins/collada/krudcolladaxmltext.h"
#include "rudfilesdk/rudioplugins/collada/krudreadercollada.h"

namespace rudsdk_20102 {

namespace {

using ColladaXml::Element;
using ColladaXml::IsNamed;

// The id a "source" attribute refers to: its text after the '#'.
const char* ReferencedId(const char* reference)
{
    // "#box-positions" gives "box-positions". An empty reference has no first character to skip
    // and stays empty.
    return *reference != '\0' ? reference + 1 : "";
}

// The kind of a primitive group, in the order their polygons are
// numbered: <polygons>, <polylist>, <triangles>; -1 for other elements.
int GroupKind(const Element* element)
{
    // The place in this table is the rank ReadMeshElement sorts by, so changing the order
    // renumbers the polygons of meshes that mix kinds.
    static const char* const kKinds[] = {"polygons", "polylist", "triangles"};
    for (int kind = 0; kind < 3; ++kind) {
        if (IsNamed(element, kKinds[kind]))
            return kind;
    }
    return -1;
}

// Copies the list's entries to the end of entries; where they start there.
size_t AppendCopy(std::vector<KRudColladaMeshMaterial>& entries, const KRudColladaMeshMaterials& list)
{
    const size_t first = entries.size();
    // Entries are reached by index because push_back may move the block, which would leave
    // iterators into it invalid.
    for (size_t i = 0; i < list.mCount; ++i)
        entries.push_back(entries[list.mFirst + i]);
    return first;
}

}  // namespace

// Expects exactly one <mesh>. Other children are reported and passed over, while a second <mesh>
// or none at all makes the result false.
bool KRudReaderCollada::ReadGeometryElement(Element* geometry)
{
    const ColladaText idText(ColladaXml::FindAttribute(geometry, "id"));
    const char* id = idText.Begin();
    bool meshRead = false;
    for (Element* child = ColladaXml::FirstChild(geometry); child;
         child = ColladaXml::NextSibling(child)) {
        if (!IsNamed(child, "mesh")) {
            Error(KString("Unrecognized geometry element: ") + ColladaXml::GetName(child));
            continue;
        }
        if (meshRead) {
            Error(KString("more than one mesh defined for library ") + id);
            return false;
        }
        KRudMesh* mesh = KRudMesh::Create(mManager, "");
        // Until the list holds the mesh nothing else does, so it is destroyed here if listing
        // fails. Once listed it is left to the list, even when ReadMeshElement fails.
        if (!mesh || mRead->mTemplates.Add(mesh) < 0) {
            if (mesh)
                mesh->Destroy();
            return false;
        }
        if (!ReadMeshElement(child, *mesh))
            return false;
        // The id is entered only after the mesh was read in full, so a lookup by id does not find
        // one whose reading failed.
        mRead->mGeometries.Insert(id, mesh);
        meshRead = true;
    }
    if (!meshRead) {
        Error(KString("no mesh found for library ") + id);
        return false;
    }
    return true;
}

// Collects the children first and reads them afterwards, since the vertices have to be read before
// the polygons that index them, wherever they stand in the document. If the vertices fail, the
// groups are not read.
bool KRudReaderCollada::ReadMeshElement(Element* element, KRudMesh& mesh)
{
    // What the mesh holds, found in one pass over its children.
    KArrayTemplate<Element*> groups;
    Element* vertices = nullptr;
    bool lines = false;
    bool linestrip = false;
    for (Element* child = ColladaXml::FirstChild(element); child;
         child = ColladaXml::NextSibling(child)) {
        if (IsNamed(child, "vertices")) {
            // The first <vertices> counts; later ones are ignored.
            if (!vertices)
                vertices = child;
        } else if (IsNamed(child, "lines")) {
            lines = true;
        } else if (IsNamed(child, "linestrip")) {
            linestrip = true;
        } else if (GroupKind(child) >= 0) {
            groups.Add(child);
        }
    }
    // Polygons are numbered group kind by group kind, whatever the
    // document's order.
    const auto byKind = [](const Element* a, const Element* b) { return GroupKind(a) < GroupKind(b); };
    // The sort is stable, so groups of one kind keep their document order: triangles, polygons A,
    // polylist, polygons B become A, B, polylist, triangles. A list already in order skips the
    // sort.
    if (!std::is_sorted(groups.begin(), groups.end(), byKind))
        std::stable_sort(groups.begin(), groups.end(), byKind);
    if (lines)
        Warn("The RUD Plug-in does not support <lines> nodes.");
    if (linestrip)
        Warn("The RUD Plug-in does not support <linestrip> nodes.");
    // The layer has to exist before InitNormals is called for layer 0, and the methods called
    // below use it without testing it again.
    if (!mesh.GetLayer(0))
        mesh.CreateLayer();
    KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
    if (!mesh.GetNormals(&normals) || !normals)
        mesh.InitNormals(0);
    // Without memory for layer 0 and its normals nothing can be read.
    if (!mesh.GetLayer(0) || !mesh.GetLayer(0)->GetNormals())
        return false;
    return ReadVerticesElement(element, vertices, mesh) && ReadPrimitiveGroups(element, groups, mesh);
}

bool KRudReaderCollada::ReadVerticesElement(Element* element, Element* vertices, KRudMesh& mesh)
{
    if (!vertices) {
        Error("<vertex> node not found");
        return false;
    }
    KArrayTemplate<KRudVector4> positions;
    KArrayTemplate<KRudVector4> normals;
    KArrayTemplate<KRudColor> colors;
    for (Element* input = ColladaXml::FirstChild(vertices); input;
         input = ColladaXml::NextSibling(input)) {
        if (!IsNamed(input, "input"))
            continue;
        const ColladaText semanticText(ColladaXml::FindAttribute(input, "semantic"));
        const char* semantic = semanticText.Begin();
        const bool position = std::strcmp(semantic, "POSITION") == 0;
        const bool normal = std::strcmp(semantic, "NORMAL") == 0;
        if (position || normal || std::strcmp(semantic, "COLOR") == 0) {
            const ColladaText sourceText(ColladaXml::FindAttribute(input, "source"));
            const char* source = sourceText.Begin();
            // The sources are children of the <mesh>, so the search runs there and not in
            // <vertices>.
            Element* sourceElement = ColladaXml::FindChildById(element, ReferencedId(source));
            if (!sourceElement) {
                Error(KString("source ") + source + " not source in vertices input");
                return false;
            }
            const bool read = position ? ColladaXml::ReadVector3Source(sourceElement, positions)
                              : normal ? ColladaXml::ReadVector3Source(sourceElement, normals)
                                       : ColladaXml::ReadColorSource(sourceElement, colors);
            if (!read) {
                Error(KString("reading array in <source>: ") + source);
                return false;
            }
        } else if (std::strcmp(semantic, "UV") == 0 || std::strcmp(semantic, "TEXCOORD") == 0) {
            // Texture coordinates are skipped with a warning and reading goes on. A semantic
            // handled by none of these branches, such as TANGENT, makes the whole mesh fail.
            WarnOnce(semantic, KString(semantic) + " not supported in vertices input");
        } else {
            Error(KString(semantic) + " not supported in vertices input");
            return false;
        }
    }
    // The normals of <vertices> are read but not kept: the primitive
    // groups give the mesh its normals, or they are computed from its
    // polygons.
    mesh.InitControlPoints(positions.GetCount());
    if (KRudVector4* points = mesh.GetControlPoints())
        std::copy(positions.begin(), positions.end(), points);
    if (colors.GetCount() > 0) {
        KRudLayer& layer = *mesh.GetLayer(0);
        KRudLayerElementVertexColor* element = layer.GetVertexColors();
        if (!element) {
            element = KRudLayerElementVertexColor::Create(&mesh, "");
            if (!element)
                return false;
            layer.SetVertexColors(element);
        }
        // Color i belongs to control point i, with no index array between them. Inside this block
        // "element" is the color layer element and hides the <mesh> parameter.
        element->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        element->SetReferenceMode(KRudLayerElement::eDIRECT);
        for (const KRudColor& color : colors)
            element->GetDirectArray().Add(color);
    }
    return true;
}

bool KRudReaderCollada::ReadPrimitiveGroups(Element* element, const KArrayTemplate<Element*>& groups,
                                            KRudMesh& mesh)
{
    ColladaPrimitiveGroups polygons(*mManager, element, mesh, mRead->mPrimitiveBuffers);
    KRudColladaEntryNames symbols;
    // With few groups, walking the mesh's list for each symbol is enough. With more, the symbols
    // are looked up in an index that lives for the whole loop, so each entry is added to it once.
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
            // One index, 0, stands for all polygons. It fits because MaterialIndex gives 0 to the
            // first symbol of a mesh that has no entries yet.
            materials->SetMappingMode(KRudLayerElement::eALL_SAME);
            materials->GetIndexArray().Add(0);
        }
        const ColladaText symbol(ColladaXml::FindAttribute(group, "material"));
        // A group without a material symbol passes -1 and adds no entry to the mesh's list.
        const int material =
            *symbol.Begin() == '\0' ? -1 : MaterialIndex(mesh, symbol.Begin(), bySymbol ? &symbols : nullptr);
        if (!polygons.Read(group, material))
            return false;
    }
    polygons.Finish();
    return true;
}

// Gives the place of a symbol in the mesh's own material list and appends a placeholder for a new
// one: "red", "blue", "red" on a fresh mesh give 0, 1, 0.
int KRudReaderCollada::MaterialIndex(const KRudMesh& mesh, const char* symbol, KRudColladaEntryNames* symbols)
{
    KRudColladaMeshMaterials& list = mRead->mMeshMaterials.FindOrInsert(&mesh);
    std::vector<KRudColladaMeshMaterial>& entries = mRead->mMeshMaterialEntries;
    const auto symbolAt = [&](size_t i) { return mRead->PlaceholderSymbol(entries[list.mFirst + i].mPlaceholder); };
    if (symbols) {
        // Catches up with entries appended since the last call, as the code below adds to the list
        // but not to the index. After three new symbols, the fourth call adds just the third.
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
    // The placeholder's number is the current size, so it must be taken before the placeholder is
    // pushed below. As for the move above: with 7 entries in all, a list of 2 that starts at 1 is
    // copied to 7 and 8, and the new entry lands at 9 with index 2.
    entries.push_back({nullptr, static_cast<int>(mRead->mPlaceholders.size())});
    ++list.mCount;
    // Holds the offset at which the symbol is about to be appended, so this line must come before
    // the append. An offset stays valid when the text block moves.
    mRead->mPlaceholders.push_back({mRead->mPlaceholderSymbols.size(), nullptr});
    // The extra character is the terminator, which keeps the symbols apart in the shared text and
    // lets strcmp read each one.
    mRead->mPlaceholderSymbols.append(symbol, std::strlen(symbol) + 1);
    return static_cast<int>(list.mCount) - 1;
}

// The material lists are kept in a table by mesh address, outside the mesh, so the assignment does
// not carry them over and they are copied separately.
void KRudReaderCollada::CopyMesh(KRudMesh& target, const KRudMesh& source)
{
    target = source;
    const KRudColladaMeshMaterials* list = mRead->mMeshMaterials.Find(&source);
    if (!list) {
        // Drops a list the target may have had before, which would no longer match its new
        // content.
        mRead->mMeshMaterials.Forget(&target);
        return;
    }
    // The copy's entries follow the others; read before the table may grow.
    const KRudColladaMeshMaterials from = *list;
    // The copied entries keep their placeholder numbers, so both meshes refer to the same
    // placeholders, while each list can grow without changing the other.
    mRead->mMeshMaterials.FindOrInsert(&target) = {AppendCopy(mRead->mMeshMaterialEntries, from), from.mCount};
}

}  // namespace rudsdk_20102
