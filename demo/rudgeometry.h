#pragma once
// Where the demo's bodies get their geometry from RUD model files.

struct MeshGeometry;

// Reads the triangulated mesh of the RUD file at `path` into `geometry`;
// on failure the loader's failure line is printed and `geometry` is left
// without vertices.
void readRudGeometry(const char* path, MeshGeometry& geometry);
