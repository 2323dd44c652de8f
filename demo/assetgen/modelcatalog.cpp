/*
 * Ties each model file to the function that builds its shape, and writes them in table order,
 * building each shape just before it is written.
 */
#include "demo/assetgen/modelcatalog.h"

#include "demo/assetgen/rudmodelwriter.h"

namespace assetgen {

// The table is built on the first call and lives until exit, so references to its entries stay
// valid.
const std::vector<ModelJob>& modelCatalog() {
  static const std::vector<ModelJob> catalogue = {
      {"testsphere.rud", "testsphere", [] { return makeUvSphere(24, 48); }},
      {"saturnring.rud", "saturnring", [] { return makeRing(1.3, 2.3, 128); }},
      {"phobos2.rud", "phobos", [] { return makeCrateredMoon(400.0, 32, 64, 1); }},
      {"deimos2.rud", "deimos", [] { return makeCrateredMoon(300.0, 16, 32, 2); }},
  };
  return catalogue;
}

bool writeModels(const std::string& folder, std::string& error) {
  for (const ModelJob& job : modelCatalog()) {
    const std::string path = folder + "/" + job.fileName;
    if (!writeRudModel(path, job.nodeName, job.make(), error)) {
      error = path + ": " + error;
      return false;
    }
  }
  return true;
}

} // namespace assetgen
