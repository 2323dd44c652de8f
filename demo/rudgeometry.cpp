#include "demo/rudgeometry.h"

#include "demo/meshgeometry.h"
#include "demo/rudmeshloader.h"

#include <utility>

void readRudGeometry(const char* path, MeshGeometry& geometry) {
  RudMeshLoader loader;
  loader.load(path);
  geometry = std::move(loader.geometry);
}
