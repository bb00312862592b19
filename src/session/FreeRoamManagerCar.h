// The one session manager of the gameplay scene, whatever the mode: it sets the scene up for the chosen
// mode, creates the player's car from the chosen catalogue entry, keeps the cash earned in this game, starts
// the mode's rules when the countdown ends, plays the end sequence (won or lost) and leads to the payout.
// The traffic population and the workshops hang on it too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/GameMode.h"
#include "platform/graphics/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "session/SessionRecord.h"

class Camera;
class PlayerManager;
class Template;
class Workshop;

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
  std::vector<Ref<GameObject>> usedAiSpawnPositions;  // traffic points used since the population was last full
  Ref<GameObject> lastUsedAiSpawnPosition;
  Ref<GameObject> lastUsedPlayerSpawnedPosition;
  bool canEnterWorkshop = false;

  // the workshops and the garage visit
  bool wasInWorkShop = false;               // the countdown is blocked until the car leaves a zone or they open
  bool isTrasitioningIntoWorkshop = false;  // the fade into the garage is running
  bool hasRepairedCar = false;              // a repair was done in this visit
  std::vector<Ref<Workshop>> workshops;     // one per child of workshopsRoot
  Ref<GameObject> workshopGarageCarPos;     // where the car stands in the garage
  std::shared_ptr<const Template> repairEffectTemplate;  // shown round the car while it is repaired
  int workshopRepairPrice = 400;            // cash of the current game; 0 in the police patrol
  glm::vec3 playerCarPositionBeforeWorkshop{0.0f};
  glm::quat playerCarRotationBeforeWorkshop{1.0f, 0.0f, 0.0f, 0.0f};
  Color enabledWorkshopColor = Color(0.2f, 0.9f, 0.3f);
  Color disabledWorkshopColor = Color(0.55f, 0.55f, 0.55f);
  int workshopVisits = 0, workshopRepairs = 0, workshopCost = 0;  // this game's, for the run report

  // relocation of the cars the player has left behind, rebuilt every second
  std::vector<Ref<GameObject>> spawnPointsInFrontOfPlayer;
  Ref<GameObject> lastUsedFrontSpawnPosition;  // the relocation target chosen last
  std::vector<Ref<GameObject>> trafficCarsBehindPlayer;
  std::vector<Ref<GameObject>> policeCarsBehindPlayer;
  /// Why the relocation routine stopped for this game: "gameOver", "noPointAhead" or "noTarget"; empty
  /// while it runs or before it started.
  std::string relocationEnded;
  /// Traffic cars within 150 m of the player, counted once a second of game time while the game is on.
  std::vector<int> trafficNearPlayerSamples;

  // pickups: templates and counts are scene data; a kind without a template is not placed
  std::shared_ptr<const Template> healthPickupTemplate, bombPickupTemplate, coinPickupTemplate, starPickupTemplate;
  int maxHealthPickups = 0, maxBombPickups = 0, maxCoinPickups = 0, maxStarPickups = 0;
  std::vector<Ref<GameObject>> pickups;  // the placed pickups, each a child of its spot

  /// What this game did, for the run's report: its result, payouts and times on the unscaled clock.
  SessionRecord record;

  void Awake() override;
  void Start() override;
  /// The game's figures go into the run report as the scene ends (a game left for the menu reports too).
  void OnDestroy() override;
  /// Starts after the game manager (which raises the play count the cash bonus reads).
  int ExecutionPriority() const override { return -10; }

  void GameModeChecks();
  void OnGameStarted();
  PlayerManager* CreatePlayerCar();
  /// A player spawn point other than the last one used. With a single spawn point that one (logged); with
  /// none, null (logged): the car then stays where it stands.
  GameObject* GetRandomPlayerSpawnPoint();
  /// Adds cash to this game, three times as much in a mode's first game, falling to plain by the sixth.
  /// A negative amount (a penalty) takes the cash to 0 at most. Returns the amount added after that bonus
  /// (0 in a test drive, and once the game has paid out).
  int GiveCashToPlayer(int amount);
  void ResetPlayer();
  /// The end sequence: the camera swings round the car, confetti or explosions, and the payout 3 s later.
  /// A game ends once: a second call (a wreck after the clock ran out, the clock after a wreck) does
  /// nothing.
  void StartCutscene(bool isWin);
  /// The traffic spawn point farthest from the player's car among those not used since the population was
  /// last full (the later one on a tie); it is marked used. Null when none is left or there is no player.
  GameObject* GetFarthestAiSpawnPoint();
  /// The traffic spawn point farthest from the player's car, used or not, marking nothing: a destination
  /// for a car sent away, which must not take a point from the traffic. Null without a player or a point.
  GameObject* FarthestAiSpawnPointAsDestination() const;
  /// One more traffic car while the population is below maxAiCars; once it is full, the traffic spawn
  /// points are freed for the next fill.
  void RepeatingSpawnAI();
  /// Creates traffic car number `aiNumber` at a traffic spawn point; nothing (logged) when there is no
  /// free point, no model or no template.
  void SpawnAI(int aiNumber);
  /// A random traffic spawn point other than the last one used (Survival); null when there is none.
  GameObject* GetRandomAiSpawnPoint();
  /// A random point of `points` farther than 100 m from the player, never the one chosen last time; null
  /// when there is none. Either way the answer becomes lastUsedFrontSpawnPosition.
  GameObject* GetFarTeleportPositionFrom(const std::vector<Ref<GameObject>>& points);
  /// Once a second, one traffic car and one police car left behind are moved to a spawn point ahead of
  /// the player. Ends for the game when the game is over, no point is ahead or no target is found.
  Routine AbrakaDabra();
  /// A random pickup spot with nothing placed on it (the pickup spots are reordered); null when all are
  /// taken.
  GameObject* GetRandomAvailablePickupSpot();
  /// The police cars chasing the player that the relocation may move: the dispatch's chasing cars whose
  /// drivers are on and not sent away, and that are not wrecks.
  static std::vector<GameObject*> ActivePoliceCars();
  /// The traffic cars in the city now, in the order they were spawned: those not destroyed whose objects
  /// are active; a wreck leaves the list when it is put away below the city. Cheap: no search of the scene.
  std::vector<PlayerManager*> TrafficCars() const;
  /// Opens or closes every workshop: the signs, the ground markings and the blips take the open or the
  /// closed colour. Opening anew (they were closed) lifts the block on the countdown; closing sets it.
  void SetActiveWorkshops(bool active);
  /// The countdown ended in a zone: fade into the garage, where the city stands still (time scale 1e-7).
  void TransitionToWorkshop();
  /// Places the pickups of the mode at free pickup spots (none in Survival or Delivery; stars only in the
  /// police run).
  void SpawnPickups();
  /// Back from the garage to where the car stood, with or without a repair. Nothing outside a visit.
  void OnReturnFromWorkshop();
  /// The repair in the garage: once a visit, only with the price in this game's cash; every panel and
  /// tire goes back and the damage goes, then the way out.
  void OnWorkshopRepair();
  /// Whether the garage is showing or being faded into.
  bool inWorkshopVisit() const { return isInWorkShop || isTrasitioningIntoWorkshop; }

  /// Claims this game's one payout: true the first time, false ever after (the end panel and the pause
  /// panel's return to the menu each pay through it, so a game is never paid twice).
  bool ClaimPayout();
  bool paidOut() const { return paidOut_; }

  /// The early-games factor for the `count`-th game of a mode: 3, 2.6, 2.2, 1.8, 1.4, then 1.
  static double EarlyGameFactor(int count);
  /// The mode being played: the vehicle list manager's, FreeRoam when the scene has none.
  static GameMode ActiveMode();
  /// Whether the end sequence has begun (a game ends once).
  bool cutsceneStarted() const { return cutsceneStarted_; }

 private:
  void CollectSpawnPoints();
  /// A Workshop on every child of workshopsRoot (Survival switches them off instead).
  void CollectWorkshops();
  /// The game ended during a visit: out of the garage at once, the city's time and camera back, and the
  /// visit's pending steps dropped, so the end sequence plays and is not covered by the gameplay view.
  void LeaveWorkshopForGameEnd();
  /// Puts the car back where it stood before the visit, raised by 0.75, and gives the city its camera.
  void PutCarBackFromWorkshop();
  /// A workshop blip on the minimap for every child of workshopsRoot, in the modes that show workshops.
  void RegisterWorkshopBlips();
  void SetCashText(const std::string& text);
  /// One pass of the relocation; `goOn` turns false when the routine is to end (relocationEnded says why).
  Routine RelocationPass(bool& goOn);
  /// Moves `car` to `target`: frozen, stilled and placed over three waits of 0.1 s of game time. `moved`
  /// stays false when the car was wrecked or destroyed on the way (it is then left where it is).
  Routine MoveCar(Ref<GameObject> car, Ref<GameObject> target, bool& moved);
  void PlacePickups(const std::shared_ptr<const Template>& tmpl, int count, const char* kind);
  void CountTrafficNearPlayer();
  bool cutsceneStarted_ = false;
  bool paidOut_ = false;
  bool relocationStarted_ = false;
  int workshopsShown_ = -1;  // the offer the workshops last showed: 1 open, 0 closed, -1 not yet
};
