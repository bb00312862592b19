// The player's nitro, on the car's root: held (left Shift, the gamepad's B or the HUD's nitro control), it
// pushes the car forward, drains the tank, widens the chase camera and lights the exhaust flames; let go,
// the tank refills slowly and the camera narrows back. The HUD's gauge shows the tank. Every car template
// carries it switched off; only the player's car switches it on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PlayerManager;
class RigidBody;

class VehicleNitro : public Component {
 public:
  enum class Mode { Acceleration = 0, Impulse = 1 };  // only Acceleration boosts

  Mode mode = Mode::Acceleration;
  float value = 10.0f;       // boost acceleration, m/s²; the car's saved setup replaces it when set
  float nitroAmount = 1.0f;  // tank, 0 (empty) .. 1 (full)
  Ref<RigidBody> m_rigidbody;
  Ref<PlayerManager> player;

  /// Tank drained per second of boost and per m/s² of `value` (a full tank lasts about 1.74 s at 10).
  static constexpr float kDrainPerSecondPerValue = 0.0885f * 0.65f;
  /// Tank refilled per second while not boosting: empty to full in 20 s.
  static constexpr float kRefillPerSecond = 0.05f;
  /// The chase camera's field of view while boosting and back, degrees and degrees per second.
  static constexpr float kMinFieldOfView = 60.0f;
  static constexpr float kMaxFieldOfView = 80.0f;
  static constexpr float kWidenPerSecond = 20.0f;
  static constexpr float kNarrowPerSecond = 35.0f;
  /// Below this much left the flames are neither started nor stopped, though the car is still pushed.
  static constexpr float kFlamesAbove = 0.01f;
  /// The "Nitro" axis counts as held from here (a touch control may not quite reach 1).
  static constexpr float kAxisHeldFrom = 0.9f;

  /// A saved boost above this (m/s²) is not a setup value but a broken file.
  static constexpr float kMaxValue = 100.0f;

  void Awake() override;
  /// Enabled on the player's car: full gauge shown, `value` from the car's saved setup (the template's
  /// when none is saved).
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  /// Adds to the tank, clamped to 0..1 (pickups, checkpoints, packages).
  void AddBoost(float amount);
  /// The template's boost, m/s², whatever the car's saved setup made of `value`.
  float ownValue() const { return templateValue_; }
  void OnBoostPickedUp();

 private:
  float BoostValue(float saved) const;
  void StopBoost();
  void SetGaugeShown(bool shown);

  float templateValue_ = 10.0f;
};
