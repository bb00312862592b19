// The garage fixture on a real (offscreen) GL context, for tests that look at the garage's pictures: skipped
// where no GL context can be had. WRECKWAY_PICTURES_DIR keeps the pictures for a look.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "GlTestWindow.h"
#include "VehicleGarageFixture.h"

namespace garage_test {

class GaragePictureFixture : public VehicleGarageFixture {
 protected:
  void SetUp() override {
    VehicleGarageFixture::SetUp();
    if (!gl_.Open(1280, 720)) GTEST_SKIP() << "no GL context on this machine";
  }
  void TearDown() override { gl_.Close(); }

  /// Distinct colours (5 bits a channel) in the box [x0, x1) × [y0, y1) of the frame just drawn.
  static int Colours(const std::vector<uint8_t>& px, int w, int x0, int y0, int x1, int y1) {
    std::set<uint32_t> seen;
    for (int y = y0; y < y1; y += 3)
      for (int x = x0; x < x1; x += 3) {
        const uint8_t* c = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        seen.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
      }
    return static_cast<int>(seen.size());
  }

  GlTestWindow gl_;
};

}  // namespace garage_test
