// Holds the player-wide profile for the whole run: loads it once at start, adds cash (the only way cash
// enters or leaves the balance), saves after every change, and reports each game's cash to analytics.
#pragma once
#include <string>

#include "data/GameMode.h"
#include "data/PlayerProfile.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

class ProfileManager : public Component, public Singleton<ProfileManager> {
 public:
  std::string profileBasePath = "P1";  // base folder of every saved record
  PlayerProfile playerProfile;

  void Awake() override;
  void Start() override;
  /// Starts early: the profile is loaded before any other Start reads it.
  int ExecutionPriority() const override { return -100; }

  /// Reads the stored profile the first time it is called (Start does); a later call does nothing, so a
  /// manager that needs the profile before this one's Start may call it first.
  void EnsureProfileLoaded();
  bool profileIsLoaded() const { return loaded_; }

  /// Adds `amount` (negative spends; the balance may go below zero), tells the menu, saves.
  void AddCash(int amount);
  void SaveProfile();
  /// The design event for the cash one game earned, bucketed by 5,000.
  void SendSessionCashAnalyticsEvents(int cash);
  /// The bucket name of SendSessionCashAnalyticsEvents, e.g. "QMRT_SESSIONCASH: FREEROAM:5K_TO_10K".
  static std::string SessionCashEventName(GameMode mode, int cash);

  /// The profile folder of the running game: the instance's, else "P1".
  static std::string BasePath();

  /// Raised 0.1 s after a stored profile was loaded: the main menu refreshes its cash bar and quality toggle.
  static inline Event<> profileLoaded;
  /// Raised by AddCash before saving, with the new balance: the main menu counts its cash bar to it.
  static inline Event<int> cashChanged;

  bool isRegistered() const { return registered_; }

 private:
  bool registered_ = false;
  bool loaded_ = false;
};
