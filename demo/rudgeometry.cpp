#include "demo/rudgeometry.h"

#include "demo/meshgeometry.h"

#include <cstdio>

void readRudGeometry(const char*, MeshGeometry& geometry) {
  // No RUD reader is linked into the demo yet: every model takes the path of
  // a failed load and the body draws nothing.
  geometry = MeshGeometry();
  std::printf("Reading File failed: %s\n", "no RUD reader is available");
}
