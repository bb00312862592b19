// Puts the autopilot on a car in the city: trips between the middles of the city's lanes, along the
// navigation mesh; in the police run it hunts the traffic, in survival it drives to the checkpoint. The Testing scene, the gameplay scene (--autopilot) and later the menu's attract mode
// share it.
#pragma once

#include <cstdint>

class Autopilot;
class GameObject;
struct CityLayout;

Autopilot* AttachAutopilot(GameObject& car, const CityLayout& city, uint64_t seed);
