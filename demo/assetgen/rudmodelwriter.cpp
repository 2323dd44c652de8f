#include "demo/assetgen/rudmodelwriter.h"

#include "demo/assetgen/modelshapes.h"
#include "demo/assetgen/rudpropertyblock.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

#include <memory>

using namespace rudsdk_20102;

namespace assetgen {

namespace {

constexpr int kFileVersion = 6100;

// An empty block: the field, its braces and nothing in them.
void writeEmptyBlock(KRud& rud, const char* name) {
  rud.FieldWriteBegin(name);
  rud.FieldWriteBlockBegin();
  rud.FieldWriteBlockEnd();
  rud.FieldWriteEnd();
}

void writeObjectFlags(KRud& rud, const KRudObject& object) {
  const int flags = int(object.GetObjectFlags() & 0xFFFFF);
  if (flags != 0)
    rud.FieldWriteNamedInt("ObjectFlags", flags);
}

void writeDefinitions(KRud& rud) {
  rud.FieldWriteBegin("Definitions");
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedInt("Version", 100);
  rud.FieldWriteNamedInt("Count", 2);
  for (const char* type : {"Model", "GlobalSettings"}) {
    rud.FieldWriteBegin("ObjectType");
    rud.FieldWriteString(type);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Count", 1);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
  }
  rud.FieldWriteBlockEnd();
  rud.FieldWriteEnd();
}

// An element block of mapping by polygon vertex.
void beginLayerElement(KRud& rud, const char* block, const char* reference) {
  rud.FieldWriteBegin(block);
  rud.FieldWriteInt(0);
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedInt("Version", 101);
  rud.FieldWriteNamedString("Name", "");
  rud.FieldWriteNamedString("MappingInformationType", "ByPolygonVertex");
  rud.FieldWriteNamedString("ReferenceInformationType", reference);
}

void endBlock(KRud& rud) {
  rud.FieldWriteBlockEnd();
  rud.FieldWriteEnd();
}

void writeInts(KRud& rud, const char* name, const std::vector<int>& values) {
  rud.FieldWriteBegin(name);
  for (int value : values)
    rud.FieldWriteInt(value);
  rud.FieldWriteEnd();
}

void writeMeshFields(KRud& rud, const ModelShape& shape) {
  rud.FieldWriteNamedDoubles("Vertices", shape.points.data(), int(shape.points.size()));
  // The last corner of each polygon is stored as its complement.
  std::vector<int> corners = shape.corners;
  for (size_t i = 2; i < corners.size(); i += 3)
    corners[i] = ~corners[i];
  writeInts(rud, "PolygonVertexIndex", corners);

  rud.FieldWriteNamedInt("GeometryVersion", 124);
  beginLayerElement(rud, "LayerElementNormal", "Direct");
  rud.FieldWriteNamedDoubles("Normals", shape.normals.data(), int(shape.normals.size()));
  endBlock(rud);
  beginLayerElement(rud, "LayerElementUV", "IndexToDirect");
  rud.FieldWriteNamedDoubles("UV", shape.uvs.data(), int(shape.uvs.size()));
  writeInts(rud, "UVIndex", shape.uvIndices);
  endBlock(rud);

  rud.FieldWriteBegin("Layer");
  rud.FieldWriteInt(0);
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedInt("Version", 100);
  for (const char* type : {"LayerElementNormal", "LayerElementUV"}) {
    rud.FieldWriteBegin("LayerElement");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedString("Type", type);
    rud.FieldWriteNamedInt("TypedIndex", 0);
    endBlock(rud);
  }
  endBlock(rud);
}

bool writeModel(KRud& rud, KRudNode& node, const KRudMesh& mesh, const ModelShape& shape,
                std::string& error) {
  node.UpdatePropertiesFromPivotsAndLimits();
  rud.FieldWriteBegin("Model");
  rud.FieldWriteKString(node.GetNameWithTypePrefix());
  rud.FieldWriteKString(mesh.GetTypeName());
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedInt("Version", 232);
  if (!writePropertyBlock(rud, node, &mesh, error))
    return false;
  writeObjectFlags(rud, node);
  rud.FieldWriteNamedBool("MultiLayer", node.GetMultiLayer());
  rud.FieldWriteNamedInt("MultiTake", node.GetMultiTakeMode());
  if (!node.GetVisibility())
    rud.FieldWriteNamedString("Hidden", "True");
  if (node.GetShadingMode() >= 1 && node.GetShadingMode() <= 5)
    rud.FieldWriteNamedChar("Shading", "WFYTU"[node.GetShadingMode() - 1]);
  rud.FieldWriteNamedString("Culling", "CullingOff");
  writeMeshFields(rud, shape);
  rud.FieldWriteNamedKString("NodeAttributeName", mesh.GetNameWithTypePrefix());
  endBlock(rud);
  return true;
}

bool writeObjects(KRud& rud, KRudScene& scene, KRudNode& node, const KRudMesh& mesh,
                  const ModelShape& shape, std::string& error) {
  rud.FieldWriteBegin("Objects");
  rud.FieldWriteBlockBegin();
  bool ok = writeModel(rud, node, mesh, shape, error);
  if (ok) {
    if (KRudGlobalSettings* settings = scene.GetGlobalSettings()) {
      rud.FieldWriteBegin("GlobalSettings");
      rud.FieldWriteBlockBegin();
      rud.FieldWriteNamedInt("Version", 1000);
      ok = writePropertyBlock(rud, *settings, nullptr, error);
      writeObjectFlags(rud, *settings);
      endBlock(rud);
    }
  }
  endBlock(rud);
  return ok;
}

void writeConnections(KRud& rud, const KRudNode& node) {
  rud.FieldWriteBegin("Connections");
  rud.FieldWriteBlockBegin();
  rud.FieldWriteBegin("Connect");
  rud.FieldWriteString("OO");
  rud.FieldWriteKString(node.GetNameWithTypePrefix());
  rud.FieldWriteString("Model::Scene");
  rud.FieldWriteEnd();
  endBlock(rud);
}

void writeSummary(KRud& rud) {
  rud.FieldWriteBegin("Summary");
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedInt("Version", 101);
  rud.FieldWriteNamedBool("Template", false);
  rud.FieldWriteNamedBool("PasswordProtection", false);
  rud.FieldWriteBegin("ContentCount");
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedString("Version", "100");
  rud.FieldWriteNamedInt("Model", 1);
  for (const char* kind : {"Device", "Character", "Actor", "Constraint", "Media"})
    rud.FieldWriteNamedInt(kind, 0);
  endBlock(rud);
  rud.FieldWriteBegin("Takes");
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedInt("Version", 101);
  rud.FieldWriteNamedString("Current", "");
  endBlock(rud);
  endBlock(rud);
}

struct ManagerDeleter {
  void operator()(KRudSdkManager* manager) const { manager->Destroy(); }
};

} // namespace

bool writeRudModel(const std::string& path, const char* name, const ModelShape& shape,
                   std::string& error) {
  std::unique_ptr<KRudSdkManager, ManagerDeleter> manager(KRudSdkManager::Create());
  KRudScene* scene = manager ? KRudScene::Create(manager.get(), "") : nullptr;
  KRudNode* node = manager ? KRudNode::Create(manager.get(), name) : nullptr;
  KRudMesh* mesh = manager ? KRudMesh::Create(manager.get(), name) : nullptr;
  if (!scene || !node || !mesh) {
    error = "cannot create the SDK objects";
    return false;
  }
  node->SetNodeAttribute(mesh);
  scene->GetRootNode()->AddChild(node);

  KRud rud;
  rud.ProjectCreateFile(path.c_str(), kFileVersion, true);
  rud.ProjectWriteHeader();
  rud.FieldWriteBegin("Document");
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedString("Name", scene->GetName());
  endBlock(rud);
  writeEmptyBlock(rud, "References");
  writeDefinitions(rud);
  if (!writeObjects(rud, *scene, *node, *mesh, shape, error)) {
    rud.ProjectClose();
    return false;
  }
  writeConnections(rud, *node);
  rud.FieldWriteBegin("Takes");
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedString("Current", "");
  endBlock(rud);
  // The summary goes into an extension section after the main one.
  const bool extended = rud.ProjectCloseSection() && rud.ProjectCreateExtensionSection(false);
  if (extended)
    writeSummary(rud);
  const bool closed = rud.ProjectClose();
  if (!extended || !closed || rud.GetLastErrorID() != -1) {
    error = rud.GetLastErrorID() != -1 ? rud.GetLastErrorString() : "cannot write the summary section";
    return false;
  }
  return true;
}

} // namespace assetgen
