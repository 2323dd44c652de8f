#pragma once
// Writes one of the demo's models as a binary RUD 6 scene file, as a scene
// exporter writes a scene with one mesh node under its root: "Document",
// "References", "Definitions", "Objects" (the "Model" block of sub-type
// "Mesh" with the node's and the mesh's properties, control points,
// triangles, normals by polygon vertex (Direct), diffuse UVs by polygon
// vertex (IndexToDirect) and their "Layer" block; then "GlobalSettings"),
// "Connections" (the node under "Model::Scene") and "Takes"; then the
// "Summary" extension section.
//
// The properties come from a node, a mesh and a scene the SDK builds for
// the file, so that the entries are those of the classes' defaults.

#include <string>

namespace assetgen {

struct ModelShape;

// False, with `error` set, when the file cannot be written.
bool writeRudModel(const std::string& path, const char* name, const ModelShape& shape,
                   std::string& error);

} // namespace assetgen
