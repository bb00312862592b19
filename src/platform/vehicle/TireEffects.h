// Skid marks and tire smoke: while a grounded wheel slides beyond a threshold it lays a mark on the ground
// under it and puffs smoke; a wheel that rolls leaves nothing. The vehicle controller writes each wheel's
// contact and slip into `wheels` every physics step. Marks and smoke go to a TireEffectsOutput (the
// renderer's skid-mark mesh and particle system); without one the decisions still run and are counted.
// With a VehicleController on the same object the wheels are read from it every frame; while that
// controller is switched off (or the car is kinematic) its wheels count as off the ground.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GameObject;

/// One wheel's contact this step, as the vehicle controller reports it.
struct WheelContact {
  bool grounded = false;
  glm::vec3 point{0.0f};         // contact point on the ground, world space
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float forwardSlip = 0.0f;      // m/s: wheel surface speed minus ground speed along the tire
  float sidewaysSlip = 0.0f;     // m/s: ground speed across the tire
};

/// Where marks and smoke are drawn. The renderer implements it; tests record it.
class TireEffectsOutput {
 public:
  virtual ~TireEffectsOutput() = default;
  /// A piece of mark from `from` to `to` on the ground, `intensity` 0..1 (darkness).
  virtual void AddSkidSegment(int wheel, glm::vec3 from, glm::vec3 to, glm::vec3 normal, float width,
                              float intensity) = 0;
  /// The wheel stopped sliding: its mark ends here.
  virtual void EndSkid(int wheel) = 0;
  /// `count` smoke particles at `position`, `intensity` 0..1.
  virtual void EmitSmoke(glm::vec3 position, int count, float intensity) = 0;
};

/// The skid marks of the whole scene: one mesh of dark quads on the ground, the oldest reused once
/// `maxSegments` are laid, so marks fade out of existence in the order they were made.
class SkidMarks : public Component {
 public:
  int maxSegments = 2000;
  /// The scene's skid marks, made on first use.
  static SkidMarks& Instance();
  void AddSegment(glm::vec3 from, glm::vec3 to, glm::vec3 normal, float width, float intensity);
  int segmentCount() const { return count_; }
  void Awake() override;
  void LateUpdate() override;

 private:
  std::shared_ptr<class Mesh> mesh_;
  int next_ = 0;
  int count_ = 0;
  bool dirty_ = false;  // pieces laid since the mesh last told the renderer
};

/// Marks into the scene's SkidMarks and smoke from a particle system under the car (child "TireSmoke").
class SceneTireEffectsOutput final : public TireEffectsOutput {
 public:
  explicit SceneTireEffectsOutput(GameObject& car);
  void AddSkidSegment(int wheel, glm::vec3 from, glm::vec3 to, glm::vec3 normal, float width,
                      float intensity) override;
  void EndSkid(int) override {}
  void EmitSmoke(glm::vec3 position, int count, float intensity) override;

 private:
  Ref<class ParticleSystem> smoke_;
};

class TireEffects : public Component {
 public:
  TireEffects() = default;
  TireEffects(const TireEffects& other);

  // settings
  float slipThreshold = 3.0f;        // m/s of combined slip where a wheel starts to slide
  float slipRelease = 2.2f;          // m/s under which a sliding wheel rolls again (no flicker at the edge)
  float fullSlip = 10.0f;            // m/s where marks are darkest and smoke thickest
  float markWidth = 0.22f;           // metres
  float markSegmentLength = 0.25f;   // metres between mark points
  float markLift = 0.02f;            // metres above the ground, against z-fighting
  float smokePerSecond = 40.0f;      // particles per second per wheel at full slip
  /// Where marks and smoke go; the scene's skid marks and the car's smoke when none is set by Awake.
  std::shared_ptr<TireEffectsOutput> output;

  // state: read from the vehicle controller each frame when there is one, else written by hand
  std::vector<WheelContact> wheels;

  bool IsSliding(int wheel) const;
  /// Combined slip in m/s of a wheel (0 when off the ground or unknown).
  float Slip(int wheel) const;
  int segmentsLaid() const { return segmentsLaid_; }
  int smokeEmitted() const { return smokeEmitted_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct WheelState {
    bool sliding = false;
    bool hasLast = false;
    glm::vec3 last{0.0f};
    float smokeDebt = 0.0f;
  };
  void EndAll();
  void ReadController();
  Ref<class VehicleController> controller_;
  std::vector<WheelState> state_;
  int segmentsLaid_ = 0;
  int smokeEmitted_ = 0;
};
