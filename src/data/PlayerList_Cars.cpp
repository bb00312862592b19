/*
 * Translates cars between their catalogue entries and the flat attribute lists the garage edits.
 * ConvertToGeneric first brings an entry up to date from its saved file, then copies it slot by
 * slot; ConvertFromGeneric finds the entry by name and copies the slots back. Both walk
 * CarProfile::slotNames, and templateName is profile name and file name alike, so changing it cuts
 * a car off from its file.
 */
#include "data/PlayerList_Cars.h"

#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "platform/core/Log.h"

std::vector<GenericProfileRef> PlayerList_Cars::ConvertToGeneric() {
  const std::string basePath = ProfileManager::BasePath();
  std::vector<GenericProfileRef> profiles;
  profiles.reserve(cars.size());
  // Taken by reference: a profile loaded below stays in the catalogue entry, not just in the
  // generic copy.
  for (PlayerCar& car : cars) {
    // A local copy, so a saved file unlocks the generic profile while the entry's own flag waits
    // for ConvertFromGeneric.
    bool unlocked = car.isUnlocked;
    if (DataManager::FileExists(basePath, car.templateName)) {
      // The file is the proof of purchase: even a damaged one keeps the car unlocked (recovery falls back
      // on its backup, else on the catalogue's starting profile).
      if (auto saved = DataManager::LoadOrRecover<CarProfile>(basePath, car.templateName, car.profile))
        car.profile = *saved;
      unlocked = true;
    }
    auto gpp = std::make_shared<GenericPlayerProfile>();
    gpp->profileName = car.templateName;
    gpp->isUnlocked = unlocked;
    gpp->profileUnlockPrice = car.price;
    gpp->values.reserve(CarProfile::slotNames.size());
    for (std::size_t i = 0; i < CarProfile::slotNames.size(); ++i) {
      const CarUpgrade& slot = *car.profile.Slot(CarProfile::slotNames[i]);
      GenericProfileAttribute a;
      // The kind follows the slot, whatever the stored type says.
      a.aType = i < CarProfile::upgradeSlotCount ? GenericAttributeType::Upgrade : GenericAttributeType::Part;
      a.aName = std::string(CarProfile::slotNames[i]);
      a.aIndex = slot.index;
      a.aMaxIndex = slot.maxIndex;
      a.aPrice = slot.price;
      a.aPerc = slot.percValue;
      a.aColor = slot.color;
      gpp->values.push_back(std::move(a));
    }
    profiles.push_back(std::move(gpp));
  }
  return profiles;
}

CarProfile* PlayerList_Cars::ConvertFromGeneric(const GenericPlayerProfile& profile) {
  PlayerCar* entry = nullptr;
  for (PlayerCar& car : cars) {
    if (car.templateName == profile.profileName) {
      entry = &car;
      break;
    }
  }
  if (!entry) {
    Log::Info("NADJE???");
    return nullptr;
  }
  for (std::string_view slotName : CarProfile::slotNames) {
    // The first attribute with the slot's name wins, and a slot without one keeps its present
    // upgrade.
    for (const GenericProfileAttribute& a : profile.values) {
      if (a.aName != slotName) continue;
      CarUpgrade upgrade;
      upgrade.type = a.aType;
      upgrade.maxIndex = a.aMaxIndex;
      upgrade.index = a.aIndex;
      upgrade.price = a.aPrice;
      upgrade.percValue = a.aPerc;
      upgrade.color = a.aColor;
      *entry->profile.Slot(slotName) = std::move(upgrade);
      break;
    }
  }
  entry->isUnlocked = profile.isUnlocked;
  // Points into cars, so it holds only until that vector is resized or reallocated.
  return &entry->profile;
}
