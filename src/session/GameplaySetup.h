// The pieces of a gameplay scene in one call: the session manager with its spawn points, the game state
// with its camera presets and chase camera, the clock, the shelf of shared effects and sounds, and the HUD.
// The scene (or a test) brings the ground and the city; the run-wide managers (profile, modes, vehicle
// list) come from the menu, or from SelectGame where a run starts straight in a game.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "data/GameMode.h"
#include "platform/core/Object.h"
#include "session/CameraSetting.h"

class CanvasManager;
class GameObject;
class FreeRoamManagerCar;
class GameManager;
class GlobalReferences;
class TimeManager;
class WantedManager;
class VehicleCamera;

/// Where a car may start: a point on the ground and the heading, degrees about y.
struct SpawnPose {
  glm::vec3 position{0.0f};
  float yawDegrees = 0.0f;
};

struct GameplaySetupOptions {
  std::vector<SpawnPose> playerSpawnPoints;
  std::vector<SpawnPose> aiSpawnPoints;
  /// Where police cars come from; the dispatch needs two or more (it never uses one twice in a row).
  std::vector<SpawnPose> policeSpawnPoints;
  std::vector<glm::vec3> pickupSpots;
  float maxGameTime = 180.0f;  ///< seconds; 0 or less: an untimed game
  int maxAiCars = 25;
  /// How many pickups of each kind the city's pickup spots get (stars only in a police run).
  int maxHealthPickups = 4, maxBombPickups = 3, maxCoinPickups = 4, maxStarPickups = 3;
  /// The chase camera's presets; the first one is applied when the player's car is made.
  std::vector<CameraSetting> cameraSettings = DefaultCameraSettings();
  /// Layers the chase camera comes in front of rather than looking through (the city's "Map").
  uint32_t cameraObstacleMask = 0;
  bool withHud = true;
  /// The parent of the workshops (the city's); an empty one under the session manager when unset.
  Ref<GameObject> workshopsRoot;

  /// Near, far and low.
  static std::vector<CameraSetting> DefaultCameraSettings();
};

/// What BuildGameplay made.
struct GameplayObjects {
  Ref<FreeRoamManagerCar> session;
  Ref<GameManager> game;
  Ref<TimeManager> clock;
  Ref<GlobalReferences> references;
  Ref<CanvasManager> hud;
  Ref<VehicleCamera> camera;
  Ref<WantedManager> wanted;
};

/// Builds the gameplay scene's managers and HUD into the scene being assembled (inside one wake batch, so
/// every field is set before the first Awake).
GameplayObjects BuildGameplay(const GameplaySetupOptions& options);

/// Fills the shelf from the game's content: the effect templates, the marker and bar sprites, the clips.
void FillGlobalReferences(GlobalReferences& references);

/// Chooses the mode and the car as the menu does (the run-wide managers must have started). False, with
/// an error line, for a mode without settings or a car index outside the mode's list.
bool SelectGame(GameMode mode, int carIndex);
