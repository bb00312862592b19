// One full-screen view of the garage. Exactly one view is shown at a time; the main menu manager opens and
// closes them (EnableView). A view's object is its whole screen: opening activates it and flies the menu
// camera to the view's camera point, closing deactivates it.
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class GameObject;

class MenuViewBase : public Component {
 public:
  Ref<Button> backButton;  // may be absent
  Ref<Button> nextButton;  // may be absent
  /// The views before and after this one in the menu's chain (side views: where they usually return).
  Ref<MenuViewBase> nextView;
  Ref<MenuViewBase> previousView;
  /// Where the menu camera goes while this view is shown; absent leaves the camera where it is.
  Ref<GameObject> cameraPoint;
  /// A side view (settings, shop, daily rewards, achievements) is opened from anywhere and returns there:
  /// opening it from another view makes that view its previousView.
  bool sideView = false;

  /// Binds the view's buttons and brings its content up to date.
  virtual void Init() {}
  void OpenView();
  void CloseView();
  virtual void OnBackButtonClick() {}
  virtual void OnNextButtonClick() {}

  /// Shown now (its object is active).
  bool IsOpen() const;

 protected:
  /// Opens `view` in the menu, then initialises it when `init`; logs and does nothing when there is no
  /// menu or no view to open (a link the menu scene left unset).
  bool SwitchTo(MenuViewBase* view, bool init);
};

/// Makes `onClick` the button's only listener; nothing when the button is absent.
void RebindButton(const Ref<Button>& button, std::function<void()> onClick);
