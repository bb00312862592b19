// Mouse and touch pointers for the UI. Device backends (the SDL feed, scripted runs, tests) queue events
// between frames; the UI takes them at the input step of the frame.
// Positions are screen pixels, x right and y up from the bottom-left corner.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

struct PointerEvent {
  enum class Phase { Down, Move, Up, Cancel };
  static constexpr int kMouse = -1;
  int id = kMouse;  // the mouse, or a finger id (0 and up)
  Phase phase = Phase::Down;
  glm::vec2 position{0.0f};
};

class Pointers {
 public:
  static void Feed(const PointerEvent& event);
  /// Hands over every event queued since the last call, in order.
  static std::vector<PointerEvent> Drain();
  /// Where the mouse was last seen.
  static glm::vec2 mousePosition();
  /// True once a finger has touched the screen: scenes show their on-screen controls from then on.
  static bool touchSeen();
  static void Reset();
};
