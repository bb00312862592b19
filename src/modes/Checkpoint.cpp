#include "modes/Checkpoint.h"

#include "data/PlayerListManager.h"
#include "hud/CanvasManager.h"
#include "modes/SurvivalModeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/sdk/Localization.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleNitro.h"

namespace {

constexpr float kNotificationSeconds = 1.0f;

void Notify(const char* term, Color color) {
  if (CanvasManager* hud = CanvasManager::Instance())
    hud->MiddleNotification(Localization::Get(term), color, kNotificationSeconds);
}

}  // namespace

void Checkpoint::Start() {
  if (PlayerListManager::Instance() && FreeRoamManagerCar::ActiveMode() != GameMode::Survival)
    gameObject()->SetActive(false);
}

void Checkpoint::OnTriggerEnter(Collider& other) {
  if (other.gameObject()->tag() != "BodyPlayer") return;
  // Once the game is decided (the car wrecked, the clock run out) a checkpoint no longer pays: a wreck
  // rolling into one during the end sequence reached nothing.
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (session && (session->isDead || session->cutsceneStarted())) return;
  Transform* parent = transform().parent();
  GameObject* root = parent ? parent->gameObject() : nullptr;
  SurvivalModeManager* manager = SurvivalModeManager::Instance();
  // The events of one step are delivered together: once the first collider has moved the checkpoint on,
  // the others of the same car find it hidden and no longer the one shown (or, where it is the only one
  // and stays, reached in this step already).
  if (!manager || !manager->IsActiveCheckpoint(root) || reachedAtStep_ == Time::fixedTime()) return;
  reachedAtStep_ = Time::fixedTime();
  Log::Info("Player entered checkpoint: " + other.gameObject()->name());
  Notify("REACHED_CHECKPOINT", Color::Magenta());
  if (session) session->GiveCashToPlayer(manager->cashAmountPerCheckpoint);
  ++manager->checkpointsReached;
  manager->SetNewCheckpoint(root);
  LaterFeature::Skip("AchievementManager.IncreaseAchievementCount (checkpoints reached)", "the achievements");
  OnHealthFromCheckpoint(other);
  if (session && session->player && session->player->vehicleNitro) session->player->vehicleNitro->AddBoost(kNitroBoost);
}

void Checkpoint::OnHealthFromCheckpoint(Collider& other) {
  Transform* root = other.transform().root();
  PlayerManager* car = root ? root->gameObject()->GetComponent<PlayerManager>() : nullptr;
  if (!car || car->activeType != VariantType::Player) return;
  Log::Info("Health pickup PICKED UP!");
  Notify("REPAIRING", Color::Green());
  if (DamageManager* damage = car->damageManager.get()) damage->Repair(damage->maxDamage * kRepairShare, true);
  if (GlobalReferences* refs = GlobalReferences::Instance()) refs->PlayOneShotAudio(refs->wrenchAC);
}
