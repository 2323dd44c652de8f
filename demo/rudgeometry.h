#pragma once
// Where the demo's bodies get their geometry from RUD model files.

struct MeshGeometry;

// Reads the RUD file at `path` through the RUD mesh loader, which reports
// on standard output, and takes the triangle arrays of its last mesh into
// `geometry`; a file that cannot be read leaves `geometry` without
// vertices.
void readRudGeometry(const char* path, MeshGeometry& geometry);
