// The garage the car is taken into from a workshop: a small lit room well below the city, out of the
// player's sight, with its own camera and the spot where the car stands.
#pragma once

class FreeRoamManagerCar;
class Transform;

/// The solid floor under the garage's car spot (a child of it), on only while a car is in the garage.
inline constexpr const char* kGarageFloorSolid = "GarageFloorSolid";

/// Builds the garage under `parent` and gives the session manager its camera, car spot and repair effect.
void BuildWorkshopGarage(FreeRoamManagerCar& session, Transform* parent);
