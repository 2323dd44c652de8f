#ifndef TESTS_KRUDPLUGINS_KRUDGEOMETRYTESTSUPPORT_H
#define TESTS_KRUDPLUGINS_KRUDGEOMETRYTESTSUPPORT_H

// Fixture of the layer, geometry and mesh tests: an SDK manager with the
// built-in classes, deformer classes of a chosen deformer type that count
// their live objects, and byte streams of content records.

#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/krudplugins/krudcloneobject.h"
#include "rudfilesdk/krudplugins/krudlayer/kruddeformer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudtexture.h"
#include "tests/krudplugins/krudscenetestmanager.h"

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

#endif  // TESTS_KRUDPLUGINS_KRUDGEOMETRYTESTSUPPORT_H
