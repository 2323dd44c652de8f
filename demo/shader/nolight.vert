#version 140
// Self-lit bodies (the sky and the sun): textured, no lighting.

uniform mat4 projectionMatrix;
uniform mat4 viewMatrix;
uniform mat4 modelMatrix;

in vec4 vertex;
in vec2 texCoord;

out vec2 uv;

void main() {
  uv = texCoord;
  gl_Position = projectionMatrix * viewMatrix * modelMatrix * vec4(vertex.xyz, 1.0);
}
