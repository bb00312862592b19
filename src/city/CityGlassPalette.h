// The buildings' glass colours: the facade shader's palette, a colour's place in it carried by the walls'
// vertex alpha.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/Color.h"

class CityGlassPalette {
 public:
  /// The colour's place in the palette as a vertex alpha (0 the first, 1 the last place), adding it while
  /// there is room; past that, the nearest colour already in stands in (logged once).
  float IndexOf(glm::vec3 glass);
  /// The colours in palette order.
  std::vector<Color> Colours() const;

 private:
  std::vector<glm::vec3> colours_;
  bool warned_ = false;
};
