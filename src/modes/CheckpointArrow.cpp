/*
 * Keeps a drawn arrow above the player's car and turns it towards the survival checkpoint shown
 * now. Each late update reads the checkpoint and the car afresh from their managers, so no target
 * is stored here. If either is missing, only the drawing is hidden and the component goes on
 * looking.
 */
#include "modes/CheckpointArrow.h"

#include <cmath>

#include "modes/SurvivalModeManager.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/PlayerManager.h"

namespace {

/// `from` turned towards `to` by at most `maxRadians` (both directions of any length; zero ones give the
/// other).
glm::vec3 TurnTowards(glm::vec3 from, glm::vec3 to, float maxRadians) {
  const glm::vec3 a = Math::SafeNormalize(from), b = Math::SafeNormalize(to);
  if (a == glm::vec3(0.0f)) return b;
  if (b == glm::vec3(0.0f)) return a;
  const float angle = Math::Angle(a, b) * Math::kDeg2Rad;
  // Also keeps an angle of 0 out of the division below. At 60 frames a second the step is 2000 /
  // 60, about 33 radians, more than any angle between two directions, so the turn ends here.
  if (angle <= maxRadians) return b;
  return Math::SafeNormalize(Math::Slerp(a, b, maxRadians / angle));
}

}  // namespace

bool CheckpointArrow::ModeIsOff() const { return FreeRoamManagerCar::ActiveMode() != GameMode::Survival; }

void CheckpointArrow::Start() {
  ShowVisual(false);
  if (ModeIsOff()) gameObject()->SetActive(false);
}

void CheckpointArrow::LateUpdate() {
  if (ModeIsOff()) {
    gameObject()->SetActive(false);
    return;
  }
  const SurvivalModeManager* manager = SurvivalModeManager::Instance();
  const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  const GameObject* checkpoint = manager ? manager->previousCheckpoint.get() : nullptr;
  const PlayerManager* car = session ? session->player.get() : nullptr;
  if (!checkpoint || !car) {
    ShowVisual(false);
    return;
  }
  Transform& t = transform();
  // Move first: the direction below is measured from the arrow's new place.
  t.SetPosition(car->transform().position() + glm::vec3(0.0f, kHeightAboveCar, 0.0f));
  // Not flattened: the arrow tilts towards a checkpoint above or below the car.
  const glm::vec3 toCheckpoint = checkpoint->transform().position() - t.position();
  const glm::vec3 direction = TurnTowards(t.forward(), toCheckpoint, Time::deltaTime() * kTurnRadiansPerSecond);
  if (direction != glm::vec3(0.0f)) t.SetRotation(Math::LookRotation(direction));
  ShowVisual(true);
}

void CheckpointArrow::ShowVisual(bool shown) {
  if (visual && visual->activeSelf() != shown) visual->SetActive(shown);
}
