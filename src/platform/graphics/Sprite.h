// A picture for widgets and blips: a texture and the rectangle of it that the sprite shows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include <glm/vec4.hpp>

#include "platform/graphics/Color.h"
#include "platform/graphics/Texture.h"

struct Sprite {
  std::string name;
  std::shared_ptr<Texture2D> texture;
  /// Texture coordinates of the picture: (u0, v0, u1, v1).
  glm::vec4 uv{0, 0, 1, 1};
  /// Nine-slice border in pixels of the texture (left, bottom, right, top); zero stretches the whole.
  glm::vec4 border{0.0f};
  /// The nine-slice centre is this one colour throughout (a panel's inside): it is drawn as plain colour,
  /// which spares a texture lookup for most of a panel's pixels where they are shaded on the CPU.
  std::optional<Color> plainCentre;
  /// With a plain centre: the straight edges between the corners are that colour too from this many texels
  /// in from the sprite's outside (its soft rim lies outside them), and are drawn plain there too.
  float plainInset = 0.0f;
  /// Where the sprite shows anything, as triangles (three corners each) in the unit square of its picture,
  /// the reach of the texture's filter included; empty: the whole square. A simple image at least as large
  /// as the texture (at most a mip level below it on screen) draws these instead of its rectangle, so the
  /// clear pixels round a pointed shape, or inside a ring, are never shaded.
  std::vector<glm::vec2> shape;

  static std::shared_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture2D> texture,
                                        glm::vec4 border = glm::vec4(0.0f)) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(texture);
    s->border = border;
    return s;
  }
};
