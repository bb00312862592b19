// SDL events to input state. Keys map to the game's key codes (arrows and WASD drive, space is the
// handbrake, left Shift the nitro, C the camera, Esc pause, Tab the car setup, F11 fullscreen, F12
// screenshot, Return presses in menus); a game controller's left stick steers, its triggers are throttle
// and brake, A the handbrake, B the nitro, Back the car setup; in menus the d-pad and the stick move the
// focus, A presses and B goes back.
#include "platform/input/SdlInputFeed.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/Pointers.h"

namespace {

KeyCode Map(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_a: return KeyCode::A;
    case SDLK_d: return KeyCode::D;
    case SDLK_w: return KeyCode::W;
    case SDLK_s: return KeyCode::S;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_c: return KeyCode::C;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_F12: return KeyCode::F12;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    default: return KeyCode::None;
  }
}

struct Pad {
  float steer = 0, throttle = 0, brake = 0;
  float stickX = 0, stickY = 0;  // the left stick, -1 .. 1, y up
  std::vector<KeyCode> keysHeld;  // keys its buttons hold down, let go when the pad is unplugged
};
Pad& P() {
  static Pad p;
  return p;
}

void PadKey(KeyCode key, bool down) {
  Input::SetKey(key, down);
  std::vector<KeyCode>& held = P().keysHeld;
  held.erase(std::remove(held.begin(), held.end(), key), held.end());
  if (down) held.push_back(key);
}

float Stick(Sint16 v) {
  float f = static_cast<float>(v) / 32767.0f;
  const float dead = 0.15f;  // sticks rest a little off centre
  if (std::abs(f) < dead) return 0.0f;
  return (f - std::copysign(dead, f)) / (1.0f - dead);
}

/// The left stick as four direction keys: down past 0.6, up again under 0.4, so a stick resting near the
/// threshold does not flicker the menu's focus.
void PushStickKeys() {
  const auto axisKey = [](KeyCode key, float amount) {
    if (amount > 0.6f) PadKey(key, true);
    else if (amount < 0.4f) PadKey(key, false);
  };
  axisKey(KeyCode::StickRight, P().stickX);
  axisKey(KeyCode::StickLeft, -P().stickX);
  axisKey(KeyCode::StickUp, P().stickY);
  axisKey(KeyCode::StickDown, -P().stickY);
}

void PushPad() {
  Input::SetAxisSource("Horizontal", Input::Source::Gamepad, P().steer);
  Input::SetAxisSource("Vertical", Input::Source::Gamepad, P().throttle - P().brake);
}

}  // namespace

void FeedSdlEvent(const SDL_Event& e, int width, int height) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      KeyCode k = Map(e.key.keysym.sym);
      if (k != KeyCode::None) Input::SetKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      float trigger = std::max(0.0f, static_cast<float>(e.caxis.value) / 32767.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) P().steer = P().stickX = Stick(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) P().stickY = -Stick(e.caxis.value);  // SDL's y points down
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) P().throttle = trigger;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) P().brake = trigger;
      PushPad();
      PushStickKeys();
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          PadKey(KeyCode::Space, down);
          PadKey(KeyCode::PadA, down);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          Input::SetAxisSource("Nitro", Input::Source::Gamepad, down ? 1.0f : 0.0f);
          PadKey(KeyCode::PadB, down);
          break;
        case SDL_CONTROLLER_BUTTON_BACK: PadKey(KeyCode::Tab, down); break;
        case SDL_CONTROLLER_BUTTON_Y: PadKey(KeyCode::C, down); break;
        case SDL_CONTROLLER_BUTTON_START: PadKey(KeyCode::Escape, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: PadKey(KeyCode::LeftArrow, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: PadKey(KeyCode::RightArrow, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: PadKey(KeyCode::UpArrow, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: PadKey(KeyCode::DownArrow, down); break;
        default: break;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // An unplugged pad lets go of everything it held: no handbrake or throttle stuck on.
      for (KeyCode key : P().keysHeld) Input::SetKey(key, false);
      P() = Pad{};
      PushPad();
      Input::SetAxisSource("Nitro", Input::Source::Gamepad, 0.0f);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
      Pointers::Feed({PointerEvent::kMouse, e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Phase::Down : PointerEvent::Phase::Up,
                      {static_cast<float>(e.button.x), static_cast<float>(height - e.button.y)}});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Move,
                      {static_cast<float>(e.motion.x), static_cast<float>(height - e.motion.y)}});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      PointerEvent::Phase phase = e.type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                                  : e.type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                                           : PointerEvent::Phase::Move;
      // finger ids are 64-bit and arbitrary; the low bits keep them apart on every device we know
      int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
      Pointers::Feed({id, phase, {e.tfinger.x * static_cast<float>(width), (1.0f - e.tfinger.y) * static_cast<float>(height)}});
      break;
    }
    default: break;
  }
}
