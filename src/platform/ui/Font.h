// A font for widget texts: a TrueType file found on the system, its glyphs baked on first use into a
// signed-distance atlas, so that one atlas draws crisp text at every size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Texture.h"

class Font {
 public:
  struct Glyph {
    // quad relative to the pen on the baseline, in pixels of the baked size, y up
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool visible = false;  // whitespace and missing glyphs draw nothing
  };

  /// DejaVu Sans (or Bold), found among the system's fonts; null, logged once, when none is installed.
  static std::shared_ptr<Font> Default(bool bold = false);
  /// Null and a log line when the file is missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& path);
  ~Font();

  /// The glyph of a code point, baked now if it is new; a code point the font lacks gives its '?'.
  const Glyph& GetGlyph(uint32_t codepoint);
  float Kerning(uint32_t left, uint32_t right) const;
  /// Metrics at the baked size, in pixels.
  float bakeSize() const { return kBakePixels; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  /// Distance field: alpha 0.5 is the outline, one unit of alpha is `kSdfSpread` pixels.
  const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
  const std::string& path() const { return path_; }

  static constexpr float kBakePixels = 40.0f;
  static constexpr int kSdfPadding = 6;
  // The printable ASCII set takes 140 rows of the atlas, the game's accented capitals a few more: half a
  // square of 1024 leaves room for Latin, Greek and Cyrillic together at half the memory.
  static constexpr int kAtlasWidth = 1024;
  static constexpr int kAtlasHeight = 512;

 private:
  Font() = default;
  bool Init(const std::string& path);
  Glyph Bake(uint32_t codepoint);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::vector<uint8_t> data_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::shared_ptr<Texture2D> atlas_;
  float scale_ = 1, ascent_ = 0, descent_ = 0, lineGap_ = 0;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;  // shelf packer
};

/// Decodes UTF-8; invalid bytes become U+FFFD, never a crash.
std::vector<uint32_t> DecodeUtf8(const std::string& text);
