#include "scenes/ShellScenes.h"

#include "garage/GarageStyle.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AdManager.h"
#include "session/Preloader.h"

void BuildPreloaderScene() {
  AdManager::CreateRunWide();  // lives for the whole run, from the first scene on
  Localization::EnsureLoaded();

  auto* camera = GameObject::Create("Loading Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(0.07f, 0.09f, 0.13f, 1.0f);  // the garage's own dark, so the menu follows on

  // The game's name, the word for loading and the bar beneath, in the middle of the screen.
  Canvas* canvas = ui::CreateCanvas("Loading");
  canvas->matchWidthOrHeight = 1.0f;
  Text* title = garage::CreateTermText("Loading Title", canvas->transform(), "GAME_TITLE", 72, garage::kTitle);
  title->bold = true;
  title->rectTransform().SetAnchor({0.5f, 0.5f}, {0, 70}, {900, 100});
  garage::CreateTermText("Loading Text", canvas->transform(), "LOADING", 26, garage::kLabel)
      ->rectTransform()
      .SetAnchor({0.5f, 0.5f}, {0, -20}, {600, 40});
  Image* bar = ui::CreateBar("Loading Bar", &canvas->transform(), {0.5f, 0.5f}, {0, -70}, {560, 22}, garage::kYellow, 0.0f);

  auto* preloader = GameObject::Create("Preloader")->AddComponent<Preloader>();
  preloader->delay = 0.5f;
  preloader->progressBar = bar;
}
