#include "platform/graphics/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

// Closer than this to the camera's plane (in w) a corner counts as behind it.
constexpr float kNearW = 0.05f;

// The faces of a box as corner numbers (bit 0 x, bit 1 y, bit 2 z set: the max side), in order round
// each face. Drawn whole, not as two triangles: the pixels along a diagonal would be covered by neither.
constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};

// The eight corners of a box placed by `m` (view, projection and model), in clip space.
void ClipCorners(const Bounds& box, const glm::mat4& m, glm::vec4 out[8]) {
  const glm::vec3 lo = box.min(), hi = box.max();
  for (int i = 0; i < 8; ++i) {
    out[i] = m * glm::vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
  }
}

// The picture's pixels a rectangle of it (in pixels) touches, held to the picture.
struct Pixels {
  int x0, x1, y0, y1;
  bool empty() const { return x0 > x1 || y0 > y1; }
};
Pixels Touched(float minX, float maxX, float minY, float maxY) {
  return {std::max(0, static_cast<int>(std::floor(minX))),
          std::min(OcclusionBuffer::kWidth - 1, static_cast<int>(std::ceil(maxX)) - 1),
          std::max(0, static_cast<int>(std::floor(minY))),
          std::min(OcclusionBuffer::kHeight - 1, static_cast<int>(std::ceil(maxY)) - 1)};
}

}  // namespace

void OcclusionBuffer::Begin(const glm::mat4& viewProj, const glm::vec3& eye) {
  viewProj_ = viewProj;
  eye_ = eye;
  nearest_.assign(static_cast<size_t>(kWidth) * kHeight, 0.0f);
  boxes_ = 0;
}

OcclusionBuffer::Corner OcclusionBuffer::ToPicture(const glm::vec4& clip) {
  const float invW = 1.0f / clip.w;
  return {(clip.x * invW * 0.5f + 0.5f) * kWidth, (clip.y * invW * 0.5f + 0.5f) * kHeight, invW};
}

bool OcclusionBuffer::Project(const Bounds& box, const glm::mat4& model, Corner out[8]) const {
  glm::vec4 clip[8];
  ClipCorners(box, viewProj_ * model, clip);
  for (int i = 0; i < 8; ++i) {
    if (!(clip[i].w > kNearW)) return false;
    out[i] = ToPicture(clip[i]);
  }
  return true;
}

void OcclusionBuffer::AddBox(const Bounds& box, const glm::mat4& model) {
  if (nearest_.empty()) return;
  glm::vec4 clip[8];
  ClipCorners(box, viewProj_ * model, clip);
  const glm::vec3 lo = box.min(), hi = box.max();
  // Only the faces turned to the camera: those turned away lie behind them.
  const glm::vec3 eye = model == glm::mat4(1.0f) ? eye_ : glm::vec3(glm::inverse(model) * glm::vec4(eye_, 1.0f));
  const bool facing[6] = {eye.z < lo.z, eye.z > hi.z, eye.y < lo.y, eye.y > hi.y, eye.x < lo.x, eye.x > hi.x};
  bool drawn = false;
  for (int face = 0; face < 6; ++face) {
    if (!facing[face]) continue;
    const auto& f = kFaces[face];
    // The face cut at the camera's plane (a box beside the camera still hides what is ahead of it).
    glm::vec4 cut[5];
    int n = 0;
    for (int k = 0; k < 4; ++k) {
      const glm::vec4& p = clip[f[k]];
      const glm::vec4& q = clip[f[(k + 1) % 4]];
      const bool pIn = p.w > kNearW, qIn = q.w > kNearW;
      if (pIn) cut[n++] = p;
      if (pIn != qIn) cut[n++] = p + (q - p) * ((kNearW - p.w) / (q.w - p.w));
    }
    if (n < 3) continue;
    Corner poly[5];
    for (int k = 0; k < n; ++k) poly[k] = ToPicture(cut[k]);
    drawn = Polygon(poly, n) || drawn;
  }
  if (drawn) ++boxes_;
}

