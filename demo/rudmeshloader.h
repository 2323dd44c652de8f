#pragma once
// RudMeshLoader: the demo's one door into the RUD scene SDK. It makes an SDK
// manager, imports one file into a scene, reports the file and the scene's
// node tree on standard output, and turns the meshes it meets into flat
// triangle arrays (rudmeshwalk.h); the last mesh in depth-first node order
// is the one kept.
//
// The report, in order: the SDK's version (at construction); the outcome of
// opening the file, the file's version, whether its format was recognised
// and the outcome of the import, each with the SDK's error text on failure;
// the node names as an indented hierarchy; then per node its attribute kind
// ("Node is a Mesh", with "Mesh Name:"), and its geometric transformation.
// A file that cannot be opened or imported is reported and the walk goes
// on over what the scene holds: the geometry then stays empty.

#include "demo/meshgeometry.h"

namespace rudsdk_20102 {
class KRudNode;
class KRudScene;
class KRudSdkManager;
} // namespace rudsdk_20102

class RudMeshLoader {
public:
  // Creates the SDK manager and prints the SDK version lines.
  RudMeshLoader();
  // Destroys the manager, with the scene and every SDK object made for the
  // file; the geometry is plain memory and may have been taken before.
  ~RudMeshLoader();
  RudMeshLoader(const RudMeshLoader&) = delete;
  RudMeshLoader& operator=(const RudMeshLoader&) = delete;

  // Imports the file at `path` into a new `scene`, then report().
  void load(const char* path);
  // Prints the hierarchy and the node contents of `scene` and walks its
  // meshes into `geometry`; a null scene prints the two headings only.
  void report();

  rudsdk_20102::KRudSdkManager* manager = nullptr;
  rudsdk_20102::KRudScene* scene = nullptr;
  MeshGeometry geometry;

private:
  void import(const char* path);
  void printHierarchy(const rudsdk_20102::KRudNode& node, int depth) const;
  void printNodeContent(const rudsdk_20102::KRudNode& node);
};
