// The world's maths on GLM. The world is left-handed: x right, y up, z forward; a positive yaw turns right
// seen from above. Euler angles are degrees, applied z, then x, then y, and read back in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline const glm::vec3 kForward{0, 0, 1};
inline const glm::vec3 kRight{1, 0, 0};
inline const glm::vec3 kUp{0, 1, 0};
inline const glm::quat kIdentity{1, 0, 0, 0};

inline glm::vec3 Forward(const glm::quat& q) { return q * kForward; }
inline glm::vec3 Right(const glm::quat& q) { return q * kRight; }
inline glm::vec3 Up(const glm::quat& q) { return q * kUp; }

/// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
glm::quat AngleAxis(float degrees, glm::vec3 axis);
/// Euler degrees (x pitch, y yaw, z roll) applied z, then x, then y.
glm::quat Euler(glm::vec3 degrees);
inline glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }
/// Euler degrees of a rotation, each in [0, 360).
glm::vec3 EulerAngles(const glm::quat& q);
/// The rotation whose forward is `forward` and whose up is as close to `up` as it can be. A zero forward
/// gives identity; an up collinear with forward falls back to another axis. Never NaN.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = kUp);
/// Unsigned angle in degrees between two vectors (0 when either is zero).
float Angle(glm::vec3 from, glm::vec3 to);
/// Angle in degrees between two quaternions.
float Angle(const glm::quat& a, const glm::quat& b);
/// Signed angle in degrees from `from` to `to`, positive when turning clockwise about `axis` seen from its tip
/// looking down — with axis up, a turn to the right is positive.
float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis);
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::vec3 Slerp(glm::vec3 a, glm::vec3 b, float t);

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline glm::vec4 Lerp(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance);
/// Shortest difference between two angles in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
/// Critically damped smoothing toward `target`; `velocity` is the caller's state.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = 1e30f);
/// Nearest whole number, halves to the even neighbour: 0.5 → 0, 1.5 → 2, 2.5 → 2, −2.5 → −2.
int RoundHalfEven(double value);
float Repeat(float t, float length);

inline float SqrMagnitude(glm::vec3 v) { return glm::dot(v, v); }
inline float SqrDistance(glm::vec3 a, glm::vec3 b) { return SqrMagnitude(a - b); }
/// Normalised `v`, or zero when it is too short to have a direction.
glm::vec3 SafeNormalize(glm::vec3 v);
glm::vec3 ProjectOnPlane(glm::vec3 v, glm::vec3 planeNormal);
glm::vec3 ClampMagnitude(glm::vec3 v, float maxLength);

/// A point in the local space of a transform (position, rotation, scale) to world space, and back.
glm::vec3 TransformPoint(glm::vec3 position, const glm::quat& rotation, glm::vec3 scale, glm::vec3 local);
glm::vec3 InverseTransformPoint(glm::vec3 position, const glm::quat& rotation, glm::vec3 scale, glm::vec3 world);

glm::mat4 TRS(glm::vec3 position, const glm::quat& rotation, glm::vec3 scale);
bool IsFinite(glm::vec3 v);
bool IsFinite(const glm::quat& q);

}  // namespace Math
