// A set of widgets a keyboard or a gamepad moves through: every button, slider and toggle under this
// object, except those under a scope nested in it (a dialog over its view). The scope that opened last
// and is still shown holds the focus; opening takes the focus to `firstSelected` (or the first selectable
// in hierarchy order), closing gives it back to the scope below, on the widget it had.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UiEvent.h"

class FocusScope : public Component {
 public:
  /// Focused when the scope opens; the first selectable is used when this is null, hidden or disabled.
  Ref<Component> firstSelected;
  /// Escape or the pad's B while this scope holds the focus: the view goes back where the player came from.
  UiEvent<> onBack;

  /// The widget this scope focuses (or will focus once it holds the focus again); may be null.
  Component* focused() const { return focused_.get(); }
  /// Moves this scope's focus to `widget`, also while the scope is opening and its widgets are not yet
  /// enabled; a widget that is not one of the scope's when the focus is read is passed over.
  void SetFocused(Component* widget) { focused_ = widget; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class FocusNavigator;
  Ref<Component> focused_;
};
