/*
 * Places one hidden checkpoint on each usable pickup spot and then keeps one of them on show,
 * moving it at random. SpawnAllCheckpoints fills the list and passes on to SetNewCheckpoint, which
 * draws the next one and leaves its display, minimap blip and notice to ShowCheckpoint.
 * previousCheckpoint ties the steps together: it names the checkpoint on show, is left out of the
 * next draw, and is what IsActiveCheckpoint compares with.
 */
#include "modes/SurvivalModeManager.h"

#include <string>

#include "data/PlayerListManager.h"
#include "hud/CanvasManager.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "modes/SurvivalReport.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/RunStats.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/sdk/Localization.h"
#include "session/FreeRoamManagerCar.h"

namespace {

constexpr float kNotificationSeconds = 1.0f;

}  // namespace

void SurvivalModeManager::Start() {
  if (PlayerListManager::Instance() && FreeRoamManagerCar::ActiveMode() != GameMode::Survival)
    gameObject()->SetActive(false);
}

void SurvivalModeManager::OnDestroy() { RunStats::Set("survival", SurvivalSection(*this)); }

void SurvivalModeManager::SpawnAllCheckpoints() {
  // A filled list marks the work as done, so a repeated call or a late retry cannot place a second
  // set.
  if (!checkpoints.empty()) {
    Log::Info("SpawnAllCheckpoints: the checkpoints are already placed");
    return;
  }
  if (!checkpointTemplate) {
    Log::Error("SurvivalModeManager: no checkpoint template: no checkpoints");
    return;
  }
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) {
    for (size_t i = 0; i < session->pickupPositions.size(); ++i) {
      const Ref<GameObject>& spot = session->pickupPositions[i];
      // A skipped spot still uses up its index: with spot 1 of three empty, the names are CP_0 and
      // CP_2.
      if (!spot) continue;
      GameObject* checkpoint =
          Instantiate(*checkpointTemplate, spot->transform().position(), Math::kIdentity, &spot->transform());
      if (!checkpoint) continue;
      checkpoint->SetName("CP_" + std::to_string(i));
      checkpoints.emplace_back(checkpoint);
      checkpoint->SetActive(false);
    }
  }
  if (checkpoints.empty()) {
    // A city without pickup spots (or a scene without its session manager yet): the mode goes on without
    // a checkpoint and looks again a little later.
    if (!retryLogged_)
      Log::Error("SpawnAllCheckpoints: no pickup spot to place a checkpoint on; trying again every " +
                 std::to_string(static_cast<int>(kRetrySeconds)) + " s");
    // Set after the first failure so that the error is logged once, while each failed attempt goes
    // on scheduling the next.
    retryLogged_ = true;
    Invoke([this] { SpawnAllCheckpoints(); }, kRetrySeconds);
    return;
  }
  if (checkpoints.size() < 2) Log::Info("SpawnAllCheckpoints: only one checkpoint; it stays where it is once reached");
  SetNewCheckpoint(nullptr);
}

bool SurvivalModeManager::IsActiveCheckpoint(const GameObject* checkpoint) const {
  // Being the chosen one is not enough: a checkpoint that is hidden, itself or through a parent,
  // does not count as reachable.
  return checkpoint && previousCheckpoint.get() == checkpoint && checkpoint->activeInHierarchy();
}

void SurvivalModeManager::SetNewCheckpoint(GameObject* previous) {
  // With CP_0 to CP_2 placed and CP_1 on show, the draw is between CP_0 and CP_2.
  std::vector<GameObject*> candidates;
  for (const Ref<GameObject>& checkpoint : checkpoints)
    if (checkpoint && checkpoint != previousCheckpoint) candidates.push_back(checkpoint.get());
  if (candidates.empty()) {
    if (previousCheckpoint) {
      Log::Info("SetNewCheckpoint: no other checkpoint; " + previousCheckpoint->name() + " stays");
      // Shown already: hiding and showing it again would pay a car that is still inside it once more.
      if (!previousCheckpoint->activeSelf()) ShowCheckpoint(*previousCheckpoint);
    } else {
      Log::Error("SetNewCheckpoint: there is no checkpoint to show");
    }
    return;
  }
  // Hiding waits until a replacement is certain; done before the check above, it could leave the
  // game with no checkpoint on show.
  if (previous) {
    previous->SetActive(false);
    if (Minimap* minimap = Minimap::Instance()) {
      const std::vector<Ref<Blip>> blips = minimap->blips;  // DestroyBlip leaves the list
      for (const Ref<Blip>& blip : blips)
        if (blip && blip->activeBlipType == BlipType::Checkpoint) blip->DestroyBlip();
    }
  }
  // The early return guarantees at least one candidate, so the upper bound cannot drop below 0;
  // three candidates give the bounds 0 and 2.
  GameObject* pick = candidates[static_cast<size_t>(Random::Int(0, static_cast<int>(candidates.size()) - 1))];
  // Recorded before the object is activated, so code that runs during the activation already finds
  // the new choice here.
  previousCheckpoint = pick;
  Log::Info("Set new CP:" + pick->name());
  ShowCheckpoint(*pick);
}

void SurvivalModeManager::ShowCheckpoint(GameObject& checkpoint) {
  checkpoint.SetActive(true);
  if (Minimap* minimap = Minimap::Instance()) minimap->RegisterNewMiniMapBlip(&checkpoint, BlipType::Checkpoint);
  if (CanvasManager* hud = CanvasManager::Instance())
    hud->MiddleNotification(Localization::Get("NEW_CHECKPOINT"), Color::Magenta(), kNotificationSeconds);
}
