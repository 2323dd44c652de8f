#pragma once
// A GLSL program built from "<base>.vert" and "<base>.frag", with its
// fragment output "fragColor" bound to colour number 0.

#include <string>

class ShaderProgram {
public:
  // Reads, compiles and links; every failure is reported on the console and
  // leaves `ok` false (and `program` 0, which selects no program).
  explicit ShaderProgram(const std::string& base);

  int uniformLocation(const char* name) const; // -1 when not active
  int attribLocation(const char* name) const;  // -1 when not active

  // Steps of the constructor. compileShader returns 0 only when no shader
  // object could be created; a shader that failed to compile is returned
  // and the link reports the failure.
  unsigned int compileShader(const std::string& source, unsigned int type);
  void link();

  bool ok = false;
  std::string vertexSource;
  std::string fragmentSource;
  unsigned int vertexShader = 0;
  unsigned int fragmentShader = 0;
  unsigned int program = 0;
};

bool fileExists(const std::string& path);
std::string readFile(const std::string& path);
