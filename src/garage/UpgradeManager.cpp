/*
 * Binds the upgrade bars to their keys and raises upgrade levels in the shown vehicle's profile,
 * without taking money or saving here.
 */
#include "garage/UpgradeManager.h"

#include "data/GenericPlayerProfile.h"
#include "garage/UpgradeBarUI.h"
#include "platform/core/Log.h"

void UpgradeManager::InitUpgradeBars() {
  if (upgradeBar1) upgradeBar1->Init(upgrade1Key);
  if (upgradeBar2) upgradeBar2->Init(upgrade2Key);
  if (upgradeBar3) upgradeBar3->Init(upgrade3Key);
}

void UpgradeManager::IncreaseUpgradeIndexByKey(const std::string& key) {
  if (!playerProfile) return;
  for (GenericProfileAttribute& attribute : playerProfile->values) {
    if (attribute.aName != key) continue;
    // With a maximum of 3, level 2 becomes 3 and level 3 stays. The loop runs on, so a second
    // attribute of the same name rises too.
    if (attribute.aIndex >= attribute.aMaxIndex) {
      Log::Info("UpgradeManager: " + key + " of " + playerProfile->profileName + " is at its maximum (" +
                std::to_string(attribute.aMaxIndex) + "); the level stays " + std::to_string(attribute.aIndex));
      continue;
    }
    ++attribute.aIndex;
  }
}
