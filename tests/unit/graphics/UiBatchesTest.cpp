// The UI's drawing order: pieces that cover none of the same pixels join one draw of their kind and
// texture; pieces that overlap are drawn in the order the widgets stack, so the picture stays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <random>

#include "platform/graphics/Texture.h"
#include "platform/graphics/UiBatches.h"

namespace {

enum Kind { Sprite = 0, Font = 1, Plain = 2 };

/// Builds a draw list quad by quad, a command per change of texture, as the canvases do.
class ListBuilder {
 public:
  /// A quad from (x, y) to (x + w, y + h) in canvas units; `texture` is the sprite's or the font's.
  void Quad(Kind kind, float x, float y, float w, float h, const Texture* texture = nullptr, bool roundMask = false) {
    const auto base = static_cast<uint32_t>(list.vertices.size());
    const glm::vec4 mask = roundMask ? glm::vec4(x, y, w, 1.0f) : glm::vec4(0.0f);
    for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
      list.vertices.push_back({glm::vec3(x + c.x * w, y + c.y * h, 0.0f), c, glm::vec4(1.0f), mask, float(kind)});
    }
    const Texture* UiCommand::*slot = kind == Font ? &UiCommand::font : &UiCommand::texture;
    UiCommand* cmd = list.commands.empty() ? nullptr : &list.commands.back();
    if (!cmd || (kind != Plain && cmd->*slot && cmd->*slot != texture)) {
      list.commands.push_back({nullptr, nullptr, static_cast<uint32_t>(list.indices.size()), 0});
      cmd = &list.commands.back();
    }
    if (kind != Plain) cmd->*slot = texture;
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
    cmd->indexCount += 6;
  }
  UiDrawList list;
};

std::shared_ptr<Texture2D> MakeTexture(const char* name) { return std::make_shared<Texture2D>(name, 1, 1); }

/// Every triangle of the list drawn once, and each pair that shares pixels (by their boxes, the
/// planner's own test, checked here on the triangles themselves) in the list's order.
void ExpectSamePicture(const UiDrawList& list, const UiBatchPlan& plan) {
  const size_t triangles = list.indices.size() / 3;
  ASSERT_EQ(plan.indices.size(), list.indices.size());
  uint32_t covered = 0;
  for (const UiDraw& d : plan.draws) {
    EXPECT_EQ(d.first, covered) << "draws follow one another";
    covered += d.count;
    for (uint32_t i = d.first; i < d.first + d.count; i += 3) {
      EXPECT_EQ(UiVariantOf(list.vertices[plan.indices[i]]), d.variant) << "a triangle drawn with another kind's shader";
    }
  }
  EXPECT_EQ(covered, plan.indices.size());
  // Where each of the list's triangles (known by its first corner's vertex and the two others) went.
  std::map<std::array<uint32_t, 3>, size_t> slot;
  for (size_t t = 0; t < triangles; ++t) slot[{plan.indices[t * 3], plan.indices[t * 3 + 1], plan.indices[t * 3 + 2]}] = t;
  ASSERT_EQ(slot.size(), triangles) << "a triangle drawn twice";
  std::vector<size_t> placed(triangles);
  std::vector<glm::vec4> boxes(triangles);
  for (size_t t = 0; t < triangles; ++t) {
    const std::array<uint32_t, 3> key{list.indices[t * 3], list.indices[t * 3 + 1], list.indices[t * 3 + 2]};
    ASSERT_TRUE(slot.count(key)) << "a triangle left out";
    placed[t] = slot[key];
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (uint32_t v : key) {
      lo = glm::min(lo, glm::vec2(list.vertices[v].position));
      hi = glm::max(hi, glm::vec2(list.vertices[v].position));
    }
    boxes[t] = {lo, hi};
  }
  for (size_t a = 0; a < triangles; ++a) {
    for (size_t b = a + 1; b < triangles; ++b) {
      const bool overlap = boxes[a].x < boxes[b].z && boxes[b].x < boxes[a].z && boxes[a].y < boxes[b].w && boxes[b].y < boxes[a].w;
      if (overlap) {
        EXPECT_LT(placed[a], placed[b]) << "triangles " << a << " and " << b << " swapped where they overlap";
      }
    }
  }
}

}  // namespace

