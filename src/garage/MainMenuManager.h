// The garage: the menu scene's single manager. It shows exactly one of the menu's views at a time, flies
// the menu camera to the view being opened, keeps the cash bar, the quality toggle and a hint line up to
// date, counts the menu's loads, and hands over to the gameplay scene.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"

class Button;
class Camera;
class GameObject;
class MenuViewBase;
class ModeButton;
class Text;
class Toggle;
class Transform;

class MainMenuManager : public Component, public Singleton<MainMenuManager> {
 public:
  /// Positions in allMenuViews that code opens directly.
  static constexpr int kMainView = 0;
  static constexpr int kSettingsView = 10;
  static constexpr int kDailyRewardsView = 13;
  static constexpr int kAchievementsView = 14;
  /// Where the menu scene puts the other views, so any view can reach another by its place.
  static constexpr int kModeSelectionView = 1;
  static constexpr int kVehicleSelectionView = 2;
  static constexpr int kVehicleManageView = 3;
  static constexpr int kVehicleUpgradeView = 4;
  static constexpr int kLevelSelectionView = 5;
  static constexpr int kShopView = 6;
  static constexpr int kViewCount = 15;
  static constexpr int kGameplaySceneIndex = 2;

  Ref<Camera> mainCamera;
  std::vector<Ref<MenuViewBase>> allMenuViews;  // every view, at the positions above and the rest in between
  Ref<MenuViewBase> currentView;
  Ref<MenuViewBase> previousView;
  Ref<GameObject> fadeIn, fadeOut;
  Ref<Toggle> qualityToggle;
  Ref<Text> cashBarText;  // always "$" and a whole number
  std::vector<Ref<ModeButton>> allModeButtons;
  std::vector<Ref<Text>> hints;
  Ref<GameObject> suggestAModeObj;
  Ref<GameObject> xPromoObj;
  Ref<Button> achievementsButton;

  Ref<Button> cashBarShopButton;  // the shop's way in, by the cash bar (one of the shop's buttons)

  void Start() override;
  /// What every visit of the menu starts with, also one that goes straight into a game: a test drive's
  /// key left over is cleared and the time scale is back to 1.
  static void BeginMenuVisit();

  /// Closes every view and opens `viewToOpen`; the view shown until now becomes previousView (never the
  /// view itself).
  void EnableView(MenuViewBase* viewToOpen);
  void OpenAchievementsView();
  /// Leaves `from` for `back`; with nowhere to return to (none, or `from` itself) the main view opens, so
  /// back never traps the player.
  void ReturnFrom(const MenuViewBase* from, MenuViewBase* back);
  /// Shows the balance at once, or counts the shown amount to it over 0.5 s.
  void UpdateCashBar(bool firstTime);
  /// Flies the menu camera to `point` (position and rotation) in 0.3 s.
  void TweenCamera(Transform& point);
  /// Leaves the menu for the gameplay scene: fade-out, an interstitial, the scene 1 s later.
  void BeginLoadScene();
  void UpdateQualityToggle();
  void OnQualityToggleValueChanged(Toggle& toggle);

  bool leaving() const { return leaving_; }

 private:
  Routine LoadScene();
  bool leaving_ = false;
};
