// The first scene: its bar fills over several frames while the sounds are made, and the menu follows once
// all of them are made and the loading screen has been up for its delay.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "scenes/ShellScenes.h"
#include "session/Preloader.h"

namespace {
class PreloaderTest : public EngineTest {};
}  // namespace

TEST_F(PreloaderTest, ItFillsItsBarThenOpensTheMenuAfterItsDelay) {
  SceneManager::RegisterScene(0, "Preloader", BuildPreloaderScene);
  SceneManager::RegisterScene(1, "MainMenu", [] { GameObject::Create("MainMenu"); });
  SceneManager::LoadScene(0);
  StepFrames(1);
  Preloader* preloader = FindObjectOfType<Preloader>();
  ASSERT_NE(preloader, nullptr);
  ASSERT_TRUE(preloader->progressBar);
  std::vector<float> fills;
  double menuAt = -1.0;
  for (int frame = 0; frame < 120 && menuAt < 0.0; ++frame) {
    if (preloader && preloader->progressBar) fills.push_back(preloader->progressBar->fillAmount());
    StepFrames(1);
    if (SceneManager::activeSceneName() == "MainMenu") menuAt = Time::time();
    preloader = FindObjectOfType<Preloader>();
  }
  ASSERT_GE(menuAt, 0.0) << "the menu follows";
  EXPECT_GE(menuAt, 0.5 - 1e-6) << "not before the delay";
  EXPECT_LT(menuAt, 0.6);
  ASSERT_GE(fills.size(), 3u);
  EXPECT_GT(fills[1], 0.0f);
  EXPECT_LT(fills[1], 1.0f) << "the work is spread over frames";
  EXPECT_FLOAT_EQ(fills.back(), 1.0f);
  for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
}
