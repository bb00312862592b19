// The OpenGL backend's frame: the context's fixed objects made as it starts; each frame begun with the
// scene pictures it needs, each camera's pass bound, cleared and drawn, the screen's UI drawn over the
// world once the window has its picture, and the pixels read back on request.
#include "platform/graphics/gl/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Texture.h"
#include "platform/graphics/gl/GlBackendImpl.h"

// Needs the GL context still current, since every delete is a GL call. GL ignores the name 0 in
// these deletes. The context is marked dead last, once the objects held here are gone.
GlBackend::~GlBackend() {
  GLuint programs[] = {sky_.id, sun_.id, particle_.id, depth_.id, upscale_.id};
  for (GLuint p : programs) glDeleteProgram(p);
  for (const GlProgram& p : lit_) {
    if (p.id) glDeleteProgram(p.id);
  }
  for (const GlProgram& p : ui_) {
    if (p.id) glDeleteProgram(p.id);
  }
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  scene_.Free(state_);
  GLuint buffers[] = {instanceBuffer_, shadowInstanceBuffer_, dynamicBuffer_, dynamicIndex_, uiBuffer_, uiIndex_};
  glDeleteBuffers(6, buffers);
  GLuint vaos[] = {dynamicVao_, uiVao_, emptyVao_};
  glDeleteVertexArrays(3, vaos);
  glDeleteTextures(1, &whiteTexture_);
  GlContext().alive = false;
}

// Returns false as soon as a program fails to build, before the generation is raised or the
// context marked alive. The buffers and vertex arrays are made only after that point.
bool GlBackend::Init() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string device = renderer ? renderer : "";
  software_ = IsCpuRenderer(device);
  Log::Info("OpenGL renderer: " + (device.empty() ? std::string("unknown") : device) +
            (software_ ? " (draws on the CPU)" : ""));
  if (!BuildPrograms()) return false;
  // Textures record the generation they were made in, and ReadPixels checks it through
  // GlContextCurrent before using a texture's framebuffer name, which means nothing in another
  // context.
  ++GlContext().generation;
  GlContext().alive = true;
  MakeContextObjects();
  SetSamplers();
  return true;
}

// Sets up one vertex array for dynamic geometry and one for UI, each with its own vertex and index
// buffer. The attribute numbers and component counts must agree with the shader inputs, and the
// offsets follow the vertex structs.
void GlBackend::MakeContextObjects() {
  glGenBuffers(1, &instanceBuffer_);
  glGenBuffers(1, &shadowInstanceBuffer_);
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicBuffer_);
  glGenBuffers(1, &dynamicIndex_);
  // The vertex array must be bound first: it records the index buffer binding, and each
  // glVertexAttribPointer captures the array buffer bound at that moment.
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIndex_);
  const GLsizei ds = sizeof(DynamicVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynamicVertex, color)));

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiBuffer_);
  glGenBuffers(1, &uiIndex_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndex_);
  const GLsizei us = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, mask)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, kind)));
  // Unbound so that a later index buffer binding does not replace the one recorded in uiVao_.
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps; with only level 0 uploaded the texture would be
  // incomplete and would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Puts the GL into a known state, then lets scene_ decide where this frame's screen passes draw:
// straight into the window, or into a picture that ResolveScene later copies there.
void GlBackend::BeginFrame(int width, int height) {
  if (beforeFrame_) beforeFrame_();
  // A window reported as 0 by 0 still gets a 1 by 1 viewport.
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
  stats_ = {};
  state_.Reset();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenWidth_, screenHeight_);
  // glClear obeys both the scissor box and the depth mask, so leftovers from the previous frame
  // would limit the clear below.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  GlScenePictures::Ask ask;
  ask.window = {screenWidth_, screenHeight_};
  ask.renderScale = RenderSettings::heldRenderScale();
  ask.windowDepth = windowDepth_;
  ask.frameBehind = RenderSettings::worldFrameBehind;
  ask.bgra = software_ && !gles_;
  switch (scene_.BeginFrame(ask, state_)) {
    case GlScenePictures::Shows::Passes:
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case GlScenePictures::Shows::ThisFrame:
      // The scene scaled up covers the whole window (even with no camera drawing), so the window is not
      // cleared. Nor is the picture here: the first screen pass clears it (a clear of its own would be a
      // separate piece of work for a software GL, done again by the pass).
      break;
    case GlScenePictures::Shows::LastFrame:
      // Last frame's picture goes to the window first: the GL's threads copy it while this frame's world
      // is handed to them, and then draw that while the UI is.
      ResolveScene();
      break;
  }
}

