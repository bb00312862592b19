// Builds the minimap: the round panel of the HUD with its Minimap, the blip template, and the overhead
// camera that draws the city into the panel's picture.
#pragma once

#include <glm/glm.hpp>

class Minimap;
class Transform;

struct MinimapOptions {
  /// Map units per metre and every marker's scale. The panel is 200 units across, so 0.8 shows 250 m.
  float zoomLevel = 0.8f;
  /// A marker's picture is 150 units before the blip's scale; this makes it a tenth of the map's width.
  float iconScale = 20.0f / (150.0f * 0.8f);
  int textureSize = 200;       // pixels of the map picture, square: a texel a unit of the 200-unit panel
  float cameraHeight = 150.0f;  // metres above the car, over the tallest building
};

/// The panel "Minimap" under `parent`, anchored at `anchor` with its centre `position` from there, and the
/// camera "MinimapCamera" at the scene's top level. The camera draws only the city's "Map" layer and the
/// markers' "Minimap" layer, down to the ground and no further.
Minimap* BuildMinimap(Transform* parent, glm::vec2 anchor, glm::vec2 position, const MinimapOptions& options = {});
