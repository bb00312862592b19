// Renderer-wide settings and state: the screen, the backend in use, culling inversion (for mirrors), the
// scene's sky, ambient light and fog, and the counts of the last frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/graphics/RenderBackend.h"

class Screen {
 public:
  /// Pixels of the screen or window (headless: the size a window would have).
  static int width() { return width_; }
  static int height() { return height_; }
  static float aspect() { return static_cast<float>(width_) / static_cast<float>(height_ > 0 ? height_ : 1); }
  /// Set by the runner when the window opens or is resized; sizes below 1 are refused.
  static void SetSize(int width, int height);

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
};

class RenderSettings {
 public:
  static Environment& environment() { return environment_; }
  /// Point lights lit per pixel; 0 leaves only the sun and ambient light (reflections use that).
  static inline int pixelLightCount = 4;
  /// Sun shadows on screen cameras this far from the camera (metres); 0 switches them off.
  static inline float shadowDistance = 45.0f;
  /// Width and height of the sun's shadow map in texels.
  static inline int shadowResolution = 1024;
  /// Screen cameras draw at this fraction of the window's width and height and are scaled up to it before
  /// the UI, which stays at the window's own resolution. 1 draws at full size; values are held to 0.25..1.
  static inline float renderScale = 1.0f;
  /// The render scale as screen cameras draw at it: held to 0.25..1, and 1 for a value that is not a number.
  static float heldRenderScale() { return std::isfinite(renderScale) ? std::clamp(renderScale, 0.25f, 1.0f) : 1.0f; }
  /// Level of detail, by a renderer's size on screen: the diameter of its bounds in pixels of the picture
  /// being drawn. Below `lodPixels[i]` a mesh is drawn as its coarser copy i + 1 (of three, each cut on a
  /// grid of 12, 5 and 2 cells across), below `lodCullPixels` not at all. A slow machine may raise them.
  static inline float lodPixels[3] = {72.0f, 30.0f, 12.0f};
  static inline float lodCullPixels = 1.5f;
  /// Light worked out per pixel (true) or at the corners of the triangles, for slow devices: the game's
  /// flat-shaded surfaces look the same either way; highlights and reflections come out softer.
  static inline bool pixelLighting = true;
  /// Beyond this distance (metres) the small details of big merged meshes (markings, parapets, far props)
  /// are left out; 0 keeps the renderer's own default.
  static inline float detailDistance = 0.0f;
  /// How finely models made in code (the cars) are rounded: 1 in full, down to 0.25 for devices that draw
  /// on the CPU, where every triangle costs. Read when a model is built: set it before the models load.
  static inline float modelDetail = 1.0f;
  /// The model detail as models are built at it: held to 0.25..1, and 1 for a value that is not a number.
  static float heldModelDetail() { return std::isfinite(modelDetail) ? std::clamp(modelDetail, 0.25f, 1.0f) : 1.0f; }
  /// Screen cameras leave out what stands wholly behind the solid boxes of the meshes they draw (a
  /// city's buildings), tested on a small depth picture drawn on the CPU.
  static inline bool occlusionCulling = true;
  /// Screen cameras' picture reaches the window a frame after it is drawn, under that later frame's UI:
  /// a GL that draws on the CPU then draws one picture on its own threads while the game works out the
  /// next, as a GPU would, instead of holding the frame until it is done. Costs a frame of latency. It
  /// applies while the world is drawn offscreen (a reduced render scale, or a window without depth).
  static inline bool worldFrameBehind = false;

 private:
  static inline Environment environment_;
};

class Graphics {
 public:
  /// The backend that draws; null selects the built-in null backend. Not owned.
  static void SetBackend(RenderBackend* backend) { backend_ = backend; }
  static RenderBackend& backend();
  static bool drawsPixels() { return backend().drawsPixels(); }
  /// Flips which faces count as front for every camera rendered while set (mirror passes).
  static void SetInvertCulling(bool invert) { invertCulling_ = invert; }
  static bool invertCulling() { return invertCulling_; }
  static const RenderStats& lastFrameStats() { return backend().lastFrameStats(); }
  /// Saves the screen as it was drawn this frame; false (logged) when nothing is drawn (null backend).
  static bool SaveScreenshot(const std::string& path);

 private:
  static inline RenderBackend* backend_ = nullptr;
  static inline bool invertCulling_ = false;
};
