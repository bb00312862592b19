// The order a UI draw list is drawn in: as few draws as its pieces allow. A list comes in the order its
// widgets stack: a panel's plain centre, its textured rim, its label, the next panel's centre... and each
// kind of piece (sprite, plain colour, text) under each mask has a shader of its own, so drawn as it comes
// a HUD of twenty panels takes some sixty draws, each a fixed cost on a GL that draws on the CPU. Pieces
// that cover none of the same pixels may be drawn in any order, so the planner lets a piece join an
// earlier draw of its own kind and texture as long as nothing drawn since then overlaps it. Where pieces overlap,
// they keep their order, and the picture stays the same pixel for pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/RenderBackend.h"

/// UI shader variants: kind of piece (0 sprite, 1 font, 2 plain colour) x mask (0 none, 1 round, 2 rectangular).
inline constexpr int kUiMasks = 3;
inline constexpr int kUiVariants = 3 * kUiMasks;

/// The variant drawing a triangle whose first corner is `v` (a triangle's corners share kind and mask).
int UiVariantOf(const UiVertex& v);

/// One draw: `count` indices from `first` of the plan's index order, all of one variant, sampling
/// `texture` (a sprite's texture or a font's atlas; null for plain colour).
struct UiDraw {
  const Texture* texture = nullptr;
  int variant = 0;
  uint32_t first = 0;
  uint32_t count = 0;
};

struct UiBatchPlan {
  std::vector<uint32_t> indices;  // the list's triangles in drawing order
  std::vector<UiDraw> draws;
};

/// Plans `list` into `plan` (its storage reused). A draw holds triangles of one variant sampling one
/// texture, from any of the list's commands.
void PlanUiBatches(const UiDrawList& list, UiBatchPlan& plan);
