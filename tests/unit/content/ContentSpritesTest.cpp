// The game's pictures drawn in code: each icon shows its colours in the middle and nothing at its corners;
// the bar fills are opaque in their own colour and stretch by their border. Set WRECKWAY_PICTURES_DIR to
// keep them as pictures for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <glm/glm.hpp>

#include "content/ContentSprites.h"
#include "platform/graphics/ImageFile.h"

namespace {

void Keep(const Sprite& s) {
  const char* dir = std::getenv("WRECKWAY_PICTURES_DIR");
  if (!dir) return;
  const Texture2D& t = *s.texture;
  std::vector<uint8_t> topFirst;
  for (int y = t.height() - 1; y >= 0; --y) {
    const auto* row = t.pixels().data() + static_cast<std::size_t>(y) * t.width() * 4;
    topFirst.insert(topFirst.end(), row, row + t.width() * 4);
  }
  WritePng(std::string(dir) + "/sprite-" + s.name + ".png", t.width(), t.height(), topFirst);
}

TEST(ContentSprites, IconsShowTheirColoursInsideAndNothingAtTheCorners) {
  struct Case {
    std::shared_ptr<Sprite> sprite;
    glm::vec2 at;  // a point on the icon's main colour, in pixels of the 64 x 64 picture
    Color color;
  };
  const Case cases[] = {
      {ContentSprites::Health(), {32, 32}, Color(0.88f, 0.1f, 0.12f)},       // the cross
      {ContentSprites::Health(), {32, 58}, Color(0.97f, 0.97f, 0.97f)},      // the disc round it
      {ContentSprites::Star(), {32, 32}, Color(1.0f, 0.84f, 0.15f)},
      {ContentSprites::Package(), {16, 24}, Color(0.72f, 0.5f, 0.28f)},
      {ContentSprites::DeliveryLocation(), {32, 12}, Color::White()},        // the point of the pin
      {ContentSprites::Workshop(), {10, 32}, Color(0.16f, 0.38f, 0.78f)},    // the disc beside the wrench
      {ContentSprites::Workshop(), {26, 26}, Color::White()},                // the handle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite->name);
    ASSERT_TRUE(c.sprite->texture);
    const Texture2D& t = *c.sprite->texture;
    ASSERT_EQ(t.width(), 64);
    const Color p = t.GetPixel(static_cast<int>(c.at.x), static_cast<int>(c.at.y));
    EXPECT_NEAR(p.a, 1.0f, 0.01f);
    EXPECT_NEAR(p.r, c.color.r, 0.02f);
    EXPECT_NEAR(p.g, c.color.g, 0.02f);
    EXPECT_NEAR(p.b, c.color.b, 0.02f);
    for (glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(63, 0), glm::ivec2(0, 63), glm::ivec2(63, 63)}) {
      EXPECT_LT(t.GetPixel(corner.x, corner.y).a, 0.01f);
    }
    // The pin's hole lets the map show through.
    if (c.sprite == ContentSprites::DeliveryLocation()) {
      EXPECT_LT(t.GetPixel(32, 40).a, 0.01f);
    }
    Keep(*c.sprite);
  }
  EXPECT_EQ(ContentSprites::Star(), ContentSprites::Star()) << "drawn once";
}

TEST(ContentSprites, BarFillsAreOpaqueInTheirColourAndStretch) {
  struct Case {
    std::shared_ptr<Sprite> sprite;
    int strongest;  // 0 red, 1 green: the channel that leads
  };
  const Case cases[] = {{ContentSprites::GreenBar(), 1}, {ContentSprites::YellowBar(), 0}, {ContentSprites::RedBar(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite->name);
    const Texture2D& t = *c.sprite->texture;
    const Color mid = t.GetPixel(t.width() / 2, t.height() / 2);
    EXPECT_NEAR(mid.a, 1.0f, 0.01f);
    const float channels[3] = {mid.r, mid.g, mid.b};
    EXPECT_GT(channels[c.strongest], channels[2] + 0.3f);
    EXPECT_GT(c.sprite->border.x, 0.0f) << "nine-sliced";
    EXPECT_LT(t.GetPixel(0, 0).a, 0.5f) << "rounded corners";
    Keep(*c.sprite);
  }
  const Color yellow = ContentSprites::YellowBar()->texture->GetPixel(8, 8);
  EXPECT_GT(yellow.g, 0.6f) << "yellow, not orange";
  const Color red = ContentSprites::RedBar()->texture->GetPixel(8, 8);
  EXPECT_LT(red.g, 0.4f);
}

}  // namespace
