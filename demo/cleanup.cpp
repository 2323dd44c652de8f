/*
 * Frees the demo's global objects and then shuts the window library down, leaving each released
 * pointer null so that a repeated call deletes nothing twice.
 */
#include "demo/cleanup.h"

#include "demo/glfw2.h"
#include "demo/matrix4.h"
#include "demo/mesh.h"
#include "demo/music.h"
#include "demo/scene.h"

namespace {
template <typename T>
void release(T*& object) {
  delete object;
  object = nullptr;
}
} // namespace

extern "C" void terminate() {
  for (Mesh** mesh : {&sun, &mercury, &venus, &earth, &mars, &jupiter, &saturn, &saturnRing,
                      &uranus, &neptune, &pluto, &skySphere, &phobos, &deimos})
    release(*mesh);
  release(projection);
  release(view);
  release(music);
  glfw2::glfwTerminate();
}
