// One upgrade bar of the upgrade view: the upgrade's name, what a level adds, three level pips, the price
// of the next level and its buy button. The three bars are shared by every vehicle of the list: Init binds
// a bar to one upgrade of the vehicle on show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/graphics/Color.h"

class Button;
class Image;
class Sprite;
class Text;
struct GenericProfileAttribute;

class UpgradeBarUI : public Component {
 public:
  /// Every level costs this, plus kPricePerListPosition for each vehicle before this one in the list.
  static constexpr int kBasePrice = 1500;
  static constexpr int kPricePerListPosition = 10;

  std::vector<Ref<Image>> upgradeImages;  // the level pips; positions 0, 1 and 2 are used
  Ref<Button> buyButton;
  Ref<Text> upgradeNameText;
  Ref<Text> priceText;  // "$" + price, or the maxed-out label
  /// What one level adds, from the upgrade's percentage ("+6 % top speed"); may be absent.
  Ref<Text> gainText;
  std::shared_ptr<Sprite> maxedOutSprite;  // the pips' look once the upgrade is at its maximum
  Color maxedOutColor = Color::White();    // and their tint then
  float upgradePrice = 0.0f;

  /// The price of every level of the vehicle at `listIndex` of the active list.
  static int PriceForListIndex(int listIndex);
  /// The localisation term of an upgrade's name, or empty for a name that is not an upgrade.
  static std::string NameTerm(const std::string& key);
  /// The shown gain of one level, e.g. "+6 % top speed"; empty for a name that is not an upgrade.
  static std::string GainText(const std::string& key, float percent);

  /// Binds the bar to the upgrade `key` of the vehicle on show.
  void Init(const std::string& key);
  /// Shows `level`, the price and whether the next level can be bought.
  void UpdateUpgradeUI(int level);
  /// Buys one level, when the vehicle is below the maximum and the balance covers the price.
  void OnBuyButtonClicked();

  const std::string& key() const { return key_; }

  void Update() override;

 private:
  /// The bar's upgrade in the upgrade manager's profile (the vehicle on show when it has none), or null.
  GenericProfileAttribute* Attribute() const;
  void RememberNormalLook();
  void ShowTexts();

  std::string key_;
  // The pips' own look, put back when a vehicle below its maximum follows one at its maximum.
  std::vector<std::shared_ptr<Sprite>> normalSprites_;
  std::vector<Color> normalColors_;
  bool normalLookKnown_ = false;
  bool listensToCash_ = false;
  std::uint64_t shownLanguage_ = 0;
};
