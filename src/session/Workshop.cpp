#include "session/Workshop.h"

#include <cstdio>
#include <string>

#include "hud/CanvasManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "vehicle/PlayerManager.h"

namespace {

/// The countdown as the player reads it: one decimal and " s" ("2.4 s").
std::string CountdownText(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(seconds < 0.0f ? 0.0f : seconds));
  return text;
}

/// The game is being played: no countdown before the start or once the end sequence has begun.
bool GameOn(const FreeRoamManagerCar& session) {
  const GameManager* game = GameManager::Instance();
  return game && game->inGame && !session.isDead && !session.cutsceneStarted();
}

}  // namespace

void Workshop::Awake() {
  if (!thisCollider) thisCollider = GetComponent<BoxCollider>();
  if (!workshopWrench)
    if (Transform* sign = transform().Find("WorkshopWrench")) workshopWrench = sign->gameObject()->GetComponent<MeshRenderer>();
  if (!rectanglePS) rectanglePS = gameObject()->GetComponentInChildren<ParticleSystem>();
}

void Workshop::Start() { timer = timerLimit; }

bool Workshop::testBounds(const WorldBox& a, const WorldBox& b) {
  auto holds = [&](const glm::vec3& p) {
    return p.x >= a.min.x && p.y >= a.min.y && p.z >= a.min.z && p.x <= a.max.x && p.y <= a.max.y && p.z <= a.max.z;
  };
  return holds(b.min) && holds(b.max);
}

void Workshop::MeasurePlayer() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!thisCollider || !session || !session->player) {
    playerInBounds = false;
    return;
  }
  // The car's hull: the first mesh collider of the car, whichever of its colliders was reported.
  const MeshCollider* hull = session->player->gameObject()->GetComponentInChildren<MeshCollider>();
  if (!hull) {
    playerInBounds = false;
    return;
  }
  thisCollider->GetBounds(thisBounds.min, thisBounds.max);
  hull->GetBounds(otherBounds.min, otherBounds.max);
  playerInBounds = testBounds(thisBounds, otherBounds);
}

void Workshop::OnTriggerStay(Collider& /*other*/) { MeasurePlayer(); }

void Workshop::OnTriggerExit(Collider& other) {
  if (other.gameObject()->layer() != Layers::NameToLayer("BodyPlayer")) return;
  timer = timerLimit;
  // The car is out: no stay report will come to say so, and a stale "inside" would count on outside.
  playerInBounds = false;
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->wasInWorkShop = false;
  SetCountdownText("");
}

void Workshop::Update() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session) return;
  if (session->isInWorkShop || session->wasInWorkShop || !session->canEnterWorkshop || !GameOn(*session) ||
      session->isTrasitioningIntoWorkshop) {
    // Only the workshop the car stands in speaks: the others must not wipe its countdown.
    if (playerInBounds || session->isInWorkShop || session->isTrasitioningIntoWorkshop) SetCountdownText("");
    return;
  }
  if (!playerInBounds) return;
  timer -= Time::deltaTime();
  SetCountdownText(CountdownText(timer));
  if (timer <= 0.0f) {
    SetCountdownText("");
    session->TransitionToWorkshop();
  }
}

void Workshop::ShowState(Color color, float seconds) {
  if (workshopWrench) {
    std::shared_ptr<Material> material = workshopWrench->material();
    Tween::Color(this, [material] { return material->color().vec4(); },
                 [material](glm::vec4 c) { material->SetColor(Color(c)); }, color.vec4(), seconds);
  }
  if (rectanglePS) {
    Color glow = color;
    glow.a = rectanglePS->startColor.a;  // the marking keeps its see-through glow
    rectanglePS->startColor = glow;
  }
}

void Workshop::SetCountdownText(const std::string& text) {
  CanvasManager* hud = CanvasManager::Instance();
  if (hud && hud->workShopEnteringTimerText) hud->workShopEnteringTimerText->SetText(text);
}
