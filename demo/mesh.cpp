/*
 * Moves a mesh's vertex arrays and images to the GPU and draws them with its shader program.
 * generateSphere, loadRud and copyGeometry each fill geometry and end in upload, which sends five
 * buffers and looks up the attribute locations that drawElements relies on, so one of them must
 * run before a draw. Textures take a separate path through loadTextures. The constructor and
 * destructor make GL calls as well, so a mesh must be created and destroyed while the context is
 * current.
 */
#include "demo/mesh.h"

#include "demo/rudgeometry.h"
#include "demo/shaderprogram.h"
#include "demo/tgatexture.h"

#include <GL/glew.h>

#include <vector>

namespace {

constexpr int kInstances = 150;

// Fills the bound GL_TEXTURE_2D from a TGA file; a missing path or an
// unreadable file gives one black RGB texel.
void uploadImage(const char* path) {
  if (uploadTgaTexture(path))
    return;
  const unsigned char black[3] = {0, 0, 0};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, black);
}

unsigned int makeTexture(const char* path) {
  unsigned int texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  uploadImage(path);
  // This filter reads mipmaps, so without the glGenerateMipmap call below the texture would be
  // incomplete and sample as black.
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return texture;
}

// Sends a whole array, so a short array is never read past its end.
template <typename T>
void fillBuffer(GLenum target, unsigned int buffer, const std::vector<T>& values) {
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(values.size() * sizeof(T)),
               values.empty() ? nullptr : values.data(), GL_STATIC_DRAW);
}

// The pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so the bind must
// come first; null then means offset 0 in that buffer.
void bindAttribute(unsigned int buffer, int location, int components) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void deleteBuffer(unsigned int& buffer) {
  if (buffer != 0)
    glDeleteBuffers(1, &buffer);
  // Zero marks the name as gone, so a second call deletes nothing.
  buffer = 0;
}

void deleteTexture(unsigned int& texture) {
  if (texture != 0)
    glDeleteTextures(1, &texture);
  texture = 0;
}

} // namespace

Mesh::Mesh(ShaderProgram* program) : shader(program) {
  glGenBuffers(1, &texCoordBuffer);
  glGenBuffers(1, &positionBuffer);
  glGenBuffers(1, &normalBuffer);
  glGenBuffers(1, &tangentBuffer);
  glGenBuffers(1, &indexBuffer);
}

Mesh::~Mesh() {
  deleteBuffer(positionBuffer);
  deleteBuffer(normalBuffer);
  deleteBuffer(tangentBuffer);
  deleteBuffer(texCoordBuffer);
  deleteBuffer(indexBuffer);
  deleteTexture(colourMap);
  deleteTexture(specularMap);
  deleteTexture(bumpMap);
}

void Mesh::generateSphere(float radius) {
  geometry = makeSphere(radius);
  upload();
}

void Mesh::loadRud(const char* path) {
  readRudGeometry(path, geometry);
  upload();
}

void Mesh::copyGeometry(const Mesh& source) {
  // The vectors are copied and then sent to this mesh's own buffers, so either mesh can be
  // destroyed first.
  geometry = source.geometry;
  upload();
}

void Mesh::loadTextures(const char* colourPath, const char* specularPath,
                        const char* bumpPath) {
  colourMap = makeTexture(colourPath ? colourPath : "./img/test.tga");
  specularMap = makeTexture(specularPath);
  bumpMap = makeTexture(bumpPath);
  glBindTexture(GL_TEXTURE_2D, 0);
  bindTextures();
}

void Mesh::upload() {
  fillBuffer(GL_ARRAY_BUFFER, texCoordBuffer, geometry.texCoords);
  texCoordLocation = shader->attribLocation("texCoord");
  glVertexAttribPointer(texCoordLocation, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  fillBuffer(GL_ARRAY_BUFFER, positionBuffer, geometry.positions);
  vertexLocation = shader->attribLocation("vertex");
  glVertexAttribPointer(vertexLocation, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  fillBuffer(GL_ARRAY_BUFFER, normalBuffer, geometry.normals);
  normalLocation = shader->attribLocation("normal");
  // A location of -1 means the linked program has no active attribute of this name, for instance
  // because the shader does not use normals. The pointer call would then be a GL error, so it is
  // skipped, while the buffer is filled all the same.
  if (normalLocation != -1)
    glVertexAttribPointer(normalLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  fillBuffer(GL_ARRAY_BUFFER, tangentBuffer, geometry.tangents);
  tangentLocation = shader->attribLocation("tangent");
  if (tangentLocation != -1)
    glVertexAttribPointer(tangentLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  fillBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer, geometry.indices);
}

void Mesh::bindTextures() {
  glUseProgram(shader->program);
  // A sampler uniform holds the unit number, not the texture name: the 0 here goes with
  // GL_TEXTURE0. It is set on the program in use, hence the glUseProgram first.
  glUniform1i(shader->uniformLocation("texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colourMap);
  glUniform1i(shader->uniformLocation("specMap"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, specularMap);
  glUniform1i(shader->uniformLocation("normMap"), 2);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, bumpMap);
  glUseProgram(0);
}

void Mesh::draw() { drawElements(1); }

void Mesh::drawInstanced() { drawElements(kInstances); }

void Mesh::drawElements(int instances) {
  bindTextures();
  // bindTextures ends with no program in use, so the program has to be selected again before the
  // matrix is set.
  glUseProgram(shader->program);
  glUniformMatrix4fv(shader->uniformLocation("modelMatrix"), 1, GL_FALSE, modelMatrix.m);

  // Attribute pointers are kept in the bound vertex array object, not in the mesh, so another mesh
  // may have replaced those set by upload.
  bindAttribute(texCoordBuffer, texCoordLocation, 2);
  glEnableVertexAttribArray(texCoordLocation);
  bindAttribute(positionBuffer, vertexLocation, 4);
  glEnableVertexAttribArray(vertexLocation);
  if (normalLocation != -1) {
    bindAttribute(normalBuffer, normalLocation, 3);
    glEnableVertexAttribArray(normalLocation);
  }
  if (tangentLocation != -1) {
    bindAttribute(tangentBuffer, tangentLocation, 3);
    glEnableVertexAttribArray(tangentLocation);
  }

  // With an element buffer bound, the null pointer in the draw calls is a byte offset into it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  if (instances == 1)
    glDrawElements(GL_TRIANGLES, geometry.indexCount, GL_UNSIGNED_INT, nullptr);
  else
    glDrawElementsInstanced(GL_TRIANGLES, geometry.indexCount, GL_UNSIGNED_INT, nullptr,
                            instances);

  glDisableVertexAttribArray(texCoordLocation);
  glDisableVertexAttribArray(vertexLocation);
  if (normalLocation != -1)
    glDisableVertexAttribArray(normalLocation);
  if (tangentLocation != -1)
    glDisableVertexAttribArray(tangentLocation);
  glUseProgram(0);
}
