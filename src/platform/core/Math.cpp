/*
 * Rotation, interpolation and vector helpers on top of glm, with angles in degrees outside and
 * radians inside. The larger ones build on the smaller: Euler on AngleAxis, RotateTowards on Angle
 * and Slerp, DeltaAngle on Repeat. Vector lengths are tested before dividing by them, so a zero
 * vector gives a fixed result instead of NaN. Nothing is remembered between calls; SmoothDamp's
 * velocity belongs to the caller, who passes the same variable each step.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Math {

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
  float len = glm::length(axis);
  if (len < kEpsilon) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

glm::quat Euler(glm::vec3 degrees) {
  // z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

static float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input, so -90 becomes 270 here.
  if (d < 0) d += 360.0f;
  // Adding 360 to -0.00001 rounds to 360 in float; snapping to 0 keeps the result below 360.
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

glm::vec3 EulerAngles(const glm::quat& qIn) {
  glm::quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  // For R = Ry * Rx * Rz the element (row 1, col 2) is -sin(x).
  float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  // The clamp above matters because rounding can push the element just past 1, where asin gives
  // NaN. x lies from -90 to 90 degrees, and the final wrap turns a pitch of -30 into 330.
  float x = std::asin(sinX);
  float y, z;
  // Both atan2 calls below rely on a factor cos(x) that cancels out. Near 90 degrees it vanishes
  // and only noise is left, so the limit switches over at about 89.74 degrees.
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put the whole turn into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
  float flen = glm::length(forward);
  // Written as a negated "greater than" so that a NaN length fails too.
  if (!(flen > kEpsilon) || !std::isfinite(flen)) return kIdentity;
  glm::vec3 f = forward / flen;
  glm::vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-5f) {
    // Up is collinear with forward (or zero): pick another reference axis.
    glm::vec3 alt = std::abs(f.y) < 0.9f ? kUp : kForward;
    if (std::abs(glm::dot(alt, f)) > 0.9f) alt = kRight;
    // Looking straight up with up (0, 1, 0) takes forward as the reference: r is (-1, 0, 0) and u
    // comes out as (0, 0, 1).
    r = glm::cross(alt, f);
  }
  r = glm::normalize(r);
  // f and r are unit length and perpendicular, so u needs no normalising. Forward is kept exactly;
  // the given up only decides the roll.
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Angle(glm::vec3 from, glm::vec3 to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float Angle(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // The dot product is the cosine of half the angle, hence the factor 2. Near 1 a float is too
  // coarse for acos, so turns under about 0.16 degrees count as 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
  float unsignedAngle = Angle(from, to);
  // cross(forward, right) = cross(z, x) = +y: a turn to the right about up comes out positive.
  float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Angle reports 0 for very close rotations, so this both lands exactly on the target and avoids
  // dividing by zero.
  if (angle < 1e-6f) return to;
  // With 90 degrees to go and a step of 30, t is 1/3.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
  return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

glm::vec3 Slerp(glm::vec3 a, glm::vec3 b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < kEpsilon || lb < kEpsilon) return Lerp(a, b, t);
  glm::vec3 na = a / la, nb = b / lb;
  float angle = std::acos(std::clamp(glm::dot(na, nb), -1.0f, 1.0f));
  // Direction and length are blended separately: halfway from (2, 0, 0) to (0, 4, 0) is a vector
  // of length 3 at 45 degrees.
  float len = LerpUnclamped(la, lb, t);
  if (angle < 1e-5f) return na * len;
  glm::vec3 axis = glm::cross(na, nb);
  // Opposite vectors have no cross product to turn about, so a perpendicular axis is picked,
  // avoiding the reference nearly parallel to na.
  if (glm::length(axis) < 1e-6f) axis = std::abs(na.y) < 0.9f ? glm::cross(na, kUp) : glm::cross(na, kRight);
  return glm::angleAxis(angle * t, glm::normalize(axis)) * na * len;
}

float InverseLerp(float a, float b, float value) {
  // Avoids 0 / 0. A range with a > b works as well: from 20 to 10, the value 15 gives 0.5.
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself stops a large step from overshooting: from 9 to 10 with a step of
  // 3 gives 10, not 12.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance) {
  glm::vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDistance || len < kEpsilon) return target;
  return current + d / len * maxDistance;
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // Takes the short way round: from 350 to 10, Repeat(-340) gives 20; from 10 to 350 it gives 340,
  // which becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// floor rounds down for negatives too, so Repeat(-30, 360) is 330. The clamp catches rounding at
// the ends; length must be positive.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // Keeps the division for omega away from zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e^-x for a critically damped spring: at x = 1 it gives 0.3683 against 0.3679. It
  // stays between 0 and 1 however long the step, so a slow frame does not blow up.
  float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits speed by pretending the target is no farther than maxChange; originalTo keeps the real
  // one for the overshoot test.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * expo;
  float output = target + (change + temp) * expo;
  // True when the output has passed the real target from either side; it then stops there with
  // velocity 0.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
  glm::vec3 out;
  // Each axis is damped alone, so maxSpeed limits each component, not the length of the velocity.
  for (int i = 0; i < 3; ++i) out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
  return out;
}

int RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  // 2.5 gives 2 and 3.5 gives 4. The limits below come before the cast, which is undefined for
  // values outside int.
  double r = std::nearbyint(value);  // default rounding mode is to nearest, ties to even
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

glm::vec3 SafeNormalize(glm::vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f && std::isfinite(len) ? v / len : glm::vec3(0);
}

glm::vec3 ProjectOnPlane(glm::vec3 v, glm::vec3 n) {
  float sq = glm::dot(n, n);
  if (sq < 1e-12f) return v;
  // Dividing by the squared length lets n have any length: (1, 2, 0) with normal (0, 2, 0) gives
  // (1, 0, 0).
  return v - n * (glm::dot(v, n) / sq);
}

glm::vec3 ClampMagnitude(glm::vec3 v, float maxLength) {
  float sq = glm::dot(v, v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

glm::vec3 TransformPoint(glm::vec3 position, const glm::quat& rotation, glm::vec3 scale, glm::vec3 local) {
  return position + rotation * (scale * local);
}

glm::vec3 InverseTransformPoint(glm::vec3 position, const glm::quat& rotation, glm::vec3 scale, glm::vec3 world) {
  // Undoes TransformPoint in reverse order: position, rotation, then scale. An axis scaled to 0
  // has lost its coordinate, so it gives 0.
  glm::vec3 p = glm::inverse(rotation) * (world - position);
  for (int i = 0; i < 3; ++i) p[i] = scale[i] != 0 ? p[i] / scale[i] : 0.0f;
  return p;
}

glm::mat4 TRS(glm::vec3 position, const glm::quat& rotation, glm::vec3 scale) {
  glm::mat4 m = glm::mat4_cast(rotation);
  // Scaling the rotation's columns equals rotation times scale, so the matrix maps points just as
  // TransformPoint does.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(position, 1.0f);
  return m;
}

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace Math
