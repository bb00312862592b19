// The car setup panel in the small gameplay scene, headless: the sliders start at the car's own values,
// a moved slider reaches the car and its saved profile only when the player leaves the panel, the next
// game starts with the saved setup, the reset asks first, bad saved values are refused, a garage save
// keeps the setup and a test drive is never set up nor saved.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameplayFixture.h"
#include "LogFragments.h"
#include "data/DataManager.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "hud/ConfigSlider.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "platform/core/SceneManager.h"
#include "vehicle/CarSetup.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleNitro.h"

namespace {

class CarSetupTest : public GameplayFixture {
 protected:
  GameplayObjects Game() {
    StartRunManagers();
    return LoadGameplay();
  }
  static PlayerManager& Car(const GameplayObjects& o) { return *o.session->player; }
  static ConfigSlider& SliderOf(const GameplayObjects& o, ConfigType type) {
    ConfigSlider* s = o.hud->GetConfigSliderByType(type);
    EXPECT_NE(s, nullptr);
    return *s;
  }
  static std::string CarName() {
    return PlayerListManager::Instance()->GetGenericProfileByPlayerIndex()->profileName;
  }
  static LoadResult<CarProfile> Saved() {
    return DataManager::LoadData<CarProfile>(ProfileManager::BasePath(), CarName());
  }
  /// Writes the car's profile file as this text, as a damaged or hand-edited save would be.
  static void WriteProfileText(const std::string& json) {
    const auto file = DataManager::RecordPath(ProfileManager::BasePath(), CarName());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }
  /// The panel opened by its button in a started game.
  void OpenPanel(const GameplayObjects& o) {
    ASSERT_TRUE(ChooseControlsAndStart());
    ASSERT_TRUE(Click("configModeButton"));
    ASSERT_TRUE(o.hud->configModeView->activeSelf());
  }
};

// Each slider covers the car's own value and shows it with two decimals; a car never set up has no file.
TEST_F(CarSetupTest, TheSlidersStartAtTheCarsOwnValuesWithinTheirRanges) {
  GameplayObjects o = Game();
  EXPECT_FALSE(DataManager::FileExists(ProfileManager::BasePath(), CarName()));
  ASSERT_EQ(o.hud->configSliders.size(), CarSetup::kTypes.size());
  const struct {
    ConfigType type;
    float min, max;
  } rows[] = {{ConfigType::TireFriction, 0.5f, 3.0f},  {ConfigType::DriveBalance, 0.0f, 1.0f},
              {ConfigType::TractionControl, 0.0f, 1.0f}, {ConfigType::Nitro, 0.0f, 30.0f},
              {ConfigType::SteeringLimit, 0.0f, 1.0f},   {ConfigType::SteeringAssist, 0.0f, 1.0f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(CarSetup::FieldName(row.type)));
    ConfigSlider& s = SliderOf(o, row.type);
    EXPECT_EQ(s.mySlider->minValue(), row.min);
    EXPECT_EQ(s.mySlider->maxValue(), row.max);
    const float own = CarSetup::CarValue(Car(o), row.type);
    EXPECT_GE(own, row.min);
    EXPECT_LE(own, row.max);
    EXPECT_FLOAT_EQ(s.value(), own);
    EXPECT_FLOAT_EQ(s.defaultValue, own);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(own));
    EXPECT_EQ(s.currentSliderValue->text(), text);
  }
}

