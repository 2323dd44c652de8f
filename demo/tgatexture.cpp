/*
 * Decodes a TGA file and hands its pixels to the bound texture, widening one-byte images to RGBA
 * first. OpenGL copies the data during the upload call, so the decoded block can be freed on
 * return.
 */
#include "demo/tgatexture.h"

#include "demo/tgareader.h"

#include <GL/glew.h>

#include <memory>
#include <vector>

bool uploadTgaTexture(const char* path) {
  unsigned short width = 0, height = 0;
  int format = GL_RGB;
  unsigned char* pixels = nullptr;
  if (!path || !readTga(path, &width, &height, &format, &pixels))
    return false;
  const std::unique_ptr<unsigned char[]> owned(pixels);
  // Rows of RGB images need not be 4-byte aligned.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (format != GL_ALPHA) {
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GLenum(format), GL_UNSIGNED_BYTE,
                 owned.get());
    return true;
  }
  const size_t count = static_cast<size_t>(width) * height;
  // The zero fill supplies the black; a value of 200 becomes 0, 0, 0, 200.
  std::vector<unsigned char> rgba(4 * count, 0);
  for (size_t i = 0; i < count; ++i)
    rgba[4 * i + 3] = owned[i];
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  return true;
}
