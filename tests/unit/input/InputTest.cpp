// The player's devices as the game reads them: SDL's key, gamepad button, stick, trigger and unplug events
// through the window's input feed into keys and the driving axes, and the keyboard's ramps on those axes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/SdlInputFeed.h"

namespace {

SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Button(SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

SDL_Event Axis(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event Unplugged() {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  return e;
}

/// A clean slate: no keys, no sources, no gamepad state left from an earlier case.
void ResetInput() {
  FeedSdlEvent(Unplugged(), 1280, 720);
  Input::Reset();
  Input::BeginFrame(0.0f);
  Input::BeginFrame(0.0f);
}

struct Axes {
  float horizontal = 0, vertical = 0, nitro = 0, handbrake = 0;
};

}  // namespace

TEST(SdlInputFeed, KeysButtonsSticksAndUnpluggingReachTheGame) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<KeyCode> held;  // every other key is up
    Axes axes;                  // raw values
  };
  const Case cases[] = {
      {"nothing pressed", {}, {}, {}},
      {"left arrow steers left", {Key(SDLK_LEFT, true)}, {KeyCode::LeftArrow}, {-1, 0, 0, 0}},
      {"D steers right", {Key(SDLK_d, true)}, {KeyCode::D}, {1, 0, 0, 0}},
      {"A and right arrow cancel out", {Key(SDLK_a, true), Key(SDLK_RIGHT, true)},
       {KeyCode::A, KeyCode::RightArrow}, {0, 0, 0, 0}},
      {"W is throttle", {Key(SDLK_w, true)}, {KeyCode::W}, {0, 1, 0, 0}},
      {"down arrow brakes and reverses", {Key(SDLK_DOWN, true)}, {KeyCode::DownArrow}, {0, -1, 0, 0}},
      {"up and S cancel out", {Key(SDLK_UP, true), Key(SDLK_s, true)}, {KeyCode::UpArrow, KeyCode::S}, {}},
      {"space is the handbrake", {Key(SDLK_SPACE, true)}, {KeyCode::Space}, {0, 0, 0, 1}},
      {"left shift is the nitro", {Key(SDLK_LSHIFT, true)}, {KeyCode::LeftShift}, {0, 0, 1, 0}},
      {"camera, pause, fullscreen, screenshot and return keys",
       {Key(SDLK_c, true), Key(SDLK_ESCAPE, true), Key(SDLK_F11, true), Key(SDLK_F12, true), Key(SDLK_RETURN, true)},
       {KeyCode::C, KeyCode::Escape, KeyCode::F11, KeyCode::F12, KeyCode::Return}, {}},
      {"a released key is up", {Key(SDLK_w, true), Key(SDLK_w, false)}, {}, {}},
      {"a key repeat after the release does not press it again",
       {Key(SDLK_w, true), Key(SDLK_w, false), Key(SDLK_w, true, true)}, {}, {}},
      {"a key the game does not use", {Key(SDLK_q, true), Key(SDLK_INSERT, true)}, {}, {}},
      {"tab opens the car setup, keypad enter presses", {Key(SDLK_TAB, true), Key(SDLK_KP_ENTER, true)},
       {KeyCode::Tab, KeyCode::Return}, {}},
      {"pad A is the handbrake and presses in menus", {Button(SDL_CONTROLLER_BUTTON_A, true)},
       {KeyCode::Space, KeyCode::PadA}, {0, 0, 0, 1}},
      {"pad B is the nitro and goes back in menus", {Button(SDL_CONTROLLER_BUTTON_B, true)}, {KeyCode::PadB},
       {0, 0, 1, 0}},
      {"pad Back opens the car setup", {Button(SDL_CONTROLLER_BUTTON_BACK, true)}, {KeyCode::Tab}, {}},
      {"pad B let go", {Button(SDL_CONTROLLER_BUTTON_B, true), Button(SDL_CONTROLLER_BUTTON_B, false)}, {}, {}},
      {"pad Y is the camera and Start the pause",
       {Button(SDL_CONTROLLER_BUTTON_Y, true), Button(SDL_CONTROLLER_BUTTON_START, true)},
       {KeyCode::C, KeyCode::Escape}, {}},
      {"the d-pad is the arrows",
       {Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true)},
       {KeyCode::LeftArrow, KeyCode::UpArrow}, {-1, 1, 0, 0}},
      {"the other d-pad arrows",
       {Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)},
       {KeyCode::RightArrow, KeyCode::DownArrow}, {1, -1, 0, 0}},
      {"a pad button the game does not use", {Button(SDL_CONTROLLER_BUTTON_X, true)}, {}, {}},
      {"stick full right", {Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)}, {KeyCode::StickRight}, {1, 0, 0, 0}},
      {"stick full left", {Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768)}, {KeyCode::StickLeft}, {-1, 0, 0, 0}},
      {"a stick resting inside its dead zone", {Axis(SDL_CONTROLLER_AXIS_LEFTX, 4000)}, {}, {}},
      {"half a stick, less the dead zone", {Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384)}, {},
       {(16384.0f / 32767.0f - 0.15f) / 0.85f, 0, 0, 0}},
      {"the stick's other axis steers nothing, pushed down it moves a menu down",
       {Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767)}, {KeyCode::StickDown}, {}},
      {"pushed up", {Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768)}, {KeyCode::StickUp}, {}},
      {"a stick pushed past the menu's threshold and eased back half way stays pushed",
       {Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), Axis(SDL_CONTROLLER_AXIS_LEFTY, -16384)}, {KeyCode::StickUp}, {}},
      {"and lets go once nearly centred",
       {Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), Axis(SDL_CONTROLLER_AXIS_LEFTY, -8000)}, {}, {}},
      {"right trigger is throttle", {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)}, {}, {0, 1, 0, 0}},
      {"half the right trigger", {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384)}, {}, {0, 16384.0f / 32767.0f, 0, 0}},
      {"left trigger is brake and reverse", {Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)}, {}, {0, -1, 0, 0}},
      {"both triggers cancel out",
       {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)}, {}, {}},
      {"keys and pad add up and clip",
       {Key(SDLK_w, true), Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384)},
       {KeyCode::W}, {(16384.0f / 32767.0f - 0.15f) / 0.85f, 1, 0, 0}},
      {"unplugging lets go of everything the pad held",
       {Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
        Button(SDL_CONTROLLER_BUTTON_B, true), Button(SDL_CONTROLLER_BUTTON_A, true),
        Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true), Unplugged()},
       {}, {}},
      {"unplugging leaves the keyboard alone", {Key(SDLK_d, true), Button(SDL_CONTROLLER_BUTTON_B, true), Unplugged()},
       {KeyCode::D}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetInput();
    for (const SDL_Event& e : c.events) FeedSdlEvent(e, 1280, 720);
    Input::BeginFrame(1.0f / 60.0f);
    for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k) {
      const auto key = static_cast<KeyCode>(k);
      const bool held = std::find(c.held.begin(), c.held.end(), key) != c.held.end();
      EXPECT_EQ(Input::GetKey(key), held) << "key " << k;
    }
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.axes.horizontal);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.axes.vertical);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Nitro"), c.axes.nitro);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Handbrake"), c.axes.handbrake);
  }
  ResetInput();
}