bool OcclusionBuffer::Polygon(const Corner* v, int n) {
  // The plane of 1 / w over the picture, from the corner triangle of the largest area.
  int best = 1;
  float area = 0.0f;
  for (int k = 1; k + 1 < n; ++k) {
    const float a = (v[k].x - v[0].x) * (v[k + 1].y - v[0].y) - (v[k].y - v[0].y) * (v[k + 1].x - v[0].x);
    if (std::fabs(a) > std::fabs(area)) {
      area = a;
      best = k;
    }
  }
  if (std::fabs(area) < 1e-6f) return false;  // seen edge on
  const Corner& a = v[0];
  const Corner& b = v[best];
  const Corner& c = v[best + 1];
  const float dx = ((b.invW - a.invW) * (c.y - a.y) - (c.invW - a.invW) * (b.y - a.y)) / area;
  const float dy = ((c.invW - a.invW) * (b.x - a.x) - (b.invW - a.invW) * (c.x - a.x)) / area;
  // Edge functions e = A x + B y + C, turned so the inside is positive whatever the winding on the
  // picture. A pixel is covered whole when every edge is positive at the pixel's corner where that edge
  // is least (folded into C): then each edge bounds a row's run of covered pixels on one side.
  const float sign = area > 0.0f ? 1.0f : -1.0f;
  float ea[5], eb[5], ec[5];
  for (int k = 0; k < n; ++k) {
    const Corner& p = v[k];
    const Corner& q = v[(k + 1) % n];
    ea[k] = -sign * (q.y - p.y);
    eb[k] = sign * (q.x - p.x);
    ec[k] = -(ea[k] * p.x + eb[k] * p.y) + std::min(ea[k], 0.0f) + std::min(eb[k], 0.0f);
  }
  float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y, lowest = v[0].invW;
  for (int k = 1; k < n; ++k) {
    minX = std::min(minX, v[k].x);
    maxX = std::max(maxX, v[k].x);
    minY = std::min(minY, v[k].y);
    maxY = std::max(maxY, v[k].y);
    lowest = std::min(lowest, v[k].invW);
  }
  const Pixels touched = Touched(minX, maxX, minY, maxY);
  // The farthest the face gets in a pixel: the least 1 / w over it (never below the polygon's own
  // least, against rounding).
  const float farStep = std::min(0.0f, dx) + std::min(0.0f, dy);
  for (int y = touched.y0; y <= touched.y1; ++y) {
    // The row's run of whole pixels: each edge, positive where a x + (b y + c) >= 0, bounds x on one side.
    const float fy = static_cast<float>(y);
    float from = static_cast<float>(touched.x0), to = static_cast<float>(touched.x1);
    for (int k = 0; k < n && from <= to; ++k) {
      const float rest = eb[k] * fy + ec[k];
      if (ea[k] > 0.0f) {
        from = std::max(from, std::ceil(-rest / ea[k]));
      } else if (ea[k] < 0.0f) {
        to = std::min(to, std::floor(-rest / ea[k]));
      } else if (rest < 0.0f) {
        to = from - 1.0f;
      }
    }
    if (from > to) continue;
    const int first = static_cast<int>(from), last = static_cast<int>(to);
    float depth = a.invW + dx * (from - a.x) + dy * (fy - a.y) + farStep;
    float* row = &nearest_[static_cast<size_t>(y) * kWidth];
    for (int x = first; x <= last; ++x) {
      row[x] = std::max(row[x], std::max(lowest, depth));
      depth += dx;
    }
  }
  return true;
}

bool OcclusionBuffer::Hidden(const Bounds& box, const glm::mat4& model) const {
  if (boxes_ == 0) return false;
  Corner c[8];
  if (!Project(box, model, c)) return false;
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y, nearest = c[0].invW;
  for (const Corner& k : c) {
    minX = std::min(minX, k.x);
    maxX = std::max(maxX, k.x);
    minY = std::min(minY, k.y);
    maxY = std::max(maxY, k.y);
    nearest = std::max(nearest, k.invW);
  }
  return AllNearer(minX, maxX, minY, maxY, nearest);
}

bool OcclusionBuffer::Covered(glm::vec2 ndcMin, glm::vec2 ndcMax) const {
  if (boxes_ == 0) return false;
  return AllNearer((ndcMin.x * 0.5f + 0.5f) * kWidth, (ndcMax.x * 0.5f + 0.5f) * kWidth,
                   (ndcMin.y * 0.5f + 0.5f) * kHeight, (ndcMax.y * 0.5f + 0.5f) * kHeight, 0.0f);
}

bool OcclusionBuffer::AllNearer(float minX, float maxX, float minY, float maxY, float invW) const {
  const Pixels touched = Touched(minX, maxX, minY, maxY);
  if (touched.empty()) return false;
  for (int y = touched.y0; y <= touched.y1; ++y) {
    const float* row = &nearest_[static_cast<size_t>(y) * kWidth];
    for (int x = touched.x0; x <= touched.x1; ++x) {
      if (!(row[x] > invW)) return false;
    }
  }
  return true;
}
