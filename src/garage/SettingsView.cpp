/*
 * Wires the settings screen's buttons and keeps the language marking in step with the text table.
 * A language press goes to Localization first, and the button colours are then worked out again
 * from the language it reports as current.
 */
#include "garage/SettingsView.h"

#include "garage/GarageStyle.h"
#include "garage/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

void SettingsView::Init() {
  if (backButton) {
    backButton->onClick.RemoveAllListeners();
    backButton->onClick.AddListener([this] { OnBackButtonClick(); });
  }
  for (const LanguageButton& entry : languageButtons) {
    if (!entry.button) continue;
    entry.button->onClick.RemoveAllListeners();
    // The name is copied into the handler, so a press does not depend on the list entry still
    // being there.
    entry.button->onClick.AddListener([this, language = entry.language] { OnLanguageButtonClick(language); });
  }
  MarkCurrentLanguage();
}

void SettingsView::OnBackButtonClick() {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!menu) return;
  menu->ReturnFrom(this, previousView.get());  // never a dead end
}

void SettingsView::OnLanguageButtonClick(const std::string& language) {
  if (Localization::SetCurrentLanguage(language)) Log::Info("SettingsView: language " + language);
  // Runs after a refused switch too: the marking follows the current language, not the button
  // pressed.
  MarkCurrentLanguage();
}

void SettingsView::MarkCurrentLanguage() {
  for (const LanguageButton& entry : languageButtons) {
    if (!entry.button) continue;
    if (auto* image = entry.button->GetComponent<Image>())
      image->color = entry.language == Localization::CurrentLanguage() ? garage::kNext : garage::kAction;
  }
}
