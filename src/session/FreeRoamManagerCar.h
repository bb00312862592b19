// The one session manager of the gameplay scene, whatever the mode: it sets the scene up for the chosen
// mode, creates the player's car from the chosen catalogue entry, keeps the cash earned in this game, starts
// the mode's rules when the countdown ends, plays the end sequence (won or lost) and leads to the payout.
// The traffic population and the workshops hang on it too.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

class Camera;
class PlayerManager;

class FreeRoamManagerCar : public Component, public Singleton<FreeRoamManagerCar> {
 public:
  bool isDead = false;
  float maxGameTime = 180.0f;  // seconds of a timed game
  int maxAiCars = 25;
  int currentAiCars = 0;
  int currentSessionCash = 0;
  Ref<PlayerManager> player;
  Ref<GameObject> workshopsRoot;
  Ref<Camera> workshopCamera;
  bool isInWorkShop = true;
  std::vector<Ref<PlayerManager>> opponents;
  int destroyedAiCars = 0;
  Ref<GameObject> playerSpawnPosParent, aiSpawnPosParent, pickupSpawnPosParent;
  std::vector<Ref<GameObject>> playerSpawnPositions, aiSpawnPositions, pickupPositions;
  Ref<GameObject> lastUsedPlayerSpawnedPosition;

  void Awake() override;
  void Start() override;
  /// Starts after the game manager (which raises the play count the cash bonus reads).
  int ExecutionPriority() const override { return -10; }

  void GameModeChecks();
  void OnGameStarted();
  PlayerManager* CreatePlayerCar();
  GameObject* GetRandomPlayerSpawnPoint();
  /// Adds cash to this game, three times as much in a mode's first game, falling to plain by the sixth.
  void GiveCashToPlayer(int amount);
  void ResetPlayer();
  /// The end sequence: the camera swings round the car, confetti or explosions, and the payout 3 s later.
  void StartCutscene(bool isWin);
  /// A request for one more traffic car (the traffic population answers it).
  void RepeatingSpawnAI();
  /// Workshops on offer or not (the workshops answer it).
  void SetActiveWorkshops(bool active);
  bool canEnterWorkshop = false;

  /// The early-games factor for the `count`-th game of a mode: 3, 2.6, 2.2, 1.8, 1.4, then 1.
  static float EarlyGameFactor(int count);
  /// Whether the end sequence has begun (a game ends once).
  bool cutsceneStarted() const { return cutsceneStarted_; }

 private:
  void PlaceCarAt(GameObject& car, const GameObject* spawn);
  bool cutsceneStarted_ = false;
};
