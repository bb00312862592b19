// One preset of the chase camera: how far behind and how high above the car it follows.
#pragma once

#include <string>

struct CameraSetting {
  std::string name;
  float distance = 6.0f;  // m behind the target
  float height = 2.0f;    // m above it
};
