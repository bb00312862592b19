/*
 * Keeps one player profile in memory across scenes and writes it to disk under the name "Profile".
 * Awake settles which manager survives, and Start loads the record unless another caller already
 * has. AddCash then changes the balance, raises cashChanged and saves, in that order. The session
 * cash report only sends an event and leaves the balance alone.
 */
#include "data/ProfileManager.h"

#include <limits>

#include "data/DataManager.h"
#include "data/PlayerListManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/sdk/Analytics.h"

void ProfileManager::Awake() {
  if (RegisterPersistent(this)) {
    registered_ = true;
    transform().SetParent(nullptr);
    DontDestroyOnLoad(gameObject());
  } else {
    // A later scene brought its own manager: the first one keeps the profile.
    Destroy(gameObject());
  }
  Analytics::Initialize();
}

void ProfileManager::Start() { EnsureProfileLoaded(); }

void ProfileManager::EnsureProfileLoaded() {
  if (loaded_) return;
  // Set before reading, so a failed load is not tried again; it is also true for a brand-new
  // profile.
  loaded_ = true;
  if (!DataManager::FileExists(profileBasePath, "Profile")) {
    // First start: a new profile, not written until the first save.
    playerProfile = PlayerProfile{};
    return;
  }
  if (auto loaded = DataManager::LoadOrRecover<PlayerProfile>(profileBasePath, "Profile", PlayerProfile{}))
    playerProfile = *loaded;
  // Listeners that subscribe within the delay still hear the event. A first start has returned
  // above and raises none.
  Invoke([] { profileLoaded.Invoke(); }, 0.1);
}

void ProfileManager::AddCash(int amount) {
  Log::Info("Adding " + std::to_string(amount) + " of cash to PlayerProfile and saving!");
  // Saturate rather than wrap: a wrapped balance would turn a fortune into a debt.
  const long long sum = static_cast<long long>(playerProfile.cashBalance) + amount;
  constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (sum < lo || sum > hi) Log::Error("ProfileManager: cash balance out of range, held at the limit");
  playerProfile.cashBalance = static_cast<int>(sum < lo ? lo : sum > hi ? hi : sum);
  cashChanged.Invoke(playerProfile.cashBalance);
  SaveProfile();
}

void ProfileManager::SaveProfile() { DataManager::SaveData(playerProfile, profileBasePath, "Profile"); }

std::string ProfileManager::SessionCashEventName(GameMode mode, int cash) {
  // Upper bounds are exclusive: 4999 and any negative amount fall under LESS_THAN_5K, while
  // exactly 5000 is 5K_TO_10K.
  const char* suffix = cash < 5000    ? ":LESS_THAN_5K"
                       : cash < 10000 ? ":5K_TO_10K"
                       : cash < 15000 ? ":10K_TO_15K"
                       : cash < 20000 ? ":15K_TO_20K"
                                      : ":20K_PLUS";
  return "QMRT_SESSIONCASH: " + GameModeUpperName(mode) + suffix;
}

void ProfileManager::SendSessionCashAnalyticsEvents(int cash) {
  GameMode mode = GameMode::FreeRoam;
  if (PlayerListManager* lists = PlayerListManager::Instance())
    mode = lists->activeGameMode;
  else
    Log::Error("ProfileManager: no PlayerListManager, session cash reported as FreeRoam");
  Analytics::NewDesignEvent(SessionCashEventName(mode, cash), 1.0f);
}

std::string ProfileManager::BasePath() {
  if (ProfileManager* p = Instance()) return p->profileBasePath;
  // Matches the default of profileBasePath, so callers without an instance use the same folder as
  // an unchanged manager.
  return "P1";
}
