// Screenshots read back for end-to-end checks: pixels, colours, and how two pictures differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/graphics/ImageFile.h"

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  /// The pixel at x, y counted from the top left, as in the file.
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  int Luma(int x, int y) const {
    const uint8_t* p = At(x, y);
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
  }
};

/// Pixels in the box [x0, x1) × [y0, y1) whose colour is close to (r, g, b).
inline int PixelsNear(const Picture& p, int x0, int y0, int x1, int y1, int r, int g, int b) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* c = p.At(x, y);
      n += std::abs(c[0] - r) + std::abs(c[1] - g) + std::abs(c[2] - b) < 60;
    }
  return n;
}

inline Picture LoadPicture(const std::filesystem::path& path) {
  Picture p;
  EXPECT_TRUE(ReadPng(path.string(), p.width, p.height, p.rgba)) << path;
  return p;
}

/// Distinct colours in the box [x0, x1) × [y0, y1).
inline size_t DistinctColours(const Picture& p, int x0, int y0, int x1, int y1) {
  std::set<uint32_t> colours;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* c = p.At(x, y);
      colours.insert((uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2]);
    }
  }
  return colours.size();
}

inline size_t DistinctColours(const Picture& p) { return DistinctColours(p, 0, 0, p.width, p.height); }

/// Pixels in the box whose colour differs clearly between the two pictures.
inline int DifferingPixels(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t *p = a.At(x, y), *q = b.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++n;
    }
  }
  return n;
}

/// The share of the box's pixels that differ clearly.
inline double DifferingShare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  return static_cast<double>(DifferingPixels(a, b, x0, y0, x1, y1)) / ((x1 - x0) * (y1 - y0));
}
