/*
 * Imports a model file into a scene through a short-lived importer, then walks the node tree
 * twice, first for the names and then for the attributes. The second walk also converts the meshes
 * it meets, each result replacing the one before in geometry. The scene and the importer are both
 * created from manager, so it has to exist before load and stay alive for as long as the scene is
 * read.
 */
#include "demo/rudmeshloader.h"

#include "demo/rudmeshwalk.h"

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

#include <cstdio>

using namespace rudsdk_20102;

namespace {

// Kinds without a case give an empty string rather than null, because the caller hands the result
// straight to fputs.
const char* attributeLine(KRudNodeAttribute::EAttributeType type) {
  switch (type) {
  case KRudNodeAttribute::eMARKER: return "Node is a Marker\n";
  case KRudNodeAttribute::eSKELETON: return "Node is a Skeleton\n";
  case KRudNodeAttribute::eMESH: return "Node is a Mesh\n";
  case KRudNodeAttribute::eNURB: return "Node is a Nurb\n";
  case KRudNodeAttribute::ePATCH: return "Node is a Patch\n";
  case KRudNodeAttribute::eCAMERA: return "Node is a Camera\n";
  case KRudNodeAttribute::eLIGHT: return "Node is a Light\n";
  default: return "";
  }
}

void printVector(const char* label, const KRudVector4& vector) {
  std::printf("%s%f %f %f\n", label, vector[0], vector[1], vector[2]);
}

} // namespace

RudMeshLoader::RudMeshLoader() : manager(KRudSdkManager::Create()) {
  int major = 0, minor = 0, revision = 0;
  KRudSdkManager::GetFileFormatVersion(major, minor, revision);
  std::printf("\n");
  std::printf("-------RUD Loader-------------\n");
  std::printf("RUD version number for this RUD SDK is %d.%d.%d\n\n", major, minor, revision);
}

RudMeshLoader::~RudMeshLoader() {
  if (manager)
    manager->Destroy();
}

void RudMeshLoader::load(const char* path) {
  // Without a manager neither the import nor the report runs, so geometry keeps what it held.
  if (!manager)
    return;
  import(path);
  report();
}

void RudMeshLoader::report() {
  KRudNode* root = scene ? scene->GetRootNode() : nullptr;
  std::printf("\n\n---------\nHierarchy\n---------\n\n");
  // The root itself is not printed; its children start the hierarchy at depth 0.
  for (int i = 0; root && i < root->GetChildCount(); ++i)
    printHierarchy(*root->GetChild(i), 0);

  std::printf("\n\n------------\nNode Content\n------------\n\n");
  for (int i = 0; root && i < root->GetChildCount(); ++i)
    printNodeContent(*root->GetChild(i));
}

void RudMeshLoader::import(const char* path) {
  scene = KRudScene::Create(manager, "");
  KRudImporter* importer = KRudImporter::Create(manager, "");
  if (!scene || !importer)
    return; // memory ran out: the walk finds nothing

  if (importer->Initialize(path, -1))
    std::printf("Reading File succeeded\n");
  else
    std::printf("Reading File failed: %s\n", importer->GetLastErrorString());

  int major = 0, minor = 0, revision = 0;
  importer->GetFileVersion(major, minor, revision);
  std::printf("\nRUD version number for file %s is %d.%d.%d\n\n", path, major, minor, revision);

  // If there is no registry, format is still -1 when it reaches SetFileFormat.
  int format = -1;
  const KRudIOPluginRegistry* registry = manager->GetIOPluginRegistry();
  if (registry && registry->DetectReaderFileFormat(path, format))
    std::printf("File Format recognized\n");
  else
    std::printf("File Format not recognized: %s\n", manager->GetLastErrorString());
  importer->SetFileFormat(format);

  if (importer->Import(scene))
    std::printf("Importing File succeeded\n");
  else
    std::printf("Importing File failed: %s\n", importer->GetLastErrorString());

  // The importer has done its work here. The scene was created from the manager, not from the
  // importer, and report() still reads it.
  importer->Destroy(false, false);
}

void RudMeshLoader::printHierarchy(const KRudNode& node, int depth) const {
  // Four spaces per level, so a grandchild of the root's child (depth 2) is indented by eight.
  for (int d = 0; d < depth; ++d)
    std::fputs("    ", stdout);
  std::fputs(node.GetName(), stdout);
  std::fputs("\n", stdout);
  for (int i = 0; i < node.GetChildCount(); ++i)
    printHierarchy(*node.GetChild(i), depth + 1);
}

void RudMeshLoader::printNodeContent(const KRudNode& node) {
  const KRudNodeAttribute* attribute = node.GetNodeAttribute();
  if (!attribute) {
    std::printf("NULL Node Attribute\n\n");
  } else {
    const KRudNodeAttribute::EAttributeType type = attribute->GetAttributeType();
    std::fputs(attributeLine(type), stdout);
    if (type == KRudNodeAttribute::eMESH) {
      // The name printed is the node's, not one read from the mesh attribute.
      std::printf("Mesh Name: %s\n", node.GetName());
      // An attribute that fails the cast leaves geometry as it was, but a mesh without drawable
      // polygons still replaces it, with empty arrays.
      if (const auto* mesh = dynamic_cast<const KRudMesh*>(attribute))
        geometry = walkRudMesh(*mesh);
    }
  }

  // These values are only printed. walkRudMesh receives the mesh without its node, so they are not
  // applied to the vertices.
  std::printf("    Geometric Transformations\n");
  printVector("        Translation: ", node.GetGeometricTranslation(KRudNode::eSOURCE_SET));
  printVector("        Rotation:    ", node.GetGeometricRotation(KRudNode::eSOURCE_SET));
  printVector("        Scaling:     ", node.GetGeometricScaling(KRudNode::eSOURCE_SET));

  // Children follow their parent, so a child's mesh replaces its parent's in geometry.
  for (int i = 0; i < node.GetChildCount(); ++i)
    printNodeContent(*node.GetChild(i));
}
