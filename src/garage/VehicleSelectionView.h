// The garage's vehicle browser: the active mode's vehicles one at a time on the showroom turntable, owned
// or with their price, bought with cash, or test-driven after a rewarded ad. The browsing cursor is the
// showroom's index; the catalogue's chosen vehicle (what the gameplay scene creates) follows it.
#pragma once

#include "garage/MenuViewBase.h"
#include "platform/core/Object.h"

struct GenericPlayerProfile;
class Button;
class GameObject;
class Image;
class Text;

class VehicleSelectionView : public MenuViewBase {
 public:
  Ref<Button> positiveIndexButton;        // next vehicle
  Ref<Button> negativeIndexButton;        // previous vehicle
  Ref<Button> buyButton;
  Ref<Image> buyButtonBackground;         // green when affordable, yellow when not
  Ref<Button> testDriveButton;
  Ref<Image> testDriveButtonBackground;
  Ref<Text> vehicleCountText;             // "3/12"
  Ref<Text> vehiclePriceText;             // the price or the owned label; its parent is the price panel
  Ref<GameObject> ratePanel;              // shown while an owned vehicle is on show
  Ref<GameObject> writeUsPanel;           // hidden on every refresh

  /// Binds the view's buttons (each once, however often it runs) and refreshes.
  void Init() override;
  /// To the vehicle management view (owned vehicles only: the next button is off otherwise).
  void OnNextButtonClick() override;
  /// Back to the mode selection, as it was left.
  void OnBackButtonClick() override;
  void OnPositiveIndexButtonClicked();
  void OnNegativeIndexButtonClicked();
  /// Brings the price, the buttons and the count up to date with the vehicle on show.
  void RefreshUI();
  /// Buys the vehicle on show, or opens the shop when the balance is short.
  void OnBuyButtonClicked();
  /// Asks for a rewarded ad; once it has been watched, the game starts with the vehicle on show.
  void OnTestDriveButtonClicked();
  /// The rewarded ad's callback: marks the game as a test drive and leaves for it.
  void OnTestDriveRewarded();

 private:
  void Browse(int step);
  /// Owns the car once its file is written, then charges its price.
  void Buy(GenericPlayerProfile& profile, int price);
  /// Nothing to show: every control off, no price, no count.
  void ShowEmpty();
};
