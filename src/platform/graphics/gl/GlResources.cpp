// Meshes, textures and render targets on the GPU: made on first use, sent again when their CPU object
// changes, made anew in a new context.
#include "platform/graphics/gl/GlResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Texture.h"
#include "platform/graphics/gl/GlBackendImpl.h"

GlContextState& GlContext() {
  static GlContextState state;
  return state;
}

bool GlContextCurrent(uint64_t generation) { return GlContext().alive && GlContext().generation == generation; }

GlMesh::~GlMesh() {
  if (!GlContextCurrent(generation)) return;
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vao);
}

GlTexture::~GlTexture() {
  if (!GlContextCurrent(generation)) return;
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (depth) glDeleteRenderbuffers(1, &depth);
  glDeleteTextures(1, &texture);
}

namespace {

// One interleaved buffer: position as floats, the normal in 10-bit signed parts, uv as floats, the colour
// in bytes when it lies in 0..1 (as floats otherwise): 28 bytes a vertex instead of 48.
struct VertexLayout {
  size_t count = 0;  // vertices
  bool hasNormals = false, hasUv = false, hasColors = false;
  bool byteColors = true;
  size_t normalAt = 12, uvAt = 12, colorAt = 12, stride = 12;  // bytes
};

VertexLayout LayoutOf(const Mesh& mesh) {
  VertexLayout l;
  const size_t n = mesh.vertices.size();
  l.count = n;
  l.hasNormals = mesh.normals.size() == n && n > 0;
  l.hasUv = mesh.uv.size() == n && n > 0;
  l.hasColors = mesh.colors.size() == n && n > 0;
  for (const glm::vec4& c : mesh.colors) {
    l.byteColors = l.byteColors && glm::all(glm::greaterThanEqual(c, glm::vec4(0.0f))) &&
                   glm::all(glm::lessThanEqual(c, glm::vec4(1.0f)));
  }
  l.uvAt = l.hasNormals ? 16 : 12;
  l.colorAt = l.uvAt + (l.hasUv ? 8 : 0);
  l.stride = l.colorAt + (l.hasColors ? (l.byteColors ? 4 : 16) : 0);
  return l;
}

std::vector<uint8_t> PackVertices(const Mesh& mesh, const VertexLayout& l) {
  std::vector<uint8_t> packed(l.count * l.stride);
  auto snorm10 = [](float v) {
    return static_cast<uint32_t>(static_cast<int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f)) & 0x3ff);
  };
  for (size_t v = 0; v < l.count; ++v) {
    uint8_t* out = packed.data() + v * l.stride;
    std::memcpy(out, &mesh.vertices[v], 12);
    if (l.hasNormals) {
      glm::vec3 nv = mesh.normals[v];
      const float len = glm::length(nv);
      nv = len > 1e-12f ? nv / len : glm::vec3(0, 1, 0);
      const uint32_t word = snorm10(nv.x) | (snorm10(nv.y) << 10) | (snorm10(nv.z) << 20);
      std::memcpy(out + l.normalAt, &word, 4);
    }
    if (l.hasUv) std::memcpy(out + l.uvAt, &mesh.uv[v], 8);
    if (l.hasColors && l.byteColors) {
      for (int k = 0; k < 4; ++k) out[l.colorAt + k] = static_cast<uint8_t>(std::lround(mesh.colors[v][k] * 255.0f));
    } else if (l.hasColors) {
      std::memcpy(out + l.colorAt, &mesh.colors[v], 16);
    }
  }
  return packed;
}

/// Points the bound vertex array's attributes 0..3 (position, normal, uv, colour) into the bound buffer;
/// those the mesh lacks are switched off and come from the constant values set before drawing.
void PointVertexAttributes(const VertexLayout& l) {
  const auto gs = static_cast<GLsizei>(l.stride);
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  if (l.count > 0) {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, gs, at(0));
  } else {
    glDisableVertexAttribArray(0);
  }
  if (l.hasNormals) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, gs, at(l.normalAt));
  } else {
    glDisableVertexAttribArray(1);
  }
  if (l.hasUv) {
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, gs, at(l.uvAt));
  } else {
    glDisableVertexAttribArray(2);
  }
  if (l.hasColors) {
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, l.byteColors ? GL_UNSIGNED_BYTE : GL_FLOAT, l.byteColors ? GL_TRUE : GL_FALSE, gs,
                          at(l.colorAt));
  } else {
    glDisableVertexAttribArray(3);
  }
}

