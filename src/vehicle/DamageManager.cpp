#include "vehicle/DamageManager.h"

#include <algorithm>

#include "ai/VehicleChaseInput.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "modes/DeliveryModeManager.h"
#include "modes/PlayerPoliceModeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/sdk/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/MeshDamage.h"
#include "platform/vehicle/VehicleAudio.h"
#include "platform/vehicle/VehicleController.h"
#include "services/AdManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/GlobalReferences.h"
#include "police/WantedManager.h"
#include "session/LaterFeature.h"
#include "session/Options.h"
#include "vehicle/CanvasAI.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/DetachableTire.h"
#include "vehicle/HingeJointPart.h"
#include "vehicle/ParticleManager.h"
#include "vehicle/PlayerManager.h"

namespace {

constexpr const char* kMapFloor = "MapFloor";
constexpr const char* kBodyPlayer = "BodyPlayer";
constexpr const char* kBodyAi = "BodyAi";
constexpr const char* kBodyPolice = "BodyPolice";

/// The bar sprite for the health left (`fraction` of the capacity): green above a half, yellow down to a
/// quarter, red below. Null without the scene's shared sprites.
std::shared_ptr<Sprite> BarSprite(float fraction) {
  GlobalReferences* refs = GlobalReferences::Instance();
  if (!refs) return nullptr;
  if (fraction > 0.5f) return refs->greenBarSprite;
  if (fraction >= 0.25f) return refs->yellowBarSprite;
  return refs->redBarSprite;
}

}  // namespace

void DamageManager::OnDestroy() {
  if (listenedTo_) listenedTo_->onImpactProcessed.Unsubscribe(impactSubscription_);
}

bool DamageManager::isPlayersCar() const { return playerManager && playerManager->activeType == VariantType::Player; }

void DamageManager::Init() {
  playerManager = GetComponent<PlayerManager>();
  driveController = GetComponent<VehicleController>();
  meshDamage = GetComponent<MeshDamage>();
  particleManager = playerManager ? playerManager->particleManager : Ref<ParticleManager>();
  GetAllDetachableParts();
  GetAllDetachableTires();
  isAI = playerManager && (playerManager->activeType == VariantType::Ai ||
                           playerManager->activeType == VariantType::PoliceAi);
  if (Minimap* minimap = Minimap::Instance()) {
    for (const Ref<Blip>& blip : minimap->blips)
      if (blip && blip->activeBlipType == BlipType::Workshop) blip->gameObject()->SetActive(true);
  }
  ListenToImpacts();
  AddDamage(0);
}

void DamageManager::ListenToImpacts() {
  if (!meshDamage || listenedTo_ == meshDamage.get()) return;
  if (listenedTo_) listenedTo_->onImpactProcessed.Unsubscribe(impactSubscription_);
  listenedTo_ = meshDamage;
  impactSubscription_ = meshDamage->onImpactProcessed.Subscribe(this, [this](const VehicleImpact& impact) {
    if (!IsDestroyed()) OnImpact(impact);
  });
}

int DamageManager::ImpactDamage(bool playersCar, float s) {
  if (!playersCar) return 9;
  if (s < 60.0f) return 1;
  if (s < 150.0f) return 2;
  return 3;
}

int DamageManager::CrashCash(float s, bool* notify) {
  if (notify) *notify = false;
  if (s <= 49.0f) return 0;
  if (s <= 400.0f) return Math::RoundHalfEven(s / 25.0);
  if (s < 900.0f) return Math::RoundHalfEven(s / 15.0);
  if (s <= 4000.0f) return 0;  // a hard hit that is no spectacle pays nothing
  if (notify) *notify = true;
  return Math::RoundHalfEven(s / 5.0) + 500;
}

void DamageManager::OnImpact(const VehicleImpact& impact) {
  if (!playerManager) return;
  const float s = Math::SqrMagnitude(impact.localVelocity);
  if (particleManager) particleManager->ImpactParticles(impact.position);
  AddDamage(ImpactDamage(isPlayersCar(), s));

  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || session->isDead || !isPlayersCar() || FreeRoamManagerCar::ActiveMode() == GameMode::PlayerPolice)
    return;
  bool notify = false;
  const int cash = CrashCash(s, &notify);
  if (cash <= 0) return;
  session->record.crashCash += session->GiveCashToPlayer(cash);
  if (notify) {
    if (CanvasManager* hud = CanvasManager::Instance())
      hud->MiddleNotification("$" + std::to_string(cash) + " " + Localization::Get("BONUS_CASH"), Color::Green(), 1.0f);
  }
}

