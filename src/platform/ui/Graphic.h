// A visible widget: an image or a text. Graphics draw in hierarchy order (later ones on top) and are
// what the pointer hits.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/RenderBackend.h"
#include "platform/ui/RectTransform.h"

class Texture;

/// Geometry a graphic emits, in its own rectangle's space.
struct UiGeometry {
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    Color color;
    bool plain = false;  // drawn in its colour alone, the texture not sampled
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  const Texture* texture = nullptr;
  bool distanceField = false;

  void Quad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color color, bool plain = false);
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

class Graphic : public Component {
 public:
  Graphic() = default;
  Graphic(const Graphic&) = default;

  Color color = Color::White();
  /// Takes part in pointer hit tests.
  bool raycastTarget = true;

  /// The widget's rectangle (added with the graphic when missing).
  RectTransform& rectTransform();
  /// Emits this graphic's triangles for a rectangle; `tint` already holds the group alphas.
  virtual void Populate(const UiRect& rect, Color tint, UiGeometry& out) = 0;
  /// True when the point (in the rectangle's space) counts as a hit; round graphics refine this.
  virtual bool HitTest(const UiRect& rect, glm::vec2 local) const { return rect.Contains(local); }

  void Awake() override;
};
