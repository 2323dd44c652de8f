#version 140
// Lit bodies: positions, normals and tangents go to view space for lighting
// by the sun. Instanced draws scatter copies around the body's origin.

uniform mat4 projectionMatrix;
uniform mat4 viewMatrix;
uniform mat4 modelMatrix;
uniform vec3 lightDir; // the sun's position in world space

in vec4 vertex;
in vec3 normal;
in vec3 tangent;
in vec2 texCoord;

out vec3 viewPosition;
out vec3 viewNormal;
out vec3 viewTangent;
out vec3 viewLight;
out vec2 uv;

vec3 instanceOffset(int id) {
  if (id == 0)
    return vec3(0.0);
  float angle = float(id) * 2.39996;
  float radius = 1500.0 * sqrt(float(id));
  return vec3(cos(angle) * radius, sin(float(id) * 12.9898) * 300.0, sin(angle) * radius);
}

void main() {
  mat4 modelView = viewMatrix * modelMatrix;
  vec4 position = modelView * vec4(vertex.xyz + instanceOffset(gl_InstanceID), 1.0);
  viewPosition = position.xyz;
  mat3 normalMatrix = mat3(modelView);
  viewNormal = normalMatrix * normal;
  viewTangent = normalMatrix * tangent;
  viewLight = (viewMatrix * vec4(lightDir, 1.0)).xyz;
  uv = texCoord;
  gl_Position = projectionMatrix * position;
}