void DamageManager::AddDamage(int amount) {
  const float a = static_cast<float>(amount);
  const GameMode mode = FreeRoamManagerCar::ActiveMode();
  // In the delivery mode the package takes three times the damage here.
  if (!isAI && mode == GameMode::Delivery)
    if (DeliveryModeManager* delivery = DeliveryModeManager::Instance()) delivery->DamagePackage(a * 3.0f);

  // What the player's car last hit weighs the hit: the floor barely counts, police cars hurt.
  if (!isAI) {
    if (lastCollisionOtherTag == kMapFloor) currentDamage += a * -0.9f;
    else if (lastCollisionOtherTag == kBodyPolice) currentDamage += a * (mode == GameMode::Survival ? 2.0f : 0.5f);
  }
  if (mode == GameMode::PlayerPolice && lastCollisionOtherTag == kBodyAi) {
    // The player's car always; a computer car only when it is the mode's offender.
    if (PlayerPoliceModeManager* patrol = PlayerPoliceModeManager::Instance())
      if (!isAI || patrol->IsOffender(playerManager.get())) patrol->PunishPlayer();
  }
  currentDamage += a;

  if (currentDamage >= maxDamage) {
    if (particleManager) particleManager->PlayFireParticles();  // every time: a wreck keeps burning
    if (isAI) {
      if (!isAIDead) {
        isAIDead = true;
        Die();
      }
    } else if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) {
      if (!session->isDead) {
        session->isDead = true;
        Die();
      }
    } else {
      LaterFeature::LogOnce("The player's car reached its maximum damage, but this scene runs no game: it drives on");
    }
  }

  if (isAI) {
    UpdateAIHealthCanvas();
  } else {
    // Workshops are offered only while no wanted star is active.
    const WantedManager* wanted = WantedManager::Instance();
    const bool offer = currentDamage >= maxDamage * 0.5f && (!wanted || wanted->currentWantedLevel == 0);
    if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) {
      session->SetActiveWorkshops(offer);
      session->canEnterWorkshop = offer;
    }
    if (CanvasManager* hud = CanvasManager::Instance()) hud->UpdateDamageSlider();
  }
  ParticlesActivateCheck();
}

void DamageManager::ParticlesActivateCheck() {
  if (!particleManager) return;
  if (currentDamage >= static_cast<float>(damageWhenSmokeStarts)) particleManager->PlaySmokeParticles();
  else particleManager->StopSmokeParticles();
}

void DamageManager::UpdateAIHealthCanvas() {
  CanvasAI* canvas = playerManager ? playerManager->canvasAI.get() : nullptr;
  if (!canvas || !canvas->aiSlider) return;
  Slider& slider = *canvas->aiSlider;
  slider.SetRange(0.0f, maxDamage);
  const float health = 1.0f - currentDamage / maxDamage;
  if (canvas->sliderFill)
    if (auto sprite = BarSprite(health)) canvas->sliderFill->sprite = sprite;
  if (maxDamage - currentDamage <= 0.0f) slider.gameObject()->SetActive(false);
  else slider.SetValue(maxDamage - currentDamage);  // the bar shows the health left
}

void DamageManager::Kill() {
  lastCollisionOtherTag = kBodyPlayer;
  AddDamage(999999);
}

