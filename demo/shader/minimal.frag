#version 140
// Diffuse and specular light from the sun, with the bump map read as a
// height field along the tangent frame. Black specular and bump maps leave
// a plain diffuse surface.

uniform sampler2D texture;
uniform sampler2D specMap;
uniform sampler2D normMap;

in vec3 viewPosition;
in vec3 viewNormal;
in vec3 viewTangent;
in vec3 viewLight;
in vec2 uv;

out vec4 fragColor;

const float kBumpStep = 1.0 / 1024.0;
const float kBumpDepth = 4.0;

vec3 bumpedNormal(vec3 n) {
  vec3 t = viewTangent - dot(viewTangent, n) * n;
  if (dot(t, t) < 1e-12)
    return n;
  t = normalize(t);
  vec3 b = cross(n, t);
  float h = texture2D(normMap, uv).r;
  float du = texture2D(normMap, uv + vec2(kBumpStep, 0.0)).r - h;
  float dv = texture2D(normMap, uv + vec2(0.0, kBumpStep)).r - h;
  return normalize(n - kBumpDepth * (du * t + dv * b));
}

void main() {
  vec4 colour = texture2D(texture, uv);
  vec3 n = bumpedNormal(normalize(viewNormal));
  vec3 toLight = normalize(viewLight - viewPosition);
  vec3 toEye = normalize(-viewPosition);
  float diffuse = max(dot(n, toLight), 0.0);
  float specular = 0.0;
  if (diffuse > 0.0)
    specular = pow(max(dot(reflect(-toLight, n), toEye), 0.0), 20.0) * texture2D(specMap, uv).r;
  fragColor = vec4(colour.rgb * (0.08 + 0.92 * diffuse) + vec3(specular), colour.a);
}
