/*
 * Builds the survival mode's objects from props and puts them into the scene. RegisterTemplates
 * ties each resource key to a builder that loads a prop and adds its behaviour; Build then looks
 * the same keys up, so the templates have to be registered before it runs.
 */
#include "modes/SurvivalSetup.h"

#include <string>

#include "modes/Checkpoint.h"
#include "modes/CheckpointArrow.h"
#include "modes/SurvivalModeManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"

namespace {

GameObject* BuildProp(const char* path) {
  const auto prop = Resources::Load(path);
  return prop ? prop->Build() : nullptr;  // the load has named a missing prop
}

GameObject* BuildCheckpoint() {
  GameObject* root = BuildProp("Props/Checkpoint");
  if (!root) return nullptr;
  Transform* trigger = root->transform().Find("Trigger");
  // A prop without its trigger is still returned: the checkpoint can be shown, but it carries no
  // Checkpoint component.
  if (!trigger) {
    Log::Error("SurvivalSetup: Props/Checkpoint has no Trigger; the checkpoint cannot be reached");
    return root;
  }
  trigger->gameObject()->AddComponent<Checkpoint>();
  return root;
}

GameObject* BuildArrow() {
  GameObject* root = BuildProp("Props/CheckpointArrow");
  if (!root) return nullptr;
  auto* arrow = root->AddComponent<CheckpointArrow>();
  // A missing Visual child leaves arrow->visual at its default, and the arrow is built all the
  // same.
  if (Transform* visual = root->transform().Find("Visual")) arrow->visual = visual->gameObject();
  return root;
}

}  // namespace

void SurvivalSetup::RegisterTemplates() {
  Resources::Register(kCheckpoint, [] { return BuildCheckpoint(); });
  Resources::Register(kCheckpointArrow, [] { return BuildArrow(); });
}

SurvivalModeManager* SurvivalSetup::Build() {
  WakeBatch batch;
  auto* manager = GameObject::Create("SurvivalModeManager")->AddComponent<SurvivalModeManager>();
  // An unregistered key leaves the template null; SpawnAllCheckpoints then logs an error and gives
  // up without scheduling a retry.
  if (Resources::Exists(kCheckpoint)) manager->checkpointTemplate = Resources::Load(kCheckpoint);
  if (Resources::Exists(kCheckpointArrow)) {
    if (GameObject* arrow = Resources::Load(kCheckpointArrow)->Build()) arrow->SetName("CheckpointArrow");
  }
  return manager;
}
