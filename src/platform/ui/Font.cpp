/*
 * Loads a TrueType file through stb_truetype and turns code points into textured quads on demand.
 * Default searches the system's font folders and passes what it finds to Load, which returns a
 * font only when Init succeeds. Init prepares metrics and atlas and bakes printable ASCII;
 * GetGlyph bakes any other code point on first request and caches the result. Bake fills the atlas
 * in rows from the top, so the pen fields must only move forward.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/sdk/AtomicFile.h"

struct Font::Impl {
  stbtt_fontinfo info;
};

std::shared_ptr<Font> Font::Default(bool bold) {
  static std::shared_ptr<Font> cached[2];
  // Remembers a failed search for each weight, so that later calls neither scan the disk nor log
  // again.
  static bool failed[2] = {false, false};
  auto& slot = cached[bold ? 1 : 0];
  if (slot || failed[bold ? 1 : 0]) return slot;
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::filesystem::path> roots = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts",
                                              "/usr/local/share/fonts"};
  for (const auto& root : roots) {
    std::error_code ec;
    if (std::filesystem::exists(root / file, ec)) {
      slot = Load((root / file).string());
      if (slot) return slot;
    }
    if (!std::filesystem::is_directory(root, ec)) continue;
    // The error_code overloads make an unreadable folder end the search of this root instead of
    // throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename() == file) {
        slot = Load(it->path().string());
        if (slot) return slot;
      }
    }
  }
  failed[bold ? 1 : 0] = true;
  Log::Error(std::string("Font not found: ") + file + " (install fonts-dejavu-core)");
  return nullptr;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::shared_ptr<Font> font(new Font());
  if (!font->Init(path)) return nullptr;
  return font;
}

Font::~Font() = default;

bool Font::Init(const std::string& path) {
  // A system font is a few megabytes at most; a larger or odd file is not read.
  FileText file = AtomicFile::ReadFile(path, 64u << 20, FileLinks::Follow);
  if (!file) {
    Log::Error("Font file unreadable: " + path + " (" + file.error + ")");
    return false;
  }
  // stb_truetype keeps a pointer into this buffer, so data_ must stay unchanged for as long as the
  // font info is used.
  data_.assign(file.text.begin(), file.text.end());
  impl_ = std::make_unique<Impl>();
  int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, data_.data(), offset)) {
    Log::Error("Not a TrueType font: " + path);
    return false;
  }
  path_ = path;
  scale_ = stbtt_ScaleForPixelHeight(&impl_->info, kBakePixels);
  int a, d, g;
  stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
  ascent_ = a * scale_;
  descent_ = d * scale_;
  lineGap_ = g * scale_;
  atlas_ = std::make_shared<Texture2D>("FontAtlas", kAtlasWidth, kAtlasHeight);
  atlas_->filterMode = FilterMode::Bilinear;
  // White everywhere: the distance lives in alpha, so one UI shader tints text and sprites alike.
  auto& px = atlas_->pixels();
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  for (uint32_t c = 32; c < 127; ++c) GetGlyph(c);
  return true;
}

// References into an unordered_map survive rehashing, so a returned glyph stays valid while others
// are added.
const Font::Glyph& Font::GetGlyph(uint32_t codepoint) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  // Exempting '?' stops endless recursion in a font that lacks it. Other missing code points store
  // a copy of its glyph and share its place in the atlas.
  if (codepoint != '?' && codepoint != ' ' && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) == 0) {
    return glyphs_[codepoint] = GetGlyph('?');
  }
  return glyphs_[codepoint] = Bake(codepoint);
}

Font::Glyph Font::Bake(uint32_t codepoint) {
  Glyph g;
  int advance, lsb;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &lsb);
  g.advance = advance * scale_;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // Places the outline at 128 and reaches 0 at the padding's width: 3 pixels inside gives 192, 6
  // pixels outside gives 0.
  const float onEdge = 128.0f, distScale = 128.0f / kSdfPadding;
  unsigned char* sdf = stbtt_GetCodepointSDF(&impl_->info, scale_, static_cast<int>(codepoint), kSdfPadding,
                                             static_cast<unsigned char>(onEdge), distScale, &w, &h, &xoff, &yoff);
  // A space ends here: it has no bitmap, but its advance is already set, so the text still moves
  // on.
  if (!sdf || w <= 0 || h <= 0) {
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return g;
  }
  // Starts a new row below the tallest glyph of this one. The spare texel between glyphs keeps
  // bilinear sampling from picking up a neighbour.
  if (penX_ + w + 1 > kAtlasWidth) {
    penX_ = 1;
    penY_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }
  // A glyph that no longer fits keeps its advance and stays invisible, so the spacing of the text
  // holds.
  if (penY_ + h + 1 > kAtlasHeight) {
    static bool logged = false;
    if (!logged) Log::Warning("Font atlas full; further glyphs are not drawn");
    logged = true;
    stbtt_FreeSDF(sdf, nullptr);
    return g;
  }
  auto& px = atlas_->pixels();
  // The atlas is stored bottom row first (GL's order); the glyph bitmap comes top row first.
  for (int y = 0; y < h; ++y) {
    // With penY_ at 1 the glyph's top row lands in row 510 of 512; the offset 3 below writes alpha
    // alone.
    int row = kAtlasHeight - 1 - (penY_ + y);
    for (int x = 0; x < w; ++x) px[(static_cast<size_t>(row) * kAtlasWidth + penX_ + x) * 4 + 3] = sdf[y * w + x];
  }
  stbtt_FreeSDF(sdf, nullptr);
  g.visible = true;
  g.x0 = static_cast<float>(xoff);
  g.x1 = static_cast<float>(xoff + w);
  // The bitmap's offset counts downwards from the baseline, the quad upwards: yoff -30 with h 36
  // gives y1 30 and y0 -6.
  g.y1 = static_cast<float>(-yoff);
  g.y0 = static_cast<float>(-yoff - h);
  const float invW = 1.0f / kAtlasWidth, invH = 1.0f / kAtlasHeight;
  g.u0 = penX_ * invW;
  g.u1 = (penX_ + w) * invW;
  g.v1 = (kAtlasHeight - penY_) * invH;
  g.v0 = (kAtlasHeight - penY_ - h) * invH;
  penX_ += w + 1;
  rowHeight_ = std::max(rowHeight_, h);
  atlas_->Apply();
  return g;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right)) * scale_;
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    unsigned c = s[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Catches stray continuation bytes, impossible lead bytes and sequences cut off by the end of
    // the text, before any byte past the end is read.
    if (extra < 0 || i + extra >= n + (extra == 0 ? 1 : 0) || (extra > 0 && i + extra > n - 1)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Strips the length marker from the lead byte: 0xC3 0xA9 leaves 3, then 3 * 64 + 0x29 gives
    // U+00E9.
    uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned cc = s[i + k];
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh: 0xC3
      // before 'A' gives U+FFFD, then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}
