// KRudColladaDocumentWriter: a node's mesh as a <geometry>.
//
//     <geometry id="N-lib" name="NMesh"><mesh>
//       <source id="N-lib-Position">          the control points
//       <source id="N-lib-Normal0"> ...       the normals of each layer,
//       <source id="N-lib-UV0"> ...           then its diffuse UVs,
//       <source id="N-lib-VertexColors0"> ... then its vertex colours
//       <vertices id="N-lib-Vertex">
//       <polygons material count>             one group per material
//         <input VERTEX offset 0> <input NORMAL offset 1> ...
//         <p>one tuple of indices per corner</p> ... one <p> a polygon
//
// A source holds a layer element's values as they are stored (its direct
// array); the <p> lists say which value each corner takes, resolved from
// the element's own mapping (by control point, polygon vertex, polygon or
// one for all) and reference mode (direct, or through its index array). An
// element whose mapping the format cannot carry, or one of whose corners
// would name a value the element does not hold, is reported and left out,
// so every index written lies inside its source.
//
// Polygons are grouped by the material their layer-0 material element
// names (mapped by polygon): one group per node material, in the node's
// order, and one group without material for polygons that name none.
// Any other mapping puts all polygons in one group, with the material it
// names for all. Empty groups are not written.

#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/formats/collada/xml/internal/krudcolladatextbuffer.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"

namespace rudsdk_20102 {

using ColladaXml::AddChild;
using ColladaXml::SetAttribute;

namespace {

// A layer element's block, borrowed for reading for the life of the view.
template <typename T>
class LockedItems {
public:
    explicit LockedItems(KRudLayerElementArrayTemplate<T>& array) : mArray(array)
    {
        mCount = array.GetCount();
        mItems = mCount > 0 ? array.GetLocked(KRudLayerElementArray::eLOCK_READ) : nullptr;
        if (!mItems)
            mCount = 0;
    }
    ~LockedItems()
    {
        if (mItems)
            mArray.Release(&mItems);
    }
    LockedItems(const LockedItems&) = delete;
    LockedItems& operator=(const LockedItems&) = delete;

