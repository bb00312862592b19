#include "ai/AutopilotSetup.h"

#include <memory>
#include <utility>
#include <vector>

#include "ai/Autopilot.h"
#include "ai/VehicleChaseInput.h"
#include "city/CityLayout.h"
#include "hud/CanvasManager.h"
#include "modes/Pickup.h"
#include "modes/DeliveryModeManager.h"
#include "modes/PlayerPoliceModeManager.h"
#include "modes/SurvivalModeManager.h"
#include "platform/core/GameObject.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/Workshop.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/PlayerManager.h"

namespace {

/// The police cars chasing the player, each as its position and velocity.
std::vector<std::pair<glm::vec3, glm::vec3>> ChasingPolice() {
  std::vector<std::pair<glm::vec3, glm::vec3>> police;
  if (const WantedManager* wanted = WantedManager::Instance())
    for (const Ref<VehicleChaseInput>& chaser : wanted->activePolice)
      if (const RigidBody* body = chaser ? chaser->GetComponent<RigidBody>() : nullptr)
        police.emplace_back(body->transform().position(), body->velocity());
  return police;
}

/// Police cars hurt (three times over in survival, three times the package's worth in the delivery): the
/// car swerves from those about to ram it and steers round those in its way.
void KeepClearOfPolice(Autopilot& pilot) {
  pilot.listThreats = ChasingPolice;
  pilot.listInTheWay = [] {
    std::vector<glm::vec3> police;
    for (const auto& [position, velocity] : ChasingPolice()) police.push_back(position);
    return police;
  };
}

}  // namespace

