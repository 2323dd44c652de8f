/*
 * Builds the solar system once and then draws it frame by frame. initScene creates the shared
 * matrices first and then the bodies in order of dependence: the planets copy the sun's sphere,
 * and the particles are seeded from the vertices of phobos. drawFrame brings the projection up to
 * date, uploads the view matrix to both main programs, and sets a body's model matrix shortly
 * before drawing it. Camera, window size and user input reach it through shared globals.
 */
#include "demo/scene.h"

#include "demo/cameratimeline.h"
#include "demo/demostate.h"
#include "demo/glerror.h"
#include "demo/glfw2.h"
#include "demo/matrix4.h"
#include "demo/mesh.h"
#include "demo/music.h"
#include "demo/particlesystem.h"
#include "demo/rudgeometry.h"
#include "demo/shaderprogram.h"

#include <GL/glew.h>

ShaderProgram* minimalProgram = nullptr;
ShaderProgram* nolightProgram = nullptr;
Matrix4* projection = nullptr;
Matrix4* view = nullptr;
float* lightDir = nullptr;

Mesh *sun = nullptr, *mercury = nullptr, *venus = nullptr, *earth = nullptr, *mars = nullptr,
     *jupiter = nullptr, *saturn = nullptr, *saturnRing = nullptr, *uranus = nullptr,
     *neptune = nullptr, *pluto = nullptr, *skySphere = nullptr, *phobos = nullptr,
     *deimos = nullptr;
ParticleSystem* particles = nullptr;
Music* music = nullptr;

namespace {

// glUniform calls write to the program in use, so it is bound first. Afterwards no program is
// bound, and a caller that needs one must bind it again.
void setMatrix(ShaderProgram* program, const char* name, const Matrix4& matrix) {
  glUseProgram(program->program);
  glUniformMatrix4fv(program->uniformLocation(name), 1, GL_FALSE, matrix.m);
  glUseProgram(0);
}

void updateProjection() {
  // The cast keeps the fraction of the aspect ratio: 800 by 600 gives about 1.33, where
  // whole-number division would give 1. The height must not be 0.
  projection->perspective(fieldOfView, static_cast<float>(windowWidth) / windowHeight,
                          nearPlane, farPlane);
}

Mesh* makeRudBody(ShaderProgram* program, const char* rudPath, const char* colour,
                  const char* bump) {
  Mesh* mesh = new Mesh(program);
  mesh->loadRud(rudPath);
  // The null stands in the specular slot; bodies made here have a colour map and at most a bump
  // map.
  mesh->loadTextures(colour, nullptr, bump);
  return mesh;
}

// A planet: a copy of the sun's sphere with its own maps.
Mesh* makePlanet(const char* colour, const char* specular, const char* bump) {
  Mesh* mesh = new Mesh(minimalProgram);
  mesh->copyGeometry(*sun);
  mesh->loadTextures(colour, specular, bump);
  return mesh;
}

// A planet's model matrix: its place, its spin about Y, its size.
void placePlanet(Mesh* planet, float x, float z, float size) {
  Matrix4& model = planet->modelMatrix;
  // The matrix lives on between frames, so without this reset each frame's translation would add
  // to the last one.
  model.setIdentity();
  model.translate(x, 0, z);
  // The second argument picks the axis, 1 being Y. All planets placed here share one spin angle.
  model.rotate(camera.spinAngle, 1);
  model.scale(size, size, size);
}

// Saturn's place and tilt, shared by the planet and its ring.
void placeSaturnSystem(Matrix4& model) {
  // Stops before any spin, so that each caller can add its own: the planet turns by spinAngle, the
  // ring by twice that.
  model.setIdentity();
  model.translate(10, 0, -42);
  model.rotate(20, 0);
  model.rotate(20, 2);
}

} // namespace

void initScene() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);

  view = new Matrix4();
  projection = new Matrix4();
  lightDir = new float[3]{-40, 0, 5};
  // Writes through projection, so the matrix has to be allocated by now.
  updateProjection();

  // The light is uploaded just once here, while drawFrame reads the array again for the sun's
  // place. Changing lightDir later would move the sun but not the light in the shader.
  glUseProgram(minimalProgram->program);
  glUniform3fv(minimalProgram->uniformLocation("lightDir"), 1, lightDir);
  glUniformMatrix4fv(minimalProgram->uniformLocation("projectionMatrix"), 1, GL_FALSE,
                     projection->m);
  glUseProgram(0);
  setMatrix(nolightProgram, "projectionMatrix", *projection);

  skySphere = new Mesh(nolightProgram);
  skySphere->generateSphere(51);
  skySphere->loadTextures("./img/space.tga", nullptr, nullptr);

  {
    // The four model files are read under one session: the SDK's services
    // are built once for them rather than once per file.
    const RudLoadSession rudLoads;
    sun = makeRudBody(nolightProgram, "./rud/testsphere.rud", "./img/sunmap2.tga", nullptr);

    mercury = makePlanet("./img/mercurymap.tga", nullptr, "./img/mercurybump.tga");
    venus = makePlanet("./img/venusmap.tga", nullptr, "./img/venusbump.tga");
    earth = makePlanet("./img/earthmap8kC.tga", "./img/earthspec.tga", "./img/earthbump8k.tga");
    mars = makePlanet("./img/marsmap.tga", nullptr, "./img/marsbump.tga");
    jupiter = makePlanet("./img/jupitermap4k.tga", nullptr, nullptr);
    saturn = makePlanet("./img/saturnmap.tga", nullptr, nullptr);
    saturnRing = makeRudBody(minimalProgram, "./rud/saturnring.rud", "./img/saturnringmap2.tga",
                             nullptr);
    uranus = makePlanet("./img/uranusmap.tga", nullptr, nullptr);
    neptune = makePlanet("./img/neptunemap.tga", nullptr, nullptr);
    pluto = makePlanet("./img/plutomap2k.tga", nullptr, "./img/plutobump2k.tga");

    phobos = makeRudBody(minimalProgram, "./rud/phobos2.rud", "./img/moonmap4k.tga",
                         "./img/moonbump24k.tga");
    deimos = makeRudBody(minimalProgram, "./rud/deimos2.rud", "./img/deimosmap.tga",
                         "./img/deimosbump3.tga");
  }

  particles = new ParticleSystem();
  // Reads the vertices from phobos's arrays in main memory, so phobos must be loaded before this.
  particles->init(phobos->geometry.positions.data(), phobos->geometry.vertexCount);

  camera = initialCamera();

  music = new Music();
  music->play();

  // Comes last so that the time spent loading does not count towards the demo's clock.
  glfw2::glfwSetTime(0);
}

