// The builders of the menu's own views: the main view, the settings, the mode and level selection, and
// plain stand-ins for views still to come. The menu scene calls each once and links the views.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"

class Button;
class GameObject;
class LevelSelectionView;
class MainMenuView;
class MenuViewBase;
class ModeButton;
class ModeSelectionView;
class SettingsView;
class Toggle;
class Transform;

struct MainViewParts {
  MainMenuView* view = nullptr;
  Button* achievementsButton = nullptr;
  GameObject* suggestAModeObj = nullptr;
  GameObject* xPromoObj = nullptr;
};

/// The first view: Play, Settings, Quit (with its question), and the daily rewards and achievements
/// buttons, hidden until those are in the game.
MainViewParts BuildMainMenuView(Transform& viewsRoot);
/// Language buttons, one per language of the text table, and the graphics-quality switch.
SettingsView* BuildSettingsView(Transform& viewsRoot, Toggle*& qualityToggle);
/// One button per mode whose settings say it is offered, in the order of the settings; the buttons are
/// added to `modeButtons`.
ModeSelectionView* BuildModeSelectionView(Transform& viewsRoot, std::vector<Ref<ModeButton>>& modeButtons);
LevelSelectionView* BuildLevelSelectionView(Transform& viewsRoot);
/// A side view still to come (daily rewards, achievements): a title and a way back, never opened while
/// its button is hidden.
MenuViewBase* BuildComingSideView(Transform& viewsRoot, const std::string& name, const std::string& titleTerm);
/// Escape or the pad's B on the view does what its back button does; the focus starts on `first` (the
/// view's first selectable when null). A view that has its own focus scope keeps it.
void AddViewFocus(MenuViewBase& view, Button* first);
