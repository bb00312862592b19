/*
 * Places a widget's rectangle inside its parent's and writes the pivot's place into the Transform.
 * Layout does the arithmetic and remembers the parent rectangle; the setters change its inputs
 * and, once a first layout has happened, run it again. A position written straight to the
 * Transform is noticed by comparison with writtenLocal_ and turned back into an anchored position.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

glm::vec2 RectTransform::anchoredPosition() const {
  // A local position written by code since the last layout wins (blips are placed that way).
  glm::vec3 local = transform().localPosition();
  if (laidOut_ && (local.x != writtenLocal_.x || local.y != writtenLocal_.y)) {
    glm::vec2 ref = parentRect_.min + (anchorMin + (anchorMax - anchorMin) * pivot) * parentRect_.size();
    return glm::vec2(local) - ref;
  }
  return anchored_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  anchored_ = p;
  if (laidOut_) Layout(parentRect_);
}

void RectTransform::SetAnchor(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  SetAnchoredPosition(position);
}

void RectTransform::SetStretch(glm::vec2 min, glm::vec2 max, glm::vec4 inset) {
  anchorMin = min;
  anchorMax = max;
  // left, bottom, right, top insets: the size shrinks by both sides, the pivot moves by their difference
  sizeDelta = glm::vec2(-(inset.x + inset.z), -(inset.y + inset.w));
  // With a centred pivot, insets of 10 left and 30 right give a sizeDelta of -40 and a shift of
  // -10: in a parent spanning 0 to 100 the rectangle covers 10 to 70.
  glm::vec2 shift(inset.x * (1.0f - pivot.x) - inset.z * pivot.x, inset.y * (1.0f - pivot.y) - inset.w * pivot.y);
  SetAnchoredPosition(shift);
}

void RectTransform::SetSize(glm::vec2 size) {
  glm::vec2 span = (anchorMax - anchorMin) * parentRect_.size();
  sizeDelta = size - span;
  if (laidOut_) Layout(parentRect_);
}

void RectTransform::Layout(const UiRect& parent) {
  // Read before parentRect_ is replaced: a position written to the Transform is relative to the
  // old parent rectangle.
  glm::vec2 anchored = anchoredPosition();
  parentRect_ = parent;
  anchored_ = anchored;
  glm::vec2 psize = parent.size();
  glm::vec2 size = (anchorMax - anchorMin) * psize + sizeDelta;
  glm::vec2 ref = parent.min + (anchorMin + (anchorMax - anchorMin) * pivot) * psize;
  glm::vec2 pos = ref + anchored;
  rect_.min = -size * pivot;
  rect_.max = rect_.min + size;
  glm::vec3 local = transform().localPosition();
  if (local.x != pos.x || local.y != pos.y) transform().SetLocalPosition({pos.x, pos.y, local.z});
  writtenLocal_ = transform().localPosition();
  laidOut_ = true;
}
