/*
 * Appends quads to a graphic's geometry and adds a RectTransform to the object when it has none.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"

void UiGeometry::Quad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color color, bool plain) {
  // Indices continue from the vertices already present: a second quad uses 4 to 7. In `uv`, x and
  // y belong to `min`, z and w to `max`.
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({{min.x, min.y}, {uv.x, uv.y}, color, plain});
  vertices.push_back({{max.x, min.y}, {uv.z, uv.y}, color, plain});
  vertices.push_back({{max.x, max.y}, {uv.z, uv.w}, color, plain});
  vertices.push_back({{min.x, max.y}, {uv.x, uv.w}, color, plain});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

RectTransform& Graphic::rectTransform() {
  auto* rt = GetComponent<RectTransform>();
  return rt ? *rt : *gameObject()->AddComponent<RectTransform>();
}

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}
