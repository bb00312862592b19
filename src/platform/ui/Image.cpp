#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Math.h"

void Image::SetFillAmount(float amount) {
  if (!std::isfinite(amount)) return;
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

namespace {

glm::vec2 LerpUv(const glm::vec4& uv, glm::vec2 t) { return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y}; }

// The point where a ray from the rectangle's centre at `angle` (radians, 0 = right, counter-clockwise)
// leaves the rectangle, as a fraction of the rectangle (0..1 on both axes).
glm::vec2 EdgePoint(float angle) {
  glm::vec2 d(std::cos(angle), std::sin(angle));
  float m = std::max(std::abs(d.x), std::abs(d.y));
  return glm::vec2(0.5f) + d / m * 0.5f;
}

}  // namespace

void Image::Populate(const UiRect& rectIn, Color tint, UiGeometry& out) {
  UiRect rect = rectIn;
  out.texture = texture ? texture.get() : (sprite && sprite->texture ? sprite->texture.get() : nullptr);
  glm::vec4 uv = (!texture && sprite) ? sprite->uv : glm::vec4(0, 0, 1, 1);
  Color c = color * tint;
  if (preserveAspect && out.texture) {
    float texAspect = (uv.z - uv.x) * out.texture->width() / std::max(1e-6f, (uv.w - uv.y) * out.texture->height());
    glm::vec2 size = rect.size();
    if (size.x / std::max(size.y, 1e-6f) > texAspect) {
      float w = size.y * texAspect;
      rect.min.x = rect.center().x - w * 0.5f;
      rect.max.x = rect.min.x + w;
    } else {
      float h = size.x / std::max(texAspect, 1e-6f);
      rect.min.y = rect.center().y - h * 0.5f;
      rect.max.y = rect.min.y + h;
    }
  }
  if (type == Type::Sliced && sprite && sprite->texture && sprite->border != glm::vec4(0.0f)) {
    const glm::vec4 b = sprite->border;  // left, bottom, right, top in texture pixels (= canvas units)
    glm::vec2 size = rect.size();
    float sx = std::min(1.0f, size.x / std::max(b.x + b.z, 1e-6f)), sy = std::min(1.0f, size.y / std::max(b.y + b.w, 1e-6f));
    float xs[4] = {rect.min.x, rect.min.x + b.x * sx, rect.max.x - b.z * sx, rect.max.x};
    float ys[4] = {rect.min.y, rect.min.y + b.y * sy, rect.max.y - b.w * sy, rect.max.y};
    float tw = static_cast<float>(sprite->texture->width()), th = static_cast<float>(sprite->texture->height());
    float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
    float vs[4] = {uv.y, uv.y + b.y / th, uv.w - b.w / th, uv.w};
    // A sprite whose inside is one colour has its centre, and its edges' pieces from `plainInset` texels
    // in, drawn plain. The plain pieces go last (none overlaps another): the sampled ones make one run,
    // the plain ones a second, instead of alternating.
    const bool plainInside = sprite->plainCentre && !texture;
    const float inset = plainInside ? sprite->plainInset : 0.0f;
    const bool plainEdges = plainInside && inset > 0.0f && inset < std::min({b.x, b.y, b.z, b.w});
    struct Piece {
      glm::vec2 min, max;
      glm::vec4 uv;
    };
    std::vector<Piece> sampled, plain;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        Piece p{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}};
        const bool centre = i == 1 && j == 1, edge = (i == 1) != (j == 1);
        if (centre && plainInside) {
          plain.push_back(p);
        } else if (edge && plainEdges) {
          // Split across the edge: the outer band keeps the sprite's soft rim, the rest is plain.
          const int axis = j == 1 ? 0 : 1, side = j == 1 ? i : j;  // side 0: the low edge, 2: the high one
          const float scale = axis == 0 ? sx : sy, texels = axis == 0 ? tw : th;
          Piece outer = p, inner = p;
          if (side == 0) {
            outer.max[axis] = inner.min[axis] = p.min[axis] + inset * scale;
            outer.uv[axis + 2] = inner.uv[axis] = p.uv[axis] + inset / texels;
          } else {
            outer.min[axis] = inner.max[axis] = p.max[axis] - inset * scale;
            outer.uv[axis] = inner.uv[axis + 2] = p.uv[axis + 2] - inset / texels;
          }
          sampled.push_back(outer);
          plain.push_back(inner);
        } else {
          sampled.push_back(p);
        }
      }
    }
    for (const Piece& p : sampled) out.Quad(p.min, p.max, p.uv, c);
    for (const Piece& p : plain) out.Quad(p.min, p.max, p.uv, c * *sprite->plainCentre, true);
    return;
  }
  if (type != Type::Filled) {
    if (!texture && sprite && sprite->texture && !sprite->shape.empty() && rect.size().x >= sprite->texture->width() &&
        rect.size().y >= sprite->texture->height()) {
      // The sprite's own outline: the same texels at the same places, less the clear ones round them.
      const glm::vec2 size = rect.size();
      auto base = static_cast<uint32_t>(out.vertices.size());
      for (glm::vec2 t : sprite->shape) {
        out.vertices.push_back({rect.min + size * t, LerpUv(uv, t), c, false});
        out.indices.push_back(base++);
      }
      return;
    }
    out.Quad(rect.min, rect.max, uv, c);
    return;
  }
  const float f = fillAmount_;
  if (f <= 0.0f) return;
  glm::vec2 size = rect.size();
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    glm::vec2 t0(0.0f), t1(1.0f);
    if (fillOrigin == 0) t1[axis] = f; else t0[axis] = 1.0f - f;
    glm::vec2 p0 = rect.min + size * t0, p1 = rect.min + size * t1;
    glm::vec2 u0 = LerpUv(uv, t0), u1 = LerpUv(uv, t1);
    out.Quad(p0, p1, {u0.x, u0.y, u1.x, u1.y}, c);
    return;
  }
  // Radial: a fan from the centre, through the rectangle's corners so they are never cut off.
  const float startDeg[4] = {-90.0f, 180.0f, 90.0f, 0.0f};  // bottom, left, top, right
  float start = startDeg[std::clamp(fillOrigin, 0, 3)] * Math::kDeg2Rad;
  float sweep = f * 2.0f * Math::kPi * (fillClockwise ? -1.0f : 1.0f);
  std::vector<float> angles;
  const int steps = std::max(2, static_cast<int>(std::ceil(f * 48.0f)));
  for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * static_cast<float>(i) / steps);
  for (int k = -8; k <= 8; ++k) {
    float corner = Math::kPi * 0.25f + Math::kPi * 0.5f * static_cast<float>(k);
    float t = (corner - start) / sweep;
    if (t > 0.0f && t < 1.0f) angles.push_back(corner);
  }
  std::sort(angles.begin(), angles.end(), [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
  auto base = static_cast<uint32_t>(out.vertices.size());
  out.vertices.push_back({rect.min + size * 0.5f, LerpUv(uv, glm::vec2(0.5f)), c, false});
  for (float a : angles) {
    glm::vec2 t = EdgePoint(a);
    out.vertices.push_back({rect.min + size * t, LerpUv(uv, t), c, false});
  }
  for (uint32_t i = 1; i + 1 < out.vertices.size() - base; ++i) out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
}
