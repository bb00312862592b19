// Shader sources of the OpenGL backend. Written in the GLES 3.0 subset; the backend prepends the version
// line of the context (GLSL 330 core on desktops, 300 es on phones).
#pragma once

namespace gl_shaders {

// The sky's colour without the sun's disc, for sky vertices and reflections worked out per vertex; the disc
// is a sharp spot and is drawn per pixel on its own, over the small patch of sky around it.
inline constexpr const char* kSkyGradient = R"(
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
vec3 skyGradient(vec3 d) {
  float y = d.y;
  vec3 c = y > 0.0 ? mix(uSkyHorizon, uSkyZenith, pow(clamp(y, 0.0, 1.0), 0.55))
                   : mix(uSkyHorizon, uSkyGround, pow(clamp(-y * 3.0, 0.0, 1.0), 0.7));
  float s = max(dot(d, uSunDir), 0.0);
  return c + uSunColor * (pow(s, 12.0) * 0.18);
}
)";

// After the gradient: the sun's disc, and the whole sky's colour in a world direction (what the car
// paint's clear coat reflects).
inline constexpr const char* kSkyFunction = R"(
vec3 sunDisc(float cosAngle) { return uSunColor * (pow(cosAngle, 600.0) * 2.0); }
vec3 skyColor(vec3 d) { return skyGradient(d) + sunDisc(max(dot(d, uSunDir), 0.0)); }
)";

// What both stages of the lit shader share: which of them works the sun and the colour out (see the
// lit shader below), the fog, and the ambient sky and point lights at a world point with normal n (the sun
// is added by the caller, which may shadow it).
inline constexpr const char* kLitCommon = R"(
#define SUN_PER_PIXEL (VERTEX_LIT && MODE != 2 && SHADOWS)
#define DONE_AT_CORNERS (VERTEX_LIT && !SHADOWS && !TEXTURED && MODE != 3 && MODE != 4)
uniform vec4 uFogColor;      // a = 1 with fog
uniform vec2 uFogRange;
// How far into the fog a point `dist` from the camera lies: 0 where it starts, 1 where it ends (not held).
float fogDepth(float dist) { return (dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3); }
// How much of the fog's colour covers a pixel that far into it.
float fogShare(float depth) { return clamp(depth, 0.0, 1.0) * uFogColor.a; }
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
#if POINTS
uniform int uPointCount;
uniform vec4 uPointPos[4];   // xyz, range
uniform vec4 uPointColor[4]; // rgb * intensity
#endif
vec3 ambientAndPoints(vec3 n, vec3 p) {
  vec3 light = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
#if POINTS
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 l = uPointPos[i].xyz - p;
    float d = length(l);
    float att = clamp(1.0 - d / uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i].rgb * max(dot(n, l / max(d, 1e-4)), 0.0) * att * att;
  }
#endif
  return light;
}
)";

