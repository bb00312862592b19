// The car catalogue list (also used for the police cars, with another listType): entries with their
// profiles, and their conversion to and from the generic form the garage edits.
#pragma once
#include <vector>

#include "data/PlayerCar.h"
#include "data/PlayerListBase.h"

class PlayerList_Cars : public PlayerListBase {
 public:
  std::vector<PlayerCar> cars;

  /// One generic profile per entry. An entry whose profile file exists takes the file's profile and counts
  /// as unlocked.
  std::vector<GenericProfileRef> ConvertToGeneric() override;
  CarProfile* ConvertFromGeneric(const GenericPlayerProfile& profile) override;
};
