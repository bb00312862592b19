// The survival mode's one manager in the gameplay scene. At the game's start it puts a checkpoint on every
// pickup spot of the city, all hidden, and shows one of them; each time the player's car reaches the one
// shown, another spot's checkpoint takes its place, never the same one twice in a row. Outside the
// survival mode it switches itself off.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

class Template;

class SurvivalModeManager : public Component, public Singleton<SurvivalModeManager> {
 public:
  /// Seconds of game time before a game without a checkpoint looks for the city's spots again.
  static constexpr double kRetrySeconds = 5.0;

  int cashAmountPerCheckpoint = 450;               // paid, through the early-games bonus, per checkpoint
  std::vector<Ref<GameObject>> checkpoints;        // every checkpoint made, in the order of the spots
  Ref<GameObject> previousCheckpoint;              // the checkpoint shown now (the one chosen last)
  std::shared_ptr<const Template> checkpointTemplate;  // root placed on the spot; a direct child carries
                                                       // the trigger with its Checkpoint
  int checkpointsReached = 0;                      // this game's, for the run report

  /// Switches itself off outside the survival mode (when the catalogue's manager is there to say so).
  void Start() override;
  /// The game's figures go into the run report as the scene ends.
  void OnDestroy() override;

  /// Once at the game's start: a hidden checkpoint named "CP_<i>" on spot i of the city's pickup spots,
  /// then the first one shown. With no spot at all it logs and tries again kRetrySeconds later.
  void SpawnAllCheckpoints();
  /// Hides `previous` (when given) with the checkpoint markers of the minimap, and shows a checkpoint
  /// other than the one shown until now, chosen at random, with its marker. With no other checkpoint the
  /// one shown stays (logged): it is not hidden and shown again, so a car still inside it is not paid again.
  void SetNewCheckpoint(GameObject* previous);
  /// Whether `checkpoint` is the root of the checkpoint shown now, the only one that can be reached.
  bool IsActiveCheckpoint(const GameObject* checkpoint) const;

 private:
  void ShowCheckpoint(GameObject& checkpoint);
  bool retryLogged_ = false;
};
