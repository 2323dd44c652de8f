#ifndef TESTS_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYTESTSUPPORT_H
#define TESTS_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYTESTSUPPORT_H

// Fixture of the layer, geometry and mesh tests: an SDK manager with the
// built-in classes, deformer classes of a chosen deformer type that count
// their live objects, byte streams of content records, and the demo
// loader's walk over a mesh.

#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

namespace rudsdk_20102 {

template <int Type>
class TestDeformer : public KRudDeformer {
    KRUD_OBJECT_DECLARE(TestDeformer)

public:
    EDeformerType GetDeformerType() const override { return EDeformerType(Type); }
    // A plain new deformer of the class (what geometry copies ask for).
    KRudObject* Clone(KRudObject* container, int cloneType) const override
    {
        return KRudNewClone(*this, ClassId, container, cloneType);
    }
    inline static int sLive = 0;

protected:
    TestDeformer(KRudObjectRegistrar* manager, const char* name) : KRudDeformer(manager, name) { ++sLive; }
    ~TestDeformer() override { --sLive; }
};
template <int Type>
KRudClassId TestDeformer<Type>::ClassId;

using TestSkin = TestDeformer<KRudDeformer::eSKIN>;
using TestVertexCache = TestDeformer<KRudDeformer::eVERTEX_CACHE>;

using Bytes = std::vector<unsigned char>;

// What object (a geometry or a layer) writes to a growable memory stream.
template <class T>
Bytes WriteContent(const T& object, bool* written = nullptr)
{
    KMemoryFile stream;
    stream.SetBuffer(nullptr, 0, true);
    const bool ok = object.ContentWriteTo(stream);
    if (written) *written = ok;
    size_t size = 0;
    auto* data = static_cast<unsigned char*>(stream.GetMemoryBuffer(&size));
    Bytes bytes(data, data + size);
    stream.Close();
    KFree(data);
    return bytes;
}

// Reads the first size bytes (all by default) into object; the copy ends
// exactly there, so a read past them is caught.
template <class T>
bool ReadContent(T& object, const Bytes& bytes, size_t size = size_t(-1))
{
    if (size > bytes.size()) size = bytes.size();
    Bytes copy(bytes.begin(), bytes.begin() + size);
    KMemoryFile stream;
    stream.SetBuffer(size ? copy.data() : nullptr, size, size == 0);
    return object.ContentReadFrom(stream);
}

// The demo's mesh loader turns a mesh into flat triangle arrays: for each
// corner its control point, its normal (by polygon vertex or by control
// point, Direct) and its UV (channel 13, by control point or polygon
// vertex, Direct or IndexToDirect, through the mesh's UV index). The walk
// below reads a mesh built in code exactly that way.
struct WalkedVertex {
    float mPosition[4];
    float mNormal[3];
    float mUV[2];
};

inline std::vector<WalkedVertex> WalkLikeTheLoader(KRudMesh& mesh)
{
    const int layers = mesh.GetLayerCount();
    const int polygons = mesh.GetPolygonCount();
    const KRudVector4* points = mesh.GetControlPoints();
    std::vector<WalkedVertex> out;
    int f = 0;
    for (int p = 0; p < polygons; ++p) {
        for (int k = 0; k < mesh.GetPolygonSize(p); ++k, ++f) {
            const int cp = mesh.GetPolygonVertex(p, k);
            WalkedVertex vertex{};
            for (int i = 0; i < 3; ++i) vertex.mPosition[i] = static_cast<float>(points[cp][i]);
            vertex.mPosition[3] = 1.0f;
            for (int l = 0; l < layers; ++l) {
                KRudLayer* layer = mesh.GetLayer(l);
                KRudLayerElementNormal* normals = layer->GetNormals();
                if (normals && normals->GetReferenceMode() == KRudLayerElement::eDIRECT &&
                    (normals->GetMappingMode() == KRudLayerElement::eBY_POLYGON_VERTEX ||
                     normals->GetMappingMode() == KRudLayerElement::eBY_CONTROL_POINT)) {
                    const int at = normals->GetMappingMode() == KRudLayerElement::eBY_POLYGON_VERTEX ? f : cp;
                    const KRudVector4 n = normals->GetDirectArray().GetAt(at);
                    for (int i = 0; i < 3; ++i) vertex.mNormal[i] = static_cast<float>(n[i]);
                }
                KRudLayerElementUV* uvs = layer->GetUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
                if (uvs &&
                    (uvs->GetMappingMode() == KRudLayerElement::eBY_CONTROL_POINT ||
                     uvs->GetMappingMode() == KRudLayerElement::eBY_POLYGON_VERTEX) &&
                    (uvs->GetReferenceMode() == KRudLayerElement::eDIRECT ||
                     uvs->GetReferenceMode() == KRudLayerElement::eINDEX_TO_DIRECT)) {
                    const int j = mesh.GetTextureUVIndex(p, k, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
                    const KRudVector2 uv = uvs->GetDirectArray().GetAt(j);  // zero when j is out of range
                    vertex.mUV[0] = static_cast<float>(uv[0]);
                    vertex.mUV[1] = static_cast<float>(uv[1]);
                }
            }
            out.push_back(vertex);
        }
    }
    return out;
}

class GeometryTest : public SceneManagerTest {
protected:
    void SetUp() override
    {
        SceneManagerTest::SetUp();
        RegisterDeformer<TestSkin>("TestSkin");
        RegisterDeformer<TestVertexCache>("TestVertexCache");
    }

    KRudMesh* Mesh(const char* name = "mesh") { return KRudMesh::Create(mManager, name); }
    KRudGeometry* Geometry(const char* name = "geometry") { return KRudGeometry::Create(mManager, name); }
    KRudNode* Node(const char* name = "node") { return KRudNode::Create(mManager, name); }
    KRudTexture* Texture(const char* name) { return KRudTexture::Create(mManager, name); }

    // Points given as (x, y, z) triples, w 0.
    static void SetPoints(KRudGeometryBase& geometry, const std::vector<std::vector<double>>& points)
    {
        geometry.InitControlPoints(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            geometry.SetControlPointAt(KRudVector4(points[i][0], points[i][1], points[i][2], 0.0), static_cast<int>(i));
    }
    // The polygons of a mesh as lists of control points.
    static std::vector<std::vector<int>> Polygons(const KRudMesh& mesh)
    {
        std::vector<std::vector<int>> polygons;
        for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
            polygons.emplace_back();
            for (int k = 0; k < mesh.GetPolygonSize(p); ++k) polygons.back().push_back(mesh.GetPolygonVertex(p, k));
        }
        return polygons;
    }
    // One BeginPolygon (materials from the list, when given) and one
    // AddPolygon per corner of each polygon.
    static void AddPolygons(KRudMesh& mesh, const std::vector<std::vector<int>>& polygons,
                            const std::vector<int>& materials = {})
    {
        for (size_t p = 0; p < polygons.size(); ++p) {
            mesh.BeginPolygon(p < materials.size() ? materials[p] : -1);
            for (int corner : polygons[p]) mesh.AddPolygon(corner);
        }
    }

private:
    template <class T>
    void RegisterDeformer(const char* name)
    {
        T::ClassId = mManager->RegisterClass(name, KRudDeformer::ClassId, KRudAllocateObject<T>, nullptr, nullptr);
        ASSERT_TRUE(T::ClassId.IsValid());
    }
};

}  // namespace rudsdk_20102

#endif  // TESTS_KRUDPLUGINS_GEOMETRY_KRUDGEOMETRYTESTSUPPORT_H
