// The demo's start-up read of its four model files: each loaded as the
// scene set-up does it (a manager per file, the importer, the RUD mesh
// loader with its report and triangle arrays, the four under one load
// session that keeps the SDK's process-wide services up between them),
// against a floor measured in the same run that reads the same files with
// the field file alone, every field and every value. The files are
// generated first, as the build does.

#include "bench/benchcompare.h"

#include "bench/benchregistry.h"
#include "demo/assetgen/modelcatalog.h"
#include "demo/rudgeometry.h"
#include "demo/meshgeometry.h"

#include "rudfilesdk/base/krud.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace rudsdk_20102;

namespace {

// Every value of the current field instance, by its type code.
void readValues(KRud& rud, double& sink) {
  while (rud.FieldReadGetRemain() > 0) {
    switch (rud.FieldReadGetType()) {
    case 'D': sink += rud.FieldReadDouble(); break;
    case 'F': sink += rud.FieldReadFloat(); break;
    case 'I': sink += rud.FieldReadInt(); break;
    case 'L': sink += double(rud.FieldReadLongLong()); break;
    case 'Y': sink += rud.FieldReadShort(); break;
    case 'S': sink += rud.FieldReadString()[0]; break;
    default: sink += rud.FieldReadChar(); break;
    }
  }
}

struct Field {
  const char* name;
  std::vector<Field> children;
};

// The fields of the given names, every instance, with their blocks.
void readFields(KRud& rud, const std::vector<Field>& fields, double& sink) {
  for (const Field& field : fields) {
    const int instances = rud.FieldGetInstanceCount(field.name);
    for (int i = 0; i < instances; ++i) {
      if (!rud.FieldReadBeginInstance(field.name, i))
        continue;
      readValues(rud, sink);
      if (!field.children.empty() && rud.FieldReadBlockBegin()) {
        readFields(rud, field.children, sink);
        rud.FieldReadBlockEnd();
      }
      rud.FieldReadEnd();
    }
  }
}

const std::vector<Field> kElement = {{"Version", {}}, {"Name", {}}, {"MappingInformationType", {}},
                                     {"ReferenceInformationType", {}}, {"Normals", {}}, {"UV", {}},
                                     {"UVIndex", {}}};
const std::vector<Field> kProperties = {{"Property", {}}};
const std::vector<Field> kSceneInfo = {
    {"Type", {}},
    {"Version", {}},
    {"MetaData",
     {{"Version", {}}, {"Title", {}}, {"Subject", {}}, {"Author", {}}, {"Keywords", {}}, {"Revision", {}},
      {"Comment", {}}}},
    {"Properties60", kProperties},
    {"ObjectFlags", {}}};
const std::vector<Field> kMainSection = {
    {"Document", {{"Name", {}}}},
    {"References", {}},
    {"Definitions", {{"Version", {}}, {"Count", {}}, {"ObjectType", {{"Count", {}}}}}},
    {"Objects",
     {{"Model",
       {{"Version", {}}, {"Properties60", kProperties}, {"ObjectFlags", {}}, {"MultiLayer", {}},
        {"MultiTake", {}}, {"Hidden", {}}, {"Shading", {}}, {"Culling", {}}, {"Vertices", {}},
        {"PolygonVertexIndex", {}}, {"GeometryVersion", {}}, {"LayerElementNormal", kElement},
        {"LayerElementUV", kElement},
        {"Layer", {{"Version", {}}, {"LayerElement", {{"Type", {}}, {"TypedIndex", {}}}}}},
        {"TypeFlags", {}}, {"Position", {}}, {"Up", {}}, {"LookAt", {}}, {"ShowInfoOnMoving", {}},
        {"ShowAudio", {}}, {"AudioColor", {}}, {"CameraOrthoZoom", {}}, {"NodeAttributeName", {}}}},
      {"SceneInfo", kSceneInfo},
      {"GlobalSettings", {{"Version", {}}, {"Properties60", kProperties}, {"ObjectFlags", {}}}}}},
    {"Connections", {{"Connect", {}}}},
    {"Takes", {{"Current", {}}}},
    {"Version5",
     {{"AmbientRenderSettings", {{"Version", {}}, {"AmbientLightColor", {}}}},
      {"FogOptions",
       {{"FlogEnable", {}}, {"FogMode", {}}, {"FogDensity", {}}, {"FogStart", {}}, {"FogEnd", {}},
        {"FogColor", {}}}},
      {"Settings",
       {{"FrameRate", {}}, {"TimeFormat", {}}, {"SnapOnFrames", {}}, {"ReferenceTimeIndex", {}},
        {"TimeLineStartTime", {}}, {"TimeLineStopTime", {}}}},
      {"RendererSetting", {{"DefaultCamera", {}}, {"DefaultViewingMode", {}}}}}}};
const std::vector<Field> kSummary = {
    {"Summary",
     {{"Version", {}}, {"Template", {}}, {"PasswordProtection", {}},
      {"ContentCount", {{"Version", {}}, {"Model", {}}, {"Device", {}}, {"Character", {}},
                        {"Actor", {}}, {"Constraint", {}}, {"Media", {}}}},
      {"SceneInfo", kSceneInfo},
      {"Takes", {{"Version", {}}, {"Current", {}}}}}}};

double readWithFieldFile(const std::string& path) {
  double sink = 0;
  KRud rud;
  if (!rud.ProjectOpen(path.c_str(), false, true, nullptr, true))
    return sink;
  readFields(rud, kMainSection, sink);
  if (rud.ProjectCloseSection() && rud.ProjectOpenExtensionSection(0))
    readFields(rud, kSummary, sink);
  rud.ProjectClose();
  return sink;
}

} // namespace

