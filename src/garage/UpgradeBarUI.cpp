/*
 * Runs one upgrade's bar in the garage: its pips, texts, price and buy button. Init ties the bar
 * to an upgrade key and sets the price for the vehicle on show; UpdateUpgradeUI then repaints from
 * the attribute, the balance and that price. A purchase, a change of cash and a new Init all end
 * in the same repaint, while a language change redoes only the texts. The attribute is looked up
 * on each use but the price is set only in Init, so showing another vehicle needs Init again.
 */
#include "garage/UpgradeBarUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/GameModeType.h"
#include "data/GenericProfileAttribute.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "data/ShowroomSeam.h"
#include "garage/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

struct UpgradeTerms {
  const char* key;
  const char* nameTerm;
  const char* gainTerm;  // "+{0} % ..." in every language
};

constexpr UpgradeTerms kUpgrades[] = {
    {"speedForward", "TOP_SPEED", "UPGRADE_GAIN_TOP_SPEED"},
    {"driveForce", "ACCELERATION", "UPGRADE_GAIN_ACCELERATION"},
    {"health", "DURABILITY", "UPGRADE_GAIN_DURABILITY"},
};

// The result points into the constant table, so it stays valid; an unknown key gives null, which
// the callers turn into an empty text.
const UpgradeTerms* TermsOf(const std::string& key) {
  for (const UpgradeTerms& terms : kUpgrades)
    if (key == terms.key) return &terms;
  return nullptr;
}

/// The vehicle on show: the showroom's index, else the list manager's.
int ShownListIndex() {
  if (std::optional<int> index = ShowroomSeam::PlayerIndex()) return *index;
  const PlayerListManager* lists = PlayerListManager::Instance();
  return lists ? lists->playerIndex : 0;
}

// Without a profile manager the balance counts as 0, which puts any price above 0 out of reach.
int Balance() {
  const ProfileManager* profiles = ProfileManager::Instance();
  return profiles ? profiles->playerProfile.cashBalance : 0;
}

/// A percentage as the player reads it: "6", "2.5" (at most one decimal, no trailing zero).
std::string PercentText(float percent) {
  char buffer[32];
  // Rounded to tenths before the format is chosen, so 5.98 becomes 60 tenths and reads "6", not
  // "6.0"; 2.5 becomes 25 tenths and keeps its decimal.
  const double tenths = std::nearbyint(static_cast<double>(percent) * 10.0);
  if (std::fmod(tenths, 10.0) == 0.0)
    std::snprintf(buffer, sizeof buffer, "%.0f", tenths / 10.0);
  else
    std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0);
  return buffer;
}

}  // namespace

// The price depends on the vehicle's place in the list, not on the upgrade's level: each step for
// one vehicle costs the same, and the vehicle at index 0 pays just the base price.
int UpgradeBarUI::PriceForListIndex(int listIndex) { return kBasePrice + kPricePerListPosition * listIndex; }

std::string UpgradeBarUI::NameTerm(const std::string& key) {
  const UpgradeTerms* terms = TermsOf(key);
  return terms ? terms->nameTerm : "";
}

std::string UpgradeBarUI::GainText(const std::string& key, float percent) {
  const UpgradeTerms* terms = TermsOf(key);
  if (!terms) return "";
  std::string text = Localization::Get(terms->gainTerm);
  // An infinite or NaN percentage is shown as 0 rather than printed as "inf" or "nan".
  const std::string number = PercentText(std::isfinite(percent) ? percent : 0.0f);
  if (const size_t at = text.find("{0}"); at != std::string::npos)
    text.replace(at, 3, number);
  else
    text = "+" + number + " % " + text;  // a translation without the placeholder still shows the figure
  return text;
}

void UpgradeBarUI::Init(const std::string& key) {
  key_ = key;
  RememberNormalLook();
  if (!listensToCash_) {
    // A purchase on another bar or a reward changes what this bar can afford: its buy button follows.
    listensToCash_ = true;
    // While the vehicle has no such upgrade, a change of cash leaves the bar as Init cleared it.
    ProfileManager::cashChanged.Subscribe(this, [this](int) {
      if (const GenericProfileAttribute* attribute = Attribute()) UpdateUpgradeUI(attribute->aIndex);
    });
  }
  if (buyButton) {
    buyButton->onClick.RemoveAllListeners();
    buyButton->onClick.AddListener([this] { OnBuyButtonClicked(); });
  }
  // Set before the repaint below, which compares it with the balance and prints it.
  upgradePrice = static_cast<float>(PriceForListIndex(ShownListIndex()));
  const GenericProfileAttribute* attribute = Attribute();
  if (!attribute) {
    Log::Error("UpgradeBarUI: the vehicle on show has no upgrade \"" + key + "\"; nothing can be bought on its bar");
    // Nothing of the vehicle shown before stays on the bar.
    if (buyButton) buyButton->interactable = false;
    for (const Ref<Image>& pip : upgradeImages)
      if (pip) pip->gameObject()->SetActive(false);
    if (priceText) priceText->SetText("");
    if (gainText) gainText->SetText("");
    return;
  }
  UpdateUpgradeUI(attribute->aIndex);
}

