// The polyface meshes of the DXF writer.

#include <algorithm>
#include <vector>

#include "rudfilesdk/formats/dxf/internal/kruddxfwritertext.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

namespace {

// The most vertices, and face records, one polyface mesh can count.
constexpr int kMaxPolyfaceCount = 32767;

// A face record: up to four corners (-1 past the last) in the order they
// are written, and its colour (0: none).
struct KFaceRecord {
    int mCorners[4];
    int mColor;
};

void PutNumberPair(KRudFileOutput& output, const char* code, double value)
{
    output.Put(code);
    output.Put('\n');
    output.PutNumber(value);
    output.Put('\n');
}

}  // namespace

int KRudDxfMaterialColor(const KRudSurfaceMaterial* material)
{
    double color[3] = {0, 0, 0};
    double factor = 1.0;
    if (material) {
        const KRudProperty diffuse = material->FindProperty("DiffuseColor");
        if (diffuse.IsValid())
            diffuse.Get(color, eRUD_VECTOR);
        const KRudProperty scale = material->FindProperty("DiffuseFactor");
        if (scale.IsValid())
            scale.Get(&factor, eRUD_NUMBER);
    }
    return KRudWriterDxf::ColorToColorIndex(color[0] * factor, color[1] * factor, color[2] * factor);
}

int KRudDxfNodeColor(const KRudNode& node)
{
    const int count = node.GetMaterialCount();
    return count > 0 ? KRudDxfMaterialColor(node.GetMaterial(count - 1)) : 0;
}

