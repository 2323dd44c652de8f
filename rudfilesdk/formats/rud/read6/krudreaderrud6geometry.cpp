// The mesh blocks of RUD 6 and RUD 7 files: their polygons, edges, layers
// and shapes.
//
// Geometry data errors never fail a read: they are recorded on the field
// file and the geometry keeps what could be read.

#include <algorithm>
#include <vector>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlayerblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmeshblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

bool KRudReadMeshPolygonIndex(KRud& rud, KRudMesh& mesh)
{
    // Each value is read once, into a list no larger than the bytes that
    // already hold the values.
    std::vector<int> values;
    if (KRudReadNumbers(rud, "PolygonVertexIndex", mesh, values) != KRudListRead::eREAD)
        return true;
    // Consumers index the control points with the corners: a polygon is
    // made only when all its corners are among them.
    const auto corner = [](int value) { return value < 0 ? -(value + 1) : value; };
    const int pointCount = mesh.GetControlPointsCount();
    int dropped = 0;
    for (size_t first = 0; first < values.size();) {
        // The polygon ends at its negative value, or with the list.
        size_t end = first;
        while (end < values.size() && values[end] >= 0)
            ++end;
        end = end < values.size() ? end + 1 : end;
        const bool inRange = std::all_of(values.begin() + first, values.begin() + end,
                                         [&](int value) { return corner(value) < pointCount; });
        if (inRange) {
            mesh.BeginPolygon(-1, -1, -1, true);
            for (size_t i = first; i < end; ++i)
                mesh.AddPolygon(corner(values[i]));
        } else {
            ++dropped;
        }
        first = end;
    }
    if (dropped == 0)
        return true;
    KString text("Polygons with a vertex index out of range dropped: ");
    text.AppendInt(dropped);
    text += " (invalid data).";
    rud.GetError().SetLastError(KRud::eINVALID_DATA, text.Buffer());
    return false;
}

bool KRudReaderRudBase::ReadMesh(KRudMesh& mesh)
{
    mRud->FieldReadNamedInt("GeometryVersion", 0);
    ReadLeadingProperties(mesh);
    if (mGeometryRules->mMeshSmoothness)
        KRudReadMeshSmoothness(*mRud, mesh);
    KRudReadMeshVertices(*mRud, mesh);
    // Polygons dropped for a bad corner are a data error on the field file:
    // the mesh keeps the others and the read goes on.
    KRudReadMeshPolygonIndex(*mRud, mesh);
    KRudReadMeshPolygonGroups(*mRud, mesh);
    KRudReadMeshEdges(*mRud, mesh);
    ReadLayersLinksAndShapes(mesh);
    return true;
}

void KRudReaderRudBase::ReadLayer(KRudLayerContainer& geometry)
{
    KRudReadLayers(*mRud, mManager, geometry, mGeometryRules->mLayers);
}

void KRudReaderRudBase::ReadLayersLinksAndShapes(KRudGeometry& geometry)
{
    ReadLayer(geometry);
    ReadLinks(geometry);
    KRudReadGeometryShapes(*mRud, mManager, geometry, mGeometryRules->mShapeVertices);
}

void KRudReaderRudBase::ReadLeadingProperties(KRudObject& object)
{
    if (mGeometryRules->mPropertiesFirst)
        ReadObjectProperties(object, true);
}

void KRudReaderRudBase::ReadTrailingProperties(KRudObject& object)
{
    if (!mGeometryRules->mPropertiesFirst)
        ReadObjectProperties(object, true);
}

void KRudReadMeshSmoothness(KRud& rud, KRudMesh& mesh)
{
    if (!rud.FieldReadBegin("Smoothness"))
        return;
    mesh.SetMeshSmoothness(rud.FieldReadInt());
    rud.FieldReadEnd();
    if (rud.FieldReadBegin("PreviewDivisionLevels")) {
        mesh.SetMeshPreviewDivisionLevels(rud.FieldReadInt());
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("RenderDivisionLevels")) {
        mesh.SetMeshRenderDivisionLevels(rud.FieldReadInt());
        rud.FieldReadEnd();
    }
    if (rud.FieldReadBegin("DisplaySubdivisions")) {
        mesh.SetDisplaySubdivisions(rud.FieldReadInt() != 0);
        rud.FieldReadEnd();
    }
}

void KRudReadMeshVertices(KRud& rud, KRudGeometryBase& geometry)
{
    KRudReadNumberList<double>(rud, "Vertices", geometry, [&](KRudNumberList<double>& list) {
        const int count = list.GetCount() / 3;
        geometry.SetControlPointCount(count);
        if (KRudVector4* points = geometry.GetControlPoints()) {
            KRudReadNumberItems<3>(list, count, [points](int i, const double* xyz) {
                points[i][0] = xyz[0];
                points[i][1] = xyz[1];
                points[i][2] = xyz[2];
            });
        }
    });
}

