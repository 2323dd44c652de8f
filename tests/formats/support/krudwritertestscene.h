// Test helper: scenes built in code for the text writers (OBJ, DXF), and a
// write of a scene through a writer, with what it reported.
#ifndef TESTS_FORMATS_SUPPORT_KRUDWRITERTESTSCENE_H
#define TESTS_FORMATS_SUPPORT_KRUDWRITERTESTSCENE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {

using KPoints = std::vector<std::array<double, 3>>;
using KPolygons = std::vector<std::vector<int>>;

class KWriterSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = KRudScene::Create(mManager.get(), "Scene");
    }

    KRudIOSettings& Settings() { return *KRudIOSettings::GetInstance(); }

    // A node under parent (the root when null) with a mesh of the points and
    // polygons, and one layer.
    KRudMesh* MeshNode(const char* name, const KPoints& points, const KPolygons& polygons,
                       KRudNode* parent = nullptr)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        (parent ? parent : mScene->GetRootNode())->AddChild(node);
        KRudMesh* mesh = KRudMesh::Create(mManager.get(), name);
        node->SetNodeAttribute(mesh);
        mesh->InitControlPoints(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            mesh->GetControlPoints()[i] = KRudVector4(points[i][0], points[i][1], points[i][2]);
        for (const std::vector<int>& polygon : polygons) {
            mesh->BeginPolygon();
            for (int corner : polygon)
                mesh->AddPolygon(corner);
        }
        mesh->CreateLayer();
        return mesh;
    }

    // A node under the root with a cubic NURBS sheet of 4 x 4 points in
    // the z = 0 plane.
    KRudNurb* NurbsSheet(const char* name)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        mScene->GetRootNode()->AddChild(node);
        KRudNurb* nurb = KRudNurb::Create(mManager.get(), name);
        nurb->SetOrder(4, 4);
        EXPECT_TRUE(nurb->InitControlPoints(4, KRudNurbsParameters::eOPEN, 4, KRudNurbsParameters::eOPEN));
        nurb->SetStep(2, 2);
        const double clamped[8] = {0, 0, 0, 0, 1, 1, 1, 1};
        std::copy(clamped, clamped + 8, nurb->GetUKnotVector());
        std::copy(clamped, clamped + 8, nurb->GetVKnotVector());
        for (int v = 0; v < 4; ++v) {
            for (int u = 0; u < 4; ++u)
                nurb->SetControlPointAt(KRudVector4(u, v, 0, 1), v * 4 + u);
        }
        node->SetNodeAttribute(nurb);
        return nurb;
    }

    // A mesh node with a geometric translation, rotation and scaling, moved
    // and turned under a parent scaled unevenly and moved.
    KRudMesh* GeometricChild()
    {
        KRudNode* holder = KRudNode::CreateInScene(mScene, "Holder");
        mScene->GetRootNode()->AddChild(holder);
        holder->SetDefaultTranslation(KRudVector4(1, 2, 3));
        holder->SetDefaultScaling(KRudVector4(2, 0.5, 3));
        KRudMesh* mesh = MeshNode("Part", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {0.5, 0.5, 2}},
                                  {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}}, holder);
        KRudNode* part = mesh->GetNode();
        part->SetDefaultTranslation(KRudVector4(0, 1, 0));
        part->SetDefaultRotation(KRudVector4(0, 0, 90));
        part->SetGeometricTranslation(KRudNode::eSOURCE_SET, KRudVector4(3.2, -1, 0.5));
        part->SetGeometricRotation(KRudNode::eSOURCE_SET, KRudVector4(30, 45, 60));
        part->SetGeometricScaling(KRudNode::eSOURCE_SET, KRudVector4(0.5, 2, 1.5));
        return mesh;
    }

    // The corners of every polygon of the node's mesh, in order, where the
    // scene puts them: its geometric transform, then its default global
    // transform.
    static KPoints WorldCorners(KRudNode& node)
    {
        KPoints corners;
        const KRudMesh& mesh = *node.GetMesh();
        const KRudAffineMatrix geometric(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                         node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                         node.GetGeometricScaling(KRudNode::eSOURCE_SET));
        const KRudAffineMatrix world = node.EvaluateDefaultGlobalTransform() * geometric;
        for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c) {
                const KRudVector4 q = world.MultT(mesh.GetControlPoints()[mesh.GetPolygonVertex(p, c)]);
                corners.push_back({q[0], q[1], q[2]});
            }
        }
        return corners;
    }

    static void ExpectNear(const KPoints& actual, const KPoints& expected, double tolerance = 1e-9)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(actual[i][axis], expected[i][axis], tolerance) << "corner " << i << " axis " << axis;
    }

    // Direct normals of the mapping.
    static void Normals(KRudMesh* mesh, KRudLayerElement::EMappingMode mapping, const KPoints& normals)
    {
        KRudLayerElementNormal* element = KRudLayerElementNormal::Create(mesh, "");
        element->SetMappingMode(mapping);
        element->SetReferenceMode(KRudLayerElement::eDIRECT);
        for (const auto& n : normals)
            element->GetDirectArray().Add(KRudVector4(n[0], n[1], n[2], 0));
        mesh->GetLayer(0)->SetNormals(element);
    }

    // Diffuse UVs by polygon vertex, index to direct.
    static void UVs(KRudMesh* mesh, const std::vector<std::array<double, 2>>& uvs, std::initializer_list<int> indices)
    {
        KRudLayerElementUV* element = KRudLayerElementUV::Create(mesh, "map1");
        element->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        for (const auto& uv : uvs)
            element->GetDirectArray().Add(KRudVector2(uv[0], uv[1]));
        for (int index : indices)
            element->GetIndexArray().Add(index);
        mesh->GetLayer(0)->SetUVs(element, 13);
    }

    // The node's materials, and a material element: one index all same,
    // more by polygon.
    static void Materials(KRudMesh* mesh, const std::vector<KRudSurfaceMaterial*>& materials,
                          std::initializer_list<int> indices)
    {
        for (KRudSurfaceMaterial* material : materials)
            mesh->GetNode()->AddMaterial(material);
        KRudLayerElementMaterial* element = KRudLayerElementMaterial::Create(mesh, "");
        element->SetMappingMode(indices.size() == 1 ? KRudLayerElement::eALL_SAME : KRudLayerElement::eBY_POLYGON);
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        for (int index : indices)
            element->GetIndexArray().Add(index);
        mesh->GetLayer(0)->SetMaterials(element);
    }

    // A Phong (or Lambert) material with the diffuse colour, no ambient,
    // grey specular, and the transparency.
    KRudSurfaceMaterial* Material(const char* name, std::array<double, 3> diffuse, bool phong = true,
                                  std::array<double, 3> transparent = {0, 0, 0}, double transparency = 0.0)
    {
        KRudSurfaceMaterial* material = phong ? static_cast<KRudSurfaceMaterial*>(KRudSurfacePhong::Create(mManager.get(), name))
                                              : KRudSurfaceLambert::Create(mManager.get(), name);
        mScene->AddMember(material);
        SetColor(material, "AmbientColor", {0, 0, 0});
        SetColor(material, "DiffuseColor", diffuse);
        SetColor(material, "TransparentColor", transparent);
        SetNumber(material, "TransparencyFactor", transparency);
        for (const char* factor : {"AmbientFactor", "DiffuseFactor", "SpecularFactor"})
            SetNumber(material, factor, 1.0);
        if (phong) {
            SetColor(material, "SpecularColor", {0.5, 0.5, 0.5});
            SetNumber(material, "ShininessExponent", 20.0);
        }
        return material;
    }
    static void SetColor(KRudObject* object, const char* name, std::array<double, 3> color)
    {
        object->FindProperty(name).Set(color.data(), eRUD_VECTOR);
    }
    static void SetNumber(KRudObject* object, const char* name, double value)
    {
        object->FindProperty(name).Set(&value, eRUD_NUMBER);
    }

    // A texture of the image file, shown by the material's diffuse colour.
    KRudTexture* DiffuseTexture(KRudSurfaceMaterial* material, const std::string& file)
    {
        KRudTexture* texture = KRudTexture::Create(mManager.get(), "Texture");
        mScene->AddMember(texture);
        texture->SetFileName(file.c_str());
        material->FindProperty("DiffuseColor").ConnectSrcObject(texture);
        return texture;
    }

    // Writes the scene to path with a new writer and the writer's own
    // options (or options, when given); the result, with the error and the
    // warnings kept.
    template <typename Writer>
    bool WriteScene(const std::string& path, KRudStreamOptions* options = nullptr, KRudDocument* document = nullptr)
    {
        Writer writer(*mManager, 0);
        bool written = writer.FileCreate(path.c_str());
        KRudStreamOptions* own = options ? nullptr : writer.GetWriteOptions();
        written = written && writer.Write(document ? document : mScene, options ? options : own);
        written = writer.FileClose() && written;
        if (own)
            own->Destroy();
        mError = writer.GetError().GetLastErrorID();
        KString warnings;
        writer.GetWarnings(warnings);
        mWarnings = warnings.Buffer();
        return written;
    }

    // The file read back by the importer, through the reader of its
    // extension, into a new scene.
    KRudScene* Import(const std::string& path)
    {
        KRudScene* scene = KRudScene::Create(mManager.get(), "Read");
        KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
        EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene)) << path;
        importer->Destroy();
        return scene;
    }

    // The files of the scratch folder, sorted.
    std::vector<std::string> FolderNames(const std::string& folder = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        if (start < text.size())
            lines.push_back(text.substr(start));
        return lines;
    }

    KScratchFolder mFolder;
    KManagerPtr mManager;
    KRudScene* mScene = nullptr;
    int mError = -1;
    std::string mWarnings;
};

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KRUDWRITERTESTSCENE_H
