/*
 * Works the boost in the physics step: it reads the input, pushes the body, changes the tank and
 * then copies the level to the gauge. Awake must store the template's boost before OnEnable
 * replaces `value`. OnEnable in turn needs the car's role already set, because only a Player car
 * gets its rigid body, gauge and saved boost there. A missing HUD or effects object costs only its
 * display, but without a running game the step does nothing.
 */
#include "vehicle/VehicleNitro.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "hud/CanvasManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleCamera.h"
#include "session/GameManager.h"
#include "vehicle/ParticleManager.h"
#include "vehicle/PlayerManager.h"

namespace {

/// The gameplay scene and the sandboxes after it; the garage's turntable car never boosts.
constexpr int kFirstGameplayScene = 2;

ParticleManager* EffectsOf(const Ref<PlayerManager>& player) {
  return player ? player->particleManager.get() : nullptr;
}

// Moves the view by a step rather than to a target, and the clamp ends the movement: at 20 degrees
// a second 60 widens to 80 in one second, at 35 it narrows back in about 0.57 s.
void TurnCamera(float degrees) {
  GameManager* game = GameManager::Instance();
  if (VehicleCamera* camera = game ? game->vehicleCamera.get() : nullptr)
    camera->fieldOfView = std::clamp(camera->fieldOfView + degrees, VehicleNitro::kMinFieldOfView,
                                     VehicleNitro::kMaxFieldOfView);
}

}  // namespace

void VehicleNitro::Awake() { templateValue_ = value; }

float VehicleNitro::BoostValue(float saved) const {
  if (saved < 0.0f) return templateValue_;  // -1: the car setup never changed it
  // NaN is not below zero, so it gets past the test above and has to be caught here. A saved 0 is
  // accepted and gives neither push nor drain.
  if (!std::isfinite(saved) || saved > kMaxValue) {
    Log::Error("VehicleNitro: the saved boost value " + std::to_string(saved) + " of " + gameObject()->name() +
               " is out of range; the car keeps " + std::to_string(templateValue_));
    return templateValue_;
  }
  return saved;
}

void VehicleNitro::OnEnable() {
  // Leaves before `player` is looked up.
  if (SceneManager::activeSceneIndex() < kFirstGameplayScene) return;
  player = GetComponent<PlayerManager>();
  if (player && player->activeType == VariantType::Player) {
    m_rigidbody = GetComponent<RigidBody>();
    // Comes after the lookup of `player`, through which the effects are reached.
    StopBoost();
    SetGaugeShown(true);
    if (CanvasManager* hud = CanvasManager::Instance())
      if (hud->filledNitroImage) hud->filledNitroImage->SetFillAmount(1.0f);
    value = BoostValue(player->profile.boostValue);
    return;
  }
  StopBoost();
}

void VehicleNitro::OnDisable() {
  // A car that loses its nitro takes the gauge with it; the flames go out.
  if (!player || player->activeType != VariantType::Player) return;
  StopBoost();
  SetGaugeShown(false);
}

void VehicleNitro::FixedUpdate() {
  if (mode != Mode::Acceleration) return;
  GameManager* game = GameManager::Instance();
  // Outside a running game the tank neither drains nor refills.
  if (!game || !game->inGame) return;

  const float dt = Time::fixedDeltaTime();
  const bool requested = Input::GetAxis("Nitro") >= kAxisHeldFrom || Input::GetKey(KeyCode::LeftShift);
  ParticleManager* effects = EffectsOf(player);
  if (requested && nitroAmount > 0.0f) {
    // An acceleration along the car's own forward axis, whatever its mass.
    if (m_rigidbody) m_rigidbody->AddForce(transform().forward() * value, ForceMode::Acceleration);
    // With `value` 10 and a step of 0.02 s this takes about 0.0115. Nothing clamps it, so a tank
    // at 0.005 ends slightly below 0; the clamp in the refill or in AddBoost brings it back into
    // range.
    nitroAmount -= dt * value * kDrainPerSecondPerValue;
    TurnCamera(dt * kWidenPerSecond);
    if (nitroAmount > kFlamesAbove && effects) effects->PlayBoostParticle();
  } else if (requested) {
    // Held on an empty tank: there is no refill until the control is let go, and the camera stays
    // as wide as it is.
    if (effects) effects->StopBoostParticles();
  } else {
    nitroAmount = std::clamp(nitroAmount + dt * kRefillPerSecond, 0.0f, 1.0f);
    TurnCamera(-dt * kNarrowPerSecond);
    if (effects) effects->StopBoostParticles();
  }
  if (CanvasManager* hud = CanvasManager::Instance())
    if (hud->filledNitroImage) hud->filledNitroImage->SetFillAmount(nitroAmount);
}

// The gauge follows in the next physics step that runs in game, not here.
void VehicleNitro::AddBoost(float amount) { nitroAmount = std::clamp(nitroAmount + amount, 0.0f, 1.0f); }

void VehicleNitro::OnBoostPickedUp() { nitroAmount = 1.0f; }

void VehicleNitro::StopBoost() {
  if (ParticleManager* effects = EffectsOf(player)) effects->StopBoostParticles();
}

void VehicleNitro::SetGaugeShown(bool shown) {
  CanvasManager* hud = CanvasManager::Instance();
  if (!hud || !hud->filledNitroImage) return;
  // The gauge is the fill of the HUD's nitro bar; the bar around it is what the HUD hides.
  if (Transform* bar = hud->filledNitroImage->transform().parent()) bar->gameObject()->SetActive(shown);
}
