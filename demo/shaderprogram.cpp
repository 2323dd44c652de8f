/*
 * Turns a vertex and a fragment source file into a linked GL program, which needs a current GL
 * context. The constructor returns early when a file is missing or a shader object cannot be
 * created, and sets ok only once link() has left a nonzero program. Compile and link logs go to
 * standard output.
 */
#include "demo/shaderprogram.h"

#include "demo/glerror.h"

#include <GL/glew.h>

#include <fstream>
#include <iostream>
#include <iterator>

namespace {
// Includes the terminating zero, so a longer log is cut to 8095 characters.
constexpr int kInfoLogSize = 8096;

void printInfoLog(GLuint object, void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
  char log[kInfoLogSize];
  log[0] = '\0';
  GLsizei length = 0;
  getLog(object, kInfoLogSize, &length, log);
  if (length > 0)
    std::cout << log << std::endl;
}
} // namespace

ShaderProgram::ShaderProgram(const std::string& base) {
  const std::string vertexPath = base + ".vert";
  const std::string fragmentPath = base + ".frag";
  if (!fileExists(vertexPath)) {
    std::cerr << "Vertex shader file " << base << ".vert does not exist." << std::endl;
    return;
  }
  vertexSource = readFile(vertexPath);
  if (!fileExists(fragmentPath)) {
    std::cerr << "Fragment shader file " << base << ".frag does not exist." << std::endl;
    return;
  }
  fragmentSource = readFile(fragmentPath);

  vertexShader = compileShader(vertexSource, GL_VERTEX_SHADER);
  if (vertexShader == 0)
    return;
  printGlError();
  fragmentShader = compileShader(fragmentSource, GL_FRAGMENT_SHADER);
  if (fragmentShader == 0)
    return;
  printGlError();
  link();
  if (program != 0) {
    ok = true;
    printGlError();
  }
}

int ShaderProgram::uniformLocation(const char* name) const {
  // GL gives -1 for a name that is not an active uniform, and glUniform calls ignore that
  // location.
  return glGetUniformLocation(program, name);
}

int ShaderProgram::attribLocation(const char* name) const {
  return glGetAttribLocation(program, name);
}

unsigned int ShaderProgram::compileShader(const std::string& source, unsigned int type) {
  GLuint shader = glCreateShader(type);
  if (shader == 0) {
    std::cerr << "Could not create shader object." << std::endl;
    return 0;
  }
  const GLchar* text = source.c_str();
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);

  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  // A failed compile is only reported. The nonzero shader is still returned, so the constructor
  // goes on and the failure stops it at linking.
  if (status != GL_TRUE) {
    std::cout << "Shader compilation failed." << std::endl;
    printInfoLog(shader, glGetShaderInfoLog);
  }
  printGlError();
  return shader;
}

void ShaderProgram::link() {
  program = glCreateProgram();
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  // Takes effect only at the next link, so it has to come before glLinkProgram.
  glBindFragDataLocation(program, 0, "fragColor");
  glLinkProgram(program);

  GLint status = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status != GL_TRUE) {
    std::cout << "Shader linking failed." << std::endl;
    printInfoLog(program, glGetProgramInfoLog);
    glDeleteProgram(program);
    // Zero tells the constructor that linking failed.
    program = 0;
  }
  printGlError();
}

bool fileExists(const std::string& path) {
  // Tests by opening, so a file that exists but cannot be read counts as missing.
  std::ifstream file(path);
  return file.is_open() && !file.fail();
}

std::string readFile(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
