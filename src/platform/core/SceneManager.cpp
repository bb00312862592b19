/*
 * Keeps a registry of scene builders and swaps the active scene in two stages. LoadScene only
 * notes the wanted index; ApplyPendingLoad later tears down the old scene, runs the builder and
 * tells the listeners. A scene must be registered before it is requested, or the request is
 * refused.
 */
#include "platform/core/SceneManager.h"

#include <map>
#include <optional>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

struct SceneEntry {
  std::string name;
  SceneManager::Builder builder;
  int targetFrameRate;
};

std::map<int, SceneEntry>& Registry() {
  static std::map<int, SceneEntry> registry;
  return registry;
}

SceneInfo active;
std::optional<int> pending;

}  // namespace

Event<const SceneInfo&> SceneManager::sceneLoaded;

void SceneManager::RegisterScene(int buildIndex, std::string name, Builder builder, int targetFrameRate) {
  Registry()[buildIndex] = SceneEntry{std::move(name), std::move(builder), targetFrameRate};
}

bool SceneManager::HasScene(int buildIndex) { return Registry().count(buildIndex) > 0; }

bool SceneManager::HasScene(const std::string& name) {
  for (auto& [i, e] : Registry()) {
    if (e.name == name) return true;
  }
  return false;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (!HasScene(buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
    return false;
  }
  // A second request before the load is applied replaces the first.
  pending = buildIndex;
  return true;
}

bool SceneManager::LoadScene(const std::string& name) {
  for (auto& [i, e] : Registry()) {
    if (e.name == name) {
      pending = i;
      return true;
    }
  }
  Log::Error("Scene \"" + name + "\" is not registered");
  return false;
}

const SceneInfo& SceneManager::activeScene() { return active; }
bool SceneManager::loadPending() { return pending.has_value(); }

void SceneManager::ApplyPendingLoad() {
  if (!pending) return;
  int index = *pending;
  // Cleared before any callback runs, so a LoadScene made by the builder or a listener is kept for
  // the next apply.
  pending.reset();
  const SceneEntry& entry = Registry().at(index);
  // Systems are told while the old scene's objects still exist.
  EngineInternal::ForEachSystem([](EngineSystem& s) { s.BeforeSceneUnload(); });
  EngineInternal::DestroyAll(false);
  active = SceneInfo{index, entry.name};
  Application::targetFrameRate = entry.targetFrameRate;
  {
    // The batch ends with this block, before sceneLoaded is invoked.
    WakeBatch batch;
    if (entry.builder) entry.builder();
  }
  Log::Info("Scene loaded: " + entry.name);
  sceneLoaded.Invoke(active);
}

// Registered scenes stay, so they can be loaded again after a reset.
void SceneManager::Reset() {
  active = SceneInfo{};
  pending.reset();
  sceneLoaded.Clear();
}
