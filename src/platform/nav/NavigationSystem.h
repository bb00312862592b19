#pragma once
// Runs the navigation agents once per frame (frame step 7, game time) and holds the level's mesh.

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMesh.h"

class NavMeshAgent;

class NavigationSystem : public EngineSystem {
 public:
  void SetMesh(std::shared_ptr<NavMesh> mesh) { mesh_ = std::move(mesh); }
  const std::shared_ptr<NavMesh>& mesh() const { return mesh_; }

  void Register(NavMeshAgent* agent);
  void Unregister(NavMeshAgent* agent);
  std::size_t agentCount() const;

  void UpdateNavigation(float dt) override;
  void BeforeSceneUnload() override { mesh_.reset(); }

 private:
  std::shared_ptr<NavMesh> mesh_;
  std::vector<Ref<NavMeshAgent>> agents_;  // in the order they were enabled
};
