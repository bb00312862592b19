/*
 * Keeps the screen size, picks the backend that draws and saves its pixels as a PNG.
 */
#include "platform/graphics/Graphics.h"

#include "platform/core/Log.h"
#include "platform/graphics/ImageFile.h"

void Screen::SetSize(int width, int height) {
  if (width < 1 || height < 1) return;
  width_ = width;
  height_ = height;
}

RenderBackend& Graphics::backend() {
  // Made on the first call and kept until exit, so callers get a valid reference even before a
  // backend is set.
  static const std::unique_ptr<RenderBackend> null = CreateNullBackend();
  return backend_ ? *backend_ : *null;
}

bool Graphics::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  if (!backend().ReadPixels(nullptr, w, h, pixels)) {
    Log::Warning("Screenshot skipped (nothing is drawn): " + path);
    return false;
  }
  if (!WritePng(path, w, h, pixels)) return false;
  Log::Info("Screenshot saved: " + path);
  return true;
}
