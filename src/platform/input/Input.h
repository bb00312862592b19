// Virtual axes and keys. Keyboard, gamepad and the on-screen touch controls all feed the same axes:
// "Horizontal" (steering, -1 left … 1 right), "Vertical" (throttle 1 / brake-reverse -1), "Nitro" and "Handbrake" (0 or 1).
// Device backends write raw state here at the input step of the frame; game code only reads.
#pragma once

#include <string>
#include <string_view>

enum class KeyCode {
  None, LeftArrow, RightArrow, UpArrow, DownArrow, A, D, W, S, Space, LeftShift, C, Escape, F11, F12, Return, M,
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