// A key ramps its axis in and out at 3 units a second and snaps through the centre when the direction
// reverses; an analogue source goes straight through; GetAxisRaw always reads the unsmoothed value.
TEST(Input, KeysRampTheirAxisAndAnalogueSourcesPassStraightThrough) {
  ResetInput();
  auto frame = [](float seconds) { Input::BeginFrame(seconds); };
  auto expectSteer = [](float smoothed, float raw) {
    EXPECT_NEAR(Input::GetAxis("Horizontal"), smoothed, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), raw);
  };

  Input::SetKey(KeyCode::D, true);
  expectSteer(0.0f, 1.0f);  // fed, not yet a frame
  frame(0.1f);
  expectSteer(0.3f, 1.0f);
  frame(0.1f);
  expectSteer(0.6f, 1.0f);
  frame(0.5f);
  expectSteer(1.0f, 1.0f);  // reaches the key's value and stays
  Input::SetKey(KeyCode::D, false);
  frame(0.1f);
  expectSteer(0.7f, 0.0f);  // lets go at the same rate
  Input::SetKey(KeyCode::A, true);
  frame(0.1f);
  expectSteer(-0.3f, -1.0f);  // reversing starts from the centre, not from 0.7
  Input::SetKey(KeyCode::A, false);
  frame(0.05f);
  frame(0.05f);
  expectSteer(0.0f, 0.0f);
  frame(-1.0f);  // a clock that steps back moves nothing
  expectSteer(0.0f, 0.0f);

  // A stick's value reads at once, and wins while the key ramp is below it.
  Input::SetAxisSource("Horizontal", Input::Source::Gamepad, 0.6f);
  expectSteer(0.6f, 0.6f);
  Input::SetKey(KeyCode::D, true);
  frame(0.1f);
  expectSteer(0.6f, 1.0f);  // key ramp 0.3 below the stick; raw adds them and clips
  frame(0.2f);
  expectSteer(0.9f, 1.0f);  // the ramp passed the stick
  Input::SetKey(KeyCode::D, false);
  Input::SetAxisSource("Horizontal", Input::Source::Gamepad, 0.0f);

  // Sources add up and clip; a value that is not a number is ignored; an unknown axis reads 0.
  ResetInput();
  Input::SetAxisSource("Vertical", Input::Source::Gamepad, 0.7f);
  Input::SetAxisSource("Vertical", Input::Source::Touch, 0.7f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
  Input::SetAxisSource("Vertical", Input::Source::Script, -3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.4f);  // 0.7 + 0.7 - 1 (each source clipped first)
  Input::SetAxisSource("Vertical", Input::Source::Touch, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.4f);
  EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Throttle"), 0.0f);
  Input::SetAxisSource("Throttle", Input::Source::Gamepad, 1.0f);

  // The nitro is all or nothing: no ramp.
  ResetInput();
  Input::SetKey(KeyCode::LeftShift, true);
  frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Nitro"), 1.0f);
  Input::SetKey(KeyCode::LeftShift, false);
  frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Nitro"), 0.0f);
  ResetInput();
}

// A press is seen as "down this frame" for exactly one frame, even when it is released before the frame.
TEST(Input, PressesAndReleasesAreSeenForOneFrame) {
  ResetInput();
  FeedSdlEvent(Key(SDLK_c, true), 1280, 720);
  Input::BeginFrame(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKey(KeyCode::C));
  Input::BeginFrame(1.0f / 60.0f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKey(KeyCode::C));
  FeedSdlEvent(Key(SDLK_c, false), 1280, 720);
  Input::BeginFrame(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
  Input::BeginFrame(1.0f / 60.0f);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::C));

  // A tap between two frames: pressed and released both show in the next frame.
  FeedSdlEvent(Key(SDLK_F12, true), 1280, 720);
  FeedSdlEvent(Key(SDLK_F12, false), 1280, 720);
  Input::BeginFrame(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F12));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::F12));
  EXPECT_FALSE(Input::GetKey(KeyCode::F12));
  Input::BeginFrame(1.0f / 60.0f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::F12));
  ResetInput();
}
