// The upgrade view's data: the vehicle whose upgrades are shown and the three bars, one per upgrade
// (top speed, drive force, durability). The menu scene's single instance.
#pragma once

#include <string>

#include "data/PlayerListBase.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

class UpgradeBarUI;

class UpgradeManager : public Component, public Singleton<UpgradeManager> {
 public:
  GenericProfileRef playerProfile;  // the vehicle whose upgrades are shown; set when the view opens
  Ref<UpgradeBarUI> upgradeBar1, upgradeBar2, upgradeBar3;
  std::string upgrade1Key = "speedForward";
  std::string upgrade2Key = "driveForce";
  std::string upgrade3Key = "health";

  /// Binds the three bars to their upgrades, in order.
  void InitUpgradeBars();
  /// One more level of every upgrade of playerProfile called `key`; a level already at its maximum stays.
  void IncreaseUpgradeIndexByKey(const std::string& key);
};
