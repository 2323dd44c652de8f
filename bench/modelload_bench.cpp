// The demo's start-up read of its four model files: each loaded as the
// scene set-up does it (a manager per file, the importer, the RUD mesh
// loader with its report and triangle arrays, the four under one load
// session that keeps the SDK's process-wide services up between them),
// against a floor measured in the same run that reads the same files with
// the field file alone, every field and every value. The files are
// generated first, as the build does.
//
// Measured (Release, an 8-core machine shared with other builds, load
// about 12; 20 alternating runs each): loads of 12.0 to 21.3 ms (median
// 13.7) against floors of 5.1 to 9.3 ms (median 5.9), ratio median 2.23
// (2.06 at best), from a median of 2.50 (2.14 at best) at the start of
// this round. By instruction count a four-file load fell from 99.0 M to
// 88.5 M against about 52 M for the floor: the load session 7.6 M (the IO
// settings, classes, data types and string pool built once instead of once
// per file), the mesh walk 1.2 M (5.3 M -> 4.2 M), IO option records, enum
// items and pooled strings made by the block 1.4 M.
// Then the first object of a class records its property rows and later
// ones bind from them, property blocks resolve type words once, cameras
// copy values with one definition look-up a side: on a quiet machine 2.05
// to 2.35 x (eight runs, loads 11.2 to 22.7 ms against floors of 5.5 to
// 9.7 ms), a four-file load about 73 M instructions.
// Then the per-file life cycle around the reading: the RUD reader's
// creator hands over the reader it opened to learn the version instead of
// the importer opening and parsing the file's header a second time, IO
// settings remember the option each path names while the option tree
// keeps its layout (their look-ups 3.5 M -> 1.2 M over six loads), and
// the manager finds the classes of its kind lists and of the rule of
// dependent objects once per class tree: a four-file load 72.8 M -> 72.1 M
// instructions (callgrind, six loads 437.0 M -> 432.4 M). On the shared
// machine (load about 10, 60 runs, each in a folder of its own) loads of
// 10.4 to 18.8 ms (median 14.2) against floors of 5.3 to 8.8 ms (median
// 7.6), ratio 1.79 to 2.83, median 1.96, under 2 x in 39 runs of 60; 40
// earlier runs of the same code, in the shared folder and at loads of 7
// to 17, had a median of 2.10: single figures move by 10 % with the load.
// Per file the manager's teardown still costs about 0.65 M, half of it in
// freeing the objects' property pages, values and connection views one by
// one; class root pages cannot outlive a manager's last object of their
// class (the page goes with it and the next object builds it anew, which
// callers can see).
// Earlier rounds: 2.5 x to 2.9 x after the manager, IO settings and
// mesh-walk steps; 3.7 x before cameras copied member to member; 5.3 x
// before the construction steps. The goal is 2 x. Per file what remains
// is the reading of models and their properties (about 60 %), the scene's
// seven producer cameras made twice (with the scene and again by the
// reader's clear, about 2.5 M; making them once would change their ids,
// their places in the manager's lists or what the clear tells listeners),
// the file's own seven cameras copied into them, and the first object of
// each class rebuilding its class's property page in every file.

#include "bench/benchcompare.h"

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

int main() {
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
