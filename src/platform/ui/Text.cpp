/*
 * Turns a string into textured quads, one for each visible glyph. Wrap splits the decoded text
 * into lines and measures them in the font's baked units; Populate scales those to the font size,
 * aligns the block and its lines in the rectangle and emits the quads, twice when there is a
 * shadow. preferredWidth uses the same measuring with wrapping off.
 */
#include "platform/ui/Text.h"

#include <algorithm>

namespace {

// The width is in baked units, without trailing spaces; multiply by fontSize / bakeSize for canvas
// units.
struct Line {
  std::vector<uint32_t> chars;
  float width = 0.0f;
};

float Advance(Font& font, const std::vector<uint32_t>& chars, size_t from, size_t to) {
  float w = 0.0f;
  for (size_t i = from; i < to; ++i) {
    w += font.GetGlyph(chars[i]).advance;
    if (i + 1 < to) w += font.Kerning(chars[i], chars[i + 1]);
  }
  return w;
}

// Greedy: words join the current line while they fit, and a newline ends it. The last flush is
// unconditional, so empty text still gives one empty line.
std::vector<Line> Wrap(Font& font, const std::vector<uint32_t>& text, float maxWidth, bool wrap) {
  std::vector<Line> lines;
  Line current;
  size_t i = 0;
  auto flush = [&] {
    while (!current.chars.empty() && current.chars.back() == ' ') current.chars.pop_back();
    current.width = Advance(font, current.chars, 0, current.chars.size());
    lines.push_back(std::move(current));
    current = Line{};
  };
  while (i < text.size()) {
    if (text[i] == '\n') {
      flush();
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    if (end < text.size() && text[end] == ' ') ++end;  // the word takes its trailing space
    std::vector<uint32_t> candidate = current.chars;
    candidate.insert(candidate.end(), text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(end));
    size_t visible = candidate.size();
    while (visible > 0 && candidate[visible - 1] == ' ') --visible;
    // Trailing spaces don't count towards the fit. An empty line takes its word whatever the
    // width, so a word wider than maxWidth overflows on its own line; without that test the loop
    // would flush forever, since i does not advance here.
    if (wrap && !current.chars.empty() && Advance(font, candidate, 0, visible) > maxWidth) {
      flush();
      continue;  // the word starts the next line
    }
    current.chars = std::move(candidate);
    i = end;
  }
  flush();
  return lines;
}

}  // namespace

float Text::preferredWidth() {
  std::shared_ptr<Font> f = font ? font : Font::Default(bold);
  if (!f) return 0.0f;
  float widest = 0.0f;
  for (const auto& l : Wrap(*f, DecodeUtf8(text_), 0.0f, false)) widest = std::max(widest, l.width);
  return widest * fontSize / f->bakeSize();
}

void Text::Populate(const UiRect& rect, Color tint, UiGeometry& out) {
  std::shared_ptr<Font> f = font ? font : Font::Default(bold);
  if (!f || text_.empty() || fontSize <= 0.0f) return;
  out.texture = f->atlas().get();
  out.distanceField = true;
  const float scale = fontSize / f->bakeSize();
  // The rectangle's width goes into baked units to match Wrap: at a scale of 0.5, 300 canvas units
  // allow 600.
  std::vector<Line> lines = Wrap(*f, DecodeUtf8(text_), rect.size().x / scale, wrap);
  const float lineHeight = f->lineHeight() * scale * lineSpacing;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
  // row 1.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + blockHeight * 0.5f : rect.min.y + blockHeight;
  // Centre the glyphs' ink rather than the line box: ascent and descent are not symmetric.
  float baseline = top - (f->ascent() * scale) - (lineHeight - (f->ascent() - f->descent()) * scale) * 0.5f;
  auto emit = [&](glm::vec2 offset, Color c) {
    float y = baseline;
    for (const Line& line : lines) {
      float w = line.width * scale;
      float x = column == 0 ? rect.min.x : column == 1 ? rect.center().x - w * 0.5f : rect.max.x - w;
      for (size_t i = 0; i < line.chars.size(); ++i) {
        const Font::Glyph& g = f->GetGlyph(line.chars[i]);
        if (g.visible) {
          glm::vec2 p0(x + g.x0 * scale, y + g.y0 * scale), p1(x + g.x1 * scale, y + g.y1 * scale);
          out.Quad(p0 + offset, p1 + offset, {g.u0, g.v0, g.u1, g.v1}, c);
        }
        x += g.advance * scale;
        // Kerns the same pairs as Advance, so the drawn line is as wide as the width it was
        // aligned by.
        if (i + 1 < line.chars.size()) x += f->Kerning(line.chars[i], line.chars[i + 1]) * scale;
      }
      y -= lineHeight;
    }
  };
  // Emitted before the glyphs to lie under them, with its alpha scaled by theirs so both fade
  // together.
  if (shadow) emit(shadowOffset, shadowColor * Color(1, 1, 1, tint.a * color.a));
  emit({0, 0}, color * tint);
}
