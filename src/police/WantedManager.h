// The player's heat and wanted level in the gameplay scene, the stars that show it on the HUD, and the
// police that follow it. Heat (0 to 10) rises as the player wrecks cars in the police run and falls with
// star pickups; every heat change maps it to a level of 0 to 5 stars. The level decides how many police
// cars chase the player: too few, and new ones come from the police spawn points one every two seconds of
// game time; too many, and the farthest are sent away. Survival and delivery set the level directly.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "platform/graphics/Color.h"

class Image;
class Template;
class VehicleChaseInput;

/// The police pressure of one star level.
struct WantedSettings {
  int starsNum = 0;       // the level, 1 to 5
  int maxPoliceCars = 0;  // police cars chasing at that level
  int maxCarLevel = 0;    // the highest carLevel of police car allowed at that level
};

/// A police car the scene offers, with its level.
struct WantedPoliceCars {
  std::shared_ptr<const Template> carTemplate;
  int carLevel = 0;
};

class WantedManager : public Component, public Singleton<WantedManager> {
 public:
  static constexpr int kMaxHeat = 10;
  static constexpr int kMaxLevel = 5;
  /// Game seconds between two police cars of one dispatch.
  static constexpr double kDispatchSpacingSeconds = 2.0;
  /// Metres a new police car is lifted above its spawn point, so its wheels settle onto the road.
  static constexpr float kSpawnLift = 0.35f;

  int countOfAllSpawnedPolice = 0;  // police cars made in this scene; numbers their names
  int activeMaxPolice = 0;          // police count of the current level
  std::vector<Ref<VehicleChaseInput>> activePolice;  // chasing, in the order they came
  std::vector<WantedSettings> starsSettings;
  std::vector<WantedPoliceCars> carSettings;
  Ref<GameObject> policeSpawnParent;  // its children are the police spawn points
  std::vector<Ref<GameObject>> spawnPositions;
  std::vector<Ref<Image>> stars;  // the star icons, one per level, in display order
  Color disabledStarColor = Color(0.35f, 0.35f, 0.38f, 0.6f);
  int currentWantedLevel = 0;
  int playerHeat = 0;
  bool isTweeningScale = false;

  /// Heat given at the countdown's end in the police run (the command line's practice level × 2); 0: none.
  int startingHeat = 0;

  void Start() override;
  void Update() override;

  /// Adds `amount` (negative lowers) to the heat, kept within 0..10, and sets the level it maps to.
  void IncreaseHeat(int amount);
  /// Sets the level the heat maps to, also when it is unchanged (the notification shows every change).
  void UpdateWantedLevelByHeat();
  void SetWantedLevel(int level, bool middleNotification, bool showStars);
  void HideStarsDisplay();
  void SetWantedLevel1() { SetWantedLevel(1, true, true); }
  void SetWantedLevel3() { SetWantedLevel(3, true, true); }
  /// Forgets a wrecked police car at once (removing it and its blip) and tops the chase up again.
  void DestroyDeadPolice(VehicleChaseInput* deadPolice);
  /// Level 0: all zeros. Otherwise the first entry for `level`; null when there is none.
  const WantedSettings* GetSettingsForStars(int level) const;
  /// The offered police cars of at most `maxCarLevel`, in list order.
  std::vector<const WantedPoliceCars*> GetEligiblePoliceCars(int maxCarLevel) const;
  /// The police spawn point farthest from the player's car, never the one used last; null without a
  /// player or a candidate.
  GameObject* GetFarthestAiSpawnPoint();
  /// The police spawn point nearest to `target`, never the one used last; null without either.
  GameObject* GetClosestAiSpawnPointTo(GameObject* target);
  /// The chasing police car farthest from the player's car (the later one on a tie); null when none.
  VehicleChaseInput* GetFarthestActivePoliceCar() const;
  /// The dispatch: at the end of this frame, then every 2 s of game time, one police car until -delta
  /// have come. A round that cannot make its car (no player, no spawn point, no police model) logs why
  /// and tries again at the next round.
  Routine SpawnPoliceRoutine(int delta);
  /// The level `heat` maps to: 0-1 none, then one star for every two, five at 10.
  static int LevelOfHeat(int heat);
  /// The police count of every star level (and of the level now) becomes `count`: the modes that fix it.
  void SetPoliceCapForEveryLevel(int count);
  /// Applies startingHeat (the police run's countdown end calls it).
  void ApplyStartingHeat();

  // what the run's report reads
  int maxLevel = 0;
  int policeDismissed = 0;
  std::array<double, kMaxLevel + 1> levelSeconds{};  // game seconds spent at each level
  /// Police cars made so far (a failed round makes none).
  int policeSpawned() const { return countOfAllSpawnedPolice; }

 private:
  void ResetStarsDisplay(int level);
  void ValidatePoliceChasers(int level);
  void SpawnAdditionalPolice(int delta);
  void DestroyRedundantPolice(int delta);
  /// One police car at a chosen spawn point; false, with an error line, when it cannot be made.
  bool SpawnOnePolice();
  Ref<GameObject> lastUsedAiSpawnPosition;
  RoutineHandle dispatch_;
};

/// The wanted section of the run's report, from the scene's manager (nothing without one).
void ReportWanted();
