#pragma once
// The demo's model files and the shapes they hold: the unit sphere of the
// sun and planets, Saturn's ring (outside the unit planet), and the two
// moons, sized for the scene's scales (Phobos x 0.0015, its vertices
// seeding particles that live within 1.5 units; Deimos x 0.001, drawn 150
// times, so kept coarse).

#include "demo/assetgen/modelshapes.h"

#include <string>
#include <vector>

namespace assetgen {

struct ModelJob {
  const char* fileName; // in the "rud" folder
  const char* nodeName;
  ModelShape (*make)();
};

const std::vector<ModelJob>& modelCatalog();

// Writes every model of the catalogue into `folder`; false, with `error`
// naming the file, on the first failure.
bool writeModels(const std::string& folder, std::string& error);

} // namespace assetgen
