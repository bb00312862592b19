// Keyboard and gamepad focus for the UI. Arrows, the d-pad or the left stick move the focus to the nearest
// selectable widget in that direction inside the scope that holds the focus (see FocusScope); Return or
// the pad's A presses it the way a tap does; a focused slider takes left and right itself; Escape or B
// raises the scope's back event. The focus shows (a ring drawn by the UI) from the first key or pad input
// and hides again when the mouse or a finger is used; while hidden, a move or a press only shows it.
// Keys the focus answers are taken from the frame, so the game behind a menu does not see them as well.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

class Component;
class FocusScope;
class GameObject;
class UiSystem;

enum class FocusDirection { Left, Right, Up, Down };

class FocusNavigator {
 public:
  /// Seconds a held direction waits before it repeats, then seconds between repeats (real time).
  static constexpr float kRepeatDelaySeconds = 0.45f, kRepeatSeconds = 0.12f;
  /// A focused slider moves this share of its range per step (whole-number sliders move by one).
  static constexpr float kSliderStepShare = 0.05f;

  /// Reads this frame's keys; called by the UI at the input step, after the pointers.
  void ProcessInput(float unscaledDeltaTime);
  /// The mouse or a finger was used: the focus hides.
  void PointerUsed() { visible_ = false; }
  /// Shows or hides the focus ring (a key or pad input shows it).
  void SetVisible(bool visible) { visible_ = visible; }
  bool visible() const { return visible_; }

  /// The scope holding the focus: the last opened that is still shown; null when none is.
  FocusScope* activeScope();
  /// The focused widget of the active scope, made valid first (a hidden or disabled one gives way to the
  /// scope's first selectable); null when nothing can take the focus.
  Component* focused();
  /// Focuses `widget` in the active scope when it is selectable there.
  bool SetFocus(Component* widget);
  /// The widgets of the active scope that can take the focus now, in hierarchy order.
  std::vector<Component*> Selectables();

  void Move(FocusDirection direction);
  /// Presses the focused button or flips the focused toggle, as a tap would.
  void Submit();
  void Back();

  /// A button, slider or toggle that is shown, enabled, interactable and laid out on a canvas.
  static bool IsSelectable(const Component& widget);

  // for FocusScope
  void Open(FocusScope& scope);
  void Close(FocusScope& scope);

 private:
  std::vector<Component*> SelectablesOf(FocusScope& scope);
  /// The nearest selectable in `direction` from `from`, or null.
  Component* Neighbour(const Component& from, FocusDirection direction, const std::vector<Component*>& candidates);
  bool Reveal();
  void Direction(FocusDirection direction);

  std::vector<Ref<FocusScope>> scopes_;  // opened order, last on top
  bool visible_ = false;
  int heldDirection_ = -1;  // the direction key held, or -1
  float heldSeconds_ = 0.0f, repeatAt_ = 0.0f;
};
