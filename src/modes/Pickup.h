// A pickup lying in the city: a health pack, a bomb, a coin or a police star. The player's car takes it by
// driving through its trigger; it hides while taken and, when set to, comes back at the same place 15 s of
// game time later. Traffic and police cars drive through pickups without taking them.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Blip;
class Collider;
class PlayerManager;

enum class PickupType { Coin = 0, Health = 1, Bomb = 2, Star = 3 };

class Pickup : public Component {
 public:
  static constexpr double kReInitSeconds = 15.0;      // game time from taken to back
  static constexpr float kHealthRepairShare = 0.1f;   // of the car's maxDamage
  static constexpr float kBombForce = 15000.0f;       // explosion impulse on the car's body
  static constexpr float kBombRadius = 2.0f;          // m
  static constexpr float kBombUpwardsModifier = 2.0f;
  static constexpr int kStarHeatDrop = 2;             // a star is taken only above heat 1
  static constexpr float kSpinDegreesPerSecond = 100.0f;

  PickupType pickupType = PickupType::Coin;
  bool isPickedUp = false;          // from taken until Init; a taken pickup ignores contacts
  bool shouldRotate = true;         // spin about the vertical
  bool reInitItself = true;         // come back kReInitSeconds after being taken
  Ref<GameObject> pickupVisual;     // the visible model, hidden while taken
  Ref<GameObject> activateOnHit;    // effect switched on when taken (left on)
  Ref<Blip> blipToDeactivate;       // the minimap marker, found when taken and hidden while taken
  glm::vec3 morePosOffset{0.0f};    // added to the position at start
  int timesTaken = 0;               // how often the player took this one, for the run report

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  /// Brings a taken pickup back: its object and visual shown, its marker shown, available again.
  void Init();

  /// Whether `car` gains by driving into this pickup now: a coin or a bomb (which only throws the car,
  /// never damages it) always, a health pack while the car has damage, a star while the heat is above 1
  /// (below, it is not taken). Never when taken or hidden. For the autopilot's detours.
  bool WorthTakingFor(const PlayerManager& car) const;

  // The handlers of each kind, called with the collider that entered the trigger.
  void OnHealthPickedUp(Collider& other);
  void OnBombPickedUp(Collider& other);
  void OnCoinPickedUp(Collider& other);
  void OnStarPickedUp(Collider& other);

 private:
  /// The player's car hub on the collider's root, or null for anything else (logged, when asked, if the
  /// root is no car at all).
  static PlayerManager* PlayerOf(Collider& other, bool logWhenNone = false);
  void HideVisual();
  void ActivateHitEffect();
  /// Marks the pickup taken (first, so further colliders of the same car in this step find it taken).
  void MarkTaken();
  /// Finds and hides the marker, then schedules the return.
  void HideBlipAndScheduleReturn();
  void ScheduleReturn();
};

/// Where the session's placed pickups lie that the player's car would gain by taking now (see
/// Pickup::WorthTakingFor); none without a session or a player's car. What the autopilot detours for.
std::vector<glm::vec3> PickupsWorthTakingByThePlayer();
