// The rectangle of a widget inside its parent's rectangle: anchors (fractions of the parent), a pivot,
// a position relative to the anchors and a size added to the anchored span. With anchors together the
// widget keeps its size; with anchors apart it stretches, so one layout fits every aspect ratio.
//
// Units are canvas units (reference pixels of the canvas scaler). The object's Transform carries the
// result: its local position is the pivot's place relative to the parent's pivot, so rotation, scale and
// local-position writes (blips on the minimap) compose as for any object.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

class RectTransform : public Component {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  /// Pivot offset from the anchor reference point.
  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 p);
  /// Size beyond the anchored span (the plain size when the anchors coincide).
  glm::vec2 sizeDelta{100.0f, 100.0f};

  /// Fixed size, anchored at one point of the parent.
  void SetAnchor(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
  /// Stretched between two anchor points, `inset` in from them (left, bottom, right, top).
  void SetStretch(glm::vec2 min = {0, 0}, glm::vec2 max = {1, 1}, glm::vec4 inset = glm::vec4(0.0f));
  /// Width and height of the laid-out rectangle.
  glm::vec2 size() const { return rect_.size(); }
  void SetSize(glm::vec2 size);  // keeps the anchors; sets sizeDelta so the rect has this size
  /// The rectangle in the object's own space (the pivot at the origin).
  const UiRect& rect() const { return rect_; }

  /// Lays this rectangle out in a parent rectangle (in the parent's own space); updates the transform.
  void Layout(const UiRect& parent);

 private:
  glm::vec2 anchored_{0.0f};
  UiRect rect_;
  UiRect parentRect_;
  bool laidOut_ = false;
  glm::vec3 writtenLocal_{0.0f};
};