RUD_BENCHMARK("modelload") {
  // A folder of this run's own: runs side by side on a shared machine
  // would otherwise read each other's files while they are rewritten.
  const std::string folder = "/tmp/modelload_bench." + std::to_string(getpid());
  std::string error;
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made || !assetgen::writeModels(folder, error)) {
    std::fprintf(stderr, "cannot write the models: %s\n", error.c_str());
    std::filesystem::remove_all(folder, made);
    return 1;
  }
  std::vector<std::string> paths;
  for (const assetgen::ModelJob& job : assetgen::modelCatalog())
    paths.push_back(folder + "/" + job.fileName);

  long vertices = 0;
  auto load = [&] {
    vertices = 0;
    const RudLoadSession session;
    for (const std::string& path : paths) {
      MeshGeometry geometry;
      readRudGeometry(path.c_str(), geometry);
      vertices += geometry.vertexCount;
      bench::Escape(geometry);
    }
  };
  double sink = 0;
  auto floor = [&] {
    for (const std::string& path : paths)
      sink += readWithFieldFile(path);
    bench::Escape(sink);
  };

  // The loader's report goes to standard output: it is sent away while the
  // loads run, so the harness's alternating runs are spelled out here.
  std::fflush(stdout);
  const int console = dup(STDOUT_FILENO);
  const int discard = open("/dev/null", O_WRONLY);
  auto quietly = [&](auto& body) {
    dup2(discard, STDOUT_FILENO);
    const double ns = bench::NsPerOp(1, body);
    std::fflush(stdout);
    dup2(console, STDOUT_FILENO);
    return ns;
  };
  quietly(load); // the process's first manager also does its one-time set-up
  double best = 1e300, bestFloor = 1e300;
  for (int run = 0; run < 5; ++run) {
    best = std::min(best, quietly(load));
    bestFloor = std::min(bestFloor, bench::NsPerOp(1, floor));
  }
  close(discard);
  close(console);
  std::printf("four model files (%ld vertices per load): loader %.1f ms, field file floor %.1f ms, ratio %.2f\n",
              vertices, best / 1e6, bestFloor / 1e6, best / bestFloor);
  std::filesystem::remove_all(folder, made);
  return 0;
}
