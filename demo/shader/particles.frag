#version 140
// The sprite, tinted like warm dust and faded in and out over the life.

uniform sampler2D firstTexture; // the sprite
in float age;

out vec4 fragColor;

void main() {
  vec4 sprite = texture(firstTexture, gl_PointCoord);
  float life = clamp(age, 0.0, 1.0);
  float fade = sin(3.14159265 * life);
  vec3 dust = mix(vec3(1.0, 0.86, 0.62), vec3(0.62, 0.56, 0.5), life);
  fragColor = vec4(sprite.rgb * dust, sprite.a * fade * 0.85);
}