void DamageManager::Die() {
  Log::Info("Die " + gameObject()->name());
  RigidBody* body = playerManager ? playerManager->rigidBody.get() : GetComponent<RigidBody>();
  const GameMode mode = FreeRoamManagerCar::ActiveMode();
  if (isAI) {
    GlobalReferences* refs = GlobalReferences::Instance();
    if (refs && refs->carExplosionTemplate) {
      GameObject* blast = Instantiate(*refs->carExplosionTemplate, transform().position(), glm::quat(1, 0, 0, 0));
      Destroy(blast, 5.0);
    }
    if (refs && playerManager && playerManager->carAudio)
      playerManager->carAudio->PlayOneShot(refs->carExplosionAC, transform().position(), 1.0f);
    StartRoutine(AfterAIDeath());
    if (body) body->SetMass(500.0f);  // a light wreck is thrown far by its own blast
    // The police patrol learns its offender was caught here; the achievements count wrecked cars.
    if (mode == GameMode::PlayerPolice)
      if (PlayerPoliceModeManager* patrol = PlayerPoliceModeManager::Instance())
        if (patrol->IsOffender(playerManager.get())) patrol->OnCrazyAIKilled();
    if (mode == GameMode::PlayerPolice || mode == GameMode::PoliceRun || mode == GameMode::FreeRoam)
      LaterFeature::Skip("AchievementManager.IncreaseAchievementCount (cars wrecked)", "the achievements");
    if (lastCollisionOtherTag == kBodyPlayer && (mode == GameMode::FreeRoam || mode == GameMode::PoliceRun)) {
      if (CanvasManager* hud = CanvasManager::Instance())
        hud->MiddleNotification(Localization::Get("CAR_CRUSHED_BONUS_CASH"), Color::Green(), 1.0f);
      if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->GiveCashToPlayer(500);
      // In the police run a wreck raises the heat: 2 for a police car, else 1.
      if (mode == GameMode::PoliceRun)
        if (WantedManager* wanted = WantedManager::Instance())
          wanted->IncreaseHeat(playerManager && playerManager->activeType == VariantType::PoliceAi ? 2 : 1);
    }
  } else if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) {
    session->StartCutscene(false);
  }

  // The wreck crumples more from now on, and can no longer drive or grip.
  if (meshDamage) {
    meshDamage->minVelocity = 0.1f;
    meshDamage->deformationMultiplier = 3.0f;
    meshDamage->damageRadius = 0.5f;
    meshDamage->nodeDamageRadius = 0.5f;
    meshDamage->maxDisplacement = 0.5f;
    meshDamage->maxNodeRotation = 10.0f;
  }
  if (driveController) {
    driveController->antiRoll = 0.0f;
    driveController->tireFriction = 0.0f;
    driveController->maxDriveForce = 1.0f;
  }
  ExplodeParts();
}

void DamageManager::ExplodeParts() {
  exploded_ = true;
  // Every panel still on the car is blown off for good: it loses its hinge and its loose-panel parts,
  // flies from the blast and is gone a while later.
  const int loose = Layers::NameToLayer("CollidesWithMapOnly");
  const glm::vec3 blast = transform().position();
  for (const Ref<DetachablePart>& part : detachableParts) {
    if (!part) continue;
    GameObject* panel = part->gameObject();
    if (auto* hinge = panel->GetComponent<HingeJointPart>()) {
      hinge->RemoveHingeJoint();
      Destroy(hinge);
    }
    if (HingeJoint* joint = panel->GetComponent<HingeJoint>()) Destroy(joint);
    Destroy(part.get());
    panel->SetActive(true);
    if (loose >= 0) panel->SetLayer(loose);
    panel->transform().SetParent(nullptr, true);
    RigidBody* panelBody = panel->GetComponent<RigidBody>();
    if (!panelBody) {
      panelBody = panel->AddComponent<RigidBody>();
      panelBody->SetMass(10.0f);
    }
    panelBody->AddExplosionForce(kPartBlastImpulse, blast + Random::insideUnitSphere(), 10.0f, 2.0f, ForceMode::Impulse);
    Destroy(panel, kExplodedPartLife);
  }
  countOfAllowedDetachedTires = 999;
  for (const Ref<DetachableTire>& tire : detachableTires)
    if (tire) tire->Detach(true);
  RigidBody* body = playerManager ? playerManager->rigidBody.get() : GetComponent<RigidBody>();
  if (!body) return;
  const glm::vec3 centre = transform().position() + Random::insideUnitSphere() * 2.0f;
  body->AddExplosionForce(body->mass() * 275.0f, centre, 5.0f, 2.0f);
}

void DamageManager::GetAllDetachableParts() {
  detachableParts.clear();
  for (DetachablePart* part : gameObject()->GetComponentsInChildren<DetachablePart>(true)) {
    part->Init();
    detachableParts.emplace_back(part);
  }
}

void DamageManager::GetAllDetachableTires() {
  detachableTires.clear();
  for (DetachableTire* tire : gameObject()->GetComponentsInChildren<DetachableTire>(true)) {
    tire->Init();
    detachableTires.emplace_back(tire);
  }
}

