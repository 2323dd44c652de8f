#version 140
// A particle as a point sprite at the position its state texel holds.

in vec2 vertex;                 // the particle's texel corner: (column, row) / size
uniform mat4 projectionMatrix;
uniform mat4 viewMatrix;
uniform mat4 modelMatrix;
uniform sampler2D readTexture;  // state: position, age in 0 ... 1

out float age;

const float kMoteSize = 0.03;   // world units
const float kHalfHeight = 480.0; // pixels: half the window's height

void main() {
  ivec2 texel = ivec2(vertex * vec2(textureSize(readTexture, 0)) + 0.5);
  vec4 state = texelFetch(readTexture, texel, 0);
  age = state.w;
  gl_Position = projectionMatrix * viewMatrix * modelMatrix * vec4(state.xyz, 1.0);
  float pixels = kMoteSize * projectionMatrix[1][1] * kHalfHeight / max(gl_Position.w, 0.01);
  gl_PointSize = clamp(pixels, 1.0, 32.0);
}