void checkResize() {
  int width = 0, height = 0;
  glfw2::glfwGetWindowSize(&width, &height);
  if (width == windowWidth && height == windowHeight)
    return;
  windowWidth = width;
  // A height of 0 is stored as 1, which keeps the aspect ratio's division valid. While the window
  // still reports 0, the comparison above sees a difference and this update repeats each frame.
  windowHeight = height < 1 ? 1 : height;
  glViewport(0, 0, windowWidth, windowHeight);
  updateProjection();
  // Uniforms belong to a program, so both need their own copy of the new matrix.
  setMatrix(minimalProgram, "projectionMatrix", *projection);
  setMatrix(nolightProgram, "projectionMatrix", *projection);
  printGlError();
}

void drawFrame() {
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  checkResize();

  // Only x and z come from the camera; with y fixed at 1 the up vector can lean but never becomes
  // zero.
  const float up[3] = {camera.up[0], 1.0f, camera.up[2]};
  view->setIdentity();
  view->lookAt(camera.eye, camera.center, up);
  // The user's offset and drag go into the view matrix, so they move the whole picture and leave
  // the camera's own values alone.
  view->translate(userOffset[0], userOffset[1], userOffset[2]);
  view->rotate(dragAngleX, 0);
  view->rotate(dragAngleY, 1);
  setMatrix(minimalProgram, "viewMatrix", *view);
  setMatrix(nolightProgram, "viewMatrix", *view);

  skySphere->draw();

  Matrix4& sunModel = sun->modelMatrix;
  sunModel.setIdentity();
  sunModel.translate(lightDir[0], lightDir[1], lightDir[2]);
  sunModel.scale(3, 3, 3);
  sun->draw();

  // The numbers are x, z and size: mercury sits at (-3, 0, -12) with a scale of 0.1.
  placePlanet(mercury, -3, -12, 0.1f);
  mercury->draw();
  placePlanet(venus, 5, -2, 0.2f);
  venus->draw();
  placePlanet(earth, 0, -21, 0.8f);
  earth->draw();
  placePlanet(mars, -5.5f, 11.5f, 0.15f);
  mars->draw();
  placePlanet(jupiter, -8, -45, 1.5f);
  jupiter->draw();

  placeSaturnSystem(saturn->modelMatrix);
  saturn->modelMatrix.rotate(camera.spinAngle, 1);
  saturn->draw();

  Matrix4& ringModel = saturnRing->modelMatrix;
  placeSaturnSystem(ringModel);
  ringModel.rotate(2 * camera.spinAngle, 1);
  ringModel.scale(1, 0.1f, 1);
  // Blending mixes the ring with colours already drawn, so saturn comes first: at alpha 0.25,
  // three quarters of the colour behind remain. It is switched off again for the bodies that
  // follow.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  saturnRing->draw();
  glDisable(GL_BLEND);

  placePlanet(uranus, 4, 26, 0.5f);
  uranus->draw();
  placePlanet(neptune, 3, 35, 0.4f);
  neptune->draw();
  placePlanet(pluto, 0, 50.3f, 0.2f);
  pluto->draw();

  Matrix4& deimosModel = deimos->modelMatrix;
  deimosModel.setIdentity();
  deimosModel.translate(-30, 0, -20);
  deimosModel.scale(0.001f, 0.001f, 0.001f);
  deimos->drawInstanced();

  Matrix4& phobosModel = phobos->modelMatrix;
  phobosModel.setIdentity();
  phobosModel.translate(0, 0, camera.moonZ);
  // The particle seeds are vertices of this mesh times the same 0.0015; change both together or
  // the cloud no longer fits the moon.
  phobosModel.scale(0.0015f, 0.0015f, 0.0015f);
  phobos->draw();

  particles->modelMatrix->setIdentity();
  particles->modelMatrix->translate(0, 0, -1);
  // The particles use their own programs, which setMatrix above does not reach, so both matrices
  // are passed in.
  particles->updateAndDraw(view->m, projection->m);
}
