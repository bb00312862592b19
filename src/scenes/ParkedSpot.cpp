/*
 * Builds scenery cars held by full brake input and counts how many were shoved away, by comparing
 * each car's position with the origin stored on it at spawn.
 */
#include "scenes/ParkedSpot.h"

#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleModel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/vehicle/VehicleController.h"

GameObject* SpawnParkedCar(const std::shared_ptr<const VehicleModel>& model, glm::vec3 position, float yawDegrees,
                           Transform* parent) {
  GameObject* car = nullptr;
  {
    WakeBatch batch;
    car = VehicleBuilder::Build(model, parent);
    car->SetName("Parked " + model->spec.name);
    car->transform().SetPositionAndRotation(position, Math::Euler(0.0f, yawDegrees, 0.0f));
    if (auto* vc = car->GetComponent<VehicleController>()) {
      vc->brakeInput = 1.0f;
      vc->handbrakeInput = 1.0f;
    }
    // An unknown layer name gives a negative number, and the car then keeps the layers it was
    // built with.
    int layer = Layers::NameToLayer("BodyAi");
    if (layer >= 0) car->SetLayerRecursively(layer);
    car->AddComponent<ParkedSpot>()->origin = position;
  }
  return car;
}

ParkedCarCount CountParkedCars() {
  ParkedCarCount count;
  for (ParkedSpot* spot : FindObjectsOfType<ParkedSpot>()) {
    ++count.parked;
    glm::vec3 moved = spot->transform().position() - spot->origin;
    // Height is left out, so settling onto the road is no push: (0.6, -0.3, 0.7) measures 0.92 and
    // is not counted.
    if (glm::length(glm::vec2(moved.x, moved.z)) > 1.0f) ++count.pushed;
  }
  return count;
}
