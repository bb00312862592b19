// Scenes by build index and by name. A load takes effect at the start of the next frame: every object not
// marked to survive is destroyed, the new scene is built and woken, and `sceneLoaded` fires.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Event.h"

struct SceneInfo {
  int buildIndex = -1;
  std::string name;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  /// `targetFrameRate` becomes Application::targetFrameRate while the scene is active.
  static void RegisterScene(int buildIndex, std::string name, Builder builder, int targetFrameRate = 60);
  static bool HasScene(int buildIndex);
  static bool HasScene(const std::string& name);
  /// False (and logged) for an unknown scene.
  static bool LoadScene(int buildIndex);
  static bool LoadScene(const std::string& name);
  static const SceneInfo& activeScene();
  static const std::string& activeSceneName() { return activeScene().name; }
  static int activeSceneIndex() { return activeScene().buildIndex; }
  static bool loadPending();
  static Event<const SceneInfo&> sceneLoaded;

 private:
  friend class EngineInternal;
  friend class Engine;
  static void ApplyPendingLoad();
  static void Reset();
};
