// Builds the gameplay scene's HUD in code: one screen canvas with every view and widget of CanvasManager,
// each object named after its field (scripts and tests click them by name), laid out on anchors so it
// reads at 1280×720 as at 2400×1080, its labels looked up in the localisation table when shown.
#pragma once

class CanvasManager;

struct HudOptions {
  int sortingOrder = 10;
};

/// The HUD and its CanvasManager, on the canvas object "HUD". The start view shows; every other view is
/// hidden until the game asks for it.
CanvasManager* BuildHud(const HudOptions& options = {});