void UpgradeBarUI::UpdateUpgradeUI(int level) {
  // A balance equal to the price is enough, the same test the purchase makes.
  if (buyButton) buyButton->interactable = upgradePrice <= static_cast<float>(Balance());

  // The pips show the level; levels past the three pips show all three (the bars are shared by every
  // vehicle, so leaving them as they were would show the last vehicle's level).
  const int shownPips = std::clamp(level, 0, 3);
  const GenericProfileAttribute* attribute = Attribute();
  // Judged by the attribute's own maximum, not by `level` or the number of pips.
  const bool maxed = attribute && attribute->aIndex >= attribute->aMaxIndex;
  for (size_t i = 0; i < upgradeImages.size(); ++i) {
    Image* pip = upgradeImages[i].get();
    if (!pip) continue;
    // At level 2, pips 0 and 1 are on and pip 2 is off; an image past the third keeps its active
    // state.
    if (i < 3) pip->gameObject()->SetActive(static_cast<int>(i) < shownPips);
    if (maxed) {
      pip->sprite = maxedOutSprite;
      pip->color = maxedOutColor;
    } else if (i < normalSprites_.size()) {
      // Puts the normal look back, since the vehicle shown before may have left the maxed-out
      // sprite and colour on this pip.
      pip->sprite = normalSprites_[i];
      pip->color = normalColors_[i];
    }
  }
  // Overrides the affordability set at the top: a full upgrade cannot be bought at any balance.
  if (maxed && buyButton) buyButton->interactable = false;
  ShowTexts();
}

void UpgradeBarUI::OnBuyButtonClicked() {
  GenericProfileAttribute* attribute = Attribute();
  if (!attribute) return;
  // The button's state may be stale (a balance spent on another bar, a press from a script): check again.
  if (attribute->aIndex >= attribute->aMaxIndex) return;
  if (upgradePrice > static_cast<float>(Balance())) return;
  UpgradeManager* upgrades = UpgradeManager::Instance();
  ProfileManager* profiles = ProfileManager::Instance();
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!upgrades || !profiles || !lists || !upgrades->playerProfile) {
    Log::Error("UpgradeBarUI: no upgrade manager, profile or vehicle list; nothing is bought");
    return;
  }

  // Cash moves only after the level, the balance and every manager have been checked, so a press
  // that fails a check costs nothing.
  profiles->AddCash(-Math::RoundHalfEven(upgradePrice));
  upgrades->IncreaseUpgradeIndexByKey(key_);
  const GenericProfileAttribute* bought = Attribute();
  UpdateUpgradeUI(bought ? bought->aIndex : 0);
  // Saved after the level is raised; an earlier save would store the profile without the upgrade
  // just paid for.
  lists->SaveData(*upgrades->playerProfile, GameModeType::Car);
}

void UpgradeBarUI::Update() {
  // ShowTexts records the version it drew with, so a frame without a language change costs one
  // comparison.
  if (shownLanguage_ != Localization::Version()) ShowTexts();
}

// Null when there is no list manager or no matching upgrade, so callers check before use.
GenericProfileAttribute* UpgradeBarUI::Attribute() const {
  const PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) return nullptr;
  const UpgradeManager* upgrades = UpgradeManager::Instance();
  return lists->GetAttributeByKey(upgrades ? upgrades->playerProfile : nullptr, key_);
}

// Taken once, before the first repaint: a later copy could record the maxed-out look as the normal
// one. An empty slot still adds an entry, which keeps index i matched to upgradeImages[i].
void UpgradeBarUI::RememberNormalLook() {
  if (normalLookKnown_) return;
  normalLookKnown_ = true;
  for (const Ref<Image>& pip : upgradeImages) {
    normalSprites_.push_back(pip ? pip->sprite : nullptr);
    normalColors_.push_back(pip ? pip->color : Color::White());
  }
}

void UpgradeBarUI::ShowTexts() {
  shownLanguage_ = Localization::Version();
  const GenericProfileAttribute* attribute = Attribute();
  if (upgradeNameText) {
    const std::string term = NameTerm(attribute ? attribute->aName : "");
    if (!term.empty()) upgradeNameText->SetText(Localization::Get(term));
  }
  // Without an attribute the gain is blanked, while the name above keeps its last text because an
  // empty term is skipped.
  if (gainText) gainText->SetText(attribute ? GainText(attribute->aName, attribute->aPerc) : "");
  if (priceText) {
    const bool maxed = attribute && attribute->aIndex >= attribute->aMaxIndex;
    priceText->SetText(maxed ? Localization::Get("MAXED_OUT") : "$" + std::to_string(Math::RoundHalfEven(upgradePrice)));
  }
}
