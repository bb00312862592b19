// A small depth picture of the big solid boxes a view holds (a city's buildings), drawn on the CPU,
// against which cells of big meshes and whole renderers are tested before they go to the GPU: what stands
// wholly behind the first row of buildings is never drawn. On a GL that draws on the CPU every hidden
// triangle costs as much to set up as a seen one, and its pixels cost a depth test each.
//
// Conservative both ways: a box covers only the picture's pixels it covers whole, each at the farthest
// depth the box's face has in it, and a box is hidden only when every pixel it may touch is covered
// nearer than its own nearest corner. Depth is kept as 1 / w, which runs linearly across the screen.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/graphics/Mesh.h"

class OcclusionBuffer {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 90;

  /// Starts an empty picture of the view `viewProj` (a perspective view) from `eye` (in the world).
  void Begin(const glm::mat4& viewProj, const glm::vec3& eye);
  /// Draws the solid box `box`, placed in the world by `model`; of a box reaching behind the camera, the
  /// part in front of it.
  void AddBox(const Bounds& box, const glm::mat4& model);
  /// Whether `box` (placed by `model`) lies wholly behind what was drawn. False for a box off the
  /// picture or reaching behind the camera's plane: that is for the frustum to settle.
  bool Hidden(const Bounds& box, const glm::mat4& model) const;

  /// Whether every pixel of the picture the screen rectangle [ndcMin, ndcMax] (in -1..1) may touch is
  /// covered by something drawn: what lies beyond everything (the sky) is hidden there.
  bool Covered(glm::vec2 ndcMin, glm::vec2 ndcMax) const;
  /// Boxes drawn since Begin.
  int boxes() const { return boxes_; }
  /// Whether anything at all was drawn (nothing can be hidden otherwise).
  bool empty() const { return boxes_ == 0; }

 private:
  struct Corner {
    float x, y, invW;  // in pixels of the picture, and 1 / w
  };
  static Corner ToPicture(const glm::vec4& clip);
  /// The eight corners on the picture; false when one lies behind the camera's plane.
  bool Project(const Bounds& box, const glm::mat4& model, Corner out[8]) const;
  /// Whether every pixel the rectangle (in pixels of the picture) touches holds something nearer than
  /// `invW`; false for a rectangle off the picture.
  bool AllNearer(float minX, float maxX, float minY, float maxY, float invW) const;
  /// Draws a convex polygon of the picture (a box's face); false when it is seen edge on.
  bool Polygon(const Corner* corners, int count);

  glm::mat4 viewProj_{1.0f};
  glm::vec3 eye_{0.0f};
  std::vector<float> nearest_;  // per pixel: 1 / w of the nearest surface covering it whole; 0 for none
  int boxes_ = 0;
};
