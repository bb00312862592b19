// A real GL window for tests that draw: on SDL's offscreen driver when there is no display. It becomes
// the graphics backend and sets the screen size; closing it shuts the engine down first, since every
// GPU object must go before the context that made it.
#pragma once

#include <cstdlib>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Window.h"

class GlTestWindow {
 public:
  /// False when this machine has no GL context to give.
  bool Open(int width, int height) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSettings s;
    s.width = width;
    s.height = height;
    s.vsync = false;
    window_ = Window::Open(s);
    if (!window_) return false;
    Graphics::SetBackend(&window_->backend());
    Screen::SetSize(window_->width(), window_->height());
    return true;
  }
  void Close() {
    Engine::Shutdown();
    Graphics::SetBackend(nullptr);
    window_.reset();
    Screen::SetSize(1280, 720);
  }
  Window* window() const { return window_.get(); }

 private:
  std::unique_ptr<Window> window_;
};