Routine DamageManager::AfterAIDeath() {
  co_await WaitForSecondsRealtime(kAIRemovalSeconds);
  // A wrecked police car is taken off the dispatcher's list, which removes it at once. It never counted as
  // traffic: the traffic count and its replacement car are left alone.
  if (playerManager && playerManager->vehicleChaseInput && playerManager->vehicleChaseInput->enabled()) {
    if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->destroyedAiCars += 1;
    if (WantedManager* wanted = WantedManager::Instance()) wanted->DestroyDeadPolice(playerManager->vehicleChaseInput.get());
    co_return;
  }
  bool wasTraffic = false;
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) {
    session->destroyedAiCars += 1;
    wasTraffic = playerManager &&
                 std::erase_if(session->opponents, [this](const Ref<PlayerManager>& p) { return p == playerManager; }) > 0;
    std::erase_if(session->opponents, [](const Ref<PlayerManager>& p) { return !p; });
    if (wasTraffic) session->currentAiCars -= 1;
  }
  if (RigidBody* body = GetComponent<RigidBody>()) body->SetKinematic(true);
  transform().SetPosition({0.0f, -8000.0f, 0.0f});  // out of sight below the city until it goes
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance(); session && wasTraffic) session->RepeatingSpawnAI();
  co_await WaitForSecondsRealtime(kAIDestroySeconds);
  Destroy(gameObject());
}

void DamageManager::Repair(float damageRepairAmount, bool /*onlyReattachSomeParts*/) {
  // A wreck stays a wreck: its panels are gone and it is already on its way out.
  if (exploded_ || isAIDead) {
    Log::Info("Repair skipped: " + gameObject()->name() + " is a wreck");
    return;
  }
  if (meshDamage) meshDamage->StartRepair();
  // Every panel and tire comes back, whatever onlyReattachSomeParts says; a part that no longer exists
  // is passed over.
  for (const Ref<DetachablePart>& part : detachableParts)
    if (part.alive()) part->Reattach();
  for (const Ref<DetachableTire>& tire : detachableTires)
    if (tire.alive()) tire->ReAttach();
  currentDamage = std::max(0.0f, currentDamage - damageRepairAmount);
  if (CanvasManager* hud = CanvasManager::Instance()) hud->UpdateDamageSlider();
  Ref<DamageManager> self(this);
  Tween::Sequence()
      .AppendInterval(2.0f)
      .AppendCallback([self] {
        if (!self) return;
        if (self->meshDamage) self->meshDamage->EndRepair();
        if (self->isPlayersCar())
          if (CanvasManager* hud = CanvasManager::Instance()) hud->UpdateDamageSlider();
        self->ParticlesActivateCheck();  // smoke stops only once the body has mended
      })
      .SetTarget(this);
}

void DamageManager::UpdateDetachedTiresCount(int amount) { countOfDetachedTires = std::max(0, countOfDetachedTires + amount); }

void DamageManager::AfterWin() { Payout(true); }

void DamageManager::AfterDeath() { Payout(false); }

void DamageManager::Payout(bool won) {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !session->ClaimPayout()) return;  // a game pays once
  GameManager* game = GameManager::Instance();
  // The banner shows over the end panel (after a loss only while in game).
  if (won || (game && game->inGame)) {
    if (AdManager* ads = AdManager::Instance()) ads->DisplayBanner();
  }
  const int cash = session->currentSessionCash;
  if (CanvasManager* hud = CanvasManager::Instance()) {
    hud->EnableView(won ? hud->gameWonView.get() : hud->gameLostView.get());
    if (Text* earned = won ? hud->cashEarnedOnWon.get() : hud->cashEarnedOnLost.get())
      earned->SetText("$" + std::to_string(cash));
  }
  if (ProfileManager* profiles = ProfileManager::Instance()) {
    profiles->AddCash(cash);
    profiles->SendSessionCashAnalyticsEvents(cash);
  } else {
    Log::Error("No ProfileManager: the game's cash of " + std::to_string(cash) + " cannot be paid");
  }
  // The store review prompt checks whether to ask here.
  LaterFeature::Skip("ReviewPromptManager.CheckList", "the review prompt");
  // A run told to end with its game (--exit-on-end) quits once the end panel has paid out.
  if (Options::Current().exitOnEnd) Application::Quit();
}
