// Meshes, textures and render targets as the GL holds them, kept in the owning CPU object's `native` slot
// and made again when the CPU object changes or outlives the context that made them.
// Private to the GL backend.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/graphics/gl/MeshCells.h"

// GPU objects are freed through the owning CPU object's `native` slot. Deleting needs the context that made
// them: once that backend is gone (a window closed, a context lost), the deleters leave the objects to die
// with it, and objects that outlived it (cached fonts and sprites) are made again in the next context.
struct GlContextState {
  uint64_t generation = 0;  // of the live backend's context
  bool alive = false;
};
GlContextState& GlContext();
/// Whether objects made in context `generation` belong to the live one.
bool GlContextCurrent(uint64_t generation);

struct GlMesh {
  GLuint vao = 0;
  std::vector<MeshCell> cells;  // empty: drawn whole
  bool hasNormals = false, hasUv = false, hasColors = false;
  GLuint buffers[2] = {0, 0};  // vertices (interleaved), indices
  GLsizei indexCount = 0;
  uint64_t version = 0;
  uint64_t generation = GlContext().generation;
  ~GlMesh();
};

/// A texture, or a render target: its texture with a framebuffer and, when it asks for one, a depth buffer.
struct GlTexture {
  GLuint texture = 0;
  GLuint framebuffer = 0;
  GLuint depth = 0;
  uint64_t version = 0;
  uint64_t generation = GlContext().generation;
  ~GlTexture();
};

/// Points attributes 4..7 of the bound vertex array (a model matrix for each instance) at the matrices
/// from instance `first` on in the bound array buffer.
inline void PointInstanceMatrices(size_t first) {
  const size_t offset = first * sizeof(glm::mat4);
  for (int k = 0; k < 4; ++k) {
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<void*>(offset + k * sizeof(glm::vec4)));
  }
}

/// Uploads go through a unit of their own, so resolving one texture never unbinds another.
/// Unit 7 stays active until EndUpload.
inline void BindForUpload(GLuint tex) {
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, tex);
}
inline void EndUpload() { glActiveTexture(GL_TEXTURE0); }
