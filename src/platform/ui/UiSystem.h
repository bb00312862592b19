// The UI engine system: lays out every canvas, routes mouse and touch pointers to widgets at the input
// step (clicks call their listeners there), feeds the touch controls' axes, and builds the canvases'
// triangles for the renderer (screen canvases over everything, world canvases inside camera passes).
#pragma once

#include <map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/input/Pointers.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

class Canvas;
class Graphic;
struct UiGeometry;
class TouchControl;

class UiSystem final : public EngineSystem, public RenderHook {
 public:
  static UiSystem& Get() { return Engine::GetOrAddSystem<UiSystem>(); }
  UiSystem();
  ~UiSystem() override;

  void ProcessInput() override;
  void BeginRender() override;
  void CollectWorldUi(Camera& camera, const glm::mat4& viewProjection, std::vector<WorldUiDraw>& out) override;
  void DrawOverlay(RenderBackend& backend) override;

  /// Lays out every canvas now (done each frame before input, and before drawing where the backend reads
  /// draw lists; tests call it after changes).
  void Layout();
  /// Delivers one pointer event at once (scripts and tests; devices go through Pointers).
  void Dispatch(const PointerEvent& event);
  /// The top-most graphic under a screen point, or null.
  Graphic* Raycast(glm::vec2 screen);
  /// Where a widget's rectangle centre is on the screen, in pixels (y up); for scripts and tests.
  static bool ScreenCenterOf(const GameObject& widget, glm::vec2& screen);
  /// The box round a laid-out widget on its (shown) canvas, in canvas units; false when it is not laid out.
  bool CanvasRectOf(const GameObject& widget, UiRect& rect) const;
  /// Keyboard and gamepad focus.
  FocusNavigator& focus() { return focus_; }
  /// The focus ring: canvas units outside the widget's rectangle, and its width.
  static constexpr float kFocusRingOffset = 5.0f, kFocusRingWidth = 4.0f;

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  void AddTouchControl(TouchControl* t);
  void RemoveTouchControl(TouchControl* t);
  /// Drawn canvas lists, for benchmarks.
  size_t widgetCount() const;

 private:
  struct MaskInfo {
    bool circle = false;
    glm::vec2 center{0.0f};
    glm::vec2 half{0.0f};  // rect half size, or radius in x
  };
  struct Entry {
    Graphic* graphic;
    glm::mat4 matrix;  // rect space to canvas space
    float alpha;
    bool raycastable;
    bool draw;
    std::vector<int> maskChain;  // masks above this graphic, outermost first
  };
  struct CanvasState {
    std::vector<Entry> entries;
    std::vector<MaskInfo> masks;
    std::map<const GameObject*, std::pair<glm::mat4, UiRect>> placements;  // every laid-out object
    UiDrawList list;
  };
  struct Capture {
    Ref<Component> handler;
    Ref<Canvas> canvas;
    glm::mat4 matrix;
    UiRect rect;
    glm::vec2 pressPosition;
  };

  void LayoutCanvas(Canvas& canvas, CanvasState& state);
  void Visit(GameObject& go, const UiRect& parentRect, const glm::mat4& parentMatrix, float alpha, bool raycast,
             std::vector<int> maskChain, CanvasState& state);
  void Build(Canvas& canvas, CanvasState& state);
  void BuildEntry(CanvasState& state, const Entry& e, UiGeometry& geometry);
  void AddFocusRing(CanvasState& state, const GameObject& widget, UiGeometry& geometry);
  static void Emit(UiDrawList& list, const UiGeometry& geometry, const glm::mat4& matrix, glm::vec4 maskAttr);
  bool HitEntry(const CanvasState& state, const Entry& e, glm::vec2 canvasPoint) const;
  std::vector<Canvas*> ScreenCanvasesTopFirst() const;
  PointerData MakeData(const Capture& c, int id, glm::vec2 canvasPoint) const;

  std::vector<Canvas*> canvases_;
  std::vector<TouchControl*> touch_;
  std::map<const Canvas*, CanvasState> states_;
  std::map<int, Capture> captures_;
  FocusNavigator focus_;
};
