#include "demo/rudmeshwalk.h"

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"

#include <climits>
#include <cmath>
#include <optional>
#include <vector>

using namespace rudsdk_20102;

namespace {

// Where one corner's data lies: its place in the polygon-vertex array and
// its control point.
struct Corner {
  int polygonVertex;
  int controlPoint;
};

// A polygon the walk turns into triangles: three corners or more (ring,
// its corners' control points), every one on an existing control point.
bool isDrawable(const int* ring, int size, int pointCount) {
  if (size < 3)
    return false;
  for (int k = 0; k < size; ++k) {
    if (ring[k] < 0 || ring[k] >= pointCount)
      return false;
  }
  return true;
}

// A borrowed block of a layer element array: read-locked for as long as
// the walk reads it, given back when it ends. A block the array refuses to
// hand out (locked for writing) reads as empty, as each item would read as
// zero.
template <typename Item>
class BorrowedItems {
public:
  explicit BorrowedItems(KRudLayerElementArrayTemplate<Item>& array)
      : array(&array), block(array.GetLocked(KRudLayerElementArray::eLOCK_READ)),
        count(block ? array.GetCount() : 0) {}
  BorrowedItems(BorrowedItems&& other) noexcept
      : array(other.array), block(other.block), count(other.count) {
    other.block = nullptr;
  }
  BorrowedItems(const BorrowedItems&) = delete;
  BorrowedItems& operator=(const BorrowedItems&) = delete;
  BorrowedItems& operator=(BorrowedItems&&) = delete;
  ~BorrowedItems() {
    if (block)
      array->Release(&block);
  }

  bool has(int index) const { return index >= 0 && index < count; }
  // The item at index; zero past the items.
  Item at(int index) const { return has(index) ? block[index] : Item(); }

private:
  KRudLayerElementArrayTemplate<Item>* array;
  Item* block;
  int count;
};

// One layer element as the walk reads it: its modes looked at and its
// arrays borrowed once per mesh rather than once per corner.
template <typename Item>
class ElementReader {
public:
  // Null, or an element whose mapping or reference mode is not served,
  // reads nothing.
  explicit ElementReader(KRudLayerElementTemplate<Item>* element)
      : served(element && servedModes(*element)),
        byControlPoint(served && element->GetMappingMode() == KRudLayerElement::eBY_CONTROL_POINT),
        indexed(served && element->GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT) {
    if (served)
      direct.emplace(element->GetDirectArray());
    if (indexed)
      indices.emplace(element->GetIndexArray());
  }

  // The element's item for every corner in turn, handed to
  // write(vertex, item); nothing when the element is not served.
  template <typename Write>
  void readAll(const std::vector<Corner>& corners, Write write) const {
    if (!served)
      return;
    for (size_t v = 0; v < corners.size(); ++v) {
      Item item;
      read(corners[v], item);
      write(v, item);
    }
  }

  // The element's item for a corner; false when the element is not served.
  // An index-to-direct entry that is missing gives the zero item, as does a
  // direct index past the array.
  bool read(const Corner& corner, Item& item) const {
    if (!served)
      return false;
    int index = byControlPoint ? corner.controlPoint : corner.polygonVertex;
    if (indexed) {
      if (!indices->has(index)) {
        item = Item();
        return true;
      }
      index = indices->at(index);
    }
    item = direct->at(index);
    return true;
  }

private:
  static bool servedModes(const KRudLayerElementTemplate<Item>& element) {
    const auto mapping = element.GetMappingMode();
    const auto reference = element.GetReferenceMode();
    return (mapping == KRudLayerElement::eBY_CONTROL_POINT ||
            mapping == KRudLayerElement::eBY_POLYGON_VERTEX) &&
           (reference == KRudLayerElement::eDIRECT ||
            reference == KRudLayerElement::eINDEX_TO_DIRECT);
  }

  bool served;
  bool byControlPoint;
  bool indexed;
  std::optional<BorrowedItems<Item>> direct;  // while served
  std::optional<BorrowedItems<int>> indices;  // while indexed
};

// The elements the walk reads, layer by layer.
struct LayerElements {
  ElementReader<KRudVector4> normals;  // Direct only
  ElementReader<KRudVector2> uvs;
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
    elements.push_back({ElementReader<KRudVector4>(normals),
                        ElementReader<KRudVector2>(layer->GetUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR))});
  }
  return elements;
}

// Every vertex's position and index, then each layer's normals and UVs over
// all vertices, layer by layer: a later layer overwrites as it would vertex
// by vertex.
void writeVertices(const std::vector<LayerElements>& layers, const KRudVector4* points,
                   const std::vector<Corner>& corners, MeshGeometry& out) {
  for (size_t v = 0; v < corners.size(); ++v) {
    out.indices[v] = int(v);
    const KRudVector4& point = points[corners[v].controlPoint];
    float* position = &out.positions[4 * v];
    for (int c = 0; c < 3; ++c)
      position[c] = static_cast<float>(point[c]);
    position[3] = 1.0f;
  }
  for (const LayerElements& layer : layers) {
    layer.normals.readAll(corners, [&out](size_t v, const KRudVector4& normal) {
      for (int c = 0; c < 3; ++c)
        out.normals[3 * v + c] = static_cast<float>(normal[c]);
    });
    layer.uvs.readAll(corners, [&out](size_t v, const KRudVector2& uv) {
      out.texCoords[2 * v] = static_cast<float>(uv[0]);
      out.texCoords[2 * v + 1] = static_cast<float>(uv[1]);
    });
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

  // Polygon records are contiguous: a polygon's corners are read straight
  // from the polygon-vertex array.
  const int* polygonVertices = mesh.GetPolygonVertices();
  std::vector<int> drawable;
  drawable.reserve(polygonCount);
  long long triangles = 0;
  for (int p = 0; p < polygonCount; ++p) {
    const int size = mesh.GetPolygonSize(p);
    if (isDrawable(polygonVertices + mesh.GetPolygonVertexIndex(p), size, pointCount)) {
      drawable.push_back(p);
      triangles += size - 2;
    }
  }
  if (triangles == 0 || 3 * triangles > INT_MAX)
    return out;

  out.vertexCount = out.indexCount = static_cast<int>(3 * triangles);
  // Sized from empty: zeroed in one sweep each.
  out.indices.resize(out.indexCount);
  out.positions.resize(4 * size_t(out.vertexCount));
  out.normals.resize(3 * size_t(out.vertexCount));
  out.tangents.resize(3 * size_t(out.vertexCount));
  out.texCoords.resize(2 * size_t(out.vertexCount));

  // The corners of the output vertices: each polygon fanned from its first
  // corner, three per triangle.
  std::vector<Corner> corners(out.vertexCount);
  Corner* corner = corners.data();
  for (int p : drawable) {
    const int start = mesh.GetPolygonVertexIndex(p);
    const int size = mesh.GetPolygonSize(p);
    const int* ring = polygonVertices + start;
    for (int fan = 1; fan + 1 < size; ++fan) {
      *corner++ = {start, ring[0]};
      *corner++ = {start + fan, ring[fan]};
      *corner++ = {start + fan + 1, ring[fan + 1]};
    }
  }
  writeVertices(layerElements(mesh), points, corners, out);
  for (int a = 0; a < out.vertexCount; a += 3)
    writeTangents(a, out);
  return out;
}
