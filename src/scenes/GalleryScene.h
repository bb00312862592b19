// The renderer and UI showcase (build index 5): lit ground and road, crates, a car-like shape in car
// paint on a turntable, a fire-and-smoke emitter, a world-space health bar, a live overhead picture from
// a render-texture camera, and a panel with a text, a button that counts its clicks, a toggle, a slider
// and the on-screen steering wheel.
#pragma once

struct GalleryOptions {
  /// Extra crates and widgets, for the benchmark (the showcase itself has none).
  int extraBoxes = 0;
  int extraWidgets = 0;
};

void BuildGalleryScene();
void BuildGallerySceneWith(const GalleryOptions& options);