// A moved slider changes only its text; leaving applies and saves all six; the next game starts with them,
// while the reset still goes back to the car's own value.
TEST_F(CarSetupTest, LeavingAppliesAndSavesTheSetupAndTheNextGameStartsWithIt) {
  GameplayObjects o = Game();
  OpenPanel(o);
  const CarSetup::Values own = Car(o).ownSetup;
  const float ownFriction = Car(o).driveController->tireFriction;
  SliderOf(o, ConfigType::TireFriction).mySlider->SetValue(2.5f);
  SliderOf(o, ConfigType::Nitro).mySlider->SetValue(14.0f);
  StepFrames(3);
  EXPECT_EQ(SliderOf(o, ConfigType::TireFriction).currentSliderValue->text(), "2.50");
  EXPECT_FLOAT_EQ(Car(o).driveController->tireFriction, ownFriction);
  EXPECT_FLOAT_EQ(Car(o).vehicleNitro->value, own[static_cast<size_t>(ConfigType::Nitro)]);
  EXPECT_FALSE(DataManager::FileExists(ProfileManager::BasePath(), CarName()));

  ASSERT_TRUE(Click("returnToGamePlayButton"));
  EXPECT_TRUE(o.hud->gameplayView->activeSelf());
  EXPECT_FALSE(o.hud->configModeView->activeSelf());
  EXPECT_FLOAT_EQ(Car(o).driveController->tireFriction, 2.5f);
  EXPECT_FLOAT_EQ(Car(o).vehicleNitro->value, 14.0f);
  auto saved = Saved();
  ASSERT_TRUE(saved);
  EXPECT_FLOAT_EQ(saved->tireFriction, 2.5f);
  EXPECT_FLOAT_EQ(saved->boostValue, 14.0f);
  // The untouched four are saved too: the profile no longer says "not set" for any of them.
  for (ConfigType type : CarSetup::kTypes) EXPECT_NE(CarSetup::ProfileField(*saved, type), -1.0f);
  EXPECT_FLOAT_EQ(saved->steeringAssistRatio, own[static_cast<size_t>(ConfigType::SteeringAssist)]);

  o.game->RestartScene();
  StepFrames(2);
  o = Current();
  EXPECT_FLOAT_EQ(Car(o).driveController->tireFriction, 2.5f);
  EXPECT_FLOAT_EQ(Car(o).vehicleNitro->value, 14.0f);
  EXPECT_EQ(SliderOf(o, ConfigType::TireFriction).currentSliderValue->text(), "2.50");
  EXPECT_FLOAT_EQ(SliderOf(o, ConfigType::TireFriction).defaultValue, ownFriction);
}

// The reset asks first: a denial keeps every value; a confirmation slides them back within 0.25 s, and
// the car takes them only when the player leaves.
TEST_F(CarSetupTest, TheResetAsksFirstAndReachesTheCarOnlyOnLeaving) {
  GameplayObjects o = Game();
  OpenPanel(o);
  CanvasManager& hud = *o.hud;
  ConfigSlider& friction = SliderOf(o, ConfigType::TireFriction);
  ConfigSlider& assist = SliderOf(o, ConfigType::SteeringAssist);
  friction.mySlider->SetValue(2.5f);
  assist.mySlider->SetValue(0.1f);
  ASSERT_TRUE(Click("returnToGamePlayButton"));
  ASSERT_TRUE(Click("configModeButton"));
  EXPECT_FALSE(hud.resetDialog->gameObject()->activeSelf());

  ASSERT_TRUE(Click("resetToDefaultButton"));
  EXPECT_TRUE(hud.resetDialog->gameObject()->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return hud.resetDialogAlpha() == 1.0f; }, 60));
  ASSERT_TRUE(Click("resetDeny"));
  ASSERT_TRUE(StepUntil([&] { return !hud.resetDialog->gameObject()->activeSelf(); }, 60));
  EXPECT_FLOAT_EQ(friction.value(), 2.5f);
  EXPECT_FLOAT_EQ(assist.value(), 0.1f);

  ASSERT_TRUE(Click("resetToDefaultButton"));
  ASSERT_TRUE(StepUntil([&] { return hud.resetDialogAlpha() == 1.0f; }, 60));
  ASSERT_TRUE(Click("resetConfirm"));
  // 0.25 s is 15 frames at 60 a second, the click's own frame among them; one more to spare.
  StepFrames(15);
  EXPECT_FLOAT_EQ(friction.value(), friction.defaultValue);
  EXPECT_FLOAT_EQ(assist.value(), assist.defaultValue);
  EXPECT_EQ(assist.currentSliderValue->text().size(), 4u);  // "0.50": the text followed the slide
  EXPECT_FLOAT_EQ(Car(o).driveController->tireFriction, 2.5f);
  EXPECT_FLOAT_EQ(Saved()->tireFriction, 2.5f);
  ASSERT_TRUE(StepUntil([&] { return !hud.resetDialog->gameObject()->activeSelf(); }, 60));

  ASSERT_TRUE(Click("returnToGamePlayButton"));
  EXPECT_FLOAT_EQ(Car(o).driveController->tireFriction, friction.defaultValue);
  EXPECT_FLOAT_EQ(Saved()->tireFriction, friction.defaultValue);
}

