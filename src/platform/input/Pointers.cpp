#include "platform/input/Pointers.h"

#include <cmath>

namespace {
struct State {
  std::vector<PointerEvent> queue;
  glm::vec2 mouse{0.0f};
  bool touchSeen = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Pointers::Feed(const PointerEvent& e) {
  if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) return;
  if (e.id == PointerEvent::kMouse) S().mouse = e.position;
  else S().touchSeen = true;
  // A long stall must not grow the queue without bound: drop the oldest moves first.
  if (S().queue.size() > 4096) S().queue.erase(S().queue.begin());
  S().queue.push_back(e);
}

std::vector<PointerEvent> Pointers::Drain() {
  std::vector<PointerEvent> out;
  out.swap(S().queue);
  return out;
}

glm::vec2 Pointers::mousePosition() { return S().mouse; }

bool Pointers::touchSeen() { return S().touchSeen; }

void Pointers::Reset() { S() = State{}; }
