// The survival mode's pieces: the checkpoint and its arrow as templates (the props of content/props with
// the mode's behaviour added), and the manager and the arrow in the gameplay scene.
#pragma once

class SurvivalModeManager;

namespace SurvivalSetup {
inline constexpr const char* kCheckpoint = "Survival/Checkpoint";
inline constexpr const char* kCheckpointArrow = "Survival/CheckpointArrow";

/// Registers the two templates with the resources. Safe to call again.
void RegisterTemplates();
/// Creates the manager (with its checkpoint template) and the arrow in the scene being assembled. Both
/// switch themselves off outside the survival mode.
SurvivalModeManager* Build();
}  // namespace SurvivalSetup
