/*
 * Moves the loader's arrays out before its destructor destroys the SDK manager, and ties one more
 * manager to the lifetime of a session.
 */
#include "demo/rudgeometry.h"

#include "demo/meshgeometry.h"
#include "demo/rudmeshloader.h"

#include "rudfilesdk/objectmodel/krudsdkmanager.h"

#include <utility>

void readRudGeometry(const char* path, MeshGeometry& geometry) {
  RudMeshLoader loader;
  loader.load(path);
  geometry = std::move(loader.geometry);
}

RudLoadSession::RudLoadSession() : manager(rudsdk_20102::KRudSdkManager::Create()) {}

RudLoadSession::~RudLoadSession() {
  if (manager)
    manager->Destroy();
}
