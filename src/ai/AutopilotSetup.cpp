#include "ai/AutopilotSetup.h"

#include <utility>
#include <vector>

#include "ai/Autopilot.h"
#include "city/CityLayout.h"
#include "platform/core/GameObject.h"
#include "platform/nav/Navigation.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/PlayerManager.h"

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
  pilot->pickDestination = [destinations](Rng& r) {
    return destinations[static_cast<size_t>(r.Int(0, static_cast<int>(destinations.size()) - 1))];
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
  return pilot;
}
