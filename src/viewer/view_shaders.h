#pragma once
// The 3D board's shaders (GLSL 1.20, which every desktop driver and Mesa's software renderer take).

namespace zf::viewer {

inline constexpr const char* kVertexShader = R"(#version 120
attribute vec3 position;
attribute vec3 normal;
uniform mat4 mvp;
uniform mat4 model;
varying vec3 vNormal;
varying vec3 vWorld;
varying vec3 vLocal;
void main() {
  vLocal = position;
  vWorld = (model * vec4(position, 1.0)).xyz;
  vNormal = mat3(model) * normal;
  gl_Position = mvp * vec4(position, 1.0);
})";

// Wood from the grain picture, turned and moved per mesh; the still pieces' shadows from their
// baked map; a mark as a tint with a brighter rim; faces seen from inside (the bishop's cut) dark.
inline constexpr const char* kFragmentShader = R"(#version 120
uniform vec3 colour;
uniform float grain;
uniform float grainAngle;
uniform float grainScale;
uniform vec2 grainOffset;
uniform sampler2D wood;
uniform sampler2D stillShadows;
uniform float shadowed;
uniform float shine;
uniform vec3 mark;
uniform float markStrength;
uniform vec3 glow;
uniform vec3 eye;
uniform vec3 keyLight;
varying vec3 vNormal;
varying vec3 vWorld;
varying vec3 vLocal;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 base = colour;
  if (grain > 0.0) {
    vec2 p = abs(n.y) > 0.5 ? vLocal.xz : vec2(vLocal.x + vLocal.z, vLocal.y);
    float c = cos(grainAngle), s = sin(grainAngle);
    vec2 uv = vec2(c * p.x - s * p.y, s * p.x + c * p.y) * grainScale + grainOffset;
    base *= 1.0 + grain * (texture2D(wood, uv).r - 0.62) * 1.8;
  }
  if (markStrength > 0.0) {
    float ring = smoothstep(0.33, 0.45, max(abs(vLocal.x), abs(vLocal.z)));
    base = mix(base, mark, markStrength * (0.35 + 0.6 * ring));
  }
  float shadow = 0.0;
  if (shadowed > 0.0) {
    vec2 st = vWorld.xz / 9.2 + 0.5;  // the map covers 4.6 each way
    shadow = texture2D(stillShadows, st).r;
  }
  vec3 fill = normalize(vec3(0.6, 0.5, -0.7));
  vec3 toEye = normalize(eye - vWorld);
  float diffuse = max(dot(n, keyLight), 0.0) * (1.0 - 0.9 * shadow);
  float back = max(dot(n, fill), 0.0);
  float spec = pow(max(dot(n, normalize(keyLight + toEye)), 0.0), 40.0) * (1.0 - shadow);
  // A faint edge light keeps dark pieces apart from dark squares.
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.10 * (1.0 - shadowed);
  vec3 lit = base * (0.27 * (1.0 - 0.45 * shadow) + 0.66 * diffuse + 0.17 * back) + vec3(shine * spec + rim) + glow;
  gl_FragColor = vec4(gl_FrontFacing ? lit : base * 0.16, 1.0);
})";

// The pieces flattened onto the board along the light: each pass adds its share once per point.
inline constexpr const char* kShadowVertexShader = R"(#version 120
attribute vec3 position;
uniform mat4 mvp;
void main() { gl_Position = mvp * vec4(position, 1.0); })";
inline constexpr const char* kShadowFragmentShader = R"(#version 120
uniform float weight;
void main() { gl_FragColor = vec4(weight); })";

// One piece's shadow, baked once per kind and side around its foot, and laid where the piece
// stands: stamped into the still pieces' map, or laid over the finished still scene for a piece
// that slides, so that the board need not be drawn again for each frame of the slide.
inline constexpr const char* kFootprintVertexShader = R"(#version 120
attribute vec3 position;
uniform mat4 mvp;
uniform float reach;
varying vec2 st;
void main() {
  st = position.xz / (2.0 * reach) + 0.5;
  gl_Position = mvp * vec4(position, 1.0);
})";
inline constexpr const char* kFootprintFragmentShader = R"(#version 120
uniform sampler2D footprint;
uniform vec4 ink;
varying vec2 st;
void main() { gl_FragColor = ink * texture2D(footprint, st).r; })";

}  // namespace zf::viewer
