#pragma once
// The demo's clean-up, exported from the executable under this name: frees
// the meshes, the projection and view matrices and the music, then shuts the
// window library down. Shader programs and particles end with the process.

extern "C" __attribute__((visibility("default"))) void terminate();
