// What a widget that reacts to the pointer implements. The UI system finds the top-most graphic under a
// pointer that goes down, then the first handler on it or its ancestors, and keeps sending that handler
// the pointer's moves until it goes up.
#pragma once

#include <glm/vec2.hpp>

class RectTransform;

struct PointerData {
  int id = -1;
  glm::vec2 position{0.0f};       // canvas units, canvas centre at the origin
  glm::vec2 pressPosition{0.0f};
  glm::vec2 local{0.0f};          // in the handler's own rectangle space
  glm::vec2 handlerCenter{0.0f};  // the handler's rectangle centre, canvas units
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerData&) {}
  virtual void OnPointerDrag(const PointerData&) {}
  /// `inside`: released over the handler's own rectangle (a click when it was also pressed there).
  virtual void OnPointerUp(const PointerData&, bool /*inside*/) {}
};
