#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kSources = static_cast<int>(Input::Source::Count);

enum Axis { Horizontal, Vertical, Nitro, Handbrake, AxisCount };

struct State {
  std::array<bool, kKeys> down{};
  std::array<bool, kKeys> previous{};
  std::array<bool, kKeys> pressed{};   // went down since the last frame began
  std::array<bool, kKeys> released{};
  std::array<std::array<float, kSources>, AxisCount> sources{};
  std::array<float, AxisCount> smoothed{};
  bool arrowsHeldByMenu = false;
};

State& S() {
  static State s;
  return s;
}

bool held = false;  // a full-screen overlay has the player's attention: the game reads neutral input

int AxisIndex(std::string_view name) {
  if (name == "Horizontal") return Horizontal;
  if (name == "Vertical") return Vertical;
  if (name == "Nitro") return Nitro;
  if (name == "Handbrake") return Handbrake;
  return -1;
}

bool Key(KeyCode k) { return S().down[static_cast<size_t>(k)]; }
/// An arrow key as the driving axes see it: let go while a menu holds the arrows.
bool Arrow(KeyCode k) { return !S().arrowsHeldByMenu && Key(k); }

float KeyboardAxis(int axis) {
  switch (axis) {
    case Horizontal:
      return (Arrow(KeyCode::RightArrow) || Key(KeyCode::D) ? 1.0f : 0.0f) -
             (Arrow(KeyCode::LeftArrow) || Key(KeyCode::A) ? 1.0f : 0.0f);
    case Vertical:
      return (Arrow(KeyCode::UpArrow) || Key(KeyCode::W) ? 1.0f : 0.0f) -
             (Arrow(KeyCode::DownArrow) || Key(KeyCode::S) ? 1.0f : 0.0f);
    case Nitro: return Key(KeyCode::LeftShift) ? 1.0f : 0.0f;
    case Handbrake: return Key(KeyCode::Space) ? 1.0f : 0.0f;
  }
  return 0.0f;
}

/// The analogue sources of an axis added up; the pad's stick steers nothing while a menu holds the arrows.
float Analogue(int axis) {
  float v = 0.0f;
  for (int source = 0; source < kSources; ++source) {
    if (S().arrowsHeldByMenu && axis == Horizontal && source == static_cast<int>(Input::Source::Gamepad)) continue;
    v += S().sources[static_cast<size_t>(axis)][static_cast<size_t>(source)];
  }
  return v;
}

float Raw(int axis) { return std::clamp(KeyboardAxis(axis) + Analogue(axis), -1.0f, 1.0f); }

}  // namespace

float Input::GetAxisRaw(std::string_view name) {
  int a = held ? -1 : AxisIndex(name);
  return a < 0 ? 0.0f : Raw(a);
}

float Input::GetAxis(std::string_view name) {
  int a = held ? -1 : AxisIndex(name);
  if (a < 0) return 0.0f;
  // Keys are smoothed; an analogue source wins when it asks for more than the ramp has reached.
  float smooth = S().smoothed[static_cast<size_t>(a)];
  float raw = Raw(a);
  const float analogue = std::clamp(Analogue(a), -1.0f, 1.0f);
  if (std::abs(analogue) > std::abs(smooth)) return analogue;
  return std::abs(raw) < 1e-6f && std::abs(smooth) < 1e-3f ? 0.0f : smooth;
}

bool Input::GetKey(KeyCode key) { return !held && Key(key); }
bool Input::GetKeyDown(KeyCode key) { return !held && S().pressed[static_cast<size_t>(key)]; }
bool Input::GetKeyUp(KeyCode key) { return !held && S().released[static_cast<size_t>(key)]; }
void Input::SetHeld(bool on) { held = on; }
bool Input::isHeld() { return held; }

void Input::SetArrowsHeldByMenu(bool held) { S().arrowsHeldByMenu = held; }
bool Input::arrowsHeldByMenu() { return S().arrowsHeldByMenu; }

void Input::UseKeyDown(KeyCode key) { S().pressed[static_cast<size_t>(key)] = false; }

void Input::SetKey(KeyCode key, bool down) {
  auto i = static_cast<size_t>(key);
  if (S().down[i] == down) return;
  S().down[i] = down;
  if (down) {
    S().pressed[i] = true;
  } else {
    S().released[i] = true;
  }
}

void Input::SetAxisSource(std::string_view axis, Source source, float value) {
  int a = AxisIndex(axis);
  if (a < 0 || !std::isfinite(value)) return;
  S().sources[static_cast<size_t>(a)][static_cast<size_t>(source)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::BeginFrame(float dt) {
  State& s = S();
  // Edges seen by game code last frame are cleared; those fed since then stay for this frame.
  static std::array<bool, kKeys> shownPressed{}, shownReleased{};
  for (size_t i = 0; i < static_cast<size_t>(kKeys); ++i) {
    if (shownPressed[i]) s.pressed[i] = false;
    if (shownReleased[i]) s.released[i] = false;
    shownPressed[i] = s.pressed[i];
    shownReleased[i] = s.released[i];
  }
  // Keyboard ramps: 3 units a second toward the target, snapping to 0 when the direction reverses.
  constexpr float kSensitivity = 3.0f;
  for (int a = 0; a < AxisCount; ++a) {
    float target = KeyboardAxis(a);
    float& v = s.smoothed[static_cast<size_t>(a)];
    if (target != 0.0f && v * target < 0.0f) v = 0.0f;
    float step = kSensitivity * std::max(0.0f, dt);
    if (a == Nitro) step = 1.0f;
    if (std::abs(target - v) <= step) {
      v = target;
    } else {
      v += target > v ? step : -step;
    }
  }
}

void Input::Reset() {
  S() = State{};
  held = false;
}
