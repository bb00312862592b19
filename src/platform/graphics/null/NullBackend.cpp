#include "platform/graphics/null/NullBackend.h"

namespace {

class NullBackend final : public RenderBackend {
 public:
  explicit NullBackend(bool countDraws) : countDraws_(countDraws) {}
  const char* name() const override { return "null"; }
  bool drawsPixels() const override { return false; }
  bool readsDrawLists() const override { return countDraws_; }
  void BeginFrame(int, int) override { stats_ = {}; }
  void DrawPass(const RenderPass& pass) override {
    // Counted as the GL backend would batch them, so benchmarks and tests can compare.
    ++stats_.passes;
    for (size_t i = 0; i < pass.opaque.size(); ++i) {
      if (i == 0 || pass.opaque[i].mesh != pass.opaque[i - 1].mesh || pass.opaque[i].material != pass.opaque[i - 1].material)
        ++stats_.drawCalls;
    }
    stats_.drawCalls += static_cast<int>(pass.blended.size() + pass.dynamic.size());
    stats_.instances += static_cast<int>(pass.opaque.size() + pass.blended.size());
    // Whole meshes: the GL backend may leave cells of a big mesh out, so it can count fewer.
    for (const auto* items : {&pass.opaque, &pass.blended})
      for (const DrawItem& d : *items) stats_.triangles += d.mesh ? static_cast<int>(d.mesh->triangleCount()) : 0;
    for (const auto& ui : pass.worldUi) stats_.drawCalls += ui.list ? static_cast<int>(ui.list->commands.size()) : 0;
    // A mesh that stays as built is the backend's alone once drawn, as on the GPU: the GL backend drops its
    // arrays after the upload, and so does this one, so a headless game holds what a windowed one holds.
    for (const auto* items : {&pass.opaque, &pass.blended}) {
      for (const DrawItem& item : *items) {
        if (item.mesh && !item.mesh->keepReadable) const_cast<Mesh*>(item.mesh)->ReleaseArrays();
      }
    }
  }
  void DrawScreenUi(const UiDrawList& list) override { stats_.drawCalls += static_cast<int>(list.commands.size()); }
  void EndFrame() override { lastStats_ = stats_; }
  bool ReadPixels(const RenderTexture*, int& width, int& height, std::vector<uint8_t>& rgba) override {
    width = height = 0;
    rgba.clear();
    return false;
  }

 private:
  bool countDraws_;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateNullBackend(bool countDraws) { return std::make_unique<NullBackend>(countDraws); }