TEST(UiBatchesTest, WidgetsApartJoinOneDrawPerKindAndTextureAndOverlapsKeepTheirOrder) {
  const auto rim = MakeTexture("Rim"), other = MakeTexture("Other"), font = MakeTexture("Font");
  struct Case {
    const char* what;
    void (*build)(ListBuilder&, const Texture*, const Texture*, const Texture*);
    std::vector<int> variants;  // of the planned draws, in order (kind x 3 + mask)
  };
  const Case cases[] = {
      {"three panels apart, each a centre, a rim and a label",
       [](ListBuilder& b, const Texture* r, const Texture*, const Texture* f) {
         for (float x : {0.0f, 200.0f, 400.0f}) {
           b.Quad(Plain, x + 10, 10, 80, 30);
           b.Quad(Sprite, x, 0, 100, 10, r);
           b.Quad(Font, x + 20, 15, 60, 20, f);
         }
       },
       {6, 0, 3}},
      {"a plain piece over a sprite over a plain one stays three draws",
       [](ListBuilder& b, const Texture* r, const Texture*, const Texture*) {
         b.Quad(Plain, 0, 0, 50, 50);
         b.Quad(Sprite, 25, 25, 50, 50, r);
         b.Quad(Plain, 40, 40, 50, 50);
       },
       {6, 0, 6}},
      {"sprites of two textures apart: one draw each, the second texture's after the first's",
       [](ListBuilder& b, const Texture* r, const Texture* o, const Texture*) {
         b.Quad(Sprite, 0, 0, 10, 10, r);
         b.Quad(Sprite, 100, 0, 10, 10, o);
         b.Quad(Sprite, 200, 0, 10, 10, r);
       },
       {0, 0}},
      {"a sprite on another texture's sprite keeps its place",
       [](ListBuilder& b, const Texture* r, const Texture* o, const Texture*) {
         b.Quad(Sprite, 0, 0, 10, 10, r);
         b.Quad(Sprite, 5, 5, 10, 10, o);
         b.Quad(Sprite, 8, 8, 10, 10, r);
       },
       {0, 0, 0}},
      {"a round-masked picture and the markers on it: the markers after it, joining nothing earlier",
       [](ListBuilder& b, const Texture* r, const Texture* o, const Texture*) {
         b.Quad(Sprite, 0, 0, 10, 10, r);
         b.Quad(Sprite, 100, 100, 200, 200, o, true);
         b.Quad(Sprite, 150, 150, 8, 8, r);
       },
       {0, 1, 0}},
      {"pieces that only touch keep their order",
       [](ListBuilder& b, const Texture*, const Texture*, const Texture* f) {
         b.Quad(Plain, 0, 0, 10, 10);
         b.Quad(Font, 10, 0, 10, 10, f);
         b.Quad(Plain, 20, 0, 10, 10);
       },
       {6, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListBuilder b;
    c.build(b, rim.get(), other.get(), font.get());
    UiBatchPlan plan;
    PlanUiBatches(b.list, plan);
    std::vector<int> variants;
    for (const UiDraw& d : plan.draws) variants.push_back(d.variant);
    EXPECT_EQ(variants, c.variants);
    ExpectSamePicture(b.list, plan);
  }
}

TEST(UiBatchesTest, AnyStackOfPiecesKeepsTheOrderWhereverTheyOverlapAndDrawsEachOnce) {
  // Seeded heaps of quads of every kind, mask and two textures, crowded and spread.
  const auto a = MakeTexture("A"), b = MakeTexture("B"), font = MakeTexture("Font");
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  size_t fewerDraws = 0;
  for (int heap = 0; heap < 40; ++heap) {
    SCOPED_TRACE("heap " + std::to_string(heap));
    const float spread = heap % 2 ? 1000.0f : 150.0f;
    ListBuilder builder;
    for (int q = 0; q < 60; ++q) {
      const Kind kind = static_cast<Kind>(rng() % 3);
      const Texture* texture = kind == Font ? font.get() : (rng() % 2 ? a.get() : b.get());
      builder.Quad(kind, unit(rng) * spread, unit(rng) * spread, 5 + unit(rng) * 60, 5 + unit(rng) * 30, texture, rng() % 5 == 0);
    }
    UiBatchPlan plan;
    PlanUiBatches(builder.list, plan);
    ExpectSamePicture(builder.list, plan);
    if (plan.draws.size() < 20) ++fewerDraws;
  }
  // Spread out, sixty pieces of nine kinds and textures come to a handful of draws.
  EXPECT_GE(fewerDraws, 20u);
}

TEST(UiBatchesTest, AnEmptyListOrOneWithBrokenCommandsPlansNothingPastItsIndices) {
  UiDrawList list;
  UiBatchPlan plan;
  PlanUiBatches(list, plan);
  EXPECT_TRUE(plan.draws.empty());
  ListBuilder b;
  b.Quad(Plain, 0, 0, 10, 10);
  b.list.commands.back().indexCount = 600;  // claims more indices than the list holds
  PlanUiBatches(b.list, plan);
  ASSERT_EQ(plan.draws.size(), 1u);
  EXPECT_EQ(plan.draws[0].count, 6u);
}