// By keys alone: Tab opens the panel with the focus on its first slider; Right moves it, Down goes on to the
// next; the reset dialog takes the focus to "No" and gives it back; Escape leaves and saves, as the
// panel's own button does, and does not pause the game behind it.
TEST_F(CarSetupTest, TheKeyboardAloneSetsUpTheCar) {
  GameplayObjects o = Game();
  ASSERT_TRUE(ChooseControlsAndStart());
  const auto press = [this](KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  };
  FocusNavigator& focus = UiSystem::Get().focus();
  CanvasManager& hud = *o.hud;
  ConfigSlider& friction = SliderOf(o, ConfigType::TireFriction);
  press(KeyCode::Tab);
  ASSERT_TRUE(hud.configModeView->activeSelf());
  EXPECT_TRUE(focus.visible());
  EXPECT_EQ(focus.focused(), friction.mySlider.get());
  const float start = friction.value();
  press(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(friction.value(), start + 2.5f * FocusNavigator::kSliderStepShare);
  const auto throttleHeld = [this] {
    Input::SetKey(KeyCode::UpArrow, true);
    StepFrames(1);
    const float throttle = Input::GetAxisRaw("Vertical");
    Input::SetKey(KeyCode::UpArrow, false);
    StepFrames(1);
    return throttle;
  };
  EXPECT_EQ(throttleHeld(), 0.0f) << "the arrows move the focus, not the car standing under the panel";
  press(KeyCode::DownArrow);
  EXPECT_EQ(focus.focused(), SliderOf(o, ConfigType::DriveBalance).mySlider.get());

  for (int i = 0; i < 5; ++i) press(KeyCode::DownArrow);
  press(KeyCode::LeftArrow);
  ASSERT_EQ(focus.focused(), hud.resetToDefaultButton.get());
  press(KeyCode::Return);
  ASSERT_TRUE(hud.resetDialog->gameObject()->activeSelf());
  EXPECT_EQ(focus.focused(), hud.resetDeny.get());
  press(KeyCode::Escape);
  ASSERT_TRUE(StepUntil([&] { return !hud.resetDialog->gameObject()->activeSelf(); }, 60));
  EXPECT_EQ(focus.focused(), hud.resetToDefaultButton.get()) << "given back by the dialog";
  EXPECT_FLOAT_EQ(friction.value(), start + 2.5f * FocusNavigator::kSliderStepShare) << "no reset";

  press(KeyCode::Escape);
  EXPECT_TRUE(hud.gameplayView->activeSelf());
  EXPECT_FALSE(o.game->isPaused);
  EXPECT_EQ(throttleHeld(), 1.0f) << "back in the game the arrows drive";
  EXPECT_FLOAT_EQ(Car(o).driveController->tireFriction, friction.value());
  ASSERT_TRUE(Saved());
  EXPECT_FLOAT_EQ(Saved()->tireFriction, friction.value());
}

// Saved values outside their slider's range or not numbers at all are logged and not used; the good ones
// still are.
TEST_F(CarSetupTest, BadSavedValuesAreLoggedAndTheCarKeepsItsOwn) {
  StartRunManagers();
  CarProfile stored = PlayerListManager::Instance()->ActiveCarList()->cars[0].profile;
  stored.tireFriction = 99.0f;
  stored.boostValue = -5.0f;
  stored.steeringAssistRatio = 0.3f;
  std::string json = DataManager::ToJson(stored);
  const auto at = json.find("\"driveBalance\"");
  ASSERT_NE(at, std::string::npos);
  json.replace(at, json.find(',', at) - at, "\"driveBalance\": \"fast\"");
  WriteProfileText(json);

  LogCapture log;
  GameplayObjects o = LoadGameplay();
  const CarSetup::Values& own = Car(o).ownSetup;
  EXPECT_FLOAT_EQ(Car(o).driveController->tireFriction, own[static_cast<size_t>(ConfigType::TireFriction)]);
  EXPECT_FLOAT_EQ(Car(o).driveController->driveBalance, own[static_cast<size_t>(ConfigType::DriveBalance)]);
  EXPECT_FLOAT_EQ(Car(o).vehicleNitro->value, own[static_cast<size_t>(ConfigType::Nitro)]);
  EXPECT_FLOAT_EQ(Car(o).driveController->steeringAssistRatio, 0.3f);
  EXPECT_FLOAT_EQ(SliderOf(o, ConfigType::TireFriction).value(), own[static_cast<size_t>(ConfigType::TireFriction)]);
  EXPECT_FLOAT_EQ(SliderOf(o, ConfigType::SteeringAssist).value(), 0.3f);
  EXPECT_GE(CountFragment(log, "the saved tireFriction 99"), 1);
  EXPECT_GE(CountFragment(log, "the saved boostValue -5"), 1);
  EXPECT_GE(CountFragment(log, "driveBalance"), 1);
}

// A part bought or a paint chosen in the garage saves the profile again: the setup stays in it.
TEST_F(CarSetupTest, AGarageSaveKeepsTheSetup) {
  GameplayObjects o = Game();
  OpenPanel(o);
  SliderOf(o, ConfigType::TireFriction).mySlider->SetValue(2.25f);
  SliderOf(o, ConfigType::SteeringLimit).mySlider->SetValue(0.8f);
  ASSERT_TRUE(Click("returnToGamePlayButton"));

  PlayerListManager& lists = *PlayerListManager::Instance();
  lists.RefreshActiveProfileList(GameModeType::Car);
  GenericProfileRef car = lists.GetGenericProfileByPlayerIndex();
  ASSERT_TRUE(car);
  GenericProfileAttribute* tires = lists.GetAttributeByKey(car, "tirePart");
  GenericProfileAttribute* body = lists.GetAttributeByKey(car, "bodyPart");
  ASSERT_TRUE(tires && body);
  tires->aIndex = 2;
  body->aColor = "Red";
  lists.SaveData(*car, GameModeType::Car);

  auto saved = Saved();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->tirePart.index, 2);
  EXPECT_EQ(saved->bodyPart.color, "Red");
  EXPECT_FLOAT_EQ(saved->tireFriction, 2.25f);
  EXPECT_FLOAT_EQ(saved->steeringLimitRatio, 0.8f);
}

