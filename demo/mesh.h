#pragma once
// One body of the scene: its vertex arrays, the five GPU buffers made from
// them, three textures (colour, specular, bump on units 0, 1, 2), a model
// matrix, and the shader program it is drawn with.

#include "demo/matrix4.h"
#include "demo/meshgeometry.h"

class ShaderProgram;

class Mesh {
public:
  // Generates the buffer names; `shader` is not owned.
  explicit Mesh(ShaderProgram* shader);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Each of these fills the arrays and uploads them.
  void generateSphere(float radius);
  void loadRud(const char* path);
  void copyGeometry(const Mesh& source); // an independent copy

  // Null specular or bump paths give a 1 x 1 black texture; a null colour
  // path reads "./img/test.tga". An image that cannot be read is reported
  // and replaced by the black texture.
  void loadTextures(const char* colourPath, const char* specularPath, const char* bumpPath);

  void upload();
  void bindTextures();
  void draw();
  void drawInstanced(); // 150 instances

  Matrix4 modelMatrix;
  MeshGeometry geometry;
  ShaderProgram* shader;

  unsigned int texCoordBuffer = 0, positionBuffer = 0, normalBuffer = 0, tangentBuffer = 0;
  unsigned int indexBuffer = 0;
  int texCoordLocation = -1, vertexLocation = -1, normalLocation = -1, tangentLocation = -1;
  unsigned int colourMap = 0, specularMap = 0, bumpMap = 0;

private:
  void drawElements(int instances);
};
