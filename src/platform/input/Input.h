// Virtual axes and keys. Keyboard, gamepad and the on-screen touch controls all feed the same axes:
// "Horizontal" (steering, -1 left … 1 right), "Vertical" (throttle 1 / brake-reverse -1), "Nitro" and "Handbrake" (0 or 1).
// Device backends write raw state here at the input step of the frame; game code only reads.
#pragma once

#include <string>
#include <string_view>

// The gamepad's face buttons and its left stick pushed most of the way in a direction read as keys too, so
// menus see their presses as edges like any key's (the pad's d-pad presses the arrow keys).
enum class KeyCode {
  None, LeftArrow, RightArrow, UpArrow, DownArrow, A, D, W, S, Space, LeftShift, C, Escape, F11, F12, Return, M,
  Tab, PadA, PadB, StickLeft, StickRight, StickUp, StickDown,
  Count
};

class Input {
 public:
  /// Smoothed axis value in [-1, 1] (keys ramp in and out; analogue sources pass through).
  static float GetAxis(std::string_view name);
  /// Unsmoothed axis value in [-1, 1].
  static float GetAxisRaw(std::string_view name);
  static bool GetKey(KeyCode key);
  /// Pressed this frame / released this frame.
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// Takes this frame's press of `key` for its first reader: GetKeyDown is false for it until the key is
  /// pressed again (a menu that answered Esc leaves nothing for the game behind it).
  static void UseKeyDown(KeyCode key);
  /// While a menu holds the focus the arrow keys, the d-pad and the left stick move it and drive nothing:
  /// a car set up while it stands in the street does not roll off under the sliders' keys.
  static void SetArrowsHeldByMenu(bool held);
  static bool arrowsHeldByMenu();

  // feeding, for device backends, touch controls and tests
  static void SetKey(KeyCode key, bool down);
  /// An analogue source (gamepad stick, touch control) for an axis; sources add up, clamped to [-1, 1].
  enum class Source { Gamepad, Touch, Script, Count };
  static void SetAxisSource(std::string_view axis, Source source, float value);
  /// Call once a frame before game code reads input: advances smoothing and the pressed/released edges.
  static void BeginFrame(float unscaledDeltaTime);
  static void Reset();
  /// While held (a full-screen ad in front), every axis reads 0 and every key up; devices still feed state.
  static void SetHeld(bool held);
  static bool isHeld();
};