// Draws one camera in a fixed order: shadow map, occluders, opaque items, sky, blended items,
// dynamic geometry and world UI. Things that blend come after the sky so that it is already behind
// them.
void GlBackend::DrawPass(const RenderPass& pass) {
  ++stats_.passes;
  ++passSerial_;
  SendInstances(pass);
  DrawShadowMap(pass);
  glm::ivec2 size(0);
  // Bound after the shadow map, which has a framebuffer of its own. A target without a GL texture
  // drops the rest of the pass, though it is already counted in the stats.
  if (!BindPassTarget(pass, size)) return;
  BeginPass(pass, size);
  glm::mat4 viewProj = pass.projection * pass.view;
  DrawOccluders(pass, viewProj);
  DrawItems(pass.opaque, 0, pass, viewProj);
  if (pass.clearFlags == CameraClearFlags::Skybox) DrawSky(pass, viewProj);
  if (!pass.blended.empty()) {
    // The second argument is where these items' matrices begin in the instance buffer: with 10
    // opaque items, the first blended one uses matrix 10.
    DrawItems(pass.blended, pass.opaque.size(), pass, viewProj);
  }
  occlusionOn_ = false;
  DrawDynamic(pass, viewProj);
  for (const WorldUiDraw& ui : pass.worldUi) {
    if (ui.list) DrawUiList(*ui.list, ui.matrix, true);
  }
  state_.SetBlend(BlendMode::Opaque);
  // Undoes the counter-clockwise setting that a pass with invertCulling leaves behind.
  glFrontFace(GL_CW);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Uploads the model matrices of the whole pass at once, opaque first and then blended; DrawPass's
// offsets depend on that order. glBufferData replaces the whole store each pass, so matrices from
// an earlier pass are not kept.
void GlBackend::SendInstances(const RenderPass& pass) {
  instances_.clear();
  instances_.reserve(pass.opaque.size() + pass.blended.size());
  for (const auto& it : pass.opaque) instances_.push_back(it.model);
  for (const auto& it : pass.blended) instances_.push_back(it.model);
  if (!instances_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(glm::mat4)), instances_.data(),
                 GL_STREAM_DRAW);
  }
}

// Chooses between a render texture, the scene picture and the window, and reports the chosen one's
// pixel size, from which BeginPass works out the viewport.
bool GlBackend::BindPassTarget(const RenderPass& pass, glm::ivec2& size) {
  size = {screenWidth_, screenHeight_};
  if (pass.target) {
    GlTexture* g = TargetOf(pass.target);
    if (!g) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, g->framebuffer);
    size = {pass.target->width(), pass.target->height()};
  } else if (scene_.shows() != GlScenePictures::Shows::Passes) {
    // The first screen pass starts the picture from black, unless its own clear covers all of it.
    const bool clearsAll = pass.viewport == glm::vec4(0, 0, 1, 1) && (pass.clearFlags == CameraClearFlags::SolidColor ||
                                                                        pass.clearFlags == CameraClearFlags::Skybox);
    // A viewport of (0, 0, 0.5, 1) leaves half the picture untouched and a depth-only clear leaves
    // its colour, so neither counts as clearing all.
    scene_.BindForScreenPass(clearsAll);
    // The picture may be smaller than the window when a render scale is held, so the window's size
    // would give a wrong viewport.
    size = scene_.size();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return true;
}

void GlBackend::BeginPass(const RenderPass& pass, glm::ivec2 size) {
  const int w = size.x, h = size.y;
  // The viewport is given in fractions of the target: (0.5, 0, 0.5, 1) on 1280 by 720 becomes x
  // 640, y 0, 640 wide and 720 high. Width and height stay at least 1.
  viewport_ = glm::ivec4(static_cast<int>(pass.viewport.x * w), static_cast<int>(pass.viewport.y * h),
                         std::max(1, static_cast<int>(pass.viewport.z * w)), std::max(1, static_cast<int>(pass.viewport.w * h)));
  glViewport(viewport_.x, viewport_.y, viewport_.z, viewport_.w);
  // glClear ignores the viewport, so without the scissor one camera's clear would wipe the areas
  // of the others.
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport_.x, viewport_.y, viewport_.z, viewport_.w);
  glDepthMask(GL_TRUE);
  state_.ForgetBlend();
  state_.SetBlend(BlendMode::Opaque);
  GLbitfield clear = 0;
  if (pass.clearFlags == CameraClearFlags::SolidColor || pass.clearFlags == CameraClearFlags::Skybox) {
    const Color& b = pass.background;
    // A render texture keeps the background's alpha for whoever samples it; the screen is cleared
    // opaque.
    glClearColor(b.r, b.g, b.b, pass.target ? b.a : 1.0f);
    clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  } else if (pass.clearFlags == CameraClearFlags::Depth) {
    // Keeps the colour drawn by earlier cameras while letting this one draw over their depth.
    clear |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear) glClear(clear);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind clockwise seen from the front, which stays clockwise on screen.
  glFrontFace(pass.invertCulling ? GL_CCW : GL_CW);
}

