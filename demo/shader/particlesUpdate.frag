#version 140
// One simulation step of a particle: dust drifts off the moon, swirls about
// its path and is reborn on the surface when its life is over or the moon has
// left it behind.

uniform sampler2D readTexture; // current state: position, age in 0 ... 1
uniform sampler2D seedpoints;  // birth place on the surface, relative to the moon's centre
uniform float time;            // twice the flight time, seconds
uniform float offset;          // the moon's z; it travels along the z axis

out vec4 fragColor;

const float kAgeStep = 0.004; // a life of 250 steps
const float kReach = 1.5;     // farther than this from the moon: reborn

// A fixed pseudo-random direction per texel, so that dust born at the
// moon's centre (a mesh without vertices) still spreads.
vec3 scatter(ivec2 texel) {
  vec2 t = vec2(texel);
  return fract(sin(vec3(dot(t, vec2(12.9898, 78.233)), dot(t, vec2(39.346, 11.135)),
                        dot(t, vec2(73.156, 52.235)))) * 43758.5453) - 0.5;
}

void main() {
  ivec2 texel = ivec2(gl_FragCoord.xy);
  vec4 state = texelFetch(readTexture, texel, 0);
  vec3 seed = texelFetch(seedpoints, texel, 0).xyz;
  vec3 moon = vec3(0.0, 0.0, offset);

  float age = state.w + kAgeStep;
  vec3 position = state.xyz;
  if (age >= 1.0 || distance(position, moon) > kReach) {
    age = fract(age);
    position = moon + seed;
  } else {
    vec3 outward = normalize(position - moon + 0.05 * scatter(texel));
    vec3 swirl = vec3(-outward.y, outward.x, 0.0);
    float gust = 0.5 + 0.5 * sin(time * 0.7 + float(texel.x) * 0.37 + float(texel.y) * 0.11);
    position += outward * 0.0012 + swirl * (0.0008 * gust);
  }
  fragColor = vec4(position, age);
}