void KRudWriterDxf::WriteEntities(KRudNode& node, KRudWriterMesh& writerMesh, bool triangulate, bool deform)
{
    if (!KRudWriterMesh::HasSurface(node))
        return;
    const KString layerName = node.GetNameWithNameSpacePrefix();
    // The points go into the world: through a mirror the polygons are
    // reversed, to face out there.
    const KRudAffineMatrix global = KRudWriterMesh::WorldTransform(node);
    const bool prepared = writerMesh.Prepare(
        node, triangulate, deform ? KRudWriterMesh::eSKIN_AND_MESH_SHAPES : KRudWriterMesh::eUNDEFORMED, &global);
    writerMesh.AddWarning(mWarnings, layerName.Buffer());
    if (!prepared)
        return;
    const KRudMesh& mesh = *writerMesh.GetMesh();
    KRudFileOutput& output = GetOutput();

    std::vector<KRudSurfaceMaterial*> nodeMaterials;
    for (int m = 0; m < node.GetMaterialCount(); ++m)
        nodeMaterials.push_back(node.GetMaterial(m));
    const int nodeColor = KRudDxfNodeColor(node);
    KRudElementItems<KRudSurfaceMaterial*> materials;
    if (const KRudLayer* layer = mesh.GetLayer(0))
        materials.Read(layer->GetMaterials(), &nodeMaterials);
    std::vector<int> materialColors;
    for (const KRudSurfaceMaterial* material : materials.mItems)
        materialColors.push_back(KRudDxfMaterialColor(material));
    const bool byPoint = materials.mMapping == KRudLayerElement::eBY_CONTROL_POINT;
    const bool byPolygon = materials.mMapping == KRudLayerElement::eBY_POLYGON;

    // Face records: polygons of up to four corners as they are, larger ones
    // cut into covering triangles; corners in the mesh's order, as other
    // tools write and read them.
    const int* corners = mesh.GetPolygonVertices();
    const int pointCount = writerMesh.GetPointCount();
    std::vector<KFaceRecord> faces;
    faces.reserve(static_cast<size_t>(mesh.GetPolygonCount()));
    std::vector<int> pattern;
    // A face needs three corners, each a point of the mesh: a polygon
    // that has fewer or names a point the mesh lacks is left out.
    bool leftOut = false;
    for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
        const int start = mesh.GetPolygonVertexIndex(p);
        const int size = mesh.GetPolygonSize(p);
        bool valid = size >= 3;
        for (int k = start; valid && k < start + size; ++k)
            valid = corners[k] >= 0 && corners[k] < pointCount;
        if (!valid) {
            leftOut = true;
            continue;
        }
        int color = nodeColor;
        if (byPolygon) {
            const int item = materials.ItemOf(p, start, corners[start]);
            color = item >= 0 ? materialColors[item] : nodeColor;
        }
        if (size <= 4) {
            KFaceRecord face{{-1, -1, -1, -1}, color};
            for (int j = 0; j < size; ++j)
                face.mCorners[j] = corners[start + j];
            faces.push_back(face);
            continue;
        }
        pattern.resize(static_cast<size_t>(3 * (size - 2)));
        const int count = BuildTriangleIndexPattern(pattern.data(), size);
        for (int t = 0; t + 2 < count; t += 3) {
            faces.push_back({{corners[start + pattern[t]], corners[start + pattern[t + 1]],
                              corners[start + pattern[t + 2]], -1},
                             color});
        }
    }

    const KRudVector4* points = writerMesh.GetPoints();
    // Polyface meshes of at most kMaxPolyfaceCount vertices and faces
    // each; the vertices of one are those its faces use, in the order of
    // the points, all of them when one polyface mesh holds the whole mesh.
    std::vector<int> local(static_cast<size_t>(pointCount), -1);
    std::vector<int> used;
    size_t first = 0;
    const bool whole = pointCount <= kMaxPolyfaceCount && faces.size() <= kMaxPolyfaceCount;
    do {
        size_t last = first;
        used.clear();
        if (whole) {
            last = faces.size();
            for (int i = 0; i < pointCount; ++i)
                used.push_back(i);
        } else {
            for (; last < faces.size() && last - first < kMaxPolyfaceCount; ++last) {
                int added = 0;
                for (int corner : faces[last].mCorners)
                    added += corner >= 0 && local[corner] < 0;
                if (used.size() + added > kMaxPolyfaceCount)
                    break;
                for (int corner : faces[last].mCorners) {
                    if (corner >= 0 && local[corner] < 0) {
                        local[corner] = 0;
                        used.push_back(corner);
                    }
                }
            }
            std::sort(used.begin(), used.end());
        }
        for (size_t i = 0; i < used.size(); ++i)
            local[used[i]] = static_cast<int>(i);

        output.Put("  0\nPOLYLINE\n  8\n");
        output.Put(layerName.Buffer());
        output.Put('\n');
        if (!nodeMaterials.empty())
            KRudDxfPutPair(output, " 62", nodeColor);
        output.Put(" 66\n   1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n   64\n");
        KRudDxfPutPair(output, " 71", static_cast<int>(used.size()));
        KRudDxfPutPair(output, " 72", static_cast<int>(last - first));
        for (int point : used) {
            output.Put("  0\nVERTEX\n  8\n");
            output.Put(layerName.Buffer());
            output.Put('\n');
            if (byPoint) {
                const int item = materials.ItemOf(0, 0, point);
                if (item >= 0)
                    KRudDxfPutPair(output, " 62", materialColors[item]);
            }
            // The file's z axis is the scene's y axis.
            const KRudVector4 world = global.MultT(points[point]);
            PutNumberPair(output, " 10", world[0]);
            PutNumberPair(output, " 20", -world[2]);
            PutNumberPair(output, " 30", world[1]);
            output.Put(" 70\n   192\n");
        }
        for (size_t f = first; f < last; ++f) {
            output.Put("  0\nVERTEX\n  8\n");
            output.Put(layerName.Buffer());
            output.Put('\n');
            if (faces[f].mColor > 0)
                KRudDxfPutPair(output, " 62", faces[f].mColor);
            output.Put(" 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n   128\n");
            static const char* const kCodes[] = {" 71", " 72", " 73", " 74"};
            for (int j = 0; j < 4 && faces[f].mCorners[j] >= 0; ++j)
                KRudDxfPutPair(output, kCodes[j], local[faces[f].mCorners[j]] + 1);
        }
        output.Put("  0\nSEQEND\n");
        for (int point : used)
            local[point] = -1;
        first = last;
    } while (first < faces.size());
    writerMesh.Clear();
    if (leftOut) {
        mWarnings += "Polygons of \"";
        mWarnings += layerName.Buffer();
        mWarnings += "\" with fewer than three corners or naming missing control points are not written.\n";
    }
}

}  // namespace rudsdk_20102