void KRudReadMeshPolygonGroups(KRud& rud, KRudMesh& mesh)
{
    std::vector<int> groups;
    if (KRudReadNumbers(rud, "PolygonGroup", mesh, groups) != KRudListRead::eREAD ||
        groups.size() != static_cast<size_t>(mesh.GetPolygonCount()))
        return;
    for (size_t p = 0; p < groups.size(); ++p)
        mesh.SetPolygonGroup(static_cast<int>(p), groups[p]);
}

void KRudReadMeshEdges(KRud& rud, KRudMesh& mesh)
{
    KRudReadNumberList<int>(rud, "Edges", mesh, [&](KRudNumberList<int>& list) {
        const int count = list.GetCount();
        if (count <= 0)
            return;
        mesh.SetEdgeCount(count);
        if (int* edges = mesh.GetEdges())
            list.Read(edges, count);
    });
}


namespace {

// Gives the k-th triple of field name to the item at indices[k], added to
// it or in place of it, for every triple that has an index naming an item:
// triples past the list or past the items are ignored. A refused list is
// reported for geometry.
template <typename Item>
void ApplyTriples(KRud& rud, const KRudGeometry& geometry, const char* name,
                  const std::vector<int>& indices, Item* items, int itemCount,
                  KRudShapeVertices mode)
{
    if (!items)
        return;
    KRudReadNumberList<double>(rud, name, geometry, [&](KRudNumberList<double>& list) {
        const int triples = std::min(list.GetCount() / 3, static_cast<int>(indices.size()));
        KRudReadNumberItems<3>(list, triples, [&](int k, const double* values) {
            const int index = indices[static_cast<size_t>(k)];
            if (index < 0 || index >= itemCount)
                return;
            for (int axis = 0; axis < 3; ++axis)
                items[index][axis] = values[axis] + (mode == KRudShapeVertices::eOFFSETS
                                                         ? items[index][axis] : 0.0);
        });
    });
}

// The base's points (and layer-0 normals of a mesh) with the listed
// indices' points moved as vertices says and their normals offset.
void ReadShape(KRud& rud, KRudShape& shape, KRudGeometry& geometry, KRudShapeVertices vertices)
{
    std::vector<int> indices;
    KRudReadNumbers(rud, "Indexes", geometry, indices);
    const int pointCount = geometry.GetControlPointsCount();
    shape.SetControlPointCount(pointCount);
    KRudVector4* points = shape.GetControlPoints();
    const KRudVector4* basePoints = geometry.GetControlPoints();
    for (int i = 0; points && basePoints && i < pointCount; ++i)
        points[i] = basePoints[i];
    ApplyTriples(rud, geometry, "Vertices", indices, points, pointCount, vertices);

    const KRudLayer* baseLayer = geometry.GetLayer(0);
    KRudLayerElementNormal* baseNormals = baseLayer ? baseLayer->GetNormals() : nullptr;
    if (geometry.GetAttributeType() != KRudNodeAttribute::eMESH || !baseNormals)
        return;
    if (shape.GetLayerCount() == 0)
        shape.CreateLayer();
    KRudLayer* layer = shape.GetLayer(0);
    if (!layer)
        return;
    KRudLayerElementNormal* normals = layer->GetNormals();
    if (!normals) {
        normals = KRudLayerElementNormal::Create(&shape, "");
        if (!normals)
            return;
        layer->SetNormals(normals);
    }
    normals->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    normals->SetReferenceMode(KRudLayerElement::eDIRECT);
    KRudLayerElementArrayTemplate<KRudVector4>& direct = normals->GetDirectArray();
    direct = baseNormals->GetDirectArray();
    const int normalCount = direct.GetCount();
    if (normalCount <= 0)
        return;
    if (KRudVector4* items = direct.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE)) {
        ApplyTriples(rud, geometry, "Normals", indices, items, normalCount,
                     KRudShapeVertices::eOFFSETS);
        direct.Release(&items);
    }
}

}  // namespace

void KRudReadGeometryShapes(KRud& rud, KRudSdkManager* manager, KRudGeometry& geometry,
                            KRudShapeVertices vertices)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    if (settings && !settings->GetBoolProp(kRudImportShape, true))
        return;
    while (rud.FieldReadBegin("Shape")) {
        const KString fullName(rud.FieldReadString());
        const int separator = fullName.Find("::");
        const KString name = separator >= 0 ? fullName.MidToEnd(separator + 2) : fullName;
        if (KRudShape* shape = KRudShape::Create(manager, "")) {
            if (rud.FieldReadBlockBegin()) {
                ReadShape(rud, *shape, geometry, vertices);
                shape->SetNameAndInitialName(
                    KRudRemoveNamePrefix(rud.FieldReadNamedString("NodeAttributeName", "")).Buffer());
                rud.FieldReadBlockEnd();
            }
            if (geometry.AddShape(shape, name.Buffer()) == -1)
                shape->Destroy();
        }
        rud.FieldReadEnd();
    }
}

}  // namespace rudsdk_20102
