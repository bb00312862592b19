// The backend's programs: compiled from the shader sources under the context's version line, the lit
// shader's variants built as materials first need them, and the uniforms a pass and a material set.
#include <algorithm>
#include <array>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/gl/GlBackendImpl.h"
#include "platform/graphics/gl/GlShaders.h"

namespace {

// Below this gloss a material's highlight is too faint to be worth its cost per pixel.
constexpr float kMatteGloss = 0.35f;

/// What the lit vertex stage (and the shadow pass, which shares it) is compiled after.
std::string LitVertexPrelude() { return std::string(gl_shaders::kSkyGradient) + gl_shaders::kLitCommon; }

GLuint Compile(GLenum type, const std::string& source) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("Shader compile failed: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool GlBackend::Build(GlProgram& p, const std::string& vsPrelude, const char* vs, const std::string& fsPrelude, const char* fs,
                      const std::string& defines) {
  std::string header =
      (gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n") + defines;
  GLuint v = Compile(GL_VERTEX_SHADER, header + vsPrelude + vs);
  GLuint f = Compile(GL_FRAGMENT_SHADER, header + fsPrelude + fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    Log::Error(std::string("Shader link failed: ") + log);
    return false;
  }
  return true;
}

bool GlBackend::BuildPrograms() {
  const std::string skyDefines = "#define SKY_COLUMNS " + std::to_string(gl_shaders::kSkyColumns) + "\n#define SKY_ROWS " +
                                 std::to_string(gl_shaders::kSkyRows) + "\n";
  const std::string depthDefines =
      "#define MODE 2\n#define SHADOWS 0\n#define POINTS 0\n#define TEXTURED 0\n#define SPECULAR 0\n#define VERTEX_LIT 0\n";
  const std::string skyPrelude = std::string(gl_shaders::kSkyGradient) + gl_shaders::kSkyFunction;
  for (int v = 0; v < kUiVariants; ++v) {
    const std::string uiDefines =
        "#define UI_KIND " + std::to_string(v / kUiMasks) + "\n#define UI_MASK " + std::to_string(v % kUiMasks) + "\n";
    if (!Build(ui_[v], "", gl_shaders::kUiVertex, "", gl_shaders::kUiFragment, uiDefines)) return false;
  }
  return LitVariant(0, false, false, true, true, false) &&
         Build(sky_, gl_shaders::kSkyGradient, gl_shaders::kSkyVertex, "", gl_shaders::kSkyFragment, skyDefines) &&
         Build(sun_, "", gl_shaders::kSunVertex, skyPrelude, gl_shaders::kSunFragment) &&
         Build(particle_, "", gl_shaders::kParticleVertex, "", gl_shaders::kParticleFragment) &&
         Build(depth_, LitVertexPrelude(), gl_shaders::kLitVertex, "", gl_shaders::kDepthFragment, depthDefines) &&
         Build(upscale_, "", gl_shaders::kUpscaleVertex, "", gl_shaders::kUpscaleFragment);
}

void GlBackend::SetSamplers() {
  // Samplers: 0 main texture, 1 reflection.
  glUseProgram(particle_.id);
  glUniform1i(particle_.Loc("uMainTex"), 0);
  for (const GlProgram& ui : ui_) {
    glUseProgram(ui.id);
    glUniform1i(ui.Loc("uTex"), 0);
    glUniform1i(ui.Loc("uFont"), 2);
  }
  glUseProgram(upscale_.id);
  glUniform1i(upscale_.Loc("uScene"), 0);
  glUseProgram(0);
}

GlProgram* GlBackend::UseLit(const Material& m, const RenderPass& pass, const glm::mat4& viewProj) {
  int mode = 0;
  switch (m.shader().kind()) {
    case ShaderKind::CarPaint: mode = 1; break;
    case ShaderKind::Unlit: mode = 2; break;
    case ShaderKind::Mirror: mode = 3; break;
    case ShaderKind::Facade: mode = 4; break;
    default: mode = 0;
  }
  // From straight above a building shows only its roof, which has no windows: its panes are not worked out.
  if (mode == 4 && pass.fromAbove) mode = 5;
  const bool shadows = shadowsOn_ && mode != 2;
  bool points = false;
  if (pass.pixelLights && mode != 2) {
    for (const auto& l : pass.lights) points = points || !l.directional;
  }
  const float gloss = m.GetFloat("_Glossiness", mode == 1 ? 0.8f : 0.15f);
  const bool specular = mode == 1 || (mode != 2 && gloss >= kMatteGloss);
  GlProgram* variant =
      LitVariant(mode, shadows, points, m.mainTexture() != nullptr, specular, !RenderSettings::pixelLighting && mode != 2);
  if (!variant) return nullptr;
  GlProgram& p = *variant;
  state_.UseProgram(p.id);
  if (p.framePass != passSerial_) {
    p.framePass = passSerial_;
    SetFrameUniforms(p, pass, viewProj);
  }
  return &p;
}

GlProgram* GlBackend::LitVariant(int mode, bool shadows, bool points, bool textured, bool specular, bool vertexLit) {
  const int index =
      ((((mode * 2 + (shadows ? 1 : 0)) * 2 + (points ? 1 : 0)) * 2 + (textured ? 1 : 0)) * 2 + (specular ? 1 : 0)) * 2 +
      (vertexLit ? 1 : 0);
  GlProgram& p = lit_[index];
  if (!p.id) {
    if (litFailed_[index]) return nullptr;
    const std::string defines = "#define MODE " + std::to_string(std::min(mode, 4)) +
                                "\n#define PANES " + (mode == 5 ? "0" : "1") + "\n#define SHADOWS " + (shadows ? "1" : "0") +
                                "\n#define POINTS " + (points ? "1" : "0") +
                                "\n#define TEXTURED " + (textured ? "1" : "0") +
                                "\n#define SPECULAR " + (specular ? "1" : "0") +
                                "\n#define VERTEX_LIT " + (vertexLit ? "1" : "0") +
                                "\n#define GLASS_COLOURS " + std::to_string(kFacadeGlassColours) + "\n";
    const std::string fsPrelude = std::string(gl_shaders::kSkyGradient) + gl_shaders::kSkyFunction + gl_shaders::kLitCommon;
    if (!Build(p, LitVertexPrelude(), gl_shaders::kLitVertex, fsPrelude, gl_shaders::kLitFragment, defines)) {
      litFailed_[index] = true;
      if (p.id) glDeleteProgram(p.id);
      p.id = 0;
      return nullptr;
    }
    glUseProgram(p.id);
    glUniform1i(p.Loc("uMainTex"), 0);
    glUniform1i(p.Loc("uReflection"), 1);
    glUniform1i(p.Loc("uShadowMap"), 3);
    state_.ProgramUsed(p.id);
  }
  return &p;
}

void GlBackend::SetFrameUniforms(const GlProgram& p, const RenderPass& pass, const glm::mat4& viewProj) {
  static const Environment defaults;
  const Environment& env = pass.environment ? *pass.environment : defaults;
  glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(p.Loc("uCameraPos"), 1, glm::value_ptr(pass.cameraPosition));
  auto rgb = [](const Color& c) { return glm::vec3(c.r, c.g, c.b); };
  glm::vec3 sunDir(0.3f, 0.8f, 0.5f), sunColor(0.0f);
  std::vector<const LightData*> points;
  bool haveSun = false;
  for (const auto& l : pass.lights) {
    if (l.directional && !haveSun) {
      haveSun = true;
      sunDir = -glm::normalize(l.direction);
      sunColor = rgb(l.color) * l.intensity;
    } else if (!l.directional && pass.pixelLights && points.size() < 4) {
      points.push_back(&l);
    }
  }
  glUniform3fv(p.Loc("uSunDir"), 1, glm::value_ptr(glm::normalize(sunDir)));
  glUniform3fv(p.Loc("uSunColor"), 1, glm::value_ptr(sunColor));
  glUniform3fv(p.Loc("uSkyZenith"), 1, glm::value_ptr(rgb(env.skyZenith)));
  glUniform3fv(p.Loc("uSkyHorizon"), 1, glm::value_ptr(rgb(env.skyHorizon)));
  glUniform3fv(p.Loc("uSkyGround"), 1, glm::value_ptr(rgb(env.skyGround)));
  glUniform3fv(p.Loc("uAmbSky"), 1, glm::value_ptr(rgb(env.ambientSky)));
  glUniform3fv(p.Loc("uAmbGround"), 1, glm::value_ptr(rgb(env.ambientGround)));
  glUniform4f(p.Loc("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b, env.fog ? 1.0f : 0.0f);
  glUniform2f(p.Loc("uFogRange"), env.fogStart, env.fogEnd);
  glm::vec4 pos[4]{}, col[4]{};
  for (size_t i = 0; i < points.size(); ++i) {
    pos[i] = glm::vec4(points[i]->position, std::max(points[i]->range, 0.01f));
    col[i] = glm::vec4(rgb(points[i]->color) * points[i]->intensity, 1.0f);
  }
  glUniform1i(p.Loc("uPointCount"), static_cast<GLint>(points.size()));
  glUniform4fv(p.Loc("uPointPos"), 4, glm::value_ptr(pos[0]));
  glUniform4fv(p.Loc("uPointColor"), 4, glm::value_ptr(col[0]));
  glUniformMatrix4fv(p.Loc("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
  glUniform4f(p.Loc("uShadowParams"), shadowsOn_ ? 1.0f : 0.0f, 1.0f / static_cast<float>(std::max(shadowSize_, 1)),
              pass.shadowDistance * 0.75f, pass.shadowDistance);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0);
  glUniform4f(p.Loc("uViewport"), static_cast<float>(viewport_.x), static_cast<float>(viewport_.y),
              static_cast<float>(viewport_.z), static_cast<float>(viewport_.w));
}

void GlBackend::SetMaterialUniforms(const GlProgram& p, const Material& m, const RenderPass&) {
  Color c = m.color();
  glUniform4f(p.Loc("uColor"), c.r, c.g, c.b, c.a);
  Color e = m.GetColor("_EmissionColor");
  glUniform4f(p.Loc("uEmission"), e.r, e.g, e.b, m.IsKeywordEnabled("_EMISSION") ? 1.0f : 0.0f);
  const bool mirror = m.shader().kind() == ShaderKind::Mirror;
  glUniform1f(p.Loc("uGloss"), m.GetFloat("_Glossiness", m.shader().kind() == ShaderKind::CarPaint ? 0.8f : 0.15f));
  state_.BindTexture(0, TextureOf(m.mainTexture().get()));
  if (mirror) state_.BindTexture(1, TextureOf(m.GetTexture("_ReflectionTex").get()));
  if (m.shader().kind() == ShaderKind::Facade) {
    static const std::array<std::string, kFacadeGlassColours> names = [] {
      std::array<std::string, kFacadeGlassColours> n;
      for (int i = 0; i < kFacadeGlassColours; ++i) n[static_cast<size_t>(i)] = "_Glass" + std::to_string(i);
      return n;
    }();
    glm::vec3 glass[kFacadeGlassColours];
    for (int i = 0; i < kFacadeGlassColours; ++i) {
      const Color g = m.GetColor(names[static_cast<size_t>(i)]);
      glass[i] = glm::vec3(g.r, g.g, g.b);
    }
    glUniform3fv(p.Loc("uGlass"), kFacadeGlassColours, glm::value_ptr(glass[0]));
  }
}
