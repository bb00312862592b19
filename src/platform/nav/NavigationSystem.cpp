#include "platform/nav/NavigationSystem.h"

#include <algorithm>

#include "platform/nav/NavMeshAgent.h"

void NavigationSystem::Register(NavMeshAgent* agent) {
  for (const Ref<NavMeshAgent>& a : agents_) {
    if (a.get() == agent) return;
  }
  agents_.emplace_back(agent);
}

void NavigationSystem::Unregister(NavMeshAgent* agent) {
  // Cleared in place: an agent may go away while the others are being updated.
  for (Ref<NavMeshAgent>& a : agents_) {
    if (a.get() == agent) a.reset();
  }
}

std::size_t NavigationSystem::agentCount() const {
  return static_cast<std::size_t>(std::count_if(agents_.begin(), agents_.end(), [](const Ref<NavMeshAgent>& a) { return a.alive(); }));
}

void NavigationSystem::UpdateNavigation(float dt) {
  // Agents enabled during this pass wait for the next frame.
  std::vector<NavMeshAgent*> active;
  active.reserve(agents_.size());
  for (const Ref<NavMeshAgent>& a : agents_) {
    NavMeshAgent* agent = a.get();
    if (agent && !agent->IsDestroyed() && agent->isActiveAndEnabled()) active.push_back(agent);
  }
  for (NavMeshAgent* agent : active) {
    // One agent's update cannot disable another, but stay safe if it ever does.
    if (!agent->IsDestroyed() && agent->isActiveAndEnabled()) agent->UpdateAgent(dt, active);
  }
  agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavMeshAgent>& a) { return !a.alive(); }),
                agents_.end());
}
