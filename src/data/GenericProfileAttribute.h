// One car profile slot in the uniform form the garage screens read and edit (kept in memory only).
#pragma once
#include <string>

#include "data/GenericAttributeType.h"

struct GenericProfileAttribute {
  GenericAttributeType aType = GenericAttributeType::Upgrade;
  std::string aName;    // the profile slot's name, "speedForward" ... "bodyPart"
  int aIndex = 0;
  int aMaxIndex = 0;
  int aPrice = 0;
  float aPerc = 0.0f;
  std::string aColor;
};
