#include "platform/graphics/gl/GlScenePictures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/graphics/gl/GlStateCache.h"

GlScenePictures::Shows GlScenePictures::BeginFrame(const Ask& ask, GlStateCache& state) {
  windowOwed_ = false;
  shows_ = Shows::Passes;
  const glm::ivec2 size(std::max(1, static_cast<int>(std::lround(static_cast<float>(ask.window.x) * ask.renderScale))),
                        std::max(1, static_cast<int>(std::lround(static_cast<float>(ask.window.y) * ask.renderScale))));
  const bool offscreen = !refused_ && (size.x < ask.window.x || size.y < ask.window.y || !ask.windowDepth);
  if (!offscreen) {
    Free(state);
    return shows_;
  }
  const int count = ask.frameBehind ? 2 : 1;
  if (size != size_ || count != count_) {
    Free(state);
    if (!Make(size, count, ask, state)) {
      Log::Warning(ask.windowDepth ? "Reduced render scale unavailable; drawing at the window's size"
                                   : "No offscreen scene for a window without depth: the world draws without depth");
      refused_ = true;
      Free(state);
      return shows_;
    }
  }
  shows_ = Shows::ThisFrame;
  if (count_ == 2) {
    drawing_ ^= 1;
    if (pictures_[drawing_ ^ 1].holds == Holds::World && !nextInStep_) shows_ = Shows::LastFrame;
  }
  pictures_[drawing_].holds = Holds::Nothing;
  windowOwed_ = true;
  return shows_;
}

bool GlScenePictures::Make(glm::ivec2 size, int count, const Ask& ask, GlStateCache& state) {
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // A software GL copies a BGRA picture to the window as a plain copy instead of shading every pixel;
  // asked for unsized with BGRA data, desktop GL keeps it in that order.
  // Doubled or copied as it is, every window pixel takes one scene pixel; other scales are filtered.
  const bool whole = size * 2 == ask.window || size == ask.window;
  const GLint filter = whole ? GL_NEAREST : GL_LINEAR;
  bool complete = true;
  for (int i = 0; i < count && complete; ++i) {
    Picture& p = pictures_[i];
    glGenFramebuffers(1, &p.framebuffer);
    glGenTextures(1, &p.colour);
    state.BindTexture(0, p.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, ask.bgra ? GL_RGBA : GL_RGBA8, size.x, size.y, 0, ask.bgra ? GL_BGRA : GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  count_ = count;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (complete) size_ = size;
  return complete;
}

void GlScenePictures::Free(GlStateCache& state) {
  for (Picture& p : pictures_) p.holds = Holds::Nothing;
  if (!count_) return;
  for (int i = 0; i < count_; ++i) {
    Picture& p = pictures_[i];
    state.ForgetTexture(p.colour);
    glDeleteFramebuffers(1, &p.framebuffer);
    glDeleteTextures(1, &p.colour);
    p.framebuffer = p.colour = 0;
  }
  glDeleteRenderbuffers(1, &depth_);
  depth_ = 0;
  count_ = 0;
  drawing_ = 0;
  size_ = {0, 0};
}

void GlScenePictures::BindForScreenPass(bool clearsAll) {
  Picture& p = pictures_[drawing_];
  glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
  if (p.holds == Holds::Nothing && !clearsAll) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Shown a frame behind, this picture reaches the window next frame.
  if (shows_ == Shows::ThisFrame) windowOwed_ = true;
  p.holds = Holds::World;
}

GlScenePictures::Hand GlScenePictures::TakeHand() {
  if (!windowOwed_) return Hand::Nothing;
  windowOwed_ = false;
  if (shows_ == Shows::ThisFrame && pictures_[drawing_].holds == Holds::Nothing) return Hand::Black;
  return Hand::Picture;
}

void GlScenePictures::EndFrame() {
  // A frame of screen passes is shown by the next one; a frame with none (or a camera drawn on its own
  // into a texture) leaves the next one to show its own picture.
  if (pictures_[drawing_].holds == Holds::World) nextInStep_ = false;
}
