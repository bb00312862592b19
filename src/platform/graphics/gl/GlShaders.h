// Shader sources of the OpenGL backend. Written in the GLES 3.0 subset; the backend prepends the version
// line of the context (GLSL 330 core on desktops, 300 es on phones).
#pragma once

namespace gl_shaders {

// Shared by the lit shaders and the sky: the sky's colour in a world direction.
inline constexpr const char* kSkyFunction = R"(
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
vec3 skyColor(vec3 d) {
  float y = d.y;
  vec3 c = y > 0.0 ? mix(uSkyHorizon, uSkyZenith, pow(clamp(y, 0.0, 1.0), 0.55))
                   : mix(uSkyHorizon, uSkyGround, pow(clamp(-y * 3.0, 0.0, 1.0), 0.7));
  float s = max(dot(d, uSunDir), 0.0);
  c += uSunColor * (pow(s, 12.0) * 0.18 + pow(s, 600.0) * 2.0);
  return c;
}
)";

inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#if defined(SHADOWS) && SHADOWS
uniform mat4 uShadowMatrix;  // world to shadow-map texture space
out vec3 vShadowCoord;       // affine in the world position, so interpolating it is exact
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 wp = model * vec4(aPosition, 1.0);
  vWorldPos = wp.xyz;
  // The cofactor matrix turns normals like the inverse transpose, up to a scale the fragment shader
  // normalises away; the determinant's sign keeps mirrored objects' normals outward.
  mat3 m = mat3(model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vNormal = cof * aNormal * sign(dot(m[0], cof[0]));
#if defined(SHADOWS) && SHADOWS
  // Lifted a little along the normal, against acne on surfaces facing the sun.
  vShadowCoord = (uShadowMatrix * vec4(wp.xyz + normalize(vNormal) * 0.04, 1.0)).xyz;
#endif
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * wp;
}
)";

// Compiled once per variant with MODE (0 standard, 1 car paint, 2 unlit, 3 mirror), SHADOWS (0 or 1) and
// POINTS, TEXTURED and SPECULAR (0 or 1; matte materials go without a highlight) defined: a software rasteriser runs every branch of a shader for every pixel, so what a
// material does not need is left out rather than skipped.
inline constexpr const char* kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uEmission;      // rgb, a = 1 when the emission keyword is on
uniform float uGloss;
uniform vec3 uCameraPos;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec4 uFogColor;      // a = 1 with fog
uniform vec2 uFogRange;
#if POINTS
uniform int uPointCount;
uniform vec4 uPointPos[4];   // xyz, range
uniform vec4 uPointColor[4]; // rgb * intensity
#endif
#if MODE == 3
uniform sampler2D uReflection;
uniform vec4 uViewport;      // x, y, width, height in pixels
#endif
#if SHADOWS
in vec3 vShadowCoord;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uShadowParams;  // x unused, y texel size, z fade start, w fade end (distance from the camera)
float sunShadow(float dist) {
  vec3 sc = vShadowCoord;
  // Outside the map (and beyond its reach) nothing is shadowed.
  float fade = clamp((dist - uShadowParams.z) / max(uShadowParams.w - uShadowParams.z, 1e-3), 0.0, 1.0);
  vec3 edge = step(vec3(0.0), sc) * step(sc, vec3(1.0));
  fade = max(fade, 1.0 - edge.x * edge.y * edge.z);
  // Four filtered taps half a texel apart: soft edges without stair steps.
  vec2 t = vec2(uShadowParams.y * 0.5);
  float s = (texture(uShadowMap, vec3(sc.xy - t, sc.z)) + texture(uShadowMap, vec3(sc.xy + t, sc.z)) +
             texture(uShadowMap, vec3(sc.xy + vec2(t.x, -t.y), sc.z)) + texture(uShadowMap, vec3(sc.xy + vec2(-t.x, t.y), sc.z))) * 0.25;
  return mix(s, 1.0, fade);
}
#endif
void main() {
#if TEXTURED
  vec4 base = uColor * texture(uMainTex, vUv) * vColor;
#else
  vec4 base = uColor * vColor;
#endif
  vec3 col = base.rgb;
  vec3 toCam = uCameraPos - vWorldPos;
  float dist = length(toCam);
#if MODE != 2
  vec3 v = toCam / max(dist, 1e-4);
  vec3 n = normalize(vNormal);
  n = gl_FrontFacing ? n : -n;
  float ndl = max(dot(n, uSunDir), 0.0);
#if SHADOWS
  float shadow = sunShadow(dist);
#else
  float shadow = 1.0;
#endif
  ndl *= shadow;
  vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  vec3 light = amb + uSunColor * ndl;
#if POINTS
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 l = uPointPos[i].xyz - vWorldPos;
    float d = length(l);
    float att = clamp(1.0 - d / uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i].rgb * max(dot(n, l / max(d, 1e-4)), 0.0) * att * att;
  }
