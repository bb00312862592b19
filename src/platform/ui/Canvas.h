// The root of a UI: a screen-space canvas drawn over everything (scaled from a reference resolution to the
// screen), or a world-space canvas placed in the scene like any object (health bars over cars).
// CanvasGroup fades and blocks a whole branch.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Screen canvases draw in this order, lowest first; higher ones get the pointer first.
  int sortingOrder = 0;
  /// Screen canvases: the layout's design size, and how the scale follows the screen (0 width, 1 height).
  glm::vec2 referenceResolution{1280.0f, 720.0f};
  float matchWidthOrHeight = 0.5f;
  /// World canvases: the rectangle's size in canvas units (its object's scale turns them into metres).
  glm::vec2 worldSize{100.0f, 20.0f};

  /// Canvas units per screen pixel, inverted: screen pixels per canvas unit.
  float scaleFactor() const;
  /// Size of the canvas in canvas units.
  glm::vec2 size() const;
  /// Screen pixel (y up) to canvas units with the canvas centre at the origin.
  glm::vec2 ScreenToCanvas(glm::vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
