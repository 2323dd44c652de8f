// Test helper: reads scenes from OBJ and DXF texts written to a scratch
// folder, and looks at what the read made.
#ifndef TESTS_FORMATS_SUPPORT_KRUDTEXTSCENEFIXTURE_H
#define TESTS_FORMATS_SUPPORT_KRUDTEXTSCENEFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {

// Reader is the reader class under test.
template <typename Reader>
class KTextSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = KRudScene::Create(mManager.get(), "");
    }

    KRudSdkManager& Manager() { return *mManager; }
    KRudIOSettings& Settings() { return *KRudIOSettings::GetInstance(); }

    // Writes text as name in the scratch folder; its path.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = mFolder.Path(name);
        KScratchFolder::SetContent(path, text);
        return path;
    }

    // Reads the file at path into the scene with a fresh reader; the
    // reader's result, error and warnings are kept.
    bool ReadFile(const std::string& path)
    {
        Reader reader(*mManager, 0);
        bool result = false;
        if (reader.FileOpen(path.c_str())) {
            KRudStreamOptions* options = reader.GetReadOptions(false);
            result = reader.Read(mScene, options);
            if (options)
                options->Destroy();
        }
        mError = reader.GetLastErrorID();
        mErrorText = reader.GetLastErrorString() ? reader.GetLastErrorString() : "";
        KString warnings;
        reader.GetWarnings(warnings);
        mWarnings = warnings.Buffer();
        return result;
    }

    // Reads the file at path into the scene through an importer, which
    // finds the reader by the file's extension.
    bool Import(const std::string& path)
    {
        KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
        const bool result = importer->Initialize(path.c_str()) && importer->Import(mScene);
        importer->Destroy();
        return result;
    }

    // Reads with read (true on success) into the scene, then again into a
    // new scene that becomes the scene; the first scene. The second read
    // is to add to the manager only the held materials its scene holds,
    // and no read is to leave a material that nothing holds.
    template <class Read>
    KRudScene* ReadTwiceLeavingNoMaterials(Read read, int held)
    {
        EXPECT_TRUE(read()) << mErrorText;
        const int filed = KRudSdkManager::GetMaterialCount(mManager.get());
        KRudScene* first = mScene;
        mScene = KRudScene::Create(mManager.get(), "second");
        EXPECT_TRUE(read()) << mErrorText;
        EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(mScene), held);
        EXPECT_EQ(KRudSdkManager::GetMaterialCount(mManager.get()) - filed, held);
        EXPECT_EQ(UnusedMaterialNames(mManager.get()), std::vector<std::string>());
        return first;
    }

    KRudNode* Node(const char* name) const { return mScene->FindNodeByName(KString(name)); }
    KRudMesh* Mesh(const char* name) const
    {
        KRudNode* node = Node(name);
        return node ? node->GetMesh() : nullptr;
    }
    int NodeCount() const { return KRudSdkManager::GetNodeCount(mManager.get()); }
    // The root node's children, in order, each as its name and its mesh's
    // polygon count (-1 without a mesh).
    std::vector<std::string> RootChildren() const
    {
        std::vector<std::string> children;
        KRudNode* root = mScene->GetRootNode();
        for (int i = 0; i < root->GetChildCount(); ++i) {
            const KRudNode* node = root->GetChild(i);
            const KRudMesh* mesh = node->GetMesh();
            children.push_back(std::string(node->GetName()) + " " +
                               std::to_string(mesh ? mesh->GetPolygonCount() : -1));
        }
        return children;
    }

    // The corner counts of the mesh's polygons, in order.
    static std::vector<int> PolygonSizes(const KRudMesh& mesh)
    {
        std::vector<int> sizes;
        for (int i = 0; i < mesh.GetPolygonCount(); ++i)
            sizes.push_back(mesh.GetPolygonSize(i));
        return sizes;
    }
    // The points of the mesh's polygon corners, in order, as x, y, z.
    static std::vector<double> CornerPoints(const KRudMesh& mesh)
    {
        std::vector<double> points;
        for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
            for (int c = 0; c < mesh.GetPolygonSize(p); ++c) {
                const KRudVector4& point = mesh.GetControlPoints()[mesh.GetPolygonVertex(p, c)];
                points.insert(points.end(), {point[0], point[1], point[2]});
            }
        }
        return points;
    }

    KScratchFolder mFolder;
    KManagerPtr mManager;
    KRudScene* mScene = nullptr;
    int mError = -1;
    std::string mErrorText;
    std::string mWarnings;
};

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_SUPPORT_KRUDTEXTSCENEFIXTURE_H