#endif
  col = base.rgb * light;
#if SPECULAR
  vec3 h = normalize(uSunDir + v);
  float nh = max(dot(n, h), 0.0);
  col += uSunColor * pow(nh, mix(6.0, 96.0, uGloss)) * uGloss * 0.35 * shadow;
#endif
#if MODE == 1
  float fres = 0.05 + 0.95 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
  vec3 env = skyColor(reflect(-v, n));
  col = mix(col, env, clamp(fres * 0.9, 0.0, 1.0)) + uSunColor * pow(nh, 420.0) * 1.6 * shadow;
#elif MODE == 3
  vec2 suv = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
  col = mix(col, texture(uReflection, suv).rgb, 0.82);
#endif
#endif
  col += uEmission.rgb * uEmission.a;
  float f = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0) * uFogColor.a;
  col = mix(col, uFogColor.rgb, f);
  fragColor = vec4(col, base.a);
}
)";

inline constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

inline constexpr const char* kSkyVertex = R"(
out vec2 vClip;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vClip = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vClip;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
void main() {
  vec4 far = uInvViewProj * vec4(vClip, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - uCameraPos);
  fragColor = vec4(skyColor(d), 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorldPos = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTexture;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
void main() {
  vec4 c = uColor * vColor;
  if (uHasTexture == 1) {
    c *= texture(uMainTex, vUv);
  } else {
    float r = length(vUv * 2.0 - 1.0);
    c.a *= smoothstep(1.0, 0.2, r);
  }
  float f = clamp((length(uCameraPos - vWorldPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0) * uFogColor.a;
  c.rgb = mix(c.rgb, uFogColor.rgb, f);
  if (c.a < 0.004) discard;
  fragColor = c;
}
)";

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aMask;
layout(location = 4) in float aKind;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vMask;
out vec2 vPos;
out float vKind;
void main() {
  vKind = aKind;
  vUv = aUv;
  vColor = aColor;
  vMask = aMask;
  vPos = aPosition.xy;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vMask;
in vec2 vPos;
in float vKind;
out vec4 fragColor;
uniform sampler2D uTex;
uniform sampler2D uFont;
void main() {
  vec4 c = vColor;
  if (vKind < 0.5) {
    c *= texture(uTex, vUv);
  } else if (vKind < 1.5) {
    float d = texture(uFont, vUv).a;
    float w = max(fwidth(d), 1e-3) * 0.75;
    c.a *= smoothstep(0.5 - w, 0.5 + w, d);
  }
  if (vMask.w > 0.0) {  // round mask: centre, radius
    float d = length(vPos - vMask.xy) - vMask.z;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  } else if (vMask.w < 0.0) {  // rectangular mask: centre, half width, minus half height
    vec2 q = abs(vPos - vMask.xy) - vec2(vMask.z, -vMask.w);
    c.a *= clamp(0.5 - max(q.x, q.y), 0.0, 1.0);
  }
  if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

}  // namespace gl_shaders