/// The mesh's GPU side, made (with its vertex array and buffers) if it has none in this context.
GlMesh& MeshOnGpu(const Mesh& mesh) {
  auto* gm = static_cast<GlMesh*>(mesh.native.get());
  if (gm && !GlContextCurrent(gm->generation)) gm = nullptr;  // made by an earlier context
  if (!gm) {
    auto owned = std::make_shared<GlMesh>();
    gm = owned.get();
    glGenVertexArrays(1, &gm->vao);
    glGenBuffers(2, gm->buffers);
    mesh.native = owned;
  }
  return *gm;
}

/// Sends the indices, sorted into cells for a big mesh, into the bound vertex array's index buffer.
void SendIndices(GlMesh& gm, const Mesh& mesh) {
  const std::vector<uint32_t> cellIndices = SortIntoCells(mesh, gm.cells);
  const std::vector<uint32_t>& indices = gm.cells.empty() ? mesh.indices : cellIndices;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  gm.indexCount = static_cast<GLsizei>(mesh.indices.size());
}

}  // namespace

GlMesh* GlBackend::Upload(const Mesh& mesh) {
  GlMesh& gm = MeshOnGpu(mesh);
  if (gm.version == mesh.version()) return &gm;
  gm.version = mesh.version();
  if (mesh.released()) {
    // Its arrays were dropped after an earlier upload: nothing is left to send again.
    Log::Warning("Mesh no longer readable, not drawn again: " + mesh.name);
    gm.indexCount = 0;
    gm.cells.clear();
    return &gm;
  }
  glBindVertexArray(gm.vao);
  const VertexLayout layout = LayoutOf(mesh);
  gm.hasNormals = layout.hasNormals;
  gm.hasUv = layout.hasUv;
  gm.hasColors = layout.hasColors;
  const std::vector<uint8_t> packed = PackVertices(mesh, layout);
  glBindBuffer(GL_ARRAY_BUFFER, gm.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size()), packed.data(), GL_STATIC_DRAW);
  PointVertexAttributes(layout);
  SendIndices(gm, mesh);
  // Instance matrices (attributes 4..7) come from the instance buffer; their offsets are set per batch.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribDivisor(4 + i, 1);
  }
  glBindVertexArray(0);
  // A mesh that stays as built lives on the GPU alone from now on.
  if (!mesh.keepReadable) const_cast<Mesh&>(mesh).ReleaseArrays();
  return &gm;
}

GLuint GlBackend::TextureOf(const Texture* t) {
  if (!t) return whiteTexture_;
  if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
    GlTexture* g = TargetOf(const_cast<RenderTexture*>(rt));
    return g ? g->texture : whiteTexture_;
  }
  auto* tex = static_cast<const Texture2D*>(t);
  auto* g = static_cast<GlTexture*>(t->native.get());
  if (g && !GlContextCurrent(g->generation)) g = nullptr;
  if (!g) {
    auto owned = std::make_shared<GlTexture>();
    g = owned.get();
    glGenTextures(1, &g->texture);
    const_cast<Texture*>(t)->native = owned;
  }
  if (g->version != t->version()) {
    g->version = t->version();
    BindForUpload(g->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
    bool mips = tex->mipmaps || t->filterMode == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    GLint mag = t->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    EndUpload();
  }
  return g->texture;
}

GlTexture* GlBackend::TargetOf(RenderTexture* rt) {
  auto* g = static_cast<GlTexture*>(rt->native.get());
  if (g && GlContextCurrent(g->generation)) return g;
  auto owned = std::make_shared<GlTexture>();
  g = owned.get();
  glGenTextures(1, &g->texture);
  BindForUpload(g->texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->width(), rt->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  EndUpload();
  glGenFramebuffers(1, &g->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, g->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->texture, 0);
  if (rt->depthBits() > 0) {
    glGenRenderbuffers(1, &g->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, rt->depthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                          rt->width(), rt->height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g->depth);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Render texture incomplete: " + rt->name());
    return nullptr;
  }
  rt->native = owned;
  return g;
}
