// What the GL has bound (the program, the textures of units 0..3, the blend mode), so that binding what
// is bound already is skipped. Every real switch counts in the frame's stats.
// Private to the GL backend.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <iterator>

#include "platform/graphics/Material.h"
#include "platform/graphics/RenderBackend.h"

class GlStateCache {
 public:
  explicit GlStateCache(RenderStats& stats) : stats_(stats) {}

  /// Forgets everything, as a frame begins: the next bind of each kind goes to the GL.
  void Reset() {
    program_ = 0;
    std::fill(std::begin(textures_), std::end(textures_), 0u);
    blend_ = -1;
  }

  void UseProgram(GLuint program) {
    if (program_ == program) return;
    glUseProgram(program);
    program_ = program;
    ++stats_.stateChanges;
  }
  /// Notes a program made current without the cache (just after it was built).
  void ProgramUsed(GLuint program) { program_ = program; }

  /// Binds `texture` on `unit` (0..3); unit 0 stays the active one.
  void BindTexture(int unit, GLuint texture) {
    if (textures_[unit] == texture) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    textures_[unit] = texture;
    ++stats_.stateChanges;
    if (unit != 0) glActiveTexture(GL_TEXTURE0);
  }
  /// A texture about to be deleted: no unit is taken to hold it any more.
  void ForgetTexture(GLuint texture) {
    for (GLuint& bound : textures_) {
      if (bound == texture) bound = 0;
    }
  }

  /// Opaque writes depth and does not blend; the others blend and leave depth as it is.
  void SetBlend(BlendMode mode) {
    int m = static_cast<int>(mode);
    if (blend_ == m) return;
    blend_ = m;
    ++stats_.stateChanges;
    if (mode == BlendMode::Opaque) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (mode == BlendMode::Additive) {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
  }
  /// Blending or the depth mask was set without the cache: the next SetBlend goes to the GL.
  void ForgetBlend() { blend_ = -1; }

 private:
  RenderStats& stats_;
  GLuint program_ = 0;
  GLuint textures_[4] = {0, 0, 0, 0};
  int blend_ = -1;
};
