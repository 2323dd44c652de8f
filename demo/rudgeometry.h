#pragma once
// Where the demo's bodies get their geometry from RUD model files.

struct MeshGeometry;

namespace rudsdk_20102 {
class KRudSdkManager;
}

// Reads the RUD file at `path` through the RUD mesh loader, which reports
// on standard output, and takes the triangle arrays of its last mesh into
// `geometry`; a file that cannot be read leaves `geometry` without
// vertices.
void readRudGeometry(const char* path, MeshGeometry& geometry);

// Keeps the RUD SDK's process-wide services up while it lives: its class
// and data-type registrations, its IO settings and its string pool, which
// the first live SDK manager builds and the last one tears down. Files read
// one after another within a session (each still with its own loader,
// manager, importer and scene) share one build of them instead of one each.
class RudLoadSession {
public:
  RudLoadSession();
  ~RudLoadSession();
  RudLoadSession(const RudLoadSession&) = delete;
  RudLoadSession& operator=(const RudLoadSession&) = delete;

private:
  rudsdk_20102::KRudSdkManager* manager;
};