Autopilot* AttachAutopilot(GameObject& car, const CityLayout& city, uint64_t seed) {
  auto* pilot = car.AddComponent<Autopilot>();
  pilot->seed = seed;
  pilot->findPath = [](glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
    NavMeshPath path;
    if (!Navigation::CalculatePath(from, to, path)) return false;
    corners = std::move(path.corners);
    return true;
  };
  std::vector<glm::vec3> destinations;
  for (const CityLane& lane : city.lanes) destinations.push_back((lane.start + lane.end) * 0.5f);
  // A city without lanes gives no tours (the car waits for a hunt or a goal), never a pick from nothing.
  if (!destinations.empty())
    pilot->pickDestination = [destinations](Rng& r) {
      return destinations[static_cast<size_t>(r.Int(0, static_cast<int>(destinations.size()) - 1))];
    };
  // Wherever pickups lie, it takes those on its way that do it good.
  pilot->listPickups = PickupsWorthTakingByThePlayer;
  // Damaged and free to (the workshops are open), it takes the nearest workshop it can pay for: driving in
  // for nothing would only cost time. Just back from one and still in its zone, it drives on.
  pilot->listWorkshops = [] {
    std::vector<glm::vec3> open;
    const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
    if (!session || !session->canEnterWorkshop || session->wasInWorkShop || session->inWorkshopVisit() ||
        session->isDead || session->cutsceneStarted() || session->currentSessionCash < session->workshopRepairPrice)
      return open;
    for (const Ref<Workshop>& workshop : session->workshops)
      if (workshop && workshop->isActiveAndEnabled()) {
        glm::vec3 at = workshop->transform().position();
        at.y = 0.0f;  // the zone's box stands on the road
        open.push_back(at);
      }
    return open;
  };
  // In the garage it repairs when it can pay, else it resumes: one choice a visit.
  pilot->inGarage = [chosenVisit = std::make_shared<int>(0)] {
    FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
    CanvasManager* hud = CanvasManager::Instance();
    if (!session || !hud || !session->isInWorkShop || *chosenVisit == session->workshopVisits) return;
    Button* repair = hud->repairButtonWorkshop.get();
    const bool pay = repair && repair->interactable && session->currentSessionCash >= session->workshopRepairPrice;
    Button* button = pay ? repair : hud->resumeButtonWorkshop.get();
    if (!button || !button->isActiveAndEnabled()) return;  // the garage view is not up yet
    *chosenVisit = session->workshopVisits;
    button->Click();
  };
  // In the police run the autopilot plays the mode: it wrecks traffic, which raises the heat.
  if (FreeRoamManagerCar::ActiveMode() == GameMode::PoliceRun) {
    pilot->listPrey = [] {
      std::vector<glm::vec3> prey;
      FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
      if (!session) return prey;
      // The session's own list of traffic: a search of the whole city's objects cost more than the hunt.
      for (PlayerManager* other : session->TrafficCars()) {
        DamageManager* damage = other->damageManager.get();
        if (other->activeType != VariantType::Ai || !damage || damage->isAIDead) continue;
        // A wreck counts for whoever touched its panels last. One that something else marked and that
        // has no panel left in place to take the player's mark would die for nothing: leave it.
        const std::string& tag = damage->lastCollisionOtherTag;
        if (!tag.empty() && tag != "BodyPlayer") {
          bool panelInPlace = false;
          for (const Ref<DetachablePart>& part : damage->detachableParts) panelInPlace |= part && !part->detached;
          if (!panelInPlace) continue;
        }
        prey.push_back(other->transform().position());
      }
      return prey;
    };
  }
  // In the delivery mode it fetches the package, then drives into the destination, wherever in the city,
  // swerving from the police that come at it: a ram tears panels off, and the package takes three times
  // the car's damage.
  if (FreeRoamManagerCar::ActiveMode() == GameMode::Delivery) {
    pilot->huntMeters = 100000.0f;
    pilot->listPrey = [] {
      std::vector<glm::vec3> target;
      if (const DeliveryModeManager* delivery = DeliveryModeManager::Instance())
        if (const auto at = delivery->CurrentTarget()) target.push_back(*at);
      return target;
    };
    KeepClearOfPolice(*pilot);
    // Two police cars come at it while a package is on board: on straights it drives as fast as a hunt
    // does, so fewer of them catch it up.
    pilot->huntCruiseSpeed = 30.0f;
  }
  // In survival it drives straight into the checkpoint shown, wherever in the city it is.
  if (FreeRoamManagerCar::ActiveMode() == GameMode::Survival) {
    pilot->huntMeters = 1e5f;
    // Five police cars hunt it, each touch at three times the damage; a car on the move is caught less
    // often, so on straights it drives a hunt's speed.
    KeepClearOfPolice(*pilot);
    pilot->huntCruiseSpeed = 30.0f;
    pilot->listPrey = [] {
      std::vector<glm::vec3> at;
      if (const SurvivalModeManager* survival = SurvivalModeManager::Instance())
        if (const GameObject* checkpoint = survival->previousCheckpoint.get(); checkpoint && checkpoint->activeInHierarchy())
          at.push_back(checkpoint->transform().position());
      return at;
    };
  }
  // In the police patrol it hunts the offender wherever it is and rams it to a wreck; between offenders
  // it tours.
  if (FreeRoamManagerCar::ActiveMode() == GameMode::PlayerPolice) {
    pilot->huntMeters = 1e6f;
    // The offender flees faster than the tour's cruise: the hunt drives faster on straights, and lined up
    // it charges from afar.
    pilot->chargeMeters = 80.0f;
    pilot->huntCruiseSpeed = 30.0f;
    // A patrol car wedged on a kerb would lose offender after offender: it takes the reset button.
    pilot->resetWedged = [] {
      FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
      const GameManager* game = GameManager::Instance();
      if (session && game && game->inGame && !session->cutsceneStarted()) session->ResetPlayer();
    };
    pilot->listPrey = [] {
      std::vector<glm::vec3> prey;
      const PlayerPoliceModeManager* patrol = PlayerPoliceModeManager::Instance();
      if (patrol && patrol->crazyAI.alive()) prey.push_back(patrol->crazyAI->transform().position());
      return prey;
    };
  }
  return pilot;
}
