#include "scenes/MainMenuScene.h"

#include "data/Catalogue.h"
#include "garage/QuickStartPanel.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AdManager.h"

namespace {

const Color kPanel(0.06f, 0.08f, 0.12f, 0.86f);
const Color kArrow(0.22f, 0.28f, 0.38f, 1.0f);
const Color kPlay(0.16f, 0.62f, 0.28f, 1.0f);
const Color kQuit(0.55f, 0.18f, 0.16f, 1.0f);

/// One line of the panel: a label, the value between two arrow buttons.
Text* ChoiceRow(Transform* panel, const char* label, const char* name, float y, Ref<Button>& previous,
                Ref<Button>& next) {
  GameObject* row = ui::CreateRect(std::string(name) + " Row", panel, {0.5f, 1.0f}, {0.0f, y}, {520.0f, 64.0f});
  Text* caption = ui::CreateText(std::string(name) + " Label", &row->transform(), label, 22, Color(0.7f, 0.76f, 0.86f),
                                 TextAnchor::MiddleLeft);
  caption->rectTransform().SetStretch({0.0f, 0.0f}, {0.25f, 1.0f});
  previous = ui::CreateButton("Previous " + std::string(name) + " Button", &row->transform(), "<", {0.32f, 0.5f},
                              {0.0f, 0.0f}, {56.0f, 56.0f}, kArrow);
  next = ui::CreateButton("Next " + std::string(name) + " Button", &row->transform(), ">", {0.97f, 0.5f},
                          {0.0f, 0.0f}, {56.0f, 56.0f}, kArrow);
  GameObject* valueBox = ui::CreateRect(std::string(name) + " Value", &row->transform(), {0.645f, 0.5f},
                                        {0.0f, 0.0f}, {260.0f, 56.0f});
  return ui::CreateText(std::string(name) + " Text", &valueBox->transform(), "-", 28, Color::White(),
                        TextAnchor::MiddleCenter, true);
}

}  // namespace

void BuildMainMenuScene() {
  // The managers live for the whole run; a second menu load finds them and its copies remove themselves.
  Catalogue::CreateManagers();
  AdManager::CreateRunWide();  // a run started straight into a game (--play) comes through here first

  GameObject* cameraObject = GameObject::Create("Menu Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(0.09f, 0.13f, 0.2f, 1.0f);

  Canvas* canvas = ui::CreateCanvas("Menu");
  Text* title = ui::CreateText("Title", &canvas->transform(), "WRECKWAY", 72, Color(1.0f, 0.78f, 0.2f),
                               TextAnchor::MiddleCenter, true);
  title->rectTransform().SetAnchor({0.5f, 1.0f}, {0.0f, -110.0f}, {800.0f, 100.0f});

  Image* panel = ui::CreatePanel("Quick Start", &canvas->transform(), {0.5f, 0.5f}, {0.0f, -40.0f}, {600.0f, 320.0f},
                                 kPanel, 22);
  auto* quickStart = panel->gameObject()->AddComponent<QuickStartPanel>();
  quickStart->modeText = ChoiceRow(&panel->transform(), "Mode", "Mode", -60.0f, quickStart->previousModeButton,
                                   quickStart->nextModeButton);
  quickStart->carText = ChoiceRow(&panel->transform(), "Car", "Car", -140.0f, quickStart->previousCarButton,
                                  quickStart->nextCarButton);
  quickStart->playButton = ui::CreateButton("Play Button", &panel->transform(), "PLAY", {0.5f, 0.0f},
                                            {-100.0f, 66.0f}, {220.0f, 76.0f}, kPlay);
  quickStart->quitButton = ui::CreateButton("Quit Button", &panel->transform(), "QUIT", {0.5f, 0.0f},
                                            {150.0f, 66.0f}, {160.0f, 76.0f}, kQuit);
  // Keyboard and gamepad: the focus starts on Play.
  panel->gameObject()->AddComponent<FocusScope>()->firstSelected = quickStart->playButton.get();
}
