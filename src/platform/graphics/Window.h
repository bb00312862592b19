// The game window with its GL context (SDL2), and the backend that draws into it.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/RenderBackend.h"

struct WindowSettings {
  std::string title = "Wreckway";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool vsync = true;
  bool fullscreen = false;
};

class Window {
 public:
  /// Null, with a log line, when there is no display or no usable GL context.
  static std::unique_ptr<Window> Open(const WindowSettings& settings);
  virtual ~Window() = default;

  /// Drawable size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool fullscreen() const = 0;
  /// Desktop fullscreen on, or back to the windowed size.
  virtual void SetFullscreen(bool on) = 0;
  /// Feeds every pending event to the input system; false once the player closed the window.
  virtual bool PumpEvents() = 0;
  /// Shows the frame drawn. Where the GL draws on the CPU the frame is only sent off: it is shown as the
  /// next frame begins to draw, so the GL draws it while the game works out the next one.
  virtual void Present() = 0;
  /// Shows a frame still waiting to be shown.
  virtual void FinishPresent() {}
  virtual RenderBackend& backend() = 0;
  /// The GL renderer string, for logs and benchmarks.
  virtual const std::string& rendererName() const = 0;
};
