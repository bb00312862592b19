// The SDL2 window and its GL context: 3.3 core on desktops, GLES 3.0 when the desktop has no core
// profile. Without a display SDL falls back to its offscreen driver (EGL), which still renders.
#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/graphics/Window.h"
#include "platform/graphics/gl/GlBackend.h"
#include "platform/input/SdlInputFeed.h"

namespace {

class SdlWindow final : public Window {
 public:
  ~SdlWindow() override {
    backend_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  }

  bool Open(const WindowSettings& s) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Error(std::string("Cannot start video: ") + SDL_GetError());
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Warning(std::string("No gamepad support: ") + SDL_GetError());
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowedWidth_ = s.width;
    windowedHeight_ = s.height;
    // WRECKWAY_GL=es asks for the phones' GLES 3.0 straight away (to check the shaders stay in its subset).
    const char* want = SDL_getenv("WRECKWAY_GL");
    const int firstAttempt = want && SDL_strcmp(want, "es") == 0 ? 1 : 0;
    for (int attempt = firstAttempt; attempt < 2 && !context_; ++attempt) {
      gles_ = attempt == 1;
      CreateWindowAndContext(s, flags, true);
    }
    if (!window_ || !context_) {
      Log::Error(std::string("Cannot open a GL window: ") + SDL_GetError());
      return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // A GL that draws on the CPU draws the world offscreen at a reduced scale (see the device detail) and
    // copies it to the window, which then needs no depth buffer of its own; without one the copy is a
    // plain one. The window is opened again before anything is drawn or kept in it.
    const char* first = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (first && IsCpuRenderer(first)) {
      SDL_GL_DeleteContext(context_);
      context_ = nullptr;
      if (CreateWindowAndContext(s, flags, false)) {
        windowDepth_ = false;
      } else if (!CreateWindowAndContext(s, flags, true)) {
        Log::Error(std::string("Cannot open a GL window again: ") + SDL_GetError());
        return false;
      }
      SDL_GL_MakeCurrent(window_, context_);
    }
    if (s.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!s.vsync) SDL_GL_SetSwapInterval(0);
    fullscreen_ = s.fullscreen;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    renderer_ = renderer ? renderer : "unknown";
    Log::Info("Renderer: " + renderer_ + " (" + (version ? version : "?") + ", video driver " +
              SDL_GetCurrentVideoDriver() + ")");
    backend_ = CreateGlBackend(gles_, windowDepth_, [this] { ShowWaitingFrame(); });
    if (!backend_) {
      Log::Error("The GL backend could not start");
      return false;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i)) SDL_GameControllerOpen(i);
    }
    return true;
  }

  /// Opens the window (again) with a context of the chosen profile; false, with nothing open, when either
  /// is refused.
  bool CreateWindowAndContext(const WindowSettings& s, Uint32 flags, bool depth) {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) return true;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }

  int width() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
  }
  int height() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
  }
  bool fullscreen() const override { return fullscreen_; }
  void SetFullscreen(bool on) override {
    if (on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      Log::Warning(std::string("Fullscreen switch refused: ") + SDL_GetError());
      return;
    }
    if (!on) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    fullscreen_ = on;
  }
  bool PumpEvents() override {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) open = false;
      if (e.type == SDL_CONTROLLERDEVICEADDED) SDL_GameControllerOpen(e.cdevice.which);
      FeedSdlEvent(e, width(), height());
    }
    return open;
  }
  void Present() override {
    // A GL that draws on the CPU (whose window has no depth) draws a frame on its own threads once it is
    // sent off: it is shown as the next one begins, after the game has worked the next one out meanwhile.
    if (windowDepth_) {
      SDL_GL_SwapWindow(window_);
      return;
    }
    ShowWaitingFrame();  // never two frames waiting
    glFlush();
    waiting_ = true;
  }
  void FinishPresent() override { ShowWaitingFrame(); }
  void ShowWaitingFrame() {
    if (!waiting_) return;
    waiting_ = false;
    SDL_GL_SwapWindow(window_);
  }
  RenderBackend& backend() override { return *backend_; }
  const std::string& rendererName() const override { return renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<RenderBackend> backend_;
  std::string renderer_;
  bool gles_ = false;
  bool windowDepth_ = true;
  bool waiting_ = false;  // a frame sent off is not shown yet
  bool fullscreen_ = false;
  int windowedWidth_ = 1280, windowedHeight_ = 720;
};

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
  auto w = std::make_unique<SdlWindow>();
  if (!w->Open(settings)) return nullptr;
  return w;
}