    const T* Items() const { return mItems; }
    int Count() const { return mCount; }

private:
    KRudLayerElementArrayTemplate<T>& mArray;
    T* mItems = nullptr;
    int mCount = 0;
};

// The number of corners of all polygons.
size_t CornerCount(const KRudMesh& mesh)
{
    size_t corners = 0;
    for (int polygon = 0; polygon < mesh.GetPolygonCount(); ++polygon)
        corners += size_t(mesh.GetPolygonSize(polygon));
    return corners;
}

// Which value of element each corner of mesh takes, into corners; false,
// with the reason in problem, when the element cannot be written.
}  // namespace

// One input of the polygons: a layer element's source and the value each
// corner takes.
struct KRudColladaDocumentWriter::KChannel {
    const char* mSemantic;
    int mSet;  // -1: none
    KString mSourceId;
    std::vector<int> mCorners;
};

namespace {

template <typename T>
bool ResolveCorners(KRudLayerElementTemplate<T>& element, int valueCount, const KRudMesh& mesh,
                    std::vector<int>& corners, KString& problem)
{
    const KRudLayerElement::EMappingMode mapping = element.GetMappingMode();
    if (mapping != KRudLayerElement::eBY_CONTROL_POINT &&
        mapping != KRudLayerElement::eBY_POLYGON_VERTEX && mapping != KRudLayerElement::eBY_POLYGON &&
        mapping != KRudLayerElement::eALL_SAME) {
        char text[krudnumbertext::kMaxNumberText];
        problem = KString("mapping mode ") +
                  KString(text, int(krudnumbertext::FormatNumber(text, int64_t(mapping)))) +
                  " is not supported";
        return false;
    }
    const bool direct = element.GetReferenceMode() == KRudLayerElement::eDIRECT;
    LockedItems<int> indices(element.GetIndexArray());
    corners.resize(CornerCount(mesh));
    // Corners are numbered polygon after polygon.
    int corner = 0;
    for (int polygon = 0; polygon < mesh.GetPolygonCount(); ++polygon) {
        for (int j = 0; j < mesh.GetPolygonSize(polygon); ++j, ++corner) {
            int place = 0;
            switch (mapping) {
            case KRudLayerElement::eBY_CONTROL_POINT: place = mesh.GetPolygonVertex(polygon, j); break;
            case KRudLayerElement::eBY_POLYGON_VERTEX: place = corner; break;
            case KRudLayerElement::eBY_POLYGON: place = polygon; break;
            default: break;
            }
            if (!direct)
                place = place >= 0 && place < indices.Count() ? indices.Items()[place] : -1;
            if (place < 0 || place >= valueCount) {
                problem = "it names values it does not hold";
                return false;
            }
            corners[size_t(corner)] = place;
        }
    }
    return true;
}

// The values of element as a source of meshElement, and the value each
// corner takes into corners; false, with the reason in problem, when the
// element cannot be written.
template <typename T>
bool AddChannel(xmlNode* meshElement, KRudLayerElementTemplate<T>& element, const KRudMesh& mesh,
                const KString& sourceId, std::vector<int>& corners, KString& problem,
                void (*addSource)(xmlNode*, const char*, const T*, int))
{
    LockedItems<T> values(element.GetDirectArray());
    if (!ResolveCorners(element, values.Count(), mesh, corners, problem))
        return false;
    addSource(meshElement, sourceId.Buffer(), values.Items(), values.Count());
    return true;
}

}  // namespace

xmlNode* KRudColladaDocumentWriter::ExportGeometry(KRudNode& node, KRudMesh& mesh)
{
    return ExportGeometry(NodeId(node), &node, mesh);
}

xmlNode* KRudColladaDocumentWriter::ExportGeometry(const KString& name, KRudNode* node, KRudMesh& mesh)
{
    const KString lib = name + "-lib";
    xmlNode* meshElement = ColladaXml::NewElement("mesh");
    if (!meshElement)
        return nullptr;

    const KString positionId = TakeId(lib + "-Position");
    ColladaXml::AddVector4Source(meshElement, positionId.Buffer(), mesh.GetControlPoints(),
                                 mesh.GetControlPointsCount());

    // The layer elements, each kind over every layer in turn.
    std::vector<KChannel> channels;
    const int layers = mesh.GetLayerCount();
    for (int kind = 0; kind < 3; ++kind) {
        for (int k = 0; k < layers; ++k) {
            KRudLayer* layer = mesh.GetLayer(k);
            if (!layer)
                continue;
            char number[krudnumbertext::kMaxNumberText];
            const KString index(number, int(krudnumbertext::FormatNumber(number, int64_t(k))));
            KChannel channel;
            KString problem;
            bool written = false;
            if (kind == 0 && layer->GetNormals()) {
                channel = KChannel{"NORMAL", -1, TakeId(lib + "-Normal" + index), {}};
                written = AddChannel<KRudVector4>(meshElement, *layer->GetNormals(), mesh, channel.mSourceId,
                                                  channel.mCorners, problem, ColladaXml::AddVector4Source);
            } else if (kind == 1 && layer->GetUVs()) {
                channel = KChannel{"TEXCOORD", k, TakeId(lib + "-UV" + index), {}};
                written = AddChannel<KRudVector2>(meshElement, *layer->GetUVs(), mesh, channel.mSourceId,
                                                  channel.mCorners, problem, ColladaXml::AddVector2Source);
            } else if (kind == 2 && layer->GetVertexColors()) {
                channel = KChannel{"COLOR", k, TakeId(lib + "-VertexColors" + index), {}};
                written = AddChannel<KRudColor>(meshElement, *layer->GetVertexColors(), mesh, channel.mSourceId,
                                                channel.mCorners, problem, ColladaXml::AddColorSource);
            } else {
                continue;
            }
            if (written)
                channels.push_back(static_cast<KChannel&&>(channel));
            else
                Warning(KString("The ") + channel.mSemantic + " element of layer " + index +
                        " of node " + name + " is not written: " + problem);
        }
    }
    for (int k = 0; k < layers; ++k) {
        if (mesh.GetLayer(k) && mesh.GetLayer(k)->GetPolygonGroups())
            Warning(KString("Polygon groups are not supported (node ") + name + ")");
    }

    const KString vertexId = TakeId(lib + "-Vertex");
    xmlNode* vertices = AddChild(meshElement, "vertices");
    SetAttribute(vertices, "id", vertexId.Buffer());
    ColladaXml::AddInput(vertices, "POSITION", positionId.Buffer(), -1, -1);

    ExportPolygons(meshElement, node, mesh, vertexId, channels);

    xmlNode* geometry = AddChild(Library(eGEOMETRIES), "geometry");
    if (!geometry) {
        xmlFreeNode(meshElement);
        return nullptr;
    }
    SetAttribute(geometry, "id", TakeId(lib).Buffer());
    // A morph target stands for its shape: it goes by the shape's name.
    SetAttribute(geometry, "name", (node ? name + "Mesh" : name).Buffer());
    xmlAddChild(geometry, meshElement);
    return geometry;
}

void KRudColladaDocumentWriter::ExportPolygons(xmlNode* meshElement, KRudNode* node, KRudMesh& mesh,
                                               const KString& vertexId,
                                               const std::vector<KChannel>& channels)
{
    // The group of each polygon: a node material's index, or -1 for none.
    const int polygonCount = mesh.GetPolygonCount();
    const int materialCount = node ? node->GetMaterialCount() : 0;
    std::vector<int> groups(size_t(polygonCount), -1);
    KRudLayerElementMaterial* materials = mesh.GetLayer(0) ? mesh.GetLayer(0)->GetMaterials() : nullptr;
    if (materials && materialCount > 0) {
        LockedItems<int> indices(materials->GetIndexArray());
        const bool byPolygon = materials->GetMappingMode() == KRudLayerElement::eBY_POLYGON;
        for (int polygon = 0; polygon < polygonCount; ++polygon) {
            const int at = byPolygon ? polygon : 0;
            const int material = at < indices.Count() ? indices.Items()[at] : -1;
            groups[size_t(polygon)] = material >= 0 && material < materialCount ? material : -1;
        }
    }

    // Polygons whose corners name control points the mesh does not have
    // are left out (group -2).
    const int pointCount = mesh.GetControlPointsCount();
    bool reported = false;
    std::vector<int> counts(size_t(materialCount) + 1, 0);
    for (int polygon = 0; polygon < polygonCount; ++polygon) {
        for (int j = 0; j < mesh.GetPolygonSize(polygon); ++j) {
            const int point = mesh.GetPolygonVertex(polygon, j);
            if (point < 0 || point >= pointCount) {
                if (!reported)
                    Warning(KString("Polygons naming missing control points are not written (") +
                            (node ? KString("node ") + NodeId(*node) : KString("geometry ") + vertexId) + ")");
                reported = true;
                groups[size_t(polygon)] = -2;
                break;
            }
        }
        if (groups[size_t(polygon)] >= -1)
            ++counts[size_t(groups[size_t(polygon)] + 1)];
    }

    // The <p> elements, millions for a large mesh, go into the tree as one
    // markup text a group (ColladaXml::AddMarkupChildren), at their depth
    // in the document: COLLADA, library_geometries, geometry, mesh,
    // polygons, p.
    constexpr int kPDepth = 5;
    const KString lineStart = ColladaXml::ChildLineStart(kPDepth);
    const size_t lineStartLength = size_t(lineStart.GetLen());
    ColladaTextBuffer text;
    // Material groups in the node's order, then the one without material.
    for (int slot = 1; slot <= materialCount + 1; ++slot) {
        const int group = slot <= materialCount ? slot - 1 : -1;
        if (counts[size_t(group + 1)] == 0)
            continue;
        xmlNode* polygons = AddChild(meshElement, "polygons");
        if (group >= 0) {
            if (KRudSurfaceMaterial* material = node->GetMaterial(group))
                SetAttribute(polygons, "material", material->GetNameWithNameSpacePrefix().Buffer());
        }
        ColladaXml::SetIntAttribute(polygons, "count", counts[size_t(group + 1)]);
        ColladaXml::AddInput(polygons, "VERTEX", vertexId.Buffer(), 0, -1);
        for (size_t c = 0; c < channels.size(); ++c)
            ColladaXml::AddInput(polygons, channels[c].mSemantic, channels[c].mSourceId.Buffer(),
                                 int(c) + 1, channels[c].mSet);
        size_t corner = 0;
        text.Clear();
        for (int polygon = 0; polygon < polygonCount; ++polygon) {
            const int size = mesh.GetPolygonSize(polygon);
            if (groups[size_t(polygon)] != group) {
                corner += size_t(size);
                continue;
            }
            text.Append(lineStart.Buffer(), lineStartLength);
            text.Append("<p>", 3);
            for (int j = 0; j < size; ++j, ++corner) {
                if (j > 0)
                    text.Append(' ');
                text.AppendInt(mesh.GetPolygonVertex(polygon, j));
                for (const KChannel& channel : channels) {
                    text.Append(' ');
                    text.AppendInt(channel.mCorners[corner]);
                }
            }
            text.Append("</p>", 4);
        }
        ColladaXml::AddMarkupChildren(polygons, kPDepth, text);
    }
}

}  // namespace rudsdk_20102
