// Converts a scene file to the format of the output name's extension,
// printing its nodes and meshes on the way: rudsdk_consumer <input> <output>
#include <cstdio>
#include <memory>
#include <vector>

#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

// Returns 0 when converted, 1 when a step failed and 2 for a wrong number of arguments. Each step
// runs only if those before it succeeded.
int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    KRudSdkManager* manager = KRudSdkManager::Create();  // owns what it creates
    KRudScene* scene = KRudScene::Create(manager, "");
    KRudImporter* importer = KRudImporter::Create(manager, "");
    bool ok = importer->Initialize(argv[1]) && importer->Import(scene);
    // The error text is asked of the importer, so it must be printed before Destroy below.
    if (!ok)
        std::printf("%s\n", importer->GetLastErrorString());
    importer->Destroy();  // with the reader it holds

    // A stack in place of recursion, so deep trees do not use up the call stack. The last child is
    // visited first.
    std::vector<KRudNode*> nodes = {scene->GetRootNode()};
    while (ok && !nodes.empty()) {
        KRudNode* node = nodes.back();
        nodes.pop_back();
        // A cast of a null attribute gives null, so nodes without a mesh print 0 polygons.
        const auto* mesh = dynamic_cast<const KRudMesh*>(node->GetNodeAttribute());
        std::printf("%s: %d polygons\n", node->GetName(), mesh ? mesh->GetPolygonCount() : 0);
        for (int i = 0; i < node->GetChildCount(); ++i)
            nodes.push_back(node->GetChild(i));
    }

    const KRudIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    KRudExporter* exporter = KRudExporter::Create(manager, "");
    int format = -1;
    ok = ok && registry->DetectWriterFileFormat(argv[2], format);
    std::unique_ptr<KRudWriter> writer(ok ? registry->CreateWriter(*manager, *exporter, format) : nullptr);
    // Closing counts as part of success.
    ok = writer && writer->FileCreate(argv[2]) && writer->Write(scene, writer->GetWriteOptions()) &&
         writer->FileClose();

    std::printf("%s\n", ok ? "converted" : "not converted");
    // The writer was made from the manager and the exporter, so it goes before the manager
    // destroys them.
    writer.reset();
    manager->Destroy();
    return ok ? 0 : 1;
}
