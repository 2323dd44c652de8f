#version 140
// One point per particle, rasterised onto the particle's own texel of the
// state texture being written.

in vec2 vertex;      // the texel's corner: (column, row) / size
uniform float size;  // texels a side

void main() {
  vec2 centre = vertex + vec2(0.5 / size);
  gl_Position = vec4(centre * 2.0 - 1.0, 0.0, 1.0);
  gl_PointSize = 1.0;
}
