/*
 * Collects the distinct glass colours as buildings ask for them and gives each a fixed place.
 * Places are never reordered, so alphas already handed out stay valid; Colours should be read
 * after the last IndexOf, or later colours are absent.
 */
#include "city/CityGlassPalette.h"

#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/graphics/Shader.h"

float CityGlassPalette::IndexOf(glm::vec3 glass) {
  size_t best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < colours_.size(); ++i) {
    const float d = glm::length(colours_[i] - glass);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  // An empty palette leaves the distance at its maximum, so the first colour is always added.
  if (bestDistance > 1e-4f) {
    if (colours_.size() < static_cast<size_t>(kFacadeGlassColours)) {
      best = colours_.size();
      colours_.push_back(glass);
    } else if (!warned_) {
      warned_ = true;
      Log::Warning("City: more than " + std::to_string(kFacadeGlassColours) +
                   " window colours; the nearest of the first ones stands in for the rest");
    }
  }
  return static_cast<float>(best) / static_cast<float>(kFacadeGlassColours - 1);
}

std::vector<Color> CityGlassPalette::Colours() const {
  std::vector<Color> out;
  for (glm::vec3 c : colours_) out.push_back(Color(c.x, c.y, c.z));
  return out;
}
