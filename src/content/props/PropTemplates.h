// The game's props, built in code and registered under "Props/": the four pickups (health, bomb, coin,
// star), the survival checkpoint, the two pointer arrows, and the delivery's parcel and drop zone. Each is a
// root with a trigger where the car collects it (on the root for a pickup, the parcel and the drop zone, on
// the "Trigger" child for the checkpoint) and a "Visual" child that draws it; the game puts its own
// components on them. Meshes and materials are made once and shared by every instance.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Template.h"

namespace PropTemplates {
/// Calls `add(path, recipe)` for every prop.
void RegisterAll(const std::function<void(const std::string& path, Template::Recipe recipe)>& add);
}  // namespace PropTemplates