// MODE (0 standard, 1 car paint, 2 unlit, 3 mirror, 4 building facade), PANES (a facade's windows: 0 for
// a map's view from above, which sees only roofs), SHADOWS, POINTS, TEXTURED, SPECULAR and VERTEX_LIT (0 or
// 1) and GLASS_COLOURS are defined for every variant. A vertex-lit variant
// works the light out at the corners and leaves the pixels little more than the fog: the game's surfaces
// are flat-shaded, so for them the sun comes out the same; highlights and the car paint's sky reflection
// come out softer. Without sun shadows nothing is left to darken the sun per pixel, so it is added to
// the colour at the corners too (SUN_PER_PIXEL 0), and the pixels interpolate one colour fewer. Lit per
// vertex, the distance into the fog comes from the corners as well (the city's big pieces are cut small
// enough for that); without shadows, a texture, a mirror or a facade's windows the whole colour is
// finished there and a pixel only adds the fog (DONE_AT_CORNERS).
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
uniform vec4 uColor;
out vec3 vWorldPos;
out vec2 vUv;
out vec4 vColor;             // vertex colour times the material's; lit already when vertex-lit (not facades)
#if VERTEX_LIT
uniform vec3 uCameraPos;
uniform float uGloss;
uniform vec4 uEmission;
out float vFog;              // how far into the fog, 0 at its start and 1 at its end (held there per pixel)
#if SUN_PER_PIXEL
out vec3 vSun;               // the sun's light, shadowed per pixel (times the colour unless a facade)
#endif
#if MODE == 4
out vec3 vLight;             // ambient and point light (and the sun unless per pixel), for the facade's colours
#endif
#if SPECULAR && !DONE_AT_CORNERS
out vec3 vSpecular;          // added over the colour; shadowed with the sun
#endif
#else
out vec3 vNormal;
#endif
#if MODE == 4
// The building's glass, picked from the palette by the vertex colour's alpha: the same at all three
// corners, so a pixel takes it without interpolating.
uniform vec3 uGlass[GLASS_COLOURS];
flat out vec3 vGlass;
#endif
#if defined(SHADOWS) && SHADOWS
uniform mat4 uShadowMatrix;  // world to shadow-map texture space
out vec3 vShadowCoord;       // affine in the world position, so interpolating it is exact
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 wp = model * vec4(aPosition, 1.0);
  vWorldPos = wp.xyz;
  // The cofactor matrix turns normals like the inverse transpose, up to a scale normalised away; the
  // determinant's sign keeps mirrored objects' normals outward.
  mat3 m = mat3(model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 normal = normalize(cof * aNormal * sign(dot(m[0], cof[0])));
#if defined(SHADOWS) && SHADOWS
  // Lifted a little along the normal, against acne on surfaces facing the sun.
  vShadowCoord = (uShadowMatrix * vec4(wp.xyz + normal * 0.04, 1.0)).xyz;
#endif
  vUv = aUv;
  vColor = aColor * uColor;
#if MODE == 4
  vGlass = uGlass[clamp(int(vColor.a * float(GLASS_COLOURS - 1) + 0.5), 0, GLASS_COLOURS - 1)];
#endif
#if VERTEX_LIT
#if MODE != 2
#if !SUN_PER_PIXEL
  vec3 vSun;
#endif
  vec3 v = normalize(uCameraPos - wp.xyz);
  float ndl = max(dot(normal, uSunDir), 0.0);
  vec3 ambient = ambientAndPoints(normal, wp.xyz);
#if MODE == 4
  vLight = ambient;
  vSun = uSunColor * ndl;
#if !SUN_PER_PIXEL
  vLight += vSun;
#endif
#else
  vec3 colour = vColor.rgb;
  vColor.rgb = colour * ambient;
  vSun = colour * uSunColor * ndl;
#if !SUN_PER_PIXEL
  vColor.rgb += vSun;
#endif
#endif
#endif
#if SPECULAR
#if DONE_AT_CORNERS
  vec3 vSpecular;
#endif
  vec3 h = normalize(uSunDir + v);
  float nh = max(dot(normal, h), 0.0);
  vSpecular = uSunColor * pow(nh, mix(6.0, 96.0, uGloss)) * uGloss * 0.35;
#if MODE == 1
  // The clear coat: the sky by Fresnel's law over the paint, and the sun's sharp glint.
  float fres = clamp((0.05 + 0.95 * pow(1.0 - max(dot(normal, v), 0.0), 5.0)) * 0.9, 0.0, 1.0);
  vColor.rgb *= 1.0 - fres;
  vSun *= 1.0 - fres;
  vSpecular = vSpecular * (1.0 - fres) + skyGradient(reflect(-v, normal)) * fres + uSunColor * pow(nh, 420.0) * 1.6;
#endif
#endif
  // Linear in the distance, so interpolated it is the pixel's own but for the bend of a piece's face.
  vFog = fogDepth(length(uCameraPos - wp.xyz));
#if DONE_AT_CORNERS
  vColor.rgb += uEmission.rgb * uEmission.a;
#if SPECULAR
  vColor.rgb += vSpecular;
#endif
#endif
#else
  vNormal = normal;
#endif
  gl_Position = uViewProj * wp;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorldPos;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform vec4 uEmission;      // rgb, a = 1 when the emission keyword is on
uniform float uGloss;
uniform vec3 uCameraPos;
#if VERTEX_LIT
in float vFog;
#if SUN_PER_PIXEL
in vec3 vSun;
#endif
#if MODE == 4
in vec3 vLight;
#endif
#if SPECULAR && !DONE_AT_CORNERS
in vec3 vSpecular;
#endif
#else
in vec3 vNormal;
#endif
#if MODE == 3
uniform sampler2D uReflection;
uniform vec4 uViewport;      // x, y, width, height in pixels
#endif
#if MODE == 4
// A building's walls: uv.x counts window bays along a facade (the integer part also tells buildings
// apart), uv.y floors up from the street; faces with a negative uv.y are plain walls and roofs. The vertex
// colour's alpha picks the building's glass from the palette (at the corners).
flat in vec3 vGlass;
// How much of the pixel's footprint [x - w, x + w] lies inside the pane [a, b] of each repeat: the
// exact box-filtered pulse, so panes far away blend into the wall instead of shimmering.
float paneCover(float x, float w, float a, float b) {
  float r = fract(x);  // near zero first, so the footprint's ends keep their precision far along a facade
  vec2 e = vec2(r - w, r + w);
  vec2 f = floor(e) * (b - a) + clamp(fract(e) - a, 0.0, b - a);
  return (f.y - f.x) / (2.0 * w);
}
// A pane's number in [0, 1), scattered from its cell by products alone (no sine, which is dear where
// the pixels are shaded on the CPU).
float paneHash(vec2 cell) {
  vec2 p = fract(cell * vec2(0.3183099, 0.3678794) + vec2(0.71, 0.113)) * 17.0;
  return fract(p.x * p.y * (p.x + p.y));
}
// One path for every pixel (the shading is done for all of a block's pixels whichever way each goes):
// plain walls and roofs take no pane, the street floor one dark shop-front band the whole width of the
// facade, the floors above a pane per bay, some of them lit.
vec3 facadeColor(vec3 wall) {
#if !PANES
  return wall;  // seen from above: roofs alone
#endif
  vec3 glass = vGlass;
  vec2 w = max(fwidth(vUv) * 0.5, vec2(1e-4));
  bool street = vUv.y < 1.0;
  float across = street ? 1.0 : paneCover(vUv.x, w.x, 0.28, 0.72);
  float up = paneCover(vUv.y, w.y, street ? 0.12 : 0.25, 0.8);
  float lit = paneHash(floor(vUv));
  vec3 pane = street ? glass * 0.55 : (lit > 0.9 ? vec3(0.95, 0.85, 0.55) : glass * (0.8 + 0.35 * lit));
  return mix(wall, pane, vUv.y < 0.0 ? 0.0 : across * up);
}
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
#if DONE_AT_CORNERS
  fragColor = vec4(mix(vColor.rgb, uFogColor.rgb, fogShare(vFog)), vColor.a);
#else
#if TEXTURED
  vec4 tex = texture(uMainTex, vUv);
#else
  vec4 tex = vec4(1.0);
#endif
  vec4 base = vColor * tex;
#if MODE == 4
  base.rgb = facadeColor(base.rgb);
  base.a = 1.0;
#endif
  vec3 col = base.rgb;
  vec3 toCam = uCameraPos - vWorldPos;
  float dist = length(toCam);
#if MODE != 2
#if SHADOWS
  float shadow = sunShadow(dist);
#else
  float shadow = 1.0;
#endif
#if VERTEX_LIT && SUN_PER_PIXEL
#if MODE == 4
  col = base.rgb * (vLight + vSun * shadow);
#else
  col = base.rgb + tex.rgb * vSun * shadow;
#endif
#elif VERTEX_LIT
  // The sun is in the colour already (times the texture, as the ambient light is).
#if MODE == 4
  col = base.rgb * vLight;
#else
  col = base.rgb;
#endif
#if SPECULAR
  col += vSpecular * shadow;
#endif
#else
  vec3 v = toCam / max(dist, 1e-4);
  vec3 n = normalize(vNormal);
  n = gl_FrontFacing ? n : -n;
  float ndl = max(dot(n, uSunDir), 0.0) * shadow;
  col = base.rgb * (ambientAndPoints(n, vWorldPos) + uSunColor * ndl);
#if SPECULAR
  vec3 h = normalize(uSunDir + v);
  float nh = max(dot(n, h), 0.0);
  col += uSunColor * pow(nh, mix(6.0, 96.0, uGloss)) * uGloss * 0.35 * shadow;
#endif
#if MODE == 1
  float fres = 0.05 + 0.95 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
  vec3 env = skyColor(reflect(-v, n));
  col = mix(col, env, clamp(fres * 0.9, 0.0, 1.0)) + uSunColor * pow(nh, 420.0) * 1.6 * shadow;
#endif
#endif
#if MODE == 3
  vec2 suv = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
  col = mix(col, texture(uReflection, suv).rgb, 0.82);
#endif
#endif
  col += uEmission.rgb * uEmission.a;
#if VERTEX_LIT
  float f = fogShare(vFog);
#else
  float f = fogShare(fogDepth(dist));
#endif
  col = mix(col, uFogColor.rgb, f);
  fragColor = vec4(col, base.a);
#endif
}
)";