// A test drive hides the setup button at once, applies no saved setup and never writes the profile, which
// would unlock the car.
TEST_F(CarSetupTest, ATestDriveIsNeverSetUpNorSaved) {
  StartRunManagers();
  CarProfile stored = PlayerListManager::Instance()->ActiveCarList()->cars[0].profile;
  stored.tireFriction = 2.0f;
  const std::string name = CarName();
  for (bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "a car with a saved setup" : "a car never saved");
    if (withFile) {
      ASSERT_TRUE(DataManager::SaveData(stored, ProfileManager::BasePath(), name));
    }
    PlayerPrefs::SetInt("TestDrive", 1);
    SceneManager::LoadScene(kGameplayScene);
    StepFrames(1);
    GameplayObjects o = Current();
    ASSERT_TRUE(o.game->isTestDrive);
    EXPECT_FALSE(o.hud->configModeButtonObj->activeSelf());
    EXPECT_FLOAT_EQ(Car(o).driveController->tireFriction, Car(o).ownSetup[0]);

    SliderOf(o, ConfigType::TireFriction).mySlider->SetValue(2.75f);
    o.hud->OpenConfigView();
    EXPECT_FALSE(o.hud->configModeView->activeSelf());
    o.hud->ReturnToGameplay();
    EXPECT_EQ(DataManager::FileExists(ProfileManager::BasePath(), name), withFile);
    if (withFile) {
      EXPECT_FLOAT_EQ(Saved()->tireFriction, 2.0f);
    }
  }
}

}  // namespace
