// The police patrol: the player drives a police car, and every so often one of the traffic cars turns
// offender. It drives wildly on boosted power with an arrow hovering over it, the minimap marks it, and
// the HUD counts 60 seconds down. Wrecking it pays 1500 and tops up the nitro; when the countdown runs out
// it is let go without a fine. Three seconds after either outcome another offender is chosen, never the
// same car twice in a row. Crashing into other traffic costs 10 a time. This manager also makes the
// player's police car, before the session manager reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

class PlayerManager;
class Transform;

class PlayerPoliceModeManager : public Component, public Singleton<PlayerPoliceModeManager> {
 public:
  std::vector<Ref<PlayerManager>> listOfViablePM;  // the candidates of the last offender choice
  Ref<PlayerManager> playerManager;                 // the player's police car
  Ref<PlayerManager> crazyAI;                       // the offender now hunted; none in the pause
  Ref<PlayerManager> previouslyCrazyAI;             // the last one let go or wrecked: never chosen next
  Ref<GameObject> arrowPointer;                     // hovers over the offender; parked far away otherwise
  int timeLeft = 60;                                // seconds left on the countdown

  // The run report's figures for this game.
  int picked = 0;     // offenders chosen
  int caught = 0;     // offenders wrecked while hunted
  int timedOut = 0;   // offenders let go when the countdown ran out
  int penalties = 0;  // crashes into traffic that cost cash

  static constexpr int kCountdownTweenId = 1;         // the countdown's tween id (the menu and garage use it)
  static constexpr int kCountdownSeconds = 60;
  static constexpr double kFirstOffenderSeconds = 1.5;  // game time from the game's start to the first choice
  static constexpr double kNextOffenderSeconds = 3.0;   // game time from an outcome to the next choice
  /// Game time before another try when no traffic car can be the offender yet (the traffic still coming,
  /// or every car a wreck): the patrol waits for one, it never stops for the rest of the game.
  static constexpr double kRetrySeconds = 2.0;
  static constexpr int kCatchReward = 1500;
  static constexpr int kCrashPenalty = 10;
  static constexpr float kHealthBonus = 1.25f;  // the police car takes a quarter more damage than its template

  void Start() override;
  /// Makes the player's car before the session manager reads it, after the game manager counted the game.
  int ExecutionPriority() const override { return -15; }
  void OnDestroy() override;

  /// The player's police car from the mode's list at the chosen index, at a player spawn point, without
  /// its chase driver. Null (logged) when the list, the entry or the template is missing.
  PlayerManager* CreatePlayerPoliceCar();
  /// Chooses and marks a new offender among the live traffic (never the previous one) and starts the
  /// countdown. With no candidate it tries again kRetrySeconds later (logged). Once the game is over it
  /// chooses nothing.
  void MakeRandomAICrazy();
  /// Lets the current offender go: marker, countdown and arrow off; it keeps its boosted driving values
  /// but drives as ordinary traffic again.
  void ResetCrazyAI();
  /// The offender was wrecked: the reward, a nitro top-up, and the next offender 3 s later.
  void OnCrazyAIKilled();
  /// A crash into traffic: 10 of the game's cash while there is any. The cash never goes below zero.
  void PunishPlayer();

  /// Whether `car` is the offender being hunted now.
  bool IsOffender(const PlayerManager* car) const;

 private:
  /// The countdown ran out: the offender goes free and the next one comes 3 s later.
  void OnTimeOut();
  /// (Re)starts the one pending choice of the next offender, `seconds` of game time from now.
  void ChooseNextOffenderIn(double seconds);
  void ShowCountdown();
  /// Shows (1) or hides (0) the countdown bar by its scale over half a second.
  void ScaleCountdownBar(float to);
  /// The arrow's object, rebuilt from its template when it went with a car that was removed.
  GameObject* Arrow();
  static bool GameOver();

  uint64_t nextChoice_ = 0;  // the pending Invoke of the next choice, 0 when none
};

/// The patrol's manager with its arrow (parked) under it, in the gameplay scene being built; it switches
/// itself off in the other modes.
PlayerPoliceModeManager* BuildPlayerPoliceModeManager();