// The world drawn at a reduced scale, scaled up to the window: a window-sized quad that only copies the
// scene's texels, the form a software GL draws as a plain copy.
inline constexpr const char* kUpscaleVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUpscaleFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
void main() { fragColor = texture(uScene, vUv); }
)";

inline constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky: a grid over the screen at the far plane whose corners take the sky's gradient, so the pixels
// only blend between them; drawn after the opaque world, where nothing covers it.
inline constexpr int kSkyColumns = 12;
inline constexpr int kSkyRows = 24;
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vSky;
void main() {
  int quad = gl_VertexID / 6, corner = gl_VertexID - quad * 6;
  int column = quad % SKY_COLUMNS, row = quad / SKY_COLUMNS;
  // Two triangles a cell: corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(column + dx) / float(SKY_COLUMNS), float(row + dy) / float(SKY_ROWS)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vSky = skyGradient(normalize(far.xyz / far.w - uCameraPos));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vSky;
out vec4 fragColor;
void main() { fragColor = vec4(vSky, 1.0); }
)";

// The sun's disc, added over the sky on a patch of the screen around it.
inline constexpr const char* kSunVertex = R"(
uniform vec4 uSunRect;  // centre and half size, in clip space
out vec2 vClip;
void main() {
  int c = gl_VertexID;
  vec2 corner = vec2((c == 1 || c == 2 || c == 4) ? 1.0 : -1.0, (c == 2 || c == 4 || c == 5) ? 1.0 : -1.0);
  vClip = uSunRect.xy + corner * uSunRect.zw;
  gl_Position = vec4(vClip, 1.0, 1.0);
}
)";