void GlBackend::DrawScreenUi(const UiDrawList& list) {
  // The world must reach the window first, or the copy would cover the UI. The UI is then drawn at
  // full window resolution, whatever the scene's scale.
  ResolveScene();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenWidth_, screenHeight_);
  DrawUiList(list, list.matrix, false);
  glBindVertexArray(0);
}

void GlBackend::EndFrame() {
  // Covers a frame in which no screen UI was drawn. It also precedes the stats copy so that the
  // quad's draw call is counted.
  ResolveScene();
  scene_.EndFrame();
  lastStats_ = stats_;
  glBindVertexArray(0);
}

// Brings the scene picture to the window when scene_ has one to hand over. BeginFrame,
// DrawScreenUi, EndFrame and ReadPixels all call it, so it returns at once when there is nothing
// to hand over.
void GlBackend::ResolveScene() {
  const GlScenePictures::Hand hand = scene_.TakeHand();
  if (hand == GlScenePictures::Hand::Nothing) return;
  // The scissor would clip the clear and the blit as well as the quad.
  glDisable(GL_SCISSOR_TEST);
  if (hand == GlScenePictures::Hand::Black) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  if (software_) {
    // A quad that copies the scene's texels: a software GL draws it (into a window without depth) as
    // a plain copy, at a fraction of the cost of its blit, which shades every window pixel.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth_, screenHeight_);
    state_.UseProgram(upscale_.id);
    state_.BindTexture(0, scene_.shownTexture());
    state_.SetBlend(BlendMode::Opaque);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // No vertex buffer feeds this draw; the upscale program gets its four corners without
    // attributes, but a core profile still requires a bound vertex array.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
    // The scene is drawn into again next frame: it stays bound to no unit.
    state_.BindTexture(0, 0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.shownFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const glm::ivec2 size = scene_.size();
  // Stretches the picture over the whole window. GL_LINEAR is allowed because only colour is
  // copied; a depth blit would require GL_NEAREST.
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, screenWidth_, screenHeight_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the pixels top row first. When a target has no usable framebuffer in the current context
// it returns false and leaves the outputs untouched.
bool GlBackend::ReadPixels(const RenderTexture* target, int& width, int& height, std::vector<uint8_t>& rgba) {
  if (target) {
    auto* g = static_cast<GlTexture*>(target->native.get());
    if (!g || !g->framebuffer || !GlContextCurrent(g->generation)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, g->framebuffer);
    width = target->width();
    height = target->height();
  } else {
    // Without this a read before any UI was drawn could miss the world still waiting in the scene
    // picture.
    ResolveScene();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width = screenWidth_;
    height = screenHeight_;
  }
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // GL delivers the bottom row first, so rows are swapped: at height 3, output row 0 comes from
  // raw row 2.
  for (int y = 0; y < height; ++y) std::memcpy(&rgba[y * row], &raw[(height - 1 - y) * row], row);
  if (!target) {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
  }
  return true;
}

// Matches known software renderers by substring, since the driver adds details around the name. An
// empty string matches none and counts as a GPU.
bool IsCpuRenderer(const std::string& glRenderer) {
  return glRenderer.find("llvmpipe") != std::string::npos || glRenderer.find("softpipe") != std::string::npos ||
         glRenderer.find("SwiftShader") != std::string::npos;
}

std::unique_ptr<RenderBackend> CreateGlBackend(bool gles, bool windowDepth, std::function<void()> beforeFrame) {
  auto backend = std::make_unique<GlBackend>(gles, windowDepth, std::move(beforeFrame));
  // On failure the unique_ptr destroys the backend here, so its destructor runs while the caller's
  // context must still be current.
  if (!backend->Init()) return nullptr;
  return backend;
}
