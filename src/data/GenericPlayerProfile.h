// A catalogue entry in the uniform form the garage screens read and edit (kept in memory only).
#pragma once
#include <string>
#include <vector>

#include "data/GenericProfileAttribute.h"

struct GenericPlayerProfile {
  std::string profileName;  // the entry's template name
  int profileUnlockPrice = 0;
  bool isUnlocked = false;
  std::vector<GenericProfileAttribute> values;
};
