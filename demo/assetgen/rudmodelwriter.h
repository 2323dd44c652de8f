#pragma once
// Writes one of the demo's models as a binary RUD 6 scene file, as a scene
// exporter writes a scene with one mesh node under its root: "Document",
// "References", "Definitions" (the objects below, by type), "Objects" (the
// "Model" block of sub-type "Mesh" with the node's and the mesh's
// properties, control points, triangles, normals by polygon vertex
// (Direct), diffuse UVs by polygon vertex (IndexToDirect) and their "Layer"
// block; the "Model" blocks of the scene's seven producer cameras; the
// scene's "SceneInfo"; "GlobalSettings"), "Connections" (the node under
// "Model::Scene"), "Takes" and "Version5"; then the "Summary" extension
// section.
//
// The properties and settings come from a scene, a node and a mesh the SDK
// builds for the file, so that they are the classes' defaults.

#include <string>

namespace assetgen {

struct ModelShape;

// False, with `error` set, when the file cannot be written.
bool writeRudModel(const std::string& path, const char* name, const ModelShape& shape,
                   std::string& error);

} // namespace assetgen
