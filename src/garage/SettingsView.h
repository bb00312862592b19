// The settings: one button per language of the game's text table (the chosen one marked), and the
// graphics-quality switch, which the main menu manager keeps. A side view: back returns where it was
// opened from.
#pragma once

#include <string>
#include <vector>

#include "garage/MenuViewBase.h"

class Image;

class SettingsView : public MenuViewBase {
 public:
  struct LanguageButton {
    Ref<Button> button;
    std::string language;  // as the table names it: "English", "German", ...
  };
  std::vector<LanguageButton> languageButtons;

  SettingsView() { sideView = true; }

  void Init() override;
  void OnBackButtonClick() override;
  /// Makes `language` the current one: every text of the game switches to it.
  void OnLanguageButtonClick(const std::string& language);

 private:
  void MarkCurrentLanguage();
};
