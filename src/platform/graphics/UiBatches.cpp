#include "platform/graphics/UiBatches.h"

#include <algorithm>

namespace {

struct Rect {
  glm::vec2 min, max;
  /// Touching counts: an edge shared by two pieces is left to the rasteriser's rule, which needs their order.
  bool Overlaps(const Rect& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
};

/// A run of the list's triangles of one variant and texture, in the order given.
struct Piece {
  int variant = 0;
  const Texture* texture = nullptr;
  uint32_t first = 0, count = 0;  // indices of the list
  Rect rect;                      // canvas units
};

/// A draw being planned: its pieces in order.
struct Batch {
  int variant = 0;
  const Texture* texture = nullptr;
  std::vector<size_t> pieces;
};

Rect TriangleRect(const UiDrawList& list, uint32_t i) {
  const glm::vec2 a(list.vertices[list.indices[i]].position), b(list.vertices[list.indices[i + 1]].position),
      c(list.vertices[list.indices[i + 2]].position);
  return {glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))};
}

/// The texture a triangle of `variant` samples under `cmd`.
const Texture* TextureOf(const UiCommand& cmd, int variant) {
  switch (variant / kUiMasks) {
    case 0: return cmd.texture;
    case 1: return cmd.font;
    default: return nullptr;
  }
}

}  // namespace

int UiVariantOf(const UiVertex& v) {
  const int kind = std::clamp(static_cast<int>(v.kind + 0.5f), 0, 2);
  const int mask = v.mask.w > 0.0f ? 1 : (v.mask.w < 0.0f ? 2 : 0);
  return kind * kUiMasks + mask;
}

void PlanUiBatches(const UiDrawList& list, UiBatchPlan& plan) {
  plan.indices.clear();
  plan.draws.clear();
  plan.indices.reserve(list.indices.size());
  // The list's pieces: runs of one variant and texture, cut where a triangle lies further from the run
  // than its own height (a text's glyphs stay one piece; a run spanning two widgets would also cover the
  // gap between them and overlap more than they do).
  std::vector<Piece> pieces;
  for (const UiCommand& cmd : list.commands) {
    const uint32_t end = std::min<uint32_t>(cmd.firstIndex + cmd.indexCount, static_cast<uint32_t>(list.indices.size()));
    for (uint32_t i = cmd.firstIndex; i + 3 <= end; i += 3) {
      const int variant = UiVariantOf(list.vertices[list.indices[i]]);
      const Texture* texture = TextureOf(cmd, variant);
      const Rect r = TriangleRect(list, i);
      const float reach = r.max.y - r.min.y;
      const Rect near{r.min - glm::vec2(reach), r.max + glm::vec2(reach)};
      Piece* last = pieces.empty() ? nullptr : &pieces.back();
      if (last && last->variant == variant && last->texture == texture && last->first + last->count == i &&
          last->rect.Overlaps(near)) {
        last->count += 3;
        last->rect = {glm::min(last->rect.min, r.min), glm::max(last->rect.max, r.max)};
      } else {
        pieces.push_back({variant, texture, i, 3, r});
      }
    }
  }
  // Each piece joins the first draw of its variant and texture that comes no earlier than the last draw
  // holding a piece it overlaps; failing that, it starts a draw of its own at the end.
  std::vector<Batch> batches;
  for (size_t p = 0; p < pieces.size(); ++p) {
    const auto overlaps = [&](size_t q) { return pieces[q].rect.Overlaps(pieces[p].rect); };
    size_t from = 0;
    for (size_t b = batches.size(); b-- > 0;) {
      if (std::any_of(batches[b].pieces.begin(), batches[b].pieces.end(), overlaps)) {
        from = b;
        break;
      }
    }
    size_t target = batches.size();
    for (size_t b = from; b < batches.size(); ++b) {
      if (batches[b].variant == pieces[p].variant && batches[b].texture == pieces[p].texture) {
        target = b;
        break;
      }
    }
    if (target == batches.size()) batches.push_back({pieces[p].variant, pieces[p].texture, {}});
    batches[target].pieces.push_back(p);
  }
  for (const Batch& b : batches) {
    UiDraw draw{b.texture, b.variant, static_cast<uint32_t>(plan.indices.size()), 0};
    for (size_t q : b.pieces) {
      const Piece& piece = pieces[q];
      plan.indices.insert(plan.indices.end(), list.indices.begin() + piece.first, list.indices.begin() + piece.first + piece.count);
    }
    draw.count = static_cast<uint32_t>(plan.indices.size()) - draw.first;
    plan.draws.push_back(draw);
  }
}
