#include "demo/rudmeshwalk.h"

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelements.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"

#include <climits>
#include <cmath>
#include <vector>

using namespace rudsdk_20102;

namespace {

// Where one corner's data lies: its place in the polygon-vertex array and
// its control point.
struct Corner {
  int polygonVertex;
  int controlPoint;
};

// A polygon the walk turns into triangles: three corners or more, every one
// on an existing control point.
bool isDrawable(const KRudMesh& mesh, int polygon, int pointCount) {
  const int size = mesh.GetPolygonSize(polygon);
  if (size < 3)
    return false;
  for (int k = 0; k < size; ++k) {
    const int point = mesh.GetPolygonVertex(polygon, k);
    if (point < 0 || point >= pointCount)
      return false;
  }
  return true;
}

// The element's item for a corner; false when its mapping or reference
// mode is not served. An index-to-direct entry that is missing gives the
// zero item, as does a direct index past the array.
template <typename Item>
bool readItem(KRudLayerElementTemplate<Item>& element, const Corner& corner, Item& item) {
  int index = 0;
  switch (element.GetMappingMode()) {
  case KRudLayerElement::eBY_CONTROL_POINT: index = corner.controlPoint; break;
  case KRudLayerElement::eBY_POLYGON_VERTEX: index = corner.polygonVertex; break;
  default: return false;
  }
  switch (element.GetReferenceMode()) {
  case KRudLayerElement::eDIRECT: break;
  case KRudLayerElement::eINDEX_TO_DIRECT: {
    KRudLayerElementArrayTemplate<int>& indices = element.GetIndexArray();
    index = indices.GetAt(index);
    if (indices.GetStatus() != KRudLayerElementArray::eSTATUS_OK) {
      item = Item();
      return true;
    }
    break;
  }
  default: return false;
  }
  item = element.GetDirectArray().GetAt(index);
  return true;
}

// The elements the walk reads, layer by layer: found once per mesh rather
// than once per corner.
struct LayerElements {
  KRudLayerElementNormal* normals;  // null unless direct
  KRudLayerElementUV* uvs;
};

std::vector<LayerElements> layerElements(const KRudMesh& mesh) {
  std::vector<LayerElements> elements;
  for (int l = 0; l < mesh.GetLayerCount(); ++l) {
    const KRudLayer* layer = mesh.GetLayer(l);
    if (!layer)
      continue;
    KRudLayerElementNormal* normals = layer->GetNormals();
    if (normals && normals->GetReferenceMode() != KRudLayerElement::eDIRECT)
      normals = nullptr;
    elements.push_back({normals, layer->GetUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR)});
  }
  return elements;
}

void writeVertex(const std::vector<LayerElements>& layers, const KRudVector4* points,
                 const Corner& corner, int f, MeshGeometry& out) {
  out.indices[f] = f;
  const KRudVector4& point = points[corner.controlPoint];
  float* position = &out.positions[4 * f];
  for (int c = 0; c < 3; ++c)
    position[c] = static_cast<float>(point[c]);
  position[3] = 1.0f;

  for (const LayerElements& layer : layers) {
    KRudVector4 normal;
    if (layer.normals && readItem(*layer.normals, corner, normal)) {
      for (int c = 0; c < 3; ++c)
        out.normals[3 * f + c] = static_cast<float>(normal[c]);
    }
    KRudVector2 uv;
    if (layer.uvs && readItem(*layer.uvs, corner, uv)) {
      out.texCoords[2 * f] = static_cast<float>(uv[0]);
      out.texCoords[2 * f + 1] = static_cast<float>(uv[1]);
    }
  }
}

// The tangent of the triangle whose vertices are a, a + 1, a + 2, made
// orthogonal to each vertex's normal; every step is kept in floats.
void writeTangents(int a, MeshGeometry& out) {
  const float* uv = out.texCoords.data();
  const float* p = out.positions.data();
  const int b = a + 1, c = a + 2;
  const float du1 = uv[2 * b] - uv[2 * a], dv1 = uv[2 * b + 1] - uv[2 * a + 1];
  const float du2 = uv[2 * c] - uv[2 * a], dv2 = uv[2 * c + 1] - uv[2 * a + 1];
  const float r = 1.0f / (dv2 * du1 - du2 * dv1);
  float tangent[3];
  for (int k = 0; k < 3; ++k) {
    const float e1 = p[4 * b + k] - p[4 * a + k];
    const float e2 = p[4 * c + k] - p[4 * a + k];
    tangent[k] = (e1 * dv2 - e2 * dv1) * r;
  }
  for (int v : {a, b, c}) {
    const float* n = &out.normals[3 * v];
    const float d = n[0] * tangent[0] + n[1] * tangent[1] + n[2] * tangent[2];
    float t[3];
    for (int k = 0; k < 3; ++k)
      t[k] = tangent[k] - d * n[k];
    const float lengthSquared = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
    const float s = 1.0f / std::sqrt(lengthSquared);
    for (int k = 0; k < 3; ++k)
      out.tangents[3 * v + k] = t[k] * s;
  }
}

} // namespace

MeshGeometry walkRudMesh(const KRudMesh& mesh) {
  MeshGeometry out;
  const KRudVector4* points = mesh.GetControlPoints();
  const int pointCount = points ? mesh.GetControlPointsCount() : 0;
  const int polygonCount = mesh.GetPolygonCount();

  long long triangles = 0;
  for (int p = 0; p < polygonCount; ++p) {
    if (isDrawable(mesh, p, pointCount))
      triangles += mesh.GetPolygonSize(p) - 2;
  }
  if (triangles == 0 || 3 * triangles > INT_MAX)
    return out;

  out.vertexCount = out.indexCount = static_cast<int>(3 * triangles);
  out.indices.assign(out.indexCount, 0);
  out.positions.assign(4 * size_t(out.vertexCount), 0.0f);
  out.normals.assign(3 * size_t(out.vertexCount), 0.0f);
  out.tangents.assign(3 * size_t(out.vertexCount), 0.0f);
  out.texCoords.assign(2 * size_t(out.vertexCount), 0.0f);

  const std::vector<LayerElements> layers = layerElements(mesh);
  int f = 0;
  for (int p = 0; p < polygonCount; ++p) {
    if (!isDrawable(mesh, p, pointCount))
      continue;
    const int start = mesh.GetPolygonVertexIndex(p);
    const int size = mesh.GetPolygonSize(p);
    for (int fan = 1; fan + 1 < size; ++fan) {
      for (int k : {0, fan, fan + 1})
        writeVertex(layers, points, Corner{start + k, mesh.GetPolygonVertex(p, k)}, f++, out);
      writeTangents(f - 3, out);
    }
  }
  return out;
}
