/*
 * Writes a scene file field by field through the SDK's low-level writer. Scene, node and mesh
 * objects are built first to supply names and property values, while the geometry comes straight
 * from the ModelShape. writeRudModel then calls the block writers in file order; the definitions
 * precede the objects, so their counts must agree with what writeObjects goes on to write.
 * Property failures travel up as false with an error text, whereas errors of the writer itself are
 * collected once, after the file is closed.
 */
#include "demo/assetgen/rudmodelwriter.h"

#include "demo/assetgen/modelshapes.h"
#include "demo/assetgen/rudpropertyblock.h"
#include "demo/assetgen/rudsceneblocks.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

#include <memory>
#include <utility>
#include <vector>

using namespace rudsdk_20102;

namespace assetgen {

namespace {

constexpr int kFileVersion = 6100;

// An empty block: the field, its braces and nothing in them.
void writeEmptyBlock(KRud& rud, const char* name) {
  beginBlock(rud, name);
  endBlock(rud);
}

// The producer cameras in the order their blocks are written.
std::vector<KRudCamera*> producerCameras(const KRudScene& scene) {
  // Cameras without a node are left out, so callers may dereference GetNode() unchecked. The
  // definitions and the objects both take their cameras from here, which keeps the count equal to
  // the blocks written.
  const KRudGlobalCameraSettings& settings = scene.GetGlobalCameraSettings();
  std::vector<KRudCamera*> cameras;
  for (KRudCamera* camera :
       {settings.GetCameraProducerPerspective(), settings.GetCameraProducerTop(), settings.GetCameraProducerBottom(),
        settings.GetCameraProducerFront(), settings.GetCameraProducerBack(), settings.GetCameraProducerRight(),
        settings.GetCameraProducerLeft()})
    if (camera && camera->GetNode())
      cameras.push_back(camera);
  return cameras;
}

// The objects written, by type: the mesh node and the producer cameras'
// nodes ("Model"; the mesh and the cameras are written inside them), the
// document information and the global settings.
void writeDefinitions(KRud& rud, const KRudScene& scene) {
  // The leading 1 is the mesh node. With all seven cameras, a document info and global settings,
  // "Model" counts 8 and the total is 10.
  const std::pair<const char*, int> types[] = {{"Model", 1 + int(producerCameras(scene).size())},
                                               {"SceneInfo", scene.GetDocumentInfo() ? 1 : 0},
                                               {"GlobalSettings", scene.GetGlobalSettings() ? 1 : 0}};
  beginBlock(rud, "Definitions");
  rud.FieldWriteNamedInt("Version", 100);
  int count = 0;
  for (const auto& type : types)
    count += type.second;
  rud.FieldWriteNamedInt("Count", count);
  for (const auto& [name, objects] : types) {
    // A type with no objects gets no entry; it added nothing to the total either.
    if (objects == 0)
      continue;
    rud.FieldWriteBegin("ObjectType");
    rud.FieldWriteString(name);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("Count", objects);
    endBlock(rud);
  }
  endBlock(rud);
}

// An element block of mapping by polygon vertex.
void beginLayerElement(KRud& rud, const char* block, const char* reference) {
  rud.FieldWriteBegin(block);
  // This is the element's index, which the "TypedIndex" of 0 in the "Layer" block refers to. The
  // block is left open for the caller to add its data and close.
  rud.FieldWriteInt(0);
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedInt("Version", 101);
  rud.FieldWriteNamedString("Name", "");
  rud.FieldWriteNamedString("MappingInformationType", "ByPolygonVertex");
  rud.FieldWriteNamedString("ReferenceInformationType", reference);
}

void writeInts(KRud& rud, const char* name, const std::vector<int>& values) {
  rud.FieldWriteBegin(name);
  for (int value : values)
    rud.FieldWriteInt(value);
  rud.FieldWriteEnd();
}

// Corners, normals and UV indices are parallel lists: entry n of each belongs to the same triangle
// corner, so none may be reordered or shortened alone. A triangle thus needs 3 corners, 9 normal
// values and 3 UV indices.
void writeMeshFields(KRud& rud, const ModelShape& shape) {
  rud.FieldWriteNamedDoubles("Vertices", shape.points.data(), int(shape.points.size()));
  // The last corner of each polygon is stored as its complement.
  std::vector<int> corners = shape.corners;
  // The negative entry marks where a polygon ends: 0, 1, 2 is stored as 0, 1, -3. A plain minus
  // would not do, because point 0 has no negative of its own. The change is made on a copy, so the
  // shape stays intact.
  for (size_t i = 2; i < corners.size(); i += 3)
    corners[i] = ~corners[i];
  writeInts(rud, "PolygonVertexIndex", corners);

  rud.FieldWriteNamedInt("GeometryVersion", 124);
  beginLayerElement(rud, "LayerElementNormal", "Direct");
  rud.FieldWriteNamedDoubles("Normals", shape.normals.data(), int(shape.normals.size()));
  endBlock(rud);
  // UV values are stored once per item and looked up by index, so corners can share them; the
  // normals above are listed corner by corner and need no index.
  beginLayerElement(rud, "LayerElementUV", "IndexToDirect");
  rud.FieldWriteNamedDoubles("UV", shape.uvs.data(), int(shape.uvs.size()));
  writeInts(rud, "UVIndex", shape.uvIndices);
  endBlock(rud);

  // Ties the two elements above together as layer 0, naming each by its type and index. A new
  // element block needs an entry in this list too.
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

// Writes the camera's data inside its node's "Model" block, which is why it needs both objects:
// the type flags come from the node, everything else from the camera.
void writeCameraFields(KRud& rud, const KRudNode& node, const KRudCamera& camera) {
  const KStringList flags = node.GetTypeFlags();
  rud.FieldWriteBegin("TypeFlags");
  for (int i = 0; i < flags.GetCount(); ++i)
    rud.FieldWriteString(flags[i]);
  rud.FieldWriteEnd();
  rud.FieldWriteNamedInt("GeometryVersion", 124);
  rud.FieldWriteNamed3Doubles("Position", camera.mPosition.Get().Data());
  rud.FieldWriteNamed3Doubles("Up", camera.mUpVector.Get().Data());
  rud.FieldWriteNamed3Doubles("LookAt", camera.mInterestPosition.Get().Data());
  rud.FieldWriteNamedBool("ShowInfoOnMoving", camera.mShowInfoOnMoving.Get());
  rud.FieldWriteNamedBool("ShowAudio", camera.mShowAudio.Get());
  rud.FieldWriteNamed3Doubles("AudioColor", camera.mAudioColor.Get().Data());
  rud.FieldWriteNamedDouble("CameraOrthoZoom", camera.mOrthoZoom.Get());
}

// The "Model" block of a node whose attribute is written inside it;
// writeAttribute writes the attribute's data.
template <typename WriteAttribute>
bool writeModel(KRud& rud, KRudNode& node, const KRudNodeAttribute& attribute,
                WriteAttribute writeAttribute, std::string& error) {
  // This has to run before writeObjectTail, which writes the very properties it updates; it is
  // also why the node is not const.
  node.UpdatePropertiesFromPivotsAndLimits();
  rud.FieldWriteBegin("Model");
  rud.FieldWriteKString(node.GetNameWithTypePrefix());
  rud.FieldWriteKString(attribute.GetTypeName());
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedInt("Version", 232);
  // Passing the attribute puts its properties into the same block as the node's, so the mesh or
  // camera needs no object block of its own.
  if (!writeObjectTail(rud, node, &attribute, error))
    return false;
  rud.FieldWriteNamedBool("MultiLayer", node.GetMultiLayer());
  rud.FieldWriteNamedInt("MultiTake", node.GetMultiTakeMode());
  if (!node.GetVisibility())
    rud.FieldWriteNamedString("Hidden", "True");
  // Modes 1 to 5 pick a letter, so 1 gives W and 5 gives U. For any other mode the field is left
  // out, which also keeps the index inside the string.
  if (node.GetShadingMode() >= 1 && node.GetShadingMode() <= 5)
    rud.FieldWriteNamedChar("Shading", "WFYTU"[node.GetShadingMode() - 1]);
  static const char* const kCulling[] = {"CullingOff", "CullingOnCCW", "CullingOnCW"};
  const int culling = node.mCullingType;
  // Values other than 1 and 2 fall back to "CullingOff", so the table is not read out of bounds.
  rud.FieldWriteNamedString("Culling", kCulling[culling >= 1 && culling <= 2 ? culling : 0]);
  writeAttribute();
  rud.FieldWriteNamedKString("NodeAttributeName", attribute.GetNameWithTypePrefix());
  endBlock(rud);
  return true;
}

bool writeObjects(KRud& rud, KRudScene& scene, KRudNode& node, const KRudMesh& mesh,
                  const ModelShape& shape, std::string& error) {
  beginBlock(rud, "Objects");
  // After the first failure ok stays false and the remaining writers are skipped, so the error
  // text of that failure is not overwritten. The block is still closed before returning.
  bool ok = writeModel(rud, node, mesh, [&] { writeMeshFields(rud, shape); }, error);
  for (KRudCamera* camera : producerCameras(scene)) {
    KRudNode& cameraNode = *camera->GetNode();
    ok = ok && writeModel(rud, cameraNode, *camera,
                          [&] { writeCameraFields(rud, cameraNode, *camera); }, error);
  }
  if (const KRudDocumentInfo* info = scene.GetDocumentInfo())
    ok = ok && writeSceneInfo(rud, *info, error);
  if (ok) {
    if (KRudGlobalSettings* settings = scene.GetGlobalSettings()) {
      beginBlock(rud, "GlobalSettings");
      rud.FieldWriteNamedInt("Version", 1000);
      // Global settings have no attribute, hence the null pointer: only their own properties are
      // written.
      ok = writeObjectTail(rud, *settings, nullptr, error);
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
  // The child comes first, then the parent. The name must be the one written at the head of the
  // mesh's "Model" block, so both take it from GetNameWithTypePrefix. The cameras get no
  // connection.
  rud.FieldWriteKString(node.GetNameWithTypePrefix());
  rud.FieldWriteString("Model::Scene");
  rud.FieldWriteEnd();
  endBlock(rud);
}

bool writeSummary(KRud& rud, const KRudScene& scene, std::string& error) {
  beginBlock(rud, "Summary");
  rud.FieldWriteNamedInt("Version", 101);
  rud.FieldWriteNamedBool("Template", false);
  rud.FieldWriteNamedBool("PasswordProtection", false);
  rud.FieldWriteBegin("ContentCount");
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedString("Version", "100");
  // Counts the mesh node alone, unlike "Definitions", whose "Model" count includes the producer
  // cameras.
  rud.FieldWriteNamedInt("Model", 1);
  for (const char* kind : {"Device", "Character", "Actor", "Constraint", "Media"})
    rud.FieldWriteNamedInt(kind, 0);
  endBlock(rud);
  // A failure here is only remembered, so that the blocks still get closed; the caller then
  // abandons the file.
  const bool ok = !scene.GetDocumentInfo() || writeSceneInfo(rud, *scene.GetDocumentInfo(), error);
  beginBlock(rud, "Takes");
  rud.FieldWriteNamedInt("Version", 101);
  rud.FieldWriteNamedString("Current", "");
  endBlock(rud);
  endBlock(rud);
  return ok;
}

// The manager is released through its own Destroy(). unique_ptr does not call the deleter for a
// null pointer, so no check is needed here.
struct ManagerDeleter {
  void operator()(KRudSdkManager* manager) const { manager->Destroy(); }
};

} // namespace

bool writeRudModel(const std::string& path, const char* name, const ModelShape& shape,
                   std::string& error) {
  std::unique_ptr<KRudSdkManager, ManagerDeleter> manager(KRudSdkManager::Create());
  // Without a manager the three pointers stay null, so the single test below covers a failure of
  // any of the four creations.
  KRudScene* scene = manager ? KRudScene::Create(manager.get(), "") : nullptr;
  KRudNode* node = manager ? KRudNode::Create(manager.get(), name) : nullptr;
  KRudMesh* mesh = manager ? KRudMesh::Create(manager.get(), name) : nullptr;
  if (!scene || !node || !mesh) {
    error = "cannot create the SDK objects";
    return false;
  }
  // The mesh gets no geometry. It only lends its names, type and default properties, and the
  // points and triangles are written from the shape.
  node->SetNodeAttribute(mesh);
  scene->GetRootNode()->AddChild(node);

  KRud rud;
  rud.ProjectCreateFile(path.c_str(), kFileVersion, true);
  rud.ProjectWriteHeader();
  beginBlock(rud, "Document");
  rud.FieldWriteNamedString("Name", scene->GetName());
  endBlock(rud);
  writeEmptyBlock(rud, "References");
  writeDefinitions(rud, *scene);
  // An unsupported property ends the export here. The project is closed explicitly, and the error
  // text set further down is kept.
  if (!writeObjects(rud, *scene, *node, *mesh, shape, error)) {
    rud.ProjectClose();
    return false;
  }
  writeConnections(rud, *node);
  beginBlock(rud, "Takes");
  rud.FieldWriteNamedString("Current", "");
  endBlock(rud);
  writeVersion5(rud, *scene);
  // The summary goes into an extension section after the main one.
  const bool extended = rud.ProjectCloseSection() && rud.ProjectCreateExtensionSection(false);
  // The summary is attempted only if the main section closed and the extension section opened;
  // otherwise control falls through to the close and the error report below.
  if (extended && !writeSummary(rud, *scene, error)) {
    rud.ProjectClose();
    return false;
  }
  // Closing comes before the error check so that a failure while finishing the file is seen as
  // well.
  const bool closed = rud.ProjectClose();
  // An error ID of -1 means no error. The field writes are not checked one by one, so this is
  // where their failures surface. The SDK's own message is preferred, with the fixed text used
  // when there is none.
  if (!extended || !closed || rud.GetLastErrorID() != -1) {
    error = rud.GetLastErrorID() != -1 ? rud.GetLastErrorString() : "cannot write the summary section";
    return false;
  }
  return true;
}

} // namespace assetgen