inline constexpr const char* kSunFragment = R"(
in vec2 vClip;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
void main() {
  vec4 far = uInvViewProj * vec4(vClip, 1.0, 1.0);
  fragColor = vec4(sunDisc(max(dot(normalize(far.xyz / far.w - uCameraPos), uSunDir), 0.0)), 1.0);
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
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vMask;
out vec2 vPos;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMask = aMask;
  vPos = aPosition.xy;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// One variant per kind of UI triangle (UI_KIND 0 sprite texture, 1 font distance field, 2 plain colour)
// and mask (UI_MASK 0 none, 1 round, 2 rectangular): a GL that shades on the CPU works out every branch of
// a shader for every pixel, so one shader for all kinds would pay for both lookups and the masks everywhere.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vMask;
in vec2 vPos;
out vec4 fragColor;
uniform sampler2D uTex;
uniform sampler2D uFont;
void main() {
  vec4 c = vColor;
#if UI_KIND == 0
  c *= texture(uTex, vUv);
#elif UI_KIND == 1
  float d = texture(uFont, vUv).a;
  float w = max(fwidth(d), 1e-3) * 0.75;
  c.a *= smoothstep(0.5 - w, 0.5 + w, d);
#endif
#if UI_MASK == 1
  // centre, radius
  float r = length(vPos - vMask.xy) - vMask.z;
  c.a *= clamp(0.5 - r, 0.0, 1.0);
#elif UI_MASK == 2
  // centre, half width, minus half height
  vec2 q = abs(vPos - vMask.xy) - vec2(vMask.z, -vMask.w);
  c.a *= clamp(0.5 - max(q.x, q.y), 0.0, 1.0);
#endif
  if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

}  // namespace gl_shaders
