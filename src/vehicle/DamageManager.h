// A car's damage, on its root object: a number from 0 to maxDamage fed by impacts (and, with the loose
// panels and tires, by their hits), weighted by what the car last hit and by the mode. It pays the player
// crash cash, decides when the car dies, runs the death (explosion, the lost game or the computer car's
// consequences and removal), repairs, and fills the HUD's damage bar and the computer cars' health bars.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MeshDamage;
class ParticleManager;
class PlayerManager;
class Routine;
class VehicleController;
struct VehicleImpact;

class DetachablePart;
class DetachableTire;

class DamageManager : public Component {
 public:
  Ref<PlayerManager> playerManager;
  Ref<VehicleController> driveController;
  Ref<MeshDamage> meshDamage;
  Ref<ParticleManager> particleManager;
  /// Tag of the body that last hit one of the car's parts: "BodyPlayer", "BodyAi", "BodyPolice" or
  /// "MapFloor", else empty.
  std::string lastCollisionOtherTag;
  bool isAI = false;
  bool isAIDead = false;
  int countOfDetachedTires = 0;
  float currentDamage = 0.0f;
  float maxDamage = 800.0f;
  int countOfAllowedDetachedTires = 2;
  int addDamageForDetachablePart = 50;
  int damageWhenSmokeStarts = 0;
  std::vector<Ref<DetachablePart>> detachableParts;
  std::vector<Ref<DetachableTire>> detachableTires;

  void OnDestroy() override;

  /// Gathers references, starts listening to the car's impacts and refreshes the displays; called by
  /// every role switch.
  void Init();
  /// Adds damage and runs every consequence (death, workshops offer, displays). AddDamage(0) refreshes.
  void AddDamage(int amount);
  /// The impact handler, run after the body dented: sparks, damage by impact strength, and the player's
  /// crash cash.
  void OnImpact(const VehicleImpact& impact);
  /// Smoke on from damageWhenSmokeStarts up, off below.
  void ParticlesActivateCheck();
  void UpdateAIHealthCanvas();
  /// Destroys the car as if the player had rammed it.
  void Kill();
  /// The payout at the end panel after a win / a loss.
  void AfterWin();
  void AfterDeath();
  /// Puts parts back and removes `damageRepairAmount` of damage; the body mends over 2 s.
  void Repair(float damageRepairAmount, bool onlyReattachSomeParts);
  void UpdateDetachedTiresCount(int amount);
  /// Gathers the car's loose panels and tires (inactive ones too) and initialises each.
  void GetAllDetachableParts();
  void GetAllDetachableTires();
  /// Whether the car has blown up: its panels are gone and a repair no longer reaches it.
  bool exploded() const { return exploded_; }

  /// Crash cash for an impact of squared speed `s` (m²/s²) before the early-games bonus, and whether it
  /// comes with the bonus notification.
  static int CrashCash(float s, bool* notify = nullptr);
  /// Damage one impact does to a car: the player's by its strength (1, 2 or 3), any other car's 9.
  static int ImpactDamage(bool playersCar, float s);

  /// Seconds of real time from a computer car's death to its removal from the streets, and to its end.
  static constexpr double kAIRemovalSeconds = 7.0;
  static constexpr double kAIDestroySeconds = 1.0;
  /// The push the blast gives each panel (N·s at its centre, falling off over 10 m), and how long the
  /// blown-off panels lie about.
  static constexpr float kPartBlastImpulse = 80.0f;
  static constexpr double kExplodedPartLife = 5.0;

 private:
  void Die();
  void ExplodeParts();
  /// Removes a dead computer car: real time, so it goes on while the game is paused.
  Routine AfterAIDeath();
  void ListenToImpacts();
  void Payout(bool won);
  bool isPlayersCar() const;

  uint64_t impactSubscription_ = 0;
  Ref<MeshDamage> listenedTo_;
  bool exploded_ = false;
};
